#include "platform/ado/busy_deadline.h"

#include <QThread>
#include <QVariant>
#include <algorithm>

namespace platform::ado {

namespace {

// The deadline is kept on the thread's QThread object rather than in a variable of
// this code: the report engine's library carries a copy of this code of its own, and
// its list queries must see the deadline of the action that runs them.
constexpr const char* kDeadlineProperty = "ordwellBusyDeadline";

void SetCurrent(std::optional<BusyDeadline::Clock::time_point> deadline)
{
    QThread::currentThread()->setProperty(
        kDeadlineProperty, deadline ? QVariant(static_cast<qint64>(deadline->time_since_epoch().count())) : QVariant());
}

}  // namespace

BusyDeadline::BusyDeadline(std::chrono::milliseconds budget) : outer_(Current())
{
    const Clock::time_point deadline = Clock::now() + budget;
    SetCurrent(outer_ ? std::min(*outer_, deadline) : deadline);
}

BusyDeadline::~BusyDeadline()
{
    SetCurrent(outer_);
}

std::optional<BusyDeadline::Clock::time_point> BusyDeadline::Current()
{
    const QVariant deadline = QThread::currentThread()->property(kDeadlineProperty);
    if (!deadline.isValid()) {
        return std::nullopt;
    }
    return Clock::time_point(Clock::duration(deadline.toLongLong()));
}

}  // namespace platform::ado
