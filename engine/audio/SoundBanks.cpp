/*
 * Loads sound data from bank files in the archive and hands out bounds-checked views of single
 * samples. Two loader threads do the reading: one fills a registered data slot with a bank, the
 * other copies single effects from the resident bank into sample slots. A bank request passes
 * through one request word and reports back through the slot's row marker; effect requests pass
 * through a ring, and a finished load posts a start for the voice reserved for it.
 * LoadResidentIndex must succeed before an effect can be requested, and a bank needs its buffer
 * registered and the bank thread running. State crosses threads through release stores paired with
 * acquire loads, while posted starts and their cancelling share the voice lock.
 */
#include "engine/audio/SoundBanks.h"

#include <new>
#include <string>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "platform/base/Clock.h"
#include "platform/base/EnginePlatform.h"
#include "platform/base/Threads.h"

using namespace SoundBankLayout;

namespace {

// The pause between two looks at the slot's marker in WaitForBank, which polls because the loader
// signals nothing back.
constexpr uint32_t kBankWaitMicroseconds = 50;

// The rows that take one record of "resbnk" rather than a whole file.
bool IsSubEntryRow(int32_t row) { return row == 2 || row == 3; }

// VehicleBankSample also relies on this to tell a loaded row from the state markers, so the marker
// values must stay outside the row range.
bool IsRow(int32_t row) { return row >= 0 && row < cSoundBanks::kRowCount; }

// Needs a row that already passed IsRow, because the table is indexed without a check. Row 5, for
// example, gives "carbnk2.bin".
std::string BankFileName(int32_t row) {
    return std::string(cSoundBanks::kBankTable[static_cast<size_t>(row)].file) + ".bin";
}

// The entry count of a bank image when its whole index lies inside it.
std::optional<uint32_t> FittingCount(std::span<const uint8_t> bank) {
    // Must come before the division below: with fewer bytes than the count takes, the unsigned
    // subtraction would wrap and accept nearly any count.
    if (bank.size() < kCountSize) return std::nullopt;
    const uint32_t count = ReadLittleEndian32(bank.data());
    // Dividing the space left, instead of multiplying the count, keeps a huge count from
    // overflowing into a small product that seems to fit.
    if (count > (bank.size() - kCountSize) / kIndexEntrySize) return std::nullopt;
    return count;
}

// An entry lies inside a file of fileSize bytes and its record fits a slot.
bool EntryFits(const sBankIndexEntry& entry, uint32_t fileSize) {
    // The size is compared with what is left after the offset, so the two are never added and
    // cannot wrap. In a file of 100 bytes, an entry at 90 with size 20 fails because 20 exceeds
    // the 10 bytes left. The offset test comes first so that the subtraction cannot go below zero.
    return entry.offset <= fileSize && entry.size <= fileSize - entry.offset &&
           entry.size >= kSampleHeaderSize && entry.size <= kSlotDataSize;
}

// A semaphore used as a lock: created with count 0 and signalled once.
class cSemaphoreLock {
public:
    // Not recursive: a thread that takes the same semaphore again while holding it waits forever.
    explicit cSemaphoreLock(IOSSemaphore* semaphore) : mSemaphore(semaphore) { IOSSemaphoreWait(mSemaphore); }
    ~cSemaphoreLock() { IOSSemaphoreSignal(mSemaphore); }
    // A copy would signal a second time on destruction and let two threads into the locked
    // section.
    cSemaphoreLock(const cSemaphoreLock&) = delete;
    cSemaphoreLock& operator=(const cSemaphoreLock&) = delete;

private:
    IOSSemaphore* mSemaphore;
};

}  // namespace

// The position in the table is the row number, the second value the row's own data slot. Rows 4 to
// 24 share data slot 1, so loading one of them replaces whichever was there; reordering the table
// changes what callers' row numbers mean.
const std::array<sBankRow, cSoundBanks::kRowCount> cSoundBanks::kBankTable = {{
    {"resbnk", 0},    {"carbnk1", 0},   {"carbnk1", 2},   {"carbnk1", 3},   {"carbnk1", 1},
    {"carbnk2", 1},   {"carbnk3", 1},   {"carbnk4", 1},   {"carbnk5", 1},   {"carbnk6", 1},
    {"carbnk7", 1},   {"carbnk8", 1},   {"carbnk9", 1},   {"carbnk10", 1},  {"carbnk11", 1},
    {"carbnk12", 1},  {"carbnk13", 1},  {"carbnk14", 1},  {"carbnk15", 1},  {"carbnkpl", 1},
    {"carbnkgn", 1},  {"carbnk16", 1},  {"carbnk17", 1},  {"carbnk18", 1},  {"carbnk19", 1},
}};

