// The new employee operation without a window: the form's texts in, both records
// or neither out, and the message that names what to correct.
#include "DatabaseFixture.h"
#include "TestBackend.h"
#include "TestFolders.h"

#include "employees/NewEmployee.h"
#include "security/Password.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QSqlQuery>
#include <QTest>

#include <algorithm>

#include <memory>

using Input = NewEmployee::Input;
using Kind = NewEmployee::Result::Kind;
// Lets the enum travel inside a QVariant, which is how the test tables hold their cells.
Q_DECLARE_METATYPE(NewEmployee::Input)

namespace {

// Kept apart from the form because storesBothRecords() needs the plain text again to verify the
// stored hash.
const QString password = QStringLiteral("Entrada#2024");

// What a person would type, each field named as its label names it.
NewEmployee::Form goodForm()
{
    // The label travels with the text because the messages name a field by it.
    const auto entry = [](const QString &text, const QString &label) {
        return NewEmployee::Entry{text, label};
    };
    // The form is keyed by Input, so a test takes this valid form and replaces the text of just
    // the entries it is about. The order written here does not matter: the messages follow the
    // order of the Input values, in which both telephones come before the hours.
    return {
        {Input::NumCon, entry(QStringLiteral("C003"), QStringLiteral("Número de Control"))},
        {Input::Contrasena, entry(password, QStringLiteral("Contraseña"))},
        {Input::HoraEntrada, entry(QStringLiteral("08:00"), QStringLiteral("Entrada"))},
        {Input::Nombre, entry(QStringLiteral("Carla O'Neil \"La Jefa\""), QStringLiteral("Nombre"))},
        {Input::Puesto, entry(QStringLiteral("Supervisora"), QStringLiteral("Puesto"))},
        {Input::Departamento, entry(QStringLiteral("Producción"), QStringLiteral("Departamento"))},
        {Input::Domicilio, entry(QStringLiteral("Av. Juárez 100"), QStringLiteral("Domicilio"))},
        {Input::TelefonoPart, entry(QStringLiteral("0445551234"), QStringLiteral("Teléfono Particular"))},
        {Input::TelefonoCel, entry(QStringLiteral("5512345678"), QStringLiteral("Teléfono Celular"))},
        {Input::HoraSalida, entry(QStringLiteral("17:45"), QStringLiteral("Salida"))},
        {Input::DeDia, entry(QStringLiteral("Lunes"), QStringLiteral("De"))},
        {Input::ADia, entry(QStringLiteral("Sábado"), QStringLiteral("A"))},
        {Input::NumSeguro, entry(QStringLiteral("IMSS-4455"), QStringLiteral("Seguro Social (Datos)"))},
        {Input::Foto, entry(QStringLiteral("3"), QStringLiteral("Foto"))},
        {Input::Sueldo, entry(QStringLiteral("1750.25"), QStringLiteral("Sueldo Semanal"))},
        {Input::Cafeteria, entry(QStringLiteral("40"), QStringLiteral("Cafetería"))},
        {Input::Fondo, entry(QStringLiteral("55"), QStringLiteral("Fondo de Ahorros"))},
        {Input::Afore, entry(QStringLiteral("70"), QStringLiteral("Afore"))},
        {Input::Vales, entry(QStringLiteral("30"), QStringLiteral("Vales"))},
        {Input::Seguro, entry(QStringLiteral("95.5"), QStringLiteral("Seguro Social (Nomina)"))},
    };
}

// The refusal of one field, as the message words it.
QString refusedField(const QString &line)
{
    // The heading is in the singular and the closing full stop is added here, so callers pass the
    // line without one. The wording for several fields is built in
    // everyBadFieldIsListedInTheFormsOrder().
    return QStringLiteral("No se guardó nada. Corrija este campo y pulse Aceptar:\n\n• %1.").arg(line);
}

// These endings are shared by the empty and the unreadable case of a kind of field. They carry no
// full stop, as it is added when the whole line is put together.
const QString anHour = QStringLiteral("escriba una hora, por ejemplo «08:00»");
const QString digitsOnly =
    QStringLiteral("escriba solo cifras, sin espacios ni guiones, por ejemplo «5512345678»");
// The example follows the system's decimal point, so the text is built when asked for: «1500.50»
// where the point is a dot, «1500,50» where it is a comma.
QString anAmount()
{
    return QStringLiteral("escriba una cantidad, por ejemplo «1500%1» o «1500»")
        .arg(QLocale::system().decimalPoint() + QStringLiteral("50"));
}

// One mistake to put into a valid form: the field and the text that replaces its good one.
struct BadField
{
    Input input;
    QString text;
};

} // namespace

