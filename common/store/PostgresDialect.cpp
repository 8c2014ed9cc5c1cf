/*
 * Gives the store its PostgreSQL side: connecting, creating and checking the schema, and running
 * finds and writes. One description, expectedShape, supplies both the statements that create the
 * schema and the shape to hold against what readShape finds in the catalogs, so the two have to
 * spell types alike. Finds and writes all go through runKept, which prepares each statement once
 * per session and remembers its name; releaseStatements must empty that memory when the session
 * ends. The one row of the version table holds the schema version and is also the lock on which
 * writers queue.
 */
#include "PostgresDialect.h"

#include "Schema.h"
#include "StoreSql.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

namespace {

// These texts serve CREATE TABLE and the comparison with the catalogs, so they are spelled as
// readShape builds them: type, then NOT NULL, then DEFAULT. "int8" would create the same column
// and yet read back as "bigint". An amount has no null: left out, it is zero.
QString columnType(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Time:
    case FieldKind::Moment:
    case FieldKind::Identifier:
        return QStringLiteral("text");
    case FieldKind::Number:
        return QStringLiteral("double precision");
    case FieldKind::Amount:
        return QStringLiteral("bigint NOT NULL DEFAULT 0");
    }
    return QStringLiteral("text");
}

// The version table is not among Schema::tables(), so it is added by hand.
QStringList ourTables()
{
    QStringList names;
    for (const TableDef &table : Schema::tables())
        names << table.name;
    names << QString::fromLatin1(PostgresDialect::versionTable());
    return names;
}

} // namespace

// A bad address does not fail here; its problem is kept until checkBeforeOpen reports it. Since
// parse writes into m_problem, the class must declare that member before m_url, as members are
// built in the order of their declaration.
PostgresDialect::PostgresDialect(const QString &url)
    : m_text(url)
    , m_problem()
    , m_url(DatabaseUrl::parse(url, &m_problem))
{
}

// Statements use this name without quotes and the server lowers unquoted names, while catalog
// reads compare it exactly, so it has to stay in lower case. The same goes for the collation's
// name.
const char *PostgresDialect::versionTable()
{
    return "tikora_version";
}

const char *PostgresDialect::collation()
{
    return "tikora_nocase";
}

// Numbers the records as they are added. It is the key a record is read by and settles the order
// between equal texts in the indexes.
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

// Creating makes tables inside a database the server already has, so the address is all there is
// to check beforehand.
bool PostgresDialect::checkBeforeCreate(StoreError *error) const
{
    return checkBeforeOpen(error);
}

// Has to run before the connection is opened, since Qt reads these values when it opens.
bool PostgresDialect::configure(QSqlDatabase &db, StoreError *error) const
{
    if (!checkBeforeOpen(error))
        return false;
    db.setHostName(m_url->host());
    // Without a port the driver is left to use its own default.
    if (m_url->port() > 0)
        db.setPort(m_url->port());
    db.setUserName(m_url->user());
    db.setDatabaseName(m_url->database());
    db.setConnectOptions(m_url->connectOptions());
    return true;
}

// These settings live in the session, so each new connection needs them again. Read committed
// matters to the writers' queue: a writer that has waited for the lock sees, in its next
// statements, what the writer before it committed.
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

// Looks just for tables with our names in the current schema; a database holding other tables is
// accepted.
bool PostgresDialect::checkEmpty(const QSqlDatabase &db, StoreError *error) const
{
    QSqlQuery query(db);
    // No table name of ours holds a '|'.
    query.prepare(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables "
                                 "WHERE schemaname = current_schema() "
                                 "AND tablename = ANY (string_to_array(?, '|'))"));
    // The names travel as one text, "A|B|C", which the server splits into an array, so a single
    // bound value serves whatever their number.
    query.addBindValue(ourTables().join(QLatin1Char('|')));
    if (!query.exec() || !query.next()) {
        StoreSql::setError(error, StoreSql::failure(QString(), StoreSql::reasonOf(query)));
        return false;
    }
    if (query.value(0).toInt() > 0) {
        StoreSql::setError(
            error,
            StoreSql::failure(
                QString(), QStringLiteral("la base de datos del servidor ya tiene tablas de Tikora")));
        return false;
    }
    return true;
}