// The result points into the given bytes and copies nothing, so it is valid just as long as they
// are. A size word equal to the header size passes and gives an empty sample, not nullopt.
std::optional<sSampleView> SampleRecord(std::span<const uint8_t> record) {
    if (record.size() < kSampleHeaderSize) return std::nullopt;
    // The size word counts the whole record, header included.
    const uint32_t size = ReadLittleEndian32(record.data() + kHeaderSizeWord);
    // Bytes beyond the stated size are ignored: in a 100-byte record whose word says 80, the view
    // ends at byte 80.
    if (size < kSampleHeaderSize || size > record.size()) return std::nullopt;
    return sSampleView{record.subspan(kSampleHeaderSize, size - kSampleHeaderSize),
                       ReadLittleEndian32(record.data() + kHeaderRateWord)};
}

// Looks up a sample in a bank held whole in memory, where entry offsets count from the bank's
// first byte. The index, the entry and the record header are checked in turn, each before the
// bytes it describes are read.
std::optional<sSampleView> FindBankSample(std::span<const uint8_t> bank, int32_t id) {
    const std::optional<uint32_t> count = FittingCount(bank);
    // The negative test must precede the cast, which would turn -1 into a huge unsigned id.
    if (!count || id < 0 || static_cast<uint32_t>(id) >= *count) return std::nullopt;
    const uint8_t* at = bank.data() + kCountSize + static_cast<size_t>(id) * kIndexEntrySize;
    const sBankIndexEntry entry{ReadLittleEndian32(at), ReadLittleEndian32(at + 4), ReadLittleEndian32(at + 8)};
    // The slot size limit applies here too, although the sample is played from the bank and not
    // copied to a slot.
    if (!EntryFits(entry, static_cast<uint32_t>(bank.size()))) return std::nullopt;
    return SampleRecord(bank.subspan(entry.offset, entry.size));
}

// A size of 0 marks a slot without usable data, either because its load is still under way or
// because it failed. The view points into the slot and goes stale with the slot's next load.
std::optional<sSampleView> sSampleSlot::Sample() const {
    if (loadedSize == 0) return std::nullopt;
    return SampleRecord(std::span<const uint8_t>(data.data(), loadedSize));
}

cSoundBanks::cSoundBanks(cRomArchive* archive)
    : mArchive(archive != nullptr ? archive : &RomArchive()),
      mBankSemaphore(IOSSemaphoreCreate()),
      mResidentSemaphore(IOSSemaphoreCreate()),
      mVoiceLock(IOSSemaphoreCreate()) {
    // The semaphores live as long as the banks so that a signal made while
    // no loader runs waits for the next one; every wake rechecks its work.
    IOSSemaphoreSignal(mVoiceLock);
    ResetSampleSlots();
}

cSoundBanks::~cSoundBanks() {
    // The loaders wait on the semaphores destroyed below, so they have to be stopped first.
    StopLoaderThreads();
    IOSSemaphoreDestroy(mBankSemaphore);
    IOSSemaphoreDestroy(mResidentSemaphore);
    IOSSemaphoreDestroy(mVoiceLock);
}

// The buffer stays the caller's: the pointer is kept and not freed here, so it must outlive its
// use as a slot. No lock guards the change, so it must not happen while the bank loader is filling
// this slot.
void cSoundBanks::RegisterBankBuffer(int32_t dataSlot, uint32_t size, uint8_t* buffer) {
    if (dataSlot < 0 || dataSlot >= kDataSlotCount) return;
    sBankDataSlot& slot = mDataSlots[static_cast<size_t>(dataSlot)];
    // The engine allocates no buffer of its own: without one the slot stays
    // unusable and its rows are refused.
    slot.buffer = buffer;
    slot.size = buffer != nullptr ? size : 0;
    slot.loadedBytes = 0;
    // Stored last with release order, so a reader that sees the marker also sees the new buffer
    // and size.
    slot.loadedRow.store(kMarkerNothing, std::memory_order_release);
}

void cSoundBanks::ResetSampleSlots() {
    for (int32_t i = 0; i < kSlotCount; ++i) {
        sSampleSlot& slot = mSlots[static_cast<size_t>(i)];
        slot.tag = 0;
        slot.loadedTag = 0;
        slot.loop = 2;
        slot.pitchOffset = 0;
        slot.soundId = 0;
        slot.loadedSoundId = 0;
        slot.priority = 0;
        slot.volume = 0;
        slot.pan = 0;
        slot.loadedSize = 0;
        slot.state.store(kSlotEmpty, std::memory_order_release);
        mCancel[static_cast<size_t>(i)].store(0, std::memory_order_relaxed);
        mLoadDone[static_cast<size_t>(i)].store(0, std::memory_order_relaxed);
    }
    // Entries left in the ring name slots that no longer wait for them.
    mRingRead.store(0, std::memory_order_release);
    mRingWrite.store(0, std::memory_order_release);
    for (sPendingStart& start : mPendingStarts) start.flag.store(0, std::memory_order_release);
}