// Has to stand at global scope, outside the unnamed namespace that holds the type. It lets a
// QList<BadField> be a column of a test table.
Q_DECLARE_METATYPE(BadField)

class TestNewEmployee : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void storesBothRecords();
    void refusals_data();
    void refusals();
    void firstFieldInTheFormsOrderIsNamed_data();
    void firstFieldInTheFormsOrderIsNamed();
    void everyBadFieldIsListedInTheFormsOrder_data();
    void everyBadFieldIsListedInTheFormsOrder();
    void failedSecondRecordLeavesNeither();

private:
    // Not a slot, so Qt Test does not run it as a test.
    QString field(const QString &table, const QString &numCon, const QString &name);

    // Declared before the operation whose views are open on its store, and so destroyed after it.
    std::unique_ptr<DatabaseFixture> m_db;
    std::unique_ptr<NewEmployee> m_employee;
};

// Every test starts with one personal record and two payroll records. The counts checked later
// build on this: 1 and 2 when nothing was stored, 2 and 3 after one new employee.
void TestNewEmployee::init()
{
    m_db = std::make_unique<DatabaseFixture>();
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("Ana Pérez"), QStringLiteral("a"));
    m_db->addRecord(Schema::nomina(), {{QStringLiteral("NumCon"), QStringLiteral("A001")}});
    // A payroll record whose personal record is missing still holds its number.
    m_db->addRecord(Schema::nomina(), {{QStringLiteral("NumCon"), QStringLiteral("N777")}});
    m_employee = std::make_unique<NewEmployee>();
    // Both views have to be open before add() is called, as the operation writes to both tables.
    QVERIFY(m_employee->datos()->open(&m_db->store()));
    QVERIFY(m_employee->nomina()->open(&m_db->store()));
}

void TestNewEmployee::cleanup()
{
    // The operation and its open views go before the store they are open on.
    m_employee.reset();
    m_db.reset();
}

QString TestNewEmployee::field(const QString &table, const QString &numCon, const QString &name)
{
    RecordView view(table, RecordView::Access::ReadOnly);
    view.open(&m_db->store());
    view.FindFirst(QStringLiteral("NumCon"), numCon);
    return view.NoMatch() ? QStringLiteral("<none>") : view.Fields(name);
}

void TestNewEmployee::storesBothRecords()
{
    const NewEmployee::Result result = m_employee->add(&m_db->store(), goodForm());
    QCOMPARE(result.kind, Kind::Stored);
    QCOMPARE(result.message, QStringLiteral("¡Datos almacenados!"));

    // One personal record from init() plus the new one; payroll goes from two to three.
    QCOMPARE(m_db->count(Schema::datos()), 2);
    QCOMPARE(m_db->count(Schema::nomina()), 3);
    const QString d = Schema::datos();
    const QString n = Schema::nomina();
    const QString c = QStringLiteral("C003");
    QCOMPARE(field(d, c, QStringLiteral("NúmeroControl")), c);
    // The apostrophe and the double quotes have to arrive unchanged, though both are quoting marks
    // in SQL.
    QCOMPARE(field(d, c, QStringLiteral("Nombre")), QStringLiteral("Carla O'Neil \"La Jefa\""));
    QCOMPARE(field(d, c, QStringLiteral("DomicilioPart")), QStringLiteral("Av. Juárez 100"));
    // The typed 0445551234 comes back without its leading zero, as telephones are kept as numbers.
    QCOMPARE(field(d, c, QStringLiteral("TeléfonoPart")), QStringLiteral("445551234"));
    QCOMPARE(field(d, c, QStringLiteral("SeguroSocial")), QStringLiteral("IMSS-4455"));
    // Hours are typed as 08:00 and read back with seconds.
    QCOMPARE(field(d, c, QStringLiteral("HoraEntrada")), QStringLiteral("08:00:00"));
    QCOMPARE(field(d, c, QStringLiteral("HoraSalida")), QStringLiteral("17:45:00"));
    QCOMPARE(field(d, c, QStringLiteral("De(día)")), QStringLiteral("Lunes"));
    QCOMPARE(field(d, c, QStringLiteral("A(día)")), QStringLiteral("Sábado"));
    QCOMPARE(field(d, c, QStringLiteral("Foto")), QStringLiteral("3"));
    QCOMPARE(field(n, c, QStringLiteral("NumeroControl")), c);
    QCOMPARE(field(n, c, QStringLiteral("SalarioSemanal")), QStringLiteral("1750.25"));
    // Both tables have a field called SeguroSocial: the personal one holds the insurance number
    // IMSS-4455, the payroll one this amount.
    QCOMPARE(field(n, c, QStringLiteral("SeguroSocial")), QStringLiteral("95.5"));
    QCOMPARE(field(n, c, QStringLiteral("ServCafeteria")), QStringLiteral("40"));
    QCOMPARE(field(n, c, QStringLiteral("FondoAhorros")), QStringLiteral("55"));
    QCOMPARE(field(n, c, QStringLiteral("Afore")), QStringLiteral("70"));
    QCOMPARE(field(n, c, QStringLiteral("Vales")), QStringLiteral("30"));
    // The hash is salted, so no fixed value can be expected. The test verifies the password
    // against it and makes sure the plain text is not part of it.
    const QString stored = field(d, c, QStringLiteral("ConreseñaEntrada"));
    QVERIFY(VerifyPassword(password, stored));
    QVERIFY(!stored.contains(password));
}

