/*
 * Drives the sign-in and employee windows with simulated clicks and keys, then checks what the
 * widgets show, which message boxes were recorded and which rows reached the tables. Time comes
 * from a clock the tests set by hand, so expected dates and times can be computed exactly. Each
 * test gets a new database and main window from init(), and cleanup() takes them down in the
 * reverse order. The signed-in number and the employee's name travel between windows in shared
 * variables, which a few tests set directly in place of a sign-in. Rows are read back by SQL on
 * the store's connection, apart from what the window itself displays.
 */
#include "DatabaseFixture.h"
#include "SharedDatabaseFolder.h"
#include "TestEnvironment.h"
#include "TimeClockDriver.h"
#include "logic/PictureList.h"
#include "platform/Clock.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "text/RegionalFormat.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimeZone>
#include <QUuid>

using namespace TimeClockDriver;

namespace {
// The instant init() sets for each test. Later instants are derived from it, so morning.addSecs(3)
// is 07:58:15 on the same day.
const QDateTime morning(QDate(2026, 3, 9), QTime(7, 58, 12));

// One stored row, with the columns taken as text. registrations() fills it by position, so the
// order of the members must match the order of the columns in its SELECT.
struct Registration
{
    QString numCon;
    QString fecha;
    // Holds HoraEntrada or HoraSalida, depending on the table the row was read from.
    QString hora;
    // ISO date and time with the offset from UTC, in contrast to fecha and hora, which are texts
    // in the regional format.
    QString momento;
    QString dia;
    // A UUID in text form; two registrations must not share one.
    QString identificador;
};
} // namespace

// The employee window: what it shows for whoever is signed in, and the
// registration of entries and exits, on a real database file.
class TestFrmDatos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function, and around each data row of a
    // function that has rows, so no row sees what an earlier row registered.
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row.
    // Renaming one of the two without the other breaks the pair, and QFETCH then finds no data.
    void captionsAndMenus_data();
    void captionsAndMenus();
    void showsTheSignedInEmployee();
    void dateAndTimeAreThereFromTheStart();
    void clockTicksIntoTheNextDay();
    void fotoSelectsThePhotograph_data();
    void fotoSelectsThePhotograph();
    void nameReachesTheOtherWindows();
    void unknownControlNumberShowsNoOneElse();
    void showsWhatIsOnRecordToday();

    void registration_data();
    void registration();
    void momentKeepsItsOffset_data();
    void momentKeepsItsOffset();
    void registrationAgainstEarlierOnes_data();
    void registrationAgainstEarlierOnes();
    void registrationTheDatabaseDoesNotTake_data();
    void registrationTheDatabaseDoesNotTake();
    void registrationRefusedForPermission();
    void noOptionDoesNothing();
    void oneRegistrationPerOpening();
    void enterRegistersAndEscCloses();

    void opcionesSalirHidesAndOpensSignIn();
    void hiddenWindowComesBackForTheNextEmployee();
    void imprimirDoesNothing();
    void databaseThatCannotBeOpened();

private:
    frmDatos *signInAs(const QString &numControl, const QString &password);
    static void choose(frmDatos *window, const QString &option);
    static void press(frmDatos *window, const QString &buttonName);
    QList<Registration> registrations(const QString &table);

    // Declared before m_main, so that even without cleanup() the windows are destroyed first:
    // members go in reverse order of declaration.
    std::unique_ptr<DatabaseFixture> m_db;
    std::unique_ptr<MDITikora> m_main;
};

// The order matters: the clock is fixed before a window reads it, the employees are on file before
// the main window starts, and leftovers of an earlier test are cleared before anything can add new
// ones.
void TestFrmDatos::init()
{
    Clock::setFixed(morning);
    m_db = std::make_unique<DatabaseFixture>();
    // Has to stay the first employee added. A freshly loaded employee window sits on the first
    // record, and nameReachesTheOtherWindows() expects to find this name there.
    m_db->addEmployee(QStringLiteral("PRIMERO"), QStringLiteral("Primera Persona"), QString(),
                      {{QStringLiteral("Puesto"), QStringLiteral("Gerente")},
                       {QStringLiteral("Foto"), QStringLiteral("4")}});
    // The one employee here with scheduled hours. Tests compare them with 8:00 and 16:30, and the
    // name and post with their accents intact.
    m_db->addEmployee(QStringLiteral("E01"), QStringLiteral("Ana Núñez"), QStringLiteral("uno"),
                      {{QStringLiteral("Puesto"), QStringLiteral("Cajera")},
                       {QStringLiteral("HoraEntrada"), QTime(8, 0)},
                       {QStringLiteral("HoraSalida"), QTime(16, 30)},
                       {QStringLiteral("Foto"), QStringLiteral("2")}});
    // Has no HoraEntrada or HoraSalida, which lets hiddenWindowComesBackForTheNextEmployee() see
    // that E01's hours are cleared when this employee signs in.
    m_db->addEmployee(QStringLiteral("E02"), QStringLiteral("Íñigo Ortíz"), QStringLiteral("dos"),
                      {{QStringLiteral("Puesto"), QStringLiteral("Almacenista")},
                       {QStringLiteral("Foto"), QStringLiteral("3")}});
    // These variables outlive a test. Without clearing them, the number and name of the last
    // employee would still be there when the next test starts.
    VariabalesCompartidas::strNumControl.clear();
    VariabalesCompartidas::strNombre.clear();
    // Taking the messages also empties the list, so a later takeShown() returns just what the test
    // itself caused.
    MessageBox::takeShown();
    TestEnvironment::resetEndAtOnceCalls();
    m_main = std::make_unique<MDITikora>();
    m_main->startUp();
    // Key presses and shortcuts depend on the active window, so the tests begin once the main
    // window has become active.
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
}

// Takes down the windows first and the database after them, so that no window is left working on a
// store that has gone.
void TestFrmDatos::cleanup()
{
    m_main.reset();
    // Windows closed during the test may still be waiting for their deferred deletion, which
    // normally needs an event loop. Sending those events here destroys them before the database
    // goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_db.reset();
    // Ends the fixed time, so that an instant set by one test does not carry over to the next.
    Clock::reset();
}

