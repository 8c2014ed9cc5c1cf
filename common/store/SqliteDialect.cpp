#include "SqliteDialect.h"

#include "DatabaseFileAccess.h"
#include "Schema.h"
#include "SqliteText.h"
#include "StoreSql.h"
#include "TextCollation.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVarLengthArray>

namespace {

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

QSqlError sqliteError(sqlite3 *db)
{
    return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                     QString::number(sqlite3_extended_errcode(db)));
}

// A value as Qt's SQL layer gives it: integers as qint64, reals as double,
// texts as QString, no value as a null QString.
QVariant columnValue(sqlite3_stmt *statement, int i)
{
    switch (sqlite3_column_type(statement, i)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(statement, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, i);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, i)),
                          sqlite3_column_bytes(statement, i));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default:
        // Read as the file holds it and converted here: SQLite's own conversion to
        // UTF-16 allocated a buffer for every value of every row.
        return SqliteText::toString(sqlite3_column_text(statement, i), sqlite3_column_bytes(statement, i));
    }
}

// A statement on the file failed: when the file system refused it, or the disk
// or the file is in trouble, the reason says so in our words first, and the
// store's message gets advice to match.
void failedOn(const QSqlQuery &query, const QString &path, StoreError *error)
{
    const bool refused = DatabaseFileAccess::isRefusal(query.lastError());
    const QString reason = StoreSql::reasonOf(query);
    const QString trouble = DatabaseFileAccess::troubleReason(query.lastError(), path);
    StoreSql::setError(
        error,
        StoreSql::failure(
            QString(),
            refused ? QStringLiteral("el sistema de archivos no dejó usar el archivo (%1)").arg(reason)
                : trouble.isEmpty() ? reason
                                    : QStringLiteral("%1 (%2)").arg(trouble, reason)));
    if (error)
        error->refused = refused;
}

QString columnType(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
        return QStringLiteral("TEXT COLLATE ") + QString::fromLatin1(TextCollation::name());
    case FieldKind::Time:
    case FieldKind::Moment:
    case FieldKind::Identifier:
        return QStringLiteral("TEXT");
    case FieldKind::Number:
        return QStringLiteral("REAL");
    case FieldKind::Amount:
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    }
    return QStringLiteral("TEXT");
}

void bindAll(sqlite3_stmt *statement, const QVariantList &bindings)
{
    int index = 0;
    for (const QVariant &value : bindings) {
        ++index;
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            sqlite3_bind_int64(statement, index, value.toLongLong());
        } else {
            const QString text = value.toString();
            sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(QChar)),
                                SQLITE_TRANSIENT);
        }
    }
}

} // namespace

SqliteDialect::SqliteDialect(const QString &path)
    : m_path(path)
{
}

SqliteDialect::~SqliteDialect()
{
    releaseStatements();
}

void SqliteDialect::releaseStatements()
{
    // An open connection with statements left would refuse to close.
    for (sqlite3_stmt *statement : std::as_const(m_selects))
        sqlite3_finalize(statement);
    m_selects.clear();
}

bool SqliteDialect::keepsWritesPrepared() const
{
    // Parsing BEGIN, the INSERT and COMMIT again cost more than the rest of a
    // registration's own work; a prepared statement follows a changed schema by itself.
    return true;
}

namespace {

// Binds a text as the file's own UTF-8, which SQLite would otherwise convert to
// after copying it. A text with a lone surrogate goes as it is, so that SQLite
// converts it as it always has.
void bindText(sqlite3_stmt *statement, int index, const QString &text, QByteArray *utf8)
{
    if (text.isValidUtf16()) {
        *utf8 = text.toUtf8();
        sqlite3_bind_text(statement, index, utf8->constData(), int(utf8->size()), SQLITE_STATIC);
    } else {
        sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(QChar)),
                            SQLITE_TRANSIENT);
    }
}

} // namespace

