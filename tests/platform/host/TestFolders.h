/*
 * The bundle and Documents folders are settings shared by the whole process, which cTestFolders
 * swaps while it lives. Nested objects must therefore end in reverse order, as local variables do,
 * or the wrong folders are put back. The free functions make recognisable bytes and move whole
 * files in and out of memory.
 */
#pragma once
// Gives a test its own bundle and Documents folders under a fresh temporary
// folder, and puts the previous folders back when it ends.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/HostFolders.h"

class cTestFolders {
public:
    // The previous folders are read before the body sets new ones. If the body throws, the
    // destructor does not run, so the settings are changed last, once both folders exist.
    cTestFolders()
        : mPreviousBundle(GetBundleFolder()), mPreviousDocuments(GetDocumentsFolder()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mvk-files-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters, so it needs a string of its
        // own to change.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        mRoot = pattern;
        mBundle = mRoot / "bundle";
        mDocuments = mRoot / "Documents";
        std::filesystem::create_directories(mBundle);
        std::filesystem::create_directories(mDocuments);
        SetBundleFolder(mBundle.string());
        SetDocumentsFolder(mDocuments.string());
    }
    ~cTestFolders() {
        // The settings go back first, so they do not name a folder that is already removed.
        SetBundleFolder(mPreviousBundle);
        SetDocumentsFolder(mPreviousDocuments);
        // With an error code remove_all reports a failure instead of throwing, which in a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
    // A copy would put the folders back and remove the root a second time.
    cTestFolders(const cTestFolders&) = delete;
    cTestFolders& operator=(const cTestFolders&) = delete;

    const std::filesystem::path& Root() const { return mRoot; }
    const std::filesystem::path& Bundle() const { return mBundle; }
    const std::filesystem::path& Documents() const { return mDocuments; }

private:
    std::string mPreviousBundle;
    std::string mPreviousDocuments;
    std::filesystem::path mRoot;
    std::filesystem::path mBundle;
    std::filesystem::path mDocuments;
};

// Bytes that differ from their neighbours and between seeds, so a misplaced
// chunk shows.
inline std::vector<uint8_t> PatternBytes(size_t count, uint8_t seed) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) {
        // Neighbours differ by 131 or 132. The i / 251 term stops a repeat every 256 bytes: with
        // seed 9, byte 0 is 9 but byte 256 is 10.
        bytes[i] = static_cast<uint8_t>((i * 131 + i / 251 + seed) & 0xFF);
    }
    return bytes;
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // Replaces a file that is already there. The folder must exist, as it is not made here.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void WriteWholeFile(const std::filesystem::path& path, std::string_view text) {
    WriteWholeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty result, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

// Only the characters of the text, with no closing null added.
inline std::vector<uint8_t> Bytes(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A buffer's size as the 32-bit counts of the engine's interfaces.
inline uint32_t SizeOf(const std::vector<uint8_t>& bytes) { return static_cast<uint32_t>(bytes.size()); }