// Each row spoils one field of a valid form. The message is either the exact text or, where it
// contains " ... ; ", a head and a tail between which the reason may be worded freely. refusals()
// splits it at that mark.
void TestNewEmployee::refusals_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty control number")
        << Input::NumCon << QString()
        << refusedField(QStringLiteral("Número de Control: está vacío; escriba el número con que el empleado "
                                       "entrará, por ejemplo «A001»"));
    QTest::newRow("empty password")
        << Input::Contrasena << QString()
        << refusedField(QStringLiteral("Contraseña: está vacía; escriba la contraseña del empleado: sin ella no "
                                       "podría registrar su entrada ni su salida"));
    // The %1 is filled with the number as typed, so a001 is reported as a001 although the record
    // says A001.
    const QString inUse = QStringLiteral("El número de control «%1» ya está en uso: no se guardó nada.\n\n"
                                         "Escriba otro número de control.");
    QTest::newRow("number in use")
        << Input::NumCon << QStringLiteral("A001") << inUse.arg(QStringLiteral("A001"));
    QTest::newRow("number in use, other case")
        << Input::NumCon << QStringLiteral("a001") << inUse.arg(QStringLiteral("a001"));
    // Only N777's payroll record exists, so looking in the personal table alone would let this
    // number through.
    QTest::newRow("number in use in payroll only")
        << Input::NumCon << QStringLiteral("n777") << inUse.arg(QStringLiteral("n777"));
    // This row and the next two leave one field of each converted kind empty: an amount, a time
    // and a number. Each kind has its own example in the message.
    QTest::newRow("empty amount") << Input::Vales << QString()
                                  << refusedField(QStringLiteral("Vales: está vacío; ") + anAmount());
    QTest::newRow("empty time") << Input::HoraSalida << QString()
                                << refusedField(QStringLiteral("Salida: está vacío; ") + anHour);
    QTest::newRow("empty number") << Input::TelefonoCel << QString()
                                  << refusedField(QStringLiteral("Teléfono Celular: está vacío; ")
                                                  + digitsOnly);
    // Between the label and the example, the store's own reason.
    QTest::newRow("bad amount") << Input::Sueldo << QStringLiteral("mil pesos")
                                << QStringLiteral("Sueldo Semanal: «mil pesos» ... ; ") + anAmount();
    QTest::newRow("bad time") << Input::HoraEntrada << QStringLiteral("25:99")
                              << QStringLiteral("Entrada: «25:99» ... ; ") + anHour;
    QTest::newRow("bad number") << Input::TelefonoPart << QStringLiteral("55-12-34")
                                << QStringLiteral("Teléfono Particular: «55-12-34» ... ; ") + digitsOnly;
}

