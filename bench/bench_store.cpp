// In-process figures of the store and the password values: finds and
// registrations through the record views against plain SQLite on the same
// file (and registrations against the disk's own floor), and the cost of checking a stored password against the minimum
// parameters recommended for Argon2id.

#include "BenchOptions.h"
#include "RatioSpread.h"
#include "RawDatabase.h"
#include "SampleDatabases.h"
#include "TestEnvironment.h"

#include "security/Password.h"
#include "store/RecordView.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

QString fileFor(const QString &kind, int size)
{
    return TestEnvironment::root() + QStringLiteral("/%1-%2.db").arg(kind).arg(size);
}

// One employee file at a time: a million rows take some hundred megabytes.
struct EmployeeFile
{
    int size = -1;
    QString path;
    SampleDatabases::Employees samples;
};

const EmployeeFile &employeesOf(int size)
{
    static EmployeeFile current;
    if (current.size != size) {
        if (!current.path.isEmpty())
            SampleDatabases::removeFiles(current.path);
        current.size = size;
        current.path = fileFor(QStringLiteral("employees"), size);
        current.samples = SampleDatabases::createEmployees(current.path, size);
    }
    return current;
}

struct RegistrationFile
{
    int size = -1;
    QString path;
    qint64 next = 0; // the next entry never stored before
};

RegistrationFile &registrationsOf(int size)
{
    static RegistrationFile current;
    if (current.size != size) {
        if (!current.path.isEmpty())
            SampleDatabases::removeFiles(current.path);
        current.size = size;
        current.path = fileFor(QStringLiteral("registrations"), size);
        current.next = size;
        SampleDatabases::createRegistrations(current.path, size);
    }
    return current;
}

std::unique_ptr<Store> openStore(const QString &path, benchmark::State &state)
{
    StoreError error;
    auto store = Store::open(path, &error);
    if (!store)
        state.SkipWithError(qPrintable(error.message()));
    return store;
}

const QStringList &samplesFor(const EmployeeFile &file, const QString &field)
{
    return field == QLatin1String("NumCon") ? file.samples.numCons : file.samples.names;
}

// Figure 1: FindFirst of a record view, as the windows do it, against the same
// find as one lean prepared statement on the indexed column, its key bound and
// every column of the row read as the file holds it: texts as their UTF-8,
// numbers as numbers. The two take turns in
// blocks of finds on the same file, the first of each pair alternating; each
// pair gives one ratio.
void finds(benchmark::State &state, const QString &field, int size)
{
    const EmployeeFile &file = employeesOf(size);
    const QStringList &samples = samplesFor(file, field);
    QList<QByteArray> utf8Samples;
    for (const QString &sample : samples)
        utf8Samples << sample.toUtf8();
    const auto store = openStore(file.path, state);
    if (!store)
        return;
    RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
    if (!view.open(store.get())) {
        state.SkipWithError(qPrintable(view.lastError().message()));
        return;
    }
    RawDatabase db(file.path);
    RawDatabase::Statement select(
        db, QStringLiteral("SELECT rowid, * FROM tbDatos WHERE \"%1\" = ? LIMIT 1").arg(field));
    const QString nombre = QStringLiteral("Nombre");

    constexpr int block = 256;
    qsizetype next = 0;
    const auto findRaw = [&] {
        for (int n = 0; n < block; ++n) {
            select.bindUtf8(1, utf8Samples.at(next++ % utf8Samples.size()));
            if (!select.step())
                return false;
            int bytes = 0;
            for (int c = 0; c < select.columnCount(); ++c)
                bytes += select.readAsStored(c);
            benchmark::DoNotOptimize(bytes);
            select.reset();
        }
        return true;
    };
    const auto findThroughView = [&] {
        for (int n = 0; n < block; ++n) {
            if (!view.FindFirst(field, samples.at(next++ % samples.size())) || view.NoMatch())
                return false;
            benchmark::DoNotOptimize(view.Fields(nombre));
        }
        return true;
    };
    const auto timed = [](const auto &work, double *seconds) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = work();
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return ok;
    };

    std::vector<double> ratios;
    double viewTotal = 0;
    double rawTotal = 0;
    for (auto _ : state) {
        double viewSeconds = 0;
        double rawSeconds = 0;
        // Both sides look up the same keys in the same order.
        const qsizetype from = next;
        const bool viewFirst = ratios.size() % 2 == 0;
        bool ok = true;
        if (viewFirst) {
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
            break;
        }
        state.SetIterationTime(viewSeconds / block);
        viewTotal += viewSeconds;
        rawTotal += rawSeconds;
        ratios.push_back(viewSeconds / rawSeconds);
    }
    if (!ratios.empty()) {
        state.counters["view_us"] = viewTotal / double(ratios.size() * block) * 1e6;
        state.counters["raw_us"] = rawTotal / double(ratios.size() * block) * 1e6;
    }
    reportRatioSpread(state, "of_raw", ratios);
}

