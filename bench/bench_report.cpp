// Prints the table of one run of scripts/bench and, for a full run, writes it
// with the machine it was measured on as docs/performance.md; a quick run's
// smaller files would put figures of another kind over the committed ones.
// Usage: bench_report RESULTS_DIR MARKDOWN_FILE full|quick [NOTES_FILE]
// The notes, written by hand, follow the table: why a figure is what it is.

#include "BenchReport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

// Turns the measured results into a console table and, unless the run is a quick one, a Markdown
// page. Control starts in main, which builds one BenchReport from the results folder and reads its
// tables, rows and problems from there. The page is put together here as a single string: heading,
// machine, table, problems if there are any, the notes, then a fixed description of each figure.
// The exit code is worked out last from the same report, so a missed target still leaves the page
// written and the table printed.
QString document(const BenchReport &report, const QString &notesFile)
{
    QString text;
    text += QStringLiteral("# Performance\n\n");
    text += QStringLiteral("Measured by `scripts/bench` on %1.\n\n").arg(BenchReport::machine());
    text += QStringLiteral(
        "Every figure is a ratio against a baseline measured in the same run, so that a "
        "busy or slow machine moves both alike. Where the two took turns, the ratio is "
        "the median of the pairs' ratios, with the least and greatest in brackets.\n\n");
    text += report.markdownTable();
    if (!report.problems().isEmpty()) {
        // The heading appears only when something is missing, so a complete run leaves no empty
        // list on the page. The leading line break separates it from the table above.
        text += QStringLiteral("\nNot measured:\n\n");
        for (const QString &problem : report.problems())
            text += QStringLiteral("- %1\n").arg(problem);
    }
    // The notes are optional. An empty name is never opened, and a file that cannot be opened is
    // left out while the rest of the page is still made.
    QFile notes(notesFile);
    if (!notesFile.isEmpty() && notes.open(QIODevice::ReadOnly | QIODevice::Text))
        text += QLatin1Char('\n') + QString::fromUtf8(notes.readAll());
    // A raw string, so backquotes, quotes and line breaks reach the page exactly as typed,
    // including the break right after the opening parenthesis. The text may hold parentheses and
    // quotes, but a closing parenthesis directly followed by a double quote would end it early.
    text += QStringLiteral(R"(
## What is measured

1. `FindFirst` of a record view on `tbDatos`, by `NumCon` and by `Nombre`, reading the
   name, on files of the given number of employees (random order of control numbers,
   fixed seed), against the same find as one lean prepared, indexed `SELECT` through
   plain SQLite on the same file with the suite's text comparison registered: the key
   bound as UTF-8, every column of the row read as the file's UTF-8. The two take turns
   in blocks of 256 finds of the same keys, the first of each pair alternating.
   Growth compares the largest file with the smallest.
2. One registration of an entry as the employee window makes it (`AddNew`, four
   `setField`, `Update`), on a file in WAL mode with `synchronous = FULL` already
   holding the given number of entries, against the floor of a durable write on that
   disk: one 4 KiB block of a file in the same folder overwritten, then `fdatasync`.
   Beside it, for reference, one prepared `INSERT` of the same row in its own
   transaction with the same pragmas on the same file. The three take turns, one of
   each per iteration, the order rotating. Growth compares the largest table with the
   empty one, each against its own floor, since the disk's pace drifts.
   The PostgreSQL rows: the same find and registration (with the identifier the clock
   gives it, on both sides) on the throwaway cluster that the tests use (`scripts/test-cluster`, here with `fsync` on), over 10k employees,
   against libpq on the same database with the same statements prepared once, the
   `INSERT` in its own transaction; in turns, the first of each pair alternating.
3. `VerifyPassword` of a value made by `HashPassword`; its Argon2id parameters are read
   from the stored value. The baseline is the same check of a value made at the
   minimum recommended for Argon2id (19 MiB, two passes, one lane).
4. Round trips, one after another, of one client on loopback to the query server window
   (shown, offscreen, on a free port, with its log list) over a file of 10k employees,
   against a blocking C echo server in a process of its own (`bench/servers`). For
   reference, the C one-find server: the same echo server answering with one lean
   prepared `SELECT` of the name per request, bound and read as UTF-8, in its own read
   transaction. The client and both C servers are pinned to one processor. The three
   take turns, a fifth of a second each, the server's turn lasting until its log has
   drawn; each round of turns gives one ratio.
5. A name written to a pseudo-terminal one character per write at 9600 baud, to the
   serial lookup desk of `Administrador`: the time from the write of the last character
   until the desk has shown the name and found the employee, against the quiet gap that
   ends a message. A 1 ms timer runs meanwhile; its longest lateness from the last
   character until shortly after the name is shown is the longest stall.
6. Start-up: median of whole runs (hyperfine) of a launcher per program that builds the
   main window from the program's library as its `main.cpp` does and quits at the
   first paint, so it measures the library's start-up to the first frame; against a
   bare Qt Widgets program that does the same. Peak memory: `/usr/bin/time -v` of the
   real programs, ended a few seconds after start, against the bare program run alike.
   After a sign-in: the time clock's main window with one employee signed in through
   its sign-in window, the password checked at the stored value's parameters, then
   the employee window shown as long. Each is taken offscreen (`QT_QPA_PLATFORM=offscreen`)
   and on an X server of its own (Xvfb, `xcb`); settings and data in a temporary folder.
7. The attendance report of one month (October 2026, 22 working days) for a thousand
   employees, made as `tikora-db report` makes it on a store opened once: the read
   (`AttendanceSource`) and the engine, in the zone America/Mexico_City; the CSV's
   bytes are timed apart and added only in the reference row. The files hold an entry
   and an exit of every employee on every working day up to November 4th, as far back
   as 50k or 2M registrations take (fixed seed). The baseline is the same rows read
   through plain SQLite, the employees and the period's entries and exits (with the
   day after it and the rows without a day), one prepared statement per table, every
   column read as UTF-8. The two take turns, one pair per iteration. Growth compares
   the largest file with the smallest.
8. A journal of 10,000 registrations waiting on the time clock's own file, forwarded to
   the server as the clock forwards it (oldest first, each `insertOnce` in its own
   transaction, the journal marked a hundred at a time), against the same number of
   plain registrations through `Store::insert`, on a throwaway cluster that runs
   without `fsync`.

Run `scripts/bench` for the whole table (a few minutes), `scripts/bench --quick` for a
quick look with smaller files.
)");
    return text;
}

} // namespace

