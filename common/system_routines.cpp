/*
 * Small system helpers for the Qt programs: a wait that keeps events flowing, opening a file with
 * the desktop, reading the primary screen's mode, starting a held or detached thread, converting a
 * QDateTime to Unix time, and drawing random text. They share no state. The helpers that depend on
 * Qt fall back to plain behaviour or return zeros when no application object exists.
 */
#include "common/system_routines.h"

#include "platform/desktop.h"
#include "platform/native_path.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>

namespace common {

void WaitWithMessages(int n)
{
    if (n <= 0) {
        return;
    }
    if (!QCoreApplication::instance()) {
        // n counts microseconds; with no application object the thread simply sleeps for that
        // long.
        std::this_thread::sleep_for(std::chrono::microseconds(n));
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // With events flowing, the wait is rounded up to whole milliseconds: n of 1500 becomes 2 ms,
    // and n of 1 becomes 1 ms.
    timer.start(static_cast<int>((static_cast<int64_t>(n) + 999) / 1000));
    // The nested loop lets other handlers run during the wait; the timer's timeout quits it.
    loop.exec();
}

bool ShellOpen(const std::string& file, const std::string& /*parameters*/, int /*showMode*/,
               const std::function<void()>& failed)
{
    std::error_code error;
    if (file.empty() || !std::filesystem::exists(platform::FsPath(file), error)) {
        return false;
    }
    // parameters and showMode are ignored. A true result only means the file existed and was
    // handed to the desktop together with failed.
    platform::OpenWithDesktop(file, failed);
    return true;
}

void GetDisplayMode(int16_t& colourBits, int16_t& width, int16_t& height, int16_t& refreshRate)
{
    // All four outputs are zeroed first, so an early return without a GUI application or screen
    // leaves zeros.
    colourBits = width = height = refreshRate = 0;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const qreal ratio = screen->devicePixelRatio();
    colourBits = static_cast<int16_t>(screen->depth());
    // geometry is in device-independent pixels; multiplying by the ratio gives physical pixels,
    // e.g. 1280 at ratio 1.5 gives 1920.
    width = static_cast<int16_t>(qRound(screen->geometry().width() * ratio));
    height = static_cast<int16_t>(qRound(screen->geometry().height() * ratio));
    refreshRate = static_cast<int16_t>(qRound(screen->refreshRate()));
}

bool StartThread(const std::function<void(int32_t)>& entry, int32_t parameter, std::thread* handle)
{
    // A thread still owned by handle is detached first, because assigning over a joinable
    // std::thread calls std::terminate.
    if (handle && handle->joinable()) {
        handle->detach();
    }
    try {
        std::thread thread(entry, parameter);
        if (handle) {
            *handle = std::move(thread);
        } else {
            thread.detach();
        }
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

int64_t UnixTime(const QDateTime& time, bool seconds, bool utcPlus8)
{
    if (!time.isValid()) {
        return 0;
    }
    // The date and time fields are read as a wall clock in UTC, or in UTC+8 when asked, whatever
    // time zone the QDateTime carries.
    const int64_t days = time.date().toJulianDay() - QDate(1970, 1, 1).toJulianDay();
    const int64_t epochMs = utcPlus8 ? 8 * 3600 * 1000 : 0;
    // For 1970-01-02 08:00:00 with utcPlus8: days is 1, so ms is 86,400,000 + 28,800,000 -
    // 28,800,000 = 86,400,000, giving 86400 seconds.
    const int64_t ms = days * 86400000 + time.time().msecsSinceStartOfDay() - epochMs;
    const int64_t wholeSeconds = ms / 1000;  // truncated toward zero
    // The millisecond result drops the fraction: 1,500 ms gives 1000.
    return seconds ? wholeSeconds : wholeSeconds * 1000;
}

std::string RandomText(int count, int kind)
{
    if (count <= 0) {
        return {};
    }
    const auto ticks =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // The generator is seeded from the steady clock's milliseconds, so calls made within the same
    // millisecond return the same text.
    std::mt19937 generator(static_cast<uint32_t>(ticks));
    const auto draw = [&generator](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(generator);
    };
    std::string text;
    text.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int c = 0;
        switch (kind) {
            case 1:
                c = draw('0', '9');
                break;
            case 2: {
                // Kind 2 first picks digit, upper case or lower case with equal chance, then a
                // character of that class.
                const int type = draw(1, 3);
                c = type == 1 ? draw('0', '9') : type == 2 ? draw('A', 'Z') : draw('a', 'z');
                break;
            }
            case 3:
                // Kind 3 takes a digit a quarter of the time, and otherwise any printable ASCII
                // character from '!' to '~'.
                c = draw(1, 4) == 1 ? draw('0', '9') : draw(0x21, 0x7E);
                break;
            default:
                c = draw(1, 2) == 1 ? draw('A', 'Z') : draw('a', 'z');
                break;
        }
        text.push_back(static_cast<char>(c));
    }
    return text;
}

}  // namespace common
