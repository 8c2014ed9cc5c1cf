/*
 * Turns the result files of the benchmark runs into rows of measured value, baseline, ratio and
 * goal, and returns them as a plain or a Markdown table. Construction does the work in two stages:
 * the Google Benchmark JSON files are read into one map by run name, then the add methods look
 * their figures up there and append rows, so loading has to come first. Start-up, memory and
 * forwarding figures come from files of their own, read when their rows are made.
 */
#include "BenchReport.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <algorithm>

namespace {

// Shortens round sizes for the labels: 500000 gives 500k and 2000000 gives 2M. A size that is no
// whole multiple, such as 1500, is written out rather than rounded, and 0 stays 0 because of the
// lower bounds.
QString sizeLabel(int size)
{
    if (size >= 1000000 && size % 1000000 == 0)
        return QStringLiteral("%1M").arg(size / 1000000);
    if (size >= 1000 && size % 1000 == 0)
        return QStringLiteral("%1k").arg(size / 1000);
    return QString::number(size);
}

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Takes microseconds, and picks unit and decimals by magnitude: 950 gives 950.0 µs, 1500 gives
// 1.50 ms and 12000 gives 12.0 ms.
QString duration(double micros)
{
    if (micros >= 10000)
        return number(micros / 1000, 1) + QStringLiteral(" ms");
    if (micros >= 1000)
        return number(micros / 1000, 2) + QStringLiteral(" ms");
    return number(micros, 1) + QStringLiteral(" µs");
}

// The median, and the spread of the pairs when there were pairs.
QString ratioText(const BenchReport::Row &row)
{
    if (!row.ratio)
        return QStringLiteral("—");
    QString text = number(*row.ratio, 2) + QStringLiteral("×");
    // Rows that compare two sizes leave both ends unset and show the ratio alone. A median of 1.1
    // with ends 1.05 and 1.2 reads 1.10× (1.05–1.20).
    if (row.least && row.greatest)
        text += QStringLiteral(" (%1–%2)").arg(number(*row.least, 2), number(*row.greatest, 2));
    return text;
}

// A file that can't be opened, is not valid JSON or holds no object at its top gives an empty
// object, which the callers take as no result.
QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Finds the line GNU time prints in its verbose form. No file or no such line gives no value, so a
// failed run is not taken for zero memory.
std::optional<double> peakKilobytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QRegularExpression line(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)"));
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(file.readAll()));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toDouble();
}

QString cpuModel()
{
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // The first match is enough, as the file repeats the line per processor. Where it has no
        // such line, the architecture's name stands in.
        const QRegularExpression line(QStringLiteral("^model name\\s*:\\s*(.+)$"),
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(file.readAll()));
        if (match.hasMatch())
            return match.captured(1).trimmed();
    }
    return QSysInfo::currentCpuArchitecture();
}

} // namespace

BenchReport::BenchReport(const QString &resultsDir)
    : m_dir(resultsDir)
{
    loadBenchmarks(QStringLiteral("store.json"));
    loadBenchmarks(QStringLiteral("lookups.json"));
    loadBenchmarks(QStringLiteral("attendance.json"));
    loadBenchmarks(QStringLiteral("server.json"));
    // The tables show the rows in the order of these calls, not by figure number: the server's
    // rows for figures 1 and 2 come after the local ones and before figure 3.
    addFinds();
    addRegistrations();
    addServer();
    addPassword();
    addQueries();
    addSerial();
    addStartUps();
    addReports();
    addForwarding();
}

void BenchReport::loadBenchmarks(const QString &file)
{
    const QJsonObject all = readJson(m_dir + QLatin1Char('/') + file);
    if (all.isEmpty()) {
        missing(file);
        return;
    }
    for (const QJsonValue &value : all.value(QLatin1String("benchmarks")).toArray()) {
        const QJsonObject benchmark = value.toObject();
        // A benchmark that reported an error goes to the problems with its message and stays out
        // of the map, so lookups treat it as absent.
        if (benchmark.value(QLatin1String("error_occurred")).toBool()) {
            m_problems << QStringLiteral("%1: %2").arg(
                benchmark.value(QLatin1String("name")).toString(),
                benchmark.value(QLatin1String("error_message")).toString());
            continue;
        }
        // The run name leaves out the suffix that Google Benchmark adds to the name of an
        // aggregate such as a median.
        m_benchmarks.insert(benchmark.value(QLatin1String("run_name")).toString(), benchmark);
    }
}

