/*
 * Holds one current row of one table and carries values between it and the store. Texts are read
 * out through Fields; edits come in from the PendingEdits object, and new rows go through AddNew,
 * setField and then Update. A find writes back the edits of the row it is about to leave, reads
 * into a spare row and swaps the two. Operations that can be refused return false through fail,
 * which leaves the reason in m_error. Finds and Update need a successful open first.
 */
#include "RecordView.h"

#include "FieldConversion.h"
#include "Schema.h"
#include "Store.h"

#include <utility>

RecordView::RecordView(const QString &table, Access access, QObject *parent)
    : QObject(parent)
    , m_table(Schema::table(table))
    , m_tableName(table)
    , m_access(access)
{
}

RecordView::~RecordView() = default;

QString RecordView::table() const
{
    return m_tableName;
}

// Returns false in every case, so a caller can record the reason and leave in one statement. The
// table name is filled in only when the error came without one.
bool RecordView::fail(StoreError error)
{
    if (error.table.isEmpty())
        error.table = m_tableName;
    m_error = std::move(error);
    return false;
}

bool RecordView::open(Store *store)
{
    m_error.clear();
    if (!m_table)
        return fail({m_tableName, QString(), QStringLiteral("la tabla no existe")});
    StoreError error;
    if (!store->first(m_tableName, &m_found, &error))
        return fail(error);
    m_store = store;
    // Reached only once the read has succeeded, so a refused open keeps the previous store and
    // row.
    std::swap(m_current, m_found);
    m_noMatch = false;
    m_adding = false;
    m_newRecord.clear();
    Q_EMIT refreshed();
    return true;
}

bool RecordView::close()
{
    if (!m_store)
        return true;
    if (!writeBack())
        return false;
    m_store = nullptr;
    m_current.clear();
    m_adding = false;
    m_newRecord.clear();
    return true;
}

bool RecordView::hasChanges() const
{
    return m_pending && !m_pending->pendingEdits().isEmpty();
}

// Stops at the first text that does not convert. The map may then hold the fields before it, so
// callers must not use it after false. A null map means check only.
bool RecordView::convert(const FieldTexts &texts, QHash<QString, QVariant> *values)
{
    for (const auto &[name, text] : texts) {
        const FieldDef *field = m_table ? m_table->field(name) : nullptr;
        if (!field)
            return fail({m_tableName, name, QStringLiteral("el campo no existe")});
        QString reason;
        const auto stored = FieldConversion::toStorage(field->kind, text, &reason);
        if (!stored)
            return fail({m_tableName, name, reason});
        if (values)
            values->insert(name, *stored);
    }
    return true;
}

bool RecordView::checkFields(const FieldTexts &texts)
{
    m_error.clear();
    return convert(texts, nullptr);
}

bool RecordView::writeBack()
{
    m_error.clear();
    // Having nothing to write counts as success, so close and FindFirst can call this without
    // asking first.
    if (m_access == Access::ReadOnly || !m_store || !m_current.isValid() || !m_pending)
        return true;
    const FieldTexts edits = m_pending->pendingEdits();
    if (edits.isEmpty())
        return true;
    QHash<QString, QVariant> values;
    if (!convert(edits, &values))
        return false;
    StoreError error;
    if (!m_store->update(m_tableName, m_current.key, values, &error))
        return fail(error);
    // The store has accepted the values, so the row in memory takes the same converted ones and
    // Fields shows them without another read. The field lookup cannot give null here: convert has
    // already refused unknown names.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_current.setValue(columnOf(m_table->field(it.key())), it.value());
    // Told only after the update succeeded, so that refused edits stay pending.
    m_pending->editsWritten();
    return true;
}

bool RecordView::FindFirst(const QString &field, const QString &text)
{
    m_error.clear();
    if (!m_store)
        return fail({m_tableName, field, QStringLiteral("la vista no está abierta")});
    if (!writeBack())
        return false;
    StoreError error;
    // Read into the spare row, so that a failure or no match leaves the current
    // record as it was; the two rows trade places and keep their buffers.
    if (!m_store->findFirst(m_tableName, field, text, &m_found, &error, m_hiddenWhenSet))
        return fail(error);
    if (!m_found.isValid()) {
        m_noMatch = true;
        return true;
    }
    m_noMatch = false;
    std::swap(m_current, m_found);
    Q_EMIT refreshed();
    return true;
}

// An empty text stands alike for no current row and for an unknown field; m_error is not touched.
QString RecordView::Fields(const QString &field) const
{
    if (!m_table || !m_current.isValid())
        return QString();
    const FieldDef *def = m_table->field(field);
    if (!def)
        return QString();
    return FieldConversion::toText(def->kind, m_current.value(columnOf(def)));
}

// The pointer must come from m_table's own list, since the position is the distance from its first
// element: in tbDatos, Nombre is the third field and gives 2.
int RecordView::columnOf(const FieldDef *field) const
{
    return int(field - m_table->fields.constData());
}

void RecordView::AddNew()
{
    m_adding = true;
    m_newRecord.clear();
}

bool RecordView::setField(const QString &field, const QVariant &value)
{
    m_error.clear();
    if (!m_adding)
        return fail({m_tableName, field, QStringLiteral("no hay un registro nuevo (falta AddNew)")});
    const FieldDef *def = m_table ? m_table->field(field) : nullptr;
    if (!def)
        return fail({m_tableName, field, QStringLiteral("el campo no existe")});
    QString reason;
    const auto stored = FieldConversion::toStorage(def->kind, value, &reason);
    if (!stored)
        return fail({m_tableName, field, reason});
    m_newRecord.insert(field, *stored);
    return true;
}

bool RecordView::Update()
{
    m_error.clear();
    if (!m_store)
        return fail({m_tableName, QString(), QStringLiteral("la vista no está abierta")});
    if (m_access == Access::ReadOnly)
        return fail({m_tableName, QString(), QStringLiteral("la vista es de solo lectura")});
    if (!m_adding)
        return fail({m_tableName, QString(), QStringLiteral("no hay un registro nuevo (falta AddNew)")});
    StoreError error;
    // A refused insert leaves m_adding and the values in place, so a field can be corrected and
    // Update called again. The current row does not move to the new one.
    if (!m_store->insert(m_tableName, m_newRecord, &error))
        return fail(error);
    m_adding = false;
    m_newRecord.clear();
    return true;
}
