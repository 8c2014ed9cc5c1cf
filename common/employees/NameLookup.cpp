#include "NameLookup.h"

#include "store/RecordView.h"
#include "store/Schema.h"

namespace {
const QString nombreField = QStringLiteral("Nombre");
}

NameLookup::NameLookup(QObject *parent)
    : QObject(parent)
    // Read-write: an operator's edit of the number shown is the record's.
    , m_view(new RecordView(Schema::datos(), RecordView::Access::ReadWrite, this))
{
    // A dismissed employee's name is one nobody has: the employee found before stays.
    m_view->setHiddenWhenSet(Schema::baja());
}

QString NameLookup::numberField()
{
    return QStringLiteral("NúmeroControl");
}

bool NameLookup::find(const QString &name)
{
    return m_view->FindFirst(nombreField, name);
}

bool NameLookup::found() const
{
    return !m_view->NoMatch();
}

QString NameLookup::number() const
{
    return m_view->Fields(numberField());
}

const StoreError &NameLookup::lastError() const
{
    return m_view->lastError();
}
