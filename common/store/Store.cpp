/*
 * Reads and writes the records of one database through a dialect, which supplies the SQL and
 * driver calls that differ between a SQLite file and a server. open and create chain their checks
 * and give back a ready object or nothing. Finds check table and field names against the schema,
 * build SQL that is cached, and run it. Writes go through runTransaction, which nests, and their
 * audit rows join the same transaction; a registration may go out alone instead. failed sets
 * m_lost, and reconnectIfLost opens the connection again before the next call.
 */
#include "Store.h"

#include "DatabaseFileAccess.h"
#include "Dialect.h"
#include "FieldConversion.h"
#include "Schema.h"
#include "SchemaCheck.h"
#include "StoreSql.h"
#include "platform/Clock.h"
#include "platform/SystemIdentity.h"

#include <QCoreApplication>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <atomic>

namespace {

// Qt keeps connections in one process-wide list by name, and adding a name twice replaces the
// earlier connection. The atomic counter gives two stores made at once on different threads
// different names; the first one gets number 1.
QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("tikora-store-%1").arg(++counter);
}

// The returned definition belongs to the schema, not to the caller. The caches of finds key on
// addresses inside it, so it has to stay where it is for as long as a Store lives.
const TableDef *tableOrError(const QString &table, StoreError *error)
{
    const TableDef *def = Schema::table(table);
    if (!def)
        StoreSql::setError(error, StoreSql::failure(table, QStringLiteral("la tabla no existe")));
    return def;
}

// Used where COMMIT was not sent, so it may say outright that nothing was saved. A loss during
// COMMIT, or during a write sent alone, needs lostWhileSaving, because there the outcome is
// unknown.
QString lostReason()
{
    return QStringLiteral("se perdió la conexión con el servidor de base de datos; no se guardó nada");
}

QString lostWhileSaving(const QString &detail)
{
    return QStringLiteral("se perdió la conexión con el servidor de base de datos al guardar; "
                          "compruebe si el cambio quedó guardado (%1)")
        .arg(detail);
}

} // namespace

Store::Store(const QString &location)
    : m_path(location)
    , m_connectionName(nextConnectionName())
    , m_dialect(Dialect::forLocation(location))
{
}

// Prepared statements go first, while the connection they belong to is still open. The inner block
// makes the local QSqlDatabase handle go out of scope before removeDatabase, which Qt requires to
// be called with no handle left in use.
Store::~Store()
{
    releaseStatements();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

// The false keeps Qt from opening a closed connection by itself. It would then be used without
// prepareSession; opening stays with connect and reconnectIfLost, which both run it.
QSqlDatabase Store::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QString Store::displayName() const
{
    return m_dialect->displayName();
}

bool Store::isServer() const
{
    return m_dialect->driverName() != QLatin1String("QSQLITE");
}

// The dialect configures the connection while it is still closed and prepares the session once it
// is open, so the two calls cannot change places. An invalid handle after addDatabase means that
// Qt has no plugin for the driver.
bool Store::connect(StoreError *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connectionName);
    if (!db.isValid()) {
        StoreSql::setError(
            error,
            StoreSql::failure(
                QString(), QStringLiteral("falta el controlador %1 de Qt").arg(m_dialect->driverName())));
        return false;
    }
    if (!m_dialect->configure(db, error))
        return false;
    if (!db.open()) {
        unreachable(db, error);
        return false;
    }
    return m_dialect->prepareSession(db, error);
}

// Called before work is sent. With neither flag set it costs nothing and returns true. With only
// m_reopen set, it reopens at depth 0, while at depth 1 it leaves the connection alone, because
// closing it would throw away the open transaction.
bool Store::reconnectIfLost(StoreError *error)
{
    // Opened anew for a refusal only between transactions, never under one.
    if (!m_lost && (!m_reopen || m_transactionDepth > 0))
        return true;
    QSqlDatabase db = connection();
    // Statements prepared on the old connection mean nothing to the new one, so both the Store's
    // and the dialect's are dropped before the close.
    releaseStatements();
    db.close();
    if (!db.open()) {
        unreachable(db, error);
        return false;
    }
    if (!m_dialect->prepareSession(db, error)) {
        db.close();
        return false;
    }
    // The flags are cleared only after the session is prepared as well. If opening or preparing
    // fails they stay set, and the next call tries again.
    m_lost = false;
    m_reopen = false;
    return true;
}

bool Store::failed(const QSqlQuery &query, const QString &table, StoreError *error)
{
    return failed(query.lastError(), table, error);
}

// The single place where a driver error becomes a StoreError and where m_lost and m_reopen are
// set. It returns false in every case, so that callers can return its result directly. The flags
// are set even when error is null, so a caller that discards the message still causes the
// reconnection.
bool Store::failed(const QSqlError &sqlError, const QString &table, StoreError *error)
{
    if (m_dialect->connectionLost(sqlError))
        m_lost = true;
    const bool refused = !isServer() && DatabaseFileAccess::isRefusal(sqlError);
    if (refused)
        m_reopen = true;
    // SQLite's own words stay as the detail, after ours.
    StoreSql::setError(error, StoreSql::failure(table, m_dialect->failureReason(sqlError)));
    if (error) {
        // Takes the flag, not this one error: once a loss has been seen, later failures also count
        // as unavailable until a reconnection succeeds.
        error->unavailable = m_lost;
        error->duplicate = m_dialect->isDuplicate(sqlError);
        error->refused = refused;
    }
    return false;
}

