#pragma once

#include "store/PendingEdits.h"
#include "store/RecordView.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
struct StoreError;

// A window's text fields bound to fields of one record view's current record:
// filled whenever the view is opened or moves, and what was typed in them since
// is what the view writes back. Parked, the fields are empty and disabled, and
// what the current record holds waits aside, so that nothing of a record the
// window must not show is seen or written.
class FieldBindings : public QObject, public PendingEdits
{
    Q_OBJECT

public:
    explicit FieldBindings(RecordView *view, QObject *parent = nullptr);
    ~FieldBindings() override;

    RecordView *view() const { return m_view; }

    void bind(QLineEdit *edit, const QString &field);
    // Empties the fields (only the given one, when there is one) without that
    // counting as a change, for a window that must show none of the current record's
    // values, e.g. after NoMatch. A change still pending in them is dropped; the
    // next refresh fills them again.
    void blank(QLineEdit *only = nullptr);

    bool hasChanges() const;
    // Converts every pending edit to its field's kind without writing; false, with
    // the first refused in *error, when one does not convert.
    bool validate(StoreError *error) const;

    void park();
    void unpark();
    bool isParked() const { return m_parked; }

    QLineEdit *editFor(const QString &field) const;

    FieldTexts pendingEdits() const override;
    void editsWritten() override;

private:
    struct Binding
    {
        QPointer<QLineEdit> edit;
        QString field;
        QString refreshedText; // what the field showed when last read or written
        QString parkedText;
    };

    void refresh(Binding &binding);
    void refreshAll();

    QPointer<RecordView> m_view;
    QList<Binding> m_bindings;
    bool m_parked = false;
};
