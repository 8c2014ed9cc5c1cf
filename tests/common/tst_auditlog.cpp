// The audit log written by the store's own write paths, on the file or (with
// -backend postgres) the test server: each kind of write leaves its rows, and a
// forced failure of the change or of the log's insert leaves neither.
#include "DatabaseFixture.h"
#include "TestBackend.h"
#include "TestFolders.h"

#include "employees/EmployeeDismissal.h"
#include "employees/EmployeePassword.h"
#include "employees/ManualRegistration.h"
#include "employees/NewEmployee.h"
#include "platform/Clock.h"
#include "platform/SystemIdentity.h"
#include "store/AuditScope.h"
#include "store/FieldConversion.h"
#include "store/PendingEdits.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Serves both as the new employee's password and as the changed one, so one search of the log's
// rows covers either write.
const QString secret = QStringLiteral("Clave-Ñ-9");

// The texts a window holds for the record shown, as a window hands them over.
class TypedEdits : public PendingEdits
{
public:
    // Read through pendingEdits(), so they may be filled after the object is handed to the view,
    // as long as they are there by writeBack().
    FieldTexts texts;
    FieldTexts pendingEdits() const override { return texts; }
    void editsWritten() override { }
};

// C003 is a number init() does not add, so the addition meets no duplicate. Each value has to pass
// the form's checks, because perform() ends the run when the form is refused.
NewEmployee::Form newEmployeeForm()
{
    const auto entry = [](const QString &text) { return NewEmployee::Entry{text, text}; };
    return {
        {NewEmployee::Input::NumCon, entry(QStringLiteral("C003"))},
        {NewEmployee::Input::Contrasena, entry(secret)},
        {NewEmployee::Input::HoraEntrada, entry(QStringLiteral("08:00"))},
        {NewEmployee::Input::Nombre, entry(QStringLiteral("Carla Núñez"))},
        {NewEmployee::Input::HoraSalida, entry(QStringLiteral("17:00"))},
        {NewEmployee::Input::DeDia, entry(QStringLiteral("Lunes"))},
        {NewEmployee::Input::ADia, entry(QStringLiteral("Viernes"))},
        {NewEmployee::Input::Puesto, entry(QStringLiteral("Supervisora"))},
        {NewEmployee::Input::Departamento, entry(QStringLiteral("Producción"))},
        {NewEmployee::Input::Domicilio, entry(QStringLiteral("Av. Juárez 100"))},
        {NewEmployee::Input::TelefonoPart, entry(QStringLiteral("0445551234"))},
        {NewEmployee::Input::TelefonoCel, entry(QStringLiteral("5512345678"))},
        {NewEmployee::Input::NumSeguro, entry(QStringLiteral("IMSS-4455"))},
        {NewEmployee::Input::Foto, entry(QStringLiteral("3"))},
        {NewEmployee::Input::Sueldo, entry(QStringLiteral("1500"))},
        {NewEmployee::Input::Cafeteria, entry(QStringLiteral("40"))},
        {NewEmployee::Input::Fondo, entry(QStringLiteral("55"))},
        {NewEmployee::Input::Afore, entry(QStringLiteral("70"))},
        {NewEmployee::Input::Vales, entry(QStringLiteral("30"))},
        {NewEmployee::Input::Seguro, entry(QStringLiteral("95.5"))},
    };
}

} // namespace

class TestAuditLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void eachWriteAndItsRowsStandOrFallTogether_data();
    void eachWriteAndItsRowsStandOrFallTogether();
    void rowsSayWhoWhereAndWhen();
    void registrationsLeaveNoRow();
    void logRowsCannotBeChangedOrRemoved();

private:
    bool perform(const QString &kind);
    // Every record of every table but the log, as text, and the log's rows as
    // "action|number|field|old|new".
    QStringList records();
    QStringList logRows();
    void exec(const QString &sql);
    // A trigger that makes every insert or update of the table fail.
    void refuse(const QString &table, const QString &event);

    std::unique_ptr<DatabaseFixture> m_db;
};