// Signs in through the main window and returns the employee window, never null. Failure ends the
// whole run with qFatal, because QVERIFY leaves a function with a plain return and so cannot be
// used in one that returns a value.
frmDatos *TestFrmDatos::signInAs(const QString &numControl, const QString &password)
{
    frmDatos *window = signIn(*m_main, numControl, password);
    if (!window)
        qFatal("no employee window after signing in as %s", qPrintable(numControl));
    return window;
}

// Clicks the radio button instead of setting its state, so that the window reacts as it would to a
// user.
void TestFrmDatos::choose(frmDatos *window, const QString &option)
{
    QTest::mouseClick(control<QRadioButton>(window, option), Qt::LeftButton);
}

// A disabled button ignores the click. oneRegistrationPerOpening() counts on this when it presses
// "Registrar" a second time.
void TestFrmDatos::press(frmDatos *window, const QString &buttonName)
{
    QTest::mouseClick(button(window, buttonName), Qt::LeftButton);
}

// Reads the rows of a registration table in rowid order. A table other than the one for entries is
// taken to be the one for exits, and a failed query ends the run, so an empty list really means
// that no rows are there.
QList<Registration> TestFrmDatos::registrations(const QString &table)
{
    // The two tables differ in the name of their time column, so the name has to be chosen before
    // the query is put together.
    const QString timeField = table == Schema::registroEntradas() ? QStringLiteral("HoraEntrada")
                                                                  : QStringLiteral("HoraSalida");
    // Goes around the window and its data classes and looks at what is stored, so an error in how
    // the window displays a row cannot hide here.
    QSqlQuery query(m_db->store().connection());
    if (!query.exec(QStringLiteral("SELECT \"NumCon\", \"Fecha\", \"%1\", \"Momento\", \"Día\", \"Identificador\" FROM \"%2\" "
                                   "ORDER BY rowid")
                        .arg(timeField, table)))
        qFatal("cannot read %s", qPrintable(table));
    QList<Registration> found;
    while (query.next())
        found.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toString(), query.value(4).toString(), query.value(5).toString()});
    return found;
}

// Each row names a menu and an item by object name, with the caption and shortcut expected. An
// empty QKeySequence states that the item has no shortcut, which is checked just like a real one.
void TestFrmDatos::captionsAndMenus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("Nomina") << "mnuStats"
                            << "mnuNomina"
                            << "&Nomina" << QKeySequence();
    QTest::newRow("Prestaciones") << "mnuStats"
                                  << "mnuPrestaciones"
                                  << "&Prestaciones" << QKeySequence();
    QTest::newRow("Horario Normal") << "mnuInformacion"
                                    << "mnuNormal"
                                    << "&Horario Normal" << QKeySequence();
    QTest::newRow("Horas Extras") << "mnuOtros"
                                  << "mnuExtras"
                                  << "&Horas Extras" << QKeySequence();
    QTest::newRow("Bonos") << "mnuOtros"
                           << "mnuBonos"
                           << "&Bonos" << QKeySequence();
    QTest::newRow("Sanciones") << "mnuOtros"
                               << "mnuSanciones"
                               << "&Sanciones" << QKeySequence();
    QTest::newRow("Imprimir") << "mnuOpciones"
                              << "mnuImprimir"
                              << "&Imprimir" << QKeySequence(Qt::CTRL | Qt::Key_P);
    QTest::newRow("Salir") << "mnuOpciones"
                           << "mnuSalir"
                           << "&Salir" << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Ayuda") << "mnuAyuda"
                           << "mnuComo"
                           << "Ayuda de Tikora" << QKeySequence(Qt::Key_F1);
    QTest::newRow("Autor") << "mnuAyuda"
                           << "mnuAutor"
                           << "Autor Tikora" << QKeySequence();
    QTest::newRow("About") << "mnuAyuda"
                           << "mnuAbout"
                           << "About..." << QKeySequence();
}

// The action is looked up by name in the window and must then also be among the actions of the
// expected menu, so an item that moved to another menu fails even if its caption is right. The
// window title and the menu titles do not depend on the row and are checked again each time.
void TestFrmDatos::captionsAndMenus()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    frmDatos *window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Datos de ..."));
    QAction *action = menuItem(window, item);
    QVERIFY(control<QMenu>(window, menu)->actions().contains(action));
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(control<QMenu>(window, QStringLiteral("mnuInformacion"))->title(),
             QStringLiteral("&Informacion"));
    QCOMPARE(control<QMenu>(window, QStringLiteral("mnuStats"))->title(), QStringLiteral("&Estadisticas"));
    QCOMPARE(control<QMenu>(window, QStringLiteral("mnuOtros"))->title(), QStringLiteral("&Otros"));
    QCOMPARE(control<QMenu>(window, QStringLiteral("mnuOpciones"))->title(), QStringLiteral("O&pciones"));
    QCOMPARE(control<QMenu>(window, QStringLiteral("mnuAyuda"))->title(), QStringLiteral("&?"));
    QCOMPARE(control<QGroupBox>(window, QStringLiteral("fraHora"))->title(),
             QStringLiteral("Registro de Entrada // Salida"));
}

// Signs in with "e01" although the record says "E01". The number field must show what was typed,
// while name, post, hours and photograph must still be found without regard to case.
void TestFrmDatos::showsTheSignedInEmployee()
{
    frmDatos *window = signInAs(QStringLiteral("e01"), QStringLiteral("uno"));
    QVERIFY(window->isWindow());
    QVERIFY(window->isVisible());
    QCOMPARE(edit(window, QStringLiteral("txtClave"))->text(), QStringLiteral("e01"));
    QCOMPARE(edit(window, QStringLiteral("txtNombre"))->text(), QStringLiteral("Ana Núñez"));
    QCOMPARE(edit(window, QStringLiteral("txtPuesto"))->text(), QStringLiteral("Cajera"));
    QCOMPARE(edit(window, QStringLiteral("txtHorario(0)"))->text(), RegionalFormat::longTime(QTime(8, 0)));
    QCOMPARE(edit(window, QStringLiteral("txtHorario(1)"))->text(),
             RegionalFormat::longTime(QTime(16, 30)));
    // E01 has Foto 2, so the pixels must be those of photograph 2. Comparing images compares
    // content, not whether both sides are the same pixmap object.
    QCOMPARE(control<QLabel>(window, QStringLiteral("picFotos"))->pixmap().toImage(),
             PictureList::photo(2).toImage());

    // Read-only fields are disabled: no focus, no typing.
    for (const char *name : {"txtClave", "txtNombre", "txtPuesto", "txtHorario(0)", "txtHorario(1)",
                             "txtEntrada", "txtSalida", "txtFecha"}) {
        QLineEdit *field = edit(window, QString::fromUtf8(name));
        QVERIFY2(!field->isEnabled(), qPrintable(name));
    }
    // Nothing selected, "Registrar" ready.
    QVERIFY(!control<QRadioButton>(window, QStringLiteral("optEntrada"))->isChecked());
    QVERIFY(!control<QRadioButton>(window, QStringLiteral("optSalida"))->isChecked());
    QVERIFY(button(window, QStringLiteral("cmdRegistrar"))->isEnabled());
}

