/*
 * Checks an amount type that counts ten-thousandths in a qint64: reading it from text, writing it
 * back, and adding or subtracting. Each _data slot fills a table, and Qt Test then runs the slot
 * of the same name once per row, fetching the cells by column name. Reading and arithmetic both
 * answer with an optional, empty when the text or the result is not acceptable. So the tests
 * compare has_value() first and look at the units only in rows marked valid.
 */
#include "TestFolders.h"
#include "text/Money.h"

#include <QLocale>
#include <QTest>

#include <limits>

class TestMoney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void format_data();
    void format();
    void arithmetic_data();
    void arithmetic();
};

namespace {
constexpr qint64 maxUnits = std::numeric_limits<qint64>::max();
constexpr qint64 minUnits = std::numeric_limits<qint64>::min();
} // namespace

void TestMoney::parse_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // In rows that are not valid this cell is only a filler, since parse() does not compare it.
    QTest::addColumn<qint64>("units");

    const QString c = QStringLiteral("C");
    const QString es = QStringLiteral("es_ES");
    QTest::newRow("whole") << c << "850" << true << qint64(8500000);
    QTest::newRow("fraction") << c << "1062.5" << true << qint64(10625000);
    QTest::newRow("four places") << c << "1133.3305" << true << qint64(11333305);
    // Half a unit, 0.5 of 0.0001, goes up to 1, while 0.00004 is 0.4 of a unit and drops to 0.
    QTest::newRow("fifth place rounds up") << c << "0.00005" << true << qint64(1);
    QTest::newRow("fifth place rounds down") << c << "0.00004" << true << qint64(0);
    // 9999.5 units round to 10000, so the carry has to cross the decimal point and give exactly 1.
    QTest::newRow("round carries into whole") << c << "0.99995" << true << qint64(10000);
    QTest::newRow("negative rounds away from zero") << c << "-0.00005" << true << qint64(-1);
    QTest::newRow("leading dot") << c << ".5" << true << qint64(5000);
    QTest::newRow("trailing dot") << c << "5." << true << qint64(50000);
    QTest::newRow("blanks around") << c << "  12 " << true << qint64(120000);
    QTest::newRow("grouping") << c << "1,234.5" << true << qint64(12345000);
    QTest::newRow("plus sign") << c << "+3" << true << qint64(30000);
    QTest::newRow("zero") << c << "0" << true << qint64(0);
    QTest::newRow("largest") << c << "922337203685477.5807" << true << maxUnits;
    QTest::newRow("smallest") << c << "-922337203685477.5808" << true << minUnits;
    QTest::newRow("regional comma") << es << "1234,56" << true << qint64(12345600);
    // In es_ES the dot groups and the comma marks decimals, the reverse of the C locale.
    QTest::newRow("regional grouping") << es << "1.234,56" << true << qint64(12345600);

    QTest::newRow("empty") << c << "" << false << qint64(0);
    QTest::newRow("blank") << c << "   " << false << qint64(0);
    QTest::newRow("letters") << c << "abc" << false << qint64(0);
    QTest::newRow("trailing garbage") << c << "12x" << false << qint64(0);
    QTest::newRow("lone sign") << c << "-" << false << qint64(0);
    QTest::newRow("lone dot") << c << "." << false << qint64(0);
    QTest::newRow("two dots") << c << "1.2.3" << false << qint64(0);
    QTest::newRow("exponent") << c << "1e5" << false << qint64(0);
    QTest::newRow("dangling group") << c << "1," << false << qint64(0);
    // 9223372036854775808 units fit only with a minus sign, as the "smallest" row shows.
    QTest::newRow("one past largest") << c << "922337203685477.5808" << false << qint64(0);
    // The digits before the fifth place are exactly the largest amount. Rounding adds the unit
    // that no longer fits, so the range must hold after rounding too.
    QTest::newRow("rounds past largest") << c << "922337203685477.58075" << false << qint64(0);
    QTest::newRow("one past smallest") << c << "-922337203685477.5809" << false << qint64(0);
    QTest::newRow("huge") << c << "99999999999999999999999" << false << qint64(0);
    // The dot is a grouping mark here and must be followed by three digits. The text is refused
    // instead of being read as 125 or as twelve and a half.
    QTest::newRow("misplaced grouping") << es << "12.5" << false << qint64(0);
    QTest::newRow("short group") << c << "1,23" << false << qint64(0);
    // With grouping in use, the first group may have at most three digits.
    QTest::newRow("long first group") << c << "1234,567" << false << qint64(0);
    QTest::newRow("several groups") << c << "1,234,567.5" << true << qint64(12345675000);
    QTest::newRow("group then nothing") << c << "1,234," << false << qint64(0);
}