template<typename ReadRow>
std::optional<bool> SqliteDialect::runSelect(const QSqlDatabase &db, const QString &sql,
                                             const QVariantList &bindings, QSqlError *error,
                                             const ReadRow &readRow)
{
    // Straight on SQLite, with the statement kept prepared: through the Qt SQL
    // layer every find parsed its statement again and described every column
    // anew, several times the cost of the find itself.
    sqlite3 *connection = handleOf(db);
    if (!connection) {
        *error = QSqlError(QString(), QStringLiteral("la conexión no está abierta"),
                           QSqlError::ConnectionError);
        return std::nullopt;
    }
    sqlite3_stmt *statement = m_selects.value(sql);
    if (!statement) {
        if (sqlite3_prepare16_v3(connection, sql.utf16(), int(sql.size() * sizeof(QChar)),
                                 SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
            != SQLITE_OK) {
            *error = sqliteError(connection);
            sqlite3_finalize(statement);
            return std::nullopt;
        }
        m_selects.insert(sql, statement);
    }
    // Bound without a copy, so they must last until the statement is reset.
    QVarLengthArray<QByteArray, 2> texts(bindings.size());
    int index = 0;
    for (const QVariant &value : bindings) {
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            sqlite3_bind_int64(statement, index + 1, value.toLongLong());
        else
            bindText(statement, index + 1, value.toString(), &texts[index]);
        ++index;
    }
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW)
        readRow(statement);
    const bool failed = step != SQLITE_ROW && step != SQLITE_DONE;
    if (failed)
        *error = sqliteError(connection);
    // Resetting the statement ends its read snapshot, so the next find sees what
    // the other program has written since.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (failed) {
        // Prepared again next time, against the schema as it is then.
        m_selects.remove(sql);
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    return step == SQLITE_ROW;
}

bool SqliteDialect::selectFirst(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                                const TableDef &table, StoredRecord *record, QSqlError *error)
{
    const auto found = runSelect(db, sql, bindings, error, [&](sqlite3_stmt *statement) {
        record->key = sqlite3_column_int64(statement, 0);
        record->values.reserve(table.fields.size());
        for (int i = 0; i < table.fields.size(); ++i)
            record->values.insert(table.fields.at(i).name, columnValue(statement, i + 1));
    });
    return found.has_value();
}

bool SqliteDialect::selectRow(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                              int columns, StoredRow *row, QSqlError *error)
{
    // The row is copied as SQLite holds it, its texts as their UTF-8 bytes; each
    // value is converted when it is read (see StoredRow).
    const auto found = runSelect(db, sql, bindings, error, [&](sqlite3_stmt *statement) {
        row->start(sqlite3_column_int64(statement, 0), columns);
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(statement, i + 1)) {
            case SQLITE_INTEGER:
                row->setInteger(i, sqlite3_column_int64(statement, i + 1));
                break;
            case SQLITE_FLOAT:
                row->setReal(i, sqlite3_column_double(statement, i + 1));
                break;
            case SQLITE_BLOB:
                row->setBlob(i, static_cast<const char *>(sqlite3_column_blob(statement, i + 1)),
                             sqlite3_column_bytes(statement, i + 1));
                break;
            case SQLITE_NULL:
                row->setNull(i);
                break;
            default:
                row->setSqliteText(i, reinterpret_cast<const char *>(sqlite3_column_text(statement, i + 1)),
                                   sqlite3_column_bytes(statement, i + 1));
                break;
            }
        }
    });
    if (!found)
        return false;
    if (!*found)
        row->clear();
    return true;
}

bool SqliteDialect::visitRecords(const QSqlDatabase &db, const QString &sql,
                                 const QVariantList &bindings, const TableDef &table,
                                 const std::function<bool(const StoredRecord &)> &visit, QSqlError *error)
{
    // Straight on SQLite, as the finds: a period's tens of thousands of rows spent
    // more time in the Qt layer's copies of each value (UTF-16 from SQLite, then a
    // row cache, then the record) than SQLite spent finding them.
    sqlite3 *connection = handleOf(db);
    if (!connection) {
        *error = QSqlError(QString(), QStringLiteral("la conexión no está abierta"),
                           QSqlError::ConnectionError);
        return false;
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare16_v3(connection, sql.utf16(), int(sql.size() * sizeof(QChar)), 0, &statement, nullptr)
        != SQLITE_OK) {
        *error = sqliteError(connection);
        sqlite3_finalize(statement);
        return false;
    }
    bindAll(statement, bindings);
    // One record for all the rows: its fields stay, only their values change.
    StoredRecord record;
    record.values.reserve(table.fields.size());
    int step = SQLITE_DONE;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        record.key = sqlite3_column_int64(statement, 0);
        for (int i = 0; i < table.fields.size(); ++i)
            record.values.insert(table.fields.at(i).name, columnValue(statement, i + 1));
        if (!visit(record))
            break;
    }
    const bool failed = step != SQLITE_ROW && step != SQLITE_DONE;
    if (failed)
        *error = sqliteError(connection);
    // Finalizing ends the read snapshot, so the next read sees what the other
    // program has written since.
    sqlite3_finalize(statement);
    return !failed;
}

