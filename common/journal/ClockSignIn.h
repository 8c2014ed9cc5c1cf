#pragma once

#include <QString>

class ClockJournal;
struct LocalEmployee;

// Signing in from the local copy while the server is away: the same password
// rule as on the server, against the stored value the copy kept.
class ClockSignIn
{
public:
    enum class Result {
        SignedIn,
        WrongPassword,
        // Never seen by this clock: only the server could say whether it exists.
        Unknown,
        Failed, // the clock's file could not be read
    };

    static Result offline(ClockJournal &journal, const QString &numCon, const QString &password,
                          LocalEmployee *employee, QString *failure);
    // What an employee this clock does not know is told while the server is away.
    static QString unknownMessage();
};
