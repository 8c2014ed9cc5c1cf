#pragma once

#include "AuditEntry.h"
#include "StoreError.h"
#include "StoredRecord.h"
#include "StoredRow.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class Dialect;
struct FieldDef;
struct TableDef;

// One open connection to the employee database: an SQLite file, or a database on
// a PostgreSQL server when the location is a postgresql:// address. What differs
// between the two stays in a Dialect; record views speak to the store in records
// and field names only. Every write runs in a transaction that queues behind the
// other writers before it reads, so it never trips over the other program; on a
// server, a registration that carries its identifier reads nothing and goes alone.
// A server connection that broke is opened anew by the next operation; a write
// is never sent twice unless it is certain that the first try stored nothing.
class Store
{
public:
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Opens an existing database; never creates one. The location is a file path
    // or a postgresql:// address.
    static std::unique_ptr<Store> open(const QString &location, StoreError *error);
    // Creates a new database with its tables; refuses a file that exists, or a
    // server database that already has the tables.
    static std::unique_ptr<Store> create(const QString &location, StoreError *error);
    // Opens one of ours whose schema may differ from this version's, for tikora-db
    // check to say how and mend it; open() refuses such a database.
    static std::unique_ptr<Store> openForCheck(const QString &location, StoreError *error);

    QString path() const { return m_path; } // the location as given
    // The location as messages show it: the file, or the server address without any password.
    QString displayName() const;
    bool isServer() const;

    // The first record in the table's order, or an invalid record when it is empty.
    std::optional<StoredRecord> first(const QString &table, StoreError *error);
    // The first record, in the table's order, whose field equals the text under
    // the suite's comparison; an invalid record when none does.
    // With hiddenWhenSet, a record with a value in that field is passed over, as if
    // it were not there.
    std::optional<StoredRecord> findFirst(const QString &table, const QString &field, const QString &text,
                                          StoreError *error, const QString &hiddenWhenSet = QString());
    // The same, of the records whose other field holds exactly the stored value: one
    // employee's registration of a day, by NumCon and Día, as the unique index finds it.
    std::optional<StoredRecord> findFirstWith(const QString &table, const QString &field,
                                              const QString &text, const QString &otherField,
                                              const QVariant &stored, StoreError *error);
    // The same two into a row, filled in place, whose values are converted only as
    // they are read: what a window's view keeps of its current record. False on
    // failure, with the row as it was; an invalid row when none matches.
    bool first(const QString &table, StoredRow *row, StoreError *error);
    bool findFirst(const QString &table, const QString &field, const QString &text, StoredRow *row,
                   StoreError *error, const QString &hiddenWhenSet = QString());
    // Only the wanted field of the record findFirst finds, as the row's one
    // column: a lookup that needs one value reads nothing else of the record.
    bool findFirstValue(const QString &table, const QString &field, const QString &text,
                        const QString &wanted, StoredRow *row, StoreError *error,
                        const QString &hiddenWhenSet = QString());
    // The record at a key, as it is now.
    std::optional<StoredRecord> fetch(const QString &table, qint64 key, StoreError *error);

    // Values must already be in stored form. On a server, a registration with its
    // identifier, outside the caller's transaction, is one statement of its own: it
    // is sent again on a fresh connection when the first was lost, and counts as
    // stored when its identifier is already there.
    bool insert(const QString &table, const QHash<QString, QVariant> &values, StoreError *error);
    // Inserts a record that carries its own identifier, unless a record with that
    // identifier is already stored: then nothing is written and alreadyStored is
    // set, and it counts as done. So a record sent again after its answer was lost
    // is stored once. Other unique rules refuse as insert() does. Runs transactions
    // of its own: not for use inside the caller's.
    bool insertOnce(const QString &table, const QString &identifierField,
                    const QHash<QString, QVariant> &values, bool *alreadyStored, StoreError *error);
    bool update(const QString &table, qint64 key, const QHash<QString, QVariant> &values, StoreError *error);

    // Every insert and update of a table other than the registrations' leaves its
    // rows in the audit log (tbBitacora) in the same transaction, so that either
    // both are stored or neither: each changed field of an update with its old and
    // new texts (a password's never), a new employee, a dismissal and a
    // reactivation; inserts of overtime rows are counted and leave one row at the
    // commit. The clock's registrations are records of their own and leave none.
    // An entry of the caller's own, with the moment, user, host and program added.
    bool appendAudit(const AuditEntry &entry, StoreError *error);
    // What the writes are recorded as meanwhile (see AuditScope); nothing for their own.
    struct AuditAction
    {
        QString name;
        QString detail;
        bool summary = false;
    };
    void setAuditAction(const std::optional<AuditAction> &action) { m_auditAction = action; }

    // Runs the body in one immediate transaction: all its writes are stored, or none.
    // Nested calls join the outer transaction. On a server a failed write ends the
    // transaction there, so the body returns false as soon as one fails.
    bool transaction(const std::function<bool(StoreError *)> &body, StoreError *error);

