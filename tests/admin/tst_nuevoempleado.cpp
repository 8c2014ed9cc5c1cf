/*
 * Drives the new-employee window the way a user does, by typing, clicking and closing, and then
 * judges the outcome from the message that was shown and from the two tables behind the form. Each
 * test starts on the database that init builds. A refusal test takes a snapshot of both tables
 * first and compares it after the press, so a half-stored employee shows up as a difference. Most
 * failure tests then remove the cause and press Aceptar again in the same window, which proves
 * that a failed attempt leaves the form usable. Messages collect in MessageBox until takeShown
 * empties them, so they have to be taken after one press and before the next.
 */
#include "AdminWindows.h"
#include "DatabaseFixture.h"
#include "EffectiveUser.h"
#include "SharedDatabaseFolder.h"
#include "TableSnapshot.h"
#include "TestBackend.h"
#include "TestEnvironment.h"
#include "TestMount.h"
#include "frmNuevoEmpleado.h"
#include "frmNumeroControl.h"
#include "security/Password.h"
#include "store/EmployeeDatabase.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>

// The new-employee window on a real database file: both records or neither, and
// an employee added here can sign in with the typed password.
class tst_NuevoEmpleado : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void storesBothRecords();
    void newEmployeeSignsIn();
    void refusals_data();
    void refusals();
    void everyBadFieldIsListedAndTheFirstHasTheFocus_data();
    void everyBadFieldIsListedAndTheFirstHasTheFocus();
    void failedSecondRecordLeavesNeither();
    void refusedForPermissionThenStoredOnceFixed();
    void fullDiskIsSaidInSpanishThenStoredOnceFreed();
    void closeBoxStoresNothing();
    void opensFromTheLookupWindow();

private:
    // Returns null when the window does not appear or does not become active in time.
    frmNuevoEmpleado *openWindow();
    static QLineEdit *edit(QWidget *window, const QString &name);
    static void type(QWidget *window, const QHash<QString, QString> &texts);
    static void pressAceptar(QWidget *window);
    QStringList snapshot();
    QString field(const QString &table, const QString &numCon, const QString &name);

    // Created by init and released by cleanup. The full-disk test replaces it halfway, because its
    // database has to live on another file system.
    std::unique_ptr<DatabaseFixture> m_db;
};

using Texts = QHash<QString, QString>; // field -> text typed

namespace {

// Mixes upper and lower case so that its toUpper form, ENTRADA#2024, is a different password.
const QString password = QStringLiteral("Entrada#2024");

// A complete entry that the window accepts, keyed by the object names of the fields. Tests of bad
// input copy it and overwrite single fields, so whatever the window refuses comes from the
// overwritten ones.
QHash<QString, QString> goodEntry()
{
    // The name holds both kinds of quote to show that they reach the table unchanged, and several
    // values hold accented letters.
    return {
        {QStringLiteral("txtNombre"), QStringLiteral("Carla O'Neil \"La Jefa\"")},
        {QStringLiteral("txtNumCon"), QStringLiteral("C003")},
        {QStringLiteral("txtPuesto"), QStringLiteral("Supervisora")},
        {QStringLiteral("txtDepartamento"), QStringLiteral("Producción")},
        {QStringLiteral("txtContraseña"), password},
        {QStringLiteral("txtFoto"), QStringLiteral("3")},
        {QStringLiteral("txtDomicilio"), QStringLiteral("Av. Juárez 100")},
        {QStringLiteral("txtTelPart"), QStringLiteral("0445551234")},
        {QStringLiteral("txtTelCel"), QStringLiteral("5512345678")},
        {QStringLiteral("txtNumSeguro"), QStringLiteral("IMSS-4455")},
        {QStringLiteral("txtHoraEnt"), QStringLiteral("08:00")},
        {QStringLiteral("txtHoraSalida"), QStringLiteral("17:45")},
        {QStringLiteral("txtDeDia"), QStringLiteral("Lunes")},
        {QStringLiteral("txtADia"), QStringLiteral("Sábado")},
        {QStringLiteral("txtSueldo"), QStringLiteral("1750.25")},
        {QStringLiteral("txtSeguro"), QStringLiteral("95.5")},
        {QStringLiteral("txtCafeteria"), QStringLiteral("40")},
        {QStringLiteral("txtFondo"), QStringLiteral("55")},
        {QStringLiteral("txtAfore"), QStringLiteral("70")},
        {QStringLiteral("txtVales"), QStringLiteral("30")},
    };
}

} // namespace