std::optional<double> BenchReport::micros(const QString &name) const
{
    // Manual-time runs are named after their time mode as well.
    auto it = m_benchmarks.constFind(name);
    if (it == m_benchmarks.constEnd())
        it = m_benchmarks.constFind(name + QStringLiteral("/iterations:"));
    // The slash in the prefix keeps sizes apart: register/1000 finds register/1000/manual_time but
    // not register/10000.
    if (it == m_benchmarks.constEnd()) {
        for (auto other = m_benchmarks.constBegin(); other != m_benchmarks.constEnd(); ++other) {
            if (other.key().startsWith(name + QLatin1Char('/')))
                it = other;
        }
    }
    if (it == m_benchmarks.constEnd())
        return std::nullopt;
    const double time = it->value(QLatin1String("real_time")).toDouble();
    const QString unit = it->value(QLatin1String("time_unit")).toString();
    // The unit is stated per result: 2500 ns gives 2.5 and 3 ms gives 3000. A time in us falls
    // through to the end unchanged.
    if (unit == QLatin1String("ns"))
        return time / 1000;
    if (unit == QLatin1String("ms"))
        return time * 1000;
    if (unit == QLatin1String("s"))
        return time * 1e6;
    return time;
}

// Walks the map instead of looking up one key, because the name may carry a suffix after a slash.
// An entry that fits by name but lacks the counter is passed over.
std::optional<double> BenchReport::counter(const QString &name, const QString &key) const
{
    for (auto it = m_benchmarks.constBegin(); it != m_benchmarks.constEnd(); ++it) {
        if ((it.key() == name || it.key().startsWith(name + QLatin1Char('/'))) && it->contains(key))
            return it->value(key).toDouble();
    }
    return std::nullopt;
}