// Gives, for example, lower("Campo" COLLATE tikora_nocase). Indexes and searches must both take
// the expression from here, because the server uses an index on an expression only when the search
// holds the same one. Letter case is ignored but accents are not: É equals é, not e.
QString PostgresDialect::folded(const QString &expression) const
{
    return QStringLiteral("lower(%1 COLLATE %2)").arg(expression, QString::fromLatin1(collation()));
}

// The order matters: the collation comes first because index keys name it, tables come before the
// indexes and triggers on them, and the version table comes last.
QStringList PostgresDialect::schemaStatements() const
{
    const auto quoted = &StoreSql::quoted;
    const QString order = quoted(QString::fromLatin1(orderColumn()));
    QStringList statements;
    statements << collationStatement();
    const SchemaShape shape = expectedShape();
    // Goes through Schema::tables() and not shape.tables, because the shape also lists the version
    // table, which has no createSql there and is created below.
    for (const TableDef &table : Schema::tables())
        statements << shape.table(table.name)->createSql;
    for (const IndexShape &index : shape.indexes)
        statements << index.createSql;
    // Each trigger brings two statements, its function and itself.
    for (const TriggerShape &trigger : shape.triggers)
        statements << trigger.createSql;
    statements << QStringLiteral("CREATE TABLE %1 (version integer NOT NULL)")
                      .arg(QString::fromLatin1(versionTable()));
    // Exactly one row: readShape reports another number as a problem, and beginWrite locks this
    // row.
    statements << QStringLiteral("INSERT INTO %1 (version) VALUES (%2)")
                      .arg(QString::fromLatin1(versionTable()))
                      .arg(Schema::version);
    return statements;
}

// Also the repair readShape offers when the collation is missing. IF NOT EXISTS leaves a different
// collation of the same name as it is, which is why readShape checks its properties too.
QString PostgresDialect::collationStatement()
{
    // ICU's root locale lowers every script's letters, whatever the database's own locale.
    return QStringLiteral("CREATE COLLATION IF NOT EXISTS %1 (provider = icu, locale = 'und')")
        .arg(QString::fromLatin1(collation()));
}

