#pragma once

#include "StoreError.h"
#include "StoredRecord.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QLineEdit;
class Store;
struct TableDef;

// A window's connection to one table: positioned on one current record, moved
// only by FindFirst, with text fields of the window bound to fields of the
// current record. A read-write view writes changed bound fields back before each
// find and when it is closed; a read-only view never writes.
class RecordView : public QObject
{
    Q_OBJECT

public:
    enum class Access { ReadOnly, ReadWrite };

    RecordView(const QString &table, Access access, QObject *parent = nullptr);
    ~RecordView() override; // drops the view without writing anything back

    // Opens on the store, positioned on the table's first record.
    bool open(Store *store);
    // Writes changed bound fields back (read-write), then closes. When the write-back
    // is refused the view stays open and nothing is written.
    bool close();
    bool isOpen() const { return m_store != nullptr; }

    void bind(QLineEdit *edit, const QString &field);
    // Empties the bound fields (only the given one, when there is one) without that
    // counting as a change, for a window that must show none of the current record's
    // values, e.g. after NoMatch. A change still pending in them is dropped; the
    // next refresh fills them again.
    void blankBoundFields(QLineEdit *only = nullptr);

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

    // Writes changed bound fields into the current record in one update.
    bool writeBack();
    bool hasChanges() const;

    QString table() const;
    Access access() const { return m_access; }
    const StoreError &lastError() const { return m_error; }

Q_SIGNALS:
    void refreshed();

private:
    struct Binding
    {
        QPointer<QLineEdit> edit;
        QString field;
        QString refreshedText;
    };

    void refreshAll();
    void refresh(Binding &binding);
    bool fail(StoreError error);

    const TableDef *m_table = nullptr;
    QString m_tableName;
    Access m_access;
    Store *m_store = nullptr;
    StoredRecord m_current;
    bool m_noMatch = false;
    QList<Binding> m_bindings;
    bool m_adding = false;
    QHash<QString, QVariant> m_newRecord;
    StoreError m_error;
};
