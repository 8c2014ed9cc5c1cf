// In-process figures of the two lookup services of the administrator's
// program, run on the event loop as the program runs them: query round trips
// to the query server window against a C echo server in a process of its own,
// and names over a
// pseudo-terminal to the serial lookup desk against the quiet gap.

#include "BenchOptions.h"
#include "PseudoTerminal.h"
#include "RatioSpread.h"
#include "SampleDatabases.h"
#include "ServerProcess.h"
#include "TestEnvironment.h"

#include "SERVIDOR.h"
#include "comm/SerialLine.h"
#include "comm/SilenceFramer.h"
#include "frmPortix.h"
#include "platform/SuiteSettings.h"
#include "store/EmployeeDatabase.h"
#include "text/Windows1252.h"
#include "ui/LogList.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

SampleDatabases::Employees employees;

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs the event loop until the condition holds; false when the deadline passes
// first. A timer started in main wakes the loop now and then, so that a wait
// for events cannot hang.
template<typename Condition>
bool runUntil(Condition done, int deadlineMs = 5000)
{
    const QDeadlineTimer deadline(deadlineMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QList<QByteArray> wireTexts(const QStringList &texts)
{
    QList<QByteArray> bytes;
    for (const QString &text : texts)
        bytes << Windows1252::fromText(text);
    return bytes;
}

// One client's connection to one of the servers of figure 4, and its tally.
struct Lane
{
    const char *name;
    QTcpSocket *client;
    const QList<QByteArray> *answers;
    qsizetype next = 0;
    qint64 trips = 0;
    Clock::duration spent{};
};

// A request out, then the event loop runs until the whole expected answer is in.
bool roundTrip(Lane &lane, const QList<QByteArray> &requests)
{
    const qsizetype n = lane.next++ % requests.size();
    lane.client->write(requests.at(n));
    const qsizetype expected = lane.answers->at(n).size();
    if (!runUntil([&] { return lane.client->bytesAvailable() >= expected; }))
        return false;
    ++lane.trips;
    return lane.client->readAll() == lane.answers->at(n);
}

bool connectLane(QTcpSocket &client, quint16 port)
{
    client.connectToHost(QHostAddress::LocalHost, port);
    return runUntil([&] { return client.state() == QAbstractSocket::ConnectedState; });
}

// Figure 4: round trips to the query server window (shown, its log list growing
// as in use), to the C echo server and, as the floor a find allows, to the C
// server that answers with one lean find per request; both C servers run in
// processes of their own, and scripts/bench pins them and this client to one
// processor. The three take turns, a fifth of a second each: the load of the
// rest of the machine drifts from one second to the next, and measured one
// after the other, a busy second could halve one figure and not the others.
// Each round of turns gives one ratio of the server's rate to either baseline.
void queryRoundTrips(benchmark::State &state)
{
    ServerProcess echo(QStringLiteral("echo_server"));
    ServerProcess find(QStringLiteral("find_server"), {EmployeeDatabase::path()});
    const quint16 echoPort = echo.start();
    const quint16 findPort = find.start();
    auto *window = new SERVIDOR(0);
    window->show();
    const std::unique_ptr<SERVIDOR> owner(window);
    if (echoPort == 0 || findPort == 0 || !QTest::qWaitForWindowExposed(window) || !window->isListening()) {
        state.SkipWithError("a server is not listening");
        return;
    }
    const auto *list = window->findChild<QListWidget *>(QStringLiteral("lstDatos"));
    const auto *log = list->findChild<LogList *>();
    const QList<QByteArray> requests = wireTexts(employees.numCons);
    const QList<QByteArray> names = wireTexts(employees.names);
    QTcpSocket echoClient;
    QTcpSocket findClient;
    QTcpSocket serverClient;
    if (!connectLane(echoClient, echoPort) || !connectLane(findClient, findPort)
        || !connectLane(serverClient, window->port())) {
        state.SkipWithError("cannot connect");
        return;
    }
    Lane lanes[] = {{"echo", &echoClient, &requests},
                    {"findserver", &findClient, &names},
                    {"server", &serverClient, &names}};
    Lane &server = lanes[2];
    const auto turn = std::chrono::milliseconds(200);
    std::vector<double> ofEcho;
    std::vector<double> ofFind;
    for (auto _ : state) {
        double rates[3] = {};
        Clock::duration serverTurn{};
        for (int l = 0; l < 3; ++l) {
            Lane &lane = lanes[l];
            const qint64 tripsBefore = lane.trips;
            const Clock::time_point start = Clock::now();
            while (Clock::now() - start < turn) {
                if (!roundTrip(lane, requests)) {
                    state.SkipWithError(lane.name);
                    return;
                }
            }
            // The server's turn ends once its log has drawn what the turn added, so
            // that no other turn pays for it.
            if (&lane == &server) {
                runUntil([&] { return log->lines().size() == list->count(); });
                QCoreApplication::processEvents();
            }
            const Clock::duration spent = Clock::now() - start;
            lane.spent += spent;
            rates[l] = double(lane.trips - tripsBefore) / std::chrono::duration<double>(spent).count();
            if (&lane == &server)
                serverTurn = spent;
        }
        ofEcho.push_back(rates[2] / rates[0]);
        ofFind.push_back(rates[2] / rates[1]);
        state.SetIterationTime(std::chrono::duration<double>(serverTurn).count());
    }
    for (const Lane &lane : lanes) {
        state.counters[std::string(lane.name) + "_per_second"] = double(lane.trips)
            / std::chrono::duration<double>(lane.spent).count();
    }
    reportRatioSpread(state, "of_echo", ofEcho);
    reportRatioSpread(state, "of_findserver", ofFind);
}

// Figure 5: names sent as the kiosk sends them, one character per write at
// line speed; measured from the write of the last character until the desk
// has shown the name and looked it up. A 1 ms timer runs all the while; how
// late it fires from the last character on is how long the event loop stood.
void deskLookups(benchmark::State &state)
{
    PseudoTerminal line;
    if (!line.isOpen()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    SuiteSettings::open()->setValue(QStringLiteral("serial/COM1"), line.slavePath());
    auto *desk = new frmPortix;
    desk->show();
    if (!QTest::qWaitForWindowExposed(desk) || !desk->comm1()->isOpen()) {
        state.SkipWithError("the desk has no serial line");
        delete desk;
        return;
    }
    auto *label = desk->findChild<QLabel *>(QStringLiteral("lblRecibe"));
    auto *number = desk->findChild<QLineEdit *>(QStringLiteral("txtDisplay"));

    bool shown = false;
    Clock::time_point shownAt;
    // Connected after the desk's own handler, so it runs once the desk is done.
    QObject::connect(desk->comm1(), &SerialLine::received, desk, [&] {
        shownAt = Clock::now();
        shown = true;
    });

    bool measuring = false;
    double longestStall = 0;
    Clock::time_point lastTick = Clock::now();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        const Clock::time_point now = Clock::now();
        if (measuring)
            longestStall = std::max(longestStall, milliseconds(now - lastTick) - 1.0);
        lastTick = now;
    });
    tick.start(1);

    double longestLatency = 0;
    qsizetype i = 0;
    for (auto _ : state) {
        const qsizetype n = i++ % employees.names.size();
        const QByteArray bytes = Windows1252::fromText(employees.names.at(n));
        shown = false;
        if (!line.writePaced(bytes)) {
            state.SkipWithError("cannot write to the line");
            break;
        }
        const Clock::time_point lastByte = Clock::now();
        measuring = true;
        if (!runUntil([&] { return shown; })) {
            state.SkipWithError("the name was never shown");
            break;
        }
        // The tick after the handler tells how long the handler held the loop.
        const QDeadlineTimer settle(5);
        while (!settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        measuring = false;
        if (label->text() != employees.names.at(n) || number->text() != employees.numCons.at(n)) {
            state.SkipWithError("the desk shows something else");
            break;
        }
        const double latency = milliseconds(shownAt - lastByte);
        longestLatency = std::max(longestLatency, latency);
        state.SetIterationTime(latency / 1000.0);
    }
    state.counters["quiet_gap_ms"] = double(SilenceFramer::quietGap.count());
    state.counters["longest_ms"] = longestLatency;
    state.counters["longest_stall_ms"] = longestStall;
    delete desk;
}

} // namespace

int main(int argc, char **argv)
{
    TestEnvironment::isolate();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnvironment::installSeams();
    const BenchOptions options = BenchOptions::take(&argc, argv);
    QTimer wake;
    wake.start(100);
    employees = SampleDatabases::createEmployees(EmployeeDatabase::path(), options.serviceEmployees());

    benchmark::RegisterBenchmark("query/turns", queryRoundTrips)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(options.quick ? 4 : 15);
    benchmark::RegisterBenchmark("serial/desk", deskLookups)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(options.quick ? 10 : 40);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
