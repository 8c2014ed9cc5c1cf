#pragma once

#include "store/StoredRecord.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class Store;

// A fresh employee database at the place the programs look for it (the file, or
// the test server's database when the run is on PostgreSQL), filled by the test
// with exactly the records it needs.
class DatabaseFixture
{
public:
    DatabaseFixture(); // removes any earlier file and creates an empty database
    ~DatabaseFixture();

    Store &store() { return *m_store; }
    QString path() const;

    // Adds a tbDatos record; the password is hashed as the programs store it.
    // Fields not given stay without a value.
    void addEmployee(const QString &numCon, const QString &nombre, const QString &password,
                     const QHash<QString, QVariant> &more = {});
    // Adds a record to any table; values are texts or QTime/double, converted as
    // the record views convert them.
    void addRecord(const QString &table, const QHash<QString, QVariant> &fields);
    qint64 count(const QString &table);
    // Every record of the table, in its order; a table that cannot be read ends the test run.
    QList<StoredRecord> records(const QString &table);

    // Removes the database files, and empties the test server's database.
    static void removeFiles();

private:
    std::unique_ptr<Store> m_store;
};
