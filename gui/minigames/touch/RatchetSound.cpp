/*
 * Turns each frame's angle change into a target volume, eases the stored volume towards it, and
 * starts, adjusts or stops a single voice to match.
 */
#include "gui/minigames/touch/RatchetSound.h"

#include <cstdlib>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundEffects.h"

namespace Gui {

namespace {

// A move this large in one frame, or larger, is full volume.
constexpr int32_t kFullMove = 3000;
constexpr int32_t kStartVolume = 100;
constexpr int32_t kPriority = 4;

}  // namespace

void cRatchetSound::Update(int16_t oldAngle, int16_t newAngle) {
    int32_t move = std::abs(int32_t{oldAngle} - int32_t{newAngle});
    if (move > kFullMove) move = kFullMove;
    // Integer division: a move of 1500 gives 30, and one below 50 gives 0.
    const int32_t target = move * kMaxVolume / kFullMove;
    if (std::abs(mVolume - target) <= kVolumeStep) {
        mVolume = target;
    } else {
        mVolume += mVolume < target ? kVolumeStep : -kVolumeStep;
    }
    if (mVolume != 0 || move != 0) {
        if (mVoice == kNoVoice) {
            // The eased volume is first applied on the next Update; a result outside 0 to 254 is
            // kept as no voice, so that Update tries again.
            const int32_t voice = PlaySoundEffectScaled(kSound, kStartVolume, kPriority, 1, 0, 0);
            mVoice = voice >= 0 && voice < kNoVoice ? static_cast<uint8_t>(voice) : kNoVoice;
        } else {
            AudioEngine().SetVoiceVolume(mVoice, mVolume);
        }
    } else {
        Stop();
    }
}

void cRatchetSound::Stop() {
    if (mVoice != kNoVoice) StopSoundEffect(mVoice);
    mVoice = kNoVoice;
}

}  // namespace Gui