// Calling this again while a loader runs changes just the voices object, which RequestSampleLoad
// uses to reserve voices. The object is kept by address and must stay alive while sounds are
// requested.
void cSoundBanks::StartLoaderThreads(iSampleVoices& voices) {
    mVoices = &voices;
    if (LoaderThreadsRunning()) return;
    // Through the shell's game threads, at the classes the audio engine asks
    // for: the bank loader at the normal one, the effect loader the lowest.
    mBankThread = CreateGameThread(&cSoundBanks::BankThreadEntry, this, 0, kGameThreadNormal, "LoadBankThread");
    mResidentThread =
        CreateGameThread(&cSoundBanks::ResidentThreadEntry, this, 0, kGameThreadLowest, "LoadResidentThread");
}

// The cleanup after the two destroy calls touches the rows, the request words and the ring without
// a lock, so it relies on both loaders having ended by then. Slot states are not reset here;
// ResetSampleSlots does that.
void cSoundBanks::StopLoaderThreads() {
    if (mBankThread != nullptr) DestroyGameThread(mBankThread, mBankSemaphore);
    if (mResidentThread != nullptr) DestroyGameThread(mResidentThread, mResidentSemaphore);
    mBankThread = nullptr;
    mResidentThread = nullptr;
    // A loader that ended in the middle of a read can leave its archive file open, which the row's
    // open flag records.
    CloseOpenRows();
    // A request the bank loader never took leaves its buffer as it was, but
    // its marker already said "loading".
    const int32_t row = mRequestRow.exchange(kNoRequest, std::memory_order_acq_rel);
    if (row != kNoRequest) {
        const int32_t dataSlot = DataSlotOf(row, mRequestDataSlot.load(std::memory_order_acquire));
        // Without this the marker would say "loading" with nobody left to change it, and after a
        // restart WaitForBank would sleep on it without asking again.
        mDataSlots[static_cast<size_t>(dataSlot)].loadedRow.store(kMarkerNothing, std::memory_order_release);
    }
    mRequestEntry.store(-1, std::memory_order_release);
    mRingRead.store(0, std::memory_order_release);
    mRingWrite.store(0, std::memory_order_release);
}

bool cSoundBanks::LoaderThreadsRunning() const { return mBankThread != nullptr || mResidentThread != nullptr; }

// Turns away new bank and effect requests and ends a WaitForBank in progress. Loads that were
// already queued are still served.
void cSoundBanks::SetDisabled(bool disabled) { mDisabled.store(disabled, std::memory_order_release); }

bool cSoundBanks::IsDisabled() const { return mDisabled.load(std::memory_order_acquire); }

void cSoundBanks::CloseOpenRows() {
    for (sRowState& row : mRows) {
        if (!row.open) continue;
        mArchive->Close(row.archiveSlot);
        row.open = false;
        row.archiveSlot = -1;
    }
}

// Replaces the resident index only once the new one has been read in full. On most failures the
// count drops to 0, which makes HasSound refuse each id; running out of memory keeps the old index
// instead. An empty bank counts as success. The index is read elsewhere without a lock, so this
// must not run while effects are being loaded.
bool cSoundBanks::LoadResidentIndex() {
    sRowState& row = mRows[kResidentRow];
    const std::string name = BankFileName(kResidentRow);
    const int32_t slot = mArchive->Open(name);
    if (slot == cRomArchive::kNoSlot) {
        Trace("%s does not open; no effect plays", name.c_str());
        row.index.reset();
        row.count = 0;
        return false;
    }
    const uint32_t fileSize = mArchive->Slot(slot).size;
    uint8_t countBytes[kCountSize] = {};
    const bool countRead = mArchive->Read(slot, countBytes, kCountSize) == kCountSize;
    const uint32_t count = ReadLittleEndian32(countBytes);
    // Every index entry must lie inside the file, or ids past its end would
    // be looked up in bytes that were never read.
    if (!countRead || count > (fileSize - kCountSize) / kIndexEntrySize) {
        Trace("%s: %u index entries do not fit its %u bytes; no effect plays", name.c_str(), count, fileSize);
        mArchive->Close(slot);
        row.index.reset();
        row.count = 0;
        return false;
    }
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[static_cast<size_t>(count) * kIndexEntrySize]);
    std::unique_ptr<sBankIndexEntry[]> index(new (std::nothrow) sBankIndexEntry[count]);
    if (!bytes || !index) {
        Trace("%s: no memory for %u index entries; the previous index stays", name.c_str(), count);
        mArchive->Close(slot);
        return false;
    }
    // Cannot overflow, because the count was checked against the file's 32-bit size.
    const uint32_t length = count * kIndexEntrySize;
    const bool read = mArchive->Read(slot, bytes.get(), length) == length;
    mArchive->Close(slot);
    if (!read) {
        Trace("%s: its index reads short; no effect plays", name.c_str());
        row.index.reset();
        row.count = 0;
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = bytes.get() + static_cast<size_t>(i) * kIndexEntrySize;
        index[i] = {ReadLittleEndian32(at), ReadLittleEndian32(at + 4), ReadLittleEndian32(at + 8)};
    }
    row.index = std::move(index);
    row.count = count;
    return true;
}

