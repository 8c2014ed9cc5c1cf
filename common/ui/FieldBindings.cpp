/*
 * Tells typed text from stored text by comparing each line edit with refreshedText, its baseline.
 * The view's refreshed signal refills the fields and baselines through refresh; pendingEdits hands
 * the view the differences, and editsWritten makes the present texts the new baseline. While
 * parked, refreshes go to parkedText instead of the line edits.
 */
#include "FieldBindings.h"

#include "store/RecordView.h"
#include "store/StoreError.h"

#include <QLineEdit>

FieldBindings::FieldBindings(RecordView *view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{
    view->setPendingEdits(this);
    connect(view, &RecordView::refreshed, this, &FieldBindings::refreshAll);
}

FieldBindings::~FieldBindings()
{
    // The view may be destroyed first; m_view is null then.
    if (m_view)
        m_view->setPendingEdits(nullptr);
}

void FieldBindings::bind(QLineEdit *edit, const QString &field)
{
    m_bindings.append({edit, field, QString(), QString()});
    if (m_view && m_view->isOpen())
        refresh(m_bindings.last());
}

void FieldBindings::blank(QLineEdit *only)
{
    for (Binding &binding : m_bindings) {
        if (only && binding.edit != only)
            continue;
        // Baseline and field are emptied together, so pendingEdits finds no difference between
        // them.
        binding.refreshedText = QString();
        if (binding.edit)
            binding.edit->setText(QString());
    }
}

void FieldBindings::refresh(Binding &binding)
{
    binding.refreshedText = m_view->Fields(binding.field);
    // A refresh while parked replaces the text put aside, so unpark shows the newly read value and
    // not what was typed before.
    if (m_parked)
        binding.parkedText = binding.refreshedText;
    else if (binding.edit)
        binding.edit->setText(binding.refreshedText);
}

void FieldBindings::refreshAll()
{
    for (Binding &binding : m_bindings)
        refresh(binding);
}

FieldTexts FieldBindings::pendingEdits() const
{
    FieldTexts edits;
    // The emptied fields differ from their baselines and would otherwise count as edits that erase
    // the values.
    if (m_parked)
        return edits;
    for (const Binding &binding : m_bindings) {
        if (binding.edit && binding.edit->text() != binding.refreshedText)
            edits.append({binding.field, binding.edit->text()});
    }
    return edits;
}

bool FieldBindings::hasChanges() const
{
    return !pendingEdits().isEmpty();
}

bool FieldBindings::validate(StoreError *error) const
{
    if (!m_view || m_view->checkFields(pendingEdits()))
        return true;
    if (error)
        *error = m_view->lastError();
    return false;
}

void FieldBindings::editsWritten()
{
    for (Binding &binding : m_bindings) {
        if (binding.edit)
            binding.refreshedText = binding.edit->text();
    }
}

void FieldBindings::park()
{
    // A second pass would overwrite parkedText with the already emptied fields.
    if (m_parked)
        return;
    m_parked = true;
    for (Binding &binding : m_bindings) {
        if (!binding.edit)
            continue;
        binding.parkedText = binding.edit->text();
        binding.edit->clear();
        binding.edit->setEnabled(false);
    }
}

void FieldBindings::unpark()
{
    if (!m_parked)
        return;
    m_parked = false;
    for (Binding &binding : m_bindings) {
        if (!binding.edit)
            continue;
        // The baseline is not touched here, so an edit survives parking: "Ana" read, "Eva" typed,
        // parked and unparked without a refresh is still pending as "Eva".
        binding.edit->setText(binding.parkedText);
        binding.edit->setEnabled(true);
        binding.parkedText.clear();
    }
}

QLineEdit *FieldBindings::editFor(const QString &field) const
{
    for (const Binding &binding : m_bindings) {
        if (binding.field == field)
            return binding.edit;
    }
    return nullptr;
}