// Builds the window directly and without showing it, so a date or time that was filled in by the
// first show or the first timer tick would still be missing here.
void TestFrmDatos::dateAndTimeAreThereFromTheStart()
{
    // No sign-in takes place in this test, so the shared number is set by hand.
    VariabalesCompartidas::strNumControl = QStringLiteral("E01");
    frmDatos window; // loaded, not yet shown, and no tick yet
    QVERIFY(window.isUsable());
    QCOMPARE(edit(&window, QStringLiteral("txtFecha"))->text(), RegionalFormat::shortDate(morning.date()));
    QCOMPARE(control<QLabel>(&window, QStringLiteral("lblTiempo"))->text(),
             RegionalFormat::longTime(morning.time()));
}

// Opens the window one second before midnight and moves the clock to one second past it, two
// seconds in all, so both the date and the time must change while the window stays open.
void TestFrmDatos::clockTicksIntoTheNextDay()
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(23, 59, 59)));
    frmDatos *window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    const QDateTime afterMidnight(QDate(2026, 3, 10), QTime(0, 0, 1));
    Clock::setFixed(afterMidnight);
    // The window learns of the new time from its own tick, so this keeps the event loop running
    // and compares again until the date matches or the wait runs out.
    QTRY_COMPARE(edit(window, QStringLiteral("txtFecha"))->text(),
                 RegionalFormat::shortDate(afterMidnight.date()));
    // A plain comparison is enough once the date has changed: the time label must be up to date by
    // the moment the date is, not one tick later.
    QCOMPARE(control<QLabel>(window, QStringLiteral("lblTiempo"))->text(),
             RegionalFormat::longTime(afterMidnight.time()));

    choose(window, QStringLiteral("optEntrada"));
    press(window, QStringLiteral("cmdRegistrar"));
    const QList<Registration> stored = registrations(Schema::registroEntradas());
    // The window was opened on the 9th, but the registration belongs to the 10th, so the date must
    // not be the one from the opening.
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().fecha, RegionalFormat::shortDate(afterMidnight.date()));
}

// Foto is given as text. The numbers 1 to 4 select a photograph; zero, numbers outside that range,
// fractions, letters, no value at all, and a number of twenty digits, too large for a 64-bit
// integer, must leave the box empty.
void TestFrmDatos::fotoSelectsThePhotograph_data()
{
    QTest::addColumn<QString>("foto");
    QTest::addColumn<int>("photo"); // 0: the box stays empty
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("3, the bitmap") << "3" << 3;
    QTest::newRow("4") << "4" << 4;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("5") << "5" << 0;
    QTest::newRow("-1") << "-1" << 0;
    QTest::newRow("2.5") << "2.5" << 0;
    QTest::newRow("letters") << "dos" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("huge") << "99999999999999999999" << 0;
}

void TestFrmDatos::fotoSelectsThePhotograph()
{
    QFETCH(QString, foto);
    QFETCH(int, photo);
    QHash<QString, QVariant> fields{{QStringLiteral("Puesto"), QStringLiteral("Chofer")}};
    // The "empty" row hands over no Foto at all, instead of a Foto holding an empty text.
    if (!foto.isEmpty())
        fields.insert(QStringLiteral("Foto"), foto);
    // Added after init() has started the main window, so the sign-in must find a record that was
    // not there at start-up.
    m_db->addEmployee(QStringLiteral("F1"), QStringLiteral("Con Foto"), QStringLiteral("f"), fields);

    frmDatos *window = signInAs(QStringLiteral("F1"), QStringLiteral("f"));

    const QPixmap shown = control<QLabel>(window, QStringLiteral("picFotos"))->pixmap();
    if (photo == 0)
        QVERIFY(shown.isNull());
    else
        QCOMPARE(shown.toImage(), PictureList::photo(photo).toImage());
    // The rest of the window goes on as usual.
    QCOMPARE(edit(window, QStringLiteral("txtPuesto"))->text(), QStringLiteral("Chofer"));
    // A Foto that selects nothing must neither block a registration nor bring up a message, so the
    // same steps run for good and bad values alike.
    choose(window, QStringLiteral("optEntrada"));
    press(window, QStringLiteral("cmdRegistrar"));
    QCOMPARE(registrations(Schema::registroEntradas()).size(), 1);
    QVERIFY(MessageBox::takeShown().isEmpty());
}

// Separates the two steps that set the shared name: loading the window takes it from the first
// record, and bringToFront() then looks up the signed-in number and replaces it.
void TestFrmDatos::nameReachesTheOtherWindows()
{
    VariabalesCompartidas::strNumControl = QStringLiteral("E02");
    // Created on the heap because closing the window is expected to delete it. The guard turns
    // null when that has happened, and the test ends by waiting for it.
    auto *window = new frmDatos();
    QPointer<frmDatos> guard = window;
    // Loaded: the view sits on the first record, and its name is the one known.
    QCOMPARE(VariabalesCompartidas::strNombre, QStringLiteral("Primera Persona"));
    window->bringToFront();
    QCOMPARE(VariabalesCompartidas::strNombre, QStringLiteral("Íñigo Ortíz"));
    window->close();
    QTRY_VERIFY(guard.isNull());
}

