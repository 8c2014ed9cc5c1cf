/*
 * Drives the attendance report from a made-up request through AttendanceEngine to a PDF, then
 * reads the file back with the poppler tools and compares text, page counts and page size.
 * Builders in the unnamed namespace make the requests, and textOf() and pageCountOf() do the
 * reading. The chart is drawn on an image instead, where single pixels can be measured. For the
 * cases in which text cannot be painted, the test starts its own executable again: main() then
 * writes one small report, prints the problem and answers with its exit code, before any of the
 * test set-up runs.
 */
#include "EffectiveUser.h"
#include "RefusingFolder.h"
#include "TestFolders.h"
#include "attendance/AttendanceChart.h"
#include "attendance/AttendanceEngine.h"
#include "attendance/AttendancePdf.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <memory>

class TestAttendancePdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void smallReportReadsBack();
    void everyPageKnowsTheCount_data();
    void everyPageKnowsTheCount();
    void paintsOnAnyPagedDevice_data();
    void paintsOnAnyPagedDevice();
    void refusedFolderLeavesNothing();
    void refusedWhereTextCannotBePainted_data();
    void refusedWhereTextCannotBePainted();
    void chartBars();
};

namespace {

// Shared by the moments and by the requests, so the dates and hours written here do not depend on
// the zone of the machine that runs the test.
const QTimeZone zone("Europe/Madrid");

// Takes date and time as the clock in zone shows them. The shown texts of the registration stay at
// their defaults, so the moment is all that says when it happened.
AttendanceRegistration registration(const QString &number, AttendanceRegistration::Kind kind,
                                    QDate date, QTime time)
{
    AttendanceRegistration r;
    r.controlNumber = number;
    r.kind = kind;
    r.moment = QDateTime(date, time, zone);
    return r;
}

// The values go in by position. They are neighbouring texts, so two that swap places would still
// compile and give a wrong schedule. The dismissal day is not given and keeps its default.
AttendanceEmployee employee(const QString &number, const QString &name)
{
    return {number,
            name,
            QStringLiteral("08:00:00"),
            QStringLiteral("16:00:00"),
            QStringLiteral("lunes"),
            QStringLiteral("viernes")};
}

// Peña works Monday late and Tuesday on time; Wednesday (today) is not yet an absence.
AttendanceRequest smallRequest()
{
    using Kind = AttendanceRegistration::Kind;
    AttendanceRequest request;
    // One employee with a weekday schedule. The accented letters are there to pass through the
    // matching, the font and the encoding of the PDF.
    request.employees = {employee(QStringLiteral("ÑU1"), QStringLiteral("Peña Muñoz, José"))};
    request.from = QDate(2026, 12, 21);
    request.to = QDate(2026, 12, 23);
    // The test expects this date after "Elaborado el", so the clock of the machine has no part in
    // the result.
    request.today = QDate(2026, 12, 23);
    request.timeZone = zone;
    // The first number is in lower case, ñu1 against the employee's ÑU1. The two must match beyond
    // plain ASCII letters, or Monday would lose its entry and the 7:49 expected from it.
    request.registrations = {
        registration(QStringLiteral("ñu1"), Kind::Entry, QDate(2026, 12, 21), QTime(8, 11)),
        registration(QStringLiteral("ÑU1"), Kind::Exit, QDate(2026, 12, 21), QTime(16, 0)),
        registration(QStringLiteral("ÑU1"), Kind::Entry, QDate(2026, 12, 22), QTime(7, 58)),
        registration(QStringLiteral("ÑU1"), Kind::Exit, QDate(2026, 12, 22), QTime(16, 2)),
    };
    return request;
}

// A month of the given number of employees, every day worked, weekends too.
AttendanceRequest monthRequest(int employees)
{
    using Kind = AttendanceRegistration::Kind;
    AttendanceRequest request;
    request.from = QDate(2026, 11, 1);
    request.to = QDate(2026, 11, 30);
    // Later than the period, so that no day of the month counts as still open.
    request.today = QDate(2026, 12, 24);
    request.timeZone = zone;
    for (int e = 1; e <= employees; ++e) {
        const QString number = QStringLiteral("E%1").arg(e);
        request.employees << employee(number, QStringLiteral("Empleado número %1").arg(e));
        // Both ends are included: 30 days with an entry and an exit, 60 registrations for each
        // employee. Six employees make 360.
        for (QDate d = request.from; d <= request.to; d = d.addDays(1)) {
            request.registrations << registration(number, Kind::Entry, d, QTime(8, 0))
                                  << registration(number, Kind::Exit, d, QTime(16, 0));
        }
    }
    return request;
}

// The text of the file as pdftotext reads it, with its runs of white space as one space.
QString textOf(const QString &fileName)
{
    // The dash as output file sends the text to standard output. A tool that does not start, takes
    // over a minute or fails gives an empty text, in which a search for something absent would
    // succeed; callers therefore also check for text that must be there.
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fileName, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// Answers -1 when pdfinfo fails or prints no page line, a number that no expected count equals.
int pageCountOf(const QString &fileName)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {fileName});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    // pdfinfo prints one property to a line, so the multiline option is needed for ^ and $ to
    // match at the line of the pages and not just at the ends of the whole output.
    const auto match = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption)
                           .match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

