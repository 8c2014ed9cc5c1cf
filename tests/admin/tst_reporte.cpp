// The attendance report window on a real database file, with the clock pinned:
// what it shows, what it says, what it writes and prints, and that only the
// administrator password leads to it.
#include "AdminWindows.h"
#include "DatabaseFixture.h"
#include "EffectiveUser.h"
#include "PrintChoice.h"
#include "RefusingFolder.h"
#include "TestEnvironment.h"
#include "attendance/AttendanceColumns.h"
#include "frmContrasena.h"
#include "frmNumeroControl.h"
#include "frmReporte.h"
#include "mdiAdministrador.h"
#include "platform/AdminPasswordSetting.h"
#include "platform/Clock.h"
#include "platform/SuiteSettings.h"
#include "security/Password.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/MessageBox.h"
#include "ui/SaveFileChoice.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>

#include "AttendanceChartsView.h"

// Each test gets a new database with two employees and one week of registrations, and works under
// a clock fixed at Thursday noon. The usual path is openWindow(), generate(), then reading the
// grids through days(), totals() and tableRow(). Rows are ordered by employee and then by day, so
// with the default period row 0 is the Monday of A001 and row 4 the Monday of B002.
class tst_Reporte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void defaults_data();
    void defaults();
    void smallReport();
    void enterGeneratesEscapeCloses();
    void oneEmployeeOrEveryone_data();
    void oneEmployeeOrEveryone();
    void periodBackwards();
    void emptyPeriod();
    void storeFailureSaysWhyAndKeepsTheWindow();
    void exports_data();
    void exports();
    void refusedFolderIsNamed_data();
    void refusedFolderIsNamed();
    void largePeriodShowsProgress_data();
    void largePeriodShowsProgress();
    void onlyBehindThePassword();
    void missingDatabaseKeepsTheLookupWindow();
    void addingIsForAnEmployeesDay_data();
    void addingIsForAnEmployeesDay();
    void addedRegistrationShowsInTheReport();

private:
    // Null when the window does not open or is not exposed in time.
    frmReporte *openWindow();
    // The report is complete when this returns, so callers read the grids straight away.
    void generate(frmReporte *window);
    static QStringList tableRow(QAbstractItemModel *model, int row);
    static QStringList column(QAbstractItemModel *model, int column);
    // Selects the row, presses "Agregar registro..." and returns the dialog it opened.
    static QDialog *openAddDialog(frmReporte *window, int row);

    // Replaced by the test for an empty period and dropped by the one for a missing database;
    // cleanup() copes with both.
    std::unique_ptr<DatabaseFixture> m_db;
};

