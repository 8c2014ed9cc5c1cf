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

TIKORA_TEST_MAIN(TestParserFindings)
#include "tst_parserfindings.moc"
