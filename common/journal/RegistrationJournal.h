#pragma once

#include "JournalEntry.h"

#include "store/StoreError.h"

#include <QList>
#include <QStringList>

#include <optional>

class ClockFile;

// The registrations taken while the server was away, in the clock's file, each
// for the server it was made for. One leaves the journal when that server has
// it; one the server refused stays, marked, so that nothing is dropped unseen.
class RegistrationJournal
{
public:
    enum class Added {
        Stored,
        // The clock already knows of a registration of that kind, that employee
        // and that day: its own, or one the server had at the last refresh.
        AlreadyRegistered,
        Failed,
    };

    explicit RegistrationJournal(ClockFile *file);

    // Keeps the registration for the server unless the one-a-day rule, against
    // what this clock knows, refuses it; the look and the write are one transaction.
    Added add(const QString &server, const ClockRegistration &registration, StoreError *error);

    // Those waiting for the server, oldest first, at most limit of them.
    std::optional<QList<JournalEntry>> waiting(const QString &server, int limit, StoreError *error) const;
    // Every entry, waiting or refused, for any server, oldest first.
    std::optional<QList<JournalEntry>> entries(StoreError *error) const;
    // How many wait for the server; with otherServers, for any server but that one.
    qint64 waitingCount(const QString &server, bool otherServers, StoreError *error) const;
    // How many the server refused, kept for someone to look at.
    qint64 refusedCount(StoreError *error) const;

    // The server has them: they leave the journal, in one transaction.
    bool markStored(const QStringList &identifiers, StoreError *error);
    // The server took it straight from the window: the one-a-day rule here knows
    // of it, should the server go away before the next refresh.
    bool noteStored(const QString &server, const ClockRegistration &registration, StoreError *error);
    // The server refused it for good: it stays, with why.
    bool markRefused(const QString &identifier, const QString &reason, StoreError *error);

private:
    std::optional<QList<JournalEntry>> select(const QString &where, const QVariantList &bindings,
                                              StoreError *error) const;

    ClockFile *m_file;
};
