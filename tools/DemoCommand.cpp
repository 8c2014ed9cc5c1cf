/*
 * Puts a set of demo employees into an existing employee database and prints the passwords drawn
 * for them. A run builds one Credential per demo employee, with a new password and its hash, and
 * applyCredentials takes the list through a transaction that writes the records and fills in the
 * outcomes. The same list then feeds the counts, the summary sentence and the printed table, so an
 * outcome means something only after the transaction has succeeded. The administrator's password
 * is stored last, outside that transaction.
 */
#include "DemoCommand.h"

#include "DemoEmployees.h"
#include "RandomPassword.h"
#include "RecordConversion.h"
#include "Usage.h"
#include "platform/AdminPasswordSetting.h"
#include "security/Password.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QFileInfo>
#include <QStringList>

namespace {

constexpr int employeePasswordLength = 8;
constexpr int adminPasswordLength = 12;

const QString numConField = QStringLiteral("NumCon");
const QString nombreField = QStringLiteral("Nombre");
const QString passwordField = QStringLiteral("ConreseñaEntrada");

struct Credential
{
    // Points into the static list of DemoEmployees::all(), which lives until the program ends, so
    // nothing here owns or frees it.
    const DemoEmployee *employee = nullptr;
    QString password;
    QString storedValue;
    enum { Added, Renewed, Skipped } outcome = Added;
    QString holder; // who has the control number when it was skipped
};

// The given map holds plain values, such as amounts as text; toStorage makes the stored form of
// it, and when it yields nothing the insert is not tried.
bool insertConverted(Store &store, const QString &table, const QHash<QString, QVariant> &given,
                     StoreError *error)
{
    const auto stored = RecordConversion::toStorage(table, given, error);
    return stored && store.insert(table, *stored, error);
}

bool addEmployee(Store &store, const Credential &credential, StoreError *error)
{
    const DemoEmployee &e = *credential.employee;
    // These are copies because the demo list is shared and const; the control number, name and
    // password hash join the fields only here.
    QHash<QString, QVariant> datos = e.datos;
    datos.insert(numConField, e.numCon);
    datos.insert(QStringLiteral("NúmeroControl"), e.numCon);
    datos.insert(nombreField, e.nombre);
    datos.insert(passwordField, credential.storedValue);
    QHash<QString, QVariant> nomina = e.nomina;
    nomina.insert(numConField, e.numCon);
    nomina.insert(QStringLiteral("NumeroControl"), e.numCon);
    if (!insertConverted(store, Schema::datos(), datos, error)
        || !insertConverted(store, Schema::nomina(), nomina, error))
        return false;
    // Each week is a copy too, so the number can be added to it; an employee without weeks, such
    // as E002, gets no overtime rows.
    for (QHash<QString, QVariant> week : e.horasExtras) {
        week.insert(numConField, e.numCon);
        if (!insertConverted(store, Schema::horasExtras(), week, error))
            return false;
    }
    return true;
}

// Adds the demo employees that are missing and gives the ones already there a new
// password, all in one transaction. A control number held by someone who is not
// the demo employee is left alone.
bool applyCredentials(Store &store, QList<Credential> &credentials, StoreError *error)
{
    return store.transaction(
        [&](StoreError *err) {
            for (Credential &credential : credentials) {
                const DemoEmployee &e = *credential.employee;
                const auto found = store.findFirst(Schema::datos(), numConField, e.numCon, err);
                // An empty optional is a failed lookup and ends the work as failed; a record that
                // is there but not valid means that nobody has the number yet.
                if (!found)
                    return false;
                if (!found->isValid()) {
                    credential.outcome = Credential::Added;
                    if (!addEmployee(store, credential, err))
                        return false;
                    continue;
                }
                const QString holder = found->values.value(nombreField).toString();
                // The number alone does not identify a demo employee: if E001 belongs to a record
                // whose Nombre differs by even one letter, that record is kept and its holder is
                // reported.
                if (holder != e.nombre) {
                    credential.outcome = Credential::Skipped;
                    credential.holder = holder;
                    continue;
                }
                credential.outcome = Credential::Renewed;
                // Only the password field is written, so other changes made to this employee since
                // the first run stay, and payroll and overtime are not added again.
                if (!store.update(Schema::datos(), found->key,
                                  {{passwordField, credential.storedValue}}, err))
                    return false;
            }
            return true;
        },
        error);
}

QString employees(int count)
{
    return count == 1 ? QStringLiteral("1 empleado") : QStringLiteral("%1 empleados").arg(count);
}

// What the run did, in words: every employee listed after it has a password
// that is new, whether the employee was added now or was already there.
QString summary(int added, int renewed, int skipped)
{
    // With added 2, renewed 1 and skipped 0, the parts join into «Se agregaron 2 empleados de
    // demostración y 1 empleado que ya estaba recibió una contraseña nueva. Sus contraseñas:».
    QStringList done;
    if (added > 0)
        done << QStringLiteral("se %1 %2 de demostración")
                    .arg(added == 1 ? QStringLiteral("agregó") : QStringLiteral("agregaron"),
                         employees(added));
    if (renewed > 0)
        done << QStringLiteral("%1 que ya %2 %3 una contraseña nueva")
                    .arg(employees(renewed),
                         renewed == 1 ? QStringLiteral("estaba") : QStringLiteral("estaban"),
                         renewed == 1 ? QStringLiteral("recibió") : QStringLiteral("recibieron"));
    QString text;
    if (done.isEmpty()) {
        text = QStringLiteral("No se agregó ni se cambió ningún empleado de demostración");
    } else {
        text = done.join(QStringLiteral(" y "));
        text[0] = text[0].toUpper();
    }
    if (skipped > 0)
        text += QStringLiteral("; %1 de sus números de control %2 de otra persona y no se %3")
                    .arg(skipped)
                    .arg(skipped == 1 ? QStringLiteral("ya era") : QStringLiteral("ya eran"),
                         skipped == 1 ? QStringLiteral("tocó") : QStringLiteral("tocaron"));
    // Skipped employees have no new password to show, so they are left out of this sum; the text
    // ends in a colon only when table rows will follow.
    if (added + renewed > 0)
        text += added + renewed == 1 ? QStringLiteral(". Su contraseña:")
                                     : QStringLiteral(". Sus contraseñas:");
    else
        text += QLatin1Char('.');
    return text;
}

} // namespace

