#pragma once
// Sound banks and the two threads that load them.
//
// Every short sound lives in a bank file of the game archive. The effects
// bank "resbnk" keeps only its index in memory: one sample at a time is read
// into one of twelve sample slots by the resident loader thread, and the
// voice that asked for it starts once the read is done. The vehicle banks
// are read whole, one at a time, into the vehicle bank buffer by the bank
// loader thread, and their samples play straight from that buffer.
//
// Bank file (little-endian): u32 entry count N, N 12-byte index entries
// {offset of the sample record from the file start, record size, sample
// rate}, then the sample records. A record is a 32-byte header (+4 u32 size
// of the whole record, header included; +20 u32 sample rate) followed by
// 8-bit unsigned mono PCM. Both play paths play size - 32 bytes.
//
// Threading: the main thread writes a slot's request fields before the ring
// entry and the signal; the resident loader writes the slot's state, its
// loaded fields, the load-done flag and the pending starts. Every word the
// two sides share is a release/acquire atomic. The voice lock (a semaphore
// used as a lock, not recursive) orders the loader's cancel check and
// pending-start write against a voice's cancellation and start.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

class cRomArchive;
struct IOSSemaphore;
struct IOSWorkerThread;

// One 12-byte index entry of a bank file.
struct sBankIndexEntry {
    uint32_t offset;
    uint32_t size;
    uint32_t sampleRate;
};
static_assert(sizeof(sBankIndexEntry) == 12);

// The PCM of one sample record and the rate it plays at; the bytes belong to
// the buffer the record was found in.
struct sSampleView {
    std::span<const uint8_t> pcm;
    uint32_t sampleRate = 0;
};

namespace SoundBankLayout {
inline constexpr uint32_t kCountSize = 4;
inline constexpr uint32_t kIndexEntrySize = 12;
inline constexpr uint32_t kSampleHeaderSize = 32;
inline constexpr uint32_t kHeaderSizeWord = 4;
inline constexpr uint32_t kHeaderRateWord = 20;
// The most a sample slot holds of one record.
inline constexpr uint32_t kSlotDataSize = 102400;
// The vehicle bank buffer the game registers; a vehicle bank must fit.
inline constexpr uint32_t kVehicleBankSize = 98304;
}  // namespace SoundBankLayout

// The sample record of sound `id` in a whole bank held in memory (a vehicle
// bank in its buffer). Empty when the id is not below the bank's count, the
// count does not fit the bytes, or the entry is refused as SampleRecord
// refuses it; nothing outside `bank` is read.
std::optional<sSampleView> FindBankSample(std::span<const uint8_t> bank, int32_t id);
// A record read on its own (a sample slot's data): empty when it is smaller
// than its header or its header's size word is smaller than the header or
// larger than the record.
std::optional<sSampleView> SampleRecord(std::span<const uint8_t> record);

// One row of the bank table: the bank id callers pass is the row number.
struct sBankRow {
    std::string_view file;  // without ".bin"
    int32_t dataSlot;
};

enum eSampleSlotState : int32_t {
    kSlotEmpty = 0,
    kSlotRequested = 1,
    kSlotLoading = 2,
    kSlotCached = 3,
    kSlotInUse = 4,
};

// What a play request asks of a sample slot.
struct sSampleRequest {
    int32_t tag = 0;  // always 0 in this game
    int16_t soundId = 0;
    uint8_t priority = 0;
    uint8_t volume = 0;
    uint8_t pan = 0;
    int32_t loop = 2;  // 1 loops, anything else plays once
    int32_t pitchOffset = 0;
};

// One cached sample of "resbnk".
struct sSampleSlot {
    int32_t tag = 0;
    int32_t loadedTag = 0;
    std::atomic<int32_t> state{kSlotEmpty};
    int32_t loop = 2;
    int32_t pitchOffset = 0;
    int16_t soundId = 0;
    int16_t loadedSoundId = 0;
    uint8_t priority = 0;
    uint8_t volume = 0;
    uint8_t pan = 0;
    // Bytes of the record the loader read and accepted.
    uint32_t loadedSize = 0;
    std::array<uint8_t, SoundBankLayout::kSlotDataSize> data{};

    // The loaded record's PCM and rate; empty unless a load was accepted.
    std::optional<sSampleView> Sample() const;
};

