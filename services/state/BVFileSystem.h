#pragma once
// The reader of the library's packaged assets (configuration document,
// language tables, images): a folder of files whose names are paths inside
// it ("SDK.config", "Lang/lang_fr.json"). It answers where a named asset lies
// and which names an asset folder holds, afresh from the file system each
// time. Read-only after it is made, so any thread may use it.
//
// Names stay inside the asset folder: a name with a ".." component finds
// nothing, and a leading "/" stays part of the name rather than making it
// absolute.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The names in a folder in the order the file system gives them; none when
// it cannot be listed (a plain file, no access). A test passes a lister of its
// own where the order matters.
using tFolderLister =
    std::function<std::optional<std::vector<std::string>>(const std::filesystem::path& folder)>;

std::optional<std::vector<std::string>> ListFolderEntries(const std::filesystem::path& folder);

class BVFileSystem {
public:
    // The file system over the asset folder, or none when it is not a folder.
    static std::optional<BVFileSystem> Open(std::filesystem::path assetBundle,
                                            tFolderLister lister = ListFolderEntries);
    // The same, or a message naming the folder and the end of the program:
    // the library is packaged without its assets and cannot run.
    static BVFileSystem OpenOrStop(const std::filesystem::path& assetBundle);

    // The path of the named asset (a file or a folder), or none when the
    // folder holds nothing of that name.
    std::optional<std::filesystem::path> URLForAsset(std::string_view name) const;
    // The visible entries of the named asset folder, by name alone, in the
    // lister's order; empty when it is missing, a plain file or unreadable.
    std::vector<std::string> ListDirectory(std::string_view name) const;

    const std::filesystem::path& assetBundle() const { return mAssetBundle; }

private:
    BVFileSystem(std::filesystem::path assetBundle, tFolderLister lister)
        : mAssetBundle(std::move(assetBundle)), mLister(std::move(lister)) {}

    std::filesystem::path mAssetBundle;
    tFolderLister mLister;
};

// Reads a whole file. On failure error names the file and the reason.
bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes, std::string& error);