// Qt Test calls this before each test function and again before each data row, so a row that
// stores C003 does not make the number taken for the next row.
void tst_NuevoEmpleado::init()
{
    // Drops messages left by an earlier test; otherwise the checks for exactly one message would
    // count them too.
    MessageBox::takeShown();
    m_db = std::make_unique<DatabaseFixture>();
    // This adds one personal record, and the two lines below add two payroll records. A successful
    // store therefore gives 1 + 1 = 2 personal and 2 + 1 = 3 payroll records, the counts the tests
    // compare with.
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("Ana Pérez"), QStringLiteral("a"));
    m_db->addRecord(Schema::nomina(), {{QStringLiteral("NumCon"), QStringLiteral("A001")}});
    // A payroll record whose personal record is missing still holds its number.
    m_db->addRecord(Schema::nomina(), {{QStringLiteral("NumCon"), QStringLiteral("N777")}});
}

void tst_NuevoEmpleado::cleanup()
{
    // The windows go before the database, so that none is left open on a store that has been
    // released.
    AdminWindows::discardAll();
    m_db.reset();
}

frmNuevoEmpleado *tst_NuevoEmpleado::openWindow()
{
    // Activation matters because keyboard focus belongs to the active window, and
    // QApplication::focusWidget returns null while the application has no focus.
    frmNuevoEmpleado *window = AdminWindows::showNuevoEmpleado();
    if (!window || !QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

QLineEdit *tst_NuevoEmpleado::edit(QWidget *window, const QString &name)
{
    // findChild searches the whole tree below the window, so fields inside the frames are found as
    // well as those directly on the form.
    auto *found = window->findChild<QLineEdit *>(name);
    // A misspelt name ends the run here with the name in the output. QVERIFY does not fit, since
    // it leaves the function with a plain return and this one must return a pointer.
    if (!found)
        qFatal("no field %s", qPrintable(name));
    return found;
}

void tst_NuevoEmpleado::type(QWidget *window, const QHash<QString, QString> &texts)
{
    // QHash has no defined order, so the fields are filled in an arbitrary order and no test may
    // rely on the sequence of typing.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        QLineEdit *field = edit(window, it.key());
        // Clearing first makes the text replace what was there. For an empty text this is the
        // whole effect, because no keys follow.
        field->clear();
        // QTest types ASCII keys only; other letters arrive as an input method would give them.
        bool ascii = true;
        // One letter outside ASCII sends the whole text through insert. "Producción" goes that way
        // because of the ó (0xF3), while "IMSS-4455" is typed key by key.
        for (QChar ch : it.value())
            ascii = ascii && ch.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(field, it.value());
        else
            field->insert(it.value());
    }
}

void tst_NuevoEmpleado::pressAceptar(QWidget *window)
{
    // The click is handled before mouseClick returns, so callers can read takeShown directly
    // afterwards without waiting.
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
}

QStringList tst_NuevoEmpleado::snapshot()
{
    // Personal rows come first, then payroll rows, in one list. Two equal snapshots mean that
    // neither table changed, which counts alone would not show if a row had been altered.
    return tableSnapshot(m_db->store(), Schema::datos()) + tableSnapshot(m_db->store(), Schema::nomina());
}

// Reads one column of the record with this control number, through a fresh read-only view so that
// the stored value is seen and not something the window holds.
QString tst_NuevoEmpleado::field(const QString &table, const QString &numCon, const QString &name)
{
    RecordView view(table, RecordView::Access::ReadOnly);
    view.open(&m_db->store());
    view.FindFirst(QStringLiteral("NumCon"), numCon);
    // The marker keeps a missing record apart from a record whose field is empty.
    return view.NoMatch() ? QStringLiteral("<none>") : view.Fields(name);
}

void tst_NuevoEmpleado::storesBothRecords()
{
    // QPointer turns null when the window is deleted, so the later check on it proves that the
    // window was destroyed and not just hidden.
    QPointer<frmNuevoEmpleado> window = openWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Datos a agregar a Nomina de la Empresa:"));
    type(window, goodEntry());
    QTest::keyClick(edit(window, QStringLiteral("txtVales")), Qt::Key_Return); // Enter presses Aceptar

    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("¡Datos almacenados!"));
    QCOMPARE(shown[0].title, QStringLiteral("Confirmación"));
    QCOMPARE(shown[0].icon, MessageBox::Icon::Exclamation);
    // Deletion can wait for the event loop, so the check is retried for a few seconds instead of
    // being made once.
    QTRY_VERIFY(!window);

    QCOMPARE(m_db->count(Schema::datos()), 2);
    QCOMPARE(m_db->count(Schema::nomina()), 3);
    const QString d = Schema::datos();
    const QString n = Schema::nomina();
    const QString c = QStringLiteral("C003");
    // The control number is stored twice in the personal record, in NumCon, by which the record is
    // found, and in this column. The payroll record repeats it in the same way under
    // NumeroControl.
    QCOMPARE(field(d, c, QStringLiteral("NúmeroControl")), c);
    QCOMPARE(field(d, c, QStringLiteral("Nombre")), QStringLiteral("Carla O'Neil \"La Jefa\""));
    QCOMPARE(field(d, c, QStringLiteral("Puesto")), QStringLiteral("Supervisora"));
    QCOMPARE(field(d, c, QStringLiteral("Departamento")), QStringLiteral("Producción"));
    QCOMPARE(field(d, c, QStringLiteral("DomicilioPart")), QStringLiteral("Av. Juárez 100"));
    QCOMPARE(field(d, c, QStringLiteral("TeléfonoPart")), QStringLiteral("445551234")); // no leading zero
    QCOMPARE(field(d, c, QStringLiteral("TeléfonoCel")), QStringLiteral("5512345678"));
    QCOMPARE(field(d, c, QStringLiteral("SeguroSocial")), QStringLiteral("IMSS-4455"));
    // The form takes 08:00, and the value reads back with seconds.
    QCOMPARE(field(d, c, QStringLiteral("HoraEntrada")), QStringLiteral("08:00:00"));
    QCOMPARE(field(d, c, QStringLiteral("HoraSalida")), QStringLiteral("17:45:00"));
    QCOMPARE(field(d, c, QStringLiteral("De(día)")), QStringLiteral("Lunes"));
    QCOMPARE(field(d, c, QStringLiteral("A(día)")), QStringLiteral("Sábado"));
    QCOMPARE(field(d, c, QStringLiteral("Foto")), QStringLiteral("3"));
    QCOMPARE(field(n, c, QStringLiteral("NumeroControl")), c);
    QCOMPARE(field(n, c, QStringLiteral("SalarioSemanal")), QStringLiteral("1750.25"));
    QCOMPARE(field(n, c, QStringLiteral("SeguroSocial")), QStringLiteral("95.5"));
    QCOMPARE(field(n, c, QStringLiteral("ServCafeteria")), QStringLiteral("40"));
    QCOMPARE(field(n, c, QStringLiteral("FondoAhorros")), QStringLiteral("55"));
    QCOMPARE(field(n, c, QStringLiteral("Afore")), QStringLiteral("70"));
    QCOMPARE(field(n, c, QStringLiteral("Vales")), QStringLiteral("30"));
    // goodEntry has no field for these three amounts. A new employee must start with 0 in them,
    // not with an empty value.
    QCOMPARE(field(n, c, QStringLiteral("HorasExtra")), QStringLiteral("0"));
    QCOMPARE(field(n, c, QStringLiteral("PrimaVacacional")), QStringLiteral("0"));
    QCOMPARE(field(n, c, QStringLiteral("Impuestos")), QStringLiteral("0"));

    // The hour is a time of day with no date.
    QSqlQuery query(m_db->store().connection());
    // Reads the column with plain SQL, past RecordView, so that formatting done by the view cannot
    // hide a date stored beside the hour.
    QVERIFY(query.exec(QStringLiteral("SELECT \"HoraEntrada\" FROM \"tbDatos\" WHERE \"NumCon\" = 'C003'")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("08:00:00"));
}

void tst_NuevoEmpleado::newEmployeeSignsIn()
{
    QPointer<frmNuevoEmpleado> window = openWindow();
    type(window, goodEntry());
    pressAceptar(window);
    QTRY_VERIFY(!window);

    // As the sign-in window does it: find by the typed number, verify the typed password.
    RecordView datUsuario(Schema::datos(), RecordView::Access::ReadOnly);
    QVERIFY(datUsuario.open(&m_db->store()));
    // The number was stored as C003 and is looked up in lower case, so this also checks that the
    // search ignores case.
    QVERIFY(datUsuario.FindFirst(QStringLiteral("NumCon"), QStringLiteral("c003")));
    QVERIFY(!datUsuario.NoMatch());
    const QString stored = datUsuario.Fields(QStringLiteral("ConreseñaEntrada"));
    QVERIFY(VerifyPassword(password, stored));
    // Case counts in the password, unlike in the control number.
    QVERIFY(!VerifyPassword(password.toUpper(), stored));
    QVERIFY(!stored.contains(password));
    // Rules out a password that is merely encoded in Base64, which could be read back without
    // knowing it.
    QVERIFY(!stored.contains(QString::fromLatin1(password.toUtf8().toBase64())));

    // Nowhere in the file either.
    QVERIFY(!snapshot().join(QLatin1Char('\n')).contains(password));
}

// Each row spoils one field of goodEntry: the object name of the field, the text typed in it, and
// a piece of text the message has to contain.
void tst_NuevoEmpleado::refusals_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named"); // what the message must name

    QTest::newRow("empty control number") << "txtNumCon"
                                          << ""
                                          << "número de control";
    QTest::newRow("empty password") << "txtContraseña"
                                    << ""
                                    << "contraseña";
    // The guillemets in the expected text mean that the message quotes the number as it was typed,
    // so the row below expects «a001» although the record holds A001.
    QTest::newRow("number in use") << "txtNumCon"
                                   << "A001"
                                   << "«A001»";
    QTest::newRow("number in use, other case") << "txtNumCon"
                                               << "a001"
                                               << "«a001»";
    // N777 exists in payroll alone, so this row fails if only the personal table is searched for
    // duplicates. The lower case tests the comparison at the same time.
    QTest::newRow("number in use in payroll only") << "txtNumCon"
                                                   << "n777"
                                                   << "«n777»";
    QTest::newRow("bad amount") << "txtSueldo"
                                << "mil pesos"
                                << "Sueldo Semanal";
    QTest::newRow("empty amount") << "txtVales"
                                  << ""
                                  << "Vales";
    QTest::newRow("bad amount, last field") << "txtSeguro"
                                            << "9.5.5"
                                            << "Seguro Social (Nomina)";
    // Has the shape of a time, but both the hour and the minutes are out of range, so checking the
    // pattern of digits would not be enough.
    QTest::newRow("bad time") << "txtHoraEnt"
                              << "25:99"
                              << "Entrada";
    QTest::newRow("empty time") << "txtHoraSalida"
                                << ""
                                << "Salida";
    QTest::newRow("bad number") << "txtTelPart"
                                << "55-12-34"
                                << "Teléfono Particular";
    QTest::newRow("empty number") << "txtTelCel"
                                  << ""
                                  << "Teléfono Celular";
}

