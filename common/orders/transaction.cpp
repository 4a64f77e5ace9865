#include "common/orders/transaction.h"

#include "common/db/ado_connection.h"

namespace common::orders {

bool RunInTransaction(db::AdoConnection& connection, const std::function<bool()>& steps)
{
    if (connection.BeginTrans() <= 0) {
        return false;
    }
    if (!steps()) {
        connection.RollbackTrans();
        return false;
    }
    // A commit that fails rolls its transaction back itself.
    return connection.CommitTrans();
}

}  // namespace common::orders
