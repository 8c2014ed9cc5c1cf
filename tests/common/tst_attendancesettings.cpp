/*
 * Checks how the tolerance in minutes is read from the suite's settings: each row writes one raw
 * value or removes the key, then asks AttendanceSettings for the result. A whole number from zero
 * up is taken, blanks around it allowed; the other rows expect the default of 10.
 */
#include "TestFolders.h"
#include "attendance/AttendanceSettings.h"
#include "platform/SuiteSettings.h"

#include <QTest>

class TestAttendanceSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tolerance_data();
    void tolerance();
};

void TestAttendanceSettings::tolerance_data()
{
    QTest::addColumn<QVariant>("written"); // invalid: no such key
    QTest::addColumn<int>("minutes");

    QTest::newRow("absent") << QVariant() << 10;
    QTest::newRow("a value") << QVariant(QStringLiteral("5")) << 5;
    QTest::newRow("zero") << QVariant(QStringLiteral("0")) << 0;
    QTest::newRow("blanks around") << QVariant(QStringLiteral(" 15 ")) << 15;
    QTest::newRow("letters") << QVariant(QStringLiteral("diez")) << 10;
    QTest::newRow("negative") << QVariant(QStringLiteral("-3")) << 10;
    QTest::newRow("fraction") << QVariant(QStringLiteral("7.5")) << 10;
    // QSettings reads an unquoted 7,5 in an INI file as a list, so a decimal comma arrives in this
    // form.
    QTest::newRow("list") << QVariant(QStringList{QStringLiteral("7"), QStringLiteral("5")}) << 10;
    QTest::newRow("empty") << QVariant(QString()) << 10;
}

void TestAttendanceSettings::tolerance()
{
    QFETCH(QVariant, written);
    QFETCH(int, minutes);

    const auto settings = SuiteSettings::open();
    if (written.isValid())
        settings->setValue(QStringLiteral("asistencia/tolerancia"), written);
    else
        settings->remove(QStringLiteral("asistencia/tolerancia"));
    // Written out first, so the value can be read through another settings object.
    settings->sync();
    QCOMPARE(settings->status(), QSettings::NoError);
    QCOMPARE(AttendanceSettings::tolerance(), minutes);
}

TIKORA_TEST_MAIN_GUILESS(TestAttendanceSettings)
#include "tst_attendancesettings.moc"
