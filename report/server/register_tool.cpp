// Registers class libraries, as the build does for the program directory it
// assembles: runs each named library's DllRegisterServer.

#include "common/report_registration.h"
#include "platform/native_path.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s library.so...\n", argv[0]);
        return 2;
    }
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = platform::GbkPathOf(std::filesystem::absolute(argv[i]));
        std::string error;
        if (!common::RegisterComServer(path, error)) {
            std::fprintf(stderr, "%s: registration failed\n", argv[i]);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
