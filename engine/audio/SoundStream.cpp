/*
 * Runs the part of the music stream that needs no audio library: a state machine stepped once a
 * frame, a volume ramp, and the header records and timings kept per stream. Nothing plays while
 * mShutDown is set, as it is until a derived class starts its thread. Start only notes the request
 * and enters kOpening; later Update calls do the work through the virtual OpenStep. Sound goes out
 * through virtual calls with empty bodies in the base. The end of a stream crosses threads as an
 * atomic flag, raised by MarkEnded and taken by ApplyEnd.
 */
#include "engine/audio/SoundStream.h"

#include <algorithm>

#include "engine/audio/SoundManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "platform/base/Clock.h"

namespace {

using namespace SoundStreamLayout;

// The built-in table of 40-byte names; Radio5 is both the fifth station
// and the name behind the user's music station.
constexpr std::array<std::array<char, kFileNameSize>, kStreamCount> kStreamFiles{{
    {"Radio1.mp3"},
    {"City_LongLoop8bit.mp3"},
    {"Radio2.mp3"},
    {"City_LongLoop8bit_WithRain.mp3"},
    {"Water_LongLoop8bit.mp3"},
    {"Dragon_loop.mp3"},
    {"sinking_car.mp3"},
    {"MissionComplete_16k.mp3"},
    {"SILENCE.mp3"},
    {"Wasted.mp3"},
    {"Busted.mp3"},
    {"Radio3.mp3"},
    {"Radio4.mp3"},
    {"Radio5.mp3"},
    {"Tarvin.mp3"},
    {"Tortoise.mp3"},
    {"Wonderwheel.mp3"},
    {"Anvil.mp3"},
    {"Chinese.mp3"},
    {"DFA.mp3"},
    {"Radio5.mp3"},
    {"INTRO2.mp3"},
    {"INTRO1.mp3"},
    {"airport_dry.mp3"},
    {"airport_wet.mp3"},
    {"Lebrun_tune_4096.mp3"},
    {"bao_tune_4096.mp3"},
    {"Vedezo_tune_4096.mp3"},
    {"Vuze_tune_4096.mp3"},
    {"Vevar_tune_4096.mp3"},
    {"Rocco_tune_4096.mp3"},
    {"Dada_tune_4096.mp3"},
    {"Flatliner_4096.mp3"},
}};

constexpr char kHeaderFile[] = "strippedwavheader.bin";
constexpr char kStrippedFile[] = "strippedwav.bin";
constexpr uint32_t kFixedWord = 8;
constexpr int64_t kFixUpBias = 24624;

void SetWorldSoundsBack(void* /*context*/) { SoundManager().SetThreeDSwitch(1); }

}  // namespace

const char* StreamFileName(int32_t index) {
    // The pointer is usable as a C string because the names are shorter than 40 characters, so the
    // zero fill of the array terminates them.
    return IsStreamIndex(index) ? kStreamFiles[static_cast<size_t>(index)].data() : nullptr;
}

bool IsStreamIndex(int32_t index) { return index >= 0 && index < kStreamCount; }