void tst_NuevoEmpleado::refusals()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, named);
    // Taken before the window opens, so a change made by opening it would be noticed as well.
    const QStringList stored = snapshot();
    QPointer<frmNuevoEmpleado> window = openWindow();
    QHash<QString, QString> entry = goodEntry();
    // QHash::insert replaces the value of an existing key, so the entry still has its 20 fields,
    // of which one is now bad.
    entry.insert(edit, text);
    type(window, entry);

    pressAceptar(window);

    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].text.contains(named, Qt::CaseInsensitive), qPrintable(shown[0].text));
    QVERIFY(shown[0].text != QStringLiteral("¡Datos almacenados!"));
    QCOMPARE(snapshot(), stored);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // The fetched variable edit hides the member function of that name, hence the explicit this.
    // The refused text must still be in the field for the user to correct.
    QCOMPARE(this->edit(window, edit)->text(), text);

    // Corrected, the same window stores the employee.
    this->edit(window, edit)->setText(goodEntry().value(edit));
    pressAceptar(window);
    // value(0) gives a default message when the list is empty, so a missing confirmation fails the
    // comparison instead of reading past the end.
    QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("¡Datos almacenados!"));
    QCOMPARE(m_db->count(Schema::datos()), 2);
    QCOMPARE(m_db->count(Schema::nomina()), 3);
}