// Changes the shared number while the window is open and brings the window forward again. A search
// that finds nothing must blank the fields, not leave Ana's data beside another number.
void TestFrmDatos::unknownControlNumberShowsNoOneElse()
{
    frmDatos *window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    // The record is gone from under the signed-in number (renumbered meanwhile, say).
    VariabalesCompartidas::strNumControl = QStringLiteral("NADIE");
    // Bringing the window forward is what makes it look up the number again; changing the variable
    // alone is not what the test checks.
    window->bringToFront();

    QCOMPARE(edit(window, QStringLiteral("txtClave"))->text(), QStringLiteral("NADIE"));
    for (const char *name : {"txtNombre", "txtPuesto", "txtHorario(0)", "txtHorario(1)"})
        QVERIFY2(edit(window, QString::fromUtf8(name))->text().isEmpty(), name);
    // E01's photograph was showing before, so an empty box proves that it was removed.
    QVERIFY(control<QLabel>(window, QStringLiteral("picFotos"))->pixmap().isNull());
    QVERIFY(VariabalesCompartidas::strNombre.isEmpty());

    // Registration still works, under the number signed in.
    choose(window, QStringLiteral("optSalida"));
    press(window, QStringLiteral("cmdRegistrar"));
    // A missing employee record is no reason to refuse: the registration goes through without a
    // message and carries the number from the shared variable.
    QVERIFY(MessageBox::takeShown().isEmpty());
    const QList<Registration> stored = registrations(Schema::registroSalidas());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().numCon, QStringLiteral("NADIE"));

    // The next employee shows, and the record the view stayed on kept its values.
    VariabalesCompartidas::strNumControl = QStringLiteral("E02");
    window->bringToFront();
    QCOMPARE(edit(window, QStringLiteral("txtNombre"))->text(), QStringLiteral("Íñigo Ortíz"));
    // The window is closed and its pending deletion carried out before the record is read, so a
    // change written while closing would show up below as well.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    StoreError error;
    const auto ana = m_db->store().findFirst(Schema::datos(), QStringLiteral("NumCon"),
                                             QStringLiteral("E01"), &error);
    QVERIFY(ana && ana->isValid());
    // Blanking the fields for the unknown number must not have written blanks into E01's record.
    // Name, post and entry hour are each read back from the store.
    QCOMPARE(ana->values.value(QStringLiteral("Nombre")).toString(), QStringLiteral("Ana Núñez"));
    QCOMPARE(ana->values.value(QStringLiteral("Puesto")).toString(), QStringLiteral("Cajera"));
    QVERIFY(!ana->values.value(QStringLiteral("HoraEntrada")).isNull());
}

// Both of today's registrations are on record, with other days' and other
// employees' beside them: the window shows the day's two, each in its field.
void TestFrmDatos::showsWhatIsOnRecordToday()
{
    // Adds one registration the way the window stores it: the date and time as regional texts, and
    // the same instant in Momento and Día, which do not depend on the format. The time column
    // follows the table.
    const auto add = [this](const QString &table, const QString &numCon, const QDateTime &moment) {
        const QString timeName = table == Schema::registroEntradas() ? QStringLiteral("HoraEntrada")
                                                                     : QStringLiteral("HoraSalida");
        m_db->addRecord(table,
                        {{QStringLiteral("NumCon"), numCon},
                         {QStringLiteral("Fecha"), RegionalFormat::shortDate(moment.date())},
                         {timeName, RegionalFormat::longTime(moment.time())},
                         {QStringLiteral("Momento"), moment},
                         {QStringLiteral("Día"), moment.date()}});
    };
    // Of the four rows, the 06:45:30 entry and the 07:30 exit belong to E01 today; the exit is
    // filed under "e01" to bring in the difference in case. Yesterday's 18:00 exit and E02's 07:01
    // entry are added after them, so picking simply the latest row of a table would show the wrong
    // time.
    const QDate today = morning.date();
    add(Schema::registroEntradas(), QStringLiteral("E01"), QDateTime(today, QTime(6, 45, 30)));
    add(Schema::registroSalidas(), QStringLiteral("e01"), QDateTime(today, QTime(7, 30)));
    add(Schema::registroSalidas(), QStringLiteral("E01"), QDateTime(today.addDays(-1), QTime(18, 0)));
    add(Schema::registroEntradas(), QStringLiteral("E02"), QDateTime(today, QTime(7, 1)));

    frmDatos *window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    QCOMPARE(edit(window, QStringLiteral("txtEntrada"))->text(),
             RegionalFormat::longTime(QTime(6, 45, 30)));
    QCOMPARE(edit(window, QStringLiteral("txtSalida"))->text(), RegionalFormat::longTime(QTime(7, 30)));
    // Showing them is no registration: the button waits as always.
    QVERIFY(button(window, QStringLiteral("cmdRegistrar"))->isEnabled());
    // The two entries are the ones added above, E01's and E02's, so signing in has not written a
    // third.
    QCOMPARE(m_db->count(Schema::registroEntradas()), 2);
}

// Runs the same steps for both kinds. The other table is named as well, so that the test can show
// that a registration lands in one table and leaves the other untouched.
void TestFrmDatos::registration_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("timeField");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("otherTable");
    QTest::newRow("entry") << "optEntrada"
                           << "txtEntrada" << Schema::registroEntradas() << Schema::registroSalidas();
    QTest::newRow("exit") << "optSalida"
                          << "txtSalida" << Schema::registroSalidas() << Schema::registroEntradas();
}

