#pragma once
// Runs the sample-data builder of this build over the sample plan into a
// folder; true when it succeeded. The test program names the builder and
// the plan through MVK_SAMPLE_DATA_BUILDER and MVK_SAMPLE_SOURCE.

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string SampleDataBuilderCommand(const std::filesystem::path& out) {
    return std::string("\"") + MVK_SAMPLE_DATA_BUILDER + "\" \"" + MVK_SAMPLE_SOURCE + "\" \"" + out.string() +
           "\" > /dev/null";
}

inline bool RunSampleDataBuilder(const std::filesystem::path& out) {
    return std::system(SampleDataBuilderCommand(out).c_str()) == 0;
}