// The floor under a durable write on this disk: one 4 KiB block of a file in the
// same folder overwritten in place, then fdatasync.
class DiskFloor
{
public:
    // Only inside the benchmark's temporary folder, as SampleDatabases: the file is
    // truncated here and removed at the end.
    explicit DiskFloor(const QString &path)
        : m_path(path.toLocal8Bit())
        , m_fd(SampleDatabases::mayRemove(path)
                   ? ::open(m_path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)
                   : -1)
    {
        std::memset(m_block, 'x', sizeof m_block);
        // Written and synced once, so that the timed writes only overwrite.
        m_ok = m_fd >= 0 && ::pwrite(m_fd, m_block, sizeof m_block, 0) == ssize_t(sizeof m_block)
            && ::fsync(m_fd) == 0;
    }
    ~DiskFloor()
    {
        if (m_fd < 0)
            return;
        ::close(m_fd);
        ::unlink(m_path.constData());
    }
    DiskFloor(const DiskFloor &) = delete;
    DiskFloor &operator=(const DiskFloor &) = delete;

    bool write()
    {
        ++m_block[0];
        return m_ok && ::pwrite(m_fd, m_block, sizeof m_block, 0) == ssize_t(sizeof m_block)
            && ::fdatasync(m_fd) == 0;
    }

private:
    QByteArray m_path;
    int m_fd;
    bool m_ok = false;
    char m_block[4096];
};

// Figure 2: a registration as the employee window makes it, against one INSERT
// of the same row in its own transaction through a plain connection with the
// same pragmas, and against the disk's floor beside the file. A durable write
// waits for the disk, whose pace drifts with whatever else the machine does, so
// the three take turns on the same file, one of each per iteration, the order
// rotating; each iteration gives one ratio against either baseline.
void registrations(benchmark::State &state, int size)
{
    RegistrationFile &file = registrationsOf(size);
    const auto store = openStore(file.path, state);
    if (!store)
        return;
    RecordView view(Schema::registroEntradas(), RecordView::Access::ReadWrite);
    if (!view.open(store.get())) {
        state.SkipWithError(qPrintable(view.lastError().message()));
        return;
    }
    RawDatabase db(file.path);
    db.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    db.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    RawDatabase::Statement insert(
        db, QStringLiteral("INSERT INTO tbRegistroEntradas (NumCon, Fecha, HoraEntrada, \"Día\") VALUES (?, ?, ?, ?)"));
    DiskFloor floor(file.path + QStringLiteral(".floor"));

    const auto registerRaw = [&] {
        const qint64 n = file.next++;
        insert.bind(1, SampleDatabases::registrationNumCon(n));
        insert.bind(2, SampleDatabases::registrationDate(n));
        insert.bind(3, QStringLiteral("08:00:00"));
        insert.bind(4, SampleDatabases::registrationDay(n));
        insert.step();
        insert.reset();
        return true;
    };
    const auto registerThroughView = [&] {
        const qint64 n = file.next++;
        view.AddNew();
        return view.setField(QStringLiteral("NumCon"), SampleDatabases::registrationNumCon(n))
            && view.setField(QStringLiteral("Fecha"), SampleDatabases::registrationDate(n))
            && view.setField(QStringLiteral("HoraEntrada"), QStringLiteral("08:00:00"))
            && view.setField(QStringLiteral("Día"), SampleDatabases::registrationDay(n))
            && view.Update();
    };
    const auto writeFloor = [&] { return floor.write(); };
    const auto timed = [](const auto &work, double *seconds) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = work();
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return ok;
    };

    double rawTotal = 0;
    double floorTotal = 0;
    std::vector<double> ofRaw;
    std::vector<double> ofFloor;
    qint64 rounds = 0;
    for (auto _ : state) {
        double seconds[3] = {};
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            switch ((rounds + k) % 3) {
            case 0:
                ok = timed(registerThroughView, &seconds[0]);
                break;
            case 1:
                ok = timed(registerRaw, &seconds[1]);
                break;
            default:
                ok = timed(writeFloor, &seconds[2]);
                break;
            }
        }
        if (!ok) {
            state.SkipWithError(!view.lastError().isSet() ? "the disk refused the floor's write"
                                                          : qPrintable(view.lastError().message()));
            break;
        }
        state.SetIterationTime(seconds[0]);
        rawTotal += seconds[1];
        floorTotal += seconds[2];
        ofRaw.push_back(seconds[0] / seconds[1]);
        ofFloor.push_back(seconds[0] / seconds[2]);
        ++rounds;
    }
    if (rounds > 0) {
        state.counters["raw_us"] = rawTotal / double(rounds) * 1e6;
        state.counters["floor_us"] = floorTotal / double(rounds) * 1e6;
    }
    reportRatioSpread(state, "of_raw", ofRaw);
    reportRatioSpread(state, "of_floor", ofFloor);
}

