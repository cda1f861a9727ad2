#pragma once
// The sample data set that the build writes once for this tree (tools/),
// named by MVK_SAMPLE_DATA: tests read it where it lies, and one that
// changes files works on a copy.

#include <filesystem>
#include <string>
#include <system_error>

inline std::filesystem::path SampleDataSet() { return MVK_SAMPLE_DATA; }

// Copies the set into `to`, made anew; false with the reason.
inline bool CopySampleDataSet(const std::filesystem::path& to, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code failed;
    fs::remove_all(to, failed);
    if (!fs::is_regular_file(SampleDataSet() / "game.pak", failed)) {
        error = "no sample data set at " + SampleDataSet().string() + " (built with the tests)";
        return false;
    }
    fs::copy(SampleDataSet(), to, fs::copy_options::recursive, failed);
    if (failed) {
        error = "cannot copy the sample data set to " + to.string() + ": " + failed.message();
        return false;
    }
    return true;
}