int DemoCommand::run(const QStringList &arguments, ToolOutput &io)
{
    if (!arguments.isEmpty())
        return Usage::wrongUse(
            io, QStringLiteral("demo no lleva argumentos (sobra «%1»)").arg(arguments.first()));

    const QString path = EmployeeDatabase::displayName(); // the file, or the server's address
    // With a server the path is an address, so only a database file can be looked for on disk.
    if (!EmployeeDatabase::usesServer() && !QFileInfo::exists(path)) {
        io.err << "tikora-db: la base de datos " << path << " no existe.\n"
               << "Créela primero con: tikora-db init\n";
        return ExitFailed;
    }
    StoreError error;
    const std::unique_ptr<Store> store = EmployeeDatabase::open(&error);
    if (!store) {
        io.err << "tikora-db: " << EmployeeDatabase::cannotOpenMessage(error) << "\n";
        return ExitFailed;
    }

    // Hashing is slow on purpose; do it before taking the write lock, so that the
    // programs using the database are not kept waiting.
    QList<Credential> credentials;
    for (const DemoEmployee &employee : DemoEmployees::all()) {
        Credential credential;
        credential.employee = &employee;
        credential.password = RandomPassword::generate(employeePasswordLength);
        credential.storedValue = HashPassword(credential.password);
        credentials << credential;
    }
    const QString adminPassword = RandomPassword::generate(adminPasswordLength);
    const QString adminStoredValue = HashPassword(adminPassword);

    // Passwords are printed only past this point: after a failed transaction they would match
    // nothing in the database.
    if (!applyCredentials(*store, credentials, &error)) {
        io.err << "tikora-db: no se guardó ningún empleado de demostración: " << error.message() << "\n";
        return ExitFailed;
    }

    int added = 0;
    int renewed = 0;
    int skipped = 0;
    for (const Credential &c : credentials) {
        added += c.outcome == Credential::Added;
        renewed += c.outcome == Credential::Renewed;
        skipped += c.outcome == Credential::Skipped;
    }
    io.out << "Base de datos: " << path << "\n" << summary(added, renewed, skipped) << "\n";
    if (added + renewed > 0)
        io.out << "  " << QStringLiteral("Número").leftJustified(8)
               << QStringLiteral("Nombre").leftJustified(26) << "Contraseña\n";
    for (const Credential &c : credentials) {
        if (c.outcome == Credential::Skipped) {
            io.err << "tikora-db: el número de control " << c.employee->numCon << " ya es de «"
                   << c.holder << "»; no se modificó.\n";
            continue;
        }
        io.out << "  " << c.employee->numCon.leftJustified(8)
               << c.employee->nombre.leftJustified(26) << c.password << "\n";
    }

    QString problem;
    // By now the employees are stored and their passwords shown; a failure here makes the run
    // return ExitFailed but does not undo them.
    if (AdminPasswordSetting::store(adminStoredValue, AdminPasswordSetting::Scope::User, &problem)
        != AdminPasswordSetting::Result::Stored) {
        // Empties the buffered table first, so that it comes before the error message when both
        // streams go to the same terminal.
        io.out.flush();
        io.err << "tikora-db: no se guardó la contraseña del administrador: " << problem << "\n";
        return ExitFailed;
    }
    io.out << "Contraseña del administrador: " << adminPassword << "\n"
           << "Anótelas ahora: no se muestran otra vez y no se guardan en ningún archivo "
              "(solo su resumen criptográfico).\n";
    return ExitOk;
}