void TestAttendancePdf::initTestCase()
{
    // A failure here makes QtTest skip the test functions, so a missing tool is reported once by
    // name and not as a row of empty texts.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QFAIL("pdftotext and pdfinfo (poppler-utils, scripts/install-deps) are needed to read the PDF back");
}

void TestAttendancePdf::smallReportReadsBack()
{
    const AttendanceRequest request = smallRequest();
    const AttendanceReport report = AttendanceEngine::compute(request);
    // The blanks in the name are deliberate; QProcess takes its arguments as a list, so they need
    // no quoting on the way to the tools.
    const QString fileName = TestFolders::root() + QStringLiteral("/reporte de diciembre.pdf");
    QString problem;
    QVERIFY2(AttendancePdf::write(report, request, fileName, &problem), qPrintable(problem));

    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.read(5), QByteArray("%PDF-"));
    QCOMPARE(pageCountOf(fileName), 1);

    const QString text = textOf(fileName);
    // The figures follow from smallRequest(): 08:11 to 16:00 is 7:49, 07:58 to 16:02 is 8:04,
    // together 15:53. The entry at 08:11 is 11 minutes after 08:00, which gives the one late day
    // and its minutes.
    for (const QString &expected :
         {QStringLiteral("Reporte de asistencia"), QStringLiteral("Periodo: 2026-12-21 a 2026-12-23"),
          QStringLiteral("Elaborado el 2026-12-23"), QStringLiteral("Peña Muñoz, José"),
          QStringLiteral("ÑU1"), QStringLiteral("Número de control"),
          QStringLiteral("Observaciones"), QStringLiteral("Miércoles"), QStringLiteral("08:11"),
          QStringLiteral("7:49"), QStringLiteral("Retardo"), QStringLiteral("Días trabajados: 2"),
          QStringLiteral("Horas trabajadas: 15:53"), QStringLiteral("Retardos: 1 (11 minutos)"),
          QStringLiteral("Faltas: 0"), QStringLiteral("Día con retardo"), QStringLiteral("Página 1 de 1")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
    // The summary rightly says "Faltas: 0", so the bare word cannot be searched for. The comma or
    // blank after it tells an absence in a row from that plural.
    QVERIFY2(!text.contains(QStringLiteral("Falta,")) && !text.contains(QStringLiteral("Falta ")),
             "today counted as an absence");
}

void TestAttendancePdf::everyPageKnowsTheCount_data()
{
    QTest::addColumn<int>("employees");
    // The counts are exact, so a change of layout that adds or saves a page fails here and needs
    // new numbers.
    QTest::addColumn<int>("pages");

    // A month of one employee overflows the first page; several fill many.
    QTest::newRow("two pages") << 1 << 2;
    QTest::newRow("many pages") << 6 << 8;
}

void TestAttendancePdf::everyPageKnowsTheCount()
{
    QFETCH(int, employees);
    QFETCH(int, pages);
    const AttendanceRequest request = monthRequest(employees);
    const QString fileName = TestFolders::root() + QStringLiteral("/mes.pdf");
    QString problem;
    QVERIFY2(AttendancePdf::write(AttendanceEngine::compute(request), request, fileName, &problem),
             qPrintable(problem));

    QCOMPARE(pageCountOf(fileName), pages);
    const QString text = textOf(fileName);
    for (int page = 1; page <= pages; ++page) {
        // Even page 1 has to carry the final total, so the pages must be counted before the first
        // footer is painted. Each footer is expected exactly once, which catches a repeated page
        // as well as a missing one.
        const QString footer = QStringLiteral("Página %1 de %2").arg(page).arg(pages);
        QVERIFY2(text.count(footer) == 1, qPrintable(footer));
    }
    QVERIFY(!text.contains(QStringLiteral("Página %1").arg(pages + 1)));
    // One summary for each employee, with weekends counted as worked although the schedule runs
    // from Monday to Friday.
    QCOMPARE(text.count(QStringLiteral("Días trabajados: 30")), employees);
}

void TestAttendancePdf::paintsOnAnyPagedDevice_data()
{
    // The paper travels as an int and is cast back to its enum in the test. The size is in points
    // with the longer side first, as pdfinfo shows a landscape page.
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QString>("size");
    // A printer's paper and resolution, not the PDF file's: the pages are laid out
    // and counted at the device's own, in landscape whatever it was set to.
    QTest::newRow("A4, a printer's 600 dpi") << int(QPageSize::A4) << 600 << "842 x 595 pts";
    QTest::newRow("Letter, a coarse 72 dpi") << int(QPageSize::Letter) << 72 << "792 x 612 pts";
}

void TestAttendancePdf::paintsOnAnyPagedDevice()
{
    QFETCH(int, paper);
    QFETCH(int, resolution);
    QFETCH(QString, size);
    const AttendanceRequest request = monthRequest(2);
    const QString fileName = TestFolders::root() + QStringLiteral("/impreso.pdf");
    {
        // The device lives in a block of its own, so the file is finished and closed before
        // pdfinfo opens it.
        QPdfWriter device(fileName);
        device.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
        // Set against what the report wants: A4 would come out as 595 x 842 if paint() left the
        // orientation alone.
        device.setPageOrientation(QPageLayout::Portrait);
        device.setResolution(resolution);
        QString problem;
        QVERIFY2(AttendancePdf::paint(device, AttendanceEngine::compute(request), request, &problem),
                 qPrintable(problem));
    }
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {fileName});
    QVERIFY(info.waitForFinished(60000));
    const QString described = QString::fromUtf8(info.readAllStandardOutput());
    // Searched in the raw output, so the run of blanks must be the one pdfinfo prints after its
    // label.
    QVERIFY2(described.contains(QStringLiteral("Page size:       ") + size), qPrintable(described));
    const int pages = pageCountOf(fileName);
    // The number depends on paper and resolution and is not fixed here. This check also stops a
    // count of -1, with which the loop below would check nothing.
    QVERIFY(pages > 1);
    const QString text = textOf(fileName);
    for (int page = 1; page <= pages; ++page) {
        const QString footer = QStringLiteral("Página %1 de %2").arg(page).arg(pages);
        QVERIFY2(text.count(footer) == 1, qPrintable(footer + QStringLiteral(" not once in: ") + text));
    }
    QCOMPARE(text.count(QStringLiteral("Días trabajados: 30")), 2);
}

