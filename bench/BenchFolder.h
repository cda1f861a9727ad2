#pragma once
// A fresh folder under the system's temporary folder for one benchmark, gone
// with everything in it when the benchmark ends.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

class cBenchFolder {
public:
    explicit cBenchFolder(std::string_view prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        mPath = pattern;
    }
    ~cBenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    cBenchFolder(const cBenchFolder&) = delete;
    cBenchFolder& operator=(const cBenchFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};
