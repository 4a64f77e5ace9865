// The update's manifest "update.json": any text is parsed; every path the updater
// accepts from it, once converted for the file system, names something inside the
// program directory (never the directory itself, its parent or an absolute path).
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_targets.h"
#include "platform/native_path.h"
#include "updater/update_installation.h"

#include <filesystem>

namespace fuzz {
namespace {

const char kProgramDirectory[] = "/opt/ordwell/";

bool InsideProgramDirectory(const std::string& relative)
{
    const std::filesystem::path target = platform::FsPath(kProgramDirectory + relative).lexically_normal();
    const std::filesystem::path inside = target.lexically_relative(kProgramDirectory);
    return !inside.empty() && inside != "." && *inside.begin() != "..";
}

}  // namespace

int FuzzManifest(const std::uint8_t* data, std::size_t size)
{
    std::vector<updater::ManifestEntry> entries;
    updater::ParseManifest(std::string(InputText(data, size)), entries);
    bool inside = true;
    for (const updater::ManifestEntry& entry : entries) {
        const std::string relative = updater::ManifestRelativePath(entry.mdir, entry.mfile);
        inside = inside && (relative.empty() || InsideProgramDirectory(relative));
    }
    return Holds(inside, "every accepted manifest path stays inside the program directory") ? 0 : 1;
}

}  // namespace fuzz
