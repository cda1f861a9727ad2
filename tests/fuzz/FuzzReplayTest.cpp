// Replays every kept input of every fuzz target: tests/fuzz/regressions/
// <target>/ holds the inputs that once found a fault, which must now load
// (or be refused) cleanly under the sanitizers of the test build.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> KeptInputs(std::string_view target) {
    std::vector<fs::path> inputs;
    const fs::path folder = fs::path(MVK_FUZZ_REGRESSIONS) / std::string(target);
    std::error_code failure;
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        if (it->is_regular_file()) inputs.push_back(it->path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::vector<uint8_t> ReadInput(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzReplayTest : public ::testing::TestWithParam<const sFuzzTarget*> {
protected:
    // Nothing may reach the user's own folders.
    void SetUp() override { FuzzBundleFolder(); }
};

TEST_P(FuzzReplayTest, KeptInputsLoadCleanly) {
    const sFuzzTarget& target = *GetParam();
    for (const fs::path& path : KeptInputs(target.name)) {
        SCOPED_TRACE(path.string());
        const std::vector<uint8_t> input = ReadInput(path);
        target.run(input);
    }
}

// An empty input and one of a single byte reach every loader's shortest
// refusal.
TEST_P(FuzzReplayTest, TinyInputsAreRefusedCleanly) {
    const sFuzzTarget& target = *GetParam();
    for (const std::vector<uint8_t>& input : {std::vector<uint8_t>{}, std::vector<uint8_t>{0xFF}}) {
        target.run(input);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest, ::testing::ValuesIn(FuzzTargets().begin(), FuzzTargets().end()),
                         [](const ::testing::TestParamInfo<const sFuzzTarget*>& info) {
                             std::string name = info.param->name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
