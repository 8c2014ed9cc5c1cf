#pragma once

#include "StoreError.h"
#include "StoredRecord.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct TableDef;
struct sqlite3;
struct sqlite3_stmt;

// One open connection to the employee database. Everything that depends on the
// SQL dialect stays in here; record views speak to the store in records and
// field names only. Every write runs in an immediate transaction, so a writer
// takes the lock before it reads and never trips over the other program.
class Store
{
public:
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Opens an existing database; never creates one.
    static std::unique_ptr<Store> open(const QString &path, StoreError *error);
    // Creates a new database with its tables; refuses a file that exists.
    static std::unique_ptr<Store> create(const QString &path, StoreError *error);

    QString path() const { return m_path; }

    // The first record in the table's order, or an invalid record when it is empty.
    std::optional<StoredRecord> first(const QString &table, StoreError *error);
    // The first record, in the table's order, whose field equals the text under
    // the suite's comparison; an invalid record when none does.
    std::optional<StoredRecord> findFirst(const QString &table, const QString &field,
                                          const QString &text, StoreError *error);
    // The record at a key, as it is now.
    std::optional<StoredRecord> fetch(const QString &table, qint64 key, StoreError *error);

    // Values must already be in stored form.
    bool insert(const QString &table, const QHash<QString, QVariant> &values, StoreError *error);
    bool update(const QString &table, qint64 key, const QHash<QString, QVariant> &values,
                StoreError *error);

    // Runs the body in one immediate transaction: all its writes are stored, or none.
    // Nested calls join the outer transaction.
    bool transaction(const std::function<bool(StoreError *)> &body, StoreError *error);

    qint64 count(const QString &table, StoreError *error);
    // "ok", or what the integrity check found.
    QString integrityCheck(StoreError *error);
    int schemaVersion(StoreError *error);

    // For tools and tests that need plain SQL on the same connection.
    QSqlDatabase connection() const;

private:
    explicit Store(const QString &path);
    bool connect(StoreError *error);
    bool applyDurability(StoreError *error);
    bool createSchema(StoreError *error);
    bool checkSchema(StoreError *error);
    std::optional<StoredRecord> selectOne(const TableDef &table, const QString &where,
                                          const QVariantList &bindings, StoreError *error);

    sqlite3 *handle() const;
    void finalizeStatements();

    QString m_path;
    QString m_connectionName;
    int m_transactionDepth = 0;
    // Finds run once per lookup and per window activation: each kept prepared,
    // by its SQL text, for as long as the connection is open.
    QHash<QString, sqlite3_stmt *> m_selects;
};