// The clock is pinned before the first record is written, so the moment in a log row can be
// compared to the second.
void TestAuditLog::init()
{
    Clock::setFixed(QDateTime(QDate(2026, 12, 24), QTime(9, 30, 15)));
    m_db = std::make_unique<DatabaseFixture>();
    // These two values are the old ones in the expected write-back rows. Departamento is left
    // unset, so its row shows an empty old value.
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("Ana Pérez"), QStringLiteral("de Ana"),
                      {{QStringLiteral("Puesto"), QStringLiteral("Cajera")},
                       {QStringLiteral("TeléfonoPart"), QStringLiteral("5551234")}});
    // The payroll case updates this record by its key, 1, and expects its 1200 as the old value.
    m_db->addRecord(Schema::nomina(),
                    {{QStringLiteral("NumCon"), QStringLiteral("A001")},
                     {QStringLiteral("SalarioSemanal"), QStringLiteral("1200")}});
}

// Undoes init() in reverse: the database goes while the clock is still pinned.
void TestAuditLog::cleanup()
{
    m_db.reset();
    Clock::reset();
}

// Runs on the store's connection but past its write methods. A statement that fails ends the run,
// since a trigger not made, or not dropped, would leave the steps after it proving nothing.
void TestAuditLog::exec(const QString &sql)
{
    QSqlQuery query(m_db->store().connection());
    if (!query.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
}

void TestAuditLog::refuse(const QString &table, const QString &event)
{
    // The name comes from the event alone: INSERT gives "prueba_insert" whatever the table. The
    // cases that insert use that name twice, on their own table and then on the log, so the first
    // trigger must be dropped before the second is made.
    const QString name = QStringLiteral("\"prueba_%1\"").arg(event.toLower());
    if (TestBackend::isPostgres()) {
        // PostgreSQL triggers call a function, which outlives the dropped trigger; OR REPLACE lets
        // the second refuse() of a case define it again.
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION prueba_falla() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$BEGIN RAISE EXCEPTION 'falla forzada'; END$$"));
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"%3\" FOR EACH ROW EXECUTE FUNCTION prueba_falla()")
                 .arg(name, event, table));
    } else {
        // ABORT undoes the failing statement but keeps the transaction open with what it did
        // before. Earlier statements of the same change are therefore gone only if the write path
        // rolls back.
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON \"%3\" BEGIN SELECT RAISE(ABORT, 'falla forzada'); END")
                 .arg(name, event, table));
    }
}

QStringList TestAuditLog::records()
{
    QStringList all;
    StoreError error;
    for (const TableDef &table : Schema::tables()) {
        // The log is compared apart, through logRows(), so that a failure shows whether the data
        // or the log was left changed.
        if (table.name == Schema::bitacora())
            continue;
        m_db->store().forEachRecord(
            table.name,
            [&](const StoredRecord &record) {
                QStringList values;
                // Goes by the schema's field order, so two readings of an unchanged record give
                // the same text. A null and an empty value both come out as empty text.
                for (const FieldDef &field : table.fields)
                    values << record.values.value(field.name).toString();
                all << table.name + QLatin1Char(':') + values.join(QLatin1Char('|'));
                return true;
            },
            &error);
    }
    return all;
}

// Rows are kept in the order the store hands them over, which the tests take as the order of
// writing: new ones are expected at the end.
QStringList TestAuditLog::logRows()
{
    QStringList rows;
    StoreError error;
    m_db->store().forEachRecord(
        Schema::bitacora(),
        [&](const StoredRecord &record) {
            QStringList values;
            // The names hold accented letters, so they are read as UTF-8. A dismissal comes out as
            // "baja|A001|Baja||2026-12-24", the empty place being the old value.
            for (const char *field : {"Acción", "NumCon", "Campo", "Anterior", "Nuevo"})
                values << record.values.value(QString::fromUtf8(field)).toString();
            rows << values.join(QLatin1Char('|'));
            return true;
        },
        &error);
    return rows;
}

