/*
 * Gives numbered slots for reading files, either loose ones or ranges inside ROM.WAD that are
 * found by name hash in ROM.TOC. The slots must be made before the table is loaded, because the
 * table is itself read through a slot. Opening takes a slot from a free list and gives it a file
 * handle, a base and a size; reads then work from the slot's own position, and closing returns the
 * slot. Asynchronous reads go through the resource manager's queue and are finished by waiting on
 * the slot.
 */
#include "engine/foundation/RomArchive.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>
#include <new>
#include <string>

#include "engine/foundation/FontVariant.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/foundation/PadReset.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "platform/base/Clock.h"
#include "platform/base/EnginePlatform.h"
#include "platform/base/GameFiles.h"

// The table is read straight into sTocEntry records.
static_assert(std::endian::native == std::endian::little);

namespace {

cRomArchive gRomArchive;

constexpr std::string_view kTableName = "ROM.TOC";
constexpr std::string_view kArchiveName = "ROM.WAD";
constexpr std::string_view kTextTableExtension = ".wqt";
constexpr uint32_t kAsyncPollMicroseconds = 30;

int NameLength(std::string_view name) { return static_cast<int>(name.size()); }

// Text tables, Japanese files and the large fonts may be replaced by loose
// files of the data folder.
bool LooksForLooseFileFirst(std::string_view name) {
    const auto contains = [name](std::string_view part) {
        return name.find(part) != std::string_view::npos;
    };
    // The extension counts wherever it occurs, but "jp/" only at the start. The 20x20_lrg font
    // matches in any case, the other IPhone_Hel fonts only while no font variant is set.
    return contains(kTextTableExtension) || name.starts_with("jp/") ||
           contains("JQDMVKJapanese") || contains("IPhone_Hel_20x20_lrg") ||
           (contains("IPhone_Hel") && !FontVariant().IsFontVariantSet());
}

// Text tables are stored with capitalised base names ("E_MAIN.wqt").
std::string LooseFileName(std::string_view name) {
    // Everything before the extension is capitalised, folders included: "text/e_main.wqt" becomes
    // "TEXT/E_MAIN.wqt". Names without the extension pass through unchanged.
    std::string fileName(name);
    const size_t extension = fileName.find(kTextTableExtension, 1);
    if (extension != std::string::npos) {
        for (size_t i = 0; i < extension; ++i) {
            if (fileName[i] >= 'a' && fileName[i] <= 'z') fileName[i] -= 'a' - 'A';
        }
    }
    return fileName;
}

}  // namespace

// The one-at-a-time hash over the name with ASCII letters capitalised. The result is looked up in
// ROM.TOC, so any changed step makes the stored names unfindable. For "a" as for "A" the first
// round adds 65 and leaves 0x10050. Only letter case is evened out; different path separators give
// different hashes.
uint32_t HashArchiveName(std::string_view name) {
    uint32_t hash = 0;
    for (const char ch : name) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte >= 'a' && byte <= 'z') byte -= 'a' - 'A';
        // Bytes from 0x80 count as negative.
        hash += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(byte)));
        hash += hash << 10;
        hash ^= hash >> 6;
    }
    hash += hash << 3;
    hash ^= hash >> 11;
    hash += hash << 15;
    return hash;
}

cRomArchive& RomArchive() { return gRomArchive; }

void StartEngineServices() {
    RomArchive().Init();
    PadReset().ResetPads();
}

cRomArchive::~cRomArchive() { ReleaseSlots(); }

void cRomArchive::ReleaseSlots() {
    for (sArchiveSlot& slot : mSlots) {
        if (slot.open && slot.file != nullptr) GameFileClose(slot.file);
        slot = sArchiveSlot{};
    }
    if (mSlotSemaphore != nullptr) IOSSemaphoreDestroy(mSlotSemaphore);
    // Null also tells Init and TakeFreeSlot that there are no slots to use.
    mSlotSemaphore = nullptr;
}

void cRomArchive::Init() {
    // The game's archive opens once per process. A second start (a test
    // program's next game) keeps the slots still open: the sound stream
    // lives as long as the process and holds its file's slot by number.
    if (mSlotSemaphore == nullptr) MakeSlots();
    // Unlike the slots, the table is loaded again on every call.
    ResourceManagerInit(ResourceManager());
    LoadTable();
}

