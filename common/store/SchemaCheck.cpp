/*
 * Compares the shape a database really has with the one its dialect expects, and puts each
 * difference into words together with the SQL that would mend it, where there is some. The work
 * starts in differences, which sorts what the programs rely on from what is merely there besides.
 * On top of it, verify refuses a database that lacks something relied on. In repair, the
 * statements of chosen differences run in one transaction, after collisionsOf has looked for
 * repeated values that a unique index could not accept.
 */
#include "SchemaCheck.h"

#include "Dialect.h"
#include "Schema.h"
#include "SchemaShape.h"
#include "Store.h"
#include "StoreSql.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Keys compared as the backends write them back: PostgreSQL adds or drops quotes
// and parentheses as it pleases, none of which changes what the key is.
QString comparable(const QString &key)
{
    // Both lower("NumCon") and (lower(NumCon)) become lowerNumCon. Letter case is kept, so names
    // that differ in case remain different keys.
    QString plain;
    plain.reserve(key.size());
    for (const QChar c : key) {
        if (c != u'"' && c != u'(' && c != u')' && !c.isSpace())
            plain += c;
    }
    return plain;
}

// The order counts: an index over (NumCon, Día) is not the same as one over (Día, NumCon). The
// sizes are compared first, so the loop can index both lists.
bool sameKeys(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (comparable(a.at(i)) != comparable(b.at(i)))
            return false;
    }
    return true;
}

// The name is left out on purpose of the comparison: an index called otherwise that covers the
// same keys does the same work and is accepted in place of ours.
bool satisfies(const IndexShape &actual, const IndexShape &expected)
{
    return actual.table == expected.table && actual.usable && actual.unique == expected.unique
        && sameKeys(actual.keys, expected.keys);
}

QString indexWord(const IndexShape &index)
{
    return index.unique ? QStringLiteral("el índice único") : QStringLiteral("el índice");
}

QString keysText(const QStringList &keys)
{
    return QLatin1Char('(') + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// How an index of ours differs from what it was created as.
QString howItDiffers(const IndexShape &actual, const IndexShape &expected)
{
    // These are the same four tests as in satisfies. An index arrives here after failing that
    // function, so at least one reason is found and the sentence built around it is complete.
    QStringList what;
    if (!actual.usable)
        what << QStringLiteral("no es válido o no cubre todos los registros");
    if (actual.unique != expected.unique)
        what << (expected.unique ? QStringLiteral("no es único")
                                 : QStringLiteral("es único y no debe serlo"));
    // For an index on another table the keys are not compared, since a difference there would add
    // nothing.
    if (actual.table != expected.table)
        what << QStringLiteral("es de la tabla %1").arg(actual.table);
    else if (!sameKeys(actual.keys, expected.keys))
        what << QStringLiteral("es sobre %1 en vez de %2")
                    .arg(keysText(actual.keys), keysText(expected.keys));
    return what.join(QStringLiteral(", "));
}

// The fields whose values a unique index of ours keeps apart: the table's rule
// over several fields, or the one field an index of its own is named for.
QStringList uniqueFieldsOf(const IndexShape &index)
{
    // The index must be one of the expected ones, because its table is looked up in the schema and
    // used at once. An index named tbRegistroEntradas.Identificador gives Identificador alone;
    // another unique index of that table gives NumCon and Día.
    const TableDef *table = Schema::table(index.table);
    for (const QString &field : table->uniqueAlone) {
        if (index.name == table->name + QLatin1Char('.') + field)
            return {field};
    }
    return table->uniqueTogether;
}

QStringList tableNames()
{
    QStringList names;
    for (const TableDef &table : Schema::tables())
        names << table.name;
    return names;
}

} // namespace

SchemaCheck::SchemaCheck(const Dialect &dialect)
    : m_dialect(dialect)
{
}