// Builds for each table, index and trigger two things: the description to compare and the SQL that
// creates it. A change to one has to be made in the other, or a database just created would differ
// from its own description.
SchemaShape PostgresDialect::expectedShape() const
{
    const auto quoted = &StoreSql::quoted;
    const QString order = quoted(QString::fromLatin1(orderColumn()));
    SchemaShape shape;
    for (const TableDef &table : Schema::tables()) {
        // The identity column as the catalogs describe it; its primary key is not
        // relied on and not compared.
        TableShape tableShape{table.name,
                              {{QString::fromLatin1(orderColumn()),
                                QStringLiteral("bigint NOT NULL GENERATED ALWAYS AS IDENTITY")}}};
        // The primary key makes the column NOT NULL by itself, which is why the description above
        // says NOT NULL and this statement need not.
        QStringList columns{order + QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY")};
        for (const FieldDef &field : table.fields) {
            tableShape.columns << ColumnShape{field.name, columnType(field.kind)};
            columns << quoted(field.name) + QLatin1Char(' ') + columnType(field.kind);
        }
        tableShape.createSql =
            QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table.name), columns.join(QStringLiteral(", ")));
        shape.tables << tableShape;
        // With the order column behind the folded text, a find reads its first match
        // straight from the index, with no sort.
        for (const QString &field : table.indexed) {
            // The dot in names such as "Tabla.Campo" makes the quotes around them necessary.
            const QString name = table.name + QLatin1Char('.') + field;
            // A moment orders as the ISO text it is; only texts ignore letter case.
            const QString key = table.field(field)->kind == FieldKind::Text ? folded(quoted(field))
                                                                            : quoted(field);
            // The two flags stand where readShape puts its own: whether the index is unique, and
            // whether it is a complete, usable btree.
            shape.indexes << IndexShape{table.name,
                                        name,
                                        {key, order},
                                        false,
                                        true,
                                        QStringLiteral("CREATE INDEX %1 ON %2 (%3, %4)")
                                            .arg(quoted(name), quoted(table.name), key, order)};
        }
        // The server does not count nulls as equal, so two records alike in one field and both
        // without a value in another do not clash. collisionsSql leaves out such records for the
        // same reason.
        if (!table.uniqueTogether.isEmpty()) {
            const QString name = table.name + QStringLiteral(".unique");
            QStringList keys;
            // A moment compares as the ISO text it is; only texts ignore letter case.
            for (const QString &field : table.uniqueTogether)
                keys << (table.field(field)->kind == FieldKind::Text ? folded(quoted(field))
                                                                     : quoted(field));
            shape.indexes << IndexShape{
                table.name,
                name,
                keys,
                true,
                true,
                QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                    .arg(quoted(name), quoted(table.name), keys.join(QStringLiteral(", ")))};
        }
        // An identifier is compared exactly, as it was made.
        for (const QString &field : table.uniqueAlone) {
            // Named by the same pattern as the plain indexes above, so a field may not be both in
            // indexed and in uniqueAlone of one table: the second CREATE would find its name
            // taken.
            const QString name = table.name + QLatin1Char('.') + field;
            shape.indexes << IndexShape{table.name,
                                        name,
                                        {quoted(field)},
                                        true,
                                        true,
                                        QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                                            .arg(quoted(name), quoted(table.name), quoted(field))};
        }
    }
    shape.tables << TableShape{QString::fromLatin1(versionTable()),
                               {{QStringLiteral("version"), QStringLiteral("integer NOT NULL")}}};
    // The audit log is only appended to: a change, a removal or emptying the table
    // fails, and so does the transaction it was part of.
    const QString log = Schema::bitacora();
    // The reason is put inside a quoted RAISE format as it stands, so it must hold no single quote
    // and no lone % sign, which RAISE takes for a parameter. The error code differs from the one
    // isDuplicate looks for, so a refused change is not taken for a duplicate.
    const QString guard =
        QStringLiteral("CREATE OR REPLACE FUNCTION tikora_solo_agregar() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$BEGIN RAISE EXCEPTION '%1' USING ERRCODE = 'restrict_violation'; END$$")
            .arg(Schema::appendOnlyReason());
    // Both triggers carry the function, so that either can be created again alone; CREATE OR
    // REPLACE makes the second run harmless.
    shape.triggers << TriggerShape{
        log,
        log + QStringLiteral(".solo_agregar"),
        {guard,
         QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE OR DELETE ON %2 FOR EACH ROW "
                        "EXECUTE FUNCTION tikora_solo_agregar()")
             .arg(quoted(log + QStringLiteral(".solo_agregar")), quoted(log))}};
    // TRUNCATE does not fire row triggers, so emptying the table needs this statement trigger of
    // its own.
    shape.triggers << TriggerShape{log,
                                   log + QStringLiteral(".sin_vaciar"),
                                   {guard,
                                    QStringLiteral("CREATE TRIGGER %1 BEFORE TRUNCATE ON %2 FOR EACH STATEMENT "
                                                   "EXECUTE FUNCTION tikora_solo_agregar()")
                                        .arg(quoted(log + QStringLiteral(".sin_vaciar")), quoted(log))}};
    return shape;
}