void tst_NuevoEmpleado::everyBadFieldIsListedAndTheFirstHasTheFocus_data()
{
    QTest::addColumn<Texts>("bad");          // field -> text typed
    QTest::addColumn<QStringList>("listed"); // how the message names them, in the form's order
    QTest::addColumn<QString>("first");      // where the cursor goes

    // The bad fields are given here in another order than the expected lines, which shows that the
    // message follows the form and not the order of typing.
    QTest::newRow("across the frames")
        << Texts{{QStringLiteral("txtVales"), QStringLiteral("treinta")},
                 {QStringLiteral("txtHoraEnt"), QStringLiteral("8 am")},
                 {QStringLiteral("txtTelPart"), QStringLiteral("55-12-34")},
                 {QStringLiteral("txtNumCon"), QString()}}
        << QStringList{QStringLiteral("• Número de control: está vacío"),
                       QStringLiteral("• Teléfono Particular (Datos Personales): «55-12-34» no es un número; "
                                      "escriba solo cifras"),
                       QStringLiteral("• Entrada (Horario): «8 am» no es una hora; escriba una hora, por "
                                      "ejemplo «08:00»"),
                       QStringLiteral("• Vales (Nomina): «treinta» no es una cantidad; escriba una cantidad")}
        << "txtNumCon";
    // The password is expected ahead of the schedule and payroll fields, and so it also receives
    // the cursor.
    QTest::newRow("the second column of the top before the frames")
        << Texts{{QStringLiteral("txtSeguro"), QString()},
                 {QStringLiteral("txtContraseña"), QString()},
                 {QStringLiteral("txtHoraSalida"), QStringLiteral("tarde")}}
        << QStringList{QStringLiteral("• Contraseña entrada: está vacía"),
                       QStringLiteral("• Salida (Horario): «tarde» no es una hora"),
                       QStringLiteral("• Seguro Social (Nomina): está vacío; escriba una cantidad")}
        << "txtContraseña";
}