// For a connection that could not be opened, as opposed to a statement that failed on an open one.
// Only a server is reported as unavailable; a file that cannot be opened is not, and a refusal of
// access to it is marked apart, with the driver's text in parentheses.
void Store::unreachable(const QSqlDatabase &db, StoreError *error) const
{
    const bool refused = !isServer() && DatabaseFileAccess::isRefusal(db.lastError());
    const QString reason = refused
        ? QStringLiteral("%1 (%2)").arg(DatabaseFileAccess::refusalReason(m_path), db.lastError().text())
        : m_dialect->unreachableReason(db.lastError());
    StoreSql::setError(error, StoreSql::failure(QString(), reason));
    if (error) {
        error->unavailable = isServer();
        error->refused = refused;
    }
}

// The order matters: prepareOwned comes after checkSchema has accepted the database as ours, so a
// foreign one is turned away before it. The chain stops at the first failure, which has filled in
// error, and the unfinished Store closes its connection as it is destroyed.
std::unique_ptr<Store> Store::open(const QString &location, StoreError *error)
{
    std::unique_ptr<Store> store(new Store(location));
    if (!store->m_dialect->checkBeforeOpen(error) || !store->connect(error)
        || !store->checkSchema(true, error) || !store->m_dialect->prepareOwned(store->connection(), error))
        return nullptr;
    return store;
}

// The database must be found empty before prepareOwned and the schema touch it. Running create on
// a database already in use therefore ends at checkEmpty.
std::unique_ptr<Store> Store::create(const QString &location, StoreError *error)
{
    std::unique_ptr<Store> store(new Store(location));
    if (!store->m_dialect->checkBeforeCreate(error) || !store->connect(error)
        || !store->m_dialect->checkEmpty(store->connection(), error)
        || !store->m_dialect->prepareOwned(store->connection(), error) || !store->createSchema(error))
        return nullptr;
    return store;
}

// The statements run in one transaction, so a failure halfway is rolled back with the tables made
// before it. They go through a query of their own instead of execute, and so do not enter the
// cache of prepared writes.
bool Store::createSchema(StoreError *error)
{
    // There is nothing yet for writers to queue on; a second create fails on the tables.
    return runTransaction(
        [this](StoreError *err) {
            QSqlQuery query(connection());
            for (const QString &statement : m_dialect->schemaStatements()) {
                if (!query.exec(statement))
                    return failed(query, QString(), err);
            }
            return true;
        },
        false, error);
}

// A negative result means that the version could not be read. checkSchema takes 0 as a database
// that is not ours and a positive number as the version of its schema.
int Store::schemaVersion(StoreError *error)
{
    if (!reconnectIfLost(error))
        return -1;
    QSqlDatabase db = connection();
    return m_dialect->schemaVersion(db, error);
}

// If Schema::version were 5, a stored 0 would be refused as foreign, 7 as newer than the program,
// 3 would be upgraded and 5 would go straight on to the shape. With verifyShape false the version
// tests and the upgrade still run; only the final comparison is left out.
bool Store::checkSchema(bool verifyShape, StoreError *error)
{
    const int version = schemaVersion(error);
    if (version < 0)
        return false;
    if (version == 0) {
        StoreSql::setError(
            error, StoreSql::failure(QString(), QStringLiteral("no es una base de datos de Tikora")));
        return false;
    }
    if (version > Schema::version) {
        StoreSql::setError(error,
                           StoreSql::failure(QString(),
                                             QStringLiteral("la base de datos es de una versión más nueva (%1) que este programa (%2)")
                                                 .arg(version)
                                                 .arg(Schema::version)));
        return false;
    }
    if (version < Schema::version) {
        // Someone else's database that only carries an older number of ours is
        // refused as it is, never upgraded.
        const auto found = SchemaCheck(*m_dialect).differences(connection(), error);
        // An empty optional means that the comparison itself failed, which is different from an
        // empty list, where nothing differs. Differences that are not marked notOurs do not stop
        // the upgrade.
        if (!found)
            return false;
        if (!found->isEmpty() && found->first().notOurs) {
            StoreSql::setError(error, StoreSql::failure(QString(), found->first().text));
            return false;
        }
        if (!upgrade(version, error))
            return false;
    }
    // What the programs rely on is checked after that, against this version's schema:
    // a dropped unique index would otherwise let a second entry of the day in silently.
    return !verifyShape || SchemaCheck(*m_dialect).verify(connection(), error);
}

bool Store::upgrade(int version, StoreError *error)
{
    // All of it or nothing: a failure leaves the database as the older programs
    // knew it. The version is read again under the writers' lock, since another
    // program may have upgraded the database meanwhile.
    int from = version;
    // from is captured by reference so that the message below names the version found under the
    // lock. It starts as the version already read, which is what the message shows when the
    // transaction could not even begin.
    const bool upgraded = runTransaction(
        [this, &from](StoreError *err) {
            from = m_dialect->schemaVersion(connection(), err);
            if (from < 0)
                return false;
            // Another program did the work between the first reading and the lock. Returning true
            // commits an empty transaction, and running the statements a second time is avoided.
            if (from >= Schema::version)
                return true;
            QSqlQuery query(connection());
            for (const QString &statement : m_dialect->upgradeStatements(from)) {
                if (!query.exec(statement))
                    return failed(query, QString(), err);
            }
            return true;
        },
        true, error);
    if (!upgraded && error)
        error->reason = QStringLiteral("no se pudo actualizar la base de datos de la versión %1 a la %2; "
                                       "quedó como estaba (%3)")
                            .arg(from)
                            .arg(Schema::version)
                            .arg(error->reason);
    return upgraded;
}