// Turns kOwnDataSlot into the slot from the table and passes another value through unchecked. The
// row must be valid already; TryBankRequest is the place that checks the resulting slot.
int32_t cSoundBanks::DataSlotOf(int32_t row, int32_t dataSlotArgument) const {
    return dataSlotArgument == kOwnDataSlot ? kBankTable[static_cast<size_t>(row)].dataSlot : dataSlotArgument;
}

// Posts one request to the bank loader. Refused means that asking again will not help as things
// stand, while busy means an earlier request is still being served. There is room for just one
// request, and nothing is queued behind it.
cSoundBanks::eBankRequest cSoundBanks::TryBankRequest(int32_t row, int32_t entry, int32_t dataSlotArgument) {
    if (IsDisabled()) return eBankRequest::kRefused;
    if (!IsRow(row)) {
        Trace("Sound bank %d does not exist; not loaded", row);
        return eBankRequest::kRefused;
    }
    const int32_t dataSlot = DataSlotOf(row, dataSlotArgument);
    if (dataSlot < 0 || dataSlot >= kDataSlotCount || mDataSlots[static_cast<size_t>(dataSlot)].buffer == nullptr) {
        Trace("Sound bank %d: data slot %d has no buffer; not loaded", row, dataSlot);
        return eBankRequest::kRefused;
    }
    // The test and the store below are separate steps, so two threads must not make requests at
    // the same time.
    if (mRequestRow.load(std::memory_order_acquire) != kNoRequest) return eBankRequest::kBusy;
    // The entry and data slot may be relaxed because the release store of the row publishes them;
    // the loader reads the row first, with acquire order.
    mRequestEntry.store(entry, std::memory_order_relaxed);
    mRequestDataSlot.store(dataSlotArgument, std::memory_order_relaxed);
    // Has to precede the store of the row. Done afterwards, it could overwrite the marker of a
    // load that had already finished, and the slot would say "loading" for good.
    mDataSlots[static_cast<size_t>(dataSlot)].loadedRow.store(kMarkerLoading, std::memory_order_release);
    mRequestRow.store(row, std::memory_order_release);
    IOSSemaphoreSignal(mBankSemaphore);
    return eBankRequest::kAccepted;
}

// Passes entry -1, which suits rows that load a whole file. Rows 2 and 3 need an entry number, so
// for them the loader reports a failure; RequestBankRangeLoad supplies one. A result of 1 means
// accepted, not loaded.
int32_t cSoundBanks::RequestBankLoad(int32_t row) {
    return TryBankRequest(row, -1, kOwnDataSlot) == eBankRequest::kAccepted ? 1 : 0;
}

int32_t cSoundBanks::RequestBankRangeLoad(int32_t row, int32_t entry, int32_t dataSlot) {
    return TryBankRequest(row, entry, dataSlot) == eBankRequest::kAccepted ? 1 : 0;
}

// Blocks the caller until the row is in its own data slot, asking for it as often as needed. If
// row 5 is wanted while row 9 loads into the same slot 1, this sleeps until the marker says 9,
// requests row 5, then sleeps until the marker says 5.
bool cSoundBanks::WaitForBank(int32_t row) {
    if (IsDisabled() || !IsRow(row)) return false;
    const std::atomic<int32_t>& marker = mDataSlots[static_cast<size_t>(DataSlotOf(row, kOwnDataSlot))].loadedRow;
    bool asked = false;
    for (;;) {
        const int32_t loaded = marker.load(std::memory_order_acquire);
        if (loaded == row) return true;
        // Nobody would ever serve the request: return rather than spin.
        if (IsDisabled() || mBankThread == nullptr) return false;
        if (loaded != kMarkerLoading) {
            // A failure after our own request is this bank's; an older one
            // (another bank's) is asked over.
            if (asked && loaded == kMarkerFailed) return false;
            const eBankRequest request = TryBankRequest(row, -1, kOwnDataSlot);
            if (request == eBankRequest::kRefused) return false;
            // A busy answer does not count as asked, so a failure seen afterwards is not mistaken
            // for this row's own; the loop sleeps and tries again.
            asked = asked || request == eBankRequest::kAccepted;
        }
        SleepMicroseconds(kBankWaitMicroseconds);
    }
}