void reportParameters(benchmark::State &state, const QString &storedValue)
{
    const QRegularExpression costs(QStringLiteral("\\$m=(\\d+),t=(\\d+),p=(\\d+)\\$"));
    const QRegularExpressionMatch match = costs.match(storedValue);
    if (!match.hasMatch()) {
        state.SkipWithError("the stored value names no Argon2 parameters");
        return;
    }
    state.counters["m_KiB"] = match.captured(1).toDouble();
    state.counters["t"] = match.captured(2).toDouble();
    state.counters["p"] = match.captured(3).toDouble();
}

const QString password = QStringLiteral("contraseña de prueba 1");

// Figure 3: checking a password against a value made by HashPassword.
void verifyStored(benchmark::State &state)
{
    const QString stored = HashPassword(password);
    for (auto _ : state) {
        if (!VerifyPassword(password, stored)) {
            state.SkipWithError("the password was not accepted");
            break;
        }
    }
    reportParameters(state, stored);
}

// Figure 3, baseline: the same check at the smallest recommended cost
// (19 MiB, two passes, one lane).
void verifyAtMinimum(benchmark::State &state)
{
    if (sodium_init() < 0) {
        state.SkipWithError("libsodium could not be initialised");
        return;
    }
    const QByteArray secret = password.toUtf8();
    char stored[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(stored, secret.constData(), quint64(secret.size()), 2, 19456 * 1024,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0) {
        state.SkipWithError("out of memory");
        return;
    }
    for (auto _ : state) {
        if (crypto_pwhash_str_verify(stored, secret.constData(), quint64(secret.size())) != 0) {
            state.SkipWithError("the password was not accepted");
            break;
        }
    }
    reportParameters(state, QString::fromLatin1(stored));
}

void registerAll(const BenchOptions &options)
{
    using benchmark::RegisterBenchmark;
    for (int size : options.employeeSizes()) {
        for (const QString &field : {QStringLiteral("NumCon"), QStringLiteral("Nombre")}) {
            RegisterBenchmark(("find/" + field.toUtf8() + '/' + QByteArray::number(size)).constData(),
                              [field, size](benchmark::State &s) { finds(s, field, size); })
                ->Unit(benchmark::kMicrosecond)
                ->UseManualTime()
                ->Iterations(options.quick ? 40 : 300);
        }
    }
    for (int size : options.registrationSizes()) {
        RegisterBenchmark(("register/" + QByteArray::number(size)).constData(),
                          [size](benchmark::State &s) { registrations(s, size); })
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime()
            ->Iterations(options.quick ? 300 : 2000);
    }
    RegisterBenchmark("password/minimum", verifyAtMinimum)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("password/stored", verifyStored)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    TestEnvironment::isolate();
    QCoreApplication app(argc, argv);
    const BenchOptions options = BenchOptions::take(&argc, argv);
    registerAll(options);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
