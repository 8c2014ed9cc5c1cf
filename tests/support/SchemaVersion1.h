/*
 * Builds a database at schema version 1, with extra statements from the caller, on whichever
 * backend the run uses. A list of SQL statements is picked for the backend, the caller's are
 * appended, and all run one by one on a named connection that is opened for the purpose and
 * removed before returning. The order of the list matters: tables come before their indexes, and
 * the version before the caller's additions. The outcome comes back as text, empty when every
 * statement succeeded.
 */
#pragma once

#include "TestBackend.h"
#include "store/EmployeeDatabase.h"
#include "store/TextCollation.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

// The schema of version 1 as that version created it, statement for statement,
// on the file and on the server: the starting point of the upgrade's tests. It
// is kept as it was on purpose; the programs' own schema has moved on.
inline QStringList schemaVersion1Statements(bool postgres)
{
    // On PostgreSQL the collation is created first, since the index expressions name it. The
    // columns carry no collation of their own: letter case is folded by lower() inside the
    // indexes, so "a001" and "A001" with the same Fecha collide in a unique index. The identity
    // column "_orden" numbers the rows and is the second key of the indexes that are not unique;
    // being GENERATED ALWAYS, it refuses a plain INSERT that supplies a value for it. The version
    // is a row in a table of its own.
    if (postgres) {
        return {
            QStringLiteral("CREATE COLLATION IF NOT EXISTS tikora_nocase (provider = icu, locale = 'und')"),
            QStringLiteral("CREATE TABLE \"tbDatos\" (\"_orden\" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, \"NumCon\" text, \"NúmeroControl\" text, \"Nombre\" text, \"Puesto\" text, \"Departamento\" text, \"DomicilioPart\" text, \"TeléfonoPart\" double precision, \"TeléfonoCel\" double precision, \"SeguroSocial\" text, \"HoraEntrada\" text, \"HoraSalida\" text, \"De(día)\" text, \"A(día)\" text, \"ConreseñaEntrada\" text, \"Foto\" text)"),
            QStringLiteral("CREATE TABLE \"tbNomina\" (\"_orden\" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, \"NumCon\" text, \"NumeroControl\" text, \"SalarioSemanal\" bigint NOT NULL DEFAULT 0, \"HorasExtra\" bigint NOT NULL DEFAULT 0, \"PrimaVacacional\" bigint NOT NULL DEFAULT 0, \"SeguroSocial\" bigint NOT NULL DEFAULT 0, \"ServCafeteria\" bigint NOT NULL DEFAULT 0, \"FondoAhorros\" bigint NOT NULL DEFAULT 0, \"Afore\" bigint NOT NULL DEFAULT 0, \"Vales\" bigint NOT NULL DEFAULT 0, \"Impuestos\" bigint NOT NULL DEFAULT 0)"),
            QStringLiteral("CREATE TABLE \"tbHorasExtras/Sanciones\" (\"_orden\" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, \"NumCon\" text, \"Semana\" text, \"TotalHrsExtraTrab\" double precision, \"CostoHora\" bigint NOT NULL DEFAULT 0, \"TotalPagar\" bigint NOT NULL DEFAULT 0)"),
            QStringLiteral("CREATE TABLE \"tbRegistroEntradas\" (\"_orden\" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, \"NumCon\" text, \"Fecha\" text, \"HoraEntrada\" text)"),
            QStringLiteral("CREATE TABLE \"tbRegistroSalidas\" (\"_orden\" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, \"NumCon\" text, \"Fecha\" text, \"HoraSalida\" text)"),
            QStringLiteral("CREATE INDEX \"tbDatos.NumCon\" ON \"tbDatos\" (lower(\"NumCon\" COLLATE tikora_nocase), \"_orden\")"),
            QStringLiteral("CREATE INDEX \"tbDatos.Nombre\" ON \"tbDatos\" (lower(\"Nombre\" COLLATE tikora_nocase), \"_orden\")"),
            QStringLiteral("CREATE INDEX \"tbNomina.NumCon\" ON \"tbNomina\" (lower(\"NumCon\" COLLATE tikora_nocase), \"_orden\")"),
            QStringLiteral("CREATE INDEX \"tbHorasExtras/Sanciones.NumCon\" ON \"tbHorasExtras/Sanciones\" (lower(\"NumCon\" COLLATE tikora_nocase), \"_orden\")"),
            QStringLiteral("CREATE INDEX \"tbRegistroEntradas.NumCon\" ON \"tbRegistroEntradas\" (lower(\"NumCon\" COLLATE tikora_nocase), \"_orden\")"),
            QStringLiteral("CREATE UNIQUE INDEX \"tbRegistroEntradas.unique\" ON \"tbRegistroEntradas\" (lower(\"NumCon\" COLLATE tikora_nocase), lower(\"Fecha\" COLLATE tikora_nocase))"),
            QStringLiteral("CREATE INDEX \"tbRegistroSalidas.NumCon\" ON \"tbRegistroSalidas\" (lower(\"NumCon\" COLLATE tikora_nocase), \"_orden\")"),
            QStringLiteral("CREATE UNIQUE INDEX \"tbRegistroSalidas.unique\" ON \"tbRegistroSalidas\" (lower(\"NumCon\" COLLATE tikora_nocase), lower(\"Fecha\" COLLATE tikora_nocase))"),
            QStringLiteral("CREATE TABLE tikora_version (version integer NOT NULL)"),
            QStringLiteral("INSERT INTO tikora_version (version) VALUES (1)"),
        };
    }
    // On SQLite the collation is not created by SQL: it must already be registered on the
    // connection that runs these statements, or they fail. It stands on the columns as well as in
    // the indexes, there is no "_orden" column, and the version goes into the file's header
    // through user_version instead of a table.
    return {
        QStringLiteral("CREATE TABLE \"tbDatos\" (\"NumCon\" TEXT COLLATE tikora_nocase, \"NúmeroControl\" TEXT COLLATE tikora_nocase, \"Nombre\" TEXT COLLATE tikora_nocase, \"Puesto\" TEXT COLLATE tikora_nocase, \"Departamento\" TEXT COLLATE tikora_nocase, \"DomicilioPart\" TEXT COLLATE tikora_nocase, \"TeléfonoPart\" REAL, \"TeléfonoCel\" REAL, \"SeguroSocial\" TEXT COLLATE tikora_nocase, \"HoraEntrada\" TEXT, \"HoraSalida\" TEXT, \"De(día)\" TEXT COLLATE tikora_nocase, \"A(día)\" TEXT COLLATE tikora_nocase, \"ConreseñaEntrada\" TEXT COLLATE tikora_nocase, \"Foto\" TEXT COLLATE tikora_nocase)"),
        QStringLiteral("CREATE TABLE \"tbNomina\" (\"NumCon\" TEXT COLLATE tikora_nocase, \"NumeroControl\" TEXT COLLATE tikora_nocase, \"SalarioSemanal\" INTEGER NOT NULL DEFAULT 0, \"HorasExtra\" INTEGER NOT NULL DEFAULT 0, \"PrimaVacacional\" INTEGER NOT NULL DEFAULT 0, \"SeguroSocial\" INTEGER NOT NULL DEFAULT 0, \"ServCafeteria\" INTEGER NOT NULL DEFAULT 0, \"FondoAhorros\" INTEGER NOT NULL DEFAULT 0, \"Afore\" INTEGER NOT NULL DEFAULT 0, \"Vales\" INTEGER NOT NULL DEFAULT 0, \"Impuestos\" INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE \"tbHorasExtras/Sanciones\" (\"NumCon\" TEXT COLLATE tikora_nocase, \"Semana\" TEXT COLLATE tikora_nocase, \"TotalHrsExtraTrab\" REAL, \"CostoHora\" INTEGER NOT NULL DEFAULT 0, \"TotalPagar\" INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE \"tbRegistroEntradas\" (\"NumCon\" TEXT COLLATE tikora_nocase, \"Fecha\" TEXT COLLATE tikora_nocase, \"HoraEntrada\" TEXT COLLATE tikora_nocase)"),
        QStringLiteral("CREATE TABLE \"tbRegistroSalidas\" (\"NumCon\" TEXT COLLATE tikora_nocase, \"Fecha\" TEXT COLLATE tikora_nocase, \"HoraSalida\" TEXT COLLATE tikora_nocase)"),
        QStringLiteral("CREATE INDEX \"tbDatos.NumCon\" ON \"tbDatos\" (\"NumCon\" COLLATE tikora_nocase)"),
        QStringLiteral("CREATE INDEX \"tbDatos.Nombre\" ON \"tbDatos\" (\"Nombre\" COLLATE tikora_nocase)"),
        QStringLiteral("CREATE INDEX \"tbNomina.NumCon\" ON \"tbNomina\" (\"NumCon\" COLLATE tikora_nocase)"),
        QStringLiteral("CREATE INDEX \"tbHorasExtras/Sanciones.NumCon\" ON \"tbHorasExtras/Sanciones\" (\"NumCon\" COLLATE tikora_nocase)"),
        QStringLiteral("CREATE INDEX \"tbRegistroEntradas.NumCon\" ON \"tbRegistroEntradas\" (\"NumCon\" COLLATE tikora_nocase)"),
        QStringLiteral("CREATE UNIQUE INDEX \"tbRegistroEntradas.unique\" ON \"tbRegistroEntradas\" (\"NumCon\" COLLATE tikora_nocase, \"Fecha\" COLLATE tikora_nocase)"),
        QStringLiteral("CREATE INDEX \"tbRegistroSalidas.NumCon\" ON \"tbRegistroSalidas\" (\"NumCon\" COLLATE tikora_nocase)"),
        QStringLiteral("CREATE UNIQUE INDEX \"tbRegistroSalidas.unique\" ON \"tbRegistroSalidas\" (\"NumCon\" COLLATE tikora_nocase, \"Fecha\" COLLATE tikora_nocase)"),
        QStringLiteral("PRAGMA user_version = 1"),
    };
}