// Follows one registration from the button to the row on file, then makes one of the other kind in
// a new window.
void TestFrmDatos::registration()
{
    QFETCH(QString, option);
    QFETCH(QString, timeField);
    QFETCH(QString, table);
    QFETCH(QString, otherTable);
    frmDatos *window = signInAs(QStringLiteral("e01"), QStringLiteral("uno"));
    choose(window, option);
    // Moves to 07:58:15 after the window was opened at 07:58:12, so a time kept from the opening
    // would fail the comparisons below.
    const QDateTime pressed = morning.addSecs(3);
    Clock::setFixed(pressed);

    press(window, QStringLiteral("cmdRegistrar"));

    QVERIFY(MessageBox::takeShown().isEmpty());
    const QString time = RegionalFormat::longTime(pressed.time());
    QCOMPARE(edit(window, timeField)->text(), time);
    // A successful registration uses up the button until the window is opened anew.
    QVERIFY(!button(window, QStringLiteral("cmdRegistrar"))->isEnabled());
    const QList<Registration> stored = registrations(table);
    QCOMPARE(stored.size(), 1);
    // The control number as typed at sign-in, the date from the date field.
    QCOMPARE(stored.first().numCon, QStringLiteral("e01"));
    QCOMPARE(stored.first().fecha, edit(window, QStringLiteral("txtFecha"))->text());
    QCOMPARE(stored.first().fecha, RegionalFormat::shortDate(morning.date()));
    QCOMPARE(stored.first().hora, time);
    // Beside the shown texts, the same instant in a form that reads back under any regional format.
    QCOMPARE(QDateTime::fromString(stored.first().momento, Qt::ISODate), pressed);
    // The day in ISO form, whatever the regional format of the machine; the refusal of a second
    // registration can rest on it, where the Fecha text may differ between machines.
    QCOMPARE(stored.first().dia, QStringLiteral("2026-03-09"));
    // Made on this machine, so that the server knows the registration if it is sent again.
    QVERIFY2(!QUuid::fromString(stored.first().identificador).isNull(),
             qPrintable(stored.first().identificador));
    // Checked before the second half of the test, which puts a row into this very table.
    QVERIFY(registrations(otherTable).isEmpty());

    // The other kind, in a window opened anew, gets an identifier of its own.
    press(window, QStringLiteral("cmdSalir"));
    // Signing in as "E01" after "e01" is the same employee. The kind registered before must not
    // stand in the way of the other one on the same day.
    window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    choose(window,
           option == QLatin1String("optEntrada") ? QStringLiteral("optSalida")
                                                 : QStringLiteral("optEntrada"));
    press(window, QStringLiteral("cmdRegistrar"));
    QVERIFY(MessageBox::takeShown().isEmpty());
    const QList<Registration> other = registrations(otherTable);
    QCOMPARE(other.size(), 1);
    QVERIFY(!QUuid::fromString(other.first().identificador).isNull());
    QVERIFY(other.first().identificador != stored.first().identificador);
}

// The moment names one instant: its offset from UTC is stored with the local time.
void TestFrmDatos::momentKeepsItsOffset_data()
{
    QTest::addColumn<QDateTime>("pressed");
    QTest::addColumn<QString>("momento");
    QTest::addColumn<QString>("dia");
    // Central Mexico is six hours behind UTC in December, so 08:02:11 there is 14:02:11 UTC. The
    // text must keep the local time and add -06:00, not convert the time.
    QTest::newRow("west of UTC") << QDateTime(QDate(2026, 12, 24), QTime(8, 2, 11),
                                              QTimeZone(QByteArrayLiteral("America/Mexico_City")))
                                 << "2026-12-24T08:02:11-06:00"
                                 << "2026-12-24";
    // Madrid is at +01:00 in winter and +02:00 in July, so the offset must be the one valid on
    // that date and not a fixed one for the zone.
    QTest::newRow("east of UTC, summer time")
        << QDateTime(QDate(2026, 7, 1), QTime(23, 59, 59), QTimeZone(QByteArrayLiteral("Europe/Madrid")))
        << "2026-07-01T23:59:59+02:00"
        << "2026-07-01";
    // One second past midnight on the 5th in India is 18:30:01 UTC on the 4th. Taking the day from
    // the UTC time would give 2026-01-04, so this row shows that the local date counts. It also
    // needs the minutes of the offset.
    QTest::newRow("a zone half an hour off")
        << QDateTime(QDate(2026, 1, 5), QTime(0, 0, 1), QTimeZone(QByteArrayLiteral("Asia/Kolkata")))
        << "2026-01-05T00:00:01+05:30"
        << "2026-01-05";
}

void TestFrmDatos::momentKeepsItsOffset()
{
    QFETCH(QDateTime, pressed);
    QFETCH(QString, momento);
    QFETCH(QString, dia);
    // An unknown time zone makes the QDateTime invalid. On a machine without time zone data the
    // test stops here with a clear cause, not further down with a puzzling text.
    QVERIFY(pressed.isValid());
    frmDatos *window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    choose(window, QStringLiteral("optEntrada"));
    // Set after the sign-in, so the window was opened on 9 March 2026 and the expected time,
    // moment and day can come only from the press.
    Clock::setFixed(pressed);
    press(window, QStringLiteral("cmdRegistrar"));

    QVERIFY(MessageBox::takeShown().isEmpty());
    const QList<Registration> stored = registrations(Schema::registroEntradas());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().hora, RegionalFormat::longTime(pressed.time()));
    // Compares the text itself. Two QDateTime values are equal when they name the same instant, so
    // comparing them would not notice a lost or converted offset.
    QCOMPARE(stored.first().momento, momento);
    QCOMPARE(stored.first().dia, dia);
}

// Each row puts one registration on file and then tries another. It is refused when kind, employee
// and day all agree, with the number compared regardless of case; a difference in one of the three
// lets it through.
void TestFrmDatos::registrationAgainstEarlierOnes_data()
{
    QTest::addColumn<QString>("earlierTable");
    QTest::addColumn<QString>("earlierNumCon");
    // The day of the registration already on file, either the fixed day, 9 March, or the one
    // before.
    QTest::addColumn<QDate>("earlierDate");
    QTest::addColumn<QString>("typed"); // the control number signed in with
    QTest::addColumn<QString>("option");
    // Also decides what the window must show at sign-in: in the rows that end in a refusal, the
    // time field is already filled from the record.
    QTest::addColumn<bool>("refused");
    // The regional format the earlier record was shown and stored in; empty for this machine's.
    QTest::addColumn<QString>("shownIn");

    const QString entries = Schema::registroEntradas();
    const QString exits = Schema::registroSalidas();
    const QDate today = morning.date();
    const QDate yesterday = today.addDays(-1);
    QTest::newRow("second entry the same day") << entries << "E01" << today << "E01"
                                               << "optEntrada" << true << QString();
    QTest::newRow("second entry, number in other case") << entries << "E01" << today << "e01"
                                                        << "optEntrada" << true << QString();
    QTest::newRow("second exit the same day") << exits << "e01" << today << "E01"
                                              << "optSalida" << true << QString();
    // The same day, its texts shown as another machine's (or this one's before
    // its settings changed) regional format shows them.
    QTest::newRow("second entry the same day, shown in es_MX") << entries << "E01" << today << "E01"
                                                               << "optEntrada" << true << "es_MX";
    QTest::newRow("second exit the same day, shown in en_GB") << exits << "E01" << today << "e01"
                                                              << "optSalida" << true << "en_GB";
    QTest::newRow("entry after yesterday's, shown in es_MX") << entries << "E01" << yesterday << "E01"
                                                             << "optEntrada" << false << "es_MX";
    // The earlier row is in the table of entries and the press goes to the table of exits, so the
    // day's entry does not count against it.
    QTest::newRow("exit after the day's entry") << entries << "E01" << today << "E01"
                                                << "optSalida" << false << QString();
    QTest::newRow("entry after yesterday's") << entries << "E01" << yesterday << "E01"
                                             << "optEntrada" << false << QString();
    // Same kind and same day, but filed under E02, so the number has to be part of the comparison.
    QTest::newRow("entry after another employee's") << entries << "E02" << today << "E01"
                                                    << "optEntrada" << false << QString();
}

