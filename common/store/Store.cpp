#include "Store.h"

#include "Schema.h"
#include "TextCollation.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

QString quoted(const QString &identifier)
{
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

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

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("tikora-store-%1").arg(++counter);
}

StoreError failure(const QString &table, const QString &reason, const QString &field = QString())
{
    return StoreError{table, field, reason};
}

void setError(StoreError *error, StoreError value)
{
    if (error)
        *error = std::move(value);
}

QString reasonOf(const QSqlQuery &query)
{
    const QSqlError e = query.lastError();
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

const TableDef *tableOrError(const QString &table, StoreError *error)
{
    const TableDef *def = Schema::table(table);
    if (!def)
        setError(error, failure(table, QStringLiteral("la tabla no existe")));
    return def;
}

} // namespace

Store::Store(const QString &path)
    : m_path(path)
    , m_connectionName(nextConnectionName())
{
}

Store::~Store()
{
    finalizeStatements();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase Store::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

sqlite3 *Store::handle() const
{
    const QVariant handle = connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

void Store::finalizeStatements()
{
    // Before the connection closes: an open connection with statements left
    // would refuse to close.
    for (sqlite3_stmt *statement : std::as_const(m_selects))
        sqlite3_finalize(statement);
    m_selects.clear();
}

bool Store::connect(StoreError *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        setError(error, failure(QString(), db.lastError().text()));
        return false;
    }
    if (!TextCollation::registerOn(db)) {
        setError(error, failure(QString(), QStringLiteral("no se pudo registrar la comparación de textos")));
        return false;
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA busy_timeout = 10000"))) {
        setError(error, failure(QString(), reasonOf(query)));
        return false;
    }
    return true;
}

bool Store::applyDurability(StoreError *error)
{
    // WAL lets the two programs read while one writes; FULL makes a confirmed
    // write survive a power loss. Only for a file known to be ours: switching
    // the journal mode writes to the file.
    QSqlQuery query(connection());
    for (const QString &pragma : {QStringLiteral("PRAGMA journal_mode = WAL"),
                                  QStringLiteral("PRAGMA synchronous = FULL")}) {
        if (!query.exec(pragma)) {
            setError(error, failure(QString(), reasonOf(query)));
            return false;
        }
        query.finish();
    }
    return true;
}

std::unique_ptr<Store> Store::open(const QString &path, StoreError *error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        setError(error, failure(QString(), QStringLiteral("el archivo no existe")));
        return nullptr;
    }
    if (!info.isFile() || !info.isReadable()) {
        setError(error, failure(QString(), QStringLiteral("el archivo no se puede leer")));
        return nullptr;
    }
    std::unique_ptr<Store> store(new Store(path));
    if (!store->connect(error) || !store->checkSchema(error) || !store->applyDurability(error))
        return nullptr;
    return store;
}

std::unique_ptr<Store> Store::create(const QString &path, StoreError *error)
{
    const QFileInfo info(path);
    if (info.exists()) {
        setError(error, failure(QString(), QStringLiteral("el archivo ya existe")));
        return nullptr;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        setError(error, failure(QString(), QStringLiteral("no se pudo crear la carpeta %1").arg(info.absolutePath())));
        return nullptr;
    }
    std::unique_ptr<Store> store(new Store(path));
    if (!store->connect(error) || !store->applyDurability(error) || !store->createSchema(error))
        return nullptr;
    return store;
}

bool Store::createSchema(StoreError *error)
{
    return transaction(
        [this](StoreError *err) {
            QSqlQuery query(connection());
            QStringList statements;
            for (const TableDef &table : Schema::tables()) {
                QStringList columns;
                for (const FieldDef &field : table.fields)
                    columns << quoted(field.name) + QLatin1Char(' ') + columnType(field.kind);
                statements << QStringLiteral("CREATE TABLE %1 (%2)")
                                  .arg(quoted(table.name), columns.join(QStringLiteral(", ")));
                const QString collate = QStringLiteral(" COLLATE ") + QString::fromLatin1(TextCollation::name());
                for (const QString &field : table.indexed) {
                    statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3%4)")
                                      .arg(quoted(table.name + QLatin1Char('.') + field),
                                           quoted(table.name), quoted(field), collate);
                }
                if (!table.uniqueTogether.isEmpty()) {
                    QStringList parts;
                    for (const QString &field : table.uniqueTogether)
                        parts << quoted(field) + collate;
                    statements << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                                      .arg(quoted(table.name + QStringLiteral(".unique")),
                                           quoted(table.name), parts.join(QStringLiteral(", ")));
                }
            }
            statements << QStringLiteral("PRAGMA user_version = %1").arg(Schema::version);
            for (const QString &statement : statements) {
                if (!query.exec(statement)) {
                    setError(err, failure(QString(), reasonOf(query)));
                    return false;
                }
            }
            return true;
        },
        error);
}