    // Calls the visitor for every record of the table, in the table's order, until
    // it returns false.
    bool forEachRecord(const QString &table, const std::function<bool(const StoredRecord &)> &visit,
                       StoreError *error);
    // The same for the records whose field, in stored form, lies between low and high
    // (both included) or has no value: a period's rows by their day, with the old rows
    // that were stored without one. With fields named, the records hold only those:
    // a long read need not copy values its caller never looks at.
    bool forEachRecordBetween(const QString &table, const QString &field, const QVariant &low,
                              const QVariant &high, const std::function<bool(const StoredRecord &)> &visit,
                              StoreError *error, const QStringList &fields = {});
    // The select that forEachRecordBetween runs, with its two bounds to bind, so
    // that tools and tests can ask the backend how it reads it; empty for a table
    // or field the schema does not have.
    QString recordsBetweenSql(const QString &table, const QString &field) const;

    qint64 count(const QString &table, StoreError *error);
    // "ok", or what the integrity check found.
    QString integrityCheck(StoreError *error);
    int schemaVersion(StoreError *error);

    // For tools and tests that need plain SQL on the same connection.
    QSqlDatabase connection() const;
    const Dialect &dialect() const { return *m_dialect; }

private:
    explicit Store(const QString &location);
    bool connect(StoreError *error);
    bool reconnectIfLost(StoreError *error);
    bool failed(const QSqlQuery &query, const QString &table, StoreError *error);
    bool failed(const QSqlError &sqlError, const QString &table, StoreError *error);
    void unreachable(const QSqlDatabase &db, StoreError *error) const;
    bool runTransaction(const std::function<bool(StoreError *)> &body, bool lockWriters, StoreError *error);
    bool begin(bool lockWriters, StoreError *error);
    bool finish(bool ok, StoreError *error); // commits, or rolls back
    bool execute(const QString &sql, const QVariantList &bindings, const QString &table, StoreError *error);
    // An insert on its own, outside any transaction of ours, of a row that carries its identifier.
    bool insertAlone(const QString &table, const QString &sql, const QVariantList &bindings,
                     const QVariant &identifier, StoreError *error);
    bool identifierStored(const QString &table, const QString &identifierField,
                          const QVariant &identifier, bool *found, StoreError *error);
    QSqlQuery *preparedWrite(const QString &sql, const QString &table, StoreError *error);
    void releaseStatements();
    bool createSchema(StoreError *error);
    bool checkSchema(bool verifyShape, StoreError *error);
    bool upgrade(int version, StoreError *error); // to this version's schema, in one transaction
    // The table may be narrowed to some of its fields, which then name the shape as well.
    QString selectSql(const TableDef &table, const QString &where, bool onlyFirst,
                      const QString &narrowedTo = QString()) const;
    static QString betweenCondition(const QString &field);
    bool visitRecords(const TableDef &table, const QString &where, const QVariantList &bindings,
                      const std::function<bool(const StoredRecord &)> &visit, StoreError *error,
                      const QString &narrowedTo = QString());
    std::optional<StoredRecord> selectOne(const TableDef &table, const QString &where,
                                          const QVariantList &bindings, StoreError *error);
    struct FindSql
    {
        QString where;  // the condition
        QString select; // the whole select of the first match
    };
    // A select of the key and the given number of columns into the row.
    bool selectRow(const TableDef &table, const QString &sql, const QVariantList &bindings,
                   int columns, StoredRow *row, StoreError *error);
    bool trySelectRow(const TableDef &table, const QString &sql, const QVariantList &bindings,
                      int columns, StoredRow *row, StoreError *error);
    // Checks the table and the field of a find, and gives its SQL.
    const TableDef *findTarget(const QString &table, const QString &field, const QString &hiddenWhenSet,
                               const FindSql **find, StoreError *error) const;
    std::optional<StoredRecord> trySelectOne(const TableDef &table, const QString &where,
                                             const QVariantList &bindings, StoreError *error);

    bool auditInsert(const QString &table, const QHash<QString, QVariant> &values, StoreError *error);
    bool auditUpdate(const TableDef &table, const StoredRecord &before,
                     const QHash<QString, QVariant> &values, StoreError *error);
    bool auditAtCommit(StoreError *error);

    QString m_path;
    QString m_connectionName;
    std::optional<AuditAction> m_auditAction;
    // Written in the transaction under way and recorded as one row at its commit.
    qint64 m_summaryCount = 0;
    qint64 m_overtimeCount = 0;
    std::unique_ptr<Dialect> m_dialect;
    int m_transactionDepth = 0;
    bool m_lost = false; // the last statement found the connection gone
    // The file system refused a statement. SQLite keeps a file it once opened
    // read-only so for as long as the connection lives, so the next operation
    // opens it anew, and works once the permission is given.
    bool m_reopen = false;
    std::list<QSqlQuery> m_statements; // those of the transaction under way
    // Where the dialect allows it, the writes' statements by their SQL, kept from
    // one transaction to the next.
    std::map<QString, QSqlQuery> m_preparedWrites;
    // Reads are made again and again from the same few shapes, and writing one out
    // took a third of a find.
    mutable QHash<QString, QString> m_selectSql;
    // A find's SQL by the field it compares and the field that hides a record when
    // set (or none), for the same reason.
    using FindShape = std::pair<const FieldDef *, const FieldDef *>;
    mutable QHash<FindShape, FindSql> m_finds;
    // The select of findFirstValue by its find's shape and the field wanted.
    using ValueFindShape = std::pair<FindShape, const FieldDef *>;
    QHash<ValueFindShape, QString> m_valueFinds;
};
