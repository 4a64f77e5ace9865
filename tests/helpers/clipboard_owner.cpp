// Test helper: a second X client for the extractor's clipboard tests.
//   clipboard_owner own <file> [seconds]  puts the file's text (GBK) on the clipboard,
//       prints "owned" and serves it until it is ended or the seconds (default 60)
//       run out. (A client that empties the clipboard does not tell the owner.)
//   clipboard_owner read                   prints the clipboard's text (UTF-8).
#include "platform/gbk.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (argc >= 2 && std::strcmp(argv[1], "read") == 0) {
        std::fputs(clipboard->text().toUtf8().constData(), stdout);
        return 0;
    }
    if (argc < 3 || std::strcmp(argv[1], "own") != 0) {
        std::fputs("usage: clipboard_owner own <file> [seconds] | read\n", stderr);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    clipboard->setText(platform::GbkToQString(bytes.str()));
    if (!clipboard->ownsClipboard()) {
        std::fputs("could not own the clipboard\n", stderr);
        return 4;
    }
    const int seconds = argc >= 4 ? std::atoi(argv[3]) : 60;
    QTimer::singleShot(seconds * 1000, &app, [&] { app.exit(0); });
    std::puts("owned");
    std::fflush(stdout);
    return app.exec();
}
