/*
 * Stores one order row, retrying while another writer holds the database. InsertOrderRecord sets
 * the connection's timeout once, then runs TryInsert up to patience.attempts times with a pause
 * between attempts. TryInsert reports one of three outcomes: committed, transaction not taken or
 * not committed, or statement failed.
 */
#include "extractor/order_insert.h"

#include "common/db/ado_connection.h"
#include "common/orders/order_statements.h"

#include <chrono>
#include <thread>

namespace extractor {

namespace {

enum class Attempt { Stored, Held, Failed };

Attempt TryInsert(common::db::AdoConnection& connection, const common::orders::OrderRecord& record)
{
    // A transaction that cannot begin is treated as held by another writer and tried again.
    if (connection.BeginTrans() <= 0) {
        return Attempt::Held;
    }
    if (!common::orders::InsertOrder(connection, record, common::orders::ExtractedOrderColumns())) {
        connection.RollbackTrans();
        return Attempt::Failed;
    }
    // A commit that fails rolls its transaction back itself.
    return connection.CommitTrans() ? Attempt::Stored : Attempt::Held;
}

}  // namespace

bool InsertOrderRecord(common::db::AdoConnection& connection, const common::orders::OrderRecord& record,
                       const InsertPatience& patience)
{
    connection.SetTimeout(patience.busySeconds, true);
    // With the defaults there are up to 4 attempts and 3 pauses of 2000 ms; with attempts of 0 or
    // less, nothing is tried and the result is false.
    for (int attempt = 1; attempt <= patience.attempts; ++attempt) {
        if (attempt > 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(patience.pauseMilliseconds));
        }
        switch (TryInsert(connection, record)) {
            case Attempt::Stored:
                return true;
            case Attempt::Failed:
                return false;
            case Attempt::Held:
                break;
        }
    }
    return false;
}

}  // namespace extractor