QString SqliteDialect::driverName() const
{
    return QStringLiteral("QSQLITE");
}

bool SqliteDialect::checkBeforeOpen(StoreError *error) const
{
    // A folder that cannot be entered hides the file as well as a missing one
    // would; the two get different advice.
    QString reason;
    bool refused = false;
    switch (DatabaseFileAccess::diagnoseOpen(m_path).problem) {
    case DatabaseFileAccess::Problem::FolderMissing:
    case DatabaseFileAccess::Problem::FileMissing:
        reason = QStringLiteral("el archivo no existe");
        break;
    case DatabaseFileAccess::Problem::NotAFile:
        reason = QStringLiteral("no es un archivo");
        break;
    case DatabaseFileAccess::Problem::FolderNotSearchable:
        reason = QStringLiteral("no hay permiso para entrar en su carpeta");
        refused = true;
        break;
    case DatabaseFileAccess::Problem::FileNotReadable:
        reason = QStringLiteral("el archivo no se puede leer");
        refused = true;
        break;
    default:
        return true; // what a write needs is found out by writing
    }
    StoreSql::setError(error, StoreSql::failure(QString(), reason));
    if (error)
        error->refused = refused;
    return false;
}

bool SqliteDialect::checkBeforeCreate(StoreError *error) const
{
    const QFileInfo info(m_path);
    if (info.exists()) {
        StoreSql::setError(error, StoreSql::failure(QString(), QStringLiteral("el archivo ya existe")));
        return false;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        StoreSql::setError(
            error,
            StoreSql::failure(
                QString(), QStringLiteral("no se pudo crear la carpeta %1").arg(info.absolutePath())));
        return false;
    }
    // Made here rather than by SQLite, which would make it under the umask,
    // readable by every user of the machine.
    QString reason;
    if (!DatabaseFileAccess::createEmpty(m_path, &reason)) {
        StoreSql::setError(error, StoreSql::failure(QString(), reason));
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
        StoreSql::setError(
            error,
            StoreSql::failure(QString(), QStringLiteral("no se pudo registrar la comparación de textos")));
        return false;
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA busy_timeout = 10000"))) {
        failedOn(query, m_path, error);
        return false;
    }
    return true;
}

bool SqliteDialect::prepareOwned(const QSqlDatabase &db, StoreError *error) const
{
    // WAL lets the two programs read while one writes; FULL makes a confirmed
    // write survive a power loss. Switching the journal mode writes to the file.
    QSqlQuery query(db);
    for (const QString &pragma :
         {QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("PRAGMA synchronous = FULL")}) {
        if (!query.exec(pragma)) {
            failedOn(query, m_path, error);
            return false;
        }
        query.finish();
    }
    DatabaseFileAccess::settleCompanions(m_path);
    return true;
}

bool SqliteDialect::checkEmpty(const QSqlDatabase &, StoreError *) const
{
    return true; // a file that exists was refused before connecting
}

QStringList SqliteDialect::schemaStatements() const
{
    const SchemaShape shape = expectedShape();
    QStringList statements;
    for (const TableShape &table : shape.tables)
        statements << table.createSql;
    for (const IndexShape &index : shape.indexes)
        statements << index.createSql;
    for (const TriggerShape &trigger : shape.triggers)
        statements << trigger.createSql;
    statements << QStringLiteral("PRAGMA user_version = %1").arg(Schema::version);
    return statements;
}