// No value means that the shape could not be read, with the reason in error; an empty list means
// that nothing differs. Differences relied on come before the extras, so a reader of the list
// meets them first.
std::optional<QList<SchemaDifference>> SchemaCheck::differences(const QSqlDatabase &db, StoreError *error) const
{
    SchemaShape actual;
    if (!m_dialect.readShape(db, &actual, error))
        return std::nullopt;
    const SchemaShape expected = m_dialect.expectedShape();

    // The right version number alone does not make a database ours.
    const QStringList ours = tableNames();
    // One table of ours is enough to go on; the missing ones are then reported one by one below.
    // With none, a single difference marked notOurs replaces that long list.
    bool anyOfOurs = false;
    for (const QString &name : ours)
        anyOfOurs = anyOfOurs || actual.table(name);
    if (!anyOfOurs) {
        SchemaDifference foreign;
        foreign.text = QStringLiteral("no es una base de datos de Tikora: no tiene ninguna de sus tablas (%1)")
                           .arg(ours.join(QStringLiteral(", ")));
        foreign.notOurs = true;
        return QList<SchemaDifference>{foreign};
    }

    // What the dialect found wrong while reading the shape goes at the head of the relied list.
    QList<SchemaDifference> relied = actual.problems;
    QList<SchemaDifference> extra;
    // The relied flag picks the list. The lacks lambda leaves the flag as constructed and
    // holdsMore clears it, so extras end up behind and verify lets them pass.
    auto add = [&](SchemaDifference difference) {
        (difference.relied ? relied : extra) << std::move(difference);
    };
    // What the programs rely on, and what is there besides.
    auto lacks = [&](const QString &text) {
        SchemaDifference difference;
        difference.text = text;
        add(difference);
    };
    auto holdsMore = [&](const QString &text) {
        SchemaDifference difference;
        difference.text = QStringLiteral("sobra ") + text;
        difference.relied = false;
        add(difference);
    };

    QSet<QString> columnsWrong; // tables where an index cannot be rebuilt safely
    for (const TableShape &table : expected.tables) {
        const TableShape *found = actual.table(table.name);
        // A missing table gets one line, not one per column, and is marked so that nothing is
        // built over it.
        if (!found) {
            lacks(QStringLiteral("falta la tabla %1").arg(table.name));
            columnsWrong.insert(table.name);
            continue;
        }
        QSet<QString> known;
        for (const ColumnShape &column : table.columns) {
            known.insert(column.name);
            const ColumnShape *has = nullptr;
            for (const ColumnShape &c : found->columns) {
                if (c.name == column.name)
                    has = &c;
            }
            if (!has) {
                lacks(QStringLiteral("falta la columna %1 de la tabla %2").arg(column.name, table.name));
                columnsWrong.insert(table.name);
            } else if (has->type != column.type) {
                lacks(QStringLiteral("la columna %1 de la tabla %2 es «%3»; debe ser «%4»")
                          .arg(column.name, table.name, has->type, column.type));
                columnsWrong.insert(table.name);
            }
        }
        // Columns beyond ours do not mark the table as wrong, so its indexes can still be rebuilt.
        for (const ColumnShape &c : found->columns) {
            if (!known.contains(c.name))
                holdsMore(
                    QStringLiteral("la columna %1 de la tabla %2 («%3»)").arg(c.name, table.name, c.type));
        }
    }

    QSet<QString> accountedFor; // actual indexes that are, or stand in for, one of ours
    for (const IndexShape &index : expected.indexes) {
        if (!actual.table(index.table))
            continue; // the missing table says it all
        // Two searches in one pass: match is the first index that does the work, whatever its
        // name, and named is the one that bears our name, whatever it covers. A match settles the
        // matter; named is used only without one, to say how it differs.
        const IndexShape *match = nullptr;
        const IndexShape *named = nullptr;
        for (const IndexShape &a : actual.indexes) {
            if (!match && satisfies(a, index))
                match = &a;
            if (a.name == index.name)
                named = &a;
        }
        if (match) {
            // The name recorded is that of the index found, which may not be ours. If an index
            // bearing our name also exists but covers something else, it stays unrecorded and is
            // listed below as an extra.
            accountedFor.insert(match->name);
            continue;
        }
        SchemaDifference difference;
        if (named) {
            accountedFor.insert(named->name);
            difference.text =
                QStringLiteral("%1 %2 de la tabla %3 %4")
                    .arg(indexWord(index), index.name, index.table, howItDiffers(*named, index));
            // The drop has to precede the statement that creates the index, because the differing
            // one still holds the name.
            difference.repair << QStringLiteral("DROP INDEX %1").arg(StoreSql::quoted(index.name));
        } else {
            difference.text = QStringLiteral("falta %1 %2 de la tabla %3, sobre %4")
                                  .arg(indexWord(index), index.name, index.table, keysText(index.keys));
        }
        difference.repair << index.createSql;
        if (columnsWrong.contains(index.table))
            difference.repair.clear(); // built over columns that are not as they should be
        // A filled uniqueTable is what makes repair look for repeated values before it runs the
        // statements; for other indexes it stays empty.
        if (index.unique) {
            difference.uniqueTable = index.table;
            difference.uniqueFields = uniqueFieldsOf(index);
        }
        add(difference);
    }

    for (const TableShape &table : actual.tables) {
        if (!expected.table(table.name))
            holdsMore(QStringLiteral("la tabla %1").arg(table.name));
    }
    // Indexes on tables that are not ours are passed over, as the table itself has just been
    // reported.
    for (const IndexShape &index : actual.indexes) {
        if (!accountedFor.contains(index.name) && expected.table(index.table))
            holdsMore(QStringLiteral("%1 %2 de la tabla %3, sobre %4")
                          .arg(indexWord(index), index.name, index.table, keysText(index.keys)));
    }
    // The audit log's guard is relied on: without it a program's mistake could
    // change what the log says happened.
    QSet<QString> triggersKnown;
    for (const TriggerShape &trigger : expected.triggers) {
        if (!actual.table(trigger.table))
            continue;
        // Name and table must both match, since the same trigger name may stand on different
        // tables.
        bool present = false;
        for (const TriggerShape &a : actual.triggers)
            present = present || (a.name == trigger.name && a.table == trigger.table);
        // The line break keeps the two names apart: without it, table "ab" with trigger "c" and
        // table "a" with trigger "bc" would give the same key.
        triggersKnown.insert(trigger.table + QLatin1Char('\n') + trigger.name);
        if (present)
            continue;
        SchemaDifference difference;
        difference.text =
            QStringLiteral("falta el disparador %1 de la tabla %2, que impide cambiar o borrar sus filas")
                .arg(trigger.name, trigger.table);
        // Over wrong columns the difference is still reported, but without a statement to run.
        if (!columnsWrong.contains(trigger.table))
            difference.repair = trigger.createSql;
        add(difference);
    }
    for (const TriggerShape &trigger : std::as_const(actual.triggers)) {
        if (!triggersKnown.contains(trigger.table + QLatin1Char('\n') + trigger.name))
            holdsMore(QStringLiteral("el disparador %1 de la tabla %2").arg(trigger.name, trigger.table));
    }
    for (const QString &other : std::as_const(actual.others))
        holdsMore(other);
    return relied + extra;
}

