/*
 * Decides where a registration ends up: on the server when it answers, in the local journal when
 * it is out of reach, nowhere when it is refused. The copy, the journal and the forwarder work on
 * one open file that this object owns. A success on the server wakes the forwarder, while a
 * journaled registration makes it count again.
 */
#include "ClockJournal.h"

#include "ClockFile.h"

#include "store/DatabaseUrl.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/Store.h"

namespace {
ClockJournal *theJournal = nullptr;
} // namespace

// The copy and the journal borrow the file's raw pointer and the forwarder borrows theirs, so the
// order in which the header declares the members matters.
ClockJournal::ClockJournal(std::unique_ptr<ClockFile> file, const QString &server,
                           JournalForwarder::ServerOpener opener, QObject *parent)
    : QObject(parent)
    , m_file(std::move(file))
    , m_server(server)
    , m_copy(m_file.get())
    , m_journal(m_file.get())
    , m_forwarder(new JournalForwarder(&m_journal, &m_copy, server, std::move(opener), this))
{
    theJournal = this;
}

ClockJournal::~ClockJournal()
{
    // Compared first, so that the end of an older object does not clear a newer one that has taken
    // its place.
    if (theJournal == this)
        theJournal = nullptr;
    // Left to QObject, the child would be deleted only after the members it points to were gone.
    delete m_forwarder; // before the file it reads
    m_forwarder = nullptr;
}

std::unique_ptr<ClockJournal> ClockJournal::open(const QString &path, const QString &server,
                                                 JournalForwarder::ServerOpener opener,
                                                 StoreError *error, QObject *parent)
{
    auto file = ClockFile::open(path, error);
    if (!file)
        return nullptr;
    return std::unique_ptr<ClockJournal>(
        new ClockJournal(std::move(file), server, std::move(opener), parent));
}

QString ClockJournal::configuredServer(QString *reason)
{
    const QString url = EmployeeDatabase::url();
    // With no address set, parse does not run and the reason stays as it was; that is how a caller
    // tells this from a refused address.
    if (url.isEmpty() || !DatabaseUrl::parse(url, reason))
        return QString();
    return url;
}

ClockJournal *ClockJournal::current()
{
    return theJournal;
}

void ClockJournal::storedOnServer(const ClockRegistration &registration)
{
    // Only what the clock knows for the day's rule: a failure here loses nothing.
    m_journal.noteStored(m_server, registration, nullptr);
    // The server answers again: what waited goes now.
    m_forwarder->contactSucceeded();
}

ClockJournal::Outcome ClockJournal::record(Store *server, const ClockRegistration &registration,
                                           StoreError *error)
{
    if (server) {
        bool already = false;
        // Also true when the server already holds this identifier, which counts as stored.
        if (server->insertOnce(registration.table(), Schema::identifier(),
                               registration.serverValues(), &already, error)) {
            storedOnServer(registration);
            return Outcome::Stored;
        }
        if (error && error->duplicate)
            return Outcome::AlreadyRegistered;
        // Only a server out of reach hands the registration to the journal; one
        // that refused it (a permission, a rule) would refuse it again later.
        if (!error || !error->unavailable)
            return Outcome::Failed;
    }
    // Kept apart so that the server's error is replaced only if the journal fails too. If the
    // server stored the record but its answer was lost, the journal keeps the same identifier, and
    // the later resend finds it there.
    StoreError journalError;
    switch (m_journal.add(m_server, registration, &journalError)) {
    case RegistrationJournal::Added::Stored:
        m_forwarder->recount();
        return Outcome::Journaled;
    case RegistrationJournal::Added::AlreadyRegistered:
        return Outcome::AlreadyRegistered;
    case RegistrationJournal::Added::Failed:
        break;
    }
    if (error)
        *error = journalError;
    return Outcome::Failed;
}
