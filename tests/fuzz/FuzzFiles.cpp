/*
 * Gives each process a private temporary folder pair and fills it with the files that the game's
 * loaders then open. The folders come into being on the first call to either accessor, which also
 * points the game at them, so an accessor has to run before game code touches its folders. The
 * install functions and cFuzzPackage write into the bundle first and open the result afterwards.
 * Setup that cannot be completed ends in FuzzFailure, whereas a package index that does not load
 * is an ordinary outcome, kept in mOpen.
 */
#include "tests/fuzz/FuzzFiles.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/foundation/FixedResourceIds.h"
#include "platform/host/HostFolders.h"
#include "tools/sampledata/PakWriter.h"

namespace {

namespace fs = std::filesystem;

// The folders of the process, removed when it ends normally; a crashed
// run leaves its folder behind for a look.
class cFuzzFolders {
public:
    cFuzzFolders() {
        std::error_code failure;
        const fs::path base = fs::is_directory("/dev/shm", failure) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "mvk-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters inside pattern itself, so mRoot may only be taken from
        // it after the call.
        if (mkdtemp(pattern.data()) == nullptr) FuzzFailure("cannot make a folder under %s", base.c_str());
        mRoot = pattern;
        mBundle = mRoot / "bundle";
        mDocuments = mRoot / "Documents";
        fs::create_directories(mBundle);
        fs::create_directories(mDocuments);
        SetBundleFolder(mBundle.string());
        SetDocumentsFolder(mDocuments.string());
    }
    ~cFuzzFolders() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }
    cFuzzFolders(const cFuzzFolders&) = delete;
    cFuzzFolders& operator=(const cFuzzFolders&) = delete;

    fs::path mRoot;
    fs::path mBundle;
    fs::path mDocuments;
};

cFuzzFolders& Folders() {
    static cFuzzFolders folders;
    return folders;
}

}  // namespace

const fs::path& FuzzBundleFolder() { return Folders().mBundle; }

const fs::path& FuzzDocumentsFolder() { return Folders().mDocuments; }

void WriteFuzzFile(const fs::path& path, tFuzzInput bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) FuzzFailure("cannot write %s", path.c_str());
    // An empty input skips fwrite, as its data pointer may be null, and still leaves an empty
    // file.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only in fclose, so its result counts too. It stands first
    // in the condition so that the file is closed even after a short write.
    if (std::fclose(file) != 0 || !written) FuzzFailure("cannot write %s", path.c_str());
}

void InstallArchive(std::span<const sArchiveFile> files) {
    std::string error;
    if (!WriteRomArchive(FuzzBundleFolder(), files, &error)) FuzzFailure("archive: %s", error.c_str());
    RomArchive().InitWithoutResourceManager();
}

void InstallArchiveFile(std::string_view name, tFuzzInput bytes) {
    const sArchiveFile file{std::string(name), Bytes(bytes)};
    InstallArchive({&file, 1});
}

cFuzzPackage::cFuzzPackage(std::span<const tFuzzBytes> resources, uint32_t heapSize) {
    std::string error;
    if (!WritePak(FuzzBundleFolder() / "game.pak", resources, &error)) FuzzFailure("package: %s", error.c_str());
    mArchive.InitWithoutResourceManager();
    mManager = std::make_unique<cResourceManagerThread>(&mArchive);
    // The previous manager is kept for the destructor, so packages that overlap must end in
    // reverse order of creation.
    mPrevious = SetResourceManager(mManager.get());
    mOpen = mManager->LoadPakIndex(heapSize, &error);
    if (mOpen) LoadFixedResourceIds(*mManager);
}

cFuzzPackage::~cFuzzPackage() {
    // Resources go while this manager is still the installed one. The members follow after the
    // body, mManager before mArchive, because the manager holds a pointer to the archive.
    DestroyResources();
    ClearFixedResourceIds();
    SetResourceManager(mPrevious);
}

void cFuzzPackage::Flush() {
    if (mOpen) mManager->Flush();
}

void cFuzzPackage::DestroyResources() {
    if (!mOpen) return;
    // Queued reads are completed first, so none is left to land in a resource that has been
    // destroyed.
    Flush();
    for (uint32_t id = 0; id < mManager->ResourceCount(); ++id) mManager->Destroy(id);
    for (uint32_t id = kFirstSpecialResourceId; id < kFirstSpecialResourceId + kSpecialResourceCount; ++id) {
        mManager->Destroy(id);
    }
}

tFuzzBytes FixedIdTable(std::initializer_list<std::pair<int32_t, uint16_t>> entries) {
    tFuzzBytes table(2 * kFixedResourceIdCount, 0);
    for (const auto& [entry, id] : entries) {
        // Ids are stored low byte first: entry 3 with id 0x0102 puts 0x02 at byte 6 and 0x01 at
        // byte 7. Entries must lie below kFixedResourceIdCount.
        table[2 * static_cast<size_t>(entry)] = static_cast<uint8_t>(id);
        table[2 * static_cast<size_t>(entry) + 1] = static_cast<uint8_t>(id >> 8);
    }
    return table;
}
