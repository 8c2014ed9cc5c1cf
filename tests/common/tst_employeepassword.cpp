// An employee's password replaced without a window, on the file or (with
// -backend postgres) the test server: which record the number finds, that only its
// stored value changes and into what, and the refusals that write nothing at all.
#include "DatabaseFixture.h"
#include "TestBackend.h"
#include "TestFolders.h"

#include "employees/EmployeePassword.h"
#include "security/Password.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using Outcome = EmployeePassword::Outcome;
// Needed for the Outcome column of the refusals table, and valid only at global namespace scope.
Q_DECLARE_METATYPE(EmployeePassword::Outcome)

namespace {

// The key of the password among a record's values, used both to read the stored value and to build
// the expected record, so the two cannot drift apart.
const QString passwordField = QStringLiteral("ConreseñaEntrada");
// The password ÑÚ7 starts with. Tests that expect no write check that it still verifies.
const QString oldPassword = QStringLiteral("Vieja-1");
// Blanks and a letter outside ASCII are included, so the text has to reach the hashing and the
// verifying in the same form.
const QString newPassword = QStringLiteral("Nueva clave ñ 2");

} // namespace

class TestEmployeePassword : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void replacesTheFoundRecordsValueOnly_data();
    void replacesTheFoundRecordsValueOnly();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void sameNumberInOtherCaseChangesTheOneSignInFinds();
    void everyChangeIsFreshlySalted();
    void refusedUpdateWritesNothing();

private:
    // Every record of tbDatos as stored, in the table's order.
    QList<StoredRecord> records();
    // Gives the stored value of the first record the number finds, or an empty string when the
    // read fails or nothing matches.
    QString storedValue(const QString &numCon);

    std::unique_ptr<DatabaseFixture> m_db;
};

void TestEmployeePassword::init()
{
    // A new database for each test function and data row, as the tests change passwords and one of
    // them adds a trigger.
    m_db = std::make_unique<DatabaseFixture>();
    m_db->addEmployee(QStringLiteral("A001"), QStringLiteral("Ana Pérez"), QStringLiteral("de Ana"),
                      {{QStringLiteral("Puesto"), QStringLiteral("Cajera")},
                       {QStringLiteral("HoraEntrada"), QStringLiteral("08:00")}});
    // The employee most tests aim at, second in the table and so at position 1 in records(). The
    // neighbours on both sides would show a write to the wrong record.
    m_db->addEmployee(QStringLiteral("ÑÚ7"), QStringLiteral("Íñigo Núñez"), oldPassword,
                      {{QStringLiteral("Puesto"), QStringLiteral("Almacén")},
                       {QStringLiteral("TeléfonoPart"), QStringLiteral("5551234")}});
    m_db->addEmployee(QStringLiteral("C003"), QStringLiteral("Carla Ortiz"), QStringLiteral("de Carla"));
}

void TestEmployeePassword::cleanup()
{
    m_db.reset();
}

QList<StoredRecord> TestEmployeePassword::records()
{
    return m_db->records(Schema::datos());
}

QString TestEmployeePassword::storedValue(const QString &numCon)
{
    StoreError error;
    // A failed read and a find without a match are told apart here: the first gives no record at
    // all, the second one that is not valid. Both end as an empty string.
    const auto record = m_db->store().findFirst(Schema::datos(), QStringLiteral("NumCon"), numCon, &error);
    return record && record->isValid() ? record->values.value(passwordField).toString() : QString();
}

void TestEmployeePassword::replacesTheFoundRecordsValueOnly_data()
{
    // Each spelling has to lead to the same record, the one stored as ÑÚ7.
    QTest::addColumn<QString>("typed");
    QTest::newRow("as stored") << QStringLiteral("ÑÚ7");
    QTest::newRow("other letter case") << QStringLiteral("ñú7");
    QTest::newRow("mixed case") << QStringLiteral("Ñú7");
}