namespace {

// Thursday noon; the week began on Monday 2026-12-21.
const QDateTime thursday(QDate(2026, 12, 24), QTime(12, 0));
const QString password = QStringLiteral("Clave del reporte 9");

// Writes one row as a sign-in or sign-out would leave it: the day and hour as text, such as
// "21/12/26" and "08:25:00", and the same moment again as date values. The flag picks both the
// table and the name of its hour column.
void addRegistration(DatabaseFixture &db, bool entry, const QString &numCon, const QDate &day,
                     const QTime &time)
{
    db.addRecord(entry ? Schema::registroEntradas() : Schema::registroSalidas(),
                 {{QStringLiteral("NumCon"), numCon},
                  {QStringLiteral("Fecha"), day.toString(QStringLiteral("dd/MM/yy"))},
                  {entry ? QStringLiteral("HoraEntrada") : QStringLiteral("HoraSalida"),
                   time.toString(QStringLiteral("HH:mm:ss"))},
                  {QStringLiteral("Momento"), QDateTime(day, time)},
                  {QStringLiteral("Día"), day}});
}

// Works Monday to Friday, so Tuesday and Wednesday without registrations count as absences.
void addWeekdayEmployee(DatabaseFixture &db, const QString &numCon, const QString &name,
                        const QTime &start, const QTime &end)
{
    db.addEmployee(numCon, name, QString(),
                   {{QStringLiteral("HoraEntrada"), start},
                    {QStringLiteral("HoraSalida"), end},
                    {QStringLiteral("De(día)"), QStringLiteral("Lunes")},
                    {QStringLiteral("A(día)"), QStringLiteral("Viernes")}});
}

// Finds a child by type and object name, and aborts the run if there is none, so the result is
// never null.
template<typename T>
T *child(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no %s", qPrintable(name));
    return found;
}

QAbstractItemModel *days(frmReporte *window)
{
    return child<QTableView>(window, QStringLiteral("grdDias"))->model();
}

QAbstractItemModel *totals(frmReporte *window)
{
    return child<QTableWidget>(window, QStringLiteral("grdTotales"))->model();
}

void choose(frmReporte *window, const QString &number)
{
    auto *combo = child<QComboBox>(window, QStringLiteral("cboEmpleado"));
    const int index = number.isEmpty() ? 0 : combo->findData(number);
    QVERIFY2(index >= 0, qPrintable(number));
    combo->setCurrentIndex(index);
}

void setPeriod(frmReporte *window, const QDate &from, const QDate &to)
{
    child<QDateEdit>(window, QStringLiteral("dtpDesde"))->setDate(from);
    child<QDateEdit>(window, QStringLiteral("dtpHasta"))->setDate(to);
}

// Line breaks and repeated blanks become single blanks, so an expected phrase is found even where
// the PDF breaks it. An empty result means that pdftotext failed or took more than a minute.
QString textOf(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// A file that cannot be opened reads as empty, and the checks on its contents then fail.
QByteArray contentsOf(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where the decimal sign is a comma, the CSV columns are parted by semicolons, so the expected
// text has to follow the same locale.
QChar separator()
{
    return QLocale().decimalPoint() == QStringLiteral(",") ? QLatin1Char(';') : QLatin1Char(',');
}

} // namespace

void tst_Reporte::initTestCase()
{
    // A failure here stops the run before the first test, instead of letting each PDF check fail
    // for want of the tool.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext (poppler-utils, scripts/install-deps) is needed to read the PDF back");
    // Lets the print tests name their output file through PrintChoice instead of answering a
    // dialog.
    PrintChoice::setTestMode(true);
}

void tst_Reporte::init()
{
    // Comes first because the window takes its default period from the clock.
    Clock::setFixed(thursday);
    MessageBox::takeShown();
    // Forgets file names suggested in an earlier test, so the export test sees its own alone.
    SaveFileChoice::takeSuggested();
    m_db = std::make_unique<DatabaseFixture>();
    DatabaseFixture &db = *m_db;
    addWeekdayEmployee(db, QStringLiteral("A001"), QStringLiteral("Ana Peña"), QTime(8, 0), QTime(16, 0));
    // The schedule ends at 17:00 and Monday's exit is at 18:00, which gives the 60 minutes
    // expected in the last number columns.
    addWeekdayEmployee(db, QStringLiteral("B002"), QStringLiteral("Íñigo Muñoz"), QTime(9, 0),
                       QTime(17, 0));
    const QDate monday(2026, 12, 21);
    addRegistration(db, true, QStringLiteral("A001"), monday, QTime(8, 0));
    // A full day of 8:00 hours with nothing to remark.
    addRegistration(db, false, QStringLiteral("A001"), monday, QTime(16, 0));
    // Typed in small letters at sign-in, and 25 minutes late.
    addRegistration(db, true, QStringLiteral("a001"), monday.addDays(1), QTime(8, 25));
    addRegistration(db, false, QStringLiteral("a001"), monday.addDays(1), QTime(16, 0));
    // Wednesday: absent. Thursday: in, and still at work.
    addRegistration(db, true, QStringLiteral("A001"), monday.addDays(3), QTime(8, 0));
    addRegistration(db, true, QStringLiteral("B002"), monday, QTime(9, 0));
    addRegistration(db, false, QStringLiteral("B002"), monday, QTime(18, 0));
    // No employee has this number. It gives a row in the days grid, but no totals and no chart.
    addRegistration(db, true, QStringLiteral("Z999"), monday, QTime(7, 0));
}

void tst_Reporte::cleanup()
{
    // Windows before the database they read from.
    AdminWindows::discardAll();
    m_db.reset();
    Clock::reset();
    PrintChoice::setTestMode(true);
    SaveFileChoice::setNextAnswers({});
    // The delay is static and would otherwise stay at 0 for the tests after the one on large
    // periods.
    frmReporte::setProgressDelay(frmReporte::progressDelayMs);
}

frmReporte *tst_Reporte::openWindow()
{
    frmReporte *window = AdminWindows::showReporte();
    if (window && !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

void tst_Reporte::generate(frmReporte *window)
{
    QTest::mouseClick(child<QPushButton>(window, QStringLiteral("cmdGenerar")), Qt::LeftButton);
}

// Reads the display text of each cell, that is, what the user sees and not the values behind it.
QStringList tst_Reporte::tableRow(QAbstractItemModel *model, int row)
{
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c)
        cells << model->index(row, c).data().toString();
    return cells;
}

QStringList tst_Reporte::column(QAbstractItemModel *model, int c)
{
    QStringList cells;
    for (int row = 0; row < model->rowCount(); ++row)
        cells << model->index(row, c).data().toString();
    return cells;
}

// The period begins on the Monday on or before today. Sunday 2026-12-27 still belongs to the week
// of the 21st, and Friday 2027-01-01 to the one that began on 2026-12-28.
void tst_Reporte::defaults_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("monday");
    QTest::newRow("thursday") << QDate(2026, 12, 24) << QDate(2026, 12, 21);
    QTest::newRow("monday itself") << QDate(2026, 12, 21) << QDate(2026, 12, 21);
    QTest::newRow("sunday, the week's last day") << QDate(2026, 12, 27) << QDate(2026, 12, 21);
    QTest::newRow("a week across the year") << QDate(2027, 1, 1) << QDate(2026, 12, 28);
}

void tst_Reporte::defaults()
{
    QFETCH(QDate, today);
    QFETCH(QDate, monday);
    // Replaces the time set by init(), and has to do so before the window opens and fills in its
    // dates.
    Clock::setFixed(QDateTime(today, QTime(7, 30)));
    frmReporte *window = openWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Reporte de asistencia"));
    auto *from = child<QDateEdit>(window, QStringLiteral("dtpDesde"));
    auto *to = child<QDateEdit>(window, QStringLiteral("dtpHasta"));
    QCOMPARE(from->date(), monday);
    QCOMPARE(to->date(), today);
    QVERIFY(from->calendarPopup());
    QVERIFY(to->calendarPopup());

    auto *combo = child<QComboBox>(window, QStringLiteral("cboEmpleado"));
    // Z999 has registrations but is no employee, so it is not offered.
    QStringList choices;
    for (int i = 0; i < combo->count(); ++i)
        choices << combo->itemText(i);
    QCOMPARE(choices,
             QStringList({QStringLiteral("Todos"), QStringLiteral("A001 · Ana Peña"),
                          QStringLiteral("B002 · Íñigo Muñoz")}));
    QCOMPARE(combo->currentText(), QStringLiteral("Todos"));

    QStringList buttons;
    // Each button becomes its text, with " (off)" added when disabled, so one comparison covers
    // text and state.
    for (const char *name : {"cmdGenerar", "cmdExportarCsv", "cmdExportarPdf", "cmdImprimir", "cmdCerrar"}) {
        auto *button = child<QPushButton>(window, QLatin1String(name));
        buttons << button->text() + (button->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    // Nothing to write before there is a report.
    QCOMPARE(buttons,
             QStringList({QStringLiteral("&Generar"), QStringLiteral("Exportar CSV... (off)"),
                          QStringLiteral("Exportar PDF... (off)"),
                          QStringLiteral("Imprimir... (off)"), QStringLiteral("Cerrar")}));
    QCOMPARE(days(window)->rowCount(), 0);
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void tst_Reporte::smallReport()
{
    frmReporte *window = openWindow();
    QVERIFY(window);
    generate(window);
    QVERIFY(MessageBox::takeShown().isEmpty());

    QAbstractItemModel *model = days(window);
    QStringList titles;
    // Headings may be broken over two lines in the grid; the breaks become blanks before comparing
    // with the plain titles.
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString().replace(QLatin1Char('\n'), QLatin1Char(' '));
    QCOMPARE(titles, AttendanceColumns::titles());
    // Two employees over four days, Monday to Thursday, and one row for the registration of Z999.
    QCOMPARE(model->rowCount(), 2 * 4 + 1);
    // Tuesday: in at 08:25 for an 8:00 start gives 25 minutes late, and 08:25 to 16:00 is 7:35.
    // The registrations were typed "a001", but the row shows the employee's own number.
    QCOMPARE(tableRow(model, 1),
             QStringList({"A001", "Ana Peña", "2026-12-22", "Martes", "08:25", "16:00", "7:35",
                          "25", "0", "0", "Retardo"}));
    QCOMPARE(tableRow(model, 2),
             QStringList({"A001", "Ana Peña", "2026-12-23", "Miércoles", "", "", "", "0", "0", "0", "Falta"}));
    // Today's missing exit is not missing yet.
    QCOMPARE(tableRow(model, 3),
             QStringList({"A001", "Ana Peña", "2026-12-24", "Jueves", "08:00", "", "", "0", "0", "0", ""}));
    // 9:00 to 18:00 is 9:00 hours, the last hour of them past the end of the schedule.
    QCOMPARE(tableRow(model, 4),
             QStringList({"B002", "Íñigo Muñoz", "2026-12-21", "Lunes", "09:00", "18:00", "9:00",
                          "0", "0", "60", ""}));
    QCOMPARE(tableRow(model, 8).value(0), QStringLiteral("Z999"));
    // Column 10 is the last one and holds the remarks.
    QCOMPARE(tableRow(model, 8).value(10), QStringLiteral("Número de control no existente"));

    QAbstractItemModel *sums = totals(window);
    // Z999 has no line here.
    QCOMPARE(sums->rowCount(), 2);
    // Three days attended, of which Monday (8:00) and Tuesday (7:35) give the 15:35. Thursday
    // counts as a day but adds no hours while its exit is missing. Wednesday is the one absence.
    QCOMPARE(tableRow(sums, 0), QStringList({"A001", "Ana Peña", "3", "15:35", "1", "25", "1", "0", "0"}));
    // Tuesday and Wednesday are the two absences. Thursday is not among them, although B002 has no
    // entry by noon.
    QCOMPARE(tableRow(sums, 1),
             QStringList({"B002", "Íñigo Muñoz", "1", "9:00", "0", "0", "2", "0", "60"}));
    // A chart per employee; the unknown number has none.
    QCOMPARE(child<AttendanceChartsView>(window, QStringLiteral("picGrafica"))->chartCount(), 2);
    for (const char *name : {"cmdExportarCsv", "cmdExportarPdf", "cmdImprimir"})
        QVERIFY(child<QPushButton>(window, QLatin1String(name))->isEnabled());
}

void tst_Reporte::enterGeneratesEscapeCloses()
{
    QPointer<frmReporte> window = openWindow();
    QVERIFY(window);
    // The keys below go to the focused field, and focus needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *to = child<QDateEdit>(window, QStringLiteral("dtpHasta"));
    to->setFocus();
    // Return inside a date field must build the report and not just end the editing.
    QTest::keyClick(to, Qt::Key_Return);
    QCOMPARE(days(window)->rowCount(), 9);
    QTest::keyClick(to, Qt::Key_Escape);
    // Closing deletes the window, and AdminWindows then no longer hands it out.
    QTRY_VERIFY(!window);
    QVERIFY(!AdminWindows::reporte());
}

// The third column is the remark in row 1, the Tuesday of whichever employee is listed first: late
// for A001, absent for B002.
void tst_Reporte::oneEmployeeOrEveryone_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("tuesday");
    QTest::newRow("Todos") << QString() << QStringList{"A001", "B002", "Z999"} << "Retardo";
    // Tuesday's registrations were typed "a001", and still belong to her.
    QTest::newRow("one employee") << "A001" << QStringList{"A001"} << "Retardo";
    QTest::newRow("the other") << "B002" << QStringList{"B002"} << "Falta";
}

void tst_Reporte::oneEmployeeOrEveryone()
{
    QFETCH(QString, choice);
    QFETCH(QStringList, numbers);
    QFETCH(QString, tuesday);
    frmReporte *window = openWindow();
    QVERIFY(window);
    choose(window, choice);
    generate(window);
    QVERIFY(MessageBox::takeShown().isEmpty());
    QStringList seen = column(days(window), 0);
    // Leaves each number once, in the order of the rows, so the order of the employees is checked
    // too.
    seen.removeDuplicates();
    QCOMPARE(seen, numbers);
    QCOMPARE(tableRow(days(window), 1).value(10), tuesday);
    QCOMPARE(totals(window)->rowCount(), numbers.contains("Z999") ? numbers.size() - 1 : numbers.size());
}

void tst_Reporte::periodBackwards()
{
    frmReporte *window = openWindow();
    QVERIFY(window);
    generate(window);
    // The dates of the report on show, kept to see that the refused one does not replace them.
    const QStringList before = column(days(window), 2);
    // One day is enough to make the period invalid.
    setPeriod(window, QDate(2026, 12, 24), QDate(2026, 12, 23));
    generate(window);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().title, QStringLiteral("Reporte de asistencia"));
    QVERIFY2(shown.first().text.startsWith(QStringLiteral("El periodo no es válido: «Desde» (")),
             qPrintable(shown.first().text));
    QVERIFY(shown.first().text.contains(QStringLiteral("es posterior a «Hasta»")));
    // The report on show stays, and so do the fields as typed.
    QCOMPARE(column(days(window), 2), before);
    // The dates are left for the user to correct; the window does not swap or reset them.
    QCOMPARE(child<QDateEdit>(window, QStringLiteral("dtpDesde"))->date(), QDate(2026, 12, 24));
    QVERIFY(child<QPushButton>(window, QStringLiteral("cmdExportarCsv"))->isEnabled());
}

void tst_Reporte::emptyPeriod()
{
    // Nobody on the staff, and a registration of another week only.
    m_db.reset();
    // The old fixture was reset first, because an assignment alone would build the new one while
    // the old still held its database open.
    m_db = std::make_unique<DatabaseFixture>();
    // 1 December lies outside the default period of the 21st to the 24th.
    addRegistration(*m_db, true, QStringLiteral("Z999"), QDate(2026, 12, 1), QTime(8, 0));
    frmReporte *window = openWindow();
    QVERIFY(window);
    generate(window);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    // An empty period is news and not an error, hence the information icon.
    QCOMPARE(shown.first().icon, MessageBox::Icon::Information);
    QVERIFY2(shown.first().text.contains(QStringLiteral("no tiene registros ni faltas")),
             qPrintable(shown.first().text));
    QCOMPARE(days(window)->rowCount(), 0);
    // With no rows there is nothing to write, but another period can still be tried.
    QVERIFY(!child<QPushButton>(window, QStringLiteral("cmdExportarCsv"))->isEnabled());
    QVERIFY(child<QPushButton>(window, QStringLiteral("cmdGenerar"))->isEnabled());
}

void tst_Reporte::storeFailureSaysWhyAndKeepsTheWindow()
{
    frmReporte *window = openWindow();
    QVERIFY(window);
    generate(window);
    // A good report has to be on show first, or the check that it survives the failure would say
    // nothing.
    QCOMPARE(days(window)->rowCount(), 9);
    QSqlQuery damage(m_db->store().connection());
    // Dropping one table makes the next reading fail while the database itself stays open.
    QVERIFY2(damage.exec(QStringLiteral("DROP TABLE \"tbRegistroSalidas\"")),
             qPrintable(damage.lastError().text()));
    generate(window);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().icon, MessageBox::Icon::Critical);
    // The Spanish sentence first, the store's own words after it.
    const QString text = shown.first().text;
    QVERIFY2(text.startsWith(QStringLiteral("No se pudo hacer el reporte de asistencia")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Detalle: no se pudieron leer los registros: ")),
             qPrintable(text));
    // The name of the dropped table shows that the store's own message got through.
    QVERIFY2(text.contains(QStringLiteral("tbRegistroSalidas")), qPrintable(text));
    QCOMPARE(days(window)->rowCount(), 9);
    QVERIFY(window->isVisible());
    QVERIFY(child<QPushButton>(window, QStringLiteral("cmdGenerar"))->isEnabled());
}

// The second column is the name given in the file dialog and the third the file that must result.
// "semana" without an extension becomes "semana.csv".
void tst_Reporte::exports_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("csv") << "cmdExportarCsv"
                         << "semana.csv"
                         << "semana.csv";
    QTest::newRow("csv, no extension typed") << "cmdExportarCsv"
                                             << "semana"
                                             << "semana.csv";
    QTest::newRow("pdf") << "cmdExportarPdf"
                         << "semana de diciembre.pdf"
                         << "semana de diciembre.pdf";
    QTest::newRow("printed to a PDF file") << "cmdImprimir"
                                           << "impreso.pdf"
                                           << "impreso.pdf";
}

void tst_Reporte::exports()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    frmReporte *window = openWindow();
    QVERIFY(window);
    generate(window);
    const QString folder = TestFolders::root() + QStringLiteral("/exportación");
    // The accent in the folder's name, and the blanks in one file name, check that paths pass
    // through unharmed.
    QVERIFY(QDir().mkpath(folder));
    const QString fileName = folder + QLatin1Char('/') + written;
    // Two rows write "semana.csv"; a file left by the first would let the second pass without
    // writing.
    QFile::remove(fileName);
    if (button == QLatin1String("cmdImprimir"))
        PrintChoice::setNextFile(fileName);
    else
        SaveFileChoice::setNextAnswers({folder + QLatin1Char('/') + typed});
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));

    if (button == QLatin1String("cmdExportarCsv")) {
        // The suggested name carries the first and last day of the report, in the home folder.
        QCOMPARE(SaveFileChoice::takeSuggested(),
                 QStringList{QDir::home().filePath(QStringLiteral("asistencia_2026-12-21_2026-12-24.csv"))});
        const QByteArray bytes = contentsOf(fileName);
        // The file starts with the UTF-8 byte order mark, directly followed by the first heading.
        QVERIFY2(bytes.startsWith("\xef\xbb\xbf"
                                  + (QStringLiteral("Número de control") + separator()).toUtf8()),
                 bytes.left(80).constData());
        const QString text = QString::fromUtf8(bytes);
        const QString tuesday = QStringList({"A001", "Ana Peña", "2026-12-22", "Martes", "08:25",
                                             "16:00", "7:35", "25", "0", "0", "Retardo"})
                                    .join(separator());
        // A line break on each side makes this a match of the complete line; either kind of line
        // ending will do.
        QVERIFY2(text.contains(QStringLiteral("\r\n") + tuesday + QStringLiteral("\r\n"))
                     || text.contains(QLatin1Char('\n') + tuesday + QLatin1Char('\n')),
                 qPrintable(text));
        // The single registration of the unknown number must not be doubled in the file.
        QCOMPARE(text.count(QStringLiteral("Z999")), 1);
        return;
    }
    // The exported and the printed PDF go through the same checks, so both must hold the same
    // report on two pages.
    const QString text = textOf(fileName);
    for (const QString &expected :
         {QStringLiteral("Reporte de asistencia"),
          QStringLiteral("Periodo: 2026-12-21 a 2026-12-24"), QStringLiteral("Íñigo Muñoz"),
          QStringLiteral("Miércoles"), QStringLiteral("Número de control no existente"),
          QStringLiteral("Página 1 de 2"), QStringLiteral("Página 2 de 2")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
}

void tst_Reporte::refusedFolderIsNamed_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::newRow("csv") << "cmdExportarCsv"
                         << "reporte.csv";
    QTest::newRow("pdf") << "cmdExportarPdf"
                         << "reporte.pdf";
}

