#pragma once
// A deadline shared by the busy waits of one user action. While a BusyDeadline lives on
// a thread, a statement or transaction of any SQLite connection on that thread that
// finds its database held by another program waits no later than the deadline (nor
// longer than its connection's own timeout); once the deadline has passed, a busy
// database fails at once. One action thus waits at most its budget in total and stops
// at its first busy step instead of waiting again at the next:
//
//     const platform::ado::BusyDeadline wait(std::chrono::seconds(10));
//     if (connection.BeginTrans() > 0) { ... }   // BeginTrans and every statement
//                                                 // after it share the 10 s
//
// Deadlines nest: an inner one never ends later than the one around it.

#include <chrono>
#include <optional>

namespace platform::ado {

class BusyDeadline {
public:
    using Clock = std::chrono::steady_clock;

    explicit BusyDeadline(std::chrono::milliseconds budget);
    ~BusyDeadline();
    BusyDeadline(const BusyDeadline&) = delete;
    BusyDeadline& operator=(const BusyDeadline&) = delete;

    // The deadline in force on this thread; nothing outside every BusyDeadline.
    static std::optional<Clock::time_point> Current();

private:
    std::optional<Clock::time_point> outer_;
};

}  // namespace platform::ado
