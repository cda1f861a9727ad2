/*
 * Finds, lists and reads files below one asset folder. URLForAsset is the gate from a name to a
 * path, and ListDirectory goes through it before it calls the lister, so both apply the same name
 * rules. Failures come back as empty results or false with a reason; only OpenOrStop ends the
 * program.
 */
#include "services/state/BVFileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

std::optional<std::vector<std::string>> ListFolderEntries(const fs::path& folder) {
    std::error_code failure;
    fs::directory_iterator entries(folder, failure);
    if (failure) return std::nullopt;
    std::vector<std::string> names;
    for (const fs::directory_iterator end; entries != end; entries.increment(failure)) {
        if (failure) return std::nullopt;
        names.push_back(entries->path().filename().string());
    }
    // An iterator that fails becomes the end iterator, which ends the loop. This check tells a
    // listing that broke off from a complete one.
    if (failure) return std::nullopt;
    return names;
}

std::optional<BVFileSystem> BVFileSystem::Open(fs::path assetBundle, tFolderLister lister) {
    std::error_code failure;
    if (!fs::is_directory(assetBundle, failure)) return std::nullopt;
    return BVFileSystem(std::move(assetBundle), std::move(lister));
}

BVFileSystem BVFileSystem::OpenOrStop(const fs::path& assetBundle) {
    std::optional<BVFileSystem> fileSystem = Open(assetBundle);
    if (!fileSystem) {
        std::fprintf(stderr,
                     "ZentrikMobile: the asset folder %s is missing; the library cannot run "
                     "without it\n",
                     assetBundle.c_str());
        std::abort();
    }
    return std::move(*fileSystem);
}

std::optional<fs::path> BVFileSystem::URLForAsset(std::string_view name) const {
    // An empty name would otherwise resolve to the asset folder itself, which exists.
    if (name.empty()) return std::nullopt;
    // Whole components are compared, so "a..b.png" passes, while "Lang/../SDK.config" is refused
    // although it would lead back inside.
    for (const fs::path& component : fs::path(name)) {
        if (component == "..") return std::nullopt;
    }
    // Appended as text: fs::path's "/" would let an absolute name replace
    // the folder.
    fs::path asset = mAssetBundle;
    asset += '/';
    // With the folder "/app/assets", the name "/x.png" becomes "/app/assets//x.png".
    asset += name;
    std::error_code failure;
    if (!fs::exists(asset, failure)) return std::nullopt;
    return asset;
}

std::vector<std::string> BVFileSystem::ListDirectory(std::string_view name) const {
    const std::optional<fs::path> folder = URLForAsset(name);
    if (!folder) return {};
    std::optional<std::vector<std::string>> names = mLister(*folder);
    if (!names) return {};
    std::erase_if(*names, [](const std::string& entry) { return entry.starts_with('.'); });
    return std::move(*names);
}

bool ReadWholeFile(const fs::path& file, std::string& bytes, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    // Replaces whatever bytes held before; an empty file succeeds and leaves it empty.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + file.string();
        return false;
    }
    return true;
}
