/*
 * Spawns and steers the particles (blims) of five emitters that share one base class. A spawn
 * template holds the values that stay the same, and the emit methods vary position, angle, size or
 * velocity before handing a blim to the base's EmitBlim. Clouds and the smoke trail fill their
 * template at the first emission, the others in their constructor. Each UpdateBlim override works
 * around the base's update, some before it and some after, so moving that call changes which
 * values the override sees. All cloud emitters draw their start heights from one file-wide
 * variable.
 */
#include "engine/world/AmbientEmitters.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/world/SimpleMover.h"

// An emitter has to fit one unit of the particle pool, so a field that makes it outgrow the unit
// stops the build here.
static_assert(sizeof(cParticleEmitterHeliDust) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterClouds) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterEnergy) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterSmokeTrail) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterResprayDamp) <= kEntityPoolUnits[kParticlePool]);

namespace {

// Registration happens in the constructor of a namespace-scope object, during static
// initialisation. Only the types that declare a kTypeId of their own are listed.
struct sAmbientEmitterRegistration {
    sAmbientEmitterRegistration() {
        constexpr uint32_t kParent = cParticleEmitterBase::kTypeId;
        RegisterProcessClass(cParticleEmitterClouds::kTypeId, kParticlePool, kParent, "cParticleEmitterClouds");
        RegisterProcessClass(cParticleEmitterEnergy::kTypeId, kParticlePool, kParent, "cParticleEmitterEnergy");
        RegisterProcessClass(cParticleEmitterHeliDust::kTypeId, kParticlePool, kParent,
                             "cParticleEmitterHeliDust");
    }
};
const sAmbientEmitterRegistration gAmbientEmitterRegistration;

// The product is taken in 64 bits because two 4.12 values can overflow 32; 4096 x 2048 >> 12 gives
// 2048. Negative results round down, not toward zero.
int32_t Mul12(int32_t value, int32_t factor) { return static_cast<int32_t>(int64_t{value} * factor >> kFixedShift); }

constexpr uint16_t kWhite = 0x7FFF;

// Helicopter dust.
constexpr uint8_t kDustFrame = 5;
constexpr uint8_t kDustLargestLevel = 25;
constexpr uint16_t kDustColour = 0x739C;
constexpr int16_t kDustSize = 8192;
constexpr int16_t kDustGrowth = 1228;
constexpr int32_t kDustRaise = kFixedOne / 2;
constexpr int8_t kDustRise = 10;
constexpr uint16_t kDustLife = 50;
constexpr uint8_t kDustTurnLevel = 10;

// Clouds.
constexpr uint8_t kCloudFrame = 21;
constexpr uint8_t kCloudLevel = 20;
constexpr uint16_t kCloudLife = 4096;
constexpr int32_t kCloudSize = 3276;
constexpr int32_t kCloudSizeSpread = 1639;
constexpr int32_t kCloudReach = 6144;  // spread x factor, as a 4.12 length
constexpr int32_t kCloudReachSpread = 2048;
constexpr int32_t kCloudSideSpread = 6144;
constexpr int32_t kCloudStep = 204;
// Carried from cloud to cloud and across emitters, so a new layer goes on where the last one
// stopped.
int32_t gNextCloudHeight = cParticleEmitterClouds::kTopHeight;

// Energy.
constexpr uint8_t kEnergyFrame = 5;
constexpr uint16_t kEnergyColour = 15855;
constexpr int32_t kEnergyRaise = 10 * kFixedOne;
constexpr int32_t kEnergySink = -kFixedOne / 10;
constexpr uint16_t kEnergyLife = 100;
constexpr uint32_t kEnergyFullFrames = 512;
constexpr int32_t kEnergyLateSize = 4 * kFixedOne;
constexpr int32_t kEnergyShrink = -614;  // 0.15
constexpr int32_t kEnergyShrinkStep = 409;
constexpr int32_t kEnergyFallStep = 204;
constexpr int16_t kActiveSpin = 182;
constexpr int16_t kIdleSpin = 91;
constexpr uint8_t kActiveLevel = 15;
constexpr uint8_t kIdleLevel = 10;
constexpr uint16_t kEnergyFadeLife = 32;
constexpr int8_t kEnergyFade = -3;

// Smoke trail.
constexpr uint8_t kTrailFrame = 1;
constexpr uint16_t kTrailLife = 30;
constexpr uint16_t kTrailColour = 26425;
constexpr int32_t kTrailSize = 41;
constexpr int32_t kTrailGrowth = 410;
constexpr uint8_t kTrailLevel = 31;
constexpr int32_t kTrailSpread = 410;  // blim
constexpr int32_t kTrailFastSpeed = 40;
constexpr int32_t kTrailAhead = 2048;  // blim
constexpr uint16_t kTrailFadeLife = 15;
constexpr int8_t kTrailFade = -2;

// Respray damp.
constexpr uint8_t kDampFrame = 21;
constexpr uint16_t kDampLife = 65;
constexpr uint8_t kDampLevel = 24;
constexpr int32_t kDampSize = 1638;   // 0.4
constexpr int32_t kDampGrowth = 164;  // 0.04
constexpr int32_t kDampDepth = 3276;  // how far into the door, 0.8
constexpr uint32_t kDampSpin = 5000;
constexpr int32_t kDampSway = 80;     // blim
constexpr int32_t kDampPush = 81;     // blim
constexpr int32_t kDampRise = 40;     // blim

}  // namespace

