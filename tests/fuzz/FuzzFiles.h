#pragma once
// Where a fuzz input reaches the game: the bundle and documents folders of
// the process (in memory under /dev/shm when it is there), the game-data
// archive written into the bundle and opened by the game's archive, and a
// resource package with a manager over it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tools/sampledata/ArchiveWriter.h"

using tFuzzBytes = std::vector<uint8_t>;

// Made on first use and set as the game's folders; removed at exit.
const std::filesystem::path& FuzzBundleFolder();
const std::filesystem::path& FuzzDocumentsFolder();

// Writes the file into the folder, replacing what was there.
void WriteFuzzFile(const std::filesystem::path& path, tFuzzInput bytes);

// Writes "ROM.TOC" and "ROM.WAD" of the files into the bundle and opens the
// game's archive over them (without the resource manager).
void InstallArchive(std::span<const sArchiveFile> files);
// The same with one file.
void InstallArchiveFile(std::string_view name, tFuzzInput bytes);

// A resource package "game.pak" of the resources (0 is the fixed-id table)
// in the bundle, with a manager of its own over an archive of its own,
// installed as the game's with the fixed ids read. Its thread is not
// started: Flush makes the queued reads on the calling thread, the same
// reads without a thread's wake-ups, so that an input takes no waiting.
// At the end every queued read is completed, every resource destroyed and
// the previous manager put back.
class cFuzzPackage {
public:
    // Small enough for the sanitizer to keep in its own pools between inputs
    // (a few megabytes would be mapped and cleared for every one).
    static constexpr uint32_t kHeapSize = 96u << 10;

    explicit cFuzzPackage(std::span<const tFuzzBytes> resources, uint32_t heapSize = kHeapSize);
    ~cFuzzPackage();
    cFuzzPackage(const cFuzzPackage&) = delete;
    cFuzzPackage& operator=(const cFuzzPackage&) = delete;

    // False when the package did not load (its index is not usable).
    bool IsOpen() const { return mOpen; }
    cResourceManagerThread& Manager() { return *mManager; }
    // Waits for every queued read and completes it.
    void Flush();
    // Flushes, then destroys every resource of the package and every loose
    // picture.
    void DestroyResources();

private:
    cRomArchive mArchive;
    std::unique_ptr<cResourceManagerThread> mManager;
    cResourceManagerThread* mPrevious = nullptr;
    bool mOpen = false;
};

// A 56-byte fixed-id table with the given entries; the others are 0.
tFuzzBytes FixedIdTable(std::initializer_list<std::pair<int32_t, uint16_t>> entries);

// The input as a byte vector, for writers that take one.
inline tFuzzBytes Bytes(tFuzzInput input) { return tFuzzBytes(input.begin(), input.end()); }
