// In-process figures of the store on the PostgreSQL server: finds and
// registrations through the record views against libpq on the same database,
// each statement prepared once. Run by scripts/bench with "-backend postgres",
// on the throwaway cluster that scripts/test-cluster starts.

#include "BenchOptions.h"
#include "RatioSpread.h"
#include "SampleDatabases.h"
#include "TestFolders.h"

#include "store/PostgresDialect.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/StoreSql.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDate>
#include <QUuid>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Measures how much the store's record views add to the cost of the PostgreSQL server, by timing
// the same work through a view and through a bare libpq connection. main prepares the backend,
// opens the store kept here and fills the employees, and only then registers and runs the
// benchmarks, which read both globals. Each iteration times one turn of either side and keeps the
// quotient of the two times. The spread of those quotients is reported beside the mean times, so a
// drift that slows both sides alike largely cancels out.
std::unique_ptr<Store> store;
// The control numbers and names that were stored, filled once in main; finds takes its keys from
// here, so each lookup is expected to succeed.
SampleDatabases::Employees employees;

// A plain libpq connection beside the store's, to the same database.
class RawServer
{
public:
    // A failed connection still yields an object that holds the error text and has to be finished,
    // so callers check isOpen before anything else.
    RawServer()
        : m_connection(PQconnectdb(TestBackend::url().toUtf8().constData()))
    {
    }
    ~RawServer() { PQfinish(m_connection); }
    // Not copyable: two copies would both finish the same connection.
    RawServer(const RawServer &) = delete;
    RawServer &operator=(const RawServer &) = delete;

    QString error() const { return QString::fromUtf8(PQerrorMessage(m_connection)); }
    bool isOpen() const { return PQstatus(m_connection) == CONNECTION_OK; }

    bool prepare(const char *name, const QString &sql, int parameters)
    {
        // No parameter types are given, so the server infers them from the statement. The name
        // belongs to this connection alone, and each benchmark makes its own RawServer, so names
        // do not clash between them.
        PGresult *result = PQprepare(m_connection, name, sql.toUtf8().constData(), parameters, nullptr);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        return ok;
    }

    // Runs the prepared statement; the number of rows it gave, -1 on failure.
    int run(const char *name, const std::vector<QByteArray> &values, int *bytes = nullptr)
    {
        // These pointers borrow from the values, which must outlive the call below. Neither
        // lengths nor formats are passed, so each value travels as text ending at its terminating
        // zero, which QByteArray supplies.
        std::vector<const char *> pointers;
        for (const QByteArray &value : values)
            pointers.push_back(value.constData());
        PGresult *result = PQexecPrepared(m_connection, name, int(values.size()), pointers.data(),
                                          nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        // An INSERT without RETURNING succeeds with 0 rows, so 0 is a success there and only -1
        // means failure.
        int rows = -1;
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            rows = PQntuples(result);
            // Adds the column lengths of the first row to the caller's count without resetting it;
            // the caller starts it at zero.
            if (bytes && rows > 0) {
                for (int c = 0; c < PQnfields(result); ++c)
                    *bytes += PQgetlength(result, 0, c);
            }
        }
        // The result is released on failure too, since an error result is also allocated.
        PQclear(result);
        return rows;
    }

private:
    PGconn *m_connection;
};

template<typename Work>
bool timed(const Work &work, double *seconds)
{
    // The steady clock cannot jump when the system time is adjusted. The elapsed time is written
    // even if the work failed, so callers look at the returned flag first.
    const auto start = std::chrono::steady_clock::now();
    const bool ok = work();
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok;
}

// The find as the store sends it, for libpq to prepare once.
QString findSql(const QString &field)
{
    const PostgresDialect dialect(TestBackend::url());
    const TableDef *table = Schema::table(Schema::datos());
    // The key column comes first, then every field the schema defines, so both sides pay for a
    // whole row and not just the name.
    QStringList columns{dialect.keyColumn()};
    for (const FieldDef &def : table->fields)
        columns << StoreSql::quoted(def.name);
    QString condition = dialect.textEquals(StoreSql::quoted(field));
    // The dialect writes its placeholder as a question mark, while libpq expects numbered ones.
    // Every mark becomes the same $1, which fits the single parameter that finds prepares.
    condition.replace(QLatin1Char('?'), QStringLiteral("$1"));
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
        .arg(columns.join(QStringLiteral(", ")), StoreSql::quoted(table->name), condition,
             dialect.keyColumn());
}