int Store::schemaVersion(StoreError *error)
{
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        setError(error, failure(QString(), reasonOf(query)));
        return -1;
    }
    return query.value(0).toInt();
}

bool Store::checkSchema(StoreError *error)
{
    const int version = schemaVersion(error);
    if (version < 0)
        return false;
    if (version == 0) {
        setError(error, failure(QString(), QStringLiteral("no es una base de datos de Tikora")));
        return false;
    }
    if (version > Schema::version) {
        setError(error, failure(QString(), QStringLiteral("la base de datos es de una versión más nueva (%1) que este programa (%2)")
                                               .arg(version).arg(Schema::version)));
        return false;
    }
    // Later schema versions migrate the file in place here, one step at a time.
    return true;
}

std::optional<StoredRecord> Store::selectOne(const TableDef &table, const QString &where,
                                             const QVariantList &bindings, StoreError *error)
{
    // Straight on SQLite, with the statement kept prepared: through the Qt SQL
    // layer every find parsed its statement again and described every column
    // anew, several times the cost of the find itself. Values come out as the
    // Qt layer gives them: integers as qint64, reals as double, texts as QString,
    // no value as a null QString.
    sqlite3 *db = handle();
    if (!db) {
        setError(error, failure(table.name, QStringLiteral("la conexión no está abierta")));
        return std::nullopt;
    }
    QString sql = QStringLiteral("SELECT rowid, * FROM %1").arg(quoted(table.name));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY rowid LIMIT 1");
    sqlite3_stmt *statement = m_selects.value(sql);
    if (!statement) {
        if (sqlite3_prepare16_v3(db, sql.utf16(), int(sql.size() * sizeof(QChar)),
                                 SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
            != SQLITE_OK) {
            setError(error, failure(table.name, QString::fromUtf8(sqlite3_errmsg(db))));
            sqlite3_finalize(statement);
            return std::nullopt;
        }
        m_selects.insert(sql, statement);
    }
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
    StoredRecord record;
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW) {
        record.key = sqlite3_column_int64(statement, 0);
        const int columns = sqlite3_column_count(statement);
        for (int i = 1; i < columns; ++i) {
            const auto *name = static_cast<const QChar *>(sqlite3_column_name16(statement, i));
            const QString field(name, qsizetype(std::char_traits<char16_t>::length(
                                          reinterpret_cast<const char16_t *>(name))));
            QVariant value;
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
                value = qint64(sqlite3_column_int64(statement, i));
                break;
            case SQLITE_FLOAT:
                value = sqlite3_column_double(statement, i);
                break;
            case SQLITE_BLOB:
                value = QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, i)),
                                   sqlite3_column_bytes(statement, i));
                break;
            case SQLITE_NULL:
                value = QVariant(QMetaType::fromType<QString>());
                break;
            default: {
                const auto *text = static_cast<const QChar *>(sqlite3_column_text16(statement, i));
                value = QString(text, sqlite3_column_bytes16(statement, i) / qsizetype(sizeof(QChar)));
                break;
            }
            }
            record.values.insert(field, value);
        }
    }
    const bool failed = step != SQLITE_ROW && step != SQLITE_DONE;
    if (failed)
        setError(error, failure(table.name, QString::fromUtf8(sqlite3_errmsg(db))));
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
    return record;
}

std::optional<StoredRecord> Store::first(const QString &table, StoreError *error)
{
    const TableDef *def = tableOrError(table, error);
    if (!def)
        return std::nullopt;
    return selectOne(*def, QString(), {}, error);
}