// --- helicopter dust ---

cParticleEmitterHeliDust::cParticleEmitterHeliDust(const sFixedVector& position)
    : cParticleEmitterBase(position, kCapacity, kScale), mLargestLevel(kDustLargestLevel) {
    UseTexture(kDustFrame);
    sBlim& blim = SpawnTemplate();
    blim.colour = kDustColour;
    blim.size = kDustSize;
    blim.sizeChange = kDustGrowth;
    blim.position.z = BlimField(kDustRaise);
    blim.fadeLevel = 0;
    blim.fadeStep = kDustRise;
    blim.life = kDustLife;
    MarkTemplateReady();
}

// Reuses the template for each puff and changes only what depends on the call. largestLevel is
// kept for the whole emitter, so it also moves the turning point of dust already in the air.
// Halving it gives the rise per step: 25 gives 12, and even 255 gives 127, which still fits
// int8_t.
void cParticleEmitterHeliDust::EmitDust(int32_t groundHeight, uint8_t largestLevel) {
    mLargestLevel = largestLevel;
    sBlim& blim = SpawnTemplate();
    blim.fadeStep = static_cast<int8_t>(largestLevel / 2);
    // Blim positions are relative to the emitter, so the world height is taken off: ground at 10.0
    // under an emitter at 14.0 puts the dust at -3.5, half a unit above the ground.
    blim.position.z = BlimField(groundHeight - GetPosition().z + kDustRaise);
    blim.angle = static_cast<int16_t>(Random16B(0x10000));
    EmitBlim(blim);
}

void cParticleEmitterHeliDust::UpdateBlim(sBlim& blim) {
    cParticleEmitterBase::UpdateBlim(blim);
    // Tested after the base's update, on the new level. Whichever limit is met first turns the
    // fade downward, so a largestLevel above 10 mainly sets how fast the dust appears.
    if (blim.fadeLevel > kDustTurnLevel || blim.fadeLevel >= mLargestLevel) blim.fadeStep = -1;
    // Dust that has sunk to level 0 is held at 1 with no further fading, and its life count ends
    // it instead.
    if (blim.fadeLevel == 0) {
        blim.fadeLevel = 1;
        blim.fadeStep = 0;
    }
}

// --- clouds ---

cParticleEmitterClouds::cParticleEmitterClouds(const sFixedVector& position, const sShortVector& wind)
    : cParticleEmitterBase(position, kCapacity, kScale), mWind(wind) {
    UseTexture(kCloudFrame);
    EmitInitialClouds();
}

void cParticleEmitterClouds::EmitInitialClouds() {
    for (uint8_t i = 0; i < kCapacity; ++i) EmitCloud(mWind, true);
}

// The base clears first so that the refill finds free slots.
void cParticleEmitterClouds::ClearBlims() {
    cParticleEmitterBase::ClearBlims();
    EmitInitialClouds();
}

