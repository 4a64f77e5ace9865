#pragma once
// A session through the system's ODBC driver manager, for sources that no built-in
// engine serves (server databases, other drivers). Texts cross as UTF-16.

#include "platform/ado/session.h"

#include <memory>
#include <string>

namespace platform::ado {

// Connects with an ODBC connection string (GBK) without prompting; null with the
// driver manager's or driver's message when that fails.
std::unique_ptr<Session> OpenOdbcSession(const std::string& gbkConnectionString, int loginTimeoutSeconds,
                                         std::string& error);

}  // namespace platform::ado