// Opens a database whose shape may be damaged, so that its integrity can be examined: shape
// differences are tolerated here, where open would refuse them. Only a first difference marked
// notOurs ends it, before prepareOwned is reached.
std::unique_ptr<Store> Store::openForCheck(const QString &location, StoreError *error)
{
    std::unique_ptr<Store> store(new Store(location));
    if (!store->m_dialect->checkBeforeOpen(error) || !store->connect(error)
        || !store->checkSchema(false, error))
        return nullptr;
    // A file of another program that only has our version number stays as it was.
    const auto found = SchemaCheck(*store->m_dialect).differences(store->connection(), error);
    if (!found)
        return nullptr;
    if (!found->isEmpty() && found->first().notOurs) {
        StoreSql::setError(error, StoreSql::failure(QString(), found->first().text));
        return nullptr;
    }
    if (!store->m_dialect->prepareOwned(store->connection(), error))
        return nullptr;
    return store;
}

// Builds a SELECT with the key column first and the table's fields after it in schema order,
// sorted by key, so that the first match is the one with the lowest key. The dialect's readers get
// the same table definition and so know the order of the columns.
QString Store::selectSql(const TableDef &table, const QString &where, bool onlyFirst,
                         const QString &narrowedTo) const
{
    // The cache key has to tell apart everything that changes the text. A whole table T read
    // without a condition gives T, two line breaks and a star; its first record gives the same
    // with a 1. narrowedTo is needed because a narrowed definition carries the same table name as
    // the full one.
    const QString shape = table.name + QLatin1Char('\n') + narrowedTo + QLatin1Char('\n') + where
        + (onlyFirst ? u'1' : u'*');
    const auto known = m_selectSql.constFind(shape);
    if (known != m_selectSql.cend())
        return *known;
    const QString key = m_dialect->keyColumn();
    QStringList columns{key};
    for (const FieldDef &field : table.fields)
        columns << StoreSql::quoted(field.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2")
                      .arg(columns.join(QStringLiteral(", ")), StoreSql::quoted(table.name));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + key;
    if (onlyFirst)
        sql += QStringLiteral(" LIMIT 1");
    m_selectSql.insert(shape, sql);
    return sql;
}

// One attempt, without reconnecting. An empty optional means failure; a search that finds no row
// succeeds and returns a record that is not valid, which is the difference update relies on.
std::optional<StoredRecord> Store::trySelectOne(const TableDef &table, const QString &where,
                                                const QVariantList &bindings, StoreError *error)
{
    StoredRecord record;
    QSqlError sqlError;
    if (!m_dialect->selectFirst(connection(), selectSql(table, where, true), bindings, table,
                                &record, &sqlError)) {
        failed(sqlError, table.name, error);
        return std::nullopt;
    }
    return record;
}

// Reads again once at most, and only outside a transaction, since what a lost transaction had read
// or written is gone and its body must fail as a whole. The reconnection gets a null error so that
// the first failure stays reported if it does not succeed. After a successful second read, error
// may still hold the first failure, so callers go by the result.
std::optional<StoredRecord> Store::selectOne(const TableDef &table, const QString &where,
                                             const QVariantList &bindings, StoreError *error)
{
    if (!reconnectIfLost(error))
        return std::nullopt;
    auto record = trySelectOne(table, where, bindings, error);
    // A read can be repeated safely: when the connection had broken while idle
    // (the server restarted), open it again and read once more.
    if (!record && m_lost && m_transactionDepth == 0 && reconnectIfLost(nullptr))
        record = trySelectOne(table, where, bindings, error);
    return record;
}

std::optional<StoredRecord> Store::first(const QString &table, StoreError *error)
{
    const TableDef *def = tableOrError(table, error);
    if (!def)
        return std::nullopt;
    return selectOne(*def, QString(), {}, error);
}

// Checks a search and hands back its cached SQL. The pointer put in find leads into m_finds, where
// a later insertion may move the entries, so callers use it at once and do not keep it. The cached
// condition holds a placeholder for the text, never the text itself.
const TableDef *Store::findTarget(const QString &table, const QString &field, const QString &hiddenWhenSet,
                                  const FindSql **find, StoreError *error) const
{
    const TableDef *def = tableOrError(table, error);
    if (!def)
        return nullptr;
    const FieldDef *fieldDef = def->field(field);
    if (!fieldDef) {
        StoreSql::setError(error, StoreSql::failure(table, QStringLiteral("el campo no existe"), field));
        return nullptr;
    }
    // The condition comes from the dialect's textEquals, the comparison made for texts, so other
    // kinds of field are turned away here.
    if (fieldDef->kind != FieldKind::Text) {
        StoreSql::setError(
            error, StoreSql::failure(table, QStringLiteral("solo se busca en campos de texto"), field));
        return nullptr;
    }
    const FieldDef *hiddenDef = nullptr;
    if (!hiddenWhenSet.isEmpty()) {
        hiddenDef = def->field(hiddenWhenSet);
        if (!hiddenDef) {
            StoreSql::setError(
                error, StoreSql::failure(table, QStringLiteral("el campo no existe"), hiddenWhenSet));
            return nullptr;
        }
    }
    // The key is a pair of addresses of schema fields, cheaper to hash than names. The second is
    // null when no field hides rows, so the same search with and without hiddenWhenSet makes two
    // entries.
    const std::pair<const FieldDef *, const FieldDef *> shape{fieldDef, hiddenDef};
    auto known = m_finds.find(shape);
    if (known == m_finds.end()) {
        QString condition = m_dialect->textEquals(StoreSql::quoted(field));
        if (hiddenDef)
            condition = QStringLiteral("%1 AND %2 IS NULL").arg(condition, StoreSql::quoted(hiddenWhenSet));
        known = m_finds.insert(shape, {condition, selectSql(*def, condition, true)});
    }
    *find = &*known;
    return def;
}

std::optional<StoredRecord> Store::findFirst(const QString &table, const QString &field,
                                             const QString &text, StoreError *error,
                                             const QString &hiddenWhenSet)
{
    const FindSql *find = nullptr;
    const TableDef *def = findTarget(table, field, hiddenWhenSet, &find, error);
    if (!def)
        return std::nullopt;
    // A null field compares as unknown, so it equals no text, not even the empty one.
    return selectOne(*def, find->where, {QVariant(text)}, error);
}

// Narrows a text search by a second field. The order of the bindings follows the placeholders: the
// text first, then stored. A null stored matches no row, because an SQL equality with NULL is not
// true.
std::optional<StoredRecord> Store::findFirstWith(const QString &table, const QString &field,
                                                 const QString &text, const QString &otherField,
                                                 const QVariant &stored, StoreError *error)
{
    const FindSql *find = nullptr;
    const TableDef *def = findTarget(table, field, QString(), &find, error);
    if (!def)
        return std::nullopt;
    // Only a field of the schema ever names a column here; the values are bound.
    if (!def->field(otherField)) {
        StoreSql::setError(error, StoreSql::failure(table, QStringLiteral("el campo no existe"), otherField));
        return std::nullopt;
    }
    const QString where = find->where + QStringLiteral(" AND ") + StoreSql::quoted(otherField)
        + QStringLiteral(" = ?");
    return selectOne(*def, where, {QVariant(text), stored}, error);
}

// The column count passed on leaves out the key: a table of 12 fields selects 13 columns and
// passes 12.
bool Store::first(const QString &table, StoredRow *row, StoreError *error)
{
    const TableDef *def = tableOrError(table, error);
    return def
        && selectRow(*def, selectSql(*def, QString(), true), {}, int(def->fields.size()), row, error);
}

bool Store::findFirst(const QString &table, const QString &field, const QString &text,
                      StoredRow *row, StoreError *error, const QString &hiddenWhenSet)
{
    const FindSql *find = nullptr;
    const TableDef *def = findTarget(table, field, hiddenWhenSet, &find, error);
    return def && selectRow(*def, find->select, {QVariant(text)}, int(def->fields.size()), row, error);
}

// Reads the key and one field instead of the whole record, with the same condition and the same
// order as findFirst, so both settle on the same row.
bool Store::findFirstValue(const QString &table, const QString &field, const QString &text,
                           const QString &wanted, StoredRow *row, StoreError *error,
                           const QString &hiddenWhenSet)
{
    const FindSql *find = nullptr;
    const TableDef *def = findTarget(table, field, hiddenWhenSet, &find, error);
    if (!def)
        return false;
    const FieldDef *wantedDef = def->field(wanted);
    if (!wantedDef) {
        StoreSql::setError(error, StoreSql::failure(table, QStringLiteral("el campo no existe"), wanted));
        return false;
    }
    const FieldDef *hiddenDef = hiddenWhenSet.isEmpty() ? nullptr : def->field(hiddenWhenSet);
    // The wanted field joins the key, since the same search for two different fields needs two
    // statements. findTarget has already checked the other two names, so looking them up again
    // cannot fail.
    const ValueFindShape shape{{def->field(field), hiddenDef}, wantedDef};
    auto sql = m_valueFinds.find(shape);
    if (sql == m_valueFinds.end()) {
        const QString key = m_dialect->keyColumn();
        // Two columns are selected and 1 is passed below, since the count leaves out the key.
        // Passing four texts to one arg call replaces the marks in a single pass, so a percent
        // sign inside a name or condition is not taken for another mark.
        sql = m_valueFinds.insert(
            shape,
            QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %1 LIMIT 1")
                .arg(key, StoreSql::quoted(wanted), StoreSql::quoted(table), find->where));
    }
    return selectRow(*def, *sql, {QVariant(text)}, 1, row, error);
}

bool Store::trySelectRow(const TableDef &table, const QString &sql, const QVariantList &bindings,
                         int columns, StoredRow *row, StoreError *error)
{
    QSqlError sqlError;
    if (!m_dialect->selectRow(connection(), sql, bindings, columns, row, &sqlError))
        return failed(sqlError, table.name, error);
    return true;
}

bool Store::selectRow(const TableDef &table, const QString &sql, const QVariantList &bindings,
                      int columns, StoredRow *row, StoreError *error)
{
    if (!reconnectIfLost(error))
        return false;
    if (trySelectRow(table, sql, bindings, columns, row, error))
        return true;
    // As selectOne: a read broken by a connection lost while idle is read once more.
    return m_lost && m_transactionDepth == 0 && reconnectIfLost(nullptr)
        && trySelectRow(table, sql, bindings, columns, row, error);
}

std::optional<StoredRecord> Store::fetch(const QString &table, qint64 key, StoreError *error)
{
    const TableDef *def = tableOrError(table, error);
    if (!def)
        return std::nullopt;
    return selectOne(*def, m_dialect->keyColumn() + QStringLiteral(" = ?"), {QVariant(key)}, error);
}

bool Store::forEachRecord(const QString &table,
                          const std::function<bool(const StoredRecord &)> &visit, StoreError *error)
{
    const TableDef *def = tableOrError(table, error);
    return def && visitRecords(*def, QString(), {}, visit, error);
}

// Both bounds are included, and rows without a value in the field are visited too. With bounds 10
// and 20, the values 10, 20 and null are visited, 9 and 21 are not. An empty fields reads the
// whole record.
bool Store::forEachRecordBetween(const QString &table, const QString &field, const QVariant &low,
                                 const QVariant &high,
                                 const std::function<bool(const StoredRecord &)> &visit,
                                 StoreError *error, const QStringList &fields)
{
    const TableDef *def = tableOrError(table, error);
    if (!def)
        return false;
    // Only a field of the schema ever names a column here; the bounds are bound values.
    for (const QString &name : QStringList{field} + fields) {
        if (!def->field(name)) {
            StoreSql::setError(
                error, StoreSql::failure(table, QStringLiteral("el campo %1 no existe").arg(name)));
            return false;
        }
    }
    if (fields.isEmpty())
        return visitRecords(*def, betweenCondition(field), {low, high}, visit, error);
    // A definition with the same name but only the requested fields, in schema order, serves both
    // to build the SELECT and to read its rows, so the two cannot disagree. The field of the range
    // need not be among them.
    TableDef narrowed{def->name, {}, {}, {}, {}};
    for (const FieldDef &one : def->fields) {
        if (fields.contains(one.name))
            narrowed.fields << one;
    }
    return visitRecords(narrowed, betweenCondition(field), {low, high}, visit, error,
                        fields.join(QLatin1Char('\n')));
}

QString Store::betweenCondition(const QString &field)
{
    // Both parts are answered from an index on the field, where there is one: the
    // range as one stretch of it, the rows without a value as another.
    const QString column = StoreSql::quoted(field);
    return QStringLiteral("(%1 >= ? AND %1 <= ?) OR %1 IS NULL").arg(column);
}

// Gives the text of the query that forEachRecordBetween runs when it reads whole records,
// placeholders included, and an empty string for an unknown table or field. It comes from the same
// builder and cache, so the two stay alike.
QString Store::recordsBetweenSql(const QString &table, const QString &field) const
{
    const TableDef *def = Schema::table(table);
    if (!def || !def->field(field))
        return QString();
    return selectSql(*def, betweenCondition(field), false);
}

// Not repeated after a lost connection, unlike selectOne: visit may already have received some of
// the records and would get them twice.
bool Store::visitRecords(const TableDef &def, const QString &where, const QVariantList &bindings,
                         const std::function<bool(const StoredRecord &)> &visit, StoreError *error,
                         const QString &narrowedTo)
{
    if (!reconnectIfLost(error))
        return false;
    QSqlError sqlError;
    if (!m_dialect->visitRecords(connection(), selectSql(def, where, false, narrowedTo), bindings,
                                 def, visit, &sqlError))
        return failed(sqlError, def.name, error);
    return true;
}

bool Store::insert(const QString &table, const QHash<QString, QVariant> &values, StoreError *error)
{
    const TableDef *def = tableOrError(table, error);
    if (!def)
        return false;
    QStringList columns;
    QStringList marks;
    QVariantList bindings;
    // Walking the schema instead of the hash gives the same SQL for the same set of fields, which
    // lets a prepared statement be reused. Null values are left out as if not given. For fields a,
    // b and c with b=2, a=1 and c null, the statement names a and b and binds 1 and 2. A name the
    // schema lacks is passed over without an error.
    for (const FieldDef &field : def->fields) {
        const auto it = values.constFind(field.name);
        if (it == values.constEnd() || it->isNull())
            continue;
        columns << StoreSql::quoted(field.name);
        marks << QStringLiteral("?");
        bindings << *it;
    }
    const QString sql = columns.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(StoreSql::quoted(table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(StoreSql::quoted(table), columns.join(QStringLiteral(", ")),
                   marks.join(QStringLiteral(", ")));
    // A registration reads nothing before it writes and leaves no audit row, unless
    // a caller names what its writes are recorded as: the unique indexes alone decide
    // the day's rule, so it need not queue behind the writers. Its identifier lets it
    // be sent again when an answer was lost.
    const bool registration = table == Schema::registroEntradas() || table == Schema::registroSalidas();
    const QVariant identifier = values.value(Schema::identifier());
    // Sending it alone requires all of these: no transaction already open, which it would have to
    // belong to; no named action, whose audit row must be stored together with it; a dialect that
    // allows it; and an identifier, without which a second sending could not be recognised.
    if (registration && m_transactionDepth == 0 && !m_auditAction
        && m_dialect->insertsAloneUnlocked() && !identifier.toString().isEmpty())
        return insertAlone(table, sql, bindings, identifier, error);
    return transaction(
        [&](StoreError *err) {
            return execute(sql, bindings, table, err) && auditInsert(table, values, err);
        },
        error);
}

// Sends one statement with no BEGIN around it, so the database commits it by itself. Errors are
// collected in locals, and the caller's error is written only when the outcome is a failure, not
// when the second try succeeds.
bool Store::insertAlone(const QString &table, const QString &sql, const QVariantList &bindings,
                        const QVariant &identifier, StoreError *error)
{
    if (!reconnectIfLost(error))
        return false;
    StoreError first;
    if (execute(sql, bindings, table, &first))
        return true;
    // The server answered, so the refusal is final and sending it again would change nothing.
    if (!m_lost) {
        StoreSql::setError(error, first);
        return false;
    }
    // The server may have stored it before the line went down, or the connection
    // was gone before it was sent; on a fresh one, it is sent again, and a refusal
    // by its own identifier means the first try was stored.
    StoreError again;
    if (reconnectIfLost(&again) && execute(sql, bindings, table, &again))
        return true;
    // A duplicate on the second try has two possible causes. If the identifier is stored, the
    // first try had arrived and the insert counts as done. If not, another unique rule refused the
    // row, and that refusal is what the caller gets.
    if (again.duplicate) {
        bool found = false;
        if (!identifierStored(table, Schema::identifier(), identifier, &found, error))
            return false;
        if (found)
            return true;
        StoreSql::setError(error, again);
        return false;
    }
    // The second try got an answer other than a loss, so its own error is the accurate one. Past
    // this point the connection failed both times and nobody can tell whether the row was stored,
    // which is what the message says.
    if (!again.unavailable) {
        StoreSql::setError(error, again);
        return false;
    }
    first.reason = lostWhileSaving(first.reason);
    StoreSql::setError(error, first);
    return false;
}

// The result tells whether the question could be answered, and found holds the answer. Callers
// must not read found as a no when the result is false.
bool Store::identifierStored(const QString &table, const QString &identifierField,
                             const QVariant &identifier, bool *found, StoreError *error)
{
    *found = false;
    return transaction(
        [&](StoreError *err) {
            // Kept until the transaction ends, as the writes' statements are.
            m_statements.emplace_back(connection());
            QSqlQuery &query = m_statements.back();
            query.setForwardOnly(true);
            if (!query.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                   .arg(StoreSql::quoted(table), StoreSql::quoted(identifierField))))
                return failed(query, table, err);
            query.addBindValue(identifier);
            if (!query.exec())
                return failed(query, table, err);
            *found = query.next();
            // Ends the result set before COMMIT, while the statement itself stays in m_statements
            // until runTransaction clears it.
            query.finish();
            return true;
        },
        error);
}

// Makes an insert repeatable. Sending the same identifier twice returns true both times, the
// second with alreadyStored set. A duplicate caused by another unique rule still returns false,
// with the insert's own error.
bool Store::insertOnce(const QString &table, const QString &identifierField,
                       const QHash<QString, QVariant> &values, bool *alreadyStored, StoreError *error)
{
    *alreadyStored = false;
    const TableDef *def = tableOrError(table, error);
    if (!def)
        return false;
    const FieldDef *field = def->field(identifierField);
    const QVariant identifier = values.value(identifierField);
    // The identifier must be a field of that kind and must have a value; without one, a refusal
    // could not be traced to an earlier sending.
    if (!field || field->kind != FieldKind::Identifier || identifier.toString().isEmpty()) {
        StoreSql::setError(
            error, StoreSql::failure(table, QStringLiteral("falta el identificador"), identifierField));
        return false;
    }
    // Sent again is the rare case: the insert goes first, as any other, and only
    // a refusal by a unique rule asks whether the identifier's was the one. Its
    // unique index decides who stored it first.
    StoreError refused;
    if (insert(table, values, &refused))
        return true;
    if (!refused.duplicate) {
        StoreSql::setError(error, refused);
        return false;
    }
    bool found = false;
    const bool looked = identifierStored(table, identifierField, identifier, &found, error);
    if (!looked)
        return false;
    if (found) {
        *alreadyStored = true;
        return true;
    }
    StoreSql::setError(error, refused);
    return false;
}

// Unlike insert, a null here is written, which is how a field is cleared. A key that matches no
// row changes nothing, leaves no audit row and still returns true.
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
                assignments << StoreSql::quoted(field.name) + QStringLiteral(" = ?");
                bindings << *it;
            }
            bindings << key;
            // Read under the writers' lock, so that the old texts are the ones replaced.
            const bool audited = table != Schema::bitacora() && table != Schema::registroEntradas()
                && table != Schema::registroSalidas();
            std::optional<StoredRecord> before;
            if (audited) {
                // This selectOne runs inside the transaction, so it does not repeat itself after a
                // loss; the failure ends the whole update.
                before = selectOne(*def, m_dialect->keyColumn() + QStringLiteral(" = ?"),
                                   {QVariant(key)}, err);
                if (!before)
                    return false;
            }
            // The key was bound last, to match its placeholder after the assignments. The audit
            // rows follow the UPDATE in the same transaction, so a failure to write one also
            // undoes the change.
            return execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                               .arg(StoreSql::quoted(table), assignments.join(QStringLiteral(", ")),
                                    m_dialect->keyColumn()),
                           bindings, table, err)
                && (!audited || !before->isValid() || auditUpdate(*def, *before, values, err));
        },
        error);
}

