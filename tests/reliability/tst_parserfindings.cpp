#include "TestEnvironment.h"
#include "store/FieldConversion.h"
#include "text/RegionalFormat.h"

#include <QLocale>
#include <QTest>

#include <cmath>

// Inputs the fuzzers found to break a parser, kept as cases once fixed.
class TestParserFindings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownNumberReadsBack_data();
    void shownNumberReadsBack();
    void shownTimeReadsBack_data();
    void shownTimeReadsBack();
};

void TestParserFindings::shownNumberReadsBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");

    // Qt writes these with an exponent of "×10^" or "اس", which it cannot read.
    QTest::newRow("Persian, huge and negative") << "fa_IR" << -3.41511226688299e305;
    QTest::newRow("Swedish, large") << "sv_SE" << 1e20;
    QTest::newRow("Swedish, small") << "sv_SE" << 1.5e-5;
    QTest::newRow("Arabic, tiny") << "ar_EG" << 1.5e-20;
    // A sign with a direction mark that Qt cannot read back in plain digits either.
    QTest::newRow("Hebrew, large and negative") << "he_IL" << -1e20;
    QTest::newRow("Arabic, negative") << "ar_EG" << -1234.5;
    QTest::newRow("Spanish, telephone") << "es_MX" << 5551234.0;
}

// A number field shows its value as a text that the same field takes back as that
// value, so that correcting a digit of what is shown never meets "no es un número".
void TestParserFindings::shownNumberReadsBack()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    const QLocale regional(locale);

    const QString shown = RegionalFormat::formatNumber(value, regional);
    const auto back = RegionalFormat::parseNumber(shown, regional);
    QVERIFY2(back, qPrintable(shown));
    QVERIFY2(std::fabs(*back - value) <= std::fabs(value) * 1e-14, qPrintable(shown));
    QCOMPARE(RegionalFormat::formatNumber(*back, regional), shown);

    QString reason;
    const auto stored = FieldConversion::toStorage(FieldKind::Number, shown, &reason, regional);
    QVERIFY2(stored, qPrintable(reason));
    QCOMPARE(FieldConversion::toText(FieldKind::Number, *stored, regional), shown);
}

void TestParserFindings::shownTimeReadsBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");

    // A date and time typed into a time field is kept whole, and shown with seconds.
    QTest::newRow("Mexican short date and time") << "es_MX"
                                                 << "02/03/26 08:05";
    QTest::newRow("US short date and time") << "en_US"
                                            << "3/2/26 8:05 PM";
    QTest::newRow("German short date and time") << "de_DE"
                                                << "02.03.26 20:05";
    QTest::newRow("plain time") << "es_MX"
                                << "8:05";
}

// What a time field shows is taken back as the same stored value, so that the
// record window can write back a field whose text was left as shown.
void TestParserFindings::shownTimeReadsBack()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    const QLocale regional(locale);

    QString reason;
    const auto stored = FieldConversion::toStorage(FieldKind::Time, typed, &reason, regional);
    QVERIFY2(stored, qPrintable(reason));
    const QString shown = FieldConversion::toText(FieldKind::Time, *stored, regional);
    const auto again = FieldConversion::toStorage(FieldKind::Time, shown, &reason, regional);
    QVERIFY2(again, qPrintable(shown + QStringLiteral(": ") + reason));
    QCOMPARE(again->toString(), stored->toString());
}

TIKORA_TEST_MAIN(TestParserFindings)
#include "tst_parserfindings.moc"