SchemaShape SqliteDialect::expectedShape() const
{
    const auto quoted = &StoreSql::quoted;
    const QString collate = QStringLiteral(" COLLATE ") + QString::fromLatin1(TextCollation::name());
    SchemaShape shape;
    for (const TableDef &table : Schema::tables()) {
        TableShape tableShape{table.name, {}};
        for (const FieldDef &field : table.fields)
            tableShape.columns << ColumnShape{field.name, columnType(field.kind)};
        QStringList columns;
        for (const ColumnShape &column : std::as_const(tableShape.columns))
            columns << quoted(column.name) + QLatin1Char(' ') + column.type;
        tableShape.createSql =
            QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table.name), columns.join(QStringLiteral(", ")));
        shape.tables << tableShape;
        for (const QString &field : table.indexed) {
            const QString name = table.name + QLatin1Char('.') + field;
            // A moment orders as the ISO text it is, which is also how a period compares it.
            const QString fieldCollate = table.field(field)->kind == FieldKind::Text ? collate
                                                                                     : QString();
            shape.indexes << IndexShape{
                table.name,
                name,
                {field + fieldCollate},
                false,
                true,
                QStringLiteral("CREATE INDEX %1 ON %2 (%3%4)")
                    .arg(quoted(name), quoted(table.name), quoted(field), fieldCollate)};
        }
        if (!table.uniqueTogether.isEmpty()) {
            const QString name = table.name + QStringLiteral(".unique");
            QStringList keys;
            QStringList parts;
            for (const QString &field : table.uniqueTogether) {
                // A moment compares as the ISO text it is; only texts ignore letter case.
                const QString fieldCollate = table.field(field)->kind == FieldKind::Text ? collate
                                                                                         : QString();
                keys << field + fieldCollate;
                parts << quoted(field) + fieldCollate;
            }
            shape.indexes << IndexShape{
                table.name,
                name,
                keys,
                true,
                true,
                QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                    .arg(quoted(name), quoted(table.name), parts.join(QStringLiteral(", ")))};
        }
        // An identifier is compared exactly, as it was made.
        for (const QString &field : table.uniqueAlone) {
            const QString name = table.name + QLatin1Char('.') + field;
            shape.indexes << IndexShape{table.name,
                                        name,
                                        {field},
                                        true,
                                        true,
                                        QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                                            .arg(quoted(name), quoted(table.name), quoted(field))};
        }
    }
    // The audit log is only appended to: a change or a removal fails, and so does
    // the transaction it was part of.
    const QString log = Schema::bitacora();
    for (const auto &[suffix, event] :
         {std::pair{".solo_agregar", "UPDATE"}, std::pair{".sin_borrar", "DELETE"}}) {
        const QString name = log + QLatin1String(suffix);
        shape.triggers << TriggerShape{
            log,
            name,
            {QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                 .arg(quoted(name), QLatin1String(event), quoted(log), Schema::appendOnlyReason())}};
    }
    return shape;
}

namespace {

// A collation as the schema would declare it: none for SQLite's default, and the
// suite's own under its one spelling (SQLite takes collation names in any case).
QString collationSuffix(const QString &collation)
{
    if (collation.isEmpty() || collation.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) == 0)
        return QString();
    const QString ours = QString::fromLatin1(TextCollation::name());
    return QStringLiteral(" COLLATE ")
        + (collation.compare(ours, Qt::CaseInsensitive) == 0 ? ours : collation);
}

} // namespace

bool SqliteDialect::readShape(const QSqlDatabase &db, SchemaShape *shape, StoreError *error) const
{
    sqlite3 *connection = handleOf(db);
    if (!connection) {
        StoreSql::setError(
            error, StoreSql::failure(QString(), QStringLiteral("la conexión no está abierta")));
        return false;
    }
    // The schema lives in memory once the file is open: three reads that touch no
    // page of the tables, whatever their size, which keeps them cheap enough for every open.
    const QString ownTables = QStringLiteral("m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT m.type, m.name, m.tbl_name FROM sqlite_master m "
                                   "WHERE m.type IN ('view', 'trigger') ORDER BY m.rowid")))
        return StoreSql::schemaReadFailed(query, error);
    while (query.next()) {
        const QString name = query.value(1).toString();
        if (query.value(0).toString() == QLatin1String("view"))
            shape->others << QStringLiteral("la vista %1").arg(name);
        else
            shape->triggers << TriggerShape{query.value(2).toString(), name};
    }

    if (!query.exec(QStringLiteral("SELECT m.name, p.name, p.type, p.\"notnull\", p.dflt_value "
                                   "FROM sqlite_master m LEFT JOIN pragma_table_info(m.name) p "
                                   "WHERE %1 ORDER BY m.rowid, p.cid")
                        .arg(ownTables)))
        return StoreSql::schemaReadFailed(query, error);
    while (query.next()) {
        const QString table = query.value(0).toString();
        if (shape->tables.isEmpty() || shape->tables.last().name != table)
            shape->tables << TableShape{table, {}};
        if (query.value(1).isNull())
            continue;
        const QString column = query.value(1).toString();
        QString type = query.value(2).toString().toUpper();
        // The column's collation, which decides how a find compares, is in no pragma.
        const char *collation = nullptr;
        if (sqlite3_table_column_metadata(connection, "main", table.toUtf8().constData(),
                                          column.toUtf8().constData(), nullptr, &collation, nullptr,
                                          nullptr, nullptr)
            == SQLITE_OK)
            type += collationSuffix(QString::fromUtf8(collation));
        if (query.value(3).toInt() != 0)
            type += QStringLiteral(" NOT NULL");
        if (!query.value(4).isNull())
            type += QStringLiteral(" DEFAULT ") + query.value(4).toString();
        shape->tables.last().columns << ColumnShape{column, type};
    }

    if (!query.exec(QStringLiteral("SELECT m.name, l.name, l.\"unique\", l.partial, x.name, x.coll, x.\"desc\" "
                                   "FROM sqlite_master m JOIN pragma_index_list(m.name) l "
                                   "JOIN pragma_index_xinfo(l.name) x "
                                   "WHERE %1 AND x.key = 1 ORDER BY m.rowid, l.seq DESC, x.seqno")
                        .arg(ownTables)))
        return StoreSql::schemaReadFailed(query, error);
    while (query.next()) {
        const QString index = query.value(1).toString();
        if (shape->indexes.isEmpty() || shape->indexes.last().name != index)
            shape->indexes << IndexShape{
                query.value(0).toString(),   index,    {}, query.value(2).toInt() != 0,
                query.value(3).toInt() == 0, QString()};
        QString key = query.value(4).isNull() ? QStringLiteral("(expresión)") : query.value(4).toString();
        key += collationSuffix(query.value(5).toString());
        if (query.value(6).toInt() != 0)
            key += QStringLiteral(" DESC");
        shape->indexes.last().keys << key;
    }
    return true;
}