// A start the resident loader posts for a voice whose sample arrived.
struct sPendingStart {
    std::atomic<uint8_t> flag{0};
    uint8_t slot = 0;
    uint8_t voice = 0;
    int32_t* owner = nullptr;
};

// One data slot: a buffer that receives whole bank files.
struct sBankDataSlot {
    uint8_t* buffer = nullptr;
    uint32_t size = 0;
    // Bytes of the bank now in the buffer, valid while the marker names a row.
    uint32_t loadedBytes = 0;
    std::atomic<int32_t> loadedRow{27};
};

// What the banks need of the voice table; the audio engine provides it.
class iSampleVoices {
public:
    virtual ~iSampleVoices() = default;
    // A voice for a load about to be queued (stealing as a play would), or
    // kNoVoice; the voice is then marked as waiting for the slot (pending,
    // countdown 10, owner, slot).
    virtual uint8_t ReserveVoiceForLoad(uint8_t priority, int32_t* owner, int8_t slot) = 0;
};

class cSoundBanks {
public:
    static constexpr int32_t kRowCount = 25;
    static constexpr int32_t kResidentRow = 0;
    static constexpr int32_t kVehicleDataSlot = 1;
    static constexpr int32_t kDataSlotCount = 4;
    static constexpr int32_t kSlotCount = 12;
    static constexpr int32_t kRingSize = 12;
    // The pending-start table holds one record per voice up to this count.
    static constexpr int32_t kMaxVoices = 32;
    static constexpr uint8_t kNoVoice = 255;

    // Loaded-row markers beside the row numbers 0-24.
    static constexpr int32_t kMarkerLoading = 26;
    static constexpr int32_t kMarkerNothing = 27;
    // The last load into the slot failed (file missing, short or too large).
    static constexpr int32_t kMarkerFailed = 29;
    // The bank request's idle row and its "the row's own data slot" argument.
    static constexpr int32_t kNoRequest = 28;
    static constexpr int32_t kOwnDataSlot = 5;

    static const std::array<sBankRow, kRowCount> kBankTable;

    // Banks are read through archive; null means the game's archive. Sample
    // reads go through the resource manager thread.
    explicit cSoundBanks(cRomArchive* archive = nullptr);
    // Stops and joins the loader threads if still running.
    ~cSoundBanks();
    cSoundBanks(const cSoundBanks&) = delete;
    cSoundBanks& operator=(const cSoundBanks&) = delete;

    // Records the buffer that receives whole banks for a data slot (the game
    // registers 98,304 bytes for data slot 1). Slots outside 0-3 are ignored.
    void RegisterBankBuffer(int32_t dataSlot, uint32_t size, uint8_t* buffer);

    // Start-up, in this order: empty the slots, start the threads (with the
    // voice table they post starts for), load the index of "resbnk".
    void ResetSampleSlots();
    void StartLoaderThreads(iSampleVoices& voices);
    bool LoadResidentIndex();
    // Stops both threads through their stop requests, joins them, closes the
    // bank files still open and resets the ring indexes.
    void StopLoaderThreads();
    bool LoaderThreadsRunning() const;

    // Disabled between the engine's shutdown and its re-initialisation:
    // requests are refused and WaitForBank returns at once.
    void SetDisabled(bool disabled);
    bool IsDisabled() const;

    // Whole-bank loads. RequestBankLoad: 1 when accepted, 0 when disabled,
    // busy, or the row is outside 0-24 or its data slot has no buffer.
    int32_t RequestBankLoad(int32_t row);
    int32_t RequestBankRangeLoad(int32_t row, int32_t entry, int32_t dataSlot);
    // Returns true once the row's bank is in its data slot; false at once
    // when disabled, for a refused row, without a bank loader, or when the
    // load it asked for failed.
    bool WaitForBank(int32_t row);
    int32_t LoadedRow(int32_t dataSlot) const;

    // The sample of the vehicle bank in data slot 1; empty while that
    // buffer is being written, after a failed load, or for a bad id.
    std::optional<sSampleView> VehicleBankSample(int32_t id) const;
    // A sound's rate: from the loaded vehicle bank's record header, or from
    // the "resbnk" index entry; 0 for an id the index does not hold.
    uint32_t GetSampleRate(int32_t id, bool fromVehicleBank) const;
    // The size of an index entry of a loaded index table; 0 when none.
    uint32_t IndexEntrySize(int32_t row, int32_t id) const;
    uint32_t IndexCount(int32_t row) const;
    // The row's loaded index holds the id. The play path asks this before it
    // chooses a slot, so a bad id evicts nothing.
    bool HasSound(int32_t row, int32_t id) const;