void tst_Reporte::refusedFolderIsNamed()
{
    QFETCH(QString, button);
    QFETCH(QString, file);
    frmReporte *window = openWindow();
    QVERIFY(window);
    generate(window);
    // Already holds a file of the chosen name with known contents, so the test can tell whether
    // the failed save touched it.
    const RefusingFolder place(file);
    QVERIFY(place.isValid());
    const QStringList before = place.entries();
    SaveFileChoice::setNextAnswers({place.filePath()});
    {
        // Root writes anywhere; the folder refuses the user the report is made for.
        std::unique_ptr<EffectiveUser> user;
        // Where the user cannot be changed, the click is made as the current one. The object lives
        // just to the end of the block, so the checks below are not made as the other user.
        if (EffectiveUser::available())
            user = std::make_unique<EffectiveUser>();
        QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
    }
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().icon, MessageBox::Icon::Critical);
    QVERIFY2(shown.first().text.startsWith(QStringLiteral("No se pudo guardar el reporte en ")),
             qPrintable(shown.first().text));
    QVERIFY2(shown.first().text.contains(place.folder()), qPrintable(shown.first().text));
    // The same entries as before: no half-written or temporary file is left behind.
    QCOMPARE(place.entries(), before);
    // The report that was there keeps its contents when the new one cannot be written.
    QCOMPARE(place.contents(), RefusingFolder::oldContents());
    QVERIFY(child<QPushButton>(window, button)->isEnabled());
}