// Adds to a shape that should come in empty. False means that a catalog could not be read;
// differences found in the collation or the version table go to the shape's problems, and the
// result is still true.
bool PostgresDialect::readShape(const QSqlDatabase &db, SchemaShape *shape, StoreError *error) const
{
    // A handful of catalog reads, whatever the number of records.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Dropped columns leave a row in pg_attribute and system columns have numbers below 1, so both
    // are filtered out. The left joins keep tables without columns and columns without a default.
    if (!query.exec(QStringLiteral(
            "SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
            "pg_get_expr(d.adbin, d.adrelid), a.attidentity "
            "FROM pg_catalog.pg_class c "
            "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
            "WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p') "
            "ORDER BY c.oid, a.attnum")))
        return StoreSql::schemaReadFailed(query, error);
    while (query.next()) {
        const QString table = query.value(0).toString();
        // Rows come ordered by table, so a new name means a new table. Without that order one
        // table would be listed in several pieces.
        if (shape->tables.isEmpty() || shape->tables.last().name != table)
            shape->tables << TableShape{table, {}};
        if (query.value(1).isNull())
            continue; // a table without columns
        // Put together in the order columnType writes it: "bigint", then " NOT NULL", then "
        // DEFAULT 0".
        QString type = query.value(2).toString();
        if (query.value(3).toBool())
            type += QStringLiteral(" NOT NULL");
        if (!query.value(4).isNull())
            type += QStringLiteral(" DEFAULT ") + query.value(4).toString();
        // An ordinary column has an empty text here and gets nothing added.
        const QString identity = query.value(5).toString();
        if (identity == QLatin1String("a"))
            type += QStringLiteral(" GENERATED ALWAYS AS IDENTITY");
        else if (identity == QLatin1String("d"))
            type += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
        shape->tables.last().columns << ColumnShape{query.value(1).toString(), type};
    }

    // Each key as the server writes it back; chr(31) never occurs in one.
    if (!query.exec(QStringLiteral("SELECT t.relname, ic.relname, i.indisunique, "
                                   "i.indisvalid AND i.indisready AND i.indpred IS NULL AND am.amname = 'btree', "
                                   "(SELECT string_agg(pg_get_indexdef(i.indexrelid, k, true), chr(31) ORDER BY k) "
                                   " FROM generate_series(1, i.indnkeyatts) AS k) "
                                   "FROM pg_catalog.pg_index i "
                                   "JOIN pg_catalog.pg_class t ON t.oid = i.indrelid "
                                   "JOIN pg_catalog.pg_class ic ON ic.oid = i.indexrelid "
                                   "JOIN pg_catalog.pg_am am ON am.oid = ic.relam "
                                   "WHERE t.relnamespace = current_schema()::regnamespace AND NOT i.indisprimary "
                                   "ORDER BY t.oid, ic.oid")))
        return StoreSql::schemaReadFailed(query, error);
    // The keys arrive as one text and are split back into a list. Columns an index merely includes
    // are not among them. The last flag is false for an index that is unfinished, partial or not a
    // btree, as such an index cannot do the work of ours. Primary keys are left out, as
    // expectedShape does not describe them.
    while (query.next()) {
        shape->indexes << IndexShape{query.value(0).toString(),
                                     query.value(1).toString(),
                                     query.value(4).toString().split(QChar(31)),
                                     query.value(2).toBool(),
                                     query.value(3).toBool(),
                                     QString()};
    }

    // Internal triggers are those the server makes for constraints, so they are skipped.
    if (!query.exec(QStringLiteral("SELECT t.relname, tg.tgname FROM pg_catalog.pg_trigger tg "
                                   "JOIN pg_catalog.pg_class t ON t.oid = tg.tgrelid "
                                   "WHERE t.relnamespace = current_schema()::regnamespace AND NOT tg.tgisinternal "
                                   "ORDER BY t.oid, tg.oid")))
        return StoreSql::schemaReadFailed(query, error);
    while (query.next())
        shape->triggers << TriggerShape{query.value(0).toString(), query.value(1).toString()};

    // Asks for the collation that an unqualified COLLATE would find, whichever schema on the
    // search path holds it.
    query.prepare(QStringLiteral("SELECT collprovider, collisdeterministic FROM pg_catalog.pg_collation "
                                 "WHERE collname = ? AND pg_catalog.pg_collation_is_visible(oid)"));
    query.addBindValue(QString::fromLatin1(collation()));
    if (!query.exec())
        return StoreSql::schemaReadFailed(query, error);
    // A missing collation can be created, so this problem carries its repair. One with the wrong
    // properties, below, carries none: the same statement would find the name taken and do
    // nothing.
    if (!query.next()) {
        SchemaDifference missing;
        missing.text =
            QStringLiteral("falta la comparación %1 de las búsquedas").arg(QString::fromLatin1(collation()));
        missing.repair << collationStatement();
        shape->problems << missing;
    } else if (query.value(0).toString() != QLatin1String("i") || !query.value(1).toBool()) {
        SchemaDifference wrong;
        wrong.text = QStringLiteral("la comparación %1 no es la de Tikora (ICU y determinista)")
                         .arg(QString::fromLatin1(collation()));
        shape->problems << wrong;
    }

    // Writers queue on the one row of the version table: with none they would not queue at all.
    if (shape->table(QString::fromLatin1(versionTable()))) {
        // Asked only when the table exists, since reading a missing table is an error, which would
        // also abort a transaction under way.
        if (!query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(versionTable())))
            || !query.next())
            return StoreSql::schemaReadFailed(query, error);
        const qint64 rows = query.value(0).toLongLong();
        if (rows != 1) {
            SchemaDifference wrong;
            wrong.text = QStringLiteral("la tabla %1 tiene %2 filas; debe tener una")
                             .arg(QString::fromLatin1(versionTable()))
                             .arg(rows);
            shape->problems << wrong;
        }
    }
    return true;
}

