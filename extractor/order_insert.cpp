#include "extractor/order_insert.h"

#include "common/db/ado_connection.h"

#include <chrono>
#include <thread>

namespace {

const char* const kInsertStatement =
    "INSERT INTO [bpt] (hbname,hbuyer_nick,hbcom,hbmobile,hbphone,hbzip,hbstate,hbcity,hbdistrict,hbaddress,"
    "hgoods,hnote1,hpnum,hkey,hprinted,hpno,hseller_memo,hbuyer_message,hexpno) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

std::vector<AdoValue> Parameters(const OrderRecord& r)
{
    // In the order of the statement's columns.
    return {r.hbname,  r.hbuyer_nick,  r.hbcom,          r.hbmobile, r.hbphone,
            r.hbzip,   r.hbstate,      r.hbcity,         r.hbdistrict, r.hbaddress,
            r.hgoods,  r.hnote1,       r.hpnum,          r.hkey,     r.hprinted,
            r.hpno,    r.hseller_memo, r.hbuyer_message, r.hexpno};
}

enum class Attempt { Stored, Held, Failed };

Attempt TryInsert(AdoConnection& connection, const std::vector<AdoValue>& parameters)
{
    if (connection.BeginTrans() <= 0) {
        return Attempt::Held;
    }
    if (!connection.Execute(kInsertStatement, parameters)) {
        connection.RollbackTrans();
        return Attempt::Failed;
    }
    if (!connection.CommitTrans()) {
        connection.RollbackTrans();
        return Attempt::Held;
    }
    return Attempt::Stored;
}

}  // namespace

bool InsertOrderRecord(AdoConnection& connection, const OrderRecord& record, const InsertPatience& patience)
{
    connection.SetTimeout(patience.busySeconds, true);
    const std::vector<AdoValue> parameters = Parameters(record);
    for (int attempt = 1; attempt <= patience.attempts; ++attempt) {
        if (attempt > 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(patience.pauseMilliseconds));
        }
        switch (TryInsert(connection, parameters)) {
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
