// In-process figures of the store and the password values: finds and
// registrations through the record views against plain SQLite on the same
// file, and the cost of checking a stored password against the minimum
// parameters recommended for Argon2id.

#include "BenchOptions.h"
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

#include <chrono>
#include <cstdio>
#include <memory>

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

// Figure 1, baseline: the same find as one prepared statement on the indexed
// column, every column of the row read as text.
void findRaw(benchmark::State &state, const QString &field, int size)
{
    const EmployeeFile &file = employeesOf(size);
    const QStringList &samples = samplesFor(file, field);
    RawDatabase db(file.path);
    RawDatabase::Statement select(
        db, QStringLiteral("SELECT rowid, * FROM tbDatos WHERE \"%1\" = ? LIMIT 1").arg(field));
    qsizetype i = 0;
    for (auto _ : state) {
        select.bind(1, samples.at(i++ % samples.size()));
        if (!select.step()) {
            state.SkipWithError("a stored employee was not found");
            break;
        }
        int characters = 0;
        for (int c = 0; c < select.columnCount(); ++c)
            characters += select.readText16(c);
        benchmark::DoNotOptimize(characters);
        select.reset();
    }
}

// Figure 1: FindFirst of a record view, as the windows do it.
void findThroughView(benchmark::State &state, const QString &field, int size)
{
    const EmployeeFile &file = employeesOf(size);
    const QStringList &samples = samplesFor(file, field);
    const auto store = openStore(file.path, state);
    if (!store)
        return;
    RecordView view(Schema::datos(), RecordView::Access::ReadWrite);
    if (!view.open(store.get())) {
        state.SkipWithError(qPrintable(view.lastError().message()));
        return;
    }
    qsizetype i = 0;
    for (auto _ : state) {
        if (!view.FindFirst(field, samples.at(i++ % samples.size())) || view.NoMatch()) {
            state.SkipWithError("a stored employee was not found");
            break;
        }
        benchmark::DoNotOptimize(view.Fields(QStringLiteral("Nombre")));
    }
}

// Figure 2: a registration as the employee window makes it, against one INSERT
// of the same row in its own transaction through a plain connection with the
// same pragmas. A durable write waits for the disk, whose pace drifts with
// whatever else the machine does, so the two take turns on the same file, one
// pair per iteration, the first of each pair alternating.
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
    const auto timed = [](const auto &work, double *seconds) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = work();
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return ok;
    };

    double rawTotal = 0;
    qint64 pairs = 0;
    for (auto _ : state) {
        double viewSeconds = 0;
        double rawSeconds = 0;
        const bool viewFirst = pairs % 2 == 0;
        const bool ok = viewFirst
            ? timed(registerThroughView, &viewSeconds) && timed(registerRaw, &rawSeconds)
            : timed(registerRaw, &rawSeconds) && timed(registerThroughView, &viewSeconds);
        if (!ok) {
            state.SkipWithError(qPrintable(view.lastError().message()));
            break;
        }
        state.SetIterationTime(viewSeconds);
        rawTotal += rawSeconds;
        ++pairs;
    }
    if (pairs > 0)
        state.counters["raw_us"] = rawTotal / double(pairs) * 1e6;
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
            const QByteArray prefix = "find/" + field.toUtf8() + '/';
            RegisterBenchmark((prefix + "raw/" + QByteArray::number(size)).constData(),
                              [field, size](benchmark::State &s) { findRaw(s, field, size); })
                ->Unit(benchmark::kMicrosecond);
            RegisterBenchmark((prefix + "view/" + QByteArray::number(size)).constData(),
                              [field, size](benchmark::State &s) { findThroughView(s, field, size); })
                ->Unit(benchmark::kMicrosecond);
        }
    }
    for (int size : options.registrationSizes()) {
        RegisterBenchmark(("register/" + QByteArray::number(size)).constData(),
                          [size](benchmark::State &s) { registrations(s, size); })
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime();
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