void TestNewEmployee::refusals()
{
    QFETCH(Input, input);
    QFETCH(QString, text);
    QFETCH(QString, message);

    NewEmployee::Form form = goodForm();
    // Only the text changes; the label stays, as the expected message needs it.
    form[input].text = text;
    const NewEmployee::Result result = m_employee->add(&m_db->store(), form);
    QCOMPARE(result.kind, Kind::Refused);
    QCOMPARE(result.field, input);
    // field holds the first field to correct and fields the whole list, so with one mistake both
    // name the same one.
    QCOMPARE(result.fields, QList<Input>{input});
    // For "mil pesos" the head is the heading with «mil pesos» and the tail is the amount example.
    // refusedField() closes the head with a full stop that the real message does not have at that
    // point, so chopped(1) takes it off before comparing.
    if (message.contains(QStringLiteral(" ... ; "))) {
        const QString head = refusedField(message.section(QStringLiteral(" ... ; "), 0, 0));
        const QString tail = message.section(QStringLiteral(" ... ; "), 1) + QStringLiteral(".");
        // Matching both ends would also accept a message with no reason. The length rules that
        // out: with the dropped full stop and the "; " counted in, the reason must take at least
        // five characters, including the blank before it.
        QVERIFY2(result.message.startsWith(head.chopped(1))
                     && result.message.endsWith(QStringLiteral("; ") + tail)
                     && result.message.size() > head.size() + tail.size() + 5,
                 qPrintable(result.message));
    } else {
        QCOMPARE(result.message, message);
    }
    // A refusal writes to neither table, so both counts are still those of init().
    QCOMPARE(m_db->count(Schema::datos()), 1);
    QCOMPARE(m_db->count(Schema::nomina()), 2);

    // Corrected, the same operation stores the employee once.
    form[input].text = goodForm().value(input).text;
    // The same object is used again, so a refusal must not leave its views or the store in a state
    // that blocks the next attempt.
    QCOMPARE(m_employee->add(&m_db->store(), form).kind, Kind::Stored);
    QCOMPARE(m_db->count(Schema::datos()), 2);
    QCOMPARE(m_db->count(Schema::nomina()), 3);
}

// Each row takes two fields from neighbouring stages of the check and spoils both; field must name
// the earlier one.
void TestNewEmployee::firstFieldInTheFormsOrderIsNamed_data()
{
    QTest::addColumn<Input>("earlier");
    QTest::addColumn<Input>("later");

    QTest::newRow("number before password") << Input::NumCon << Input::Contrasena;
    // An empty password is reported ahead of fields whose text has to be converted to a time, a
    // number or an amount.
    QTest::newRow("password before every conversion") << Input::Contrasena << Input::HoraEntrada;
    QTest::newRow("times in the form's order") << Input::HoraEntrada << Input::HoraSalida;
    QTest::newRow("personal record before payroll") << Input::TelefonoCel << Input::Sueldo;
    QTest::newRow("payroll in the form's order") << Input::Sueldo << Input::Seguro;
}

void TestNewEmployee::firstFieldInTheFormsOrderIsNamed()
{
    QFETCH(Input, earlier);
    QFETCH(Input, later);

    NewEmployee::Form form = goodForm();
    // Clearing is enough to spoil the fields used here, since each of them must be filled in.
    form[earlier].text.clear();
    form[later].text.clear();
    const NewEmployee::Result result = m_employee->add(&m_db->store(), form);
    QCOMPARE(result.kind, Kind::Refused);
    QCOMPARE(result.field, earlier);
}

void TestNewEmployee::everyBadFieldIsListedInTheFormsOrder_data()
{
    QTest::addColumn<QList<BadField>>("bad"); // in any order
    QTest::addColumn<QStringList>("lines");   // what the message lists, in the form's order

    // The mistakes are given as Salida, telephone, Entrada and expected as telephone, Entrada,
    // Salida, so a list kept in the order of the input would fail.
    QTest::newRow("hours and a telephone")
        << QList<BadField>{{Input::HoraSalida, QString()},
                           {Input::TelefonoPart, QStringLiteral("55-12-34")},
                           {Input::HoraEntrada, QStringLiteral("25:99")}}
        << QStringList{QStringLiteral("Teléfono Particular: «55-12-34» no es un número; ") + digitsOnly,
                       QStringLiteral("Entrada: «25:99» no es una hora; ") + anHour,
                       QStringLiteral("Salida: está vacío; ") + anHour};
    // Mixes empty and unreadable texts over both records, to show that an empty number or password
    // does not stop the later fields from being checked.
    QTest::newRow("every kind, the form's last field first")
        << QList<BadField>{{Input::Vales, QStringLiteral("treinta")},
                           {Input::Sueldo, QString()},
                           {Input::HoraEntrada, QStringLiteral("ocho")},
                           {Input::TelefonoCel, QString()},
                           {Input::Contrasena, QString()},
                           {Input::NumCon, QString()}}
        << QStringList{QStringLiteral("Número de Control: está vacío; escriba el número con que el empleado "
                                      "entrará, por ejemplo «A001»"),
                       QStringLiteral("Contraseña: está vacía; escriba la contraseña del empleado: sin ella no "
                                      "podría registrar su entrada ni su salida"),
                       QStringLiteral("Teléfono Celular: está vacío; ") + digitsOnly,
                       QStringLiteral("Entrada: «ocho» no es una hora; ") + anHour,
                       QStringLiteral("Sueldo Semanal: está vacío; ") + anAmount(),
                       QStringLiteral("Vales: «treinta» no es una cantidad; ") + anAmount()};
    // The labels tell the two fields apart in the message. "9.5.5" fails as an amount because of
    // its second dot.
    QTest::newRow("the two Seguro Social, personal and payroll")
        << QList<BadField>{{Input::Seguro, QStringLiteral("9.5.5")}, {Input::Afore, QString()}}
        << QStringList{QStringLiteral("Seguro Social (Nomina): «9.5.5» no es una cantidad; ") + anAmount(),
                       QStringLiteral("Afore: está vacío; ") + anAmount()};
}

