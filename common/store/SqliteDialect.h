#pragma once

#include "Dialect.h"

#include <QHash>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The database as one SQLite file: WAL so that the programs read while one
// writes, synchronous=FULL so that a confirmed write survives a power loss, the
// suite's collation registered on every connection and used by the indexes, and
// BEGIN IMMEDIATE so that a writer holds the lock before it reads. Finds go
// straight to SQLite, each kept prepared.
class SqliteDialect : public Dialect
{
public:
    explicit SqliteDialect(const QString &path);
    ~SqliteDialect() override;

    QString driverName() const override;
    bool checkBeforeOpen(StoreError *error) const override;
    bool checkBeforeCreate(StoreError *error) const override;
    bool configure(QSqlDatabase &db, StoreError *error) const override;
    bool prepareSession(const QSqlDatabase &db, StoreError *error) const override;
    bool prepareOwned(const QSqlDatabase &db, StoreError *error) const override;
    bool checkEmpty(const QSqlDatabase &db, StoreError *error) const override;
    QStringList schemaStatements() const override;
    QString versionStatement(int version) const override;
    int schemaVersion(const QSqlDatabase &db, StoreError *error) const override;
    QString integrityCheck(const QSqlDatabase &db, StoreError *error) const override;
    SchemaShape expectedShape() const override;
    bool readShape(const QSqlDatabase &db, SchemaShape *shape, StoreError *error) const override;
    QString collisionsSql(const TableDef &table, const QStringList &fields) const override;
    bool selectFirst(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                     const TableDef &table, StoredRecord *record, QSqlError *error) override;
    bool visitRecords(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                      const TableDef &table, const std::function<bool(const StoredRecord &)> &visit,
                      QSqlError *error) override;
    bool selectRow(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                   int columns, StoredRow *row, QSqlError *error) override;
    void releaseStatements() override;
    bool keepsWritesPrepared() const override;
    QString keyColumn() const override;
    QString textEquals(const QString &quotedField) const override;
    QStringList beginWrite(bool lockWriters) const override;
    bool connectionLost(const QSqlError &error) const override;
    bool isDuplicate(const QSqlError &error) const override;
    QString unreachableReason(const QSqlError &error) const override;
    QString failureReason(const QSqlError &error) const override;
    QString displayName() const override;

private:
    // Runs the kept statement; readRow reads the first row, when there is one.
    // Whether there was one; nothing on failure, with the error set.
    template<typename ReadRow>
    std::optional<bool> runSelect(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                                  QSqlError *error, const ReadRow &readRow);

    QString m_path;
    // Finds run once per lookup and per window activation: each kept prepared,
    // by its SQL text, for as long as the connection is open.
    QHash<QString, sqlite3_stmt *> m_selects;
};