// The folder already holds a report of the same name. A refused write must leave that file alone
// in it, with its old contents, and no partial or temporary file beside it.
void TestAttendancePdf::refusedFolderLeavesNothing()
{
    const AttendanceRequest request = smallRequest();
    const AttendanceReport report = AttendanceEngine::compute(request);
    const RefusingFolder place(QStringLiteral("reporte.pdf"));
    QVERIFY(place.isValid());
    const QString folder = place.folder();
    const QString fileName = place.filePath();

    // Root writes anywhere; the folder refuses the user the report is made for.
    std::unique_ptr<EffectiveUser> user;
    if (EffectiveUser::available())
        user = std::make_unique<EffectiveUser>();
    QString problem;
    const bool written = AttendancePdf::write(report, request, fileName, &problem);
    // Dropped before the checks, so that nothing but the write happens while it exists.
    user.reset();

    QVERIFY(!written);
    QVERIFY2(problem.startsWith(QStringLiteral("No se pudo guardar el reporte en ")), qPrintable(problem));
    QVERIFY2(problem.contains(QStringLiteral("carpeta ") + folder), qPrintable(problem));
    QCOMPARE(place.entries(), QStringList{QStringLiteral("reporte.pdf")});
    QCOMPARE(place.contents(), RefusingFolder::oldContents());
}