// Always makes the slots anew, which closes files still open; Init keeps them.
void cRomArchive::InitWithoutResourceManager() {
    MakeSlots();
    LoadTable();
}

void cRomArchive::MakeSlots() {
    // A test's fresh archive begins from closed slots and a fresh lock.
    ReleaseSlots();
    // With a count of one the semaphore serves as the lock of the free list.
    mSlotSemaphore = CreateGameSemaphore(1, 1);
    mFreeSlotHead = kNoSlot;
    // Each slot links to the one before it, so the highest number is handed out first and slot 0
    // ends the chain with kNoSlot. nextFreeOrBase is this link only while the slot is free; in an
    // open slot it is the file's start.
    for (int32_t i = 0; i < kSlotCount; ++i) {
        mSlots[i] = sArchiveSlot{};
        mSlots[i].nextFreeOrBase = mFreeSlotHead;
        mFreeSlotHead = i;
    }
}

void cRomArchive::LoadTable() {
    // Emptied first, so that any early return below leaves no table and Open finds loose files
    // only.
    mEntries.reset();
    mEntryCount = 0;
    const int32_t slot = OpenLoose(kTableName);
    if (slot == kNoSlot) return;

    const uint32_t fileSize = mSlots[slot].size;
    // Rounds down: 30 bytes give 2 entries, and the last 6 bytes are not read.
    const uint32_t count = fileSize / sizeof(sTocEntry);
    if (fileSize % sizeof(sTocEntry) != 0) {
        Trace("ROM.TOC: %u bytes is not a whole number of 12-byte entries; using %u entries",
              fileSize, count);
    }
    std::unique_ptr<sTocEntry[]> entries(new (std::nothrow) sTocEntry[count]);
    const uint32_t tableBytes = count * static_cast<uint32_t>(sizeof(sTocEntry));
    const bool complete = entries && Read(slot, entries.get(), tableBytes) == tableBytes;
    Close(slot);
    if (!complete) {
        Trace("ROM.TOC: cannot load %u entries; only loose files will open", count);
        return;
    }
    // FindEntry searches by halves and relies on ascending hashes. A table out of order is
    // reported at the first such entry but still used.
    for (uint32_t i = 1; i < count; ++i) {
        if (entries[i].hash < entries[i - 1].hash) {
            Trace("ROM.TOC: entry %u is out of hash order; names may not be found", i);
            break;
        }
    }
    mEntries = std::move(entries);
    mEntryCount = count;
}

// Entries are matched by hash alone, so names with equal hashes cannot be told apart, and the
// first of equal entries wins.
const sTocEntry* cRomArchive::FindEntry(uint32_t hash) const {
    const sTocEntry* begin = mEntries.get();
    const sTocEntry* end = begin + mEntryCount;
    const sTocEntry* found = std::lower_bound(
        begin, end, hash, [](const sTocEntry& entry, uint32_t key) { return entry.hash < key; });
    return found != end && found->hash == hash ? found : nullptr;
}

sArchiveSlot& cRomArchive::Slot(int32_t slot) {
    assert(slot >= 0 && slot < kSlotCount && "not an archive slot");
    return mSlots[slot];
}

// The slot is off the list but not yet open. The caller must either fill it in or give it back
// with ReturnSlot, otherwise it is lost to later opens.
int32_t cRomArchive::TakeFreeSlot() {
    if (mSlotSemaphore == nullptr) return kNoSlot;  // before Init
    WaitGameSemaphore(mSlotSemaphore);
    const int32_t slot = mFreeSlotHead;
    if (slot != kNoSlot) mFreeSlotHead = mSlots[slot].nextFreeOrBase;
    SignalGameSemaphore(mSlotSemaphore);
    return slot;
}

// The slot returned last is taken first, so a number kept after Close may soon stand for another
// file.
void cRomArchive::ReturnSlot(int32_t slot) {
    WaitGameSemaphore(mSlotSemaphore);
    mSlots[slot].nextFreeOrBase = mFreeSlotHead;
    mFreeSlotHead = slot;
    SignalGameSemaphore(mSlotSemaphore);
}

