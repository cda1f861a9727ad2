#include "platform/host/HostFolders.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace {

// Set at start-up, read by loader and audio threads afterwards.
class cHostFolders {
public:
    void SetBundle(std::string_view path) {
        std::lock_guard lock(mMutex);
        mBundle = path;
    }
    std::string Bundle() const {
        std::lock_guard lock(mMutex);
        return mBundle;
    }
    void SetDocuments(std::string_view path) {
        std::lock_guard lock(mMutex);
        mDocuments = std::string(path);
    }
    std::string Documents() {
        std::lock_guard lock(mMutex);
        if (!mDocuments) {
            mDocuments = DefaultDocumentsFolder();
        }
        return *mDocuments;
    }

private:
    mutable std::mutex mMutex;
    std::string mBundle = ".";
    std::optional<std::string> mDocuments;
};

cHostFolders& Folders() {
    static cHostFolders folders;
    return folders;
}

}  // namespace

std::string JoinFolderPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

std::string DefaultDocumentsFolder(const char* xdgDataHome, const char* home) {
    std::string dataHome;
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        dataHome = xdgDataHome;
    } else {
        // A relative XDG_DATA_HOME is invalid and must be ignored.
        dataHome = JoinFolderPath(home != nullptr ? home : "", ".local/share");
    }
    return JoinFolderPath(dataHome, "mvk/Documents");
}

std::string DefaultDocumentsFolder() {
    return DefaultDocumentsFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

void SetBundleFolder(std::string_view path) { Folders().SetBundle(path); }

std::string GetBundleFolder() { return Folders().Bundle(); }

void SetDocumentsFolder(std::string_view path) { Folders().SetDocuments(path); }

std::string GetDocumentsFolder() { return Folders().Documents(); }

bool EnsureDocumentsFolder() {
    std::error_code error;
    const std::filesystem::path folder(GetDocumentsFolder());
    std::filesystem::create_directories(folder, error);
    return !error && std::filesystem::is_directory(folder, error);
}