// Runs one write by the route the dialect asks for: handed to the dialect itself when there are
// values to bind, as a statement kept between transactions, directly when there is nothing to
// bind, or as a statement kept until the transaction ends.
bool Store::execute(const QString &sql, const QVariantList &bindings, const QString &table, StoreError *error)
{
    if (!bindings.isEmpty() && m_dialect->executesBoundWrites()) {
        QSqlError sqlError;
        if (!m_dialect->executeWrite(connection(), sql, bindings, &sqlError))
            return failed(sqlError, table, error);
        return true;
    }
    QSqlQuery *query = nullptr;
    if (m_dialect->keepsWritesPrepared()) {
        query = preparedWrite(sql, table, error);
        if (!query)
            return false;
    } else if (bindings.isEmpty()) {
        // BEGIN and COMMIT cannot be prepared on a server.
        QSqlQuery once(connection());
        if (!once.exec(sql))
            return failed(once, table, error);
        return true;
    } else {
        // The statement stays alive until its transaction ends: PostgreSQL refuses
        // to drop a prepared statement inside a transaction that a failure has aborted.
        m_statements.emplace_back(connection());
        query = &m_statements.back();
        if (!query->prepare(sql))
            return failed(*query, table, error);
    }
    for (int i = 0; i < bindings.size(); ++i)
        query->bindValue(i, bindings.at(i));
    if (!query->exec())
        return failed(*query, table, error);
    return true;
}