int32_t cSoundBanks::LoadedRow(int32_t dataSlot) const {
    if (dataSlot < 0 || dataSlot >= kDataSlotCount) return kMarkerNothing;
    return mDataSlots[static_cast<size_t>(dataSlot)].loadedRow.load(std::memory_order_acquire);
}

// The view points into the slot's buffer, so it must not be used after another load into that slot
// has been requested.
std::optional<sSampleView> cSoundBanks::VehicleBankSample(int32_t id) const {
    const sBankDataSlot& slot = mDataSlots[kVehicleDataSlot];
    // While the loader writes the buffer the marker says "loading"; after a
    // failed load it says so: neither leaves a bank to read.
    if (!IsRow(slot.loadedRow.load(std::memory_order_acquire)) || slot.buffer == nullptr) return std::nullopt;
    return FindBankSample(std::span<const uint8_t>(slot.buffer, slot.loadedBytes), id);
}

// The bounds check in front of the index lookups. A row whose index was not loaded has count 0 and
// so contains no id.
bool cSoundBanks::HasSound(int32_t row, int32_t id) const {
    return IsRow(row) && id >= 0 && static_cast<uint32_t>(id) < mRows[static_cast<size_t>(row)].count;
}

// A vehicle sample's rate comes from its record header in the loaded bank, a resident one's from
// the index, so the latter is known before the sample is loaded. 0 stands for a sample that cannot
// be found.
uint32_t cSoundBanks::GetSampleRate(int32_t id, bool fromVehicleBank) const {
    if (fromVehicleBank) {
        const std::optional<sSampleView> sample = VehicleBankSample(id);
        return sample ? sample->sampleRate : 0;
    }
    return HasSound(kResidentRow, id) ? mRows[kResidentRow].index[static_cast<size_t>(id)].sampleRate : 0;
}

uint32_t cSoundBanks::IndexEntrySize(int32_t row, int32_t id) const {
    return HasSound(row, id) ? mRows[static_cast<size_t>(row)].index[static_cast<size_t>(id)].size : 0;
}

uint32_t cSoundBanks::IndexCount(int32_t row) const {
    return IsRow(row) ? mRows[static_cast<size_t>(row)].count : 0;
}

// The slot must be in range. The state is stored last with release order, so the loader that sees
// "requested" also sees the fields above it.
void cSoundBanks::SetSlotRequest(int8_t slot, const sSampleRequest& request) {
    sSampleSlot& target = mSlots[static_cast<size_t>(slot)];
    target.tag = request.tag;
    target.soundId = request.soundId;
    target.priority = request.priority;
    target.volume = request.volume;
    target.pan = request.pan;
    target.loop = request.loop;
    target.pitchOffset = request.pitchOffset;
    target.state.store(kSlotRequested, std::memory_order_release);
}

// Queues an effect for loading into a slot and reserves a voice to start when it is loaded.
// Returns the reserved voice, kNoVoice when the request is refused, or -1. That -1 can mean a full
// ring, with nothing queued, or a load that was queued without a voice and will start nothing by
// itself.
int32_t cSoundBanks::RequestSampleLoad(const sSampleRequest& request, int8_t slot, int32_t* owner) {
    if (IsDisabled() || slot < 0 || slot >= kSlotCount) return kNoVoice;
    if (!HasSound(kResidentRow, request.soundId)) {
        Trace("Sound %d is not in resbnk.bin (%u sounds); not played", request.soundId, mRows[kResidentRow].count);
        return kNoVoice;
    }
    const uint8_t write = mRingWrite.load(std::memory_order_relaxed);
    const auto next = static_cast<uint8_t>((write + 1) % kRingSize);
    // One ring entry stays unused, because equal read and write positions already mean an empty
    // ring. The test comes before the slot is touched, so a full ring leaves the slot as it was.
    if (next == mRingRead.load(std::memory_order_acquire)) {
        Trace("WRAPPED START");
        return -1;
    }
    const auto index = static_cast<size_t>(slot);
    // Flags from the slot's previous load are cleared before the new one is visible; a leftover
    // cancel would suppress the new start, and a leftover done flag would pass it as finished too
    // early.
    mCancel[index].store(0, std::memory_order_relaxed);
    mLoadDone[index].store(0, std::memory_order_relaxed);
    mSlots[index].loadedSize = 0;
    SetSlotRequest(slot, request);
    const uint8_t voice = mVoices != nullptr ? mVoices->ReserveVoiceForLoad(request.priority, owner, slot) : kNoVoice;
    sRingEntry& entry = mRing[write];
    entry.slot.store(static_cast<uint8_t>(slot), std::memory_order_relaxed);
    entry.voice.store(voice, std::memory_order_relaxed);
    entry.owner = owner;
    // Publishes the entry. The slot, voice and owner must be written before this, since the loader
    // may read them as soon as the position moves.
    mRingWrite.store(next, std::memory_order_release);
    IOSSemaphoreSignal(mResidentSemaphore);
    return voice == kNoVoice ? -1 : voice;
}