int32_t cRomArchive::Open(std::string_view name) {
    if (LooksForLooseFileFirst(name)) {
        const int32_t slot = OpenLoose(name);
        if (slot != kNoSlot) return slot;
    }
    if (!mEntries) return kNoSlot;
    const sTocEntry* entry = FindEntry(HashArchiveName(name));
    if (entry == nullptr) return kNoSlot;

    const int32_t slot = TakeFreeSlot();
    if (slot == kNoSlot) return kNoSlot;
    // A slot without a handle would be reported open and fail on first use.
    IOSFileStream* file = GameFileOpen(kArchiveName, 0);
    if (file == nullptr) {
        Trace("ROM.WAD does not open; cannot open %.*s", NameLength(name), name.data());
        ReturnSlot(slot);
        return kNoSlot;
    }
    // An entry past the end could never be read whole; refused here, it
    // cannot make a loader reserve what the table claims.
    const int64_t archiveSize = GameFileSize(file);
    // Added in 64 bits, so a large offset and size cannot wrap round to a small sum. A negative
    // archive size is refused here too.
    if (static_cast<int64_t>(entry->offset) + entry->size > archiveSize) {
        Trace("ROM.WAD: %.*s (%u bytes at %u) lies past the end of the archive (%lld bytes); not opened",
              NameLength(name), name.data(), entry->size, entry->offset,
              static_cast<long long>(archiveSize));
        GameFileClose(file);
        ReturnSlot(slot);
        return kNoSlot;
    }
    sArchiveSlot& opened = mSlots[slot];
    opened.pendingRequest = nullptr;
    // An offset of 2 GB or more turns negative here; Read casts it back to unsigned before use.
    opened.nextFreeOrBase = static_cast<int32_t>(entry->offset);
    opened.size = entry->size;
    opened.position = 0;
    opened.open = true;
    opened.file = file;
    return slot;
}

int32_t cRomArchive::OpenLoose(std::string_view name) {
    const int32_t slot = TakeFreeSlot();
    if (slot == kNoSlot) return kNoSlot;
    const std::string fileName = LooseFileName(name);
    IOSFileStream* file = GameFileOpen(fileName, 0);
    const int64_t fileSize = file != nullptr ? GameFileSize(file) : -1;
    // One test for three cases: a file that did not open (-1), a size that could not be taken, and
    // one too large for the slot's 32-bit field. The first is left untraced, since Open tries
    // loose names that need not exist.
    if (fileSize < 0 || fileSize > std::numeric_limits<uint32_t>::max()) {
        if (file != nullptr) {
            Trace("%s: cannot take the size of the file", fileName.c_str());
            GameFileClose(file);
        }
        ReturnSlot(slot);
        return kNoSlot;
    }
    sArchiveSlot& opened = mSlots[slot];
    opened.pendingRequest = nullptr;
    opened.nextFreeOrBase = 0;
    opened.size = static_cast<uint32_t>(fileSize);
    opened.position = 0;
    opened.open = true;
    opened.file = file;
    return slot;
}

// Returns either length or 0, never a partial count. With size 100, position 90 and length 20, the
// 10 remaining bytes land in the buffer, the position becomes 110 and the result is 0.
uint32_t cRomArchive::Read(int32_t slotIndex, void* buffer, uint32_t length) {
    sArchiveSlot& slot = Slot(slotIndex);
    // Never past the file's end, which in ROM.WAD is the next file's start.
    const uint32_t available = slot.position < slot.size ? slot.size - slot.position : 0;
    const uint32_t wanted = std::min(length, available);
    bool delivered = true;
    if (wanted > 0) {
        const int64_t offset =
            static_cast<int64_t>(static_cast<uint32_t>(slot.nextFreeOrBase)) + slot.position;
        // The file layer addresses bytes with 32-bit signed offsets.
        delivered = offset + wanted <= std::numeric_limits<int32_t>::max() &&
                    GameFileRead(buffer, static_cast<int32_t>(offset),
                                 static_cast<int32_t>(wanted),
                                 slot.file) == static_cast<int32_t>(wanted);
    }
    // Moves by the full length even after a failure, so the next read starts where it would have
    // after a success.
    slot.position += length;
    return delivered && wanted == length ? length : 0;
}

