#include "PostgresDialect.h"

#include "Schema.h"
#include "StoreSql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

QString columnType(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Time:
        return QStringLiteral("text");
    case FieldKind::Number:
        return QStringLiteral("double precision");
    case FieldKind::Amount:
        return QStringLiteral("bigint NOT NULL DEFAULT 0");
    }
    return QStringLiteral("text");
}

QStringList ourTables()
{
    QStringList names;
    for (const TableDef &table : Schema::tables())
        names << table.name;
    names << QString::fromLatin1(PostgresDialect::versionTable());
    return names;
}

} // namespace

PostgresDialect::PostgresDialect(const QString &url)
    : m_text(url)
    , m_problem()
    , m_url(DatabaseUrl::parse(url, &m_problem))
{
}

const char *PostgresDialect::versionTable()
{
    return "tikora_version";
}

const char *PostgresDialect::collation()
{
    return "tikora_nocase";
}

const char *PostgresDialect::orderColumn()
{
    return "_orden";
}

QString PostgresDialect::driverName() const
{
    return QStringLiteral("QPSQL");
}

bool PostgresDialect::checkBeforeOpen(StoreError *error) const
{
    if (!m_url) {
        StoreSql::setError(error, StoreSql::failure(QString(), m_problem));
        return false;
    }
    return true;
}

bool PostgresDialect::checkBeforeCreate(StoreError *error) const
{
    return checkBeforeOpen(error);
}

bool PostgresDialect::configure(QSqlDatabase &db, StoreError *error) const
{
    if (!checkBeforeOpen(error))
        return false;
    db.setHostName(m_url->host());
    if (m_url->port() > 0)
        db.setPort(m_url->port());
    db.setUserName(m_url->user());
    db.setDatabaseName(m_url->database());
    db.setConnectOptions(m_url->connectOptions());
    return true;
}

bool PostgresDialect::prepareSession(const QSqlDatabase &db, StoreError *error) const
{
    QSqlQuery query(db);
    // A writer waits for the one before it as long as SQLite's busy timeout would.
    const QStringList settings = {
        QStringLiteral("SET lock_timeout = '10s'"),
        // Notices ("already exists, skipping") would land on the programs' standard error.
        QStringLiteral("SET client_min_messages = warning"),
        QStringLiteral("SET synchronous_commit = on"),
        QStringLiteral("SET default_transaction_isolation = 'read committed'"),
    };
    for (const QString &setting : settings) {
        if (!query.exec(setting)) {
            StoreSql::setError(error, StoreSql::failure(QString(), StoreSql::reasonOf(query)));
            return false;
        }
    }
    return true;
}

bool PostgresDialect::prepareOwned(const QSqlDatabase &, StoreError *) const
{
    return true; // the server's durability is the server's own setting
}

bool PostgresDialect::checkEmpty(const QSqlDatabase &db, StoreError *error) const
{
    QSqlQuery query(db);
    // No table name of ours holds a '|'.
    query.prepare(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables "
                                 "WHERE schemaname = current_schema() "
                                 "AND tablename = ANY (string_to_array(?, '|'))"));
    query.addBindValue(ourTables().join(QLatin1Char('|')));
    if (!query.exec() || !query.next()) {
        StoreSql::setError(error, StoreSql::failure(QString(), StoreSql::reasonOf(query)));
        return false;
    }
    if (query.value(0).toInt() > 0) {
        StoreSql::setError(error, StoreSql::failure(QString(), QStringLiteral("la base de datos del servidor ya tiene tablas de Tikora")));
        return false;
    }
    return true;
}

QString PostgresDialect::folded(const QString &expression) const
{
    return QStringLiteral("lower(%1 COLLATE %2)").arg(expression, QString::fromLatin1(collation()));
}

QStringList PostgresDialect::schemaStatements() const
{
    const auto quoted = &StoreSql::quoted;
    const QString order = quoted(QString::fromLatin1(orderColumn()));
    QStringList statements;
    // ICU's root locale lowers every script's letters, whatever the database's own locale.
    statements << QStringLiteral("CREATE COLLATION IF NOT EXISTS %1 (provider = icu, locale = 'und')")
                      .arg(QString::fromLatin1(collation()));
    for (const TableDef &table : Schema::tables()) {
        QStringList columns{order + QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY")};
        for (const FieldDef &field : table.fields)
            columns << quoted(field.name) + QLatin1Char(' ') + columnType(field.kind);
        statements << QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(quoted(table.name), columns.join(QStringLiteral(", ")));
        // With the order column behind the folded text, a find reads its first match
        // straight from the index, with no sort.
        for (const QString &field : table.indexed) {
            statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3, %4)")
                              .arg(quoted(table.name + QLatin1Char('.') + field), quoted(table.name),
                                   folded(quoted(field)), order);
        }
        if (!table.uniqueTogether.isEmpty()) {
            QStringList parts;
            for (const QString &field : table.uniqueTogether)
                parts << folded(quoted(field));
            statements << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                              .arg(quoted(table.name + QStringLiteral(".unique")), quoted(table.name),
                                   parts.join(QStringLiteral(", ")));
        }
    }
    statements << QStringLiteral("CREATE TABLE %1 (version integer NOT NULL)").arg(QString::fromLatin1(versionTable()));
    statements << QStringLiteral("INSERT INTO %1 (version) VALUES (%2)")
                      .arg(QString::fromLatin1(versionTable()))
                      .arg(Schema::version);
    return statements;
}

