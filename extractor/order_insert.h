#pragma once
// Writing one extracted order into table [bpt] of the desk's order database.

#include "common/orders/order_record.h"

namespace common::db {
class AdoConnection;
}  // namespace common::db

namespace extractor {

// How long the insert waits for the desk when it holds the database (a print batch
// keeps its transaction while it prints), and how often it tries again after that.
struct InsertPatience {
    int busySeconds = 30;          // wait of each attempt for the other writer
    int attempts = 4;              // attempts in all
    int pauseMilliseconds = 2000;  // pause before the next attempt
};

// Inserts the record as one row in a transaction of its own, the page's texts bound
// as parameters. An attempt that cannot take or commit the transaction (the database
// is held by another writer) is rolled back and tried again, up to the bound; a
// statement that fails is rolled back at once. True when the row was committed.
bool InsertOrderRecord(common::db::AdoConnection& connection, const common::orders::OrderRecord& record,
                       const InsertPatience& patience = {});

}  // namespace extractor