// Finds records that a unique index on these fields would refuse. Each result row has the values
// as the earliest record spells them, the number of records and their keys. If records 3 and 7
// hold "Ana" and "ANA", the row is "Ana", 2, "3, 7".
QString PostgresDialect::collisionsSql(const TableDef &table, const QStringList &fields) const
{
    const QString order = StoreSql::quoted(QString::fromLatin1(orderColumn()));
    QStringList values;
    QStringList groups;
    QStringList present;
    for (const QString &field : fields) {
        values << QStringLiteral("(array_agg(%1 ORDER BY %2))[1]").arg(StoreSql::quoted(field), order);
        const FieldDef *def = table.field(field);
        // The grouping has to match the index keys of expectedShape: texts without letter case,
        // other kinds exactly. A field the table does not know is treated as text.
        groups << (def && def->kind != FieldKind::Text ? StoreSql::quoted(field)
                                                       : folded(StoreSql::quoted(field)));
        // A unique index never counts a record without a value as a match.
        present << StoreSql::quoted(field) + QStringLiteral(" IS NOT NULL");
    }
    // The keys are sorted as numbers before they are joined as text, so 9 comes before 10.
    return QStringLiteral("SELECT %1, count(*), string_agg(%2::text, ', ' ORDER BY %2) FROM %3 "
                          "WHERE %4 GROUP BY %5 HAVING count(*) > 1 ORDER BY min(%2)")
        .arg(values.join(QStringLiteral(", ")), order, StoreSql::quoted(table.name),
             present.join(QStringLiteral(" AND ")), groups.join(QStringLiteral(", ")));
}

// Gives -1 with the error set when the server cannot be asked, 0 when there is no version table,
// and otherwise the highest version. A version table without rows also gives 0, as max is then
// null.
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
    // Reached only once the table is known to exist, so a database without our schema gives 0 and
    // not an error.
    if (!query.exec(QStringLiteral("SELECT max(version) FROM %1").arg(QString::fromLatin1(versionTable())))
        || !query.next()) {
        StoreSql::setError(error, StoreSql::failure(QString(), StoreSql::reasonOf(query)));
        return -1;
    }
    return query.value(0).toInt();
}

