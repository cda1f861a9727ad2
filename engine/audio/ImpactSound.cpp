/*
 * Filters contacts, limits how often a sound may pass and turns the volume into one of three
 * samples. The outcome goes into a single static state that the query functions read and
 * ResetImpactSounds clears.
 */
#include "engine/audio/ImpactSound.h"

#include <algorithm>

#include "engine/audio/SoundManager.h"
#include "platform/ios/Clock.h"

namespace {

constexpr uint16_t kLimiterMilliseconds = 200;
constexpr int32_t kMediumFrom = 51;
constexpr int32_t kHeavyFrom = 70;

struct sImpactSoundState {
    sImpactSoundRequest last;
    uint32_t count = 0;
    // The low 16 bits of the clock milliseconds of the last sound; the
    // limiter compares them modulo 2^16, so a sound about 65.5 s after the
    // last may be held back once.
    uint16_t lastMilliseconds = 0;
    bool played = false;
};

sImpactSoundState& State() {
    static sImpactSoundState state;
    return state;
}

uint16_t ClockMilliseconds16() {
    return static_cast<uint16_t>(static_cast<int64_t>(GetClockSeconds() * 1000.0));
}

}  // namespace

bool PlayImpactSound(const sImpactSoundContact& contact, uint16_t soundEntity, int32_t volume) {
    // Refused contacts leave before the limiter's time is touched, so they cannot hold back a
    // later sound.
    if (soundEntity == cSoundManager::kNoRecord || contact.otherIsPlayer || contact.otherIsDeadPed) {
        return false;
    }
    sImpactSoundState& state = State();
    const uint16_t now = ClockMilliseconds16();
    // The cast keeps the difference right when the clock wraps: last 65500 and now 100 give 136,
    // still held back. The played flag lets the first sound through at any clock value.
    if (state.played && static_cast<uint16_t>(now - state.lastMilliseconds) < kLimiterMilliseconds) {
        return false;
    }
    state.lastMilliseconds = now;
    state.played = true;

    const int32_t clamped = std::clamp(volume, 0, 127);
    const uint8_t sample = clamped < kMediumFrom ? 0 : (clamped < kHeavyFrom ? 1 : 2);
    state.last = {sample, clamped, soundEntity, contact.point};
    ++state.count;
    return true;
}

const sImpactSoundRequest& LastImpactSound() { return State().last; }

uint32_t ImpactSoundCount() { return State().count; }

void ResetImpactSounds() { State() = {}; }