// The pointer belongs to the cache and is good only until the next call, which may empty it;
// execute uses it at once.
QSqlQuery *Store::preparedWrite(const QString &sql, const QString &table, StoreError *error)
{
    const auto found = m_preparedWrites.find(sql);
    if (found != m_preparedWrites.end())
        return &found->second;
    // Writes come in a few shapes, but an odd caller must not grow the cache without end.
    constexpr std::size_t keptWrites = 64;
    // Everything goes at once, with no order of use to maintain: the 65th distinct text clears the
    // 64 before it and is then the only one kept. Dropped statements are prepared again when next
    // needed.
    if (m_preparedWrites.size() >= keptWrites)
        m_preparedWrites.clear();
    const auto added = m_preparedWrites.try_emplace(sql, connection()).first;
    if (!added->second.prepare(sql)) {
        // The error is read from the query itself, so this has to come before the erase that
        // destroys it. A statement that failed to prepare must not stay, or the next call would
        // find it and take it as ready.
        failed(added->second, table, error);
        m_preparedWrites.erase(added);
        return nullptr;
    }
    return &added->second;
}

void Store::releaseStatements()
{
    m_statements.clear();
    m_preparedWrites.clear();
    m_dialect->releaseStatements();
}

bool Store::transaction(const std::function<bool(StoreError *)> &body, StoreError *error)
{
    return runTransaction(body, true, error);
}