// Both rows build the same large report; one presses the dialog's button as soon as it shows.
void tst_Reporte::largePeriodShowsProgress_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("to the end") << false;
}

void tst_Reporte::largePeriodShowsProgress()
{
    QFETCH(bool, cancel);
    // Thirty employees over a year: the engine's progress comes many times.
    for (int i = 3; i <= 30; ++i)
        addWeekdayEmployee(*m_db, QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')),
                           QStringLiteral("Empleado %1").arg(i), QTime(8, 0), QTime(16, 0));
    // Both ends count, so 365 days back makes a period of 366 days.
    const QDate from = thursday.date().addDays(-365);

    frmReporte *window = openWindow();
    QVERIFY(window);
    // The week's report comes first, with the normal delay: it is too short for a dialog, and its
    // rows are what a cancelled run must leave in place.
    generate(window);
    const QStringList weekRows = column(days(window), 2);
    const QString summary = child<QLabel>(window, QStringLiteral("lblResumen"))->text();
    QVERIFY(!window->findChild<QProgressDialog *>());
    // Work as long as a slow machine's: the dialog shows at the first news of it.
    frmReporte::setProgressDelay(0);

    // Without this count the test could pass although no dialog ever showed.
    int dialogsSeen = 0;
    QTimer press;
    // generate() does not return until the work is done or cancelled, so the dialog can be reached
    // just from inside it. A timer of interval 0 fires whenever the window lets events run.
    press.setInterval(0);
    connect(&press, &QTimer::timeout, window, [&] {
        auto *dialog = window->findChild<QProgressDialog *>();
        // The dialog can exist before it is shown; pressing waits until it is visible.
        if (!dialog || !dialog->isVisible())
            return;
        ++dialogsSeen;
        if (cancel) {
            // Stopped before the click, so a further tick cannot press a dialog that is already
            // closing.
            press.stop();
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        }
    });
    press.start();
    setPeriod(window, from, thursday.date());
    generate(window);
    // The timer's function refers to local variables, so it must not run on after the loop it
    // watches.
    press.stop();

    QVERIFY(dialogsSeen > 0);
    QVERIFY(!window->findChild<QProgressDialog *>());
    QVERIFY(MessageBox::takeShown().isEmpty());
    if (cancel) {
        // As it was: the week's report, ready for another try.
        QCOMPARE(column(days(window), 2), weekRows);
        QCOMPARE(child<QLabel>(window, QStringLiteral("lblResumen"))->text(), summary);
        setPeriod(window, thursday.date(), thursday.date());
        generate(window);
        // Thirty employees for one day. The Monday registration of Z999 is outside this period.
        QCOMPARE(days(window)->rowCount(), 30);
    } else {
        // 30 employees times 366 days is 10980, and one row for Z999 makes 10981. Weekends have
        // rows too, although nobody is scheduled to work then.
        QCOMPARE(days(window)->rowCount(), 30 * 366 + 1);
        QCOMPARE(totals(window)->rowCount(), 30);
    }
}