// Reads the sizes out of the run names, so a --quick run is reported under the sizes it had. With
// the prefix report/, report/50000/manual_time leaves 50000/manual_time, whose first section is
// 50000.
QList<int> BenchReport::sizesOf(const QString &prefix) const
{
    QList<int> sizes;
    for (auto it = m_benchmarks.constBegin(); it != m_benchmarks.constEnd(); ++it) {
        if (it.key().startsWith(prefix))
            sizes << it.key().mid(prefix.size()).section(QLatin1Char('/'), 0, 0).toInt();
    }
    // Callers take the first and last as smallest and largest. The sort also has to precede
    // unique, which drops equal neighbours only.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

void BenchReport::add(Row row)
{
    m_rows << std::move(row);
}

// Keeps an absent result apart from a missed goal: it gets a line among the problems, not a row
// marked NO.
void BenchReport::missing(const QString &what)
{
    m_problems << QStringLiteral("no result: %1").arg(what);
}

// The key is the stem of three counters: of_raw reads of_raw_median, of_raw_min and of_raw_max. If
// one is absent the whole spread is, so callers need a single check.
std::optional<BenchReport::Spread> BenchReport::spread(const QString &name, const QString &key) const
{
    const auto median = counter(name, key + QStringLiteral("_median"));
    const auto least = counter(name, key + QStringLiteral("_min"));
    const auto greatest = counter(name, key + QStringLiteral("_max"));
    if (!median || !least || !greatest)
        return std::nullopt;
    return Spread{*median, *least, *greatest};
}

// Makes a row per field and size, then one per field that sets the largest table against the
// smallest. The former show the cost over the raw query, the latter whether a find slows down as
// the table grows.
void BenchReport::addFinds()
{
    for (const QString &field : {QStringLiteral("NumCon"), QStringLiteral("Nombre")}) {
        const QString prefix = QStringLiteral("find/%1/").arg(field);
        const QList<int> sizes = sizesOf(prefix);
        for (int size : sizes) {
            const QString name = prefix + QString::number(size);
            const auto view = counter(name, QStringLiteral("view_us"));
            const auto raw = counter(name, QStringLiteral("raw_us"));
            const auto ratios = spread(name, QStringLiteral("of_raw"));
            if (!view || !raw || !ratios) {
                missing(name);
                continue;
            }
            // The ratio is the median recorded for the pairs, not the quotient of the two times
            // shown beside it, so the two can differ slightly.
            Row row{QStringLiteral("1"),
                    QStringLiteral("Find by %1, %2 employees").arg(field, sizeLabel(size)),
                    duration(*view),
                    duration(*raw) + QStringLiteral(" lean UTF-8 SELECT"),
                    ratios->median,
                    QStringLiteral("≤ 1.15×"),
                    ratios->median <= 1.15};
            row.least = ratios->least;
            row.greatest = ratios->greatest;
            add(row);
        }
        if (sizes.size() >= 2) {
            const auto smallest =
                counter(prefix + QString::number(sizes.first()), QStringLiteral("view_us"));
            const auto largest = counter(prefix + QString::number(sizes.last()), QStringLiteral("view_us"));
            if (smallest && largest) {
                // With 12 µs at 1M and 6 µs at 1k this gives 2.00× and meets the goal. No pairs
                // exist across sizes, so the row has no spread.
                const double ratio = *largest / *smallest;
                add({QStringLiteral("1"),
                     QStringLiteral("Find by %1, %2 vs %3")
                         .arg(field, sizeLabel(sizes.last()), sizeLabel(sizes.first())),
                     duration(*largest),
                     duration(*smallest) + QStringLiteral(" at ") + sizeLabel(sizes.first()), ratio,
                     QStringLiteral("≤ 3×"), ratio <= 3.0});
            }
        }
    }
}

// Gives a size two rows from the same measured time: one against the disk floor, which is judged,
// and one against the raw INSERT, which is not. If one of the five values is absent, the size gets
// neither.
void BenchReport::addRegistrations()
{
    const QList<int> sizes = sizesOf(QStringLiteral("register/"));
    for (int size : sizes) {
        const QString name = QStringLiteral("register/%1").arg(size);
        const auto view = micros(name);
        const auto raw = counter(name, QStringLiteral("raw_us"));
        const auto floor = counter(name, QStringLiteral("floor_us"));
        const auto ofFloor = spread(name, QStringLiteral("of_floor"));
        const auto ofRaw = spread(name, QStringLiteral("of_raw"));
        if (!view || !raw || !floor || !ofFloor || !ofRaw) {
            missing(name);
            continue;
        }
        Row row{QStringLiteral("2"),
                QStringLiteral("Registration, %1 stored").arg(sizeLabel(size)),
                duration(*view),
                duration(*floor) + QStringLiteral(" 4 KiB overwrite + fdatasync"),
                ofFloor->median,
                QStringLiteral("≤ 1.5×"),
                ofFloor->median <= 1.5};
        row.least = ofFloor->least;
        row.greatest = ofFloor->greatest;
        add(row);
        // The two closing flags are met and reference. Reference makes the tables show a dash
        // instead of a verdict, so met has no effect here.
        Row beside{QStringLiteral("2"),
                   QStringLiteral("Registration, %1 stored, against the raw INSERT").arg(sizeLabel(size)),
                   duration(*view),
                   duration(*raw) + QStringLiteral(" raw INSERT"),
                   ofRaw->median,
                   QStringLiteral("for reference"),
                   true,
                   true};
        beside.least = ofRaw->least;
        beside.greatest = ofRaw->greatest;
        add(beside);
    }
    // Flat as the table grows: the disk's pace drifts between sizes, so each size
    // is taken against the floor that took turns with it.
    if (sizes.size() >= 2) {
        const auto smallest =
            spread(QStringLiteral("register/%1").arg(sizes.first()), QStringLiteral("of_floor"));
        const auto largest =
            spread(QStringLiteral("register/%1").arg(sizes.last()), QStringLiteral("of_floor"));
        if (smallest && largest) {
            // A ratio of two ratios: 1.32 times the floor at the largest size and 1.20 at the
            // smallest gives 1.10, which counts as flat.
            const double ratio = largest->median / smallest->median;
            add({QStringLiteral("2"),
                 QStringLiteral("Registration, %1 vs %2 stored")
                     .arg(sizeLabel(sizes.last()), sizeLabel(sizes.first())),
                 number(largest->median, 2) + QStringLiteral("× floor at ") + sizeLabel(sizes.last()),
                 number(smallest->median, 2) + QStringLiteral("× floor at ") + sizeLabel(sizes.first()),
                 ratio, QStringLiteral("flat (≤ 1.5×)"), ratio <= 1.5});
        }
    }
}

void BenchReport::addForwarding()
{
    const QJsonObject result = readJson(m_dir + QStringLiteral("/forwarding.json"));
    const double forward = result.value(QLatin1String("forward_us")).toDouble();
    const double insert = result.value(QLatin1String("insert_us")).toDouble();
    const int count = result.value(QLatin1String("count")).toInt();
    // A missing file or member reads as 0, so this test covers absent results too, and it keeps
    // the division below from a zero insert time.
    if (forward <= 0 || insert <= 0 || count <= 0) {
        missing(QStringLiteral("forwarding.json"));
        return;
    }
    const double ratio = forward / insert;
    add({QStringLiteral("8"),
         QStringLiteral("Forwarding %1 waiting registrations to the server").arg(sizeLabel(count)),
         duration(forward), duration(insert) + QStringLiteral(" plain inserts"), ratio,
         QStringLiteral("≤ 1.5×"), ratio <= 1.5});
}

// The PostgreSQL rows share the numbers 1 and 2 with the local finds and registrations, but have
// their own limit of 1.3. A missing find skips its own row and leaves the others standing.
void BenchReport::addServer()
{
    for (const QString &field : {QStringLiteral("NumCon"), QStringLiteral("Nombre")}) {
        const QString name = QStringLiteral("server/find/") + field;
        const auto view = counter(name, QStringLiteral("view_us"));
        const auto raw = counter(name, QStringLiteral("raw_us"));
        const auto ratios = spread(name, QStringLiteral("of_raw"));
        if (!view || !raw || !ratios) {
            missing(name);
            continue;
        }
        Row row{QStringLiteral("1"),
                QStringLiteral("PostgreSQL: find by %1, 10k employees").arg(field),
                duration(*view),
                duration(*raw) + QStringLiteral(" libpq, prepared once"),
                ratios->median,
                QStringLiteral("≤ 1.3×"),
                ratios->median <= 1.3};
        row.least = ratios->least;
        row.greatest = ratios->greatest;
        add(row);
    }
    const QString name = QStringLiteral("server/register");
    const auto view = micros(name);
    const auto raw = counter(name, QStringLiteral("raw_us"));
    const auto ratios = spread(name, QStringLiteral("of_raw"));
    if (!view || !raw || !ratios) {
        missing(name);
        return;
    }
    Row row{QStringLiteral("2"),  QStringLiteral("PostgreSQL: registration, fsync on"),
            duration(*view),      duration(*raw) + QStringLiteral(" libpq prepared INSERT"),
            ratios->median,       QStringLiteral("≤ 1.3×"),
            ratios->median <= 1.3};
    row.least = ratios->least;
    row.greatest = ratios->greatest;
    add(row);
}

// Sets a check of the stored value against one at the least parameters accepted here. The verdict
// rests on the parameters, not on the speed: a high ratio is the price of stronger ones and misses
// no goal.
void BenchReport::addPassword()
{
    const auto stored = micros(QStringLiteral("password/stored"));
    const auto minimum = micros(QStringLiteral("password/minimum"));
    const auto m = counter(QStringLiteral("password/stored"), QStringLiteral("m_KiB"));
    const auto t = counter(QStringLiteral("password/stored"), QStringLiteral("t"));
    const auto p = counter(QStringLiteral("password/stored"), QStringLiteral("p"));
    if (!stored || !minimum || !m || !t || !p) {
        missing(QStringLiteral("password"));
        return;
    }
    // The three parameters are judged separately: m=65536, t=1, p=4 misses the goal on t, however
    // long the check takes.
    add({QStringLiteral("3"),
         QStringLiteral("VerifyPassword, stored m=%1 KiB, t=%2, p=%3").arg(*m).arg(*t).arg(*p),
         duration(*stored), duration(*minimum) + QStringLiteral(" at m=19456 KiB, t=2, p=1"),
         *stored / *minimum, QStringLiteral("m ≥ 19456 KiB, t ≥ 2, p ≥ 1"),
         *m >= 19456 && *t >= 2 && *p >= 1});
}

// These figures are rates, so more is better and the goal is a lower bound, unlike the limits on
// times: 45000 a second against an echo at 60000 is about 0.75× and passes.
void BenchReport::addQueries()
{
    const QString turns = QStringLiteral("query/turns");
    const auto server = counter(turns, QStringLiteral("server_per_second"));
    const auto echo = counter(turns, QStringLiteral("echo_per_second"));
    const auto findServer = counter(turns, QStringLiteral("findserver_per_second"));
    const auto ofEcho = spread(turns, QStringLiteral("of_echo"));
    const auto ofFind = spread(turns, QStringLiteral("of_findserver"));
    if (!server || !echo || !findServer || !ofEcho || !ofFind) {
        missing(QStringLiteral("query"));
        return;
    }
    Row row{QStringLiteral("4"),
            QStringLiteral("TCP query round trips, 10k employees, one CPU"),
            number(*server, 0) + QStringLiteral("/s"),
            number(*echo, 0) + QStringLiteral("/s C echo"),
            ofEcho->median,
            QStringLiteral("≥ 0.6×"),
            ofEcho->median >= 0.6};
    row.least = ofEcho->least;
    row.greatest = ofEcho->greatest;
    add(row);
    // The baseline text also gives the C find server's share of the echo rate, say 48000 of 60000
    // as 0.80×, which shows how much of the distance to the echo a find costs by itself.
    Row floor{QStringLiteral("4"),
              QStringLiteral("TCP query round trips, against the C one-find server"),
              number(*server, 0) + QStringLiteral("/s"),
              number(*findServer, 0) + QStringLiteral("/s C find (")
                  + number(*findServer / *echo, 2) + QStringLiteral("× echo)"),
              ofFind->median,
              QStringLiteral("for reference"),
              true,
              true};
    floor.least = ofFind->least;
    floor.greatest = ofFind->greatest;
    add(floor);
}

void BenchReport::addSerial()
{
    const auto mean = micros(QStringLiteral("serial/desk"));
    const auto gap = counter(QStringLiteral("serial/desk"), QStringLiteral("quiet_gap_ms"));
    const auto longest = counter(QStringLiteral("serial/desk"), QStringLiteral("longest_ms"));
    const auto stall = counter(QStringLiteral("serial/desk"), QStringLiteral("longest_stall_ms"));
    if (!mean || !gap || !longest || !stall) {
        missing(QStringLiteral("serial"));
        return;
    }
    // The benchmark's time arrives in microseconds but its counters are in milliseconds, so the
    // mean is converted before it is compared with the gap.
    const double meanMs = *mean / 1000;
    // The limit moves with the quiet gap: a gap of 20 ms allows 25 ms, and a mean of 22 ms gives
    // 1.10× and passes. The longest time is shown but not judged.
    add({QStringLiteral("5"), QStringLiteral("Serial: last byte to name shown at the desk"),
         number(meanMs, 1) + QStringLiteral(" ms (longest ") + number(*longest, 1) + QStringLiteral(" ms)"),
         number(*gap, 0) + QStringLiteral(" ms quiet gap"), meanMs / *gap,
         QStringLiteral("≤ %1 ms").arg(*gap + 5), meanMs <= *gap + 5});
    add({QStringLiteral("5"), QStringLiteral("Serial: longest event-loop stall in a lookup"),
         number(*stall, 2) + QStringLiteral(" ms"), QStringLiteral("—"), std::nullopt,
         QStringLiteral("≤ 16 ms"), *stall <= 16});
}

// The suffix picks the files of a platform: startup.json and rss-Tikora.txt without one,
// startup-xvfb.json and rss-Tikora-xvfb.txt with it.
void BenchReport::addStartUps()
{
    addStartUps(QString(), QStringLiteral("offscreen"));
    addStartUps(QStringLiteral("-xvfb"), QStringLiteral("Xvfb"));
}

void BenchReport::addStartUps(const QString &suffix, const QString &platform)
{
    const QJsonObject startUps = readJson(m_dir + QStringLiteral("/startup%1.json").arg(suffix));
    // Without start-up results the platform is given up as a whole, memory rows included, with one
    // note instead of several per program.
    if (startUps.isEmpty()) {
        missing(QStringLiteral("start-ups on ") + platform);
        return;
    }
    QHash<QString, double> medians;
    for (const QJsonValue &value : startUps.value(QLatin1String("results")).toArray()) {
        const QJsonObject result = value.toObject();
        // The factor turns seconds into the microseconds that duration expects: 0.25 becomes
        // 250000 and shows as 250.0 ms.
        medians.insert(result.value(QLatin1String("command")).toString(),
                       result.value(QLatin1String("median")).toDouble() * 1e6);
    }
    const auto bareRss = peakKilobytes(m_dir + QStringLiteral("/rss-bare%1.txt").arg(suffix));
    const QString bare = QStringLiteral("bare");
    // These names have to match both the commands in the start-up file and the names of the rss
    // files, or the program ends up among the problems.
    for (const QString &program : {QStringLiteral("Tikora"), QStringLiteral("Administrador"),
                                   QStringLiteral("cliente"), QStringLiteral("Portix")}) {
        if (medians.contains(program) && medians.contains(bare)) {
            const double ratio = medians.value(program) / medians.value(bare);
            add({QStringLiteral("6"), QStringLiteral("Start-up to first frame, %1, %2").arg(program, platform),
                 duration(medians.value(program)), duration(medians.value(bare)) + QStringLiteral(" bare Qt"),
                 ratio, QStringLiteral("≤ 3×"), ratio <= 3.0});
        } else {
            missing(QStringLiteral("start-up of %1 on %2").arg(program, platform));
        }
        const auto rss = peakKilobytes(m_dir + QStringLiteral("/rss-%1%2.txt").arg(program, suffix));
        // Handled apart from the start-up time, so one missing measurement does not cost the other
        // row. The values are in kilobytes: 61440 over 40960 gives 1.50×, shown as 60.0 MiB
        // against 40.0 MiB.
        if (rss && bareRss) {
            const double ratio = *rss / *bareRss;
            add({QStringLiteral("6"), QStringLiteral("Peak memory, %1, %2").arg(program, platform),
                 number(*rss / 1024, 1) + QStringLiteral(" MiB"),
                 number(*bareRss / 1024, 1) + QStringLiteral(" MiB bare Qt"), ratio,
                 QStringLiteral("≤ 2×"), ratio <= 2.0});
        } else {
            missing(QStringLiteral("peak memory of %1 on %2").arg(program, platform));
        }
    }
    // The password check's working memory comes on top of the program's own; it
    // is what the stored value's parameters ask for, so it has no goal here.
    const auto signIn = peakKilobytes(m_dir + QStringLiteral("/rss-signin%1.txt").arg(suffix));
    const auto tikora = peakKilobytes(m_dir + QStringLiteral("/rss-Tikora%1.txt").arg(suffix));
    // Tikora's own peak appears in the baseline text for comparison; the ratio is still to the
    // bare Qt program.
    if (signIn && bareRss && tikora) {
        add({QStringLiteral("6"), QStringLiteral("Peak memory, Tikora after a sign-in, %1").arg(platform),
             number(*signIn / 1024, 1) + QStringLiteral(" MiB"),
             number(*bareRss / 1024, 1) + QStringLiteral(" MiB bare Qt; ")
                 + number(*tikora / 1024, 1) + QStringLiteral(" MiB Tikora without one"),
             *signIn / *bareRss, QStringLiteral("for reference"), true, true});
    } else {
        missing(QStringLiteral("memory after a sign-in on ") + platform);
    }
}

void BenchReport::addReports()
{
    const QList<int> sizes = sizesOf(QStringLiteral("report/"));
    const auto name = [](int size) { return QStringLiteral("report/%1").arg(size); };
    for (int size : sizes) {
        const auto report = micros(name(size));
        const auto raw = counter(name(size), QStringLiteral("raw_us"));
        if (!report || !raw) {
            missing(name(size));
            continue;
        }
        // No pairs were recorded for the report, so the ratio is the plain quotient, without a
        // spread: 90000 µs over a SELECT of 45000 µs gives 2.00×.
        const double ratio = *report / *raw;
        add({QStringLiteral("7"),
             QStringLiteral("Attendance report, 1k employees × 1 month, %1 registrations").arg(sizeLabel(size)),
             duration(*report), duration(*raw) + QStringLiteral(" raw SELECT"), ratio,
             QStringLiteral("≤ 3×"), ratio <= 3.0});
    }
    // Leaves before first and last are taken below, which need a list that is not empty. With a
    // single size the CSV row is left out as well.
    if (sizes.size() < 2)
        return;
    const auto smallest = micros(name(sizes.first()));
    const auto largest = micros(name(sizes.last()));
    if (smallest && largest) {
        // The report covers one month whatever the size of the tables, so its time should hardly
        // grow: 60 ms against 50 ms gives 1.20× and passes.
        const double ratio = *largest / *smallest;
        add({QStringLiteral("7"),
             QStringLiteral("Attendance report, %1 vs %2 registrations")
                 .arg(sizeLabel(sizes.last()), sizeLabel(sizes.first())),
             duration(*largest), duration(*smallest) + QStringLiteral(" at ") + sizeLabel(sizes.first()),
             ratio, QStringLiteral("≤ 1.5×"), ratio <= 1.5});
    }
    // What tikora-db report also spends writing the rows out.
    const auto csv = counter(name(sizes.last()), QStringLiteral("csv_us"));
    const auto raw = counter(name(sizes.last()), QStringLiteral("raw_us"));
    // The CSV time is counted apart from the report's, so the two are added before dividing: 90000
    // and 30000 over a SELECT of 60000 give 2.00×.
    if (largest && csv && raw) {
        add({QStringLiteral("7"),
             QStringLiteral("Attendance report with its CSV, %1 registrations").arg(sizeLabel(sizes.last())),
             duration(*largest + *csv), duration(*raw) + QStringLiteral(" raw SELECT"),
             (*largest + *csv) / *raw, QStringLiteral("for reference"), true, true});
    }
}

// Works in two passes, because a column is as wide as its longest cell: the cells are built first
// and padded afterwards.
QString BenchReport::plainTable() const
{
    const QStringList headers = {QStringLiteral("#"),        QStringLiteral("Figure"),
                                 QStringLiteral("Measured"), QStringLiteral("Baseline"),
                                 QStringLiteral("Ratio"),    QStringLiteral("Goal"),
                                 QStringLiteral("Met?")};
    // The headers go in as the first line, so they count towards the widths, and index 0 marks
    // where the rule of dashes belongs.
    QList<QStringList> lines{headers};
    for (const Row &row : m_rows) {
        lines << QStringList{row.figure,
                             row.what,
                             row.measured,
                             row.baseline,
                             ratioText(row),
                             row.goal,
                             row.reference ? QStringLiteral("—")
                                 : row.met ? QStringLiteral("yes")
                                           : QStringLiteral("NO")};
    }
    QList<qsizetype> widths(headers.size(), 0);
    for (const QStringList &line : lines) {
        for (qsizetype c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], line.at(c).size());
    }
    QString text;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        QStringList cells;
        for (qsizetype c = 0; c < lines.at(l).size(); ++c)
            cells << lines.at(l).at(c).leftJustified(widths[c]);
        // Trimming takes off the padding after the last column. Lines begin with the figure number
        // or the # header, so nothing shifts at the left.
        text += cells.join(QStringLiteral("  ")).trimmed() + QLatin1Char('\n');
        if (l == 0) {
            QStringList rules;
            for (qsizetype width : widths)
                rules << QString(width, QLatin1Char('-'));
            text += rules.join(QStringLiteral("  ")) + QLatin1Char('\n');
        }
    }
    return text;
}

