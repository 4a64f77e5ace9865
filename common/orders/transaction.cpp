#include "common/orders/transaction.h"

#include "common/db/ado_connection.h"

namespace common::orders {

bool RunInTransaction(db::AdoConnection& connection, const std::function<bool()>& steps)
{
    const bool began = connection.BeginTrans() > 0;
    if (!steps()) {
        connection.RollbackTrans();
        return false;
    }
    // A commit that fails rolls its transaction back itself.
    return !began || connection.CommitTrans();
}

}  // namespace common::orders