// Three results: "ok", the problems one to a line, or a null text with the error set when the
// check itself could not be made. Callers have to tell the last from a list of problems.
QString PostgresDialect::integrityCheck(const QSqlDatabase &db, StoreError *error) const
{
    // The server keeps its own files sound; a table or an index that someone
    // changed by hand is what the schema check names. Reading every row of every
    // table there is makes the server check every page it holds.
    QStringList problems;
    QSqlQuery query(db);
    for (const TableDef &table : Schema::tables()) {
        query.prepare(QStringLiteral(
            "SELECT count(*) FROM pg_catalog.pg_class c "
            "WHERE c.relname = ? AND c.relnamespace = current_schema()::regnamespace"));
        query.addBindValue(table.name);
        if (!query.exec() || !query.next()) {
            StoreSql::setError(error, StoreSql::failure(table.name, StoreSql::reasonOf(query)));
            return QString();
        }
        // A table that is not there is left to the schema check.
        if (query.value(0).toInt() == 0)
            continue;
        // A table that cannot be read is noted and the loop goes on, so one run names all of them.
        if (!query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(StoreSql::quoted(table.name)))) {
            problems << QStringLiteral("la tabla %1 no se puede leer: %2").arg(table.name, StoreSql::reasonOf(query));
        }
    }
    return problems.isEmpty() ? QStringLiteral("ok") : problems.join(QLatin1Char('\n'));
}

namespace {

// The statement with each ? mark outside quotes replaced by what the callback
// gives for its number, from 1.
template<typename Mark>
QString replacedMarks(const QString &sql, const Mark &mark)
{
    QString text;
    text.reserve(sql.size() + 16);
    // Null while outside quotes; inside, the mark that will close them. With $ numbers, "A?" = ?
    // AND b = ? becomes "A?" = $1 AND b = $2.
    QChar quote;
    int number = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            // A doubled quote, as in 'it''s', closes and opens again at once, so the text after it
            // still counts as quoted.
            if (c == quote)
                quote = QChar();
            text += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            text += c;
        } else if (c == u'?') {
            text += mark(++number);
        } else {
            text += c;
        }
    }
    return text;
}

// A value as a literal of the statement, escaped by the driver on the connection,
// as Qt's driver itself writes the values of a prepared statement it executes.
QString literal(const QSqlDatabase &db, const QVariant &value)
{
    // The field takes the value's type, by which the driver decides how to write it: a text in
    // quotes, a number without them, a null as NULL.
    QSqlField field(QString(), value.metaType());
    if (value.isNull())
        field.clear();
    else
        field.setValue(value);
    return db.driver()->formatValue(field);
}

// More shapes than this are run without being kept: writes come in a few, finds
// in as many as the schema's fields, and an odd caller must not grow the list.
constexpr int keptStatements = 64;

} // namespace

// The map goes from the statement's text to the name it has on the server. The first run sends
// PREPARE and EXECUTE, later ones just EXECUTE. The bindings have to be in the order of the ?
// marks. The caller's query holds the result when this returns true, and the error is set when it
// returns false.
bool PostgresDialect::runKept(const QSqlDatabase &db, const QString &sql,
                              const QVariantList &bindings, QSqlQuery *query, QSqlError *error)
{
    QString name = m_prepared.value(sql);
    // Once 64 are kept, a new statement leaves the name empty and takes the path with its values
    // written into the text; those already kept go on being used.
    if (name.isEmpty() && m_prepared.size() < keptStatements) {
        // The number grows even when PREPARE fails, so no name is tried twice.
        const QString candidate = QStringLiteral("tikora_%1").arg(++m_lastPrepared);
        const QString prepare = QStringLiteral("PREPARE %1 AS ").arg(candidate)
            + replacedMarks(sql, [](int number) { return QStringLiteral("$%1").arg(number); });
        if (!query->exec(prepare)) {
            *error = query->lastError();
            return false;
        }
        // Recorded only after the server accepted it. A later rollback does not undo a PREPARE, so
        // the map stays right.
        m_prepared.insert(sql, candidate);
        name = candidate;
    }
    QString text;
    if (name.isEmpty()) {
        // Marks count from 1 and the list from 0. A mark with no binding gets an invalid QVariant,
        // written as NULL.
        text = replacedMarks(sql, [&](int number) { return literal(db, bindings.value(number - 1)); });
    } else {
        QStringList values;
        for (const QVariant &value : bindings)
            values << literal(db, value);
        // EXECUTE does not accept empty parentheses, so a statement without values is written
        // without them.
        text = values.isEmpty()
            ? QStringLiteral("EXECUTE ") + name
            : QStringLiteral("EXECUTE %1 (%2)").arg(name, values.join(QStringLiteral(", ")));
    }
    if (!query->exec(text)) {
        *error = query->lastError();
        return false;
    }
    return true;
}