QString BenchReport::markdownTable() const
{
    QString text = QStringLiteral("| # | Figure | Measured | Baseline | Ratio | Goal | Met? |\n"
                                  "|---|---|---|---|---|---|---|\n");
    for (const Row &row : m_rows) {
        // One arg call with the seven values fills the places in a single pass, so a percent sign
        // inside a cell is not taken for another place. Cells go in unescaped, so their texts must
        // hold no vertical bar.
        text += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
                    .arg(row.figure, row.what, row.measured, row.baseline, ratioText(row), row.goal,
                         row.reference ? QStringLiteral("—")
                             : row.met ? QStringLiteral("yes")
                                       : QStringLiteral("**no**"));
    }
    return text;
}

// Describes the machine at the moment of this call, not during the runs, so it should be called on
// the machine that ran them and soon afterwards.
QString BenchReport::machine()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    // The first field of loadavg is the average over the last minute; a busy machine can explain
    // poor times. A question mark stands in where the file can't be opened.
    const QString loadAverage = load.open(QIODevice::ReadOnly | QIODevice::Text)
        ? QString::fromLatin1(load.readAll()).section(QLatin1Char(' '), 0, 0)
        : QStringLiteral("?");
    return QStringLiteral("%1, %2 cores (load average %3); %4 %5 (%6); %7")
        .arg(cpuModel())
        .arg(QThread::idealThreadCount())
        .arg(loadAverage)
        .arg(QSysInfo::kernelType(), QSysInfo::kernelVersion(), QSysInfo::prettyProductName(),
             QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'")));
}
