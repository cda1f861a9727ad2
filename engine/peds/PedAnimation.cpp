// The ped's animation choice: the stagger after a blow and the phase carried
// between cycles.

#include "engine/audio/WorldSounds.h"
#include "engine/peds/Ped.h"

namespace {

// The stagger byte's values.
constexpr uint8_t kStaggerNone = 0;
constexpr uint8_t kStaggerA = 1;
constexpr uint8_t kStartA = 2;
constexpr uint8_t kStaggerB = 101;
constexpr uint8_t kStartB = 102;
constexpr uint8_t kLying = 201;
constexpr uint8_t kStartLying = 202;
// Countdown ranges hold their start value + 11..16; the countdown ends at
// start + 10 or below.
constexpr uint8_t kCountdownFirst = 11;
constexpr uint8_t kCountdownLast = 16;
constexpr uint8_t kCountdownEnd = 10;
constexpr int32_t kLyingGroup = 200;

constexpr int32_t kAnimStaggerA = 270;
constexpr int32_t kAnimStaggerB = 271;
constexpr int32_t kAnimLying = 245;

// The grunt as the stagger begins.
constexpr uint16_t kStaggerSound = 25;
constexpr int32_t kStaggerSoundVolume = 127;
constexpr int32_t kStaggerSoundRange = 200;

}  // namespace

int32_t cPed::ConvertAnimPhase(int32_t phase, int32_t framesOld, int32_t framesNew) {
    if (framesOld == 0) return 0;
    return static_cast<int32_t>(int64_t{phase} * framesNew / framesOld);
}

void cPed::UpdateStagger(uint16_t& upper, bool& restart, sProcessContext&) {
    const int32_t group = mStagger / 100 * 100;
    const int32_t within = mStagger - group;
    if (within >= kCountdownFirst && within <= kCountdownLast) {
        const int32_t left = within - (1 << UpdateShift());
        if (left > kCountdownEnd) {
            mStagger = static_cast<uint8_t>(group + left);
            return;
        }
        // The lying countdown ends without a sound.
        if (group != kLyingGroup) {
            PlaySoundAt(kStaggerSound, kStaggerSoundVolume, GetPosition(), kStaggerSoundRange);
        }
        mStagger = static_cast<uint8_t>(group + kStartA);
        return;
    }

    // A start restarts the stagger's own animation in the same frame, not
    // whatever the weapon pose chose.
    const bool started = mStagger == kStartA || mStagger == kStartB || mStagger == kStartLying;
    if (started) {
        mStagger = static_cast<uint8_t>(mStagger - 1);
        restart = true;
    }
    switch (mStagger) {
        case kStaggerA:
        case kStaggerB:
            upper = AnimId(mStagger == kStaggerA ? kAnimStaggerA : kAnimStaggerB);
            if (mUpperSprite.finished != 0 && !started) {
                mStagger = kStaggerNone;
                SetAnimTimer();
            }
            break;
        case kLying:
            upper = AnimId(kAnimLying);
            if (mUpperSprite.finished != 0 && !started) mStagger = kStaggerNone;
            break;
        default:
            break;
    }
}
