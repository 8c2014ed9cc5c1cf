#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The table of figures from what one run of scripts/bench left in a folder:
// Google Benchmark's JSON of the in-process figures, hyperfine's JSON of the
// start-ups and /usr/bin/time's reports of peak memory.
class BenchReport
{
public:
    struct Row
    {
        QString figure;
        QString what;
        QString measured;
        QString baseline;
        std::optional<double> ratio; // the median of the per-pair ratios, where there are pairs
        QString goal;
        bool met = false;
        // A figure shown to explain another, with no goal of its own.
        bool reference = false;
        // The least and greatest per-pair ratio, when the figure was taken in pairs.
        std::optional<double> least = std::nullopt;
        std::optional<double> greatest = std::nullopt;
    };

    explicit BenchReport(const QString &resultsDir);

    QList<Row> rows() const { return m_rows; }
    QStringList problems() const { return m_problems; }

    QString plainTable() const;
    QString markdownTable() const;
    static QString machine(); // CPU, cores, load, kernel, date

private:
    void loadBenchmarks(const QString &file);
    void addFinds();
    void addRegistrations();
    void addServer();
    void addPassword();
    void addQueries();
    void addSerial();
    void addStartUps();
    void addReports();
    void addForwarding();
    // One platform's start-ups and peaks, from the files named with the suffix.
    void addStartUps(const QString &suffix, const QString &platform);

    // The time per iteration in microseconds, or nothing when it did not run.
    std::optional<double> micros(const QString &name) const;
    std::optional<double> counter(const QString &name, const QString &key) const;
    struct Spread
    {
        double median;
        double least;
        double greatest;
    };
    // The <key>_min, _median and _max counters of a benchmark (see RatioSpread.h).
    std::optional<Spread> spread(const QString &name, const QString &key) const;
    QList<int> sizesOf(const QString &prefix) const;
    void add(Row row);
    void missing(const QString &what);

    QString m_dir;
    QHash<QString, QJsonObject> m_benchmarks;
    QList<Row> m_rows;
    QStringList m_problems;
};