// One press of Aceptar names all there is to correct, so that the administrator
// does not find the next mistake only after correcting the last one.
void TestNewEmployee::everyBadFieldIsListedInTheFormsOrder()
{
    QFETCH(QList<BadField>, bad);
    QFETCH(QStringList, lines);

    NewEmployee::Form form = goodForm();
    for (const BadField &field : bad)
        form[field.input].text = field.text;
    const NewEmployee::Result result = m_employee->add(&m_db->store(), form);
    QCOMPARE(result.kind, Kind::Refused);

    QList<Input> inOrder;
    for (const BadField &field : bad)
        inOrder << field.input;
    // Sorting by enum value gives the form's order, so the enumerators of Input have to stay in
    // the order in which the form shows its fields.
    std::sort(inOrder.begin(), inOrder.end());
    QCOMPARE(result.fields, inOrder);
    QCOMPARE(result.field, inOrder.first());
    QStringList listed;
    // Gives each line the bullet and full stop that refusedField() gives to a single one.
    for (const QString &line : lines)
        listed << QStringLiteral("• ") + line + QLatin1Char('.');
    // The count in the heading comes from the expected lines; three mistakes give "estos 3
    // campos". Comparing the whole text also catches a line too many or one out of order.
    QCOMPARE(
        result.message,
        QStringLiteral("No se guardó nada. Corrija estos %1 campos y pulse Aceptar:\n\n").arg(lines.size())
            + listed.join(QLatin1Char('\n')));
    QCOMPARE(m_db->count(Schema::datos()), 1);
    QCOMPARE(m_db->count(Schema::nomina()), 2);
}

void TestNewEmployee::failedSecondRecordLeavesNeither()
{
    // RAISE(ABORT, ...) inside a trigger is SQLite's own syntax, so the test has no way to provoke
    // the failure on PostgreSQL.
    if (TestBackend::isPostgres())
        QSKIP("the refusing trigger is written for SQLite");
    QSqlQuery query(m_db->store().connection());
    // Makes the database itself reject the payroll record while the form is valid, so the failure
    // comes during storing and not from the checks before it.
    QVERIFY(query.exec(QStringLiteral("CREATE TRIGGER refuse_payroll BEFORE INSERT ON \"tbNomina\" "
                                      "BEGIN SELECT RAISE(ABORT, 'nómina rechazada'); END")));

    const NewEmployee::Result result = m_employee->add(&m_db->store(), goodForm());
    // Failed is the database's refusal and Refused is a mistake in the form; only the latter names
    // a field to correct.
    QCOMPARE(result.kind, Kind::Failed);
    QVERIFY2(result.message.startsWith(QStringLiteral("No se guardó el empleado (ni sus datos ni su nómina): "))
                 && result.message.contains(QStringLiteral("nómina rechazada")),
             qPrintable(result.message));
    // The personal record must be gone as well, or the employee would exist without payroll.
    QCOMPARE(m_db->count(Schema::datos()), 1);
    QCOMPARE(m_db->count(Schema::nomina()), 2);

    QVERIFY(query.exec(QStringLiteral("DROP TRIGGER refuse_payroll")));
    // Storing works again once the trigger is dropped, so the failed attempt left no open
    // transaction or half-made record behind.
    QCOMPARE(m_employee->add(&m_db->store(), goodForm()).kind, Kind::Stored);
    QCOMPARE(m_db->count(Schema::datos()), 2);
    QCOMPARE(m_db->count(Schema::nomina()), 3);
}

TIKORA_TEST_MAIN_GUILESS(TestNewEmployee)
#include "tst_newemployee.moc"
