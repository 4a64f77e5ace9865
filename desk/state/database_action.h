#pragma once
// One user action on the databases (saving, adding, deleting, clearing orders, senders,
// numbering, an import, a print batch, and the list query that follows). Every busy
// wait of the action, on every connection, shares kWait in total: a database that
// another program holds stops the action at its first busy step, and the action never
// waits a second time. The busy cursor shows while the action lives; message boxes
// shown meanwhile keep the normal pointer. Open one on the stack around the action:
//
//     const state::DatabaseAction action;
//     if (!common::orders::RunInTransaction(state.OrdersConnection(), ...)) { ... }
//
// Actions nest: an inner one (the list query of a save) shares the outer one's time.

#include "platform/ado/busy_deadline.h"

#include <chrono>

namespace desk::state {

class DatabaseAction {
public:
    static constexpr std::chrono::seconds kWait{10};

    DatabaseAction();
    ~DatabaseAction();
    DatabaseAction(const DatabaseAction&) = delete;
    DatabaseAction& operator=(const DatabaseAction&) = delete;

private:
    platform::ado::BusyDeadline deadline_{kWait};
};

}  // namespace desk::state