// Extras never cause a refusal. A database that is not ours is refused with its own sentence,
// before the list of missing things is put together. When the shape could not be read, the error
// is the one readShape was given to fill.
bool SchemaCheck::verify(const QSqlDatabase &db, StoreError *error) const
{
    const auto found = differences(db, error);
    if (!found)
        return false;
    QStringList missing;
    for (const SchemaDifference &difference : *found) {
        if (difference.notOurs) {
            StoreSql::setError(error, StoreSql::failure(QString(), difference.text));
            return false;
        }
        if (difference.relied)
            missing << difference.text;
    }
    if (missing.isEmpty())
        return true;
    // A message box has room for a few; the tool lists them all.
    constexpr int shown = 4;
    // With six differences the text holds the first four and then "y 2 diferencias más"; with four
    // or fewer it holds them all and no tail.
    QString reason = missing.mid(0, shown).join(QStringLiteral("; "));
    if (missing.size() > shown)
        reason += QStringLiteral("; y %1 diferencias más").arg(missing.size() - shown);
    StoreSql::setError(error,
                       StoreSql::failure(QString(),
                                         QStringLiteral("la base de datos no tiene lo que necesitan los programas: "
                                                        "%1 (tikora-db check dice qué se puede reparar)")
                                             .arg(reason)));
    return false;
}