void TestFrmDatos::registrationAgainstEarlierOnes()
{
    QFETCH(QString, earlierTable);
    QFETCH(QString, earlierNumCon);
    QFETCH(QDate, earlierDate);
    QFETCH(QString, typed);
    QFETCH(QString, option);
    QFETCH(bool, refused);
    QFETCH(QString, shownIn);
    const QLocale shownLocale = shownIn.isEmpty() ? QLocale::system() : QLocale(shownIn);
    // Checks the row's own premise. If the named format wrote the date just as this machine does,
    // comparing the Fecha texts would be enough to pass, and the row would prove nothing about Día
    // or Momento.
    if (!shownIn.isEmpty())
        QVERIFY(RegionalFormat::shortDate(earlierDate, shownLocale)
                != RegionalFormat::shortDate(earlierDate));

    const QString timeName = earlierTable == Schema::registroEntradas() ? QStringLiteral("HoraEntrada")
                                                                        : QStringLiteral("HoraSalida");
    // The two texts are written in the earlier format, while Momento and Día get plain date
    // values. Those two are what still identifies the day when the texts differ.
    m_db->addRecord(earlierTable,
                    {{QStringLiteral("NumCon"), earlierNumCon},
                     {QStringLiteral("Fecha"), RegionalFormat::shortDate(earlierDate, shownLocale)},
                     {timeName, RegionalFormat::longTime(QTime(7, 0), shownLocale)},
                     {QStringLiteral("Momento"), QDateTime(earlierDate, QTime(7, 0))},
                     {QStringLiteral("Día"), earlierDate}});
    const QString table = option == QStringLiteral("optEntrada") ? Schema::registroEntradas()
                                                                 : Schema::registroSalidas();
    // Counted in the table the press will write to, which need not hold the earlier row. For a
    // second entry it is 1 and must stay 1; for an exit after an entry it is 0 and must become 1.
    const qint64 before = m_db->count(table);

    frmDatos *window = signInAs(typed, QStringLiteral("uno"));
    const QString timeField = option == QStringLiteral("optEntrada") ? QStringLiteral("txtEntrada")
                                                                     : QStringLiteral("txtSalida");
    // What the day already has on record shows from the sign-in on, in this
    // machine's format whatever format it was shown in then.
    const QString onRecord = RegionalFormat::longTime(QTime(7, 0));
    // Where the press will be accepted, nothing of that kind is on record for this employee today,
    // so the field must be empty.
    QCOMPARE(edit(window, timeField)->text(), refused ? onRecord : QString());
    choose(window, option);
    // The press comes at 07:59:12 and the record says 07:00, so the field tells which of the two
    // times is being shown.
    Clock::setFixed(morning.addSecs(60));
    press(window, QStringLiteral("cmdRegistrar"));

    // A refused press was never stored: the field shows the time on record, not
    // the press. "Registrar" is spent either way.
    QCOMPARE(edit(window, timeField)->text(),
             refused ? onRecord : RegionalFormat::longTime(morning.addSecs(60).time()));
    QVERIFY(!button(window, QStringLiteral("cmdRegistrar"))->isEnabled());
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    // A refusal is one message and an unchanged table. An accepted press is no message and exactly
    // one more row.
    if (refused) {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("Ya se registro"));
        QCOMPARE(shown.first().title, QStringLiteral("Error!!!"));
        QCOMPARE(shown.first().icon, MessageBox::Icon::Exclamation);
        QCOMPARE(m_db->count(table), before);
    } else {
        QVERIFY(shown.isEmpty());
        QCOMPARE(m_db->count(table), before + 1);
    }
}

// Both kinds are tried, since each writes to a table of its own.
void TestFrmDatos::registrationTheDatabaseDoesNotTake_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("timeField");
    QTest::addColumn<QString>("table");
    QTest::newRow("entry") << "optEntrada"
                           << "txtEntrada" << Schema::registroEntradas();
    QTest::newRow("exit") << "optSalida"
                          << "txtSalida" << Schema::registroSalidas();
}

// The file refuses the write for a reason other than an earlier registration
// (a rule on the table stands in for a failing disk): the employee must not be
// told "Ya se registro" and sent away with nothing on file, but may try again.
void TestFrmDatos::registrationTheDatabaseDoesNotTake()
{
    QFETCH(QString, option);
    QFETCH(QString, timeField);
    QFETCH(QString, table);
    // The trigger aborts inserts into this one table and nothing else, so signing in and reading
    // today's registrations still work and the failure comes at the press.
    QSqlQuery query(m_db->store().connection());
    QVERIFY(query.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"%1\" "
                                      "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")
                           .arg(table)));
    frmDatos *window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    choose(window, option);
    press(window, QStringLiteral("cmdRegistrar"));

    QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    // The message begins with a fixed text for the employee and must also carry the database's own
    // reason, which is checked separately as its place in the text is left open.
    QVERIFY2(shown.first().text.startsWith(
                 QStringLiteral("No se pudo registrar: la base de datos no aceptó la registración.\n"
                                "La registración no se guardó; inténtelo de nuevo.")),
             qPrintable(shown.first().text));
    QVERIFY(shown.first().text.contains(QLatin1String("disco lleno")));
    QCOMPARE(shown.first().title, QStringLiteral("Error!!!"));
    // Critical here, Exclamation for a registration that already exists: the icon separates a
    // failed write from a refused repeat.
    QCOMPARE(shown.first().icon, MessageBox::Icon::Critical);
    // The time of the press must not stay in the field, since nothing was stored, and the button
    // must stay enabled for another attempt. After "Ya se registro" it is the other way round on
    // both counts.
    QVERIFY(edit(window, timeField)->text().isEmpty());
    QVERIFY(button(window, QStringLiteral("cmdRegistrar"))->isEnabled());
    QCOMPARE(m_db->count(table), 0);

    // Once the file takes writes again, the same opening registers.
    QVERIFY(query.exec(QStringLiteral("DROP TRIGGER refuse")));
    // The second attempt comes at 07:58:42. That time must be stored and shown, not 07:58:12 from
    // the attempt that failed.
    Clock::setFixed(morning.addSecs(30));
    // The option is not chosen again: the failed attempt must have left it selected.
    press(window, QStringLiteral("cmdRegistrar"));
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(edit(window, timeField)->text(), RegionalFormat::longTime(morning.addSecs(30).time()));
    QVERIFY(!button(window, QStringLiteral("cmdRegistrar"))->isEnabled());
    const QList<Registration> stored = registrations(table);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().hora, RegionalFormat::longTime(morning.addSecs(30).time()));
}

