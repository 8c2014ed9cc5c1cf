#include "JournalForwarder.h"

#include "LocalCopy.h"
#include "RegistrationJournal.h"
#include "ServerProbe.h"

#include "platform/Clock.h"
#include "store/DatabaseUrl.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
// A batch at a time, so that a long outage's journal never sits in memory whole.
constexpr int batch = 200;
constexpr int marksAtOnce = 100;
} // namespace

JournalForwarder::JournalForwarder(RegistrationJournal *journal, LocalCopy *copy,
                                   const QString &server, ServerOpener opener, QObject *parent)
    : QObject(parent)
    , m_journal(journal)
    , m_copy(copy)
    , m_server(server)
    , m_opener(std::move(opener))
    , m_timer(new QTimer(this))
    , m_probe(new ServerProbe(this))
    , m_probeTimeoutMs(ServerProbe::defaultTimeoutMs)
{
    connect(m_probe, &ServerProbe::finished, this, &JournalForwarder::probeFinished);
    m_timer->setInterval(retrySeconds * 1000);
    connect(m_timer, &QTimer::timeout, this, &JournalForwarder::tick);
    // A test that moves the clock past a span need not wait for the timer.
    connect(Clock::instance(), &Clock::moved, this, &JournalForwarder::tick);
}

JournalForwarder::~JournalForwarder() = default;

void JournalForwarder::start()
{
    m_timer->start();
    whenReachable(&JournalForwarder::startReached);
}

void JournalForwarder::whenReachable(void (JournalForwarder::*step)())
{
    if (!DatabaseUrl::isServerUrl(m_server)) {
        (this->*step)();
        return;
    }
    // One try at a time: a tick while the probe runs is part of the same try.
    if (m_probe->isRunning())
        return;
    m_afterProbe = step;
    m_probe->start(m_server, m_probeTimeoutMs);
}

void JournalForwarder::probeFinished(bool reachable)
{
    const auto step = std::exchange(m_afterProbe, nullptr);
    if (!reachable) {
        m_probeAway = true;
        contactFailed();
        m_lastTry = Clock::steadyMs();
        return;
    }
    m_probeAway = false;
    if (step)
        (this->*step)();
}

void JournalForwarder::startReached()
{
    StoreError error;
    // A server out of reach is not tried a second time for the journal.
    if (refreshCopy(&error) || !error.unavailable)
        forwardInSteps();
    else
        m_lastTry = Clock::steadyMs();
}

Store *JournalForwarder::serverStore(StoreError *error)
{
    if (!m_store)
        m_store = m_opener(error);
    return m_store.get();
}

bool JournalForwarder::refreshCopy(StoreError *error)
{
    Store *store = serverStore(error);
    const bool refreshed = store && m_copy->refresh(*store, Clock::now().date(), error);
    noteContact(refreshed, error ? *error : StoreError());
    if (!refreshed)
        return false;
    m_refreshed = true;
    m_lastRefresh = Clock::steadyMs();
    return true;
}

void JournalForwarder::noteContact(bool reached, const StoreError &error)
{
    if (reached) {
        m_lastFailure = -1;
        m_probeAway = false;
    } else if (error.unavailable)
        m_lastFailure = Clock::steadyMs();
}

void JournalForwarder::contactFailed()
{
    m_lastFailure = Clock::steadyMs();
}

bool JournalForwarder::recentlyAway() const
{
    return m_probeAway || (m_lastFailure >= 0 && Clock::steadyMs() - m_lastFailure < retrySeconds * 1000);
}

bool JournalForwarder::isTrying() const
{
    return m_probe->isRunning();
}

void JournalForwarder::tick()
{
    // Every tick, even with nothing to send: a window that opens meanwhile goes
    // by what the last try found.
    whenReachable(&JournalForwarder::tickReached);
}

void JournalForwarder::tickReached()
{
    const qint64 now = Clock::steadyMs();
    if (!m_refreshed || now - m_lastRefresh >= refreshSeconds * 1000) {
        StoreError error;
        // A contact that worked sends what waits at once.
        if (refreshCopy(&error)) {
            forwardInSteps();
            return;
        }
        // Out of reach: a second try in the same tick would only wait for the
        // connection to fail once more.
        if (error.unavailable) {
            m_lastTry = now;
            return;
        }
    }
    if (now - m_lastTry >= retrySeconds * 1000 && waiting() > 0)
        forwardInSteps();
}