bool cRomArchive::Close(int32_t slotIndex) {
    sArchiveSlot& slot = Slot(slotIndex);
    assert(slot.open && "closing an archive slot that is not open");
    // The loader reads through the slot until its read is done, and only the
    // wait gives the request back.
    WaitAsync(slotIndex);
    if (slot.file != nullptr) GameFileClose(slot.file);
    slot.file = nullptr;
    slot.size = 0;
    slot.position = 0;
    slot.lastAsyncLength = 0;
    slot.open = false;
    // Comes last: once back on the list, the slot can be taken and filled by another thread.
    ReturnSlot(slotIndex);
    return true;
}

// The caller owns the result and frees it with delete[]. An empty file gives a non-null pointer
// with size 0. The size is written as soon as the file opens, so it may be set although null is
// returned.
uint8_t* cRomArchive::LoadFile(std::string_view name, uint32_t* size) {
    const int32_t slot = Open(name);
    if (slot == kNoSlot) return nullptr;
    const uint32_t fileSize = mSlots[slot].size;
    if (size != nullptr) *size = fileSize;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[fileSize]);
    const bool complete = buffer && Read(slot, buffer.get(), fileSize) == fileSize;
    Close(slot);
    if (!complete) {
        Trace("%.*s: cannot load %u bytes", NameLength(name), name.data(), fileSize);
        return nullptr;
    }
    return buffer.release();
}

// The result belongs to the given heap and goes back through its Free. For an empty file size
// reports 0 although one byte is allocated.
void* cRomArchive::LoadFileToHeap(std::string_view name, cMemoryManager& heap, uint32_t* size) {
    const int32_t slot = Open(name);
    if (slot == kNoSlot) return nullptr;
    const uint32_t fileSize = mSlots[slot].size;
    if (size != nullptr) *size = fileSize;
    // The heap gives null for 0 bytes, which would read as a failure.
    void* buffer = heap.Allocate(std::max<uint32_t>(fileSize, 1));
    if (buffer == nullptr) {
        Trace("%.*s: no heap room for %u bytes", NameLength(name), name.data(), fileSize);
        Close(slot);
        return nullptr;
    }
    const bool complete = Read(slot, buffer, fileSize) == fileSize;
    Close(slot);
    if (!complete) {
        Trace("%.*s: cannot load %u bytes", NameLength(name), name.data(), fileSize);
        heap.Free(buffer);
        return nullptr;
    }
    return buffer;
}

// The buffer must stay valid until WaitAsync returns. From position 4096 a read of 1000 bytes sets
// the position to 5096 at once, before any byte has arrived. A length of 0 returns 0 whether
// queued or not, so only WaitAsync tells the two apart.
uint32_t cRomArchive::ReadAsync(int32_t slotIndex, void* buffer, uint32_t length, bool urgent) {
    sArchiveSlot& slot = Slot(slotIndex);
    // The loader reads the length bytes that end at the position it finds,
    // so both are set before the request can be taken.
    const uint32_t position = slot.position;
    const uint32_t lastLength = slot.lastAsyncLength;
    slot.position += length;
    slot.lastAsyncLength = length;
    sStreamingRequest* request = ResourceManager().QueueRead(slotIndex, buffer, urgent);
    if (request == nullptr) {
        // Nothing happened: the position stays, and the wait reports it.
        Trace("An asynchronous read of %u bytes cannot be queued: no streaming request is free", length);
        slot.position = position;
        slot.lastAsyncLength = lastLength;
        slot.asyncRefused = true;
        return 0;
    }
    // The slot remembers one request, so the caller waits for it before queuing another on the
    // same slot.
    slot.pendingRequest = request;
    return length;
}

// Blocks by polling until the pending read is done. With nothing pending it returns true at once,
// unless ReadAsync was refused; a refusal is reported by one call and then forgotten.
bool cRomArchive::WaitAsync(int32_t slotIndex) {
    sArchiveSlot& slot = Slot(slotIndex);
    bool readOk = true;
    while (slot.pendingRequest != nullptr) {
        if (ResourceManager().IsReadDone(slot.pendingRequest, &readOk)) {
            // The finished request has been given back and may serve another read, so the slot
            // must drop its pointer.
            slot.pendingRequest = nullptr;
        } else {
            SleepMicroseconds(kAsyncPollMicroseconds);
        }
    }
    const bool refused = slot.asyncRefused;
    slot.asyncRefused = false;
    return readOk && !refused;
}
