#pragma once

#include "SchemaShape.h"
#include "StoreError.h"
#include "StoredRecord.h"
#include "StoredRow.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include <QSqlError>
#include <QVariantList>

struct TableDef;

// What differs between the backends the store runs on: how a location is
// reached, the schema's SQL, how finds compare text, and how writers are kept
// one at a time. The store itself speaks to a Dialect only.
class Dialect
{
public:
    virtual ~Dialect() = default;

    // A postgresql:// address selects the server; anything else is a file path.
    static std::unique_ptr<Dialect> forLocation(const QString &location);

    virtual QString driverName() const = 0;
    // Checks that need no connection: the file is there (or is not, for create),
    // the address is usable.
    virtual bool checkBeforeOpen(StoreError *error) const = 0;
    virtual bool checkBeforeCreate(StoreError *error) const = 0;
    // Sets where the connection goes (before open) and what every session needs (after).
    virtual bool configure(QSqlDatabase &db, StoreError *error) const = 0;
    virtual bool prepareSession(const QSqlDatabase &db, StoreError *error) const = 0;
    // Settings that write to the database itself, only once it is known to be ours
    // (or new): a file of another program is left exactly as it was.
    virtual bool prepareOwned(const QSqlDatabase &db, StoreError *error) const = 0;
    // Refuses to lay a schema over one that is already there.
    virtual bool checkEmpty(const QSqlDatabase &db, StoreError *error) const = 0;

    virtual QStringList schemaStatements() const = 0;
    // What brings a database of the given older version to this version's schema,
    // in one transaction; its records and their values stay as they were.
    QStringList upgradeStatements(int fromVersion) const;
    // What records the schema version in the database.
    virtual QString versionStatement(int version) const = 0;
    // 0 when the database is not one of ours, -1 on failure.
    virtual int schemaVersion(const QSqlDatabase &db, StoreError *error) const = 0;
    virtual QString integrityCheck(const QSqlDatabase &db, StoreError *error) const = 0;
    // The schema as this version creates it (its statements come from here), and
    // as the database holds it now, read from the catalogs: cheap enough for every open.
    virtual SchemaShape expectedShape() const = 0;
    virtual bool readShape(const QSqlDatabase &db, SchemaShape *shape, StoreError *error) const = 0;
    // A select of the records that a unique index over the fields would refuse, one
    // row per shared key: the first record's values of the fields, how many share
    // them, and their keys in the table's order as one text.
    virtual QString collisionsSql(const TableDef &table, const QStringList &fields) const = 0;

    // Runs a select of the key column and then the table's fields in order, and
    // reads its first row into the record (left invalid when there is none).
    // False on failure, with the error. Here through Qt's SQL layer.
    virtual bool selectFirst(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                             const TableDef &table, StoredRecord *record, QSqlError *error);
    // Runs a select of the key column and then the table's fields in order, and
    // calls the visitor with each row until it returns false. The record passed
    // is the same one each time, its values overwritten: a visitor keeps a copy.
    virtual bool visitRecords(const QSqlDatabase &db, const QString &sql,
                              const QVariantList &bindings, const TableDef &table,
                              const std::function<bool(const StoredRecord &)> &visit, QSqlError *error);
    // The same for a select of the key and the given number of columns, into a
    // row whose values are converted only when read; the row is left invalid when
    // there is none. Here through Qt's SQL layer.
    virtual bool selectRow(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                           int columns, StoredRow *row, QSqlError *error);
    // Drops whatever the dialect keeps prepared, before the connection closes.
    virtual void releaseStatements() { }
    // True when the statements of a write, BEGIN and COMMIT among them, may stay
    // prepared from one transaction to the next.
    virtual bool keepsWritesPrepared() const { return false; }
    // True when the dialect runs the statements of a write that bind values
    // itself (executeWrite), keeping them prepared as it sees fit.
    virtual bool executesBoundWrites() const { return false; }
    virtual bool executeWrite(const QSqlDatabase &db, const QString &sql,
                              const QVariantList &bindings, QSqlError *error);

    // The hidden column that gives the table's order.
    virtual QString keyColumn() const = 0;
    // A condition: the quoted text field equals the one bound value under the suite's comparison.
    virtual QString textEquals(const QString &quotedField) const = 0;
    // True when an insert that reads nothing may go as one statement in a transaction
    // of its own, without queuing behind the writers, its unique indexes deciding
    // between two at once. A file's writes all queue on the file anyway.
    virtual bool insertsAloneUnlocked() const { return false; }
    // What starts a write transaction; with lockWriters, writers queue behind one another.
    virtual QStringList beginWrite(bool lockWriters) const = 0;
    // True when the error means the connection itself is gone, so that it is opened anew.
    virtual bool connectionLost(const QSqlError &error) const = 0;
    // True when the error is a unique index refusing a second record with its key.
    virtual bool isDuplicate(const QSqlError &error) const = 0;
    // What the connection failure says when the server cannot be reached.
    virtual QString unreachableReason(const QSqlError &error) const = 0;
    // Why a statement failed, for a window or the tool: where the database's
    // own words (English, for SQLite) name a cause someone can act on, ours come
    // first with what to do, and the database's follow as the detail.
    virtual QString failureReason(const QSqlError &error) const;

    // The location as messages show it (never with a password).
    virtual QString displayName() const = 0;
};
