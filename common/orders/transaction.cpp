#include "common/orders/transaction.h"

#include "common/db/ado_connection.h"

namespace common::orders {

bool RunInTransaction(db::AdoConnection& connection, const std::function<bool()>& steps)
{
    const bool began = connection.BeginTrans() > 0;
    bool ok = steps();
    if (ok && began) {
        ok = connection.CommitTrans();
    }
    if (!ok) {
        connection.RollbackTrans();
    }
    return ok;
}

}  // namespace common::orders
