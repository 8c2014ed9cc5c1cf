/*
 * Fills databases with made-up employees, registrations and attendance for the benchmarks, from
 * fixed seeds so that runs can be compared. The create functions first have the store make an
 * empty file with its tables, then insert through a plain connection inside one bulk transaction.
 * fillEmployees() goes through an open store instead, but draws its rows from the same generator,
 * so both ways hold the same employees for the same size. Attendance is laid over a file of
 * employees made first. A failure ends the process, so callers get no error to handle.
 */
#include "SampleDatabases.h"

#include "RawDatabase.h"

#include "TestFolders.h"

#include "store/Schema.h"
#include "store/Store.h"
#include "store/StoreSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

namespace {

// A draw is taken modulo the length of the list, so adding, removing or moving an entry changes
// the employees that are generated.
const QStringList firstNames = {
    QStringLiteral("José"),     QStringLiteral("María"),   QStringLiteral("Juan"),
    QStringLiteral("Ana"),      QStringLiteral("Luis"),    QStringLiteral("Lucía"),
    QStringLiteral("Carlos"),   QStringLiteral("Sofía"),   QStringLiteral("Jorge"),
    QStringLiteral("Elena"),    QStringLiteral("Miguel"),  QStringLiteral("Beatriz"),
    QStringLiteral("Ramón"),    QStringLiteral("Inés"),    QStringLiteral("Andrés"),
    QStringLiteral("Verónica"), QStringLiteral("Óscar"),   QStringLiteral("Patricia"),
    QStringLiteral("Héctor"),   QStringLiteral("Mónica"),  QStringLiteral("Raúl"),
    QStringLiteral("Susana"),   QStringLiteral("Iván"),    QStringLiteral("Noemí"),
    QStringLiteral("Sergio"),   QStringLiteral("Marta"),   QStringLiteral("Tomás"),
    QStringLiteral("Rocío"),    QStringLiteral("Joaquín"), QStringLiteral("Alicia"),
    QStringLiteral("Adrián"),   QStringLiteral("Nuria"),
};

const QStringList surnames = {
    QStringLiteral("García"),    QStringLiteral("Martínez"), QStringLiteral("López"),
    QStringLiteral("Sánchez"),   QStringLiteral("Pérez"),    QStringLiteral("Gómez"),
    QStringLiteral("Fernández"), QStringLiteral("Ruiz"),     QStringLiteral("Díaz"),
    QStringLiteral("Hernández"), QStringLiteral("Muñoz"),    QStringLiteral("Álvarez"),
    QStringLiteral("Romero"),    QStringLiteral("Alonso"),   QStringLiteral("Gutiérrez"),
    QStringLiteral("Navarro"),   QStringLiteral("Torres"),   QStringLiteral("Domínguez"),
    QStringLiteral("Vázquez"),   QStringLiteral("Ramos"),    QStringLiteral("Gil"),
    QStringLiteral("Ramírez"),   QStringLiteral("Serrano"),  QStringLiteral("Blanco"),
    QStringLiteral("Molina"),    QStringLiteral("Morales"),  QStringLiteral("Suárez"),
    QStringLiteral("Ortega"),    QStringLiteral("Delgado"),  QStringLiteral("Castro"),
    QStringLiteral("Ortiz"),     QStringLiteral("Rubio"),    QStringLiteral("Marín"),
    QStringLiteral("Sanz"),      QStringLiteral("Núñez"),    QStringLiteral("Iglesias"),
    QStringLiteral("Medina"),    QStringLiteral("Garrido"),  QStringLiteral("Cortés"),
    QStringLiteral("Castillo"),
};

const QStringList positions = {QStringLiteral("Operario"),    QStringLiteral("Supervisor"),
                               QStringLiteral("Almacenista"), QStringLiteral("Contador"),
                               QStringLiteral("Chofer"),      QStringLiteral("Vigilante")};
const QStringList departments = {QStringLiteral("Producción"), QStringLiteral("Almacén"),
                                 QStringLiteral("Contabilidad"), QStringLiteral("Transporte"),
                                 QStringLiteral("Seguridad")};

// A valid stored password value needs a real hash, which would take hours for
// a million rows; the benchmarks never sign in, so one value serves them all.
const QString anyPasswordValue = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$"
                                                "2oCBc7XbmkTp1fEpJ3Mvz0O7OSkkbr/D5OLvF4MzTSo");

