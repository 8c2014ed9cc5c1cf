/*
 * Replaces an employee's stored password with a hash of a newly typed one. The two typed texts are
 * checked first, without touching the store; then the hash is made, and only then does a
 * transaction find the record and update its one field. Refusals and store errors come back as an
 * outcome that message() turns into a sentence.
 */
#include "EmployeePassword.h"

#include "security/Password.h"
#include "store/Schema.h"
#include "store/Store.h"

namespace {
const QString numConField = QStringLiteral("NumCon");
const QString passwordField = QStringLiteral("ConreseñaEntrada");
} // namespace

EmployeePassword::Outcome EmployeePassword::check(const QString &password, const QString &confirmation)
{
    // Tested before the comparison, because two empty texts match each other and would otherwise
    // pass.
    if (password.isEmpty())
        return Outcome::Empty;
    if (password != confirmation)
        return Outcome::Mismatch;
    return Outcome::Changed;
}

std::optional<bool> EmployeePassword::exists(Store *store, const QString &numCon, StoreError *error)
{
    const auto found = store->findFirst(Schema::datos(), numConField, numCon, error);
    if (!found)
        return std::nullopt;
    return found->isValid();
}

EmployeePassword::Result EmployeePassword::change(Store *store, const QString &numCon,
                                                  const QString &password, const QString &confirmation)
{
    Result result;
    // Changed here only means that the texts may be stored. It is already the final outcome if the
    // transaction succeeds, so the success path below returns the result as it is.
    result.outcome = check(password, confirmation);
    if (result.outcome != Outcome::Changed)
        return result;
    // Hashing takes a good part of a second by design: done before the transaction,
    // so that the other writers do not queue behind it.
    const QString hashed = HashPassword(password);

    // Set inside the lambda and read after the transaction, to tell a missing record from a failed
    // write.
    bool found = false;
    const bool stored = store->transaction(
        [&](StoreError *error) {
            const auto record = store->findFirst(Schema::datos(), numConField, numCon, error);
            if (!record)
                return false;
            found = record->isValid();
            if (!found)
                return false;
            return store->update(Schema::datos(), record->key, {{passwordField, hashed}}, error);
        },
        &result.error);
    if (stored)
        return result;
    // NoSuchEmployee needs both a search that ran without error and no record. Once a record was
    // found, an unsuccessful transaction is reported as Failed, whether or not an error was set.
    result.outcome = found || result.error.isSet() ? Outcome::Failed : Outcome::NoSuchEmployee;
    return result;
}

QString EmployeePassword::Result::message(const QString &numCon) const
{
    switch (outcome) {
    case Outcome::Changed:
        return QStringLiteral("Se cambió la contraseña del empleado «%1». La anterior ya no sirve para "
                              "entrar; la nueva sirve desde ahora.")
            .arg(numCon);
    case Outcome::Empty:
        return QStringLiteral("Escriba la nueva contraseña: no puede quedar vacía. No se cambió nada.");
    case Outcome::Mismatch:
        return QStringLiteral("Las dos contraseñas no coinciden: escriba la misma en los dos campos. "
                              "No se cambió nada.");
    case Outcome::NoSuchEmployee:
        return QStringLiteral("Ningún empleado tiene el número de control «%1»; no se cambió ninguna "
                              "contraseña.")
            .arg(numCon);
    case Outcome::Failed:
        break;
    }
    return QStringLiteral("No se cambió la contraseña del empleado «%1»: %2").arg(numCon, error.message());
}