void TestEmployeePassword::replacesTheFoundRecordsValueOnly()
{
    QFETCH(QString, typed);
    const QList<StoredRecord> before = records();

    const EmployeePassword::Result result =
        EmployeePassword::change(&m_db->store(), typed, newPassword, newPassword);
    QCOMPARE(result.outcome, Outcome::Changed);
    QVERIFY(!result.error.isSet());
    // The message repeats the number as it was typed, not as it is stored: for ñú7 it holds «ñú7».
    QVERIFY(result.message(typed).contains(QStringLiteral("«%1»").arg(typed)));

    // Salting makes the stored value differ on each change, so it cannot be compared with a fixed
    // text. It is read back and checked by verifying instead.
    const QString stored = storedValue(QStringLiteral("ÑÚ7"));
    QVERIFY(VerifyPassword(newPassword, stored));
    QVERIFY(!VerifyPassword(oldPassword, stored));
    // The prefix marks an Argon2id hash in its usual encoded form. Together with the next check it
    // shows that the password itself is not what gets stored.
    QVERIFY(stored.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(!stored.contains(newPassword));

    // The same records, the same values, but for that one field of that one record.
    const QList<StoredRecord> after = records();
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        QCOMPARE(after.at(i).key, before.at(i).key);
        QHash<QString, QVariant> expected = before.at(i).values;
        // The value just read and verified serves as the expected one. The comparison then proves
        // that the other fields, and the other records, kept theirs.
        if (i == 1)
            expected.insert(passwordField, stored);
        QCOMPARE(after.at(i).values, expected);
    }
}

void TestEmployeePassword::refusalsWriteNothing_data()
{
    QTest::addColumn<QString>("numCon");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("said"); // part of the window's message

    const QString nothing = QStringLiteral("No se cambió nada");
    // Two empty texts are equal, so a check for equality alone would let this pair through. Plain
    // literals are read as UTF-8 when they go into a QString column.
    QTest::newRow("both empty") << "ÑÚ7"
                                << ""
                                << "" << Outcome::Empty << nothing;
    // An empty password is reported as empty even though the two texts differ as well, so
    // emptiness is decided ahead of the comparison. The next row, with only the confirmation
    // empty, counts as a mismatch.
    QTest::newRow("only the confirmation") << "ÑÚ7"
                                           << ""
                                           << "Nueva" << Outcome::Empty << "vacía";
    QTest::newRow("only the first") << "ÑÚ7"
                                    << "Nueva"
                                    << "" << Outcome::Mismatch << "no coinciden";
    QTest::newRow("different") << "ÑÚ7"
                               << "Nueva1"
                               << "Nueva2" << Outcome::Mismatch << nothing;
    // Letter case counts in a password, unlike in a number.
    QTest::newRow("other letter case") << "ÑÚ7"
                                       << "Nueva"
                                       << "nueva" << Outcome::Mismatch << "no coinciden";
    // Neither text is trimmed before comparing; a blank at the end is part of the password.
    QTest::newRow("trailing space") << "ÑÚ7"
                                    << "Nueva"
                                    << "Nueva " << Outcome::Mismatch << "no coinciden";
    QTest::newRow("unknown number") << "Z999"
                                    << "Nueva"
                                    << "Nueva" << Outcome::NoSuchEmployee
                                    << "Ningún empleado tiene el número de control «Z999»";
    // A find compares the whole text.
    QTest::newRow("number with a space") << "ÑÚ7 "
                                         << "Nueva"
                                         << "Nueva" << Outcome::NoSuchEmployee << "«ÑÚ7 »";
    // ÑÚ begins the stored ÑÚ7 but is not all of it, so it finds nobody.
    QTest::newRow("part of a number") << "ÑÚ"
                                      << "Nueva"
                                      << "Nueva" << Outcome::NoSuchEmployee << "«ÑÚ»";
}

void TestEmployeePassword::refusalsWriteNothing()
{
    QFETCH(QString, numCon);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(Outcome, outcome);
    QFETCH(QString, said);
    const QList<StoredRecord> before = records();

    const EmployeePassword::Result result =
        EmployeePassword::change(&m_db->store(), numCon, password, confirmation);
    QCOMPARE(result.outcome, outcome);
    QVERIFY2(result.message(numCon).contains(said), qPrintable(result.message(numCon)));
    // The message must not give away the password. The empty case is left out because every string
    // contains the empty string, so the check would fail there for no reason.
    if (!password.isEmpty())
        QVERIFY(!result.message(numCon).contains(password));

    const QList<StoredRecord> after = records();
    QCOMPARE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i).values, before.at(i).values);
    // Beyond equal stored values, the old password still has to verify. This is checked on ÑÚ7
    // also in the rows that name a number nobody has.
    QVERIFY(VerifyPassword(oldPassword, storedValue(QStringLiteral("ÑÚ7"))));
}