// Replaces whatever was at the path, once removeFiles() has agreed to the folder. It returns only
// when the empty database exists, so callers can open it straight away.
void createEmpty(const QString &path)
{
    SampleDatabases::removeFiles(path);
    StoreError error;
    if (!Store::create(path, &error)) {
        std::fprintf(stderr, "bench: cannot create %s: %s\n", qPrintable(path),
                     qPrintable(error.message()));
        std::exit(1);
    }
}

void prepareForBulk(RawDatabase &db)
{
    // Only for filling: the file is thrown away if the run dies.
    db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    // A negative size counts in KiB, so this is a cache of 256 MiB.
    db.exec(QStringLiteral("PRAGMA cache_size = -262144"));
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void finishBulk(RawDatabase &db)
{
    db.exec(QStringLiteral("COMMIT"));
    // Has to follow the commit, because a checkpoint cannot run inside the connection's own write
    // transaction. In WAL mode it moves the rows into the main file and cuts the log to nothing,
    // so that the benchmark does not start with a long log to read through.
    db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

} // namespace

// Compares the folder and not the file, which need not exist yet. Canonical paths resolve links
// and "..", and are empty for a folder that does not exist, which counts as a refusal. The added
// slash keeps neighbours apart: with /tmp/run1 as the root, /tmp/run1/a/x.db passes but
// /tmp/run10/x.db does not.
bool SampleDatabases::mayRemove(const QString &path)
{
    const QString own = QFileInfo(TestFolders::root()).canonicalFilePath();
    const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !own.isEmpty() && !folder.isEmpty()
        && (folder == own || folder.startsWith(own + QLatin1Char('/')));
}

void SampleDatabases::removeFiles(const QString &path)
{
    // A benchmark that was not isolated, or a path built wrongly, must never cost
    // someone a real database: only files in this run's own folder are removed.
    if (!mayRemove(path)) {
        std::fprintf(stderr, "bench: refusing to remove %s: it is outside the benchmark's temporary folder %s\n",
                     qPrintable(path), qPrintable(TestFolders::root()));
        std::exit(1);
    }
    // The log and shared-memory files go too, as an old log must not be left beside a new database
    // of the same name. A file that is not there is no error, since the result of remove() is not
    // looked at.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

namespace {

// Paired by position with the values that generateEmployees() lists, fourteen of each; a column
// added or moved here needs the same change there.
const QStringList employeeColumns = {
    QStringLiteral("NumCon"),           QStringLiteral("NúmeroControl"),
    QStringLiteral("Nombre"),           QStringLiteral("Puesto"),
    QStringLiteral("Departamento"),     QStringLiteral("DomicilioPart"),
    QStringLiteral("TeléfonoPart"),     QStringLiteral("SeguroSocial"),
    QStringLiteral("HoraEntrada"),      QStringLiteral("HoraSalida"),
    QStringLiteral("De(día)"),          QStringLiteral("A(día)"),
    QStringLiteral("ConreseñaEntrada"), QStringLiteral("Foto")};

// The employees of one size, always the same ones, each handed over as its values
// in the order of employeeColumns; returns the samples to look up.
SampleDatabases::Employees generateEmployees(int count, int sampleSize,
                                             const std::function<void(const QVariantList &)> &insert)
{
    // This one engine serves every draw below, so an additional draw anywhere shifts all that come
    // after it, the samples included.
    std::mt19937 random(SampleDatabases::seed);
    std::vector<int> numbers(static_cast<size_t>(count));
    std::iota(numbers.begin(), numbers.end(), 0);
    // Each number from 0 to count - 1 is used exactly once, so control numbers are unique, while
    // their order in the table is random.
    std::shuffle(numbers.begin(), numbers.end(), random);
    const auto pick = [&random](const QStringList &list) {
        return list.at(int(random() % unsigned(list.size())));
    };

    SampleDatabases::Employees samples;
    std::vector<int> sampled(static_cast<size_t>(count));
    std::iota(sampled.begin(), sampled.end(), 0);
    std::shuffle(sampled.begin(), sampled.end(), random);
    // Asking for more samples than there are rows gives every row once.
    sampled.resize(size_t(std::min(count, sampleSize)));
    // Sorted so that one pass over the rows can pick them out with a single index: with rows 1 and
    // 3 sampled, next moves on at row 1 and again at row 3, and then the size check ends the
    // comparing.
    std::sort(sampled.begin(), sampled.end());

    size_t next = 0;
    QVariantList values;
    for (int row = 0; row < count; ++row) {
        // Padded to seven digits: 42 becomes E0000042.
        const QString numCon = QStringLiteral("E%1").arg(numbers[size_t(row)], 7, 10, QLatin1Char('0'));
        const QString name = pick(firstNames) + QLatin1Char(' ') + pick(firstNames)
            + QLatin1Char(' ') + pick(surnames) + QLatin1Char(' ') + pick(surnames);
        values.clear();
        // The control number fills both of the first two columns. The telephone number, from
        // 5550000000 to 5559999999, is the only double in the list, and createEmployees() relies
        // on that type to bind it as a number.
        values << numCon << numCon << name << pick(positions) << pick(departments)
               << QStringLiteral("Calle %1 número %2").arg(pick(surnames)).arg(random() % 900 + 1)
               << double(5550000000ULL + random() % 10000000)
               << QStringLiteral("%1").arg(random() % 100000000000ULL, 11, 10, QLatin1Char('0'))
               << QStringLiteral("2000-01-01T08:00:00") << QStringLiteral("2000-01-01T17:00:00")
               << QStringLiteral("Lunes") << QStringLiteral("Viernes") << anyPasswordValue
               << QStringLiteral("Foto%1.jpg").arg(row % 10);
        insert(values);
        if (next < sampled.size() && sampled[next] == row) {
            samples.numCons << numCon;
            samples.names << name;
            ++next;
        }
    }
    // The order in which they are looked up, not the order in the table; the
    // n-th name stays the name of the n-th control number.
    std::vector<qsizetype> order(size_t(samples.numCons.size()));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    SampleDatabases::Employees shuffled;
    for (qsizetype i : order) {
        shuffled.numCons << samples.numCons.at(i);
        shuffled.names << samples.names.at(i);
    }
    return shuffled;
}

} // namespace

SampleDatabases::Employees SampleDatabases::createEmployees(const QString &path, int count, int sampleSize)
{
    createEmpty(path);
    RawDatabase db(path);
    prepareForBulk(db);
    QStringList quoted;
    // Quoted because names such as De(día) hold characters that plain SQL would read as syntax.
    for (const QString &column : employeeColumns)
        quoted << StoreSql::quoted(column);
    // Declared after the connection, so it is finalized before the connection closes.
    RawDatabase::Statement insert(
        db,
        QStringLiteral("INSERT INTO tbDatos (%1) VALUES (%2)")
            .arg(quoted.join(QStringLiteral(", ")),
                 QStringList(employeeColumns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    const Employees samples = generateEmployees(count, sampleSize, [&insert](const QVariantList &values) {
        for (int i = 0; i < values.size(); ++i) {
            // Parameters count from 1 and the values from 0, hence the shift by one. Only a double
            // is bound as a number; all other values go in as text.
            if (values.at(i).typeId() == QMetaType::Double)
                insert.bind(i + 1, values.at(i).toDouble());
            else
                insert.bind(i + 1, values.at(i).toString());
        }
        insert.step();
        insert.reset();
    });
    finishBulk(db);
    return samples;
}

SampleDatabases::Employees SampleDatabases::fillEmployees(Store &store, int count, int sampleSize)
{
    Employees samples;
    StoreError error;
    const bool stored = store.transaction(
        [&](StoreError *err) {
            bool ok = true;
            samples = generateEmployees(count, sampleSize, [&](const QVariantList &values) {
                QHash<QString, QVariant> record;
                for (int i = 0; i < values.size(); ++i)
                    record.insert(employeeColumns.at(i), values.at(i));
                // The generator cannot be stopped halfway, so after a failure ok stays false and
                // the short circuit skips the remaining inserts. That leaves err with the first
                // error.
                ok = ok && store.insert(Schema::datos(), record, err);
            });
            return ok;
        },
        &error);
    if (!stored) {
        std::fprintf(stderr, "bench: cannot fill %s: %s\n", qPrintable(store.displayName()),
                     qPrintable(error.message()));
        std::exit(1);
    }
    return samples;
}

// Together with registrationDate() this spreads the registrations over a thousand employees a day,
// so no employee has two on one day. For n = 12345 the remainder 345 gives E0000345.
QString SampleDatabases::registrationNumCon(qint64 n)
{
    return QStringLiteral("E%1").arg(n % 1000, 7, 10, QLatin1Char('0'));
}

// The whole thousands are the days after 1 January 2000: n = 12345 gives 12 days, so 13/01/2000.
QString SampleDatabases::registrationDate(qint64 n)
{
    return QDate(2000, 1, 1).addDays(n / 1000).toString(QStringLiteral("dd/MM/yyyy"));
}

// The same day as registrationDate() but in ISO form, 2000-01-13 for n = 12345, which sorts by
// date as plain text.
QString SampleDatabases::registrationDay(qint64 n)
{
    return QDate(2000, 1, 1).addDays(n / 1000).toString(Qt::ISODate);
}

// Fills only the table of entries; no employees are inserted for these control numbers. Values
// come from the same functions of n that callers can use to work out what row n holds.
void SampleDatabases::createRegistrations(const QString &path, int count)
{
    createEmpty(path);
    RawDatabase db(path);
    prepareForBulk(db);
    RawDatabase::Statement insert(
        db, QStringLiteral("INSERT INTO tbRegistroEntradas (NumCon, Fecha, HoraEntrada, \"Día\") VALUES (?, ?, ?, ?)"));
    for (int n = 0; n < count; ++n) {
        insert.bind(1, registrationNumCon(n));
        insert.bind(2, registrationDate(n));
        // The minute runs from 00 to 59 and starts over, so all entries lie between 08:00 and
        // 08:59.
        insert.bind(3, QStringLiteral("08:%1:00").arg(n % 60, 2, 10, QLatin1Char('0')));
        insert.bind(4, registrationDay(n));
        insert.step();
        insert.reset();
    }
    finishBulk(db);
}

QDate SampleDatabases::attendanceFrom()
{
    return QDate(2026, 10, 1);
}

QDate SampleDatabases::attendanceTo()
{
    return QDate(2026, 10, 31);
}

// One day after the last day filled, so createAttendance() leaves no rows for it.
QDate SampleDatabases::attendanceToday()
{
    return QDate(2026, 11, 5);
}

// createAttendance() fills weekdays backwards from here. To reach the start of October it needs 25
// of them: three in November and 22 in October.
QDate SampleDatabases::attendanceLastDay()
{
    return QDate(2026, 11, 4);
}

void SampleDatabases::createAttendance(const QString &path, int count)
{
    createEmployees(path, attendanceEmployees);
    // One entry and one exit for each employee.
    const int perDay = 2 * attendanceEmployees;
    QList<QDate> days;
    // The division rounds down to whole days: with 100 employees, a count of 1050 gives 5 days and
    // 1000 rows. Saturdays and Sundays are passed over, and prepending leaves the days in rising
    // order.
    for (QDate day = attendanceLastDay(); days.size() < count / perDay; day = day.addDays(-1)) {
        if (day.dayOfWeek() <= 5)
            days.prepend(day);
    }

    // Another seed than the employees have, so the times do not follow the same sequence of draws.
    std::mt19937 random(seed + 1);
    RawDatabase db(path);
    prepareForBulk(db);
    // Table and column names are put into the text because SQLite parameters can stand only for
    // values. The two tables differ here just in the name of their time column.
    const auto insertInto = [&db](const char *table, const char *timeField) {
        return std::make_unique<RawDatabase::Statement>(
            db,
            QStringLiteral("INSERT INTO \"%1\" (NumCon, Fecha, \"%2\", Momento, \"Día\") VALUES (?, ?, ?, ?, ?)")
                .arg(QLatin1String(table), QLatin1String(timeField)));
    };
    const auto entries = insertInto("tbRegistroEntradas", "HoraEntrada");
    const auto exits = insertInto("tbRegistroSalidas", "HoraSalida");
    // Buffers shared with the lambda below, which reads numCon, shownDate and day as the loops
    // last left them. They can be overwritten for the next row because bind() has SQLite copy the
    // text.
    char numCon[16];
    char shownDate[16];
    char day[16];
    char shownTime[32];
    char moment[40];
    // As the employee window stores them: the texts it showed under es_MX, and the
    // moment with its offset.
    const auto store = [&](RawDatabase::Statement &insert, int minutes, int seconds) {
        // Minutes count from midnight: 1022 with 7 seconds is hour 17, shown as 05:02:07 p. m. and
        // stored in the moment as 17:02:07. The test for 0 makes noon and midnight show as 12.
        const int hour = minutes / 60;
        std::snprintf(shownTime, sizeof shownTime, "%02d:%02d:%02d %s", hour % 12 == 0 ? 12 : hour % 12,
                      minutes % 60, seconds, hour < 12 ? "a. m." : "p. m.");
        std::snprintf(moment, sizeof moment, "%sT%02d:%02d:%02d-06:00", day, hour, minutes % 60, seconds);
        insert.bind(1, numCon, int(std::strlen(numCon)));
        insert.bind(2, shownDate, int(std::strlen(shownDate)));
        insert.bind(3, shownTime, int(std::strlen(shownTime)));
        insert.bind(4, moment, int(std::strlen(moment)));
        insert.bind(5, day, int(std::strlen(day)));
        insert.step();
        insert.reset();
    };
    for (const QDate &date : std::as_const(days)) {
        // The shown date has a two-digit year, 04/11/26, while the day below is in ISO form,
        // 2026-11-04.
        std::snprintf(shownDate, sizeof shownDate, "%02d/%02d/%02d", date.day(), date.month(),
                      date.year() % 100);
        std::snprintf(day, sizeof day, "%04d-%02d-%02d", date.year(), date.month(), date.day());
        // createEmployees() gave out exactly these numbers, so each has its employee in the file.
        for (int e = 0; e < attendanceEmployees; ++e) {
            // One in a hundred typed with a small letter, which the report joins all the same.
            std::snprintf(numCon, sizeof numCon, "%c%07d", random() % 100 == 0 ? 'e' : 'E', e);
            // Most come a little early or late, a few late beyond the tolerance; most leave
            // around five, a few early or after extra time.
            store(*entries, 8 * 60 - 10 + int(random() % 31), int(random() % 60));
            // Entries fall from 07:50 to 08:20 and exits from 16:45 to 17:30, so an exit is always
            // later than the entry of its day.
            store(*exits, 17 * 60 - 15 + int(random() % 46), int(random() % 60));
        }
    }
    finishBulk(db);
}
