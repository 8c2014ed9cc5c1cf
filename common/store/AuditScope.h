#pragma once

#include <QString>

class Store;

// While it lives, the store's writes are recorded as one action of the caller's:
// a summary counts every record written and leaves one row when the transaction
// commits (a copy, with where it came from); otherwise each write keeps its own
// row under the action's name.
class AuditScope
{
public:
    enum class Kind { Summary, EachWrite };

    AuditScope(Store &store, const QString &action, Kind kind, const QString &detail = QString());
    ~AuditScope();
    AuditScope(const AuditScope &) = delete;
    AuditScope &operator=(const AuditScope &) = delete;

private:
    Store &m_store;
};
