/*
 * Ages, draws and removes a race marker. Process counts the vanish and deletes the marker, while
 * RenderEffects draws the three billboards that Sprites builds from the frame counter, with Alpha
 * giving their shared transparency. RemoveQuietly links the two: its collected flag starts the
 * counter that Alpha reads and lets Sprites freeze the ring.
 */
#include "engine/world/RaceMarkerProp.h"

#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"

namespace {

constexpr uint8_t kMarkerMode = 2;
constexpr int32_t kRaise = 4 * kFixedOne;
constexpr int32_t kStep = kFixedOne / 2;
constexpr int32_t kGlowFrame = 14;
constexpr int32_t kRingFrame = 8;
constexpr uint32_t kGlowColour = 0xF8F8;
constexpr uint32_t kHaloColour = 0x50F8F8;
constexpr uint32_t kRingColour = 0xF8F8F8;
constexpr uint32_t kFirstAlpha = 0x7B000000;
constexpr uint32_t kLateAlpha = 0x08000000;
constexpr uint32_t kAlphaMask = 0x7F000000;
constexpr uint8_t kLateVanish = 10;

struct sRaceMarkerRegistration {
    sRaceMarkerRegistration() {
        RegisterProcessClass(cDynRaceMarkerProp::kTypeId, kDynPropPool, cDynamicProp::kTypeId, "cDynRaceMarkerProp");
    }
};
const sRaceMarkerRegistration gRegistration;

}  // namespace

cDynRaceMarkerProp::cDynRaceMarkerProp(uint8_t playerIndex)
    : cDynamicProp(-1, kNoBrokenModel, kNoSoundKind, playerIndex) {
    SetHealth(kStartHealth);
    SetSettleDelay(kStartSettleDelay);
}

void cDynRaceMarkerProp::Process() {
    // Calls the cPhysical step directly and not cDynamicProp's, so the prop steps a marker gets
    // are the ones picked out below.
    cPhysical::Process();
    if (GetHealth() == 0) Kill();
    if (!IsPinned() && !IsAlive()) {
        Delete(false);
        return;
    }
    SetMode(kMarkerMode);
    StoreSlotPosition();
    if (!RunScriptPropRules()) return;
    if (mCollected != 0 && ++mVanishCounter >= kVanishFrames) {
        // A marker a script still holds only leaves the process lists here;
        // without its world-owned mark it goes with the last handle instead
        // of staying behind unlisted.
        SetWorldOwned(false);
        Delete(false);
        return;
    }
    KeepInsideWorld();
}

void cDynRaceMarkerProp::RemoveQuietly(bool now) {
    if (now) {
        Delete(true);
        return;
    }
    // The counter is left alone, so a second call during the vanish does not restart it.
    mCollected = 1;
}

uint32_t cDynRaceMarkerProp::Alpha() const {
    if (mCollected == 0) return kFirstAlpha;
    if (mVanishCounter >= kLateVanish) return kLateAlpha;
    // The XOR turns step into 15 - step. Counter 0 gives 61440 / 31 = 1981 and alpha 0x7B, as
    // before collection; counter 9 gives step 13, 264 and alpha 0x10. The mask keeps the product's
    // low bits out of the colour.
    const uint32_t step = (3u * mVanishCounter / 2) % 16;
    return static_cast<uint32_t>(static_cast<uint64_t>(((step * 4096) ^ 0xF000u) / 31) * 0xFF000u) & kAlphaMask;
}

std::array<cDynRaceMarkerProp::sSprite, cDynRaceMarkerProp::kSpriteCount> cDynRaceMarkerProp::Sprites(
    uint32_t frameCounter) {
    const auto p = static_cast<int32_t>(frameCounter % kPulseFrames);
    int32_t d = static_cast<int32_t>(kPulseFrames) - p;
    if (mCollected != 0) {
        // The ring shrinks with the pulse until it is at its smallest, and
        // stays so while the marker vanishes.
        if (mFrozenPhase == 1) {
            d = 1;
        } else if (d == 1) {
            mFrozenPhase = 1;
        }
    }
    const uint32_t alpha = Alpha();
    sFixedVector centre = GetPosition();
    centre.z += kRaise;
    std::array<sSprite, kSpriteCount> sprites;
    // Only the blue byte pulses, from 0xF8 at p = 0 to 0x40 at p = 23, taking the glow from white
    // to yellow.
    sprites[0] = {kGlowFrame, kGlowColour | static_cast<uint32_t>(0xF8 - 8 * p) << 16 | alpha, centre, kFixedOne};
    centre.z += kStep;
    sprites[1] = {kGlowFrame, kHaloColour | alpha, centre,
                  (19 * kFixedOne / 4 - p * kFixedOne / 32) / 2};
    centre.z += kStep;
    // The half size goes from 0.625 at d = 24 to about 0.98 at d = 1, the value a frozen ring
    // keeps.
    sprites[2] = {kRingFrame, kRingColour | alpha, centre, (2 * kFixedOne - d * kFixedOne / 32) / 2};
    return sprites;
}

void cDynRaceMarkerProp::RenderEffects() {
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    // Without a camera Sprites is not called, so the ring cannot freeze in this call.
    if (camera == nullptr) return;
    const sFixedVector axes[2] = {camera->GetRightAxis(), camera->GetUpAxis()};
    for (const sSprite& sprite : Sprites(FrameCounter())) {
        DrawWorldBillboard(sprite.frame, sprite.colour, axes, sprite.centre, sprite.halfSize, sprite.halfSize, false);
    }
}