// Call it only for a difference with uniqueTable filled, since the table is used without a test.
// An empty list means no repeated values; no value means that the query failed.
std::optional<QStringList> SchemaCheck::collisionsOf(const QSqlDatabase &db,
                                                     const SchemaDifference &repair, StoreError *error) const
{
    QStringList lines;
    const TableDef *table = Schema::table(repair.uniqueTable);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(m_dialect.collisionsSql(*table, repair.uniqueFields))) {
        StoreSql::setError(error,
                           StoreSql::failure(table->name, m_dialect.failureReason(query.lastError())));
        return std::nullopt;
    }
    // Each row of the result holds the field values first, then the number of records, then the
    // rows they are in. For NumCon and Día these are columns 0 and 1, then 2, then 3.
    const int fields = int(repair.uniqueFields.size());
    // Enough to see what happened; a table full of them is counted, not listed.
    constexpr int listed = 50;
    int unlisted = 0;
    while (query.next()) {
        // Reading goes on past the limit just to count: 53 repeated keys give 50 lines and a last
        // one that says 3 more.
        if (lines.size() >= listed) {
            ++unlisted;
            continue;
        }
        QStringList values;
        for (int i = 0; i < fields; ++i)
            values << QStringLiteral("%1 «%2»").arg(repair.uniqueFields.at(i), query.value(i).toString());
        lines << QStringLiteral("en la tabla %1, %2 están en %3 registros (filas %4)")
                     .arg(table->name, values.join(QStringLiteral(" y ")),
                          query.value(fields).toString(), query.value(fields + 1).toString());
    }
    if (unlisted > 0)
        lines << QStringLiteral("en la tabla %1, %2 claves repetidas más").arg(table->name).arg(unlisted);
    return lines;
}

bool SchemaCheck::repair(Store &store, const QList<SchemaDifference> &repairs,
                         QStringList *collisions, StoreError *error) const
{
    // Emptied first, so that lines left by an earlier call are not taken for repetitions found in
    // this one.
    collisions->clear();
    return store.transaction(
        [&](StoreError *err) {
            QSqlQuery query(store.connection());
            for (const SchemaDifference &difference : repairs) {
                // Looked for before the index is created, because the database refuses a unique
                // index over repeated values with an error that would not list the records.
                if (!difference.uniqueTable.isEmpty()) {
                    const auto found = collisionsOf(store.connection(), difference, err);
                    if (!found)
                        return false;
                    if (!found->isEmpty()) {
                        // Looked for in every unique index, so that one run names them all.
                        *collisions << *found;
                        continue;
                    }
                }
                // The statements run in the order differences gave them, a drop before its create.
                // A difference without statements runs nothing and does not count as a failure.
                for (const QString &statement : difference.repair) {
                    if (!query.exec(statement)) {
                        StoreSql::setError(
                            err, StoreSql::failure(QString(), m_dialect.failureReason(query.lastError())));
                        return false;
                    }
                }
            }
            // Decided after the loop, when statements of other differences may already have run;
            // returning false makes the whole transaction fail instead of reporting a partial
            // repair as done. The caller finds the repeated records in collisions.
            if (!collisions->isEmpty()) {
                StoreSql::setError(
                    err, StoreSql::failure(QString(), QStringLiteral("hay registros repetidos")));
                return false;
            }
            return true;
        },
        error);
}
