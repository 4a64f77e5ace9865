/*
 * Starts an Xvfb server that picks a free display number itself and reports it back through a
 * pipe, then keeps it as ":N" in name_. The constructor does all of the work. name_ is either set
 * there or stays empty if the pipe, the start or the read fails. The destructor stops the server,
 * and Environment() points child programs at the display.
 */
#include "virtual_display.h"

#include "tests/support/stop_process.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace order_test {

VirtualDisplay::VirtualDisplay()
{
    int pipeEnds[2];
    // When no pipe can be made, the server is never started and name_ stays empty.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return;
    }
    const int readEnd = pipeEnds[0];
    const int writeEnd = pipeEnds[1];
    // The server writes the display number it chose to the inherited descriptor.
    server_.setChildProcessModifier([writeEnd] { fcntl(writeEnd, F_SETFD, 0); });
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start("Xvfb", {"-displayfd", QString::number(writeEnd), "-nolisten", "tcp", "-screen", "0", "640x480x24"});
    // Closing the parent's copy leaves the server's as the only write end, so read returns 0 and
    // the loop below ends if the server exits without writing.
    close(writeEnd);
    if (server_.waitForStarted(10000)) {
        std::string number;
        pollfd wait{readEnd, POLLIN, 0};
        char c = 0;
        // Reads one byte at a time, waiting up to 10 s for each, and stops at a newline, end of
        // file, an error or a timeout; "42\n" gives "42" and so the name ":42".
        while (poll(&wait, 1, 10000) > 0 && read(readEnd, &c, 1) == 1 && c != '\n') {
            number += c;
        }
        if (!number.empty()) {
            name_ = ":" + QString::fromStdString(number);
        }
    }
    close(readEnd);
}

VirtualDisplay::~VirtualDisplay()
{
    testing_support::StopProcess(server_);
}

QProcessEnvironment VirtualDisplay::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("DISPLAY", name_);
    return environment;
}

}  // namespace order_test