// The statement must select the key first and then the table's fields in their order, because
// values are taken by position. Finding nothing is no error: the result is true and the record is
// left as it came.
bool PostgresDialect::selectFirst(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                                  const TableDef &table, StoredRecord *record, QSqlError *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!runKept(db, sql, bindings, &query, error))
        return false;
    if (query.next()) {
        record->key = query.value(0).toLongLong();
        for (int i = 0; i < table.fields.size(); ++i)
            record->values.insert(table.fields.at(i).name, query.value(i + 1));
    }
    return true;
}

// The same by position, for a row the caller may use again: with no match it is cleared, so that
// nothing of an earlier record remains.
bool PostgresDialect::selectRow(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                                int columns, StoredRow *row, QSqlError *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!runKept(db, sql, bindings, &query, error))
        return false;
    if (query.next()) {
        row->start(query.value(0).toLongLong(), columns);
        for (int i = 0; i < columns; ++i)
            row->setValue(i, query.value(i + 1));
    } else {
        row->clear();
    }
    return true;
}

bool PostgresDialect::executesBoundWrites() const
{
    return true;
}

// Shares the kept statements with the finds. The query ends here, so the caller learns whether the
// write ran, not how many records it touched.
bool PostgresDialect::executeWrite(const QSqlDatabase &db, const QString &sql,
                                   const QVariantList &bindings, QSqlError *error)
{
    QSqlQuery query(db);
    return runKept(db, sql, bindings, &query, error);
}

// A name left in the map would make the next session execute a statement it never prepared. The
// counter is not set back, as names need only differ.
void PostgresDialect::releaseStatements()
{
    // Called when the connection closes or was lost: the session's statements end with it.
    m_prepared.clear();
}

QString PostgresDialect::keyColumn() const
{
    return StoreSql::quoted(QString::fromLatin1(orderColumn()));
}

// The field's side is the key expression of its index, so the index can serve the search. The cast
// gives the mark a type when the statement is prepared, before there is a value to tell it by.
QString PostgresDialect::textEquals(const QString &quotedField) const
{
    // A null field lowers to null, which equals nothing, not even the empty text.
    return folded(quotedField) + QStringLiteral(" = ") + folded(QStringLiteral("CAST(? AS text)"));
}

// With lockWriters a second writer stops at the SELECT until the first commits or rolls back, or
// until lock_timeout ends the wait with an error. Plain reads are not held up by the row lock.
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
    // An ordinary failure has its own state and does not count: 23505 for a duplicate, 55P03 when
    // lock_timeout runs out.
    return state.isEmpty() || state.startsWith(QLatin1String("08"))
        || state.startsWith(QLatin1String("57P"));
}

bool PostgresDialect::isDuplicate(const QSqlError &error) const
{
    return error.nativeErrorCode() == QLatin1String("23505"); // unique_violation
}

QString PostgresDialect::unreachableReason(const QSqlError &error) const
{
    // The driver's general text stands in when the server or libpq gave none.
    const QString detail = error.databaseText().trimmed().isEmpty() ? error.text()
                                                                    : error.databaseText().trimmed();
    // libpq breaks its text into indented lines; one message box paragraph reads better.
    return QStringLiteral("no se puede conectar con el servidor de base de datos: %1").arg(detail.simplified());
}

// Works from the address as it was given, so one that could not be parsed can be shown too.
QString PostgresDialect::displayName() const
{
    return DatabaseUrl::forDisplay(m_text);
}

// Needs no WHERE, as the table has one row. It changes the row writers lock, so it waits for a
// writer already at work.
QString PostgresDialect::versionStatement(int version) const
{
    return QStringLiteral("UPDATE %1 SET version = %2").arg(QString::fromLatin1(versionTable())).arg(version);
}