// A database of an older version at the programs' location, on this run's
// backend, made by the statements given (that version's schema and whatever the
// test adds). Empty, or why it failed.
inline QString createOldDatabase(const QStringList &statements)
{
    const QString name = QStringLiteral("tikora-test-old-version");
    QString failure;
    {
        // This block ends the life of the connection object and the query before removeDatabase
        // runs below; Qt warns that a connection is still in use when copies of it remain at that
        // point.
        QSqlDatabase db;
        if (TestBackend::isPostgres()) {
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            // The PostgreSQL client library takes a host name that begins with a slash as the
            // folder of a Unix socket. Connecting does not create a database, so the one named
            // here must exist beforehand.
            db.setHostName(TestBackend::socketFolder());
            db.setUserName(QStringLiteral("postgres"));
            db.setDatabaseName(TestBackend::databaseName());
        } else {
            // SQLite creates a missing file when it opens it, but not a missing folder.
            QDir().mkpath(QFileInfo(EmployeeDatabase::path()).absolutePath());
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(EmployeeDatabase::path());
        }
        // The collation is registered only once the connection is open, because SQLite keeps
        // collations per open connection. PostgreSQL skips this step, as its collation comes from
        // the statement list.
        if (!db.open())
            failure = db.lastError().text();
        else if (!TestBackend::isPostgres() && !TextCollation::registerOn(db))
            failure = QStringLiteral("cannot register the collation");
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            // Covers a failed opening or registration as well as a failed statement: the first
            // reason is kept and nothing further runs. No transaction is begun here, so statements
            // that ran before a failing one stay applied. A second call on a database that already
            // holds these tables stops at the first CREATE TABLE.
            if (!failure.isEmpty())
                break;
            if (!query.exec(statement))
                failure = statement + QStringLiteral(": ") + query.lastError().text();
        }
        // Ends the last statement before the connection closes, since one still active can hold on
        // to the SQLite file.
        query.finish();
        db.close();
    }
    // Frees the fixed connection name, so that the next call can add it again.
    QSqlDatabase::removeDatabase(name);
    return failure;
}

// A version-1 database with the records and whatever else the statements given add.
inline QString createVersion1Database(const QStringList &more)
{
    // The additions run last, against finished tables and indexes, so they must be written for the
    // run's backend and keep the unique rules: two rows in "tbRegistroEntradas" with the same
    // NumCon and Fecha make the call return the second INSERT and the driver's error. Rows with a
    // null in either column do not collide.
    return createOldDatabase(schemaVersion1Statements(TestBackend::isPostgres()) + more);
}