int32_t cSoundBanks::QueuedLoads() const {
    const int32_t write = mRingWrite.load(std::memory_order_acquire);
    const int32_t read = mRingRead.load(std::memory_order_acquire);
    // Adding the ring size keeps the difference from going negative after a wrap: with write at 1
    // and read at kRingSize - 2, the result is 3. An entry still being served is counted.
    return (write - read + kRingSize) % kRingSize;
}

// Moves slots whose load has ended from loading to cached. The loader leaves a successful slot in
// the loading state and just raises its flag, so the slot does not become cached until this runs.
void cSoundBanks::FinishLoads() {
    for (int32_t i = 0; i < kSlotCount; ++i) {
        // The flag is consumed even when a posted start already took the
        // slot, so it cannot pass a later load of the slot as finished.
        // Read first: the frame step runs this every frame, and a locked
        // exchange on each of the twelve flags costs more than the rest.
        std::atomic<uint8_t>& done = mLoadDone[static_cast<size_t>(i)];
        if (done.load(std::memory_order_acquire) == 0 || done.exchange(0, std::memory_order_acq_rel) == 0) continue;
        std::atomic<int32_t>& state = mSlots[static_cast<size_t>(i)].state;
        int32_t loading = kSlotLoading;
        // The exchange applies just when the slot is still loading, so a state set in the meantime
        // by someone else is not overwritten.
        state.compare_exchange_strong(loading, kSlotCached, std::memory_order_acq_rel);
    }
}

// Hands over a start posted by the effect loader, at most once per post. On false the two outputs
// are untouched.
bool cSoundBanks::TakePendingStart(uint8_t voice, uint8_t* slot, int32_t** owner) {
    if (voice >= kMaxVoices) return false;
    sPendingStart& start = mPendingStarts[voice];
    // A cheap look without the lock, for the common case that nothing is posted. It is repeated
    // under the lock because CancelStart may clear the flag in between.
    if (start.flag.load(std::memory_order_acquire) == 0) return false;
    const cSemaphoreLock lock(mVoiceLock);
    if (start.flag.load(std::memory_order_acquire) == 0) return false;
    *slot = start.slot;
    *owner = start.owner;
    start.flag.store(0, std::memory_order_release);
    return true;
}

// Keeps a voice from being started by a load requested earlier, whether the load is still queued
// or its start is already posted. The load itself goes on, so the sample still ends up in its
// slot. Holding the lock throughout means the loader posts either before this, and is cleared
// below, or after it, and sees the cancel.
void cSoundBanks::CancelStart(uint8_t voice, int8_t slot) {
    if (voice >= kMaxVoices) return;
    const cSemaphoreLock lock(mVoiceLock);
    // Only entries still in the ring can post a start; the one the loader is
    // serving stays there until it is done.
    bool waited = false;
    for (uint8_t i = mRingRead.load(std::memory_order_acquire), end = mRingWrite.load(std::memory_order_acquire);
         i != end; i = static_cast<uint8_t>((i + 1) % kRingSize)) {
        sRingEntry& entry = mRing[i];
        if (entry.voice.load(std::memory_order_relaxed) != voice) continue;
        entry.voice.store(kNoVoice, std::memory_order_relaxed);
        waited = waited || entry.slot.load(std::memory_order_relaxed) == static_cast<uint8_t>(slot);
    }
    // Set just when a matching entry was found; otherwise the flag would stay behind with no load
    // to consume it.
    if (waited && slot >= 0 && slot < kSlotCount) mCancel[static_cast<size_t>(slot)].store(1, std::memory_order_relaxed);
    mPendingStarts[voice].flag.store(0, std::memory_order_release);
}

void cSoundBanks::ClearPendingStart(uint8_t voice) {
    if (voice >= kMaxVoices) return;
    const cSemaphoreLock lock(mVoiceLock);
    mPendingStarts[voice].flag.store(0, std::memory_order_release);
}