std::optional<StoredRecord> Store::findFirst(const QString &table, const QString &field,
                                             const QString &text, StoreError *error)
{
    const TableDef *def = tableOrError(table, error);
    if (!def)
        return std::nullopt;
    const FieldDef *fieldDef = def->field(field);
    if (!fieldDef) {
        setError(error, failure(table, QStringLiteral("el campo no existe"), field));
        return std::nullopt;
    }
    if (fieldDef->kind != FieldKind::Text) {
        setError(error, failure(table, QStringLiteral("solo se busca en campos de texto"), field));
        return std::nullopt;
    }
    // A null field compares as unknown, so it equals no text, not even the empty one.
    return selectOne(*def, quoted(field) + QStringLiteral(" = ?"), {QVariant(text)}, error);
}

std::optional<StoredRecord> Store::fetch(const QString &table, qint64 key, StoreError *error)
{
    const TableDef *def = tableOrError(table, error);
    if (!def)
        return std::nullopt;
    return selectOne(*def, QStringLiteral("rowid = ?"), {QVariant(key)}, error);
}

bool Store::insert(const QString &table, const QHash<QString, QVariant> &values, StoreError *error)
{
    const TableDef *def = tableOrError(table, error);
    if (!def)
        return false;
    return transaction(
        [&](StoreError *err) {
            QStringList columns;
            QStringList marks;
            QVariantList bindings;
            for (const FieldDef &field : def->fields) {
                const auto it = values.constFind(field.name);
                if (it == values.constEnd() || it->isNull())
                    continue;
                columns << quoted(field.name);
                marks << QStringLiteral("?");
                bindings << *it;
            }
            QSqlQuery query(connection());
            const QString sql = columns.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoted(table), columns.join(QStringLiteral(", ")),
                           marks.join(QStringLiteral(", ")));
            if (!query.prepare(sql)) {
                setError(err, failure(table, reasonOf(query)));
                return false;
            }
            for (const QVariant &value : bindings)
                query.addBindValue(value);
            if (!query.exec()) {
                setError(err, failure(table, reasonOf(query)));
                return false;
            }
            return true;
        },
        error);
}

bool Store::update(const QString &table, qint64 key, const QHash<QString, QVariant> &values,
                   StoreError *error)
{
    const TableDef *def = tableOrError(table, error);
    if (!def)
        return false;
    if (values.isEmpty())
        return true;
    return transaction(
        [&](StoreError *err) {
            QStringList assignments;
            QVariantList bindings;
            for (const FieldDef &field : def->fields) {
                const auto it = values.constFind(field.name);
                if (it == values.constEnd())
                    continue;
                assignments << quoted(field.name) + QStringLiteral(" = ?");
                bindings << *it;
            }
            QSqlQuery query(connection());
            if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                   .arg(quoted(table), assignments.join(QStringLiteral(", "))))) {
                setError(err, failure(table, reasonOf(query)));
                return false;
            }
            for (const QVariant &value : bindings)
                query.addBindValue(value);
            query.addBindValue(key);
            if (!query.exec()) {
                setError(err, failure(table, reasonOf(query)));
                return false;
            }
            return true;
        },
        error);
}

bool Store::transaction(const std::function<bool(StoreError *)> &body, StoreError *error)
{
    if (m_transactionDepth > 0) {
        ++m_transactionDepth;
        const bool ok = body(error);
        --m_transactionDepth;
        return ok;
    }
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        setError(error, failure(QString(), reasonOf(query)));
        return false;
    }
    ++m_transactionDepth;
    bool ok = body(error);
    --m_transactionDepth;
    if (ok && !query.exec(QStringLiteral("COMMIT"))) {
        setError(error, failure(QString(), reasonOf(query)));
        ok = false;
    }
    if (!ok)
        query.exec(QStringLiteral("ROLLBACK"));
    return ok;
}

qint64 Store::count(const QString &table, StoreError *error)
{
    const TableDef *def = tableOrError(table, error);
    if (!def)
        return -1;
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table))) || !query.next()) {
        setError(error, failure(table, reasonOf(query)));
        return -1;
    }
    return query.value(0).toLongLong();
}

QString Store::integrityCheck(StoreError *error)
{
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
        setError(error, failure(QString(), reasonOf(query)));
        return QString();
    }
    QStringList lines;
    while (query.next())
        lines << query.value(0).toString();
    return lines.join(QLatin1Char('\n'));
}