// One press of Aceptar lists every field to correct, in the order the form shows
// them, keeps all that was typed, and puts the cursor in the first of them.
void tst_NuevoEmpleado::everyBadFieldIsListedAndTheFirstHasTheFocus()
{
    // QFETCH is a macro, and the comma in QHash<QString, QString> would split its argument in two;
    // the alias Texts avoids that.
    QFETCH(Texts, bad);
    QFETCH(QStringList, listed);
    QFETCH(QString, first);
    const QStringList stored = snapshot();
    QPointer<frmNuevoEmpleado> window = openWindow();
    QVERIFY(window);
    QHash<QString, QString> entry = goodEntry();
    entry.insert(bad);
    type(window, entry);
    // The name is valid in both rows, so the focus starts on a field that is not the expected one.
    // Finding it on the first bad field at the end proves that the window moved it.
    edit(window, QStringLiteral("txtNombre"))->setFocus();

    pressAceptar(window);

    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    const QString text = shown[0].text;
    // The number in the heading has to match the list: 4 for the first row and 3 for the second.
    QVERIFY2(text.startsWith(QStringLiteral("No se guardó nada. Corrija estos %1 campos y pulse Aceptar:\n\n")
                                 .arg(listed.size())),
             qPrintable(text));
    // section with start 1 keeps everything after the first blank line, that is, the list without
    // its heading. Splitting at line breaks then gives one line for each bad field.
    const QStringList lines = text.section(QStringLiteral("\n\n"), 1).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), listed.size());
    // Compares only the beginning of each line, because some expected texts stop before the advice
    // that may follow, such as the one for «tarde».
    for (int i = 0; i < listed.size(); ++i)
        QVERIFY2(lines.at(i).startsWith(listed.at(i)), qPrintable(lines.at(i)));
    QCOMPARE(snapshot(), stored);

    // Goes through the whole entry, good fields as well as bad ones, the password included.
    for (auto it = entry.cbegin(); it != entry.cend(); ++it)
        QCOMPARE(edit(window, it.key())->text(), it.value());
    // Guards the next line, which would otherwise call objectName on a null pointer.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), first);
}