uint16_t sStreamRecord::GetU16(uint32_t at) const {
    // Built low byte first, whatever the host's byte order: bytes 0x30, 0x60 give 0x6030, or
    // 24,624. The offset is not checked, so at + 1 must stay below 40.
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

int32_t sStreamRecord::GetI32(uint32_t at) const {
    uint32_t value = 0;
    // Gathered in an unsigned word so that the top byte can reach bit 31 without a signed shift;
    // four 0xFF bytes come back as -1.
    for (uint32_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

void sStreamRecord::SetU16(uint32_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void sStreamRecord::SetI32(uint32_t at, int32_t value) {
    const auto word = static_cast<uint32_t>(value);
    for (uint32_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(word >> (8 * i));
}

int32_t LoadStreamHeaders(std::span<const uint8_t> bytes, tStreamRecords& records) {
    int32_t whole = 0;
    for (size_t k = 0; k < records.size(); ++k) {
        sStreamRecord& record = records[k];
        record = {};
        const size_t at = k * kRecordSize;
        // Goes on rather than stopping, so the records after a short file's end are zeroed too.
        // With 100 bytes, records 0 and 1 are copied, record 2 would need 120, and the result is
        // 2.
        if (at + kRecordSize > bytes.size()) continue;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), kRecordSize, record.bytes.begin());
        ++whole;
        record.SetU16(14, kFixedWord);
        if (record.GetU16(28) == 0) continue;
        // In 32 bits as the record holds it: a huge size wraps rather than
        // overflowing.
        const auto fixed = static_cast<uint32_t>(2 * int64_t{record.GetI32(20)} - kFixUpBias);
        // A value of 100,000 at +20 puts 175,376 in both words; what the file held at +24 is
        // dropped.
        record.SetI32(20, static_cast<int32_t>(fixed));
        record.SetI32(24, static_cast<int32_t>(fixed));
    }
    return whole;
}

// ===== cSoundStream =====

cSoundStream::cSoundStream(cRomArchive* archive)
    : mArchive(archive), mEndHandler(SetWorldSoundsBack) {}

cSoundStream::~cSoundStream() {
    if (mStrippedSlot != cRomArchive::kNoSlot) Archive().Close(mStrippedSlot);
}

cRomArchive& cSoundStream::Archive() const { return mArchive != nullptr ? *mArchive : RomArchive(); }

bool cSoundStream::Init(int32_t count) {
    if (count != kStreamCount) {
        Trace("Sound stream: %d streams asked for, the table holds %d", count, kStreamCount);
        return false;
    }
    mStreamCount = count;
    // A repeated Init reuses the buffer and the open archive slot, but silences the PCM, reloads
    // the records and clears the timing.
    if (!mPcm) mPcm = std::make_unique<uint8_t[]>(kBufferBytes);
    std::fill_n(mPcm.get(), kBufferBytes, uint8_t{0});
    cRomArchive& archive = Archive();
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> header(archive.LoadFile(kHeaderFile, &size));
    if (header) {
        const int32_t whole = LoadStreamHeaders({header.get(), size}, mRecords);
        if (whole < count) Trace("Sound stream: %s holds %d of %d records", kHeaderFile, whole, count);
    } else {
        Trace("Sound stream: cannot read %s", kHeaderFile);
        // An empty span still walks the whole table, which wipes records left by an earlier Init.
        LoadStreamHeaders({}, mRecords);
    }
    if (mStrippedSlot == cRomArchive::kNoSlot) {
        mStrippedSlot = archive.Open(kStrippedFile);
        if (mStrippedSlot == cRomArchive::kNoSlot) Trace("Sound stream: cannot open %s", kStrippedFile);
    }
    mTiming = {};
    return true;
}

void cSoundStream::Shutdown() {
    if (mStrippedSlot != cRomArchive::kNoSlot) {
        Archive().Close(mStrippedSlot);
        // Forgetting the slot keeps a second Shutdown, or the destructor, from closing it again.
        mStrippedSlot = cRomArchive::kNoSlot;
    }
}

uint32_t cSoundStream::GetTimeMs() const {
    if (mTestClock != nullptr) return *mTestClock;
    return GetClockMilliseconds();
}

void cSoundStream::SetTargetVolume(int32_t target, int32_t step) {
    mTargetVolume.store(target, std::memory_order_relaxed);
    mRampStep = step;
}

void cSoundStream::StepVolume() {
    const int32_t target = mTargetVolume.load(std::memory_order_relaxed);
    int32_t current = mCurrentVolume.load(std::memory_order_relaxed);
    // Clamping to the target stops the ramp from overshooting: from 0 to 127 in steps of 2 it
    // reaches 126, then 127, after 64 calls. A step of 0 leaves the volume where it is.
    if (current < target) current = std::min(current + mRampStep, target);
    else if (current > target) current = std::max(current - mRampStep, target);
    mCurrentVolume.store(current, std::memory_order_relaxed);
    SetVolume(current);
}

void cSoundStream::MarkEnded() {
    if (!IsShutDown()) {
        const int32_t state = State();
        // In kOpening the volumes are left alone, so an end reported while a new stream is being
        // opened does not disturb its ramp.
        if (state != kStopped && state != kOpening) {
            mTargetVolume.store(0, std::memory_order_relaxed);
            mCurrentVolume.store(0, std::memory_order_relaxed);
        }
    }
    mEnded.store(true, std::memory_order_release);
}

void cSoundStream::ApplyEnd() {
    // Reading and clearing in one operation means an end raised by the other thread is not lost
    // between the two, and several ends raised within a frame run the handler once.
    if (!mEnded.exchange(false, std::memory_order_acq_rel)) return;
    if (mEndHandler != nullptr) mEndHandler(mEndContext);
}

void cSoundStream::Update() {
    if (IsShutDown()) return;
    // Comes before the switch so that an end is handled in whichever state the stream is,
    // including kStopped.
    ApplyEnd();
    switch (State()) {
        case kPlaying:
            if (IsInterrupted()) {
                StopRemember();
                return;
            }
            StepVolume();
            return;
        case kOpening:
            if (IsInterrupted()) {
                StopRemember();
                return;
            }
            OpenStep();
            StepVolume();
            return;
        case kReady:
            StepVolume();
            return;
        case kStopping:
            // The state waits here while the interruption lasts. Nothing restarts by itself
            // afterwards: it takes a new Start or a Resume.
            if (!IsInterrupted()) SetState(kStopped);
            return;
        default:
            return;
    }
}

bool cSoundStream::Start(int32_t index, int32_t volume, bool loop, bool /*hold*/) {
    if (!IsStreamIndex(index)) {
        Trace("Sound stream: no stream %d", index);
        return false;
    }
    // Noted even when the request is refused below, because the OpenStep of the OpenAL stream
    // compares it with the stream it has been opening.
    mRequestedIndex = index;
    if (IsShutDown() || State() == kOpening) return false;
    SetState(kOpening);
    const uint32_t now = GetTimeMs();
    if (IsStreamIndex(mCurrentIndex)) {
        const auto k = static_cast<size_t>(mCurrentIndex);
        mTiming.lastStop[k] = now;
        // Unsigned arithmetic keeps the elapsed time right when the millisecond clock wraps: a
        // start at 4,294,967,290 and a stop at 10 add 16 ms. The opening step seeks to this
        // position when the stream is next chosen.
        mTiming.playPosition[k] += now - mTiming.lastStart[k];
    }
    mOpeningIndex = index;
    mStartVolume = volume;
    mLoop.store(loop, std::memory_order_relaxed);
    return true;
}

void cSoundStream::StopRemember() {
    if (IsShutDown()) return;
    // The state changes before the pause. In the other order a refill could find the source paused
    // while the state was still kPlaying, and play it again.
    SetState(kStopping);
    PauseSource();
    mTargetVolume.store(0, std::memory_order_relaxed);
    mCurrentVolume.store(0, std::memory_order_relaxed);
}

void cSoundStream::Resume() {
    if (IsShutDown()) return;
    // Queues the PCM from the first fill, so the stream must have been opened already. The ramp
    // then heads for full volume, not for the volume given to Start.
    QueueAndPlay();
    SetState(kPlaying);
    SetTargetVolume(kFullVolume, kStartRamp);
}