// A user of the group signs in while the file is not writable by the group, as
// a file made under umask 022 was. The employee is told why in Spanish, with
// the file and the fix for the administrator; once the administrator gives the
// group write permission, the same window registers, without a restart.
void TestFrmDatos::registrationRefusedForPermission()
{
    if (!EffectiveUser::available())
        QSKIP("root writes whatever the permissions; the test acts as nobody and needs root for it");
    if (TestBackend::isPostgres())
        QSKIP("file permissions are the SQLite file's");
    // The message is expected to name this very file, so the path is kept for the comparison
    // below.
    const QString path = EmployeeDatabase::path();
    // With mode 0640 the group may read but not write. The sign-in therefore works, and the first
    // thing to fail is storing the registration.
    SharedDatabaseFolder shared(0640);
    // Held by pointer so that the change of user can be ended and begun again in the middle of the
    // test.
    auto user = std::make_unique<EffectiveUser>(std::vector<gid_t>{SharedDatabaseFolder::group()});

    // Uses signIn() and not signInAs(), so that a failed sign-in is reported as a failure of this
    // test together with the message shown, and does not end the whole run.
    frmDatos *window = signIn(*m_main, QStringLiteral("E01"), QStringLiteral("uno"));
    QVERIFY2(window, qPrintable(MessageBox::takeShown().value(0).text));
    choose(window, QStringLiteral("optEntrada"));
    press(window, QStringLiteral("cmdRegistrar"));
    QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    const QString text = shown.first().text;
    QVERIFY2(text.startsWith(QStringLiteral("No se pudo registrar: no hay permiso para escribir en la base de datos.\n"
                                            "La registración no se guardó; inténtelo de nuevo.")),
             qPrintable(text));
    // The administrator needs both parts, which file it is and which command gives the group write
    // access.
    QVERIFY2(text.contains(path) && text.contains(QLatin1String("chmod g+rw")), qPrintable(text));
    QVERIFY(button(window, QStringLiteral("cmdRegistrar"))->isEnabled());

    // Changing a file's mode takes its owner or root, so the test goes back to its own user before
    // it does so and then becomes the group member again.
    user->restore();
    shared.setMainMode(0660);
    user = std::make_unique<EffectiveUser>(std::vector<gid_t>{SharedDatabaseFolder::group()});
    // The same window and the same selected option: the store must be able to write now without
    // being opened anew by a restart.
    press(window, QStringLiteral("cmdRegistrar"));
    shown = MessageBox::takeShown();
    QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
    // Returns to the test's own user before the rows are read and cleanup() runs.
    user.reset();
    QCOMPARE(registrations(Schema::registroEntradas()).size(), 1);
}

// Without a choice between entry and exit, the press must leave no trace: no message, no time in
// either field, no row in either table, and the button still usable.
void TestFrmDatos::noOptionDoesNothing()
{
    frmDatos *window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    press(window, QStringLiteral("cmdRegistrar"));
    QVERIFY(button(window, QStringLiteral("cmdRegistrar"))->isEnabled());
    QVERIFY(edit(window, QStringLiteral("txtEntrada"))->text().isEmpty());
    QVERIFY(edit(window, QStringLiteral("txtSalida"))->text().isEmpty());
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(m_db->count(Schema::registroEntradas()), 0);
    QCOMPARE(m_db->count(Schema::registroSalidas()), 0);
}

// One opening of the window allows one registration, even of the other kind. The test tries the
// exit by button and by Return, then shows that a new window accepts it.
void TestFrmDatos::oneRegistrationPerOpening()
{
    frmDatos *window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    choose(window, QStringLiteral("optEntrada"));
    press(window, QStringLiteral("cmdRegistrar"));
    choose(window, QStringLiteral("optSalida"));
    press(window, QStringLiteral("cmdRegistrar"));
    // Return triggers the default button, so it has to be as ineffective as the click once
    // "Registrar" is disabled.
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY(edit(window, QStringLiteral("txtSalida"))->text().isEmpty());
    QCOMPARE(m_db->count(Schema::registroSalidas()), 0);

    // The exit takes a new opening: close, sign in again.
    QPointer<frmDatos> closed = window;
    press(window, QStringLiteral("cmdSalir"));
    // The deletion is deferred, so the test waits for it. Otherwise the next sign-in could meet
    // the old window with its button used up.
    QTRY_VERIFY(closed.isNull());
    frmDatos *reopened = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    QVERIFY(button(reopened, QStringLiteral("cmdRegistrar"))->isEnabled());
    QVERIFY(!control<QRadioButton>(reopened, QStringLiteral("optEntrada"))->isChecked());
    // The fresh window shows the day's entry because it is on record, the exit field empty.
    QCOMPARE(edit(reopened, QStringLiteral("txtEntrada"))->text(),
             RegionalFormat::longTime(morning.time()));
    QVERIFY(edit(reopened, QStringLiteral("txtSalida"))->text().isEmpty());
    choose(reopened, QStringLiteral("optSalida"));
    press(reopened, QStringLiteral("cmdRegistrar"));
    // One row of each kind at the end shows that neither the blocked attempts nor the second
    // opening stored anything extra.
    QCOMPARE(m_db->count(Schema::registroSalidas()), 1);
    QCOMPARE(m_db->count(Schema::registroEntradas()), 1);
}