// The dialect may need more than one statement to begin. If a later one fails, the transaction
// opened by an earlier one would stay open, hence the ROLLBACK; its null error keeps the original
// reason. On a lost connection there is nothing to roll back.
bool Store::begin(bool lockWriters, StoreError *error)
{
    for (const QString &statement : m_dialect->beginWrite(lockWriters)) {
        if (!execute(statement, {}, QString(), error)) {
            if (!m_lost)
                execute(QStringLiteral("ROLLBACK"), {}, QString(), nullptr);
            return false;
        }
    }
    return true;
}

// Runs body between BEGIN and COMMIT. A call made inside another one joins the outer transaction:
// it neither commits nor rolls back, so when it fails the outer body must return false too, or the
// part already written would be committed.
bool Store::runTransaction(const std::function<bool(StoreError *)> &body, bool lockWriters, StoreError *error)
{
    if (m_transactionDepth > 0) {
        ++m_transactionDepth;
        const bool ok = body(error);
        --m_transactionDepth;
        return ok;
    }
    if (!reconnectIfLost(error))
        return false;
    // A connection broken while idle is often noticed only here, at the first statement. One more
    // try is made on a new connection; once the body has started there is none, because part of it
    // may already have been sent.
    if (!begin(lockWriters, error)) {
        // Nothing of the body was sent yet, so starting over on a fresh connection
        // cannot store anything twice.
        if (!m_lost || !reconnectIfLost(error) || !begin(lockWriters, error)) {
            if (m_lost && error)
                error->reason = lostReason() + QStringLiteral(" (") + error->reason + QLatin1Char(')');
            return false;
        }
    }
    m_summaryCount = 0;
    m_overtimeCount = 0;
    ++m_transactionDepth;
    bool ok = body(error);
    // Runs while the depth is still 1, so that the inserts it makes join this transaction instead
    // of beginning another inside it. When the body failed it is skipped, and no summary is
    // written for work about to be undone.
    ok = ok && auditAtCommit(error);
    --m_transactionDepth;
    m_summaryCount = 0;
    m_overtimeCount = 0;
    const bool stored = finish(ok, error);
    // Only after COMMIT or ROLLBACK may these statements be destroyed, which is why finish comes
    // first.
    m_statements.clear();
    return stored;
}