int PostgresDialect::schemaVersion(const QSqlDatabase &db, StoreError *error) const
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables "
                                 "WHERE schemaname = current_schema() AND tablename = ?"));
    query.addBindValue(QString::fromLatin1(versionTable()));
    if (!query.exec() || !query.next()) {
        StoreSql::setError(error, StoreSql::failure(QString(), StoreSql::reasonOf(query)));
        return -1;
    }
    if (query.value(0).toInt() == 0)
        return 0;
    if (!query.exec(QStringLiteral("SELECT max(version) FROM %1").arg(QString::fromLatin1(versionTable())))
        || !query.next()) {
        StoreSql::setError(error, StoreSql::failure(QString(), StoreSql::reasonOf(query)));
        return -1;
    }
    return query.value(0).toInt();
}

QString PostgresDialect::integrityCheck(const QSqlDatabase &db, StoreError *error) const
{
    // The server keeps its own files sound; what can go wrong here is a schema
    // that someone changed by hand: a table or an index missing or left invalid.
    QStringList problems;
    QSqlQuery query(db);
    for (const TableDef &table : Schema::tables()) {
        query.prepare(QStringLiteral("SELECT c.oid, "
                                     "(SELECT count(*) FROM pg_catalog.pg_index i WHERE i.indrelid = c.oid AND i.indisvalid), "
                                     "(SELECT count(*) FROM pg_catalog.pg_index i WHERE i.indrelid = c.oid AND NOT i.indisvalid) "
                                     "FROM pg_catalog.pg_class c "
                                     "WHERE c.relname = ? AND c.relnamespace = current_schema()::regnamespace"));
        query.addBindValue(table.name);
        if (!query.exec()) {
            StoreSql::setError(error, StoreSql::failure(table.name, StoreSql::reasonOf(query)));
            return QString();
        }
        if (!query.next()) {
            problems << QStringLiteral("falta la tabla %1").arg(table.name);
            continue;
        }
        // The primary key, one index per indexed field, and the unique one.
        const int expected = 1 + int(table.indexed.size()) + (table.uniqueTogether.isEmpty() ? 0 : 1);
        if (query.value(2).toInt() > 0)
            problems << QStringLiteral("la tabla %1 tiene índices no válidos").arg(table.name);
        if (query.value(1).toInt() < expected)
            problems << QStringLiteral("a la tabla %1 le faltan índices").arg(table.name);
        // Reading every row makes the server check every page it holds.
        if (!query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(StoreSql::quoted(table.name)))) {
            problems << QStringLiteral("la tabla %1 no se puede leer: %2").arg(table.name, StoreSql::reasonOf(query));
        }
    }
    return problems.isEmpty() ? QStringLiteral("ok") : problems.join(QLatin1Char('\n'));
}

QString PostgresDialect::keyColumn() const
{
    return StoreSql::quoted(QString::fromLatin1(orderColumn()));
}

QString PostgresDialect::textEquals(const QString &quotedField) const
{
    // A null field lowers to null, which equals nothing, not even the empty text.
    return folded(quotedField) + QStringLiteral(" = ") + folded(QStringLiteral("CAST(? AS text)"));
}

QStringList PostgresDialect::beginWrite(bool lockWriters) const
{
    QStringList statements{QStringLiteral("BEGIN")};
    if (lockWriters)
        statements << QStringLiteral("SELECT version FROM %1 FOR UPDATE").arg(QString::fromLatin1(versionTable()));
    return statements;
}

bool PostgresDialect::connectionLost(const QSqlError &error) const
{
    // Errors libpq raises itself (the server closed the connection, the socket
    // broke) carry no SQLSTATE; the server says 08xxx or 57Pxx when it ends a session.
    if (error.type() == QSqlError::ConnectionError)
        return true;
    const QString state = error.nativeErrorCode();
    return state.isEmpty() || state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P"));
}

bool PostgresDialect::isDuplicate(const QSqlError &error) const
{
    return error.nativeErrorCode() == QLatin1String("23505"); // unique_violation
}

QString PostgresDialect::unreachableReason(const QSqlError &error) const
{
    const QString detail = error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText().trimmed();
    // libpq breaks its text into indented lines; one message box paragraph reads better.
    return QStringLiteral("no se puede conectar con el servidor de base de datos: %1").arg(detail.simplified());
}

QString PostgresDialect::displayName() const
{
    return DatabaseUrl::forDisplay(m_text);
}
