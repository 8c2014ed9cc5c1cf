#pragma once

#include "PendingEdits.h"
#include "StoreError.h"
#include "StoredRow.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

class Store;
struct FieldDef;
struct TableDef;

// A window's connection to one table: positioned on one current record, moved
// only by FindFirst. A read-write view writes the edits pending for the current
// record (see setPendingEdits) back before each find and when it is closed; a
// read-only view never writes.
class RecordView : public QObject
{
    Q_OBJECT

public:
    enum class Access { ReadOnly, ReadWrite };

    RecordView(const QString &table, Access access, QObject *parent = nullptr);
    ~RecordView() override; // drops the view without writing anything back

    // Opens on the store, positioned on the table's first record.
    bool open(Store *store);
    // Writes the pending edits back (read-write), then closes. When the write-back
    // is refused the view stays open and nothing is written.
    bool close();
    bool isOpen() const { return m_store != nullptr; }

    // Records with a value in this field are passed over by the finds, as if they
    // were not there (a dismissed employee, for the lookups that answer strangers).
    void setHiddenWhenSet(const QString &field) { m_hiddenWhenSet = field; }

    // Where the edits of the current record wait; nullptr for none. Not owned.
    void setPendingEdits(PendingEdits *edits) { m_pending = edits; }

    // Returns false only when the operation could not run (see lastError()); the
    // outcome of the search itself is NoMatch().
    bool FindFirst(const QString &field, const QString &text);
    bool NoMatch() const { return m_noMatch; }
    QString Fields(const QString &field) const;
    bool hasCurrent() const { return m_current.isValid(); }

    void AddNew();
    // Sets a field of the new record, converting the value to the field's kind.
    bool setField(const QString &field, const QVariant &value);
    bool Update();

    // Writes the pending edits into the current record in one update.
    bool writeBack();
    bool hasChanges() const;
    // Converts every text to its field's kind without writing anything; false,
    // with the first field refused in lastError(), when one does not convert.
    bool checkFields(const FieldTexts &texts);

    QString table() const;
    Access access() const { return m_access; }
    const StoreError &lastError() const { return m_error; }

Q_SIGNALS:
    // Opened or moved to another record: what shows it reads it again.
    void refreshed();

private:
    bool convert(const FieldTexts &texts, QHash<QString, QVariant> *values);
    bool fail(StoreError error);
    int columnOf(const FieldDef *field) const; // one of the table's own

    const TableDef *m_table = nullptr;
    QString m_tableName;
    Access m_access;
    Store *m_store = nullptr;
    StoredRow m_current;
    StoredRow m_found; // where a find reads before the record becomes current
    bool m_noMatch = false;
    PendingEdits *m_pending = nullptr;
    QString m_hiddenWhenSet;
    bool m_adding = false;
    QHash<QString, QVariant> m_newRecord;
    StoreError m_error;
};
