/*
 * Turns three sample rows into CSV and checks the exact bytes, then writes them to disk over an
 * old file. The layout is compared with literal text in bytes() only; the file tests take
 * toBytes() as their reference and look at what is left in the folder. A write that succeeds must
 * replace the old file entirely, and one that is refused must leave it as it was.
 */
#include "EffectiveUser.h"
#include "RefusingFolder.h"
#include "TestFolders.h"
#include "attendance/AttendanceCsv.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimeZone>

#include <memory>

class TestAttendanceCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bytes_data();
    void bytes();
    void fileReplacedWhole();
    void refusedFolderLeavesNothing();
};

namespace {

// Each row is there for a case of the format: the first has a comma and quotes in the name, the
// second a semicolon, a line break and unparsed texts, and the third no remarks. The minutes are
// filled in by hand, as the engine takes no part here.
QList<AttendanceRow> sampleRows()
{
    const QTimeZone zone("Europe/Madrid");
    AttendanceRow late;
    late.controlNumber = QStringLiteral("AB1");
    late.name = QStringLiteral("Peña, \"Ana\"");
    late.date = QDate(2026, 12, 21);
    // The seconds must not reach the report: 08:11:40 is written as 08:11.
    late.entry = QDateTime(late.date, QTime(8, 11, 40), zone);
    late.exit = QDateTime(late.date, QTime(16, 0), zone);
    // Written as hours and minutes: 469 = 7 * 60 + 49 gives 7:49.
    late.workedMinutes = 469;
    late.lateMinutes = 11;
    late.remarks = QStringList{QStringLiteral("Retardo")};

    AttendanceRow unreadable;
    unreadable.controlNumber = QStringLiteral("X;7");
    unreadable.name = QStringLiteral("Línea\ndos");
    // The date itself stays invalid, so this text is written in its column and the weekday is left
    // empty.
    unreadable.rawDate = QStringLiteral("21 Dec 2026");
    unreadable.rawExit = QStringLiteral("16:00:00");
    unreadable.remarks = QStringList{QStringLiteral("Número de control no existente"),
                                     QStringLiteral("Fecha ilegible")};

    // Starts as a copy to keep the number and the name; the fields that would carry over wrongly
    // are set again below.
    AttendanceRow saturday = late;
    saturday.date = QDate(2026, 12, 26);
    saturday.entry = QDateTime(saturday.date, QTime(8, 0), zone);
    saturday.exit = QDateTime(saturday.date, QTime(18, 5), zone);
    saturday.workedMinutes = 605;
    saturday.lateMinutes = 0;
    saturday.extraMinutes = 65;
    // With no remarks the last field is empty, so the line ends in a separator.
    saturday.remarks.clear();
    return {late, unreadable, saturday};
}

// The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of the accented
// letters.
const QByteArray bom("\xEF\xBB\xBF");

} // namespace

void TestAttendanceCsv::bytes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("expected");

    // Quotes depend on the separator. With commas, "X;7" stays bare, while the two remarks joined
    // by ", " need quotes.
    QTest::newRow("decimal point: commas")
        << QStringLiteral("es_MX") // decimal point, as Mexico writes numbers
        << bom
            + QStringLiteral(
                  "Número de control,Nombre,Fecha,Día,Entrada,Salida,Horas trabajadas,Minutos de "
                  "retardo,Minutos de salida anticipada,Minutos extra,Observaciones\r\n"
                  "AB1,\"Peña, \"\"Ana\"\"\",2026-12-21,Lunes,08:11,16:00,7:49,11,0,0,Retardo\r\n"
                  "X;7,\"Línea\ndos\",21 Dec 2026,,,16:00:00,,0,0,0,\"Número de control no "
                  "existente, Fecha ilegible\"\r\n"
                  "AB1,\"Peña, \"\"Ana\"\"\",2026-12-26,Sábado,08:00,18:05,10:05,0,0,65,\r\n")
                  .toUtf8();
    // The reverse of the row above: a locale with a decimal comma separates by semicolons, so
    // "X;7" is quoted and the joined remarks are not. The name keeps its quotes because it
    // contains some itself.
    QTest::newRow("decimal comma: semicolons") << QStringLiteral("es_ES")
                                               << bom
            + QStringLiteral(
                  "Número de control;Nombre;Fecha;Día;Entrada;Salida;Horas trabajadas;Minutos de "
                  "retardo;Minutos de salida anticipada;Minutos extra;Observaciones\r\n"
                  "AB1;\"Peña, \"\"Ana\"\"\";2026-12-21;Lunes;08:11;16:00;7:49;11;0;0;Retardo\r\n"
                  "\"X;7\";\"Línea\ndos\";21 Dec 2026;;;16:00:00;;0;0;0;Número de control no "
                  "existente, Fecha ilegible\r\n"
                  "AB1;\"Peña, \"\"Ana\"\"\";2026-12-26;Sábado;08:00;18:05;10:05;0;0;65;\r\n")
                  .toUtf8();
}

void TestAttendanceCsv::bytes()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, expected);
    QCOMPARE(AttendanceCsv::toBytes(sampleRows(), QLocale(locale)), expected);
}

void TestAttendanceCsv::fileReplacedWhole()
{
    const QString fileName = TestFolders::root() + QStringLiteral("/reporte.csv");
    QFile old(fileName);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Much longer than the report, so writing over it without cutting it short would leave a tail
    // of x.
    old.write(QByteArray(100000, 'x'));
    old.close();

    QString problem;
    QVERIFY2(AttendanceCsv::write(fileName, sampleRows(), QLocale::c(), &problem), qPrintable(problem));
    QFile written(fileName);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), AttendanceCsv::toBytes(sampleRows(), QLocale::c()));
    // The leading * and the Hidden filter also catch a temporary file left beside the report under
    // a longer or dotted name.
    QCOMPARE(QDir(TestFolders::root()).entryList({QStringLiteral("*reporte.csv*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("reporte.csv")});
}

void TestAttendanceCsv::refusedFolderLeavesNothing()
{
    const RefusingFolder place(QStringLiteral("reporte.csv"));
    QVERIFY(place.isValid());
    const QString folder = place.folder();
    const QString fileName = place.filePath();

    // Root writes anywhere; the folder refuses the user the report is made for.
    std::unique_ptr<EffectiveUser> user;
    // Where the switch isn't available the pointer stays null and the write is tried as the
    // current user.
    if (EffectiveUser::available())
        user = std::make_unique<EffectiveUser>();
    QString problem;
    const bool written = AttendanceCsv::write(fileName, sampleRows(), QLocale::c(), &problem);
    // The switch ends before the checks, so the folder is inspected as the user who set it up.
    user.reset();

    QVERIFY(!written);
    QVERIFY2(problem.startsWith(QStringLiteral("No se pudo guardar el reporte en ")), qPrintable(problem));
    QVERIFY2(problem.contains(QStringLiteral("carpeta ") + folder), qPrintable(problem));
    // Neither the old report may be gone nor a half-written file be left next to it.
    QCOMPARE(place.entries(), QStringList{QStringLiteral("reporte.csv")});
    QCOMPARE(place.contents(), RefusingFolder::oldContents());
}

TIKORA_TEST_MAIN_GUILESS(TestAttendanceCsv)
#include "tst_attendancecsv.moc"