// Makes one write of the given kind and returns whether it was stored. It is called again after
// each forced failure, so it must not depend on anything an earlier call left behind; only
// "reactivation" needs a dismissal before it.
bool TestAuditLog::perform(const QString &kind)
{
    Store &store = m_db->store();
    StoreError error;
    const auto ana =
        store.findFirst(Schema::datos(), QStringLiteral("NumCon"), QStringLiteral("A001"), &error);
    // Looked up on every call, so a failed write that lost the employee stops the run here.
    if (!ana || !ana->isValid())
        qFatal("A001 is missing");
    if (kind == QLatin1String("write-back")) {
        // As a window writes its edits back: every field it shows, changed or not.
        RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
        // Nothing moves the view after this, so the edits go to the record it shows on opening,
        // that of A001.
        view.open(&store);
        TypedEdits edits;
        view.setPendingEdits(&edits);
        // Nombre is the stored text, so four texts make three log rows.
        edits.texts = {{QStringLiteral("Nombre"), QStringLiteral("Ana Pérez")},
                       {QStringLiteral("Puesto"), QStringLiteral("Gerente")},
                       {QStringLiteral("TeléfonoPart"), QStringLiteral("5559876")},
                       {QStringLiteral("Departamento"), QStringLiteral("Ventas")}};
        const bool written = view.writeBack();
        // The view holds a pointer to the edits, which are declared after it and so destroyed
        // first; it has to let go of them before the block ends.
        view.setPendingEdits(nullptr);
        return written;
    }
    // Amounts are handed over in ten-thousandths: 15000000 / 10000 = 1500, the new value the log
    // row shows.
    if (kind == QLatin1String("payroll"))
        return store.update(Schema::nomina(), 1,
                            {{QStringLiteral("SalarioSemanal"), qint64(15000000)}}, &error);
    // Both views are opened on the store before add(), which writes the employee's record and the
    // payroll one.
    if (kind == QLatin1String("new employee")) {
        NewEmployee employee;
        employee.datos()->open(&store);
        employee.nomina()->open(&store);
        const NewEmployee::Result result = employee.add(&store, newEmployeeForm());
        // A refusal of the form would prove nothing here.
        if (result.kind == NewEmployee::Result::Kind::Refused)
            qFatal("%s", qPrintable(result.message));
        return result.kind == NewEmployee::Result::Kind::Stored;
    }
    // The number is given in lower case while the expected row says A001: the log carries the
    // number as stored, not as typed. The dismissal and the manual registration do the same.
    if (kind == QLatin1String("password"))
        return EmployeePassword::change(&store, QStringLiteral("a001"), secret, secret).outcome
            == EmployeePassword::Outcome::Changed;
    if (kind == QLatin1String("dismissal"))
        return EmployeeDismissal::dismiss(&store, QStringLiteral("a001"), QDate(2026, 12, 24)).outcome
            == EmployeeDismissal::Outcome::Changed;
    if (kind == QLatin1String("reactivation"))
        return EmployeeDismissal::reinstate(&store, QStringLiteral("A001")).outcome
            == EmployeeDismissal::Outcome::Changed;
    if (kind == QLatin1String("manual registration"))
        return ManualRegistration::add(&store, QStringLiteral("a001"), QDate(2026, 12, 23),
                                       ManualRegistration::Kind::Exit, QTime(16, 0),
                                       QStringLiteral("Olvidó marcar"))
                   .outcome
            == ManualRegistration::Outcome::Stored;
    // Both kinds make the same three inserts; only the open scope tells them apart. The scope is
    // declared outside the transaction, so it is still there when the transaction ends.
    if (kind == QLatin1String("overtime import") || kind == QLatin1String("copy")) {
        std::unique_ptr<AuditScope> scope;
        if (kind == QLatin1String("copy"))
            scope = std::make_unique<AuditScope>(store, QStringLiteral("copia"), AuditScope::Kind::Summary,
                                                 QStringLiteral("origen.mdb"));
        return store.transaction(
            [&](StoreError *err) {
                // Three weeks, hence the 3 in the expected summary rows. The first insert that
                // fails returns false, which makes the whole transaction fail.
                for (const char *week : {"50", "51", "52"}) {
                    if (!store.insert(Schema::horasExtras(),
                                      {{QStringLiteral("NumCon"), QStringLiteral("A001")},
                                       {QStringLiteral("Semana"), QString::fromLatin1(week)}},
                                      err))
                        return false;
                }
                return true;
            },
            &error);
    }
    // Also catches a misspelt kind in the data table, which would otherwise pass for a write that
    // failed.
    qFatal("unknown kind %s", qPrintable(kind));
}

