#include "SqliteDialect.h"

#include "Schema.h"
#include "StoreSql.h"
#include "TextCollation.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString columnType(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
        return QStringLiteral("TEXT COLLATE ") + QString::fromLatin1(TextCollation::name());
    case FieldKind::Time:
        return QStringLiteral("TEXT");
    case FieldKind::Number:
        return QStringLiteral("REAL");
    case FieldKind::Amount:
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    }
    return QStringLiteral("TEXT");
}

} // namespace

SqliteDialect::SqliteDialect(const QString &path)
    : m_path(path)
{
}

QString SqliteDialect::driverName() const
{
    return QStringLiteral("QSQLITE");
}

bool SqliteDialect::checkBeforeOpen(StoreError *error) const
{
    const QFileInfo info(m_path);
    if (!info.exists()) {
        StoreSql::setError(error, StoreSql::failure(QString(), QStringLiteral("el archivo no existe")));
        return false;
    }
    if (!info.isFile() || !info.isReadable()) {
        StoreSql::setError(error, StoreSql::failure(QString(), QStringLiteral("el archivo no se puede leer")));
        return false;
    }
    return true;
}

bool SqliteDialect::checkBeforeCreate(StoreError *error) const
{
    const QFileInfo info(m_path);
    if (info.exists()) {
        StoreSql::setError(error, StoreSql::failure(QString(), QStringLiteral("el archivo ya existe")));
        return false;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        StoreSql::setError(error, StoreSql::failure(QString(), QStringLiteral("no se pudo crear la carpeta %1")
                                                                   .arg(info.absolutePath())));
        return false;
    }
    return true;
}

bool SqliteDialect::configure(QSqlDatabase &db, StoreError *) const
{
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    return true;
}

bool SqliteDialect::prepareSession(const QSqlDatabase &db, StoreError *error) const
{
    if (!TextCollation::registerOn(db)) {
        StoreSql::setError(error, StoreSql::failure(QString(), QStringLiteral("no se pudo registrar la comparación de textos")));
        return false;
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA busy_timeout = 10000"))) {
        StoreSql::setError(error, StoreSql::failure(QString(), StoreSql::reasonOf(query)));
        return false;
    }
    return true;
}

bool SqliteDialect::prepareOwned(const QSqlDatabase &db, StoreError *error) const
{
    // WAL lets the two programs read while one writes; FULL makes a confirmed
    // write survive a power loss. Switching the journal mode writes to the file.
    QSqlQuery query(db);
    for (const QString &pragma : {QStringLiteral("PRAGMA journal_mode = WAL"),
                                  QStringLiteral("PRAGMA synchronous = FULL")}) {
        if (!query.exec(pragma)) {
            StoreSql::setError(error, StoreSql::failure(QString(), StoreSql::reasonOf(query)));
            return false;
        }
        query.finish();
    }
    return true;
}

bool SqliteDialect::checkEmpty(const QSqlDatabase &, StoreError *) const
{
    return true; // a file that exists was refused before connecting
}

QStringList SqliteDialect::schemaStatements() const
{
    const auto quoted = &StoreSql::quoted;
    QStringList statements;
    const QString collate = QStringLiteral(" COLLATE ") + QString::fromLatin1(TextCollation::name());
    for (const TableDef &table : Schema::tables()) {
        QStringList columns;
        for (const FieldDef &field : table.fields)
            columns << quoted(field.name) + QLatin1Char(' ') + columnType(field.kind);
        statements << QStringLiteral("CREATE TABLE %1 (%2)")
                          .arg(quoted(table.name), columns.join(QStringLiteral(", ")));
        for (const QString &field : table.indexed) {
            statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3%4)")
                              .arg(quoted(table.name + QLatin1Char('.') + field), quoted(table.name),
                                   quoted(field), collate);
        }
        if (!table.uniqueTogether.isEmpty()) {
            QStringList parts;
            for (const QString &field : table.uniqueTogether)
                parts << quoted(field) + collate;
            statements << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                              .arg(quoted(table.name + QStringLiteral(".unique")), quoted(table.name),
                                   parts.join(QStringLiteral(", ")));
        }
    }
    statements << QStringLiteral("PRAGMA user_version = %1").arg(Schema::version);
    return statements;
}

int SqliteDialect::schemaVersion(const QSqlDatabase &db, StoreError *error) const
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        StoreSql::setError(error, StoreSql::failure(QString(), StoreSql::reasonOf(query)));
        return -1;
    }
    return query.value(0).toInt();
}

QString SqliteDialect::integrityCheck(const QSqlDatabase &db, StoreError *error) const
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
        StoreSql::setError(error, StoreSql::failure(QString(), StoreSql::reasonOf(query)));
        return QString();
    }
    QStringList lines;
    while (query.next())
        lines << query.value(0).toString();
    return lines.join(QLatin1Char('\n'));
}

QString SqliteDialect::keyColumn() const
{
    return QStringLiteral("rowid");
}

QString SqliteDialect::textEquals(const QString &quotedField) const
{
    // The column's collation decides; a null field compares as unknown.
    return quotedField + QStringLiteral(" = ?");
}

QStringList SqliteDialect::beginWrite(bool) const
{
    return {QStringLiteral("BEGIN IMMEDIATE")};
}

bool SqliteDialect::connectionLost(const QSqlError &) const
{
    return false; // a file does not go away between two statements
}

QString SqliteDialect::unreachableReason(const QSqlError &error) const
{
    return error.text();
}

QString SqliteDialect::displayName() const
{
    return m_path;
}
