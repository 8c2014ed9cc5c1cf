/*
 * Checks a number and password against the local copy without contacting the server, and hands out
 * the employee only after the password matches.
 */
#include "ClockSignIn.h"

#include "ClockJournal.h"

#include "security/Password.h"

ClockSignIn::Result ClockSignIn::offline(ClockJournal &journal, const QString &numCon,
                                         const QString &password, LocalEmployee *employee, QString *failure)
{
    StoreError error;
    const auto found = journal.copy().find(journal.server(), numCon, &error);
    if (!found) {
        // Nothing found and no error set means the copy was read and lacks the number; only a set
        // error is a failure to read.
        if (!error.isSet())
            return Result::Unknown;
        *failure = error.message();
        return Result::Failed;
    }
    if (!VerifyPassword(password, found->contrasena))
        return Result::WrongPassword;
    if (employee)
        *employee = *found;
    return Result::SignedIn;
}

QString ClockSignIn::unknownMessage()
{
    return QStringLiteral("No se puede conectar con el servidor, y este equipo no tiene los datos de ese número "
                          "de control. Inténtelo de nuevo cuando haya conexión.");
}