// Finds through the record view against libpq's prepared SELECT of the same
// statement, every column read as the text the server sends; in turns of 64
// finds of the same keys, the first of each pair alternating.
void finds(benchmark::State &state, const QString &field)
{
    const QStringList &samples = field == QLatin1String("NumCon") ? employees.numCons : employees.names;
    // Converted before the timing starts, so the raw side is not charged for the encoding.
    std::vector<QByteArray> utf8;
    for (const QString &sample : samples)
        utf8.push_back(sample.toUtf8());
    RawServer raw;
    if (!raw.isOpen() || !raw.prepare("find", findSql(field), 1)) {
        state.SkipWithError(qPrintable(raw.error()));
        return;
    }
    RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
    if (!view.open(store.get())) {
        state.SkipWithError(qPrintable(view.lastError().message()));
        return;
    }
    const QString nombre = QStringLiteral("Nombre");
    constexpr int block = 64;
    // Shared by both sides and wrapped by the sample count, which must not be zero. The third
    // iteration, for example, starts at 128 and covers keys 128 to 191.
    size_t next = 0;
    const auto findRaw = [&] {
        for (int n = 0; n < block; ++n) {
            int bytes = 0;
            if (raw.run("find", {utf8[next++ % utf8.size()]}, &bytes) != 1)
                return false;
            benchmark::DoNotOptimize(bytes);
        }
        return true;
    };
    const auto findThroughView = [&] {
        for (int n = 0; n < block; ++n) {
            // Finding nothing is not the same as failing, so NoMatch is checked as well; either
            // one ends the turn.
            if (!view.FindFirst(field, samples.at(qsizetype(next++ % size_t(samples.size()))))
                || view.NoMatch())
                return false;
            benchmark::DoNotOptimize(view.Fields(nombre));
        }
        return true;
    };
    std::vector<double> ratios;
    double viewTotal = 0;
    double rawTotal = 0;
    for (auto _ : state) {
        double viewSeconds = 0;
        double rawSeconds = 0;
        // Remembered so that the second side can be set back to the keys the first one has just
        // used. After both turns the position has moved on by one block, not two.
        const size_t from = next;
        bool ok = false;
        // Each completed iteration adds one ratio, so the parity of the count alternates who goes
        // first and neither side always profits from pages the other has just warmed.
        if (ratios.size() % 2 == 0) {
            ok = timed(findThroughView, &viewSeconds);
            next = from;
            ok = ok && timed(findRaw, &rawSeconds);
        } else {
            ok = timed(findRaw, &rawSeconds);
            next = from;
            ok = ok && timed(findThroughView, &viewSeconds);
        }
        if (!ok) {
            state.SkipWithError("a stored employee was not found");
            return;
        }
        // The time of one find, not of the block, since the benchmark uses manual time.
        state.SetIterationTime(viewSeconds / block);
        viewTotal += viewSeconds;
        rawTotal += rawSeconds;
        ratios.push_back(viewSeconds / rawSeconds);
    }
    // Seconds over all finds, turned into microseconds for one: 150 iterations of 64 are 9600
    // finds, so a total of 0.96 s gives 100.
    state.counters["view_us"] = viewTotal / double(ratios.size() * block) * 1e6;
    state.counters["raw_us"] = rawTotal / double(ratios.size() * block) * 1e6;
    reportRatioSpread(state, "of_raw", ratios);
}

