#pragma once
// A fresh temporary folder for one test, removed with everything in it when
// the test ends.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

class cTemporaryFolder {
public:
    cTemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentrik-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        mPath = pattern;
    }
    ~cTemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    cTemporaryFolder(const cTemporaryFolder&) = delete;
    cTemporaryFolder& operator=(const cTemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }

    // Writes the file, making its folders.
    std::filesystem::path Write(std::string_view name, std::string_view text) const {
        const std::filesystem::path file = mPath / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    std::filesystem::path mPath;
};
