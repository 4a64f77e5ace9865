// The fuzzing harnesses over the committed inputs: every seed of fuzz/corpus and every
// regression input of fuzz/regressions (inputs that once broke a parser) passes its
// harness, and every input folder belongs to a harness.
#include "fuzz/fuzz_targets.h"
#include "platform/atomic_file.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path FuzzFolder()
{
    const char* source = std::getenv("ORDWELL_SOURCE_DIR");
    return source == nullptr ? fs::path() : fs::path(source) / "fuzz";
}

std::vector<std::string> TargetNames()
{
    std::vector<std::string> names;
    for (const fuzz::Target& target : fuzz::Targets()) {
        names.emplace_back(target.name);
    }
    return names;
}

class FuzzInputsTest : public testing::TestWithParam<std::string> {};

TEST_P(FuzzInputsTest, EverySeedAndRegressionInputPasses)
{
    ASSERT_FALSE(FuzzFolder().empty());
    const fuzz::Harness run = fuzz::HarnessNamed(GetParam());
    int seeds = 0;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path folder = FuzzFolder() / kind / GetParam();
        if (!fs::is_directory(folder)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const auto bytes = platform::ReadWholeFile(entry.path());
            ASSERT_TRUE(bytes) << entry.path();
            EXPECT_EQ(run(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), 0) << entry.path();
            seeds += std::string(kind) == "corpus";
        }
    }
    EXPECT_GT(seeds, 0) << "no seed for " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzInputsTest, testing::ValuesIn(TargetNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(FuzzInputs, EveryInputFolderBelongsToAHarness)
{
    ASSERT_FALSE(FuzzFolder().empty());
    for (const char* kind : {"corpus", "regressions"}) {
        if (!fs::is_directory(FuzzFolder() / kind)) {
            continue;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(FuzzFolder() / kind)) {
            EXPECT_TRUE(entry.is_directory() && fuzz::HarnessNamed(entry.path().filename().string()) != nullptr)
                << entry.path();
        }
    }
}

}  // namespace