// The first call stores the constants in the template; later calls change only size, position,
// velocity and angle. The drift comes from the wind argument, not from mWind.
void cParticleEmitterClouds::EmitCloud(const sShortVector& wind, bool initial) {
    sBlim& blim = SpawnTemplate();
    if (!IsTemplateReady()) {
        blim.alive = 1;
        blim.fadeLevel = kCloudLevel;
        blim.angularVelocity = 0;
        blim.colour = kWhite;
        blim.fadeStep = 0;
        blim.sizeChange = 0;
        blim.life = kCloudLife;
        MarkTemplateReady();
    }
    blim.size = Wrap16(RandomB(kCloudSize, kCloudSizeSpread));
    sFixedVector upwind{};
    const sFixedVector against{-wind.x, -wind.y, 0};
    // Still air has no direction to normalise, so upwind stays zero and the cloud is scattered
    // even when initial is false.
    if (!initial && (against.x != 0 || against.y != 0)) NormaliseVector2D(upwind, against);
    if (upwind.x == 0 && upwind.y == 0) {
        // Scattered over the layer; a still layer has no upwind side.
        blim.position.x = Wrap16(RandomB(-kSpread, 2 * kSpread));
        blim.position.y = Wrap16(RandomB(-kSpread, 2 * kSpread));
    } else {
        // The shift by 24 removes two 4.12 scales: with upwind.x at 4096 and a random reach of
        // 7000, x is 1.5 x 7000 = 10500. Clouds thus start about 9216 to 12288 blim units upwind,
        // near the edge of the layer, and up to 3072 to either side along the perpendicular (-y,
        // x). The 64-bit type is needed because out times upwind passes 32 bits.
        const int64_t out = int64_t{kCloudReach} * RandomB(kCloudReach, kCloudReachSpread);
        const int64_t side = RandomB(-kCloudSideSpread / 2, kCloudSideSpread);
        blim.position.x = Wrap16(static_cast<int32_t>((upwind.x * out >> 24) - (upwind.y * side >> 12)));
        blim.position.y = Wrap16(static_cast<int32_t>((upwind.y * out >> 24) + (upwind.x * side >> 12)));
    }
    blim.position.z = Wrap16(gNextCloudHeight);
    // Heights run 2458, 2254 and so on down to 10 and then -194, which is still used before the
    // top returns: a cycle of 14 clouds.
    gNextCloudHeight = gNextCloudHeight <= 0 ? kTopHeight : gNextCloudHeight - kCloudStep;
    blim.velocity = BlimField(WideOf(wind));
    // 0xC000 is -90 degrees in 16 bits, so the angle falls between -90 and +90 degrees.
    blim.angle = Wrap16(0xC000 + RandomB(0, 0x8000));
    EmitBlim(blim);
}

// A cloud past kSpread on any axis loses its remaining life here, however much of its 4096 is
// left.
void cParticleEmitterClouds::UpdateBlim(sBlim& blim) {
    cParticleEmitterBase::UpdateBlim(blim);
    if (std::abs(blim.position.x) > kSpread || std::abs(blim.position.y) > kSpread ||
        std::abs(blim.position.z) > kSpread) {
        blim.life = 0;
    }
}


void ClearCloudStartHeight() { gNextCloudHeight = 0; }

// --- energy ---

cParticleEmitterEnergy::cParticleEmitterEnergy(const sFixedVector& position)
    : cParticleEmitterBase(position, kCapacity, kScale) {
    UseTexture(kEnergyFrame);
    sBlim& blim = SpawnTemplate();
    blim.colour = kEnergyColour;
    blim.fadeLevel = 1;
    blim.fadeStep = 1;
    blim.position.z = BlimField(kEnergyRaise);
    blim.velocity.z = BlimField(kEnergySink);
    blim.life = kEnergyLife;
    MarkTemplateReady();
}

// Sets the mode that Process and UpdateBlim read until the next call, then emits one blim. Its
// size drops by 1.0 for every 128 active frames: 8.0 at first, 7.0 from frame 128, 5.0 from 384,
// and 4.0 from 512 on.
void cParticleEmitterEnergy::EmitSwirl(bool active) {
    mActive = active ? 1 : 0;
    sBlim& blim = SpawnTemplate();
    blim.angle = static_cast<int16_t>(Random16B(0x10000));
    const int32_t size = mFramesActive < kEnergyFullFrames
                             ? (8 - static_cast<int32_t>(mFramesActive / 128)) * kFixedOne
                             : kEnergyLateSize;
    blim.size = BlimField(size);
    blim.sizeChange = BlimField(kEnergyShrink);
    EmitBlim(blim);
}

