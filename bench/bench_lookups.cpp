// In-process figures of the two lookup services of the administrator's
// program, run on the event loop as the program runs them: query round trips
// to the query server window against an echo server, and names over a
// pseudo-terminal to the serial lookup desk against the quiet gap.

#include "BenchOptions.h"
#include "EchoServer.h"
#include "PseudoTerminal.h"
#include "RawQueryServer.h"
#include "SampleDatabases.h"
#include "TestEnvironment.h"

#include "SERVIDOR.h"
#include "comm/SerialLine.h"
#include "comm/SilenceFramer.h"
#include "frmPortix.h"
#include "platform/SuiteSettings.h"
#include "store/EmployeeDatabase.h"
#include "text/Windows1252.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>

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

// One round trip after another on one connection: a request out, then the
// event loop runs until the whole expected answer is in.
void roundTrips(benchmark::State &state, quint16 port, const QList<QByteArray> &requests,
                const QList<QByteArray> &answers)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    if (!runUntil([&] { return client.state() == QAbstractSocket::ConnectedState; })) {
        state.SkipWithError("cannot connect");
        return;
    }
    qsizetype i = 0;
    for (auto _ : state) {
        const qsizetype n = i++ % requests.size();
        client.write(requests.at(n));
        const qsizetype expected = answers.at(n).size();
        if (!runUntil([&] { return client.bytesAvailable() >= expected; })) {
            state.SkipWithError("no answer");
            break;
        }
        if (client.readAll() != answers.at(n)) {
            state.SkipWithError("a wrong answer");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    client.disconnectFromHost();
    runUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; });
}

QList<QByteArray> wireTexts(const QStringList &texts)
{
    QList<QByteArray> bytes;
    for (const QString &text : texts)
        bytes << Windows1252::fromText(text);
    return bytes;
}

// Figure 4, baseline.
void echoRoundTrips(benchmark::State &state)
{
    EchoServer server;
    if (!server.listen()) {
        state.SkipWithError("cannot listen");
        return;
    }
    const QList<QByteArray> requests = wireTexts(employees.numCons);
    roundTrips(state, server.port(), requests, requests);
}

// Figure 4, a second baseline for reference: the echo server with one raw find
// per request, the least any query server over this file can do.
void rawFindRoundTrips(benchmark::State &state)
{
    RawQueryServer server(EmployeeDatabase::path());
    if (!server.listen()) {
        state.SkipWithError("cannot listen");
        return;
    }
    roundTrips(state, server.port(), wireTexts(employees.numCons), wireTexts(employees.names));
}

// Figure 4: the query server window, shown, its log list growing as in use.
void queryServerRoundTrips(benchmark::State &state)
{
    auto *window = new SERVIDOR(0);
    window->show();
    if (!QTest::qWaitForWindowExposed(window) || !window->isListening()) {
        state.SkipWithError("the query server is not listening");
        delete window;
        return;
    }
    roundTrips(state, window->port(), wireTexts(employees.numCons), wireTexts(employees.names));
    delete window;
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

    benchmark::RegisterBenchmark("query/echo", echoRoundTrips)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("query/rawfind", rawFindRoundTrips)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("query/server", queryServerRoundTrips)->Unit(benchmark::kMicrosecond);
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
