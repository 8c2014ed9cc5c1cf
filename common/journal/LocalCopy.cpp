/*
 * Copies a server's employees and one day's registrations into the clock's file, and answers
 * lookups from there without the server. A refresh first gathers everything in memory, then
 * deletes and rewrites that server's rows in one transaction. Each row carries the server's
 * address, so copies of several servers can lie side by side and a lookup has to name the one it
 * means. Employees are looked up by a folded form of the control number, which the writing and the
 * reading side take from the same function.
 */
#include "LocalCopy.h"

#include "ClockFile.h"

#include "employees/EmployeeDismissal.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/StoredRecord.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// A field that is null or missing from the record comes out as an empty string.
QString text(const StoredRecord &record, const QString &field)
{
    return record.values.value(field).toString();
}

// A dismissed employee is left out of the copy, so that once it is refreshed they
// can no longer sign in here while the server is away, as they cannot while it answers.
bool keptInCopy(const StoredRecord &record)
{
    return !EmployeeDismissal::dismissedOn(record).isValid();
}

} // namespace

LocalCopy::LocalCopy(ClockFile *file)
    : m_file(file)
{
}

QString LocalCopy::key(const QString &numCon)
{
    // Only case is levelled: "AB12" and "ab12" both give "ab12", while a leading space or zero
    // still makes another key. The result is stored in the file, so a different folding would no
    // longer match the rows already written.
    return numCon.toCaseFolded();
}

bool LocalCopy::refresh(Store &server, const QDate &today, StoreError *error)
{
    // Read whole before the file is touched, so that a server lost halfway
    // leaves the copy as it was.
    QList<LocalEmployee> employees;
    const bool read = server.forEachRecord(
        Schema::datos(),
        [&employees](const StoredRecord &record) {
            // A skipped employee is no failure, so the reading goes on.
            if (!keptInCopy(record))
                return true;
            employees << LocalEmployee{text(record, QStringLiteral("NumCon")),
                                       text(record, QStringLiteral("Nombre")),
                                       text(record, QStringLiteral("Puesto")),
                                       text(record, QStringLiteral("HoraEntrada")),
                                       text(record, QStringLiteral("HoraSalida")),
                                       text(record, QStringLiteral("De(día)")),
                                       text(record, QStringLiteral("A(día)")),
                                       text(record, QStringLiteral("Foto")),
                                       text(record, QStringLiteral("ConreseñaEntrada"))};
            return true;
        },
        error);
    if (!read)
        return false;
    // Kind and key of each registration: an employee "AB12" who came in today and has not left yet
    // gives just (true, "ab12").
    QList<QPair<bool, QString>> registered;
    // The same text serves as both bounds of the server query and as the stored Dia, which the
    // journal compares for plain equality with a registration's dia.
    const QString day = today.toString(Qt::ISODate);
    for (const bool entry : {true, false}) {
        const bool ok = server.forEachRecordBetween(
            entry ? Schema::registroEntradas() : Schema::registroSalidas(), QStringLiteral("Día"), day, day,
            [&registered, entry](const StoredRecord &record) {
                // Rows from before the day was kept have none and are not of today.
                if (!record.values.value(QStringLiteral("Día")).isNull())
                    registered << qMakePair(entry, key(text(record, QStringLiteral("NumCon"))));
                return true;
            },
            error);
        if (!ok)
            return false;
    }
    // The rows are filed under the address as the store gives it; a lookup with another spelling
    // of the same address finds nothing.
    const QString address = server.path();
    return m_file->transaction(
        [&](StoreError *err) {
            // The old rows go first, since the inserts below ignore conflicts: an old row left in
            // place could win over a changed schedule, and a dismissed employee would stay. The
            // registrations of all days go, not just today's.
            if (!m_file->exec(QStringLiteral("DELETE FROM empleados WHERE servidor = ?"), {address}, err)
                || !m_file->exec(QStringLiteral("DELETE FROM registrados WHERE servidor = ?"),
                                 {address}, err))
                return false;
            for (const LocalEmployee &e : employees) {
                // The finds take the first record of a number; so does the copy.
                if (!m_file->exec(QStringLiteral("INSERT OR IGNORE INTO empleados (servidor, clave, NumCon, Nombre, "
                                                 "Puesto, HoraEntrada, HoraSalida, DeDia, ADia, Foto, Contrasena) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                  {address, key(e.numCon), e.numCon, e.nombre, e.puesto, e.horaEntrada,
                                   e.horaSalida, e.deDia, e.aDia, e.foto, e.contrasena},
                                  err))
                    return false;
            }
            for (const auto &[entry, clave] : registered) {
                if (!m_file->exec(QStringLiteral("INSERT OR IGNORE INTO registrados (servidor, entrada, clave, Dia) "
                                                 "VALUES (?, ?, ?, ?)"),
                                  {address, entry ? 1 : 0, clave, day}, err))
                    return false;
            }
            return true;
        },
        error);
}

std::optional<LocalEmployee> LocalCopy::find(const QString &server, const QString &numCon,
                                             StoreError *error) const
{
    QSqlQuery query(m_file->connection());
    query.prepare(QStringLiteral("SELECT NumCon, Nombre, Puesto, HoraEntrada, HoraSalida, DeDia, ADia, Foto, "
                                 "Contrasena FROM empleados WHERE servidor = ? AND clave = ?"));
    query.addBindValue(server);
    query.addBindValue(key(numCon));
    if (!query.exec()) {
        m_file->failed(query.lastError(), error);
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    // The positions follow the SELECT list, which follows the order of the fields in
    // LocalEmployee; a new column has to keep all three in step.
    const auto at = [&query](int i) { return query.value(i).toString(); };
    return LocalEmployee{at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8)};
}

qint64 LocalCopy::employeeCount(const QString &server, StoreError *error) const
{
    QSqlQuery query(m_file->connection());
    query.prepare(QStringLiteral("SELECT count(*) FROM empleados WHERE servidor = ?"));
    query.addBindValue(server);
    // A count gives one row even for an unknown server, so 0 means that nobody is kept for it and
    // -1 that the file could not be read.
    if (!query.exec() || !query.next()) {
        m_file->failed(query.lastError(), error);
        return -1;
    }
    return query.value(0).toLongLong();
}