// Numbers are not unique: of two that differ in letter case only, the sign-in
// finds the first, so the first is the one whose password is reset, whichever
// spelling is given.
void TestEmployeePassword::sameNumberInOtherCaseChangesTheOneSignInFinds()
{
    // Added after the three records of init, so it stands at position 3, behind the ÑÚ7 at 1.
    m_db->addEmployee(QStringLiteral("ñú7"), QStringLiteral("Otro Núñez"), QStringLiteral("del otro"));
    QCOMPARE(
        EmployeePassword::change(&m_db->store(), QStringLiteral("ñú7"), newPassword, newPassword).outcome,
        Outcome::Changed);

    const QList<StoredRecord> all = records();
    QCOMPARE(all.size(), 4);
    // The typed ñú7 is the exact spelling of the record at 3, yet the one at 1 gets the new
    // password. An exact match has no precedence over an earlier one.
    QVERIFY(VerifyPassword(newPassword, all.at(1).values.value(passwordField).toString()));
    QVERIFY(VerifyPassword(QStringLiteral("del otro"), all.at(3).values.value(passwordField).toString()));
    QVERIFY(VerifyPassword(newPassword, storedValue(QStringLiteral("ÑÚ7"))));
}

void TestEmployeePassword::everyChangeIsFreshlySalted()
{
    // The same employee gets the same password twice. The second change has to store a new value
    // rather than keep or repeat the first.
    QCOMPARE(
        EmployeePassword::change(&m_db->store(), QStringLiteral("A001"), newPassword, newPassword).outcome,
        Outcome::Changed);
    const QString first = storedValue(QStringLiteral("A001"));
    QCOMPARE(
        EmployeePassword::change(&m_db->store(), QStringLiteral("A001"), newPassword, newPassword).outcome,
        Outcome::Changed);
    const QString second = storedValue(QStringLiteral("A001"));
    // Different values that both accept the same password: each carries its own salt, which
    // verifying takes from the value itself.
    QVERIFY(first != second);
    QVERIFY(VerifyPassword(newPassword, first));
    QVERIFY(VerifyPassword(newPassword, second));
    // Another employee's password set to the same text is no copy of this value either.
    QCOMPARE(
        EmployeePassword::change(&m_db->store(), QStringLiteral("C003"), newPassword, newPassword).outcome,
        Outcome::Changed);
    QVERIFY(storedValue(QStringLiteral("C003")) != second);
}

// A rule the store enforces (here a trigger, standing in for a full disk) refuses
// the update: the employee keeps the old password, and the message says why.
void TestEmployeePassword::refusedUpdateWritesNothing()
{
    // Runs on the store's own connection, so the trigger lands in the very database the change is
    // about to update.
    QSqlQuery query(m_db->store().connection());
    // PostgreSQL needs the trigger function to exist before the trigger that names it, hence two
    // statements in this order. SQLite takes the body within the trigger, where RAISE(ABORT) fails
    // the update and undoes it.
    const QStringList refuseEveryUpdate = TestBackend::isPostgres()
        ? QStringList{QStringLiteral("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger AS $$ "
                                     "BEGIN RAISE EXCEPTION 'no changes now'; END $$ LANGUAGE plpgsql"),
                      QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"tbDatos\" "
                                     "FOR EACH ROW EXECUTE FUNCTION refuse()")}
        : QStringList{QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON \"tbDatos\" "
                                     "BEGIN SELECT RAISE(ABORT, 'no changes now'); END")};
    for (const QString &statement : refuseEveryUpdate)
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    const QList<StoredRecord> before = records();

    // The number is found and the passwords agree, so the call gets as far as the update and fails
    // only there.
    const EmployeePassword::Result result =
        EmployeePassword::change(&m_db->store(), QStringLiteral("ñú7"), newPassword, newPassword);
    QCOMPARE(result.outcome, Outcome::Failed);
    const QString message = result.message(QStringLiteral("ñú7"));
    QVERIFY2(message.startsWith(QStringLiteral("No se cambió la contraseña del empleado «ñú7»")),
             qPrintable(message));
    // The text raised by the trigger has to come through to the message, so that the cause can be
    // read and not just the failure.
    QVERIFY2(message.contains(QLatin1String("no changes now")), qPrintable(message));

    const QList<StoredRecord> after = records();
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i).values, before.at(i).values);
    QVERIFY(VerifyPassword(oldPassword, storedValue(QStringLiteral("ÑÚ7"))));

    // The store stays usable: once the rule is gone, the same call stores.
    QVERIFY(query.exec(QStringLiteral("DROP TRIGGER refuse")
                       + (TestBackend::isPostgres() ? QStringLiteral(" ON \"tbDatos\"") : QString())));
    QCOMPARE(
        EmployeePassword::change(&m_db->store(), QStringLiteral("ñú7"), newPassword, newPassword).outcome,
        Outcome::Changed);
    // The value that refused the change a moment ago now accepts the new password, so the failed
    // update left nothing behind that blocks a later one.
    QVERIFY(VerifyPassword(newPassword, storedValue(QStringLiteral("ÑÚ7"))));
}

TIKORA_TEST_MAIN_GUILESS(TestEmployeePassword)
#include "tst_employeepassword.moc"
