#include "Dialect.h"

#include "DatabaseUrl.h"
#include "PostgresDialect.h"
#include "Schema.h"
#include "SqliteDialect.h"
#include "StoreSql.h"

#include <QSqlQuery>

std::unique_ptr<Dialect> Dialect::forLocation(const QString &location)
{
    if (DatabaseUrl::isServerUrl(location))
        return std::make_unique<PostgresDialect>(location);
    return std::make_unique<SqliteDialect>(location);
}

QString Dialect::failureReason(const QSqlError &error) const
{
    return StoreSql::reasonOf(error);
}

bool Dialect::selectFirst(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                          const TableDef &table, StoredRecord *record, QSqlError *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        *error = query.lastError();
        return false;
    }
    for (const QVariant &value : bindings)
        query.addBindValue(value);
    if (!query.exec()) {
        *error = query.lastError();
        return false;
    }
    if (query.next()) {
        record->key = query.value(0).toLongLong();
        for (int i = 0; i < table.fields.size(); ++i)
            record->values.insert(table.fields.at(i).name, query.value(i + 1));
    }
    // Ending the statement ends its read snapshot, so the next find sees what the
    // other program has written since.
    query.finish();
    return true;
}

bool Dialect::selectRow(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                        int columns, StoredRow *row, QSqlError *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        *error = query.lastError();
        return false;
    }
    for (const QVariant &value : bindings)
        query.addBindValue(value);
    if (!query.exec()) {
        *error = query.lastError();
        return false;
    }
    if (query.next()) {
        row->start(query.value(0).toLongLong(), columns);
        for (int i = 0; i < columns; ++i)
            row->setValue(i, query.value(i + 1));
    } else {
        row->clear();
    }
    // As in selectFirst: the next find sees what was written since.
    query.finish();
    return true;
}

bool Dialect::executeWrite(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                           QSqlError *error)
{
    QSqlQuery query(db);
    if (!query.prepare(sql)) {
        *error = query.lastError();
        return false;
    }
    for (int i = 0; i < bindings.size(); ++i)
        query.bindValue(i, bindings.at(i));
    if (!query.exec()) {
        *error = query.lastError();
        return false;
    }
    return true;
}

namespace {

QString createSqlOf(const SchemaShape &shape, const QString &indexName)
{
    for (const IndexShape &index : shape.indexes) {
        if (index.name == indexName)
            return index.createSql;
    }
    return QString();
}

const QStringList &registrationTables()
{
    static const QStringList names{Schema::registroEntradas(), Schema::registroSalidas()};
    return names;
}

// The registrations get their moment and day; records from before keep no value
// in them, since their shown texts cannot be read back with certainty. The day
// then takes the shown date's place in the unique index.
QStringList upgradeTo2(const SchemaShape &shape)
{
    QStringList statements;
    for (const QString &name : registrationTables()) {
        const TableShape *table = shape.table(name);
        for (const QString &column : {QStringLiteral("Momento"), QStringLiteral("Día")}) {
            for (const ColumnShape &shown : table->columns) {
                if (shown.name == column)
                    statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                      .arg(StoreSql::quoted(name), StoreSql::quoted(column), shown.type);
            }
        }
        const QString unique = name + QStringLiteral(".unique");
        statements << QStringLiteral("DROP INDEX IF EXISTS %1").arg(StoreSql::quoted(unique));
        statements << createSqlOf(shape, unique);
    }
    return statements;
}

// The day gets an index of its own: a period's registrations, and the old rows
// without a day, are then read from it instead of from the whole table.
QStringList upgradeTo3(const SchemaShape &shape)
{
    QStringList statements;
    for (const QString &name : registrationTables())
        statements << createSqlOf(shape, name + QStringLiteral(".Día"));
    return statements;
}

QStringList addColumns(const SchemaShape &shape, const QString &tableName, const QStringList &names)
{
    QStringList statements;
    for (const ColumnShape &column : shape.table(tableName)->columns) {
        if (names.contains(column.name))
            statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                              .arg(StoreSql::quoted(tableName), StoreSql::quoted(column.name),
                                   column.type);
    }
    return statements;
}

// An employee can be dismissed, a registration entered by hand carries its mark
// and reason, and the audit log arrives with its guard. Every record stays; the
// new columns are empty in all of them, which is what an active employee and a
// clock's registration hold.
QStringList upgradeTo4(const SchemaShape &shape)
{
    QStringList statements = addColumns(shape, Schema::datos(), {Schema::baja()});
    for (const QString &name : registrationTables())
        statements << addColumns(shape, name, {QStringLiteral("Manual"), QStringLiteral("Motivo")});
    statements << shape.table(Schema::bitacora())->createSql;
    for (const IndexShape &index : shape.indexes) {
        if (index.table == Schema::bitacora())
            statements << index.createSql;
    }
    for (const TriggerShape &trigger : shape.triggers)
        statements << trigger.createSql;
    return statements;
}

// The registrations get the identifier the time clock makes for each, unique on
// its own. Records from before have none, and none of them collides.
QStringList upgradeTo5(const SchemaShape &shape)
{
    QStringList statements;
    for (const QString &name : registrationTables()) {
        for (const ColumnShape &column : shape.table(name)->columns) {
            if (column.name == Schema::identifier())
                statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                  .arg(StoreSql::quoted(name), StoreSql::quoted(column.name), column.type);
        }
        statements << createSqlOf(shape, name + QLatin1Char('.') + Schema::identifier());
    }
    return statements;
}

} // namespace

bool Dialect::visitRecords(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                           const TableDef &table,
                           const std::function<bool(const StoredRecord &)> &visit, QSqlError *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        *error = query.lastError();
        return false;
    }
    for (const QVariant &value : bindings)
        query.addBindValue(value);
    if (!query.exec()) {
        *error = query.lastError();
        return false;
    }
    // One record for all the rows: its fields stay, only their values change.
    StoredRecord record;
    while (query.next()) {
        record.key = query.value(0).toLongLong();
        for (int i = 0; i < table.fields.size(); ++i)
            record.values.insert(table.fields.at(i).name, query.value(i + 1));
        if (!visit(record))
            break;
    }
    if (query.lastError().isValid()) {
        *error = query.lastError();
        return false;
    }
    query.finish();
    return true;
}

QStringList Dialect::upgradeStatements(int fromVersion) const
{
    // One step per version, each from the one before it, all in the caller's one
    // transaction; the version is written once, at the end.
    const SchemaShape shape = expectedShape();
    QStringList statements;
    if (fromVersion < 2)
        statements << upgradeTo2(shape);
    if (fromVersion < 3)
        statements << upgradeTo3(shape);
    if (fromVersion < 4)
        statements << upgradeTo4(shape);
    if (fromVersion < 5)
        statements << upgradeTo5(shape);
    statements << versionStatement(Schema::version);
    return statements;
}
