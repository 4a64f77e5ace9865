#pragma once
// Running steps in one transaction of a connection.

#include <functional>

namespace common::db {
class AdoConnection;
}  // namespace common::db

namespace common::orders {

// Begins a transaction, runs the steps and commits; rolls back when a step or the
// commit fails. True when the steps succeeded and were committed. When the transaction
// cannot begin (the database held by another program, or not writable) no step runs:
// steps run alone could leave half of an action done.
bool RunInTransaction(db::AdoConnection& connection, const std::function<bool()>& steps);

}  // namespace common::orders