void tst_NuevoEmpleado::failedSecondRecordLeavesNeither()
{
    // The payroll record is refused when it is stored, after the personal record
    // was written in the same transaction.
    QSqlQuery query(m_db->store().connection());
    // RAISE(ABORT) undoes the failing INSERT but leaves the transaction open with its earlier
    // changes. The personal record therefore disappears only if the window rolls the transaction
    // back, which is what the snapshot checks.
    QVERIFY(query.exec(QStringLiteral("CREATE TRIGGER refuse_payroll BEFORE INSERT ON \"tbNomina\" "
                                      "BEGIN SELECT RAISE(ABORT, 'nómina rechazada'); END")));
    const QStringList stored = snapshot();
    QPointer<frmNuevoEmpleado> window = openWindow();
    type(window, goodEntry());

    pressAceptar(window);

    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    // The trigger's own words must reach the user, so the reason given by the database is not
    // replaced by a general text.
    QVERIFY2(shown[0].text.contains(QStringLiteral("nómina rechazada")), qPrintable(shown[0].text));
    QCOMPARE(snapshot(), stored);
    QVERIFY(window && window->isVisible());

    // A second press after the cause is gone stores exactly one of each.
    QVERIFY(query.exec(QStringLiteral("DROP TRIGGER refuse_payroll")));
    // Nothing is typed again, so this press also shows that the refused attempt kept the form's
    // contents.
    pressAceptar(window);
    QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("¡Datos almacenados!"));
    QCOMPARE(m_db->count(Schema::datos()), 2);
    QCOMPARE(m_db->count(Schema::nomina()), 3);
}

// A user of the group whose file the group cannot write: the window says, in
// Spanish, which file and what the administrator does; once it is done, the
// same window stores the employee, without a restart.
void tst_NuevoEmpleado::refusedForPermissionThenStoredOnceFixed()
{
    if (!EffectiveUser::available())
        QSKIP("root writes whatever the permissions; the test acts as nobody and needs root for it");
    if (TestBackend::isPostgres())
        QSKIP("file permissions are the SQLite file's");
    const QStringList stored = snapshot();
    // Mode 0640 lets the group read but not write, so the window opens normally and the trouble
    // appears when the employee is stored.
    SharedDatabaseFolder shared(0640);
    // From here until restore the process acts as an ordinary member of the file's group. Root
    // would not be stopped by the file mode.
    auto user = std::make_unique<EffectiveUser>(std::vector<gid_t>{SharedDatabaseFolder::group()});
    QPointer<frmNuevoEmpleado> window = openWindow();
    QVERIFY(window);
    type(window, goodEntry());
    pressAceptar(window);

    auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    const QString text = shown[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("No se guardó el empleado (ni sus datos ni su nómina): ")),
             qPrintable(text));
    // The full path must appear, so that the administrator knows which file to change.
    QVERIFY2(text.contains(QStringLiteral("no tiene permiso para escribir en ") + EmployeeDatabase::path()),
             qPrintable(text));
    QVERIFY2(text.contains(QLatin1String("chmod g+rw")), qPrintable(text));
    QVERIFY(window && window->isVisible());
    // The first identity comes back before the tables are read and before the mode is changed,
    // since a group member who does not own a file may not change its mode.
    user->restore();
    QCOMPARE(snapshot(), stored);

    shared.setMainMode(0660);
    // Acts as the group member again, so the success below is due to the new mode 0660 and not to
    // root's rights.
    user = std::make_unique<EffectiveUser>(std::vector<gid_t>{SharedDatabaseFolder::group()});
    pressAceptar(window);
    QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("¡Datos almacenados!"));
    user.reset();
    QCOMPARE(m_db->count(Schema::datos()), 2);
    QCOMPARE(m_db->count(Schema::nomina()), 3);
}