QString SqliteDialect::collisionsSql(const TableDef &table, const QStringList &fields) const
{
    const QString collate = QStringLiteral(" COLLATE ") + QString::fromLatin1(TextCollation::name());
    QStringList values;
    QStringList groups;
    QStringList present;
    for (const QString &field : fields) {
        const FieldDef *def = table.field(field);
        values << StoreSql::quoted(field);
        groups << StoreSql::quoted(field) + (def && def->kind != FieldKind::Text ? QString() : collate);
        // A unique index never counts a record without a value as a match.
        present << StoreSql::quoted(field) + QStringLiteral(" IS NOT NULL");
    }
    // Beside min(rowid), SQLite takes the bare fields from that first record; ordered
    // in the subquery, group_concat lists each key's records in the table's order.
    return QStringLiteral("SELECT %1, count(*), group_concat(rowid, ', '), min(rowid) FROM "
                          "(SELECT rowid, * FROM %2 WHERE %3 ORDER BY rowid) "
                          "GROUP BY %4 HAVING count(*) > 1 ORDER BY min(rowid)")
        .arg(values.join(QStringLiteral(", ")), StoreSql::quoted(table.name),
             present.join(QStringLiteral(" AND ")), groups.join(QStringLiteral(", ")));
}

int SqliteDialect::schemaVersion(const QSqlDatabase &db, StoreError *error) const
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        failedOn(query, m_path, error);
        return -1;
    }
    return query.value(0).toInt();
}

QString SqliteDialect::integrityCheck(const QSqlDatabase &db, StoreError *error) const
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
        failedOn(query, m_path, error);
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

bool SqliteDialect::isDuplicate(const QSqlError &error) const
{
    // Qt's driver reports SQLite's extended result codes.
    const QString code = error.nativeErrorCode();
    return code == QString::number(SQLITE_CONSTRAINT_UNIQUE)
        || code == QString::number(SQLITE_CONSTRAINT_PRIMARYKEY);
}

QString SqliteDialect::unreachableReason(const QSqlError &error) const
{
    const QString trouble = DatabaseFileAccess::troubleReason(error, m_path);
    return trouble.isEmpty() ? error.text() : QStringLiteral("%1 (%2)").arg(trouble, error.text());
}

QString SqliteDialect::failureReason(const QSqlError &error) const
{
    const QString detail = StoreSql::reasonOf(error);
    if (DatabaseFileAccess::isRefusal(error))
        return QStringLiteral("%1 (%2)").arg(DatabaseFileAccess::refusalReason(m_path), detail);
    const QString trouble = DatabaseFileAccess::troubleReason(error, m_path);
    return trouble.isEmpty() ? detail : QStringLiteral("%1 (%2)").arg(trouble, detail);
}

QString SqliteDialect::displayName() const
{
    return m_path;
}

QString SqliteDialect::versionStatement(int version) const
{
    return QStringLiteral("PRAGMA user_version = %1").arg(version);
}
