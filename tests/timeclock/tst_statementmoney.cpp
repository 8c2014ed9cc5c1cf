/*
 * Checks the payroll and sum calculations of StatementMoney directly on texts, with no window or
 * database in between. Each _data slot fills a table, and Qt Test runs the slot of the matching
 * name once per row. A payroll row carries eight figures in a fixed order plus a locale that
 * governs both reading and writing. One unreadable figure or an overflow must leave no result at
 * all, not a partial one.
 */
#include "TestEnvironment.h"
#include "logic/StatementMoney.h"

#include <QTest>

// The statements' sums on texts no record can hold: what a field shows is read
// again, so a text that is no amount anywhere leaves the result empty.
class TestStatementMoney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void payroll_data();
    void payroll();
    void sum_data();
    void sum();
};

void TestStatementMoney::payroll_data()
{
    QTest::addColumn<QStringList>("figures"); // salary, bonus, overtime, vouchers, retirement,
                                              // social security, savings, cafeteria
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("computed");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("total");

    const QStringList zeros(7, QStringLiteral("0"));
    // The tax is 15% of the salary: 1234.56 × 0.15 = 185.184, which leaves 1049.376.
    QTest::newRow("1234.56") << (QStringList{"1234.56"} + zeros) << "C" << true << "185.184"
                             << "1049.376";
    QTest::newRow("1333.33") << (QStringList{"1333.33"} + zeros) << "C" << true << "199.9995"
                             << "1133.3305";
    QTest::newRow("comma") << (QStringList{"1333,33"} + zeros) << "es_ES" << true << "199,9995"
                           << "1133,3305";
    // This salary is the top of a signed 64-bit count of ten-thousandths. 15% of it is
    // 138350580552821.637105, but the tax is expected at 15 significant digits, and the total
    // subtracts that rounded figure.
    QTest::newRow("largest salary")
        << (QStringList{"922337203685477.5807"} + zeros) << "C" << true << "138350580552822"
        << "783986623132655.5807";
    QTest::newRow("salary no amount") << (QStringList{"mil"} + zeros) << "C" << false << ""
                                      << "";
    QTest::newRow("empty salary") << (QStringList{""} + zeros) << "C" << false << ""
                                  << "";
    QTest::newRow("deduction no amount")
        << QStringList{"1000", "0", "0", "0", "0", "0", "0", "12a"} << "C" << false << ""
        << "";
    // Salary plus bonus makes 922337203685478, already above the largest amount,
    // 922337203685477.5807, so no later figure may rescue the result.
    QTest::newRow("intermediate overflow")
        << QStringList{"922337203685477", "1", "0", "2", "0", "0", "0", "0"} << "C" << false << ""
        << "";
}

void TestStatementMoney::payroll()
{
    QFETCH(QStringList, figures);
    QFETCH(QString, locale);
    QFETCH(bool, computed);
    QFETCH(QString, tax);
    QFETCH(QString, total);
    QCOMPARE(figures.size(), 8);
    const auto result = StatementMoney::payroll({figures[0], figures[1], figures[2], figures[3],
                                                 figures[4], figures[5], figures[6], figures[7]},
                                                QLocale(locale));
    QCOMPARE(result.has_value(), computed);
    if (result) {
        QCOMPARE(result->tax, tax);
        QCOMPARE(result->total, total);
    }
}

void TestStatementMoney::sum_data()
{
    QTest::addColumn<QStringList>("figures");
    QTest::addColumn<QString>("total"); // empty: no total
    QTest::newRow("five") << QStringList{"100", "20", "50", "30", "40"} << "240";
    QTest::newRow("exact") << QStringList{"0.1", "0.2"} << "0.3";
    QTest::newRow("one no amount") << QStringList{"100", "x", "50"} << "";
    QTest::newRow("out of range") << QStringList{"922337203685477", "1"} << "";
}

void TestStatementMoney::sum()
{
    QFETCH(QStringList, figures);
    QFETCH(QString, total);
    const auto result = StatementMoney::sum(figures, QLocale::c());
    // A missing result becomes a null QString, which compares equal to the empty text of the
    // failing rows.
    QCOMPARE(result ? result->toText(QLocale::c()) : QString(), total);
}

TIKORA_TEST_MAIN(TestStatementMoney)

#include "tst_statementmoney.moc"