// A disk that fills while the window is open: the window says, in Spanish before
// SQLite's words, that nothing was stored and what to do; once there is room the
// same window stores the employee.
void tst_NuevoEmpleado::fullDiskIsSaidInSpanishThenStoredOnceFreed()
{
    if (!EffectiveUser::available())
        QSKIP("mounting a small disk needs root");
    if (TestBackend::isPostgres())
        QSKIP("the disk is the SQLite file's");
    // The database is closed before the mount, because mounting over its folder hides the files
    // already there.
    m_db.reset();
    const QString folder = QFileInfo(EmployeeDatabase::path()).absolutePath();
    TestMount mount(folder, "1m");
    if (!mount.mounted())
        QSKIP("this machine lets no test mount a file system");
    // Creates a new database on the small disk. The records from init stay behind in the hidden
    // folder, which is why the counts at the end are 1 and 1 and not 2 and 3.
    m_db = std::make_unique<DatabaseFixture>();
    QPointer<frmNuevoEmpleado> window = openWindow();
    QVERIFY(window);
    type(window, goodEntry());
    // The disk is filled after the window is open and the entry typed, so that the failure falls
    // on the store and not on opening the database.
    QVERIFY(mount.fill());

    pressAceptar(window);

    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    const QString text = shown[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("No se guardó el empleado (ni sus datos ni su nómina): ")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("el disco donde está %1 está lleno").arg(EmployeeDatabase::path())),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("libere espacio en ese disco")), qPrintable(text));
    // Anchored at the end: SQLite's English text comes last, in parentheses, after the Spanish
    // explanation. Two wordings are accepted, because running out of space can surface as either
    // error.
    QVERIFY2(text.contains(QRegularExpression(
                 QStringLiteral("\\((database or disk is full|disk I/O error)\\)$"))),
             qPrintable(text));
    QVERIFY(window && window->isVisible());
    QCOMPARE(edit(window, QStringLiteral("txtNombre"))->text(),
             goodEntry().value(QStringLiteral("txtNombre")));

    mount.empty();
    pressAceptar(window);
    QCOMPARE(MessageBox::takeShown().value(0).text, QStringLiteral("¡Datos almacenados!"));
    QCOMPARE(m_db->count(Schema::datos()), 1);
    QCOMPARE(m_db->count(Schema::nomina()), 1);
    // Windows and database have to be closed before mount goes out of scope, since a file system
    // with open files cannot be unmounted normally. cleanup runs after this function has returned,
    // too late for that.
    AdminWindows::discardAll();
    m_db.reset();
}

void tst_NuevoEmpleado::closeBoxStoresNothing()
{
    const QStringList stored = snapshot();
    QPointer<frmNuevoEmpleado> window = openWindow();
    type(window, goodEntry());
    QVERIFY(window->close());
    QTRY_VERIFY(!window);
    // Closing discards the entry without a question or a warning, even with the whole form filled
    // in.
    QVERIFY(MessageBox::takeShown().isEmpty());
    QCOMPARE(snapshot(), stored);

    // Opened again, it starts empty.
    window = openWindow();
    // The window variable now points to a new window. Neither the name nor the password typed
    // before may appear in it.
    QVERIFY(edit(window, QStringLiteral("txtNombre"))->text().isEmpty());
    QVERIFY(edit(window, QStringLiteral("txtContraseña"))->text().isEmpty());
}

void tst_NuevoEmpleado::opensFromTheLookupWindow()
{
    frmNumeroControl *lookup = AdminWindows::showNumeroControl();
    QVERIFY(QTest::qWaitForWindowActive(lookup));
    // A001 is an existing employee, so the test can tell adding from looking up: the number must
    // neither be carried into the new form nor open that employee's own window.
    QTest::keyClicks(edit(lookup, QStringLiteral("txtNumeroControl")), QStringLiteral("A001"));
    QTest::mouseClick(lookup->findChild<QPushButton *>(QStringLiteral("cmdAgregar")), Qt::LeftButton);

    // Fetches the window without asking for it to be shown, so its being visible is the work of
    // the button.
    frmNuevoEmpleado *window = AdminWindows::nuevoEmpleado();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!lookup->isVisible());
    // The typed number is not used.
    QVERIFY(edit(window, QStringLiteral("txtNumCon"))->text().isEmpty());
    QVERIFY(!AdminWindows::datosPersonal());
}

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header; without it the meta-object code would be missing when linking.
TIKORA_TEST_MAIN(tst_NuevoEmpleado)
#include "tst_nuevoempleado.moc"
