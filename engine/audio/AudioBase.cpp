/*
 * Holds the part of the audio engine's start and stop that needs no device. Init checks the voice
 * layout, stores its arguments, then calls the back end's steps for sample slots, loader threads
 * and index; Reinit replays the stored arguments. Init here leaves the disabled flag alone, so
 * clearing it is up to the back end.
 */
#include "engine/audio/AudioBase.h"

#include "engine/audio/AudioBaseOAL.h"
#include "engine/foundation/Trace.h"
#include "platform/base/Clock.h"

namespace {

// The usable-voice mask has one bit per voice from the first ramped one.
constexpr int32_t kMaskBits = 32;

}  // namespace

bool cAudioBase::Init(int32_t voiceCount, int32_t firstRampedVoice, int32_t freeSoundId,
                      const sBankRow* bankTable) {
    if (!AcceptsVoiceLayout(voiceCount, firstRampedVoice)) return false;
    mBankTable = bankTable;
    mVoiceCount = voiceCount;
    mFreeSoundId = freeSoundId;
    mFirstRampedVoice = firstRampedVoice;
    for (sVoice& voice : mVoices) ResetVoice(voice);
    ResetSampleSlots();
    StartLoaderThreads();
    LoadResidentIndex();
    DebugTrace("Sound Initialised");
    return true;
}

bool cAudioBase::AcceptsVoiceLayout(int32_t voiceCount, int32_t firstRampedVoice) {
    // 15 voices from 1 end at bit 15 and pass; 15 from 18 would need bit 32 and are refused.
    if (voiceCount >= 1 && voiceCount <= kMaxVoices && firstRampedVoice >= 0 &&
        firstRampedVoice + voiceCount <= kMaskBits) {
        return true;
    }
    Trace("Sound: refused %d voices from %d", voiceCount, firstRampedVoice);
    return false;
}

void cAudioBase::Shutdown() {
    StopAll();
    SetDisabled(true);
}

// Init is virtual, so this runs the back end's whole start, device included.
void cAudioBase::Reinit() { Init(mVoiceCount, mFirstRampedVoice, mFreeSoundId, mBankTable); }

uint64_t cAudioBase::GetTimeMicroseconds() const {
    constexpr double kMicroseconds = 1000000.0;
    return static_cast<uint64_t>(GetClockSeconds() * kMicroseconds);
}

void cAudioBase::ResetVoice(sVoice& voice) { voice = sVoice{}; }

int32_t cAudioBase::SampleSize(int32_t sample, int32_t row) {
    return static_cast<int32_t>(AudioEngine().Banks().IndexEntrySize(row, sample));
}
