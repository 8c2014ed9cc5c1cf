/*
 * Checks how WorkingWeek reads a Spanish weekday name into a number from 1 for lunes to 7 for
 * domingo, and which days it counts between a first and a last day.
 */
#include "TestFolders.h"
#include "attendance/WorkingWeek.h"

#include <QTest>

class TestWorkingWeek : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dayFromName_data();
    void dayFromName();
    void contains_data();
    void contains();
};

void TestWorkingWeek::dayFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("day"); // 0: no day

    QTest::newRow("lunes") << "Lunes" << 1;
    QTest::newRow("martes") << "martes" << 2;
    QTest::newRow("miércoles") << "Miércoles" << 3;
    QTest::newRow("miercoles") << "miercoles" << 3;
    QTest::newRow("MIÉRCOLES") << "MIÉRCOLES" << 3;
    // Here the accent is a separate character after a plain e, which must read the same as the
    // single letter é.
    QTest::newRow("accent as a combining mark") << QStringLiteral("Mie\u0301rcoles") << 3;
    QTest::newRow("jueves") << "JUEVES" << 4;
    QTest::newRow("viernes") << "Viernes" << 5;
    QTest::newRow("sábado") << "Sábado" << 6;
    QTest::newRow("sabado") << "sabado" << 6;
    QTest::newRow("domingo") << "Domingo" << 7;
    QTest::newRow("blanks around") << "  Lunes " << 1;

    // From here on the names must be refused: a day has to be given whole, in Spanish and alone.
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("abbreviated") << "Lun" << 0;
    QTest::newRow("longer") << "Sabados" << 0;
    QTest::newRow("english") << "Monday" << 0;
    QTest::newRow("two days") << "Lunes Martes" << 0;
    QTest::newRow("a number") << "1" << 0;
}

void TestWorkingWeek::dayFromName()
{
    QFETCH(QString, name);
    QFETCH(int, day);
    // Zero can stand for "no day" because the days start at 1. A valid day is also turned into its
    // name and read back, which ties dayName() to dayFromName().
    QCOMPARE(WorkingWeek::dayFromName(name).value_or(0), day);
    if (day != 0)
        QCOMPARE(WorkingWeek::dayFromName(WorkingWeek::dayName(day)), day);
}

void TestWorkingWeek::contains_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("days"); // lunes to domingo, x for a working day

    QTest::newRow("lunes to viernes") << 1 << 5 << "xxxxx..";
    // A first day after the last one runs over the end of the week: 6 to 2 covers 6, 7, 1 and 2,
    // so the string has marks at both ends.
    QTest::newRow("sábado to martes") << 6 << 2 << "xx...xx";
    QTest::newRow("domingo to lunes") << 7 << 1 << "x.....x";
    QTest::newRow("one day") << 3 << 3 << "..x....";
    QTest::newRow("whole week") << 1 << 7 << "xxxxxxx";
    // The last day just before the first closes the circle, so all seven days count.
    QTest::newRow("whole week from martes") << 2 << 1 << "xxxxxxx";
}

void TestWorkingWeek::contains()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, days);

    const WorkingWeek week(first, last);
    QString shown;
    // Builds one mark per day from 1 to 7, so that a failure shows the whole week at once.
    for (int day = 1; day <= 7; ++day)
        shown += week.contains(day) ? QLatin1Char('x') : QLatin1Char('.');
    QCOMPARE(shown, days);
}

TIKORA_TEST_MAIN_GUILESS(TestWorkingWeek)
#include "tst_workingweek.moc"
