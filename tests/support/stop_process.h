#pragma once
// Ending a helper process a test started.

#include <QProcess>

namespace testing_support {

// Asks the process to end, and kills it when it has not ended within ten seconds.
void StopProcess(QProcess& process);

}  // namespace testing_support
