#pragma once
// An X server of the test's own (Xvfb on a free display number), ended with the
// object, and the environment for programs that are to use it.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace order_test {

class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", or empty when the server could not be started.
    const QString& Name() const { return name_; }

    // This process's environment with DISPLAY set to the server and no window-system
    // choice of its own (QT_QPA_PLATFORM and WAYLAND_DISPLAY removed).
    QProcessEnvironment Environment() const;

private:
    QProcess server_;
    QString name_;
};

}  // namespace order_test