// Between this and UnlockVoices the same thread must not call TakePendingStart, CancelStart or
// ClearPendingStart, which take the same lock and would block forever. The effect loader also
// waits here before posting a start, so the section should be short.
void cSoundBanks::LockVoices() { IOSSemaphoreWait(mVoiceLock); }

void cSoundBanks::UnlockVoices() { IOSSemaphoreSignal(mVoiceLock); }

void cSoundBanks::BankThreadEntry(void* banks) { static_cast<cSoundBanks*>(banks)->BankThreadLoop(); }

void cSoundBanks::ResidentThreadEntry(void* banks) { static_cast<cSoundBanks*>(banks)->ResidentThreadLoop(); }

void cSoundBanks::BankThreadLoop() {
    DebugTrace("LoadBankThread started");
    for (;;) {
        IOSSemaphoreWait(mBankSemaphore);
        if (IsWorkerStopRequested()) return;
        ServeBankRequest();
    }
}

void cSoundBanks::ServeBankRequest() {
    const int32_t row = mRequestRow.load(std::memory_order_acquire);
    // A signal can outlast its request, for instance when StopLoaderThreads withdrew the request,
    // so a wake with nothing to do is normal.
    if (row == kNoRequest) return;
    const int32_t entryNumber = mRequestEntry.load(std::memory_order_relaxed);
    sBankDataSlot& dataSlot =
        mDataSlots[static_cast<size_t>(DataSlotOf(row, mRequestDataSlot.load(std::memory_order_relaxed)))];
    const std::string name = BankFileName(row);
    sRowState& state = mRows[static_cast<size_t>(row)];
    uint32_t loaded = 0;
    bool ok = false;

    const int32_t archiveSlot = mArchive->Open(name);
    if (archiveSlot == cRomArchive::kNoSlot) {
        Trace("%s does not open; sound bank %d not loaded", name.c_str(), row);
    } else {
        state.open = true;
        state.archiveSlot = archiveSlot;
        DebugTrace("loading to %p", static_cast<void*>(dataSlot.buffer));
        uint32_t offset = 0;
        uint32_t length = mArchive->Slot(archiveSlot).size;
        bool found = true;
        if (IsSubEntryRow(row)) {
            found = HasSound(kResidentRow, entryNumber);
            if (found) {
                const sBankIndexEntry& entry = mRows[kResidentRow].index[static_cast<size_t>(entryNumber)];
                offset = entry.offset;
                length = entry.size;
            }
        }
        if (!found) {
            Trace("%s: entry %d is not in the index; sound bank %d not loaded", name.c_str(), entryNumber, row);
        } else if (length > dataSlot.size) {
            // Checked before reading, as the length comes from the file and the read would
            // otherwise run past the buffer.
            Trace("%s: %u bytes do not fit the %u-byte bank buffer; not loaded", name.c_str(), length, dataSlot.size);
        } else {
            mArchive->Slot(archiveSlot).position = offset;
            ok = mArchive->Read(archiveSlot, dataSlot.buffer, length) == length;
            // A whole bank must hold its own index; its entries are checked
            // when they play.
            ok = ok && (IsSubEntryRow(row) || FittingCount(std::span<const uint8_t>(dataSlot.buffer, length)));
            if (!ok) Trace("%s reads short or its index does not fit; sound bank %d not loaded", name.c_str(), row);
            loaded = length;
        }
        mArchive->Close(archiveSlot);
        state.open = false;
        state.archiveSlot = -1;
    }
    // The byte count goes first, then the marker with release order, so a reader that sees the row
    // also sees how many bytes are valid. A failed load leaves 0 bytes, since the buffer may be
    // partly overwritten.
    dataSlot.loadedBytes = ok ? loaded : 0;
    dataSlot.loadedRow.store(ok ? row : kMarkerFailed, std::memory_order_release);
    mRequestEntry.store(-1, std::memory_order_relaxed);
    // Cleared last: until then new requests get the busy answer, so the request words and the
    // buffer cannot change under this load.
    mRequestRow.store(kNoRequest, std::memory_order_release);
}

void cSoundBanks::ResidentThreadLoop() {
    DebugTrace("LoadResidentThread started");
    sRowState& row = mRows[kResidentRow];
    // The file is opened once and held for the thread's whole life, sparing an open per effect. If
    // it does not open, the loop still runs: each request then fails in ReadSampleIntoSlot and its
    // slot is emptied, so the ring does not fill up.
    const int32_t archiveSlot = mArchive->Open(BankFileName(kResidentRow));
    if (archiveSlot != cRomArchive::kNoSlot) {
        row.archiveSlot = archiveSlot;
        row.open = true;
    }
    for (;;) {
        IOSSemaphoreWait(mResidentSemaphore);
        if (IsWorkerStopRequested()) break;
        // Serves everything queued, so a wake left over from a reset ring
        // or a skipped entry loses nothing.
        while (mRingRead.load(std::memory_order_relaxed) != mRingWrite.load(std::memory_order_acquire) &&
               !IsWorkerStopRequested()) {
            ServeSampleRequest(archiveSlot);
        }
    }
    if (row.open) {
        mArchive->Close(archiveSlot);
        row.open = false;
        row.archiveSlot = -1;
    }
}