void TestMoney::parse()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, units);

    const auto money = Money::fromText(text, QLocale(locale));
    // A failed QCOMPARE leaves the slot, so the optional is dereferenced below only when it holds
    // an amount.
    QCOMPARE(money.has_value(), valid);
    if (valid)
        QCOMPARE(money->units(), units);
}

void TestMoney::format_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("text");

    const QString c = QStringLiteral("C");
    QTest::newRow("whole") << c << qint64(8500000) << "850";
    QTest::newRow("no trailing zeros") << c << qint64(10625000) << "1062.5";
    QTest::newRow("four places") << c << qint64(11333305) << "1133.3305";
    QTest::newRow("small fraction") << c << qint64(1) << "0.0001";
    QTest::newRow("zero") << c << qint64(0) << "0";
    QTest::newRow("negative") << c << qint64(-12345) << "-1.2345";
    // 12345678900000 / 10000 = 1234567890, written without separators even though reading accepts
    // them.
    QTest::newRow("no grouping") << c << qint64(12345678900000) << "1234567890";
    QTest::newRow("largest") << c << maxUnits << "922337203685477.5807";
    QTest::newRow("smallest") << c << minUnits << "-922337203685477.5808";
    QTest::newRow("regional comma") << QStringLiteral("es_ES") << qint64(10625000) << "1062,5";
}

void TestMoney::format()
{
    QFETCH(QString, locale);
    QFETCH(qint64, units);
    QFETCH(QString, text);

    const QLocale loc(locale);
    // The same locale serves for writing and reading, as a "1062,5" written for es_ES means
    // something else under C.
    const Money money = Money::fromUnits(units);
    QCOMPARE(money.toText(loc), text);
    // Reading back what was written gives the same amount.
    QCOMPARE(Money::fromText(text, loc), std::optional<Money>(money));
}

void TestMoney::arithmetic_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<bool>("sumValid");
    QTest::addColumn<qint64>("sum");
    QTest::addColumn<bool>("differenceValid");
    QTest::addColumn<qint64>("difference");

    // 0.1 + 0.2 is exactly 0.3 when counted in units, which binary floating point cannot give.
    QTest::newRow("exact tenths") << qint64(1000) << qint64(2000) << true << qint64(3000) << true
                                  << qint64(-1000);
    QTest::newRow("top edge") << maxUnits << qint64(0) << true << maxUnits << true << maxUnits;
    // Only one of the two operations leaves the range in each overflow row, so the sum and the
    // difference are judged apart. The expected maxUnits - 1 itself stays in range.
    QTest::newRow("sum overflows") << maxUnits << qint64(1) << false << qint64(0) << true << maxUnits - 1;
    QTest::newRow("difference overflows")
        << minUnits << qint64(1) << true << minUnits + 1 << false << qint64(0);
    // Subtracting -1 moves away from the lower end, so the difference is valid where the sum is
    // not.
    QTest::newRow("negative sum overflows")
        << minUnits << qint64(-1) << false << qint64(0) << true << minUnits + 1;
}

void TestMoney::arithmetic()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(bool, sumValid);
    QFETCH(qint64, sum);
    QFETCH(bool, differenceValid);
    QFETCH(qint64, difference);

    const auto s = Money::fromUnits(a).plus(Money::fromUnits(b));
    QCOMPARE(s.has_value(), sumValid);
    if (sumValid)
        QCOMPARE(s->units(), sum);
    const auto d = Money::fromUnits(a).minus(Money::fromUnits(b));
    QCOMPARE(d.has_value(), differenceValid);
    if (differenceValid)
        QCOMPARE(d->units(), difference);
}

TIKORA_TEST_MAIN_GUILESS(TestMoney)
#include "tst_money.moc"
