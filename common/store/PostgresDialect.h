#pragma once

#include "DatabaseUrl.h"
#include "Dialect.h"

#include <QHash>
#include <QSqlQuery>

#include <optional>

// The database on a PostgreSQL server, reached through QPSQL. Text is compared
// as lower(x) = lower(y) under a deterministic ICU collation of our own, so that
// letters match without regard to case across Unicode while every other
// character, invisible ones included, counts as itself; the indexes are built on
// the same expression. A hidden identity column gives each table its insertion
// order. Writers queue on the one row of tikora_version, as they queue on the
// file's lock in SQLite.
class PostgresDialect : public Dialect
{
public:
    explicit PostgresDialect(const QString &url);

    static const char *versionTable(); // tikora_version
    static const char *collation();    // tikora_nocase
    static const char *orderColumn();  // _orden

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
    bool selectRow(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                   int columns, StoredRow *row, QSqlError *error) override;
    void releaseStatements() override;
    bool executesBoundWrites() const override;
    bool executeWrite(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                      QSqlError *error) override;
    QString keyColumn() const override;
    QString textEquals(const QString &quotedField) const override;
    bool insertsAloneUnlocked() const override { return true; }
    QStringList beginWrite(bool lockWriters) const override;
    bool connectionLost(const QSqlError &error) const override;
    bool isDuplicate(const QSqlError &error) const override;
    QString unreachableReason(const QSqlError &error) const override;
    QString displayName() const override;

private:
    // Runs the statement, its ? marks standing for the values, on the query:
    // prepared once on the connection under a name of ours and then executed by
    // it, one round trip each time. False on failure, with the error.
    bool runKept(const QSqlDatabase &db, const QString &sql, const QVariantList &bindings,
                 QSqlQuery *query, QSqlError *error);
    static QString collationStatement();
    QString folded(const QString &expression) const;

    QString m_text;
    QString m_problem; // why the address cannot be used (before m_url, which fills it)
    std::optional<DatabaseUrl> m_url;
    // The names of the statements prepared on this connection, by their SQL.
    // Prepared afresh through Qt's driver, a find took three round trips to the
    // server (prepare, run, drop) instead of one, and a registration six. They are
    // ours rather than the driver's, so that a connection that is gone takes them
    // with it and nothing tries to drop them on it.
    QHash<QString, QString> m_prepared;
    int m_lastPrepared = 0;
};
