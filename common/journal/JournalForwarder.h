#pragma once

#include "store/StoreError.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class LocalCopy;
class QTimer;
class RegistrationJournal;
class ServerProbe;
class Store;

// Sends the journal's registrations to the server they were made for, and keeps
// the local copy fresh while the server answers. While anything waits it tries
// every 30 seconds, and at once after any successful contact; oldest first,
// each in its own transaction carrying its identifier, so that one the server
// already stored (its answer lost) is counted once. A registration refused by
// the one-a-day rule stays in the journal, marked. The server comes from the
// opener it is given, and time from Clock, so that tests drive both. Every try
// at a server address first asks ServerProbe, on the event loop, whether the
// server takes a connection at all: only then is it opened, since the open
// waits on the one thread until it connects or fails.
class JournalForwarder : public QObject
{
    Q_OBJECT

public:
    using ServerOpener = std::function<std::unique_ptr<Store>(StoreError *)>;

    struct Outcome
    {
        int stored = 0;
        int alreadyThere = 0; // the server had it before: its answer had been lost
        int refused = 0;
        bool reached = false; // the server answered
        QString failure;      // why it stopped before the end, empty when it did not
    };

    static constexpr int retrySeconds = 30;
    static constexpr int refreshSeconds = 300;

    JournalForwarder(RegistrationJournal *journal, LocalCopy *copy, const QString &server,
                     ServerOpener opener, QObject *parent = nullptr);
    ~JournalForwarder() override;

    // Refreshes the copy and forwards as soon as the server is found reachable,
    // then keeps at it on the timer.
    void start();
    // How long a try waits for the server's address to take a connection.
    void setProbeTimeout(int milliseconds) { m_probeTimeoutMs = milliseconds; }
    // Sends every waiting registration now, before it returns.
    Outcome forwardNow();
    // Reads the employees and today's registrations from the server into the copy.
    bool refreshCopy(StoreError *error);
    // Someone else reached the server: whatever waits goes at once, as soon as
    // the event loop is back.
    void contactSucceeded();
    // Someone else found the server out of reach.
    void contactFailed();
    // The last contact, within the span between two tries, found the server out
    // of reach, or the last try found its address taking no connection and
    // nothing has reached it since: a window need not wait for the connection
    // to fail again.
    bool recentlyAway() const;
    // A try waits for the probe's answer: the server is not opened before.
    bool isTrying() const;
    // The journal took a registration: says how many wait now.
    void recount() { announce(); }

    QString server() const { return m_server; }
    qint64 waiting() const;
    // Registrations made for another server than this clock's, which are never sent here.
    qint64 waitingForOtherServers() const;

Q_SIGNALS:
    // The number of registrations waiting for this clock's server changed.
    void waitingChanged(qint64 count);
    // The server committed the registration; the journal is marked next.
    void serverStored(const QString &identifier);

private:
    void tick();
    // What a try does once the server is known to take a connection.
    void tickReached();
    void startReached();
    // Runs the step at once for an address with nothing to try (a file), else
    // once the probe found the server reachable; a probe that fails is a
    // contact that failed.
    void whenReachable(void (JournalForwarder::*step)());
    void probeFinished(bool reachable);
    // A batch now, and the next ones from the event loop while the server takes them.
    void forwardInSteps();
    // At most that many, or all with a negative number.
    Outcome forward(int atMost);
    Store *serverStore(StoreError *error);
    void announce();
    void noteContact(bool reached, const StoreError &error);

    RegistrationJournal *m_journal;
    LocalCopy *m_copy;
    QString m_server;
    ServerOpener m_opener;
    std::unique_ptr<Store> m_store;
    QTimer *m_timer;
    ServerProbe *m_probe;
    int m_probeTimeoutMs;
    void (JournalForwarder::*m_afterProbe)() = nullptr;
    bool m_probeAway = false;  // the last probe failed, and nothing reached the server since
    qint64 m_lastTry = 0;      // steady ms
    qint64 m_lastRefresh = 0;  // steady ms of the last refresh that worked
    qint64 m_lastFailure = -1; // steady ms of the last contact that failed, -1 since one worked
    bool m_refreshed = false;
    bool m_forwarding = false;
    qint64 m_announced = -1;
};