void TestAttendancePdf::refusedWhereTextCannotBePainted_data()
{
    // The mode picks the kind of application main() creates, the platform goes into the child's
    // environment, and the reason is a text the printed problem must contain.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("reason");

    // tikora-db runs a QCoreApplication: the font database would end the process.
    QTest::newRow("no QGuiApplication") << QStringLiteral("--core-only") << QStringLiteral("offscreen")
                                        << QStringLiteral("QGuiApplication");
    // The minimal platform has no font database: the pages would have no letter.
    QTest::newRow("no fonts") << QStringLiteral("--gui") << QStringLiteral("minimal")
                              << QStringLiteral("DejaVu Sans");
}

// This executable plays the process that writes, when asked.
void TestAttendancePdf::refusedWhereTextCannotBePainted()
{
    QFETCH(QString, mode);
    QFETCH(QString, platform);
    QFETCH(QString, reason);
    const QString fileName = TestFolders::root() + QStringLiteral("/sin letras.pdf");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The rest of the environment is passed on, so the child still finds its libraries; only the
    // platform plugin is replaced.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {mode, fileName});
    QVERIFY(process.waitForFinished(60000));
    // Comes before the exit code, which means nothing after a crash. A process ended by Qt for
    // want of an application object must not pass for a polite refusal.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString problem = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(problem.startsWith(QStringLiteral("No se pudo guardar el reporte en ") + fileName),
             qPrintable(problem));
    QVERIFY2(problem.contains(reason), qPrintable(problem));
    QVERIFY(!QFile::exists(fileName));
}