// A registration as the employee window makes it, with the identifier it carries,
// against libpq's prepared INSERT of the same row, in its own transaction; the two
// take turns.
void registrations(benchmark::State &state)
{
    RawServer raw;
    if (!raw.isOpen()
        || !raw.prepare("register",
                        QStringLiteral("INSERT INTO \"tbRegistroEntradas\" (\"NumCon\", \"Fecha\", "
                                       "\"HoraEntrada\", \"Día\", \"Identificador\") VALUES ($1, $2, $3, $4, $5)"),
                        5)) {
        state.SkipWithError(qPrintable(raw.error()));
        return;
    }
    RecordView view(Schema::registroEntradas(), RecordView::Access::ReadWrite);
    if (!view.open(store.get())) {
        state.SkipWithError(qPrintable(view.lastError().message()));
        return;
    }
    // Counts registrations across both sides, so no number is used twice in a run. The first
    // iteration gives 0 to the view and 1 to libpq, the second 2 to libpq and 3 to the view.
    qint64 next = 0;
    const auto registerRaw = [&] {
        const qint64 n = next++;
        // Outside an explicit transaction the server commits each statement by itself, which
        // matches one Update of the view.
        return raw.run("register",
                       {SampleDatabases::registrationNumCon(n).toUtf8(),
                        SampleDatabases::registrationDate(n).toUtf8(),
                        QByteArrayLiteral("08:00:00"), SampleDatabases::registrationDay(n).toUtf8(),
                        QUuid::createUuid().toByteArray(QUuid::WithoutBraces)})
            == 0;
    };
    const auto registerThroughView = [&] {
        const qint64 n = next++;
        view.AddNew();
        // The chain stops at the first field refused, so Update is not reached with a row half
        // filled.
        return view.setField(QStringLiteral("NumCon"), SampleDatabases::registrationNumCon(n))
            && view.setField(QStringLiteral("Fecha"), SampleDatabases::registrationDate(n))
            && view.setField(QStringLiteral("HoraEntrada"), QStringLiteral("08:00:00"))
            && view.setField(QStringLiteral("Día"), SampleDatabases::registrationDay(n))
            && view.setField(Schema::identifier(), QUuid::createUuid().toString(QUuid::WithoutBraces))
            && view.Update();
    };
    std::vector<double> ratios;
    double rawTotal = 0;
    for (auto _ : state) {
        double viewSeconds = 0;
        double rawSeconds = 0;
        // The second side does not run if the first failed, and no ratio is recorded for that
        // iteration.
        const bool ok = ratios.size() % 2 == 0
            ? timed(registerThroughView, &viewSeconds) && timed(registerRaw, &rawSeconds)
            : timed(registerRaw, &rawSeconds) && timed(registerThroughView, &viewSeconds);
        if (!ok) {
            // The view's own error is preferred; if it has none, the failure came from the libpq
            // side.
            state.SkipWithError(view.lastError().isSet() ? qPrintable(view.lastError().message())
                                                         : qPrintable(raw.error()));
            return;
        }
        state.SetIterationTime(viewSeconds);
        rawTotal += rawSeconds;
        ratios.push_back(viewSeconds / rawSeconds);
    }
    state.counters["raw_us"] = rawTotal / double(ratios.size()) * 1e6;
    reportRatioSpread(state, "of_raw", ratios);
}

} // namespace

int main(int argc, char **argv)
{
    TestFolders::isolate();
    TestBackend::takeArguments(argc, argv);
    QCoreApplication app(argc, argv);
    // Checked before setUp, so a run with another backend ends here without preparing anything.
    if (!TestBackend::isPostgres()) {
        std::fprintf(stderr, "usage: bench_server -backend postgres [--quick] [benchmark options]\n");
        return 2;
    }
    TestBackend::setUp();
    // Has to come before benchmark::Initialize: arguments the library does not recognise end the
    // program further down.
    const BenchOptions options = BenchOptions::take(&argc, argv);
    StoreError error;
    store = Store::create(TestBackend::url(), &error);
    if (!store) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(error.message()));
        return 1;
    }
    employees = SampleDatabases::fillEmployees(*store, options.serviceEmployees());

    for (const QString &field : {QStringLiteral("NumCon"), QStringLiteral("Nombre")}) {
        // The field is captured by value because the benchmark runs later, when the loop's list no
        // longer exists.
        benchmark::RegisterBenchmark(("server/find/" + field.toUtf8()).constData(),
                                     [field](benchmark::State &s) { finds(s, field); })
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(options.quick ? 20 : 150);
    }
    benchmark::RegisterBenchmark("server/register", registrations)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(options.quick ? 300 : 2000);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released by hand before the backend is torn down; as a global it would otherwise live until
    // after main, past both tearDown and the application object.
    store.reset();
    TestBackend::tearDown();
    return 0;
}
