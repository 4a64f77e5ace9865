/*
 * Sends a terminate request, then a kill after ten seconds, waiting up to five more seconds for
 * the process to end.
 */
#include "tests/support/stop_process.h"

namespace testing_support {

void StopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

}  // namespace testing_support