// Follows the one way to the report: menu item, gate, lookup window, button. The search through
// the action texts leaves out the first letter, so it finds the word with a capital or a small R.
void tst_Reporte::onlyBehindThePassword()
{
    const auto settings = SuiteSettings::open();
    settings->beginGroup(AdminPasswordSetting::group());
    settings->setValue(AdminPasswordSetting::key(), HashPassword(password));
    settings->endGroup();
    // The hash must be in the file before the gate looks for it.
    settings->sync();
    mdiAdministrador main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // No menu item or shortcut of the main window names it; the one to the records asks
    // for the password, and a wrong one leads nowhere.
    for (QAction *action : main.findChildren<QAction *>())
        QVERIFY2(!action->text().contains(QStringLiteral("eporte")), qPrintable(action->text()));
    child<QAction>(&main, QStringLiteral("mnuAdministrador"))->trigger();
    QVERIFY(!AdminWindows::reporte());
    frmContrasena *gate = AdminWindows::contrasena();
    QVERIFY(gate);
    QVERIFY(QTest::qWaitForWindowExposed(gate));
    auto *field = child<QLineEdit>(gate, QStringLiteral("txtContraseña"));
    QTest::keyClicks(field, QStringLiteral("otra cosa"));
    QTest::mouseClick(child<QPushButton>(gate, QStringLiteral("cmdAceptar")), Qt::LeftButton);
    MessageBox::takeShown();
    // The lookup may not exist at all or may exist unseen; either shows that the wrong password
    // led nowhere.
    QVERIFY(!AdminWindows::numeroControl() || !AdminWindows::numeroControl()->isVisible());
    QVERIFY(!AdminWindows::reporte());

    // This is the second press on the same gate, so one failure is counted and the right password
    // still opens the lookup.
    field->clear();
    QTest::keyClicks(field, password);
    QTest::mouseClick(child<QPushButton>(gate, QStringLiteral("cmdAceptar")), Qt::LeftButton);
    frmNumeroControl *lookup = AdminWindows::numeroControl();
    QVERIFY(lookup);
    QVERIFY(QTest::qWaitForWindowExposed(lookup));
    auto *cmdReporte = child<QPushButton>(lookup, QStringLiteral("cmdReporte"));
    QCOMPARE(cmdReporte->text(), QStringLiteral("&Reporte de asistencia..."));
    QTest::mouseClick(cmdReporte, Qt::LeftButton);
    frmReporte *report = AdminWindows::reporte();
    QVERIFY(report);
    QVERIFY(report->isVisible());
    // The lookup gives way to the report, in contrast to the missing database, where it stays.
    QVERIFY(!lookup->isVisible());
    // Once: the second way there brings the same window forward.
    QCOMPARE(AdminWindows::showReporte(), report);
    // The report is a window of its own and does not hang on the hidden lookup.
    QCOMPARE(report->parentWidget(), nullptr);
}

