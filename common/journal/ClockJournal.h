#pragma once

#include "JournalForwarder.h"
#include "LocalCopy.h"
#include "RegistrationJournal.h"

#include <QObject>

#include <memory>

class ClockFile;
class Store;

// What the time clock keeps so that it goes on working while its server is
// away: the clock's file with the local copy and the journal, and the forwarder.
// One per program, made only for a server; on the shared file there is nothing
// of the kind, and current() is null.
class ClockJournal : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Stored,            // on the server
        Journaled,         // on this machine, to be sent
        AlreadyRegistered, // one a day, on the server or as far as this clock knows
        Failed,            // nowhere: the error says why
    };

    ~ClockJournal() override;

    // Opens the clock's file for the server address (which never holds a password).
    static std::unique_ptr<ClockJournal> open(const QString &path, const QString &server,
                                              JournalForwarder::ServerOpener opener,
                                              StoreError *error, QObject *parent = nullptr);
    // The program's, while one is open.
    static ClockJournal *current();
    // The server address of the settings when it is one the programs would use:
    // empty for the shared file, and for an address that is refused (one holding
    // a password above all, which nothing of the clock's may keep), with why.
    static QString configuredServer(QString *reason);

    // Stores the registration on the server, or, when the server cannot be reached
    // (server null: it could not be opened), in the journal.
    Outcome record(Store *server, const ClockRegistration &registration, StoreError *error);

    // The window stored the registration on the server itself.
    void storedOnServer(const ClockRegistration &registration);

    LocalCopy &copy() { return m_copy; }
    RegistrationJournal &journal() { return m_journal; }
    JournalForwarder &forwarder() { return *m_forwarder; }
    QString server() const { return m_server; }

private:
    ClockJournal(std::unique_ptr<ClockFile> file, const QString &server,
                 JournalForwarder::ServerOpener opener, QObject *parent);

    std::unique_ptr<ClockFile> m_file;
    QString m_server;
    LocalCopy m_copy;
    RegistrationJournal m_journal;
    JournalForwarder *m_forwarder;
};