void cParticleEmitterEnergy::Process() {
    // The count restarts at 0 as soon as the swirl is inactive or has no live blims, which also
    // takes the size and the spin gain back to their start.
    mFramesActive = (mActive && cParticleEmitterBase::LiveCount() > 0) ? mFramesActive + 1 : 0;
    cParticleEmitterBase::Process();
}

// Active blims darken, shrink and sink faster on each update. All changes are made before the
// base's update, so that it works with the new rates.
void cParticleEmitterEnergy::UpdateBlim(sBlim& blim) {
    int16_t spinLimit = kIdleSpin;
    uint8_t levelLimit = kIdleLevel;
    if (mActive) {
        // On every second frame each 5-bit channel drops by one but stops at 1. The starting
        // colour 15855 is 15 in all three channels, so it reaches 1, 1, 1 after 14 such steps.
        if ((FrameCounter() & 1u) == 0) {
            uint16_t colour = 0;
            for (int32_t channel = 0; channel < 3; ++channel) {
                int32_t c = (blim.colour >> (5 * channel)) & 31;
                if (c >= 2) --c;
                colour = static_cast<uint16_t>(colour | c << (5 * channel));
            }
            blim.colour = colour;
        }
        // Both rates grow more negative step by step, down to -1.0 at most; the shrink rate gets
        // there from -0.15 in about nine updates.
        const int16_t floor = BlimField(-kFixedOne);
        blim.sizeChange = std::max<int16_t>(Wrap16(blim.sizeChange - BlimField(kEnergyShrinkStep)), floor);
        blim.velocity.z = std::max<int16_t>(Wrap16(blim.velocity.z - BlimField(kEnergyFallStep)), floor);
        spinLimit = kActiveSpin;
        levelLimit = kActiveLevel;
    }
    // The closing fade is tested first, so in the last 32 frames it wins over the level limit.
    // Before that, the rise of 1 per step stops at the limit.
    if (blim.life < kEnergyFadeLife) {
        blim.fadeStep = kEnergyFade;
    } else if (blim.fadeLevel >= levelLimit) {
        blim.fadeStep = 0;
    }
    // The gain is added to the angular velocity at each update, so the blims keep accelerating. It
    // grows by 1 every 8 active frames and reaches the active limit of 182 at frame 1456.
    const auto spin = static_cast<int32_t>(std::min<uint32_t>(mFramesActive / 8, static_cast<uint32_t>(spinLimit)));
    blim.angularVelocity = Wrap16(blim.angularVelocity + spin);
    // A blim shrunk to nothing is freed early, and the return keeps the base from updating a slot
    // already given up.
    if (blim.size <= 0) {
        FreeBlim(blim);
        return;
    }
    cParticleEmitterBase::UpdateBlim(blim);
}

// --- smoke trail ---

cParticleEmitterSmokeTrail::cParticleEmitterSmokeTrail(const sFixedVector& position)
    : cParticleEmitterBase(position, kCapacity, kScale) {
    SetEmitterFlag(kCameraFacing);
    UseTexture(kTrailFrame);
}

// Emits one puff near the emitter and, for a mover faster than kTrailFastSpeed, another further
// along its path. A null mover gives the single puff.
void cParticleEmitterSmokeTrail::Emit(const cSimpleMover* mover) {
    sBlim& blim = SpawnTemplate();
    if (!IsTemplateReady()) {
        blim.life = kTrailLife;
        blim.colour = kTrailColour;
        blim.size = BlimField(kTrailSize);
        blim.sizeChange = BlimField(kTrailGrowth);
        blim.velocity.z = 0;
        blim.fadeLevel = kTrailLevel;
        MarkTemplateReady();
    }
    blim.position = {Wrap16(RandomB(-kTrailSpread, 2 * kTrailSpread)),
                     Wrap16(RandomB(-kTrailSpread, 2 * kTrailSpread)), 0};
    EmitBlim(blim);
    if (mover == nullptr || mover->GetSpeed() <= kTrailFastSpeed) return;
    sFixedVector along{};
    NormaliseVector(along, mover->GetVelocity());
    // Working on a copy leaves the template at the first puff's position. The direction has length
    // 4096, so travel straight along x shifts the second puff by 2048 blim units.
    sBlim ahead = blim;
    ahead.position = {Wrap16(blim.position.x + Mul12(along.x, kTrailAhead)),
                      Wrap16(blim.position.y + Mul12(along.y, kTrailAhead)),
                      Wrap16(blim.position.z + Mul12(along.z, kTrailAhead))};
    EmitBlim(ahead);
}

