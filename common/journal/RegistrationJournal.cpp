/*
 * Keeps registrations in the table diario until their server has them, and holds the rule of one
 * registration per employee, kind and day against that table and registrados together. A row waits
 * while its rechazo is null; from there it is either deleted, leaving its trace in registrados, or
 * given a reason and kept. Lists of entries are read through one shared query, and changes run in
 * transactions of the clock's file.
 */
#include "RegistrationJournal.h"

#include "ClockFile.h"
#include "LocalCopy.h"

#include <QSqlError>
#include <QSqlQuery>

RegistrationJournal::RegistrationJournal(ClockFile *file)
    : m_file(file)
{
}

RegistrationJournal::Added RegistrationJournal::add(const QString &server,
                                                    const ClockRegistration &r, StoreError *error)
{
    // Set inside the transaction and read after it, because the transaction itself tells just
    // success from failure, and a registration turned away by the rule is a success that wrote
    // nothing.
    bool already = false;
    const QString clave = LocalCopy::key(r.numCon);
    const bool ok = m_file->transaction(
        [&](StoreError *err) {
            QSqlQuery query(m_file->connection());
            // An entry for "AB12" looks for entrada 1 and clave "ab12" on its day, so an exit on
            // the same day, with entrada 0, still passes. The look at diario leaves rechazo out of
            // account: a refused registration also blocks another of its kind and day.
            query.prepare(QStringLiteral("SELECT 1 FROM diario WHERE servidor = ? AND entrada = ? AND clave = ? AND "
                                         "Dia = ? UNION ALL SELECT 1 FROM registrados WHERE servidor = ? AND "
                                         "entrada = ? AND clave = ? AND Dia = ?"));
            // Both halves of the UNION take the same four values in the same order, eight in all.
            for (int i = 0; i < 2; ++i) {
                query.addBindValue(server);
                query.addBindValue(r.entry ? 1 : 0);
                query.addBindValue(clave);
                query.addBindValue(r.dia);
            }
            if (!query.exec())
                return m_file->failed(query.lastError(), err);
            already = query.next();
            // The read is closed before the insert and the end of the transaction, so that no open
            // statement is left on the connection.
            query.finish();
            if (already)
                return true;
            // The number is kept twice: NumCon as it was given, which is what the entries hand
            // back, and clave for comparing.
            return m_file->exec(
                QStringLiteral("INSERT INTO diario (identificador, servidor, entrada, clave, NumCon, "
                               "Fecha, Hora, Momento, Dia) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {r.identifier, server, r.entry ? 1 : 0, clave, r.numCon, r.fecha, r.hora, r.momento, r.dia},
                err);
        },
        error);
    // Checked before the flag, which may already be set when the transaction fails.
    if (!ok)
        return Added::Failed;
    return already ? Added::AlreadyRegistered : Added::Stored;
}

// The condition becomes part of the SQL text, so callers pass fixed text there and hand their
// values over as bindings, in the order of the placeholders.
std::optional<QList<JournalEntry>> RegistrationJournal::select(const QString &where,
                                                               const QVariantList &bindings,
                                                               StoreError *error) const
{
    QSqlQuery query(m_file->connection());
    query.setForwardOnly(true);
    // The columns are read by position below, 0 for orden to 9 for rechazo, so a change here has
    // to be made there too.
    query.prepare(QStringLiteral("SELECT orden, servidor, entrada, NumCon, Fecha, Hora, Momento, Dia, "
                                 "identificador, rechazo FROM diario %1")
                      .arg(where));
    for (const QVariant &value : bindings)
        query.addBindValue(value);
    // A failed read gives no list at all, which a caller can tell from an empty list, where
    // nothing matched.
    if (!query.exec()) {
        m_file->failed(query.lastError(), error);
        return std::nullopt;
    }
    QList<JournalEntry> found;
    while (query.next()) {
        JournalEntry entry;
        entry.order = query.value(0).toLongLong();
        entry.server = query.value(1).toString();
        entry.registration.entry = query.value(2).toInt() != 0;
        entry.registration.numCon = query.value(3).toString();
        entry.registration.fecha = query.value(4).toString();
        entry.registration.hora = query.value(5).toString();
        entry.registration.momento = query.value(6).toString();
        entry.registration.dia = query.value(7).toString();
        entry.registration.identifier = query.value(8).toString();
        // The null of a waiting entry reads as an empty string here.
        entry.refusal = query.value(9).toString();
        found << entry;
    }
    return found;
}

std::optional<QList<JournalEntry>> RegistrationJournal::waiting(const QString &server, int limit,
                                                                StoreError *error) const
{
    // Refused entries are passed over and take up none of the limit: with the first of four
    // refused and a limit of 2, the second and third come back. SQLite takes a negative limit as
    // no limit.
    return select(QStringLiteral("WHERE servidor = ? AND rechazo IS NULL ORDER BY orden LIMIT ?"),
                  {server, limit}, error);
}

std::optional<QList<JournalEntry>> RegistrationJournal::entries(StoreError *error) const
{
    return select(QStringLiteral("ORDER BY orden"), {}, error);
}

qint64 RegistrationJournal::waitingCount(const QString &server, bool otherServers, StoreError *error) const
{
    QSqlQuery query(m_file->connection());
    // Addresses are compared as exact text, so the same server written differently counts as
    // another one. Both forms take the one binding.
    query.prepare(
        otherServers
            ? QStringLiteral("SELECT count(*) FROM diario WHERE servidor <> ? AND rechazo IS NULL")
            : QStringLiteral("SELECT count(*) FROM diario WHERE servidor = ? AND rechazo IS NULL"));
    query.addBindValue(server);
    if (!query.exec() || !query.next()) {
        m_file->failed(query.lastError(), error);
        return -1;
    }
    return query.value(0).toLongLong();
}

qint64 RegistrationJournal::refusedCount(StoreError *error) const
{
    QSqlQuery query(m_file->connection());
    // Counts over all servers, unlike the count of those waiting.
    if (!query.exec(QStringLiteral("SELECT count(*) FROM diario WHERE rechazo IS NOT NULL"))
        || !query.next()) {
        m_file->failed(query.lastError(), error);
        return -1;
    }
    return query.value(0).toLongLong();
}

bool RegistrationJournal::markStored(const QStringList &identifiers, StoreError *error)
{
    if (identifiers.isEmpty())
        return true;
    return m_file->transaction(
        [&](StoreError *err) {
            // The insert copies from the diario row, so it has to run before the delete. The batch
            // stands or falls as one: if the third of three fails, the first two stay in the
            // journal as well. An identifier no longer there matches no row and changes nothing.
            for (const QString &identifier : identifiers) {
                // The day's rule still knows of it, should the server go away again.
                if (!m_file->exec(QStringLiteral("INSERT OR IGNORE INTO registrados (servidor, entrada, clave, Dia) "
                                                 "SELECT servidor, entrada, clave, Dia FROM diario WHERE "
                                                 "identificador = ?"),
                                  {identifier}, err)
                    || !m_file->exec(QStringLiteral("DELETE FROM diario WHERE identificador = ?"),
                                     {identifier}, err))
                    return false;
            }
            return true;
        },
        error);
}

bool RegistrationJournal::noteStored(const QString &server, const ClockRegistration &r, StoreError *error)
{
    return m_file->transaction(
        [&](StoreError *err) {
            // This registration never passed through diario, so the row is built from its values,
            // with the same key that add looks for.
            return m_file->exec(QStringLiteral("INSERT OR IGNORE INTO registrados (servidor, entrada, clave, Dia) "
                                               "VALUES (?, ?, ?, ?)"),
                                {server, r.entry ? 1 : 0, LocalCopy::key(r.numCon), r.dia}, err);
        },
        error);
}

bool RegistrationJournal::markRefused(const QString &identifier, const QString &reason, StoreError *error)
{
    return m_file->transaction(
        [&](StoreError *err) {
            // From here on the entry is no longer among those waiting but among the refused, and
            // it keeps its orden. A second refusal replaces the first reason.
            return m_file->exec(QStringLiteral("UPDATE diario SET rechazo = ? WHERE identificador = ?"),
                                {reason, identifier}, err);
        },
        error);
}