// Serves the oldest ring entry; the caller has made sure there is one. On each path the entry is
// released exactly once and as the last step, because RequestSampleLoad may reuse it right after
// that and CancelStart must still find it until then.
void cSoundBanks::ServeSampleRequest(int32_t archiveSlot) {
    const uint8_t read = mRingRead.load(std::memory_order_relaxed);
    sRingEntry& entry = mRing[read];
    const uint8_t slotIndex = entry.slot.load(std::memory_order_relaxed);
    sSampleSlot& slot = mSlots[slotIndex];
    const auto advance = [&] { mRingRead.store(static_cast<uint8_t>((read + 1) % kRingSize), std::memory_order_release); };
    // A slot emptied since it was queued (the slots were reset) no longer
    // waits: its entry is consumed so the ring moves on.
    if (slot.state.load(std::memory_order_acquire) != kSlotRequested) {
        advance();
        return;
    }
    slot.state.store(kSlotLoading, std::memory_order_release);
    if (!ReadSampleIntoSlot(archiveSlot, slot)) {
        const cSemaphoreLock lock(mVoiceLock);
        // A cancel meant for this failed load is dropped here, as no start will follow to consume
        // it.
        mCancel[slotIndex].store(0, std::memory_order_relaxed);
        slot.loadedSize = 0;
        slot.state.store(kSlotEmpty, std::memory_order_release);
        advance();
        return;
    }
    slot.loadedSoundId = slot.soundId;
    slot.loadedTag = slot.tag;
    // Raised after the loaded id and tag are written, so FinishLoads does not mark the slot cached
    // while they still describe the previous sample.
    mLoadDone[slotIndex].store(1, std::memory_order_release);
    {
        const cSemaphoreLock lock(mVoiceLock);
        // Read under the lock, because CancelStart may have replaced the voice with kNoVoice while
        // the sample was being read.
        const uint8_t voice = entry.voice.load(std::memory_order_relaxed);
        // The exchange stands first so that the cancel flag is consumed even when the entry has no
        // voice to start.
        if (mCancel[slotIndex].exchange(0, std::memory_order_relaxed) == 0 && voice < kMaxVoices) {
            sPendingStart& start = mPendingStarts[voice];
            start.slot = slotIndex;
            start.voice = voice;
            start.owner = entry.owner;
            // Set after the other fields, since this flag is what TakePendingStart looks for.
            start.flag.store(1, std::memory_order_release);
        }
    }
    advance();
}

// Reads one effect record into the slot's own storage. The loaded size is set at the very end, so
// a failure on the way leaves the 0 that RequestSampleLoad stored and Sample keeps returning
// nothing.
bool cSoundBanks::ReadSampleIntoSlot(int32_t archiveSlot, sSampleSlot& slot) {
    const int32_t id = slot.soundId;
    if (archiveSlot == cRomArchive::kNoSlot || !HasSound(kResidentRow, id)) {
        Trace("resbnk.bin: sound %d cannot be read; not played", id);
        return false;
    }
    const sBankIndexEntry& entry = mRows[kResidentRow].index[static_cast<size_t>(id)];
    sArchiveSlot& file = mArchive->Slot(archiveSlot);
    if (!EntryFits(entry, file.size)) {
        Trace("resbnk.bin: sound %d (%u bytes at %u) lies outside the file or does not fit a %u-byte slot; not played",
              id, entry.size, entry.offset, kSlotDataSize);
        return false;
    }
    file.position = entry.offset;
    // The header below may be looked at only after the wait has succeeded, because the read is
    // asynchronous. When the read does not report the full size, the wait is skipped.
    if (mArchive->ReadAsync(archiveSlot, slot.data.data(), entry.size, false) != entry.size ||
        !mArchive->WaitAsync(archiveSlot)) {
        Trace("resbnk.bin: sound %d reads short; not played", id);
        return false;
    }
    // Checks the header once at load time, so a damaged record is reported here and not posted for
    // playing.
    if (!SampleRecord(std::span<const uint8_t>(slot.data.data(), entry.size))) {
        Trace("resbnk.bin: sound %d's header gives a size outside its %u-byte record; not played", id, entry.size);
        return false;
    }
    slot.loadedSize = entry.size;
    return true;
}