void cParticleEmitterSmokeTrail::UpdateBlim(sBlim& blim) {
    // Set before the base's update so the fade starts in the same step. Fifteen steps of -2 take
    // 30 off the starting level of 31.
    if (blim.life <= kTrailFadeLife) blim.fadeStep = kTrailFade;
    cParticleEmitterBase::UpdateBlim(blim);
}

// --- respray damp ---

cParticleEmitterResprayDamp::cParticleEmitterResprayDamp(const sFixedVector& position, int16_t heading,
                                                         int32_t width, int16_t delay, uint16_t colour)
    : cParticleEmitterBase(position, kCapacity, kScale),
      mHeading(heading),
      mCountdown(static_cast<int16_t>(delay + 1)),
      mRowWidth(width) {
    UseTexture(kDampFrame);
    sBlim& blim = SpawnTemplate();
    blim.life = kDampLife;
    blim.colour = colour;
    blim.fadeLevel = kDampLevel;
    blim.fadeStep = -1;
    blim.size = BlimField(kDampSize);
    blim.sizeChange = BlimField(kDampGrowth);
    MarkTemplateReady();
}

// The countdown starts at delay + 1 and the row comes as it reaches 1: a delay of 3 starts at 4
// and emits on the third call. It passes 1 only once, so there is a single row.
void cParticleEmitterResprayDamp::Process() {
    if (mCountdown > 0) {
        --mCountdown;
        if (mCountdown == 1) EmitRow();
    }
    cParticleEmitterBase::Process();
}

// Spreads one puff per slot across the door. With 20 slots, i runs from -10 to 9 and the spacing
// is a twentieth of the width, so the row starts at minus half the width. The n > 1 test also
// keeps the division from a zero capacity.
void cParticleEmitterResprayDamp::EmitRow() {
    const int32_t n = Capacity();
    if (n > 1) {
        const int32_t sine = FixedSin(mHeading);
        const int32_t cosine = FixedCos(mHeading);
        const int32_t spacing = ToBlimUnits(mRowWidth) / n;
        for (int32_t i = -n / 2; i < n / 2; ++i) {
            sBlim blim = SpawnTemplate();
            const int32_t step = i * spacing;
            const int32_t depth = BlimField(static_cast<int32_t>(Random64B(kDampDepth)));
            // (cosine, -sine) runs along the door and (sine, cosine) into it; at heading 0 these
            // are x and y. The velocity below subtracts push on the second axis, so puffs start
            // inside and drift out.
            blim.position = {Wrap16(Mul12(cosine, step) + Mul12(sine, depth)),
                             Wrap16(Mul12(-sine, step) + Mul12(cosine, depth)), 0};
            blim.angle = static_cast<int16_t>(Random16B(0xFFFF));
            blim.angularVelocity = static_cast<int16_t>(Random16B(kDampSpin));
            const int32_t sway = RandomB(-kDampSway / 2, kDampSway);
            const int32_t push = RandomB(kDampPush, kDampPush + 1);
            blim.velocity = {Wrap16(Mul12(cosine, sway) - Mul12(sine, push)),
                             Wrap16(Mul12(-sine, sway) - Mul12(cosine, push)),
                             Wrap16(RandomB(kDampRise, kDampPush + 1))};
            EmitBlim(blim);
        }
    }
    // Marked only once the row is out, since an emitter still counting down holds no puffs.
    SetDestroyWhenEmpty(this);
}

void cParticleEmitterResprayDamp::UpdateBlim(sBlim& blim) {
    cParticleEmitterBase::UpdateBlim(blim);
    // Giving back one level on odd frames halves the template's fade of -1, so level 24 lasts
    // about 48 frames. The test for 0 keeps a faded puff from reappearing.
    if ((FrameCounter() & 1u) != 0 && blim.fadeLevel > 0) ++blim.fadeLevel;
}
