#pragma once

#include "TestBackend.h"
#include "store/Dialect.h"
#include "store/EmployeeDatabase.h"
#include "store/Schema.h"
#include "store/StoreSql.h"
#include "store/TextCollation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// Ways a careless hand damages the schema of a database of ours, the same on the
// file and on the server: each as the SQL that does it, the words that a refusal
// or the check must name, and whether tikora-db check --repair can mend it.
struct SchemaDamage
{
    QString name;
    QStringList statements;
    QString named;
    bool repairable = false;
};

inline QList<SchemaDamage> schemaDamages()
{
    const auto quoted = &StoreSql::quoted;
    const SchemaShape shape = Dialect::forLocation(EmployeeDatabase::location())->expectedShape();
    QList<SchemaDamage> damages;
    // Every index of ours, dropped, and built again in a form the finds or the
    // unique rule cannot stand on.
    for (const IndexShape &index : shape.indexes) {
        const QString drop = QStringLiteral("DROP INDEX %1").arg(quoted(index.name));
        damages << SchemaDamage{index.name + QStringLiteral(" dropped"), {drop}, index.name, true};
        // Plain byte order: on the file a key without a collation would take the column's.
        // An index of moments is in byte order already.
        const QString ours = QStringLiteral("COLLATE ") + QLatin1String(TextCollation::name());
        if (index.createSql.contains(ours)) {
            QString plain = index.createSql;
            plain.replace(ours,
                          TestBackend::isPostgres() ? QStringLiteral("COLLATE \"C\"")
                                                    : QStringLiteral("COLLATE BINARY"));
            damages << SchemaDamage{
                index.name + QStringLiteral(" in byte order"), {drop, plain}, index.name, true};
        } else {
            // Built again over the shown date, which a period cannot be read by.
            QString other = index.createSql;
            other.replace(quoted(QStringLiteral("Día")), quoted(QStringLiteral("Fecha")));
            if (other != index.createSql)
                damages << SchemaDamage{
                    index.name + QStringLiteral(" over another column"), {drop, other}, index.name, true};
        }
        if (index.unique) {
            QString loose = index.createSql;
            loose.replace(QStringLiteral("CREATE UNIQUE INDEX"), QStringLiteral("CREATE INDEX"));
            damages << SchemaDamage{
                index.name + QStringLiteral(" no longer unique"), {drop, loose}, index.name, true};
        }
    }
    damages << SchemaDamage{QStringLiteral("a column missing"),
                            {QStringLiteral("ALTER TABLE \"tbNomina\" DROP COLUMN \"Impuestos\"")},
                            QStringLiteral("falta la columna Impuestos de la tabla tbNomina"),
                            false};
    // A registration's moment is what reads back; without it the day's rule has nothing to stand on.
    damages << SchemaDamage{QStringLiteral("the moment column missing"),
                            {QStringLiteral("ALTER TABLE \"tbRegistroEntradas\" DROP COLUMN \"Momento\"")},
                            QStringLiteral("falta la columna Momento de la tabla tbRegistroEntradas"),
                            false};
    damages << SchemaDamage{QStringLiteral("a table missing"),
                            {QStringLiteral("DROP TABLE \"tbHorasExtras/Sanciones\"")},
                            QStringLiteral("falta la tabla tbHorasExtras/Sanciones"),
                            false};
    // A column that reads another way: an amount never set would no longer read 0.
    damages << SchemaDamage{QStringLiteral("a column of another kind"),
                            {QStringLiteral("ALTER TABLE \"tbNomina\" DROP COLUMN \"Vales\""),
                             QStringLiteral("ALTER TABLE \"tbNomina\" ADD COLUMN \"Vales\" TEXT")},
                            QStringLiteral("la columna Vales de la tabla tbNomina"),
                            false};
    // On the server the collation is an object of the database, and every index on it goes with it.
    if (TestBackend::isPostgres()) {
        damages << SchemaDamage{
            QStringLiteral("the collation dropped"),
            {QStringLiteral("DROP COLLATION %1 CASCADE").arg(QLatin1String(TextCollation::name()))},
            QStringLiteral("falta la comparación tikora_nocase"),
            true};
    }
    return damages;
}

// Runs the damage's statements on the connection; false, with the reason, when one fails.
inline bool inflict(const SchemaDamage &damage, const QSqlDatabase &db, QString *reason)
{
    QSqlQuery query(db);
    for (const QString &statement : damage.statements) {
        if (!query.exec(statement)) {
            *reason = statement + QStringLiteral(": ") + query.lastError().text();
            return false;
        }
    }
    return true;
}

// Another program's database that carries a schema version of the suite (this
// one's unless told) and none of its tables, at the programs' location. Its bytes,
// for a file; empty for a server.
inline QByteArray makeForeignDatabaseWithOurVersion(QString *failure, int version = Schema::version)
{
    const QString location = EmployeeDatabase::location();
    const QString name = QStringLiteral("tikora-test-foreign");
    QByteArray bytes;
    {
        QSqlDatabase db;
        QStringList statements;
        if (TestBackend::isPostgres()) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(TestBackend::socketFolder());
            db.setUserName(QStringLiteral("postgres"));
            db.setDatabaseName(TestBackend::databaseName());
            statements << QStringLiteral("CREATE TABLE tikora_version (version integer NOT NULL)")
                       << QStringLiteral("INSERT INTO tikora_version VALUES (%1)").arg(version)
                       << QStringLiteral("CREATE TABLE clientes (nombre text)");
        } else {
            QDir().mkpath(QFileInfo(location).absolutePath());
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(location);
            statements << QStringLiteral("CREATE TABLE clientes (nombre)")
                       << QStringLiteral("PRAGMA user_version = %1").arg(version);
        }
        if (!db.open()) {
            *failure = db.lastError().text();
            return {};
        }
        QSqlQuery query(db);
        for (const QString &statement : std::as_const(statements)) {
            if (!query.exec(statement)) {
                *failure = statement + QStringLiteral(": ") + query.lastError().text();
                return {};
            }
        }
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!TestBackend::isPostgres()) {
        QFile file(location);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    return bytes;
}