void tst_Reporte::missingDatabaseKeepsTheLookupWindow()
{
    m_db.reset();
    // The fixture is destroyed first, so the files are not removed under an open database.
    DatabaseFixture::removeFiles();
    frmNumeroControl *lookup = AdminWindows::showNumeroControl();
    QVERIFY(QTest::qWaitForWindowExposed(lookup));
    QTest::mouseClick(child<QPushButton>(lookup, QStringLiteral("cmdReporte")), Qt::LeftButton);
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    // The message names the command that creates the database.
    QVERIFY2(shown.first().text.contains(QStringLiteral("tikora-db init")), qPrintable(shown.first().text));
    QVERIFY(!AdminWindows::reporte());
    // The lookup must not be hidden before the report has really opened, or the user would be left
    // without a window.
    QVERIFY(lookup->isVisible());
}

// Null when the button is off for that row or no dialog appears. The dialog is read after the
// click has returned, so it must be opened without blocking in a loop of its own.
QDialog *tst_Reporte::openAddDialog(frmReporte *window, int row)
{
    child<QTableView>(window, QStringLiteral("grdDias"))->selectRow(row);
    auto *add = child<QPushButton>(window, QStringLiteral("cmdAgregar"));
    if (!add->isEnabled())
        return nullptr;
    QTest::mouseClick(add, Qt::LeftButton);
    auto *dialog = window->findChild<QDialog *>(QStringLiteral("frmRegistroManual"));
    if (dialog && !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

void tst_Reporte::addingIsForAnEmployeesDay_data()
{
    QTest::addColumn<QString>("row"); // what the selected row holds, or "" for no selection
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing selected") << "" << false;
    QTest::newRow("an employee's absence") << "A001 2026-12-23" << true;
    QTest::newRow("an employee's worked day") << "B002 2026-12-21" << true;
    QTest::newRow("a number that is no employee's") << "Z999" << false;
    QTest::newRow("a date that cannot be read") << "Fecha ilegible" << false;
}

// Finds the row by "number date" at its start or by a remark, so the test does not depend on where
// the unreadable row is placed.
void tst_Reporte::addingIsForAnEmployeesDay()
{
    QFETCH(QString, row);
    QFETCH(bool, enabled);
    // A row from before the moment was stored, whose date this machine cannot read.
    m_db->addRecord(Schema::registroEntradas(),
                    {{QStringLiteral("NumCon"), QStringLiteral("B002")},
                     {QStringLiteral("Fecha"), QStringLiteral("ayer")},
                     {QStringLiteral("HoraEntrada"), QStringLiteral("8")}});
    frmReporte *window = openWindow();
    QVERIFY(window);
    auto *add = child<QPushButton>(window, QStringLiteral("cmdAgregar"));
    QCOMPARE(add->text(), QStringLiteral("Agregar registro..."));
    QVERIFY(!add->isEnabled());
    generate(window);
    QAbstractItemModel *model = days(window);
    int at = -1;
    for (int r = 0; r < model->rowCount() && !row.isEmpty(); ++r) {
        const QStringList cells = tableRow(model, r);
        if ((cells.value(0) + QLatin1Char(' ') + cells.value(2)).startsWith(row)
            || cells.value(10).contains(row)) {
            at = r;
            break;
        }
    }
    // A row that is named but not found must fail here; otherwise the button would stay off and
    // the "false" rows would pass for the wrong reason.
    QVERIFY(row.isEmpty() || at >= 0);
    if (at >= 0)
        child<QTableView>(window, QStringLiteral("grdDias"))->selectRow(at);
    QCOMPARE(add->isEnabled(), enabled);
    if (!enabled) {
        // Pressed anyway, as a shortcut would: nothing opens.
        QMetaObject::invokeMethod(add, &QPushButton::click);
        QVERIFY(!window->findChild<QDialog *>(QStringLiteral("frmRegistroManual")));
    }
    // A new report has no selection, and so nothing to add to.
    generate(window);
    // Building the report anew drops the selection, even for the same period.
    QVERIFY(!add->isEnabled());
}

void tst_Reporte::addedRegistrationShowsInTheReport()
{
    frmReporte *window = openWindow();
    QVERIFY(window);
    generate(window);
    QAbstractItemModel *model = days(window);
    // Row 2 is the Wednesday of A001, absent and with no registrations, and so open to a new
    // entry.
    QCOMPARE(tableRow(model, 2).value(2), QStringLiteral("2026-12-23"));
    QCOMPARE(tableRow(model, 2).value(10), QStringLiteral("Falta"));
    // Another period chosen meanwhile, not yet generated: the report on show is the one added to.
    child<QDateEdit>(window, QStringLiteral("dtpDesde"))->setDate(QDate(2026, 12, 24));
    // Counted before the dialog opens; the later checks compare with this number.
    const qint64 entries = m_db->count(Schema::registroEntradas());

    // Cancelled: nothing is stored.
    QDialog *dialog = openAddDialog(window, 2);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Agregar registro"));
    QVERIFY(dialog->isModal());
    // The day has no entry, so that is what is offered.
    QVERIFY(child<QRadioButton>(dialog, QStringLiteral("optEntrada"))->isChecked());
    // At the time of the employee's schedule, which follows the kind until a time is chosen.
    auto *time = child<QTimeEdit>(dialog, QStringLiteral("tmeHora"));
    QCOMPARE(time->time(), QTime(8, 0));
    // While the time is untouched, changing the kind moves it from the start of the schedule,
    // 8:00, to its end, 16:00.
    child<QRadioButton>(dialog, QStringLiteral("optSalida"))->setChecked(true);
    QCOMPARE(time->time(), QTime(16, 0));
    time->setTime(QTime(15, 30));
    child<QRadioButton>(dialog, QStringLiteral("optEntrada"))->setChecked(true);
    // Once a time has been chosen by hand, the kind no longer changes it.
    QCOMPARE(time->time(), QTime(15, 30));
    // Tells when this dialog has been deleted, so the next one found by name is surely a new one.
    QPointer<QDialog> open = dialog;
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdCancelar")), Qt::LeftButton);
    QTRY_VERIFY(!open);
    QCOMPARE(m_db->count(Schema::registroEntradas()), entries);

    // No reason: said, and the dialog stays with what was chosen.
    dialog = openAddDialog(window, 2);
    QVERIFY(dialog);
    open = dialog;
    // Twenty minutes after the schedule's start, to be recognised as lateness in the report.
    child<QTimeEdit>(dialog, QStringLiteral("tmeHora"))->setTime(QTime(8, 20));
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdAceptar")), Qt::LeftButton);
    QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().text.contains(QStringLiteral("motivo")), qPrintable(shown.first().text));
    QVERIFY(open && open->isVisible());
    QCOMPARE(m_db->count(Schema::registroEntradas()), entries);

    // Nothing but the reason is added, so the success below shows that the chosen time was kept.
    child<QLineEdit>(dialog, QStringLiteral("txtMotivo"))->setText(QStringLiteral("Olvidó marcar"));
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdAceptar")), Qt::LeftButton);
    QVERIFY2(MessageBox::takeShown().isEmpty(), "stored without a word");
    QTRY_VERIFY(!open);
    QCOMPARE(m_db->count(Schema::registroEntradas()), entries + 1);
    // Built again, the same period, the day selected.
    QCOMPARE(model->rowCount(), 9);
    // 08:20 for an 8:00 start is 20 minutes late. Wednesday is over, so its missing exit is
    // remarked, unlike Thursday's.
    QCOMPARE(tableRow(model, 2),
             QStringList({"A001", "Ana Peña", "2026-12-23", "Miércoles", "08:20", "", "", "20", "0",
                          "0", "Retardo, Sin salida, Registro manual"}));
    // The user can go on with the same day, here to add its exit.
    QCOMPARE(child<QTableView>(window, QStringLiteral("grdDias"))
                 ->selectionModel()
                 ->selectedRows()
                 .value(0)
                 .row(),
             2);

    // A second entry of that day is refused, and nothing is stored; the exit is not.
    dialog = openAddDialog(window, 2);
    QVERIFY(dialog);
    open = dialog;
    // The day has its entry now, so its exit is what is offered.
    QVERIFY(child<QRadioButton>(dialog, QStringLiteral("optSalida"))->isChecked());
    // Overrides what was offered, in order to provoke the refusal of a second entry.
    child<QRadioButton>(dialog, QStringLiteral("optEntrada"))->setChecked(true);
    QTest::keyClicks(child<QLineEdit>(dialog, QStringLiteral("txtMotivo")), QStringLiteral("Otra vez"));
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdAceptar")), Qt::LeftButton);
    shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Ya existe un registro de ese tipo para ese día"));
    QVERIFY(open && open->isVisible());
    QCOMPARE(m_db->count(Schema::registroEntradas()), entries + 1);
    // The dialog is still open after the refusal, with its reason filled in, so switching the kind
    // and setting the time is enough.
    child<QRadioButton>(dialog, QStringLiteral("optSalida"))->setChecked(true);
    child<QTimeEdit>(dialog, QStringLiteral("tmeHora"))->setTime(QTime(16, 0));
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("cmdAceptar")), Qt::LeftButton);
    QTRY_VERIFY(!open);
    // 08:20 to 16:00 is 7:40, and the remark about the missing exit is gone.
    QCOMPARE(tableRow(model, 2),
             QStringList({"A001", "Ana Peña", "2026-12-23", "Miércoles", "08:20", "16:00", "7:40",
                          "20", "0", "0", "Retardo, Registro manual"}));

    // The CSV carries the mark.
    const QString fileName = TestFolders::root() + QStringLiteral("/corregido.csv");
    SaveFileChoice::setNextAnswers({fileName});
    QTest::mouseClick(child<QPushButton>(window, QStringLiteral("cmdExportarCsv")), Qt::LeftButton);
    QVERIFY(MessageBox::takeShown().isEmpty());
    const QString text = QString::fromUtf8(contentsOf(fileName));
    // Two registrations were added by hand, but both to one day, so the mark stands in one row.
    QCOMPARE(text.count(QStringLiteral("Registro manual")), 1);
    // And so does the PDF.
    const QString pdf = TestFolders::root() + QStringLiteral("/corregido.pdf");
    SaveFileChoice::setNextAnswers({pdf});
    QTest::mouseClick(child<QPushButton>(window, QStringLiteral("cmdExportarPdf")), Qt::LeftButton);
    QVERIFY(MessageBox::takeShown().isEmpty());
    // The remark is looked for as a whole; textOf() has already joined it if the cell breaks it
    // over two lines.
    QVERIFY2(textOf(pdf).contains(QStringLiteral("Retardo, Registro manual")), qPrintable(textOf(pdf)));
}

TIKORA_TEST_MAIN(tst_Reporte)
#include "tst_reporte.moc"
