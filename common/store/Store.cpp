#include "Store.h"

#include "Schema.h"
#include "TextCollation.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    QString sql = QStringLiteral("SELECT rowid, * FROM %1").arg(quoted(table.name));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY rowid LIMIT 1");
    if (!query.prepare(sql)) {
        setError(error, failure(table.name, reasonOf(query)));
        return std::nullopt;
    }
    for (const QVariant &value : bindings)
        query.addBindValue(value);
    if (!query.exec()) {
        setError(error, failure(table.name, reasonOf(query)));
        return std::nullopt;
    }
    StoredRecord record;
    if (query.next()) {
        const QSqlRecord row = query.record();
        record.key = query.value(0).toLongLong();
        for (int i = 1; i < row.count(); ++i)
            record.values.insert(row.fieldName(i), query.value(i));
    }
    // Ending the statement ends its read snapshot, so the next find sees what the
    // other program has written since.
    query.finish();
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
