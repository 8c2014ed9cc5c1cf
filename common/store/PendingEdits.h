#pragma once

#include <QList>
#include <QString>

#include <utility>

// Texts for fields of a record, in the order they were given: the first that its
// field refuses is the one a message names.
using FieldTexts = QList<std::pair<QString, QString>>;

// Whoever shows a view's current record for editing: the view asks it for the
// edits still to write before it moves to another record or closes, and tells it
// once they are written.
class PendingEdits
{
public:
    virtual ~PendingEdits() = default;
    virtual FieldTexts pendingEdits() const = 0;
    virtual void editsWritten() = 0;
};