    // Queues the read of a "resbnk" sample into `slot` and reserves a voice
    // for it. The voice, or -1 when none was free (the sample still loads
    // and ends up cached) or the ring is full or the id is not in the index
    // (nothing queued).
    int32_t RequestSampleLoad(const sSampleRequest& request, int8_t slot, int32_t* owner);
    // Writes a cached replay's request into the slot and sets it requested.
    void SetSlotRequest(int8_t slot, const sSampleRequest& request);

    // Main-thread completion, the first step of the engine's frame: loaded
    // slots become cached.
    void FinishLoads();
    // Takes a voice's posted start; false when none is posted.
    bool TakePendingStart(uint8_t voice, uint8_t* slot, int32_t** owner);
    // A voice that waited for `slot` was stopped: no start is posted for it
    // any more (the sample still loads and is cached). Takes the voice lock.
    void CancelStart(uint8_t voice, int8_t slot);
    void ClearPendingStart(uint8_t voice);

    // The voice lock, around a voice's start from a slot.
    void LockVoices();
    void UnlockVoices();

    sSampleSlot& Slot(int32_t slot) { return mSlots[static_cast<size_t>(slot)]; }
    const sSampleSlot& Slot(int32_t slot) const { return mSlots[static_cast<size_t>(slot)]; }
    const sBankDataSlot& DataSlot(int32_t dataSlot) const { return mDataSlots[static_cast<size_t>(dataSlot)]; }
    // Ring entries queued and not yet served by the loader.
    int32_t QueuedLoads() const;

private:
    struct sRowState {
        std::unique_ptr<sBankIndexEntry[]> index;
        uint32_t count = 0;
        bool open = false;
        int32_t archiveSlot = -1;
    };
    struct sRingEntry {
        std::atomic<uint8_t> slot{0};
        std::atomic<uint8_t> voice{kNoVoice};
        int32_t* owner = nullptr;
    };
    enum class eBankRequest { kAccepted, kBusy, kRefused };

    static void BankThreadEntry(void* banks);
    static void ResidentThreadEntry(void* banks);
    void BankThreadLoop();
    void ResidentThreadLoop();
    // One accepted bank request, on the bank loader thread.
    void ServeBankRequest();
    // The ring entry at the read index, on the resident loader thread.
    void ServeSampleRequest(int32_t archiveSlot);
    bool ReadSampleIntoSlot(int32_t archiveSlot, sSampleSlot& slot);
    eBankRequest TryBankRequest(int32_t row, int32_t entry, int32_t dataSlot);
    int32_t DataSlotOf(int32_t row, int32_t dataSlotArgument) const;
    void CloseOpenRows();

    std::array<sRowState, kRowCount> mRows;
    std::array<sBankDataSlot, kDataSlotCount> mDataSlots;
    std::array<sSampleSlot, kSlotCount> mSlots;
    std::array<std::atomic<uint8_t>, kSlotCount> mCancel{};
    std::array<std::atomic<uint8_t>, kSlotCount> mLoadDone{};
    std::array<sRingEntry, kRingSize> mRing;
    std::atomic<uint8_t> mRingWrite{0};
    std::atomic<uint8_t> mRingRead{0};
    std::array<sPendingStart, kMaxVoices> mPendingStarts;

    std::atomic<int32_t> mRequestRow{kNoRequest};
    std::atomic<int32_t> mRequestDataSlot{kOwnDataSlot};
    std::atomic<int32_t> mRequestEntry{-1};
    std::atomic<bool> mDisabled{false};

    cRomArchive* mArchive;
    iSampleVoices* mVoices = nullptr;
    IOSSemaphore* mBankSemaphore = nullptr;
    IOSSemaphore* mResidentSemaphore = nullptr;
    IOSSemaphore* mVoiceLock = nullptr;
    IOSWorkerThread* mBankThread = nullptr;
    IOSWorkerThread* mResidentThread = nullptr;
};