// Drawn on an image, the bars stand as high as the hours worked, against the line
// of the schedule, and a late day has a colour of its own.
void TestAttendancePdf::chartBars()
{
    const AttendanceRequest request = smallRequest();
    const AttendanceReport report = AttendanceEngine::compute(request);
    // One employee over three days: a row for today is there although it has no registrations.
    QCOMPARE(report.rows.size(), 3);
    QCOMPARE(AttendanceChart::scheduledMinutes(QStringLiteral("08:00:00"), QStringLiteral("16:00:00")), 480);
    // An end earlier than the start belongs to the next day: 2 hours to midnight and 6:30 after it
    // make 510 minutes. Seconds may be left out, and a text that is no time gives no value instead
    // of zero.
    QCOMPARE(AttendanceChart::scheduledMinutes(QStringLiteral("22:00"), QStringLiteral("06:30")), 510);
    QCOMPARE(AttendanceChart::scheduledMinutes(QStringLiteral("08:00"), QStringLiteral("ocho")),
             std::nullopt);

    QImage image(900, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        AttendanceChart::draw(painter, QRectF(0, 0, image.width(), image.height()), report.rows, 480);
    }
    // The coloured pixels of a column in each third of the image: the day's bar,
    // crossed at most by the schedule's line; the legend below is left out.
    const auto bar = [&](int third) {
        // 20 pixels right of the middle of each third: x is 170, 470 and 770 on the 900 pixels.
        // Multiplying before dividing keeps the integer result exact.
        const int x = image.width() * (2 * third + 1) / 6 + 20;
        int height = 0;
        int bottom = -1;
        QRgb colour = 0;
        for (int y = 0; y < image.height() * 85 / 100; ++y) {
            const QColor c = image.pixelColor(x, y);
            // White, grey and black have no saturation and are not counted. The colour kept is
            // that of the lowest coloured pixel, and a column without any answers height 0 and
            // bottom -1.
            if (c.saturation() > 100) {
                ++height;
                bottom = y;
                colour = c.rgb();
            }
        }
        return std::make_tuple(height, bottom, colour);
    };
    const auto [lateHeight, lateBottom, lateColour] = bar(0);
    const auto [onTimeHeight, onTimeBottom, onTimeColour] = bar(1);
    const auto [todayHeight, todayBottom, todayColour] = bar(2);
    // Bars of over 100 pixels keep the rounding of one pixel below 0.01, well inside the tolerance
    // of the ratio further down.
    QVERIFY(lateHeight > 100 && onTimeHeight > 100);
    QCOMPARE(lateBottom, onTimeBottom);
    QVERIFY(lateColour != onTimeColour);
    QVERIFY(qRed(lateColour) > qBlue(lateColour));
    QVERIFY(qBlue(onTimeColour) > qRed(onTimeColour));
    // 469 minutes against 484: the on-time bar is the taller by their share.
    const double ratio = double(lateHeight) / double(onTimeHeight);
    // 469 / 484 is about 0.969, so two bars of equal height, with a ratio of 1, would already
    // fail.
    QVERIFY2(qAbs(ratio - 469.0 / 484.0) < 0.02, qPrintable(QString::number(ratio)));
    QCOMPARE(todayHeight, 0); // nothing worked yet today
    // A structured binding has to name all three values; these two mean nothing for an empty
    // column.
    Q_UNUSED(todayBottom);
    Q_UNUSED(todayColour);
}

// Painting text needs a QGuiApplication; the offscreen platform needs no display.
int main(int argc, char **argv)
{
    // The child's branch comes first and returns, so it never reaches the folders and backend set
    // up below for the parent's tests.
    if (argc == 3 && (qstrcmp(argv[1], "--core-only") == 0 || qstrcmp(argv[1], "--gui") == 0)) {
        std::unique_ptr<QCoreApplication> app;
        if (qstrcmp(argv[1], "--gui") == 0)
            app = std::make_unique<QGuiApplication>(argc, argv);
        else
            app = std::make_unique<QCoreApplication>(argc, argv);
        const AttendanceRequest request = smallRequest();
        QString problem;
        const bool written = AttendancePdf::write(AttendanceEngine::compute(request), request,
                                                  QString::fromLocal8Bit(argv[2]), &problem);
        // Standard output carries the problem to the parent, which decodes it as UTF-8.
        fputs(problem.toUtf8().constData(), stdout);
        return written ? 0 : 1;
    }
    TestFolders::isolate();
    // Has its turn at the arguments before QGuiApplication and qExec() see them, since QtTest
    // refuses options it does not know.
    TestBackend::takeArguments(argc, argv);
    QGuiApplication app(argc, argv);
    TestBackend::setUp();
    int result = 0;
    {
        // The block ends the test object before the backend is taken down.
        TestAttendancePdf test;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
    }
    TestBackend::tearDown();
    return result;
}

#include "tst_attendancepdf.moc"