void JournalForwarder::contactSucceeded()
{
    m_lastFailure = -1;
    m_probeAway = false;
    // Not inside the caller's work: a window's registration is answered first.
    if (waiting() > 0)
        QTimer::singleShot(0, this, &JournalForwarder::forwardInSteps);
}

JournalForwarder::Outcome JournalForwarder::forwardNow()
{
    return forward(-1);
}

void JournalForwarder::forwardInSteps()
{
    // A long outage's journal goes a batch at a time, so that the clock keeps
    // answering its employees between batches.
    const Outcome outcome = forward(batch);
    if (outcome.reached && outcome.failure.isEmpty() && waiting() > 0)
        QTimer::singleShot(0, this, &JournalForwarder::forwardInSteps);
}

JournalForwarder::Outcome JournalForwarder::forward(int atMost)
{
    Outcome outcome;
    // A message box shown meanwhile runs the event loop, and with it the timer.
    if (m_forwarding)
        return outcome;
    m_forwarding = true;
    m_lastTry = Clock::steadyMs();
    StoreError error;
    // What the server has is marked a few at a time: the journal's file writes
    // each transaction to the disk before it goes on, and a mark lost to a crash
    // costs only a resend, which the identifier makes harmless.
    QStringList stored;
    const auto markStored = [&]() {
        const bool marked = m_journal->markStored(stored, &error);
        stored.clear();
        if (!marked)
            outcome.failure = error.message();
        return marked;
    };
    int left = atMost;
    for (;;) {
        if (left == 0)
            break;
        const auto entries = m_journal->waiting(m_server, left < 0 ? batch : std::min(left, batch), &error);
        if (!entries) {
            outcome.failure = error.message();
            break;
        }
        if (entries->isEmpty())
            break;
        Store *store = serverStore(&error);
        if (!store) {
            outcome.failure = error.message();
            break;
        }
        bool stop = false;
        for (const JournalEntry &entry : *entries) {
            bool already = false;
            error.clear();
            const ClockRegistration &r = entry.registration;
            if (store->insertOnce(r.table(), Schema::identifier(), r.serverValues(), &already, &error)) {
                outcome.reached = true;
                Q_EMIT serverStored(r.identifier);
                ++(already ? outcome.alreadyThere : outcome.stored);
                stored << r.identifier;
                if (stored.size() >= marksAtOnce && !markStored()) {
                    stop = true;
                    break;
                }
            } else if (error.duplicate) {
                // Another clock's registration of that kind and day is on the server.
                outcome.reached = true;
                ++outcome.refused;
                if (!m_journal->markRefused(
                        r.identifier,
                        QStringLiteral("el servidor ya tiene una %1 de %2 del %3 (Ya se registro)")
                            .arg(r.entry ? QStringLiteral("entrada") : QStringLiteral("salida"),
                                 r.numCon, r.dia),
                        &error)) {
                    outcome.failure = error.message();
                    stop = true;
                    break;
                }
            } else {
                // Out of reach again, or refused for another reason: it waits for the next try.
                outcome.failure = error.message();
                stop = true;
                break;
            }
        }
        // Before the next batch is read, so that it does not hold these again.
        if (!markStored() || stop)
            break;
        if (left > 0)
            left = std::max(0, left - int(entries->size()));
    }
    m_forwarding = false;
    if (outcome.reached) {
        m_lastFailure = -1;
        m_probeAway = false;
    } else if (!outcome.failure.isEmpty())
        noteContact(false, error);
    announce();
    return outcome;
}

qint64 JournalForwarder::waiting() const
{
    return m_journal->waitingCount(m_server, false, nullptr);
}

qint64 JournalForwarder::waitingForOtherServers() const
{
    return m_journal->waitingCount(m_server, true, nullptr);
}

void JournalForwarder::announce()
{
    const qint64 count = waiting();
    if (count != m_announced) {
        m_announced = count;
        Q_EMIT waitingChanged(count);
    }
}
