/*
 * Sets the store's audit action for its lifetime; destruction clears it rather than restoring an
 * earlier one.
 */
#include "AuditScope.h"

#include "Store.h"

AuditScope::AuditScope(Store &store, const QString &action, Kind kind, const QString &detail)
    : m_store(store)
{
    m_store.setAuditAction(Store::AuditAction{action, detail, kind == Kind::Summary});
}

AuditScope::~AuditScope()
{
    m_store.setAuditAction(std::nullopt);
}