// Exit codes: 0 when every row met its target and nothing is missing, 1 when the page cannot be
// opened for writing, 2 for a wrong number of arguments, 3 when a target was missed, a problem was
// reported or there are no rows.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The program's own name counts as the first argument, so 4 means three given by the caller
    // and 5 means the notes file was added.
    if (args.size() != 4 && args.size() != 5) {
        err << "usage: bench_report RESULTS_DIR MARKDOWN_FILE full|quick [NOTES_FILE]\n";
        return 2;
    }
    const BenchReport report(args.at(1));
    out << report.plainTable();
    // Problems go to the error stream, so standard output carries just the table and the machine
    // and can be redirected on its own.
    for (const QString &problem : report.problems())
        err << "bench: " << problem << '\n';
    out << "\nMachine: " << BenchReport::machine() << '\n';

    // Only the exact word "quick" spares the page; every other third argument is treated as a full
    // run and overwrites it.
    if (args.at(3) == QLatin1String("quick")) {
        err << "bench: quick figures; " << args.at(2) << " is left as it is\n";
    } else {
        QFile file(args.at(2));
        // Opening already empties the old page, before the new text is built below. The notes must
        // therefore be a different file, or they would be read back empty.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            err << "bench: cannot write " << args.at(2) << '\n';
            return 1;
        }
        // value(4) gives an empty string when no notes file was named, which document takes as no
        // notes, where at(4) would be out of range.
        file.write(document(report, args.value(4)).toUtf8());
    }
    // Starting from the row count matters: with no rows the loop below never runs, and an empty
    // results folder would otherwise count as a success. One unmet row is enough to turn the
    // result false for good.
    bool allMet = !report.rows().isEmpty() && report.problems().isEmpty();
    for (const BenchReport::Row &row : report.rows())
        allMet = allMet && row.met;
    // 3 is kept apart from 1 and 2, so a calling script can tell figures that fell short from a
    // report that could not be made.
    return allMet ? 0 : 3;
}