// Ends the outermost transaction and returns true only when COMMIT succeeded. The rollbacks pass a
// null error so that the caller keeps the reason for the failure and not that of the clean-up.
bool Store::finish(bool ok, StoreError *error)
{
    if (!ok) {
        if (m_lost && error)
            error->reason = lostReason() + QStringLiteral(" (") + error->reason + QLatin1Char(')');
        else
            execute(QStringLiteral("ROLLBACK"), {}, QString(), nullptr);
        return false;
    }
    if (!execute(QStringLiteral("COMMIT"), {}, QString(), error)) {
        // A loss at this point leaves the outcome open, so the message asks the user to check
        // instead of saying that nothing was saved.
        if (m_lost) {
            // The server may have stored it just before the line went down.
            if (error)
                error->reason = lostWhileSaving(error->reason);
        } else {
            execute(QStringLiteral("ROLLBACK"), {}, QString(), nullptr);
        }
        return false;
    }
    return true;
}

// Returns -1 on failure, since 0 is the true answer for an empty table.
qint64 Store::count(const QString &table, StoreError *error)
{
    const TableDef *def = tableOrError(table, error);
    if (!def || !reconnectIfLost(error))
        return -1;
    QSqlQuery query(connection());
    if (!query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(StoreSql::quoted(table)))
        || !query.next()) {
        failed(query, table, error);
        return -1;
    }
    return query.value(0).toLongLong();
}