void TestFrmDatos::enterRegistersAndEscCloses()
{
    // A guarded pointer, because Escape is expected to delete the window and the test needs to see
    // that happen.
    QPointer<frmDatos> window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *entrada = control<QRadioButton>(window, QStringLiteral("optEntrada"));
    QTest::mouseClick(entrada, Qt::LeftButton);
    // The key goes to the radio button that has just been clicked, not to "Registrar", so the
    // registration shows that Return works as the window's default button from there.
    QTest::keyClick(entrada, Qt::Key_Return);
    QCOMPARE(m_db->count(Schema::registroEntradas()), 1);

    QTest::keyClick(entrada, Qt::Key_Escape);
    QTRY_VERIFY(window.isNull());
    // The main window must no longer hold the closed window, or it would hand out a pointer to a
    // deleted object.
    QVERIFY(!m_main->employeeWindow());
    // Escape closes the employee window alone; the request to end the program, which the test
    // environment counts, must not have been made.
    QCOMPARE(TestEnvironment::endAtOnceCalls(), 0);
}

// Ctrl+S hides the window but keeps it loaded and opens the sign-in window. This differs from the
// window's own "Salir" button, which closes and deletes it.
void TestFrmDatos::opcionesSalirHidesAndOpensSignIn()
{
    QPointer<frmDatos> window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    // Shortcuts are matched against the active window, so without this wait the key press could go
    // unnoticed.
    QVERIFY(QTest::qWaitForWindowActive(window));

    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(TestEnvironment::endAtOnceCalls(), 0);
    QVERIFY(window); // hidden, still loaded
    QVERIFY(!window->isVisible());
    // The main window still knows the hidden window, which is what allows the next sign-in to use
    // it again.
    QCOMPARE(m_main->employeeWindow(), window.data());
    QPointer<frmTikora> signInWindow = m_main->signInWindow();
    QVERIFY(signInWindow);
    // Coming back to the main window does not close the sign-in window just opened.
    QTRY_COMPARE(QApplication::activeWindow(), m_main.get());
    // Runs the event loop for another 20 milliseconds, so that a close queued by the change of
    // active window would take effect before the check.
    QTest::qWait(20);
    QVERIFY(signInWindow);
    QCOMPARE(m_main->signInWindow(), signInWindow.data());
}

// The window hidden by the "Salir" menu item is reused for the next sign-in. What describes the
// employee must change, while the selected option, the entry time and the used-up button stay as
// they were.
void TestFrmDatos::hiddenWindowComesBackForTheNextEmployee()
{
    frmDatos *window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    QPointer<frmDatos> guard = window;
    choose(window, QStringLiteral("optEntrada"));
    press(window, QStringLiteral("cmdRegistrar"));
    // Kept for the end of the test, where the field must still hold this same text.
    const QString entryTime = edit(window, QStringLiteral("txtEntrada"))->text();
    menuItem(window, QStringLiteral("mnuSalir"))->trigger();
    QVERIFY(!window->isVisible());

    Clock::setFixed(morning.addSecs(120));
    // Signs in through the sign-in window that the menu item has just opened, not through a new
    // one.
    typeAndEnter(m_main->signInWindow(), QStringLiteral("e02"), QStringLiteral("dos"));

    // The same pointer as before the second sign-in: the hidden window came back and no second one
    // was made.
    QCOMPARE(m_main->employeeWindow(), window);
    QVERIFY(guard && window->isVisible());
    QCOMPARE(edit(window, QStringLiteral("txtClave"))->text(), QStringLiteral("e02"));
    QCOMPARE(edit(window, QStringLiteral("txtNombre"))->text(), QStringLiteral("Íñigo Ortíz"));
    QCOMPARE(edit(window, QStringLiteral("txtPuesto"))->text(), QStringLiteral("Almacenista"));
    // E02 has no entry hour, so an hour left here could only be E01's 8:00.
    QVERIFY(edit(window, QStringLiteral("txtHorario(0)"))->text().isEmpty());
    QCOMPARE(control<QLabel>(window, QStringLiteral("picFotos"))->pixmap().toImage(),
             PictureList::photo(3).toImage());
    QCOMPARE(VariabalesCompartidas::strNombre, QStringLiteral("Íñigo Ortíz"));
    // ...in the state it was left in.
    QVERIFY(control<QRadioButton>(window, QStringLiteral("optEntrada"))->isChecked());
    // The clock stands at 08:00:12 by now, so 07:58:12 in the field shows that it was left alone
    // and not filled again.
    QCOMPARE(edit(window, QStringLiteral("txtEntrada"))->text(), entryTime);
    QVERIFY(!button(window, QStringLiteral("cmdRegistrar"))->isEnabled());
}

// Tries the item by shortcut and by triggering it directly. Neither may hide the window, show a
// message, open the sign-in window or ask the program to end.
void TestFrmDatos::imprimirDoesNothing()
{
    frmDatos *window = signInAs(QStringLiteral("E01"), QStringLiteral("uno"));
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    menuItem(window, QStringLiteral("mnuImprimir"))->trigger();
    QVERIFY(window->isVisible());
    QCOMPARE(QApplication::activeWindow(), window);
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(TestEnvironment::endAtOnceCalls(), 0);
    QVERIFY(!m_main->signInWindow());
}

// Removes the database files and then builds the window directly. The constructor must cope with
// this by itself: it reports the problem once and leaves a window that says it is not usable.
void TestFrmDatos::databaseThatCannotBeOpened()
{
    // The fixture is released before its files are removed, so its store is not still in use when
    // they go.
    m_db.reset();
    DatabaseFixture::removeFiles();
    VariabalesCompartidas::strNumControl = QStringLiteral("E01");
    frmDatos window;
    QVERIFY(!window.isUsable());
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    // The message has to tell the reader which command creates the database.
    QVERIFY(shown.first().text.contains(QStringLiteral("tikora-db init")));
    m_db = std::make_unique<DatabaseFixture>(); // for cleanup
}

// The class with Q_OBJECT is defined in this source and not in a header, so the moc output has to
// be included after it; without that include the program does not link.
TIKORA_TEST_MAIN(TestFrmDatos)
#include "tst_frmdatos.moc"
