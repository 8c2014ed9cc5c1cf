// The attendance report's figure: one month of a thousand employees made into the
// report as tikora-db report makes it, on files that hold few and many years of
// registrations, against the plain SQLite read of the same rows from the same file.

#include "BenchOptions.h"
#include "RawDatabase.h"
#include "SampleDatabases.h"
#include "TestEnvironment.h"

#include "attendance/AttendanceCsv.h"
#include "attendance/AttendanceEngine.h"
#include "attendance/AttendanceSource.h"
#include "store/Store.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTimeZone>

#include <chrono>
#include <memory>

namespace {

// One file at a time: two million registrations take some hundred megabytes.
struct AttendanceFile
{
    int size = -1;
    QString path;
};

const AttendanceFile &attendanceOf(int size)
{
    static AttendanceFile current;
    if (current.size != size) {
        if (!current.path.isEmpty())
            SampleDatabases::removeFiles(current.path);
        current.size = size;
        current.path = TestEnvironment::root() + QStringLiteral("/attendance-%1.db").arg(size);
        SampleDatabases::createAttendance(current.path, size);
    }
    return current;
}

// The baseline: the rows the report reads, the employees and the period's entries
// and exits (with the day after it and those without a day), each table by one
// prepared statement, every column read as the file holds it.
class RawRead
{
public:
    explicit RawRead(const QString &path)
        : m_db(path)
        , m_employees(m_db, QStringLiteral("SELECT rowid, * FROM tbDatos ORDER BY rowid"))
        , m_entries(m_db, periodSql(QStringLiteral("tbRegistroEntradas")))
        , m_exits(m_db, periodSql(QStringLiteral("tbRegistroSalidas")))
    {
    }

    // The rows read; the characters are kept so that nothing is optimised away.
    qint64 read(const QByteArray &low, const QByteArray &high)
    {
        qint64 rows = 0;
        qint64 bytes = 0;
        const auto all = [&](RawDatabase::Statement &statement) {
            while (statement.step()) {
                ++rows;
                for (int c = 0; c < statement.columnCount(); ++c)
                    bytes += statement.readText(c);
            }
            statement.reset();
        };
        all(m_employees);
        for (RawDatabase::Statement *period : {&m_entries, &m_exits}) {
            period->bind(1, low.constData(), int(low.size()));
            period->bind(2, high.constData(), int(high.size()));
            all(*period);
        }
        benchmark::DoNotOptimize(bytes);
        return rows;
    }

private:
    static QString periodSql(const QString &table)
    {
        return QStringLiteral("SELECT rowid, * FROM \"%1\" WHERE (\"Día\" >= ? AND \"Día\" <= ?) OR \"Día\" IS NULL "
                              "ORDER BY rowid")
            .arg(table);
    }

    RawDatabase m_db;
    RawDatabase::Statement m_employees;
    RawDatabase::Statement m_entries;
    RawDatabase::Statement m_exits;
};

// The report as tikora-db report makes it, on a store opened once: the read, the
// engine and the CSV's bytes, each timed on its own. The figure is the read and the
// engine, what the report is; the CSV is shown beside it.
struct ToolReport
{
    qsizetype registrations = 0;
    qsizetype rows = 0;
    qsizetype bytes = 0;
    double readSeconds = 0;
    double engineSeconds = 0;
    double csvSeconds = 0;
};

bool makeReport(Store &store, ToolReport *made, QString *problem)
{
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    };
    const auto start = Clock::now();
    AttendanceRequest request;
    request.from = SampleDatabases::attendanceFrom();
    request.to = SampleDatabases::attendanceTo();
    request.today = SampleDatabases::attendanceToday();
    request.toleranceMinutes = 10;
    request.timeZone = QTimeZone(QByteArrayLiteral("America/Mexico_City"));
    request.locale = QLocale(QLocale::Spanish, QLocale::Mexico);
    if (!AttendanceSource::read(store, QString(), &request, problem))
        return false;
    const auto read = Clock::now();
    const AttendanceReport report = AttendanceEngine::compute(request);
    const auto computed = Clock::now();
    const QByteArray csv = AttendanceCsv::toBytes(report.rows, request.locale);
    const auto written = Clock::now();
    made->registrations = request.registrations.size();
    made->rows = report.rows.size();
    made->bytes = csv.size();
    made->readSeconds += seconds(start, read);
    made->engineSeconds += seconds(read, computed);
    made->csvSeconds += seconds(computed, written);
    return true;
}

// The report and the raw read take turns on the same file, one pair per
// iteration, the first of each pair alternating, so that the other work on the
// machine weighs on both alike.
void report(benchmark::State &state, int size)
{
    const AttendanceFile &file = attendanceOf(size);
    StoreError error;
    const auto store = Store::open(file.path, &error);
    if (!store) {
        state.SkipWithError(qPrintable(error.message()));
        return;
    }
    RawRead raw(file.path);
    const QByteArray low = SampleDatabases::attendanceFrom().toString(Qt::ISODate).toLatin1();
    const QByteArray high = SampleDatabases::attendanceTo().addDays(1).toString(Qt::ISODate).toLatin1();

    ToolReport made;
    qint64 rawRows = 0;
    double rawTotal = 0;
    qint64 pairs = 0;
    QString problem;
    const auto tool = [&] {
        const double before = made.readSeconds + made.engineSeconds;
        return makeReport(*store, &made, &problem) ? made.readSeconds + made.engineSeconds - before : -1.0;
    };
    const auto plain = [&] {
        const auto start = std::chrono::steady_clock::now();
        rawRows = raw.read(low, high);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        double toolSeconds = 0;
        double rawSeconds = 0;
        if (pairs % 2 == 0) {
            toolSeconds = tool();
            rawSeconds = plain();
        } else {
            rawSeconds = plain();
            toolSeconds = tool();
        }
        if (toolSeconds < 0) {
            state.SkipWithError(qPrintable(problem));
            return;
        }
        state.SetIterationTime(toolSeconds);
        rawTotal += rawSeconds;
        ++pairs;
    }
    if (pairs == 0)
        return;
    const auto perPair = [pairs](double total) { return total / double(pairs) * 1e6; };
    state.counters["raw_us"] = perPair(rawTotal);
    state.counters["read_us"] = perPair(made.readSeconds);
    state.counters["engine_us"] = perPair(made.engineSeconds);
    state.counters["csv_us"] = perPair(made.csvSeconds);
    state.counters["registrations"] = double(made.registrations);
    state.counters["raw_rows"] = double(rawRows);
    state.counters["report_rows"] = double(made.rows);
    state.counters["csv_bytes"] = double(made.bytes);
}

} // namespace

int main(int argc, char **argv)
{
    TestEnvironment::isolate();
    QCoreApplication app(argc, argv);
    const BenchOptions options = BenchOptions::take(&argc, argv);
    for (int size : options.attendanceSizes()) {
        benchmark::RegisterBenchmark(("report/" + QByteArray::number(size)).constData(),
                                     [size](benchmark::State &s) { report(s, size); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
