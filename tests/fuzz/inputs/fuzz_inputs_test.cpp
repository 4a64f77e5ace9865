// The fuzzing harnesses over the committed inputs: every seed of fuzz/corpus and every
// regression input of fuzz/regressions (inputs that once broke a parser) passes its
// harness, and every input folder belongs to a harness.
#include "fuzz/fuzz_targets.h"
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Empty when ORDWELL_SOURCE_DIR is unset; both tests assert on that first, so a missing variable
// fails them instead of quietly finding no inputs.
fs::path FuzzFolder()
{
    const char* source = std::getenv("ORDWELL_SOURCE_DIR");
    return source == nullptr ? fs::path() : fs::path(source) / "fuzz";
}

// One test parameter per registered target, so a new harness gets its own seed and regression test
// automatically.
std::vector<std::string> TargetNames()
{
    std::vector<std::string> names;
    for (const fuzz::Target& target : fuzz::Targets()) {
        names.emplace_back(target.name);
    }
    return names;
}

// The files of fuzz/<kind>/<target>; none when the folder is missing.
std::vector<fs::path> InputsOf(const char* kind, const std::string& target)
{
    // A missing folder gives an empty list; the caller treats that as a failure for seeds but as
    // normal for regressions.
    std::vector<fs::path> inputs;
    const fs::path folder = FuzzFolder() / kind / target;
    if (fs::is_directory(folder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            inputs.push_back(entry.path());
        }
    }
    return inputs;
}

class FuzzInputsTest : public testing::TestWithParam<std::string> {};

TEST_P(FuzzInputsTest, EverySeedAndRegressionInputPasses)
{
    ASSERT_FALSE(FuzzFolder().empty());
    std::vector<fs::path> inputs = InputsOf("corpus", GetParam());
    // EXPECT rather than ASSERT, so regression inputs are still run when a target has no seed.
    EXPECT_FALSE(inputs.empty()) << "no seed for " << GetParam();
    const std::vector<fs::path> regressions = InputsOf("regressions", GetParam());
    inputs.insert(inputs.end(), regressions.begin(), regressions.end());
    const fuzz::Harness run = fuzz::HarnessNamed(GetParam());
    for (const fs::path& input : inputs) {
        const auto bytes = platform::ReadWholeFile(input);
        ASSERT_TRUE(bytes) << input;
        // A harness returns 0 for an input it handled; each file is reported by path when it does
        // not.
        EXPECT_EQ(run(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), 0) << input;
    }
}

// The target name is used as the test name suffix, so it must consist only of letters, digits and
// underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzInputsTest, testing::ValuesIn(TargetNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(FuzzInputs, EveryInputFolderBelongsToAHarness)
{
    ASSERT_FALSE(FuzzFolder().empty());
    for (const char* kind : {"corpus", "regressions"}) {
        // A kind folder that does not exist is skipped, unlike a target's seed folder.
        if (!fs::is_directory(FuzzFolder() / kind)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(FuzzFolder() / kind)) {
            // A stray file, or a folder whose name matches no harness, fails here, so inputs
            // cannot sit unused under a misspelt target.
            EXPECT_TRUE(entry.is_directory() && fuzz::HarnessNamed(entry.path().filename().string()) != nullptr)
                << entry.path();
        }
    }
}

}  // namespace
