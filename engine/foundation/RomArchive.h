#pragma once
// The game-data archive: every file that is not a resource of the package
// lives in "ROM.WAD", found by name hash through the sorted table "ROM.TOC".
// Files are read through eight open-file slots; a slot index is the handle
// callers hold, -1 a failure. A few kinds of file (text tables, the large
// and Japanese fonts) are looked for as loose files of the data folder first.

#include <cstdint>
#include <memory>
#include <string_view>

struct IOSFileStream;
struct IOSSemaphore;
struct sStreamingRequest;
class cMemoryManager;

// One 12-byte entry of "ROM.TOC", little-endian on disk.
struct sTocEntry {
    uint32_t hash;
    uint32_t offset;  // of the file's first byte in "ROM.WAD"
    uint32_t size;
};
static_assert(sizeof(sTocEntry) == 12);

// The table's name hash: one-at-a-time over the bytes as signed chars, with
// 'a'..'z' taken as capitals, so names match whatever their case.
uint32_t HashArchiveName(std::string_view name);

struct sArchiveSlot {
    sStreamingRequest* pendingRequest = nullptr;
    // The next free slot while free; the file's base offset while open.
    int32_t nextFreeOrBase = 0;
    uint32_t size = 0;
    uint32_t position = 0;  // relative to the base
    uint32_t lastAsyncLength = 0;
    // The last ReadAsync could not be queued; the next WaitAsync reports it.
    bool asyncRefused = false;
    bool open = false;
    IOSFileStream* file = nullptr;
};

class cRomArchive {
public:
    static constexpr int32_t kSlotCount = 8;
    static constexpr int32_t kNoSlot = -1;

    cRomArchive() = default;
    cRomArchive(const cRomArchive&) = delete;
    cRomArchive& operator=(const cRomArchive&) = delete;
    // Closes the files still open and drops the table and the slot lock.
    ~cRomArchive();

    // Makes the slot lock and free list, starts the resource manager and its
    // thread, and loads the table; without "ROM.TOC" only loose files open.
    void Init();
    // Init without the resource manager, for an archive of its own (tests,
    // tools); ReadAsync needs the manager.
    void InitWithoutResourceManager();

    int32_t Open(std::string_view name);
    int32_t OpenLoose(std::string_view name);
    // Reads at most to the end of the file; 0 unless all of length arrived.
    // The position advances by length either way.
    uint32_t Read(int32_t slot, void* buffer, uint32_t length);
    // Waits for the slot's asynchronous read first.
    bool Close(int32_t slot);

    // The caller owns the buffer (delete[]); null when the file cannot be
    // opened or reads short. An empty file gives a non-null empty buffer.
    uint8_t* LoadFile(std::string_view name, uint32_t* size);
    // The same from a heap; given back with Free on a short read; null also
    // when the heap has no room.
    void* LoadFileToHeap(std::string_view name, cMemoryManager& heap, uint32_t* size);

    // Queues a raw read of the length bytes ending at the advanced position
    // for the resource manager thread. 0 when no request is free: nothing is
    // queued and the position stays.
    uint32_t ReadAsync(int32_t slot, void* buffer, uint32_t length, bool urgent);
    // Returns once the slot's read is done; false when it failed, came up
    // short or could not be queued.
    bool WaitAsync(int32_t slot);

    // Slot state for the resource manager (package slot, raw reads).
    sArchiveSlot& Slot(int32_t slot);
    uint32_t EntryCount() const { return mEntryCount; }

private:
    void MakeSlots();
    void ReleaseSlots();
    void LoadTable();
    const sTocEntry* FindEntry(uint32_t hash) const;
    int32_t TakeFreeSlot();
    void ReturnSlot(int32_t slot);

    std::unique_ptr<sTocEntry[]> mEntries;
    uint32_t mEntryCount = 0;
    IOSSemaphore* mSlotSemaphore = nullptr;
    int32_t mFreeSlotHead = kNoSlot;
    sArchiveSlot mSlots[kSlotCount];
};

// The one archive of the game.
cRomArchive& RomArchive();

// An archive file open for the length of a scope.
class cArchiveFile {
public:
    explicit cArchiveFile(std::string_view name) : mSlot(RomArchive().Open(name)) {}
    ~cArchiveFile() {
        if (IsOpen()) RomArchive().Close(mSlot);
    }
    cArchiveFile(const cArchiveFile&) = delete;
    cArchiveFile& operator=(const cArchiveFile&) = delete;

    bool IsOpen() const { return mSlot != cRomArchive::kNoSlot; }
    uint32_t Size() const { return RomArchive().Slot(mSlot).size; }
    // True when all of length arrived.
    bool Read(void* buffer, uint32_t length) {
        return RomArchive().Read(mSlot, buffer, length) == length;
    }

private:
    int32_t mSlot;
};

// The engine's part of the first frame: the archive (with the resource
// manager), then the pads and the touch state.
void StartEngineServices();
