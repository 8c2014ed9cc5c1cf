/*
 * Opens the employee database for one audit row; a failure to open or append fills problem, if
 * given.
 */
#include "AuditNote.h"

#include "EmployeeDatabase.h"
#include "Store.h"

bool AuditNote::append(const AuditEntry &entry, QString *problem)
{
    StoreError error;
    const std::unique_ptr<Store> store = EmployeeDatabase::open(&error);
    if (store && store->appendAudit(entry, &error))
        return true;
    if (problem)
        *problem = error.message();
    return false;
}