// Each line names a kind for perform(), the table and event whose trigger makes it fail, and the
// exact rows a successful write adds, in order.
void TestAuditLog::eachWriteAndItsRowsStandOrFallTogether_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table"); // the one the change writes to
    QTest::addColumn<QString>("event");
    QTest::addColumn<QStringList>("rows");

    const QString datos = Schema::datos();
    // The order of these rows is checked too, and it is not the order in which perform() lists the
    // texts.
    QTest::newRow("write-back") << "write-back" << datos << "UPDATE"
                                << QStringList{"modificación|A001|Puesto|Cajera|Gerente",
                                               "modificación|A001|Departamento||Ventas",
                                               "modificación|A001|TeléfonoPart|5551234|5559876"};
    QTest::newRow("payroll") << "payroll" << Schema::nomina() << "UPDATE"
                             << QStringList{"modificación|A001|SalarioSemanal|1200|1500"};
    // The refusal is put on the payroll insert, so the employee's own record must be gone as well.
    // The addition leaves one row with the name, not one per field.
    QTest::newRow("new employee") << "new employee" << Schema::nomina() << "INSERT"
                                  << QStringList{"alta de empleado|C003|||Carla Núñez"};
    // Old and new are both empty: the row says that the password changed, not from what or to
    // what.
    QTest::newRow("password") << "password" << datos << "UPDATE"
                              << QStringList{"cambio de contraseña|A001|ConreseñaEntrada||"};
    QTest::newRow("dismissal") << "dismissal" << datos << "UPDATE"
                               << QStringList{"baja|A001|Baja||2026-12-24"};
    QTest::newRow("manual registration")
        << "manual registration" << Schema::registroSalidas() << "INSERT"
        << QStringList{QStringLiteral("registro manual|A001|HoraSalida||%1; motivo: Olvidó marcar")
                           .arg(FieldConversion::momentText(QDateTime(QDate(2026, 12, 23), QTime(16, 0))))};
    // One row counts all three inserts.
    QTest::newRow("overtime import")
        << "overtime import" << Schema::horasExtras() << "INSERT"
        << QStringList{"importación de horas extras||tbHorasExtras/Sanciones||3"};
    QTest::newRow("copy") << "copy" << Schema::horasExtras() << "INSERT"
                          << QStringList{"copia|||origen.mdb|3"};
}

// Tries the same write three times: with its table refusing, with the log refusing, and with
// nothing in the way. The third shows that the first two failed because of the triggers.
void TestAuditLog::eachWriteAndItsRowsStandOrFallTogether()
{
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, event);
    QFETCH(QStringList, rows);
    const QStringList before = records();
    const QStringList logBefore = logRows();

    // The change fails: no row says it happened.
    refuse(table, event);
    QVERIFY(!perform(kind));
    QCOMPARE(records(), before);
    QCOMPARE(logRows(), logBefore);
    // PostgreSQL wants the table named when a trigger is dropped; SQLite does not accept it.
    exec(QStringLiteral("DROP TRIGGER \"prueba_%1\"%2")
             .arg(event.toLower(),
                  TestBackend::isPostgres() ? QStringLiteral(" ON \"%1\"").arg(table) : QString()));

    // The log refuses its row: the change is not stored either.
    refuse(Schema::bitacora(), QStringLiteral("INSERT"));
    QVERIFY(!perform(kind));
    QCOMPARE(records(), before);
    QCOMPARE(logRows(), logBefore);
    exec(QStringLiteral("DROP TRIGGER \"prueba_insert\"%1")
             .arg(TestBackend::isPostgres() ? QStringLiteral(" ON \"tbBitacora\"") : QString()));

    // The failed tries left nothing, so the readings taken at the start still serve as the
    // baseline.
    QVERIFY(perform(kind));
    QVERIFY(records() != before);
    QCOMPARE(logRows(), logBefore + rows);
    // No password, nor anything made from it, is in the log.
    for (const QString &row : logRows()) {
        QVERIFY(!row.contains(secret));
        // The stored password values carry the name of their hash, so a row holding one would
        // contain this text.
        QVERIFY2(!row.contains(QStringLiteral("argon2")), qPrintable(row));
    }
}

