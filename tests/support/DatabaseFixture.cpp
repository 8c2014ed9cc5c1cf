/*
 * Gives a test an empty employee database and fills it through the schema. Employees go through
 * the same path as other records: each field is looked up in its table's definition, converted to
 * its storage form and then inserted through the one store the fixture owns. Setup and insertion
 * failures end the run through qFatal, so a test never goes on with half its data.
 */
#include "DatabaseFixture.h"

#include "TestBackend.h"
#include "security/Password.h"
#include "store/EmployeeDatabase.h"
#include "store/FieldConversion.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QFile>
#include <QTest>

DatabaseFixture::DatabaseFixture()
{
    removeFiles();
    StoreError error;
    m_store = Store::create(EmployeeDatabase::location(), &error);
    if (!m_store)
        qFatal("cannot create the test database: %s", qPrintable(error.message()));
}

// Defined here because the header only forward-declares Store, and unique_ptr needs the complete
// type to delete it.
DatabaseFixture::~DatabaseFixture() = default;

QString DatabaseFixture::path() const
{
    return m_store->path();
}

void DatabaseFixture::removeFiles()
{
    const QString path = EmployeeDatabase::path();
    // The empty suffix is the database file itself; a leftover SQLite write-ahead log must not
    // outlive it and meet the new file.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
    TestBackend::clearDatabase();
}

void DatabaseFixture::addEmployee(const QString &numCon, const QString &nombre,
                                  const QString &password, const QHash<QString, QVariant> &more)
{
    // Inserting into a copy lets the named arguments replace equal keys in more.
    QHash<QString, QVariant> fields = more;
    fields.insert(QStringLiteral("NumCon"), numCon);
    fields.insert(QStringLiteral("Nombre"), nombre);
    // Null and empty differ: QString() leaves the field out, while "" is hashed and stored.
    if (!password.isNull())
        fields.insert(QStringLiteral("ConreseñaEntrada"), HashPassword(password));
    addRecord(Schema::datos(), fields);
}

void DatabaseFixture::addRecord(const QString &table, const QHash<QString, QVariant> &fields)
{
    const TableDef *def = Schema::table(table);
    if (!def)
        qFatal("no table %s", qPrintable(table));
    QHash<QString, QVariant> stored;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const FieldDef *field = def->field(it.key());
        if (!field)
            qFatal("no field %s in %s", qPrintable(it.key()), qPrintable(table));
        QString reason;
        // Values are converted by the field's kind, so a misspelt field name has to stop the run
        // before this.
        const auto value = FieldConversion::toStorage(field->kind, it.value(), &reason);
        if (!value)
            qFatal("bad value for %s: %s", qPrintable(it.key()), qPrintable(reason));
        stored.insert(it.key(), *value);
    }
    StoreError error;
    if (!m_store->insert(table, stored, &error))
        qFatal("cannot add to %s: %s", qPrintable(table), qPrintable(error.message()));
}

qint64 DatabaseFixture::count(const QString &table)
{
    StoreError error;
    return m_store->count(table, &error);
}

QList<StoredRecord> DatabaseFixture::records(const QString &table)
{
    QList<StoredRecord> all;
    StoreError error;
    const bool read = m_store->forEachRecord(
        table,
        [&](const StoredRecord &record) {
            all.append(record);
            return true;
        },
        &error);
    if (!read)
        qFatal("%s could not be read: %s", qPrintable(table), qPrintable(error.message()));
    return all;
}
