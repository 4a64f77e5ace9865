#pragma once
// Small system routines the programs share: a wait that keeps the windows working,
// opening a file with the desktop's opener, the display mode, worker threads, Unix
// time stamps and random texts. Texts are GBK.

#include <QDateTime>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace common {

// Waits n microseconds while the event loop keeps running, so window handlers can
// run before it returns (callers guard against being entered twice). Without an
// application object it simply sleeps.
void WaitWithMessages(int n);

// Opens the file with the desktop's opener (platform::OpenWithDesktop, not waited for).
// False only when the file does not exist. parameters and showMode have no counterpart
// in the opener and are not used. When failed is given it runs later, in the event
// loop, if the opener ends reporting that it could not open the file (or cannot be run
// at all).
bool ShellOpen(const std::string& file, const std::string& parameters = "", int showMode = 0,
               const std::function<void()>& failed = {});

// Colour bits, width, height and refresh rate of the display, as the programs keep it.
struct ScreenModeRecord {
    std::int16_t colourBits = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int16_t refreshRate = 0;
};

// Colour bits, width, height (device pixels) and refresh rate (Hz, rounded) of the
// primary screen, each cut to 16 bits; all 0 without a screen.
void GetDisplayMode(int16_t& colourBits, int16_t& width, int16_t& height, int16_t& refreshRate);

// Starts entry(parameter) on a new thread. With handle given, the thread is stored
// there for the caller to join or detach (a thread it held before is detached first);
// without, the thread is detached. True when the thread was created.
bool StartThread(const std::function<void(int32_t)>& entry, int32_t parameter = 0, std::thread* handle = nullptr);

// Whole seconds (truncated toward zero) from the epoch 1970-01-01 08:00:00 (or
// 00:00:00 when utcPlus8 is false) to time, both taken as the date and time they show;
// times 1000 when seconds is false.
int64_t UnixTime(const QDateTime& time, bool seconds = true, bool utcPlus8 = true);

// count random characters (empty for count <= 0), by kind: 1 digits; 2 digits, capital
// and small letters (each class a third of the draws); 3 digits (a quarter) or any
// printable ASCII but the space; anything else capital or small letters. Seeded from
// the clock on every call.
std::string RandomText(int count, int kind);

}  // namespace common