QString Store::integrityCheck(StoreError *error)
{
    if (!reconnectIfLost(error))
        return QString();
    QSqlDatabase db = connection();
    return m_dialect->integrityCheck(db, error);
}

namespace {

const QString passwordField = QStringLiteral("ConreseñaEntrada");

QString auditText(FieldKind kind, const QVariant &stored)
{
    // The same under every regional format, as the log is read on other machines.
    return FieldConversion::toText(kind, stored, QLocale::c());
}

} // namespace

// An ordinary insert into the log table. Called from within a write, it joins that write's
// transaction and so is stored or undone with it.
bool Store::appendAudit(const AuditEntry &entry, StoreError *error)
{
    // Taken once, so that the moment and the day come from the same instant; two readings around
    // midnight could put them on different days.
    const QDateTime now = Clock::now();
    return insert(Schema::bitacora(),
                  {{QStringLiteral("Momento"), FieldConversion::momentText(now)},
                   {QStringLiteral("Día"), now.date().toString(Qt::ISODate)},
                   {QStringLiteral("Usuario"), SystemIdentity::userName()},
                   {QStringLiteral("Equipo"), SystemIdentity::hostName()},
                   {QStringLiteral("Programa"), QCoreApplication::applicationName()},
                   {QStringLiteral("Acción"), entry.action},
                   {QStringLiteral("NumCon"), entry.numCon},
                   {QStringLiteral("Campo"), entry.field},
                   {QStringLiteral("Anterior"), entry.oldText},
                   {QStringLiteral("Nuevo"), entry.newText}},
                  error);
}

// Decides what an insert leaves in the log. Under a summary action it is only counted, under
// another named action it gets a row with the table's name in the field column, and with no action
// only a new employee gets a row at once, while overtime rows are counted for auditAtCommit.
bool Store::auditInsert(const QString &table, const QHash<QString, QVariant> &values, StoreError *error)
{
    // appendAudit itself comes through insert and back to here. Without this test first, one log
    // row would cause another without end, or be counted in the summary it reports.
    if (table == Schema::bitacora())
        return true;
    if (m_auditAction && m_auditAction->summary) {
        ++m_summaryCount;
        return true;
    }
    const QString numCon = values.value(QStringLiteral("NumCon")).toString();
    if (m_auditAction)
        return appendAudit({m_auditAction->name, numCon, table}, error);
    if (table == Schema::datos())
        return appendAudit({QStringLiteral("alta de empleado"), numCon, QString(), QString(),
                            values.value(QStringLiteral("Nombre")).toString()},
                           error);
    if (table == Schema::horasExtras())
        ++m_overtimeCount;
    // A new employee's payroll comes with his record, and a registration is the clock's own.
    return true;
}

// Writes one log row for each field whose value really changed: an update that passes three fields
// and alters one leaves one row. The employee number is taken from the record as it was before the
// change.
bool Store::auditUpdate(const TableDef &table, const StoredRecord &before,
                        const QHash<QString, QVariant> &values, StoreError *error)
{
    if (m_auditAction && m_auditAction->summary) {
        // Counts the update as a whole, before any comparison, so it adds 1 however many fields it
        // changes, even none.
        ++m_summaryCount;
        return true;
    }
    const QString numCon = before.values.value(QStringLiteral("NumCon")).toString();
    for (const FieldDef &field : table.fields) {
        const auto it = values.constFind(field.name);
        if (it == values.constEnd())
            continue;
        const QVariant &old = before.values.value(field.name);
        const QString oldText = auditText(field.kind, old);
        const QString newText = auditText(field.kind, *it);
        // Values are compared as the texts the log would show. The second test catches a change
        // between null and a value that reads the same, which the texts alone would miss.
        if (oldText == newText && old.isNull() == it->isNull())
            continue;
        AuditEntry entry{m_auditAction ? m_auditAction->name : QStringLiteral("modificación"),
                         numCon, field.name, oldText, newText};
        // These two cases replace the action's name even when the caller named one. For a
        // password, only the fact of the change is recorded. For the other field, setting a value
        // and clearing it are different events, so null decides which name is used.
        if (table.name == Schema::datos() && field.name == passwordField) {
            // Not even a hash of it leaves the record.
            entry.action = QStringLiteral("cambio de contraseña");
            entry.oldText.clear();
            entry.newText.clear();
        } else if (table.name == Schema::datos() && field.name == Schema::baja()) {
            entry.action = it->isNull() ? QStringLiteral("reactivación") : QStringLiteral("baja");
        }
        if (!appendAudit(entry, error))
            return false;
    }
    return true;
}

// Turns the counts of the transaction into single rows: 120 inserts and updates under a summary
// action leave one row with 120 as its new text. The overtime count grows only when no action is
// named, so those inserts are not reported twice. A count of zero writes nothing, and a row that
// cannot be written makes the whole transaction fail.
bool Store::auditAtCommit(StoreError *error)
{
    if (m_auditAction && m_auditAction->summary && m_summaryCount > 0
        && !appendAudit({m_auditAction->name, QString(), QString(), m_auditAction->detail,
                         QString::number(m_summaryCount)},
                        error))
        return false;
    if (m_overtimeCount > 0
        && !appendAudit({QStringLiteral("importación de horas extras"), QString(),
                         Schema::horasExtras(), QString(), QString::number(m_overtimeCount)},
                        error))
        return false;
    return true;
}