void TestAuditLog::rowsSayWhoWhereAndWhen()
{
    QVERIFY(perform(QStringLiteral("dismissal")));
    QVERIFY(perform(QStringLiteral("reactivation")));
    QList<StoredRecord> rows;
    StoreError error;
    // The same day at both ends takes in that whole day.
    QVERIFY(m_db->store().forEachRecordBetween(
        Schema::bitacora(), QStringLiteral("Día"), QStringLiteral("2026-12-24"), QStringLiteral("2026-12-24"),
        [&](const StoredRecord &record) {
            rows << record;
            return true;
        },
        &error));
    // Both rows carry the same pinned moment, so last() is the reactivation only because rows come
    // in the order written.
    QVERIFY(rows.size() >= 2);
    const StoredRecord &last = rows.last();
    QCOMPARE(last.values.value(QStringLiteral("Acción")).toString(), QStringLiteral("reactivación"));
    // A reactivation is the dismissal reversed: the date is the old value and the new one is
    // empty.
    QCOMPARE(last.values.value(QStringLiteral("Anterior")).toString(), QStringLiteral("2026-12-24"));
    QVERIFY(last.values.value(QStringLiteral("Nuevo")).toString().isEmpty());
    QCOMPARE(last.values.value(QStringLiteral("Día")).toString(), QStringLiteral("2026-12-24"));
    // Only the start is compared, leaving out whatever follows the seconds.
    QVERIFY2(last.values.value(QStringLiteral("Momento")).toString().startsWith(QStringLiteral("2026-12-24T09:30:15")),
             qPrintable(last.values.value(QStringLiteral("Momento")).toString()));
    QCOMPARE(last.values.value(QStringLiteral("Usuario")).toString(), SystemIdentity::userName());
    // Two empty names would have passed the comparison above.
    QVERIFY(!SystemIdentity::userName().isEmpty());
    QCOMPARE(last.values.value(QStringLiteral("Equipo")).toString(), SystemIdentity::hostName());
    QCOMPARE(last.values.value(QStringLiteral("Programa")).toString(),
             QCoreApplication::applicationName());
}

// An ordinary clock registration is not logged, unlike one added by hand, which leaves a "registro
// manual" row.
void TestAuditLog::registrationsLeaveNoRow()
{
    const QStringList logBefore = logRows();
    StoreError error;
    QVERIFY(m_db->store().insert(Schema::registroEntradas(),
                                 {{QStringLiteral("NumCon"), QStringLiteral("A001")},
                                  {QStringLiteral("Momento"), QStringLiteral("2026-12-24T08:00:00-06:00")},
                                  {QStringLiteral("Día"), QStringLiteral("2026-12-24")}},
                                 &error));
    QCOMPARE(logRows(), logBefore);
}

void TestAuditLog::logRowsCannotBeChangedOrRemoved()
{
    // Puts at least one row in the log, so the refusals below have something to protect.
    QVERIFY(perform(QStringLiteral("dismissal")));
    const QStringList logBefore = logRows();
    StoreError error;
    QVERIFY(!m_db->store().update(Schema::bitacora(), 1,
                                  {{QStringLiteral("Nuevo"), QStringLiteral("otra cosa")}}, &error));
    QVERIFY2(error.reason.contains(QStringLiteral("solo admite filas nuevas")), qPrintable(error.reason));
    // Goes past the store, so here it is the database itself that must refuse.
    QSqlQuery query(m_db->store().connection());
    QVERIFY(!query.exec(QStringLiteral("DELETE FROM \"tbBitacora\"")));
    // TRUNCATE does not fire DELETE triggers, so the refusal above says nothing about it.
    if (TestBackend::isPostgres())
        QVERIFY(!query.exec(QStringLiteral("TRUNCATE \"tbBitacora\"")));
    QCOMPARE(logRows(), logBefore);
}

TIKORA_TEST_MAIN_GUILESS(TestAuditLog)

#include "tst_auditlog.moc"
