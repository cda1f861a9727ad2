/*
 * Keeps the bundle, documents and music folder paths for the whole process and works out defaults
 * from the environment. One mutex-guarded object holds all three paths, and the free setters and
 * getters go through it. Documents and music are resolved on their first read unless they were set
 * before, and the result is then kept, so later changes to the environment go unnoticed.
 */
#include "platform/host/HostFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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
    // Returns a copy, so the caller's string stays valid when another thread sets the folder
    // later.
    std::string Bundle() const {
        std::lock_guard lock(mMutex);
        return mBundle;
    }
    void SetDocuments(std::string_view path) {
        std::lock_guard lock(mMutex);
        mDocuments = std::string(path);
    }
    // Not const, because the first read stores the default it computes.
    std::string Documents() {
        std::lock_guard lock(mMutex);
        if (!mDocuments) {
            mDocuments = DefaultDocumentsFolder();
        }
        return *mDocuments;
    }
    void SetMusic(std::string_view path) {
        std::lock_guard lock(mMutex);
        mMusic = std::string(path);
    }
    std::string Music() {
        std::lock_guard lock(mMutex);
        // The default may read a file, and other callers wait on the lock meanwhile. The mutex is
        // not recursive, so DefaultMusicFolder must not call back into this object.
        if (!mMusic) mMusic = DefaultMusicFolder();
        return *mMusic;
    }

private:
    mutable std::mutex mMutex;
    std::string mBundle = ".";
    // Empty means "not set yet"; a folder explicitly set to an empty string counts as set and is
    // not replaced by the default.
    std::optional<std::string> mDocuments;
    std::optional<std::string> mMusic;
};

// The value of XDG_MUSIC_DIR in a user-dirs.dirs text, "$HOME" put in;
// empty when it is missing, not quoted, or neither "$HOME/..." nor
// absolute.
std::string MusicDirOf(std::string_view text, std::string_view home) {
    constexpr std::string_view kKey = "XDG_MUSIC_DIR=";
    constexpr std::string_view kHome = "$HOME";
    std::string found;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // May land one past the end after a last line without a newline; the loop condition then
        // stops the scan.
        at = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
        if (!line.starts_with(kKey)) continue;
        std::string_view value = line.substr(kKey.size());
        // The size check comes first so that a lone quote is not taken for both the opening and
        // the closing one.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        // The character after "$HOME" must be a slash, so "$HOMES/x" is not mistaken for a path
        // under home.
        if (value.starts_with(kHome) && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
            std::string_view rest = value.substr(kHome.size());
            // "$HOME" alone turns the folder off.
            if (rest.empty() || rest == "/") continue;
            // Drops the slash from rest, since JoinFolderPath puts one in where needed.
            found = JoinFolderPath(home, rest.substr(1));
        } else if (value.starts_with('/')) {
            found = std::string(value);
        }
    }
    return found;
}

// Built on first use, which C++ guarantees to happen once even when several threads arrive
// together.
cHostFolders& Folders() {
    static cHostFolders folders;
    return folders;
}

}  // namespace

// Looks only at the end of folder: a name that starts with "/" keeps it, so "/a" and "/b" give
// "/a//b".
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
    // An empty value fails this test too, as its first character is the terminator.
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

std::string DefaultMusicFolder(const char* xdgConfigHome, const char* home) {
    const std::string homeFolder = home != nullptr ? home : "";
    const std::string configHome = xdgConfigHome != nullptr && xdgConfigHome[0] == '/'
                                       ? std::string(xdgConfigHome)
                                       : JoinFolderPath(homeFolder, ".config");
    std::ifstream file(JoinFolderPath(configHome, "user-dirs.dirs"));
    // A file that cannot be opened is no error; like one without a usable entry, it leads to the
    // "Music" fallback.
    if (file) {
        std::ostringstream text;
        text << file.rdbuf();
        std::string music = MusicDirOf(text.str(), homeFolder);
        if (!music.empty()) return music;
    }
    return JoinFolderPath(homeFolder, "Music");
}

std::string DefaultMusicFolder() {
    return DefaultMusicFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

void SetMusicFolder(std::string_view path) { Folders().SetMusic(path); }

std::string GetMusicFolder() { return Folders().Music(); }

void SetBundleFolder(std::string_view path) { Folders().SetBundle(path); }

std::string GetBundleFolder() { return Folders().Bundle(); }

void SetDocumentsFolder(std::string_view path) { Folders().SetDocuments(path); }

std::string GetDocumentsFolder() { return Folders().Documents(); }

bool EnsureDocumentsFolder() {
    std::error_code error;
    const std::filesystem::path folder(GetDocumentsFolder());
    std::filesystem::create_directories(folder, error);
    // create_directories returns false for a folder that already exists, so its result is not
    // used. The error code and the check that the path really is a directory decide instead.
    return !error && std::filesystem::is_directory(folder, error);
}
