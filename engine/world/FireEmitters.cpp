/*
 * Drives the particles ("blims") of three additive flame emitters: a fire, a petrol flame and a
 * flame thrower's jet. An emit call fills the emitter's spawn template, turns 4.12 values into
 * blim units with BlimField and hands the result to EmitBlim; the template outlives the call, so
 * later flames start from what earlier calls left in it. Updates then step, cool and fade the live
 * blims until FreeBlim. The fire's Process works out a lean towards the camera that its emits and
 * updates read. Separately from the particles, IgniteInCone searches the sector grid and sets at
 * most one entity alight per call.
 */
#include "engine/world/FireEmitters.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/world/ParticleManager.h"

namespace {

// Constructing the one global instance below does the registering, so it happens during static
// initialisation and needs no explicit call.
struct sFireEmitterRegistration {
    sFireEmitterRegistration() {
        // The petrol flame is registered with the explosion emitters.
        constexpr uint32_t kParent = cParticleEmitterBase::kTypeId;
        RegisterProcessClass(cParticleEmitterFire::kTypeId, kParticlePool, kParent, "cParticleEmitterFire");
        RegisterProcessClass(cParticleEmitterFlameThrower::kTypeId, kParticlePool, kParent,
                             "cParticleEmitterFlameThrower");
    }
};
const sFireEmitterRegistration gFireEmitterRegistration;

// An emitter that outgrows its slot in the particle pool stops the build here instead of
// overrunning memory at run time.
static_assert(sizeof(cParticleEmitterFire) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterPetrolFlame) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterFlameThrower) <= kEntityPoolUnits[kParticlePool]);

// All three 5-bit channels at 31, the hottest colour; Cool works down from here.
constexpr uint16_t kWhite = 0x7FFF;

// Each 5-bit channel above its step drops by it.
uint16_t Cool(uint16_t colour, int32_t red, int32_t green, int32_t blue) {
    const int32_t steps[3] = {red, green, blue};
    uint16_t result = 0;
    for (int32_t channel = 0; channel < 3; ++channel) {
        int32_t c = (colour >> (5 * channel)) & 31;
        // A channel at or below its step stays put, so it can neither go negative nor borrow from
        // its neighbour. With a step of 5, blue runs 31, 26, 21, 16, 11, 6, 1 and then rests at 1.
        if (c > steps[channel]) c -= steps[channel];
        result = static_cast<uint16_t>(result | c << (5 * channel));
    }
    return result;
}

// A 4.12 multiply whose result is cut to 16 bits without saturation, so the factor should not
// exceed 1.0 for values near the limit. The shift rounds down: with kFlameDrag a velocity of 1
// becomes 0, but -1 stays -1.
int16_t Scale16(int32_t value, int32_t factor) {
    return static_cast<int16_t>(int64_t{value} * factor >> kFixedShift);
}

// Null when there is no current player; the callers then fall back to a level view.
const cPlayerCamManager* CurrentCamManager() {
    const cPlayer* player = PlayerTable().Current();
    return player != nullptr ? &player->CamManager() : nullptr;
}

// --- fire ---
constexpr uint8_t kFireFrame = 12;
constexpr uint8_t kFireSteepFrame = 14;
// The flame sprite changes below this pitch; the flames stand upright and
// no longer turn back below the next one.
constexpr int32_t kSteepFramePitch = -14565;
constexpr int32_t kSteepPitch = -14563;
// Closer to the player than about 1.41 units (a squared 4.12 length), the
// direction to the fire says nothing and the camera's fallback takes over.
constexpr int64_t kNearSquared = 0x1FFFFFF;
constexpr int32_t kFlameSpread = kFixedOne;
constexpr int32_t kFlameRise = 6144;
constexpr int32_t kFlameHeight = 6144;
constexpr int32_t kFlameLargest = 12288;
// Odd on purpose of the smoke test: life falls by 2 an update, so 31, 29, 27, 25 meets
// kFireSmokeLife exactly. An even life would step past it and the fire would send no smoke.
constexpr uint16_t kFlameLife = 31;
constexpr uint8_t kFlameLevel = 22;
constexpr int16_t kFlameSpin = 3641;
// About 0.95 of the sideways speed is kept at each update.
constexpr int32_t kFlameDrag = 3891;
// Mirrors the flame across its upright axis (bit 0 of the mirror bits).
constexpr uint8_t kFlameMirror = 1;
constexpr uint16_t kFireSmokeLife = 25;
constexpr int32_t kFireSmokeUnits = 819;  // smoke blim units per fire blim unit
// About 0.05, a quarter of the 0.2 used for positions, so the smoke drifts more slowly than the
// flame it came from.
constexpr int32_t kFireSmokeSpeed = 204;
constexpr int16_t kFireSmokeSize = 4121;
constexpr int16_t kFireSmokeGrowth = 81;
constexpr uint8_t kFireSmokeShade = 3;

// --- petrol flame ---
constexpr uint8_t kPetrolFrame = 5;
constexpr uint16_t kPetrolColour = 32074;
constexpr int32_t kPetrolRise = 2048;
constexpr int32_t kPetrolLift = 410;
constexpr int32_t kPetrolShrink = -2048;
constexpr uint16_t kPetrolLife = 25;
constexpr int8_t kPetrolFadeIn = 3;
constexpr int8_t kPetrolFadeOut = -2;
constexpr uint8_t kPetrolBright = 7;

// --- flame thrower ---
constexpr uint8_t kJetFrame = 11;
// Even, so that steps of 2 land on kJetSmokeLife: 50 reaches 24 after 13 updates. Change the two
// together.
constexpr uint16_t kJetLife = 50;
constexpr int32_t kJetGrowth = 1229;
constexpr int32_t kJetSpeed = 2457;
constexpr int32_t kJetJitter = 4096;
constexpr uint16_t kJetBurnLife = 23;
constexpr uint16_t kJetSmokeLife = 24;
// The stop life a flame gets once it has sent its smoke: it moves no more.
constexpr uint8_t kJetStopped = 251;
constexpr int32_t kJetSmokeRise = 8806;
constexpr int16_t kJetSmokeLift = 1638;
constexpr uint16_t kJetPuffLife = 20;
constexpr uint8_t kJetPuffLevel = 10;
constexpr int8_t kJetPuffFade = -2;
constexpr uint8_t kJetSmokeShade = 2;

// --- ignition ---
constexpr int32_t kFireDamageKind = 5;
constexpr int32_t kMaxConeRange = 4095;
// Turns the range argument into 4.12, with 128 steps to a unit: 640 << 5 is 20480, or 5.0 units.
// The largest range accepted, 4095, comes to just under 32 units.
constexpr int32_t kConeRangeShift = 5;
constexpr int32_t kMaxHeightDifference = 30 * kFixedOne;
// 20 degrees to either side, in angles where 65536 is a full turn.
constexpr int32_t kConeHalfAngle = 3640;
constexpr int32_t kUnignitableTypeId = 44;
constexpr std::size_t kConeCandidates = 100;
// Peds, dynamic props and vehicles.
constexpr uint32_t kIgnitableLists = kPedEntityLists | kPropEntityLists | kVehicleEntityLists;
// tan^2 of 22 degrees, a margin past the cone's 20.
constexpr double kWideConeTanSquared = 0.1632;

// A candidate more than 22 degrees off the flame's line can never pass the
// 20-degree heading test, so it is spared that test's arc tangent. Without
// a line or an offset there is no angle to judge; the heading test decides.
bool IsFarOffTheLine(const sFixedVector& line, double offsetX, double offsetY) {
    const double x = line.x;
    const double y = line.y;
    if ((x == 0 && y == 0) || (offsetX == 0 && offsetY == 0)) return false;
    // The dot product carries the cosine and the cross product the sine, both times the same
    // lengths, so cross² / dot² is tan² and no root or division is needed. An offset of (1, 3)
    // from a line along y gives 0.11 and stays; (1, 2) gives 0.25 and is dropped. A dot of zero or
    // less is 90 degrees or more away, which the squares alone would not show.
    const double dot = x * offsetX + y * offsetY;
    const double cross = x * offsetY - y * offsetX;
    return dot <= 0 || cross * cross > kWideConeTanSquared * dot * dot;
}

}  // namespace

// --- fire ---

cParticleEmitterFire::cParticleEmitterFire(const sFixedVector& position)
    : cParticleEmitterBase(position, kCapacity, kScale) {
    SetEmitterFlag(kCameraFacing);
    SetAdditive(true);
    UseTexture(kFireFrame);
}

// The caller does not delete the emitter: cFire holds it by weak reference and ends it with
// SetDestroyWhenEmpty, so flames already in the air can finish.
cParticleEmitterFire* CreateFireEmitter(const sFixedVector& position) { return new cParticleEmitterFire(position); }

// Works out how far the flames lean on screen from the angle between the view axis and the
// direction from player to fire. Without a current player the last lean is kept and the pitch
// counts as 0, which selects the ordinary flame frame.
void cParticleEmitterFire::Process() {
    cParticleEmitterBase::Process();
    const cPlayer* player = PlayerTable().Current();
    int32_t pitch = 0;
    if (player != nullptr) {
        const cPlayerCamManager& cameras = player->CamManager();
        pitch = cameras.GetPitch();
        const sFixedVector& at = GetPosition();
        const sFixedVector& from = player->GetPosition();
        sFixedVector d = {at.x - from.x, at.y - from.y, at.z - from.z};
        if (LengthSquared(d) <= kNearSquared) d = cameras.GetFallbackVector();
        sFixedVector view{};
        NormaliseVector(d, d);
        NormaliseVector(view, cameras.GetViewAxis());
        // Rounding may carry a product of unit vectors just past 1.0.
        const auto c = static_cast<int32_t>(std::clamp<int64_t>(DotProduct(d, view) >> kFixedShift, -kFixedOne,
                                                                kFixedOne));
        // The lean is minus twice the squared cosine, with the cosine's sign kept by the abs. A
        // fire straight along the view axis (c = 4096) gives -8192, an eighth of a turn; c = 2048
        // gives only -2048, so the lean dies away quickly towards the side.
        const auto tilt = static_cast<int16_t>(-2 * c * std::abs(c) >> kFixedShift);
        // The sine and cosine are worked out again only when the lean changes.
        if (tilt != mTilt) {
            // The three values belong together: EmitFlame sends new flames off along the sine and
            // cosine, while UpdateBlim measures spin against mTilt itself.
            mTilt = tilt;
            mTiltSine = FixedSin(-mTilt);
            mTiltCosine = FixedCos(-mTilt);
        }
    }
    UseTexture(pitch > kSteepFramePitch ? kFireFrame : kFireSteepFrame);
}

void cParticleEmitterFire::UpdateBlims(bool advance) {
    // With advance false nothing ages or moves.
    if (!advance || LiveCount() == 0) return;
    const cPlayerCamManager* cameras = CurrentCamManager();
    // The camera is read once per update and kept in members for UpdateBlim, so all flames of this
    // pass are judged against the same view. Without a player, pitch 0 counts as not steep.
    mViewAxis = cameras != nullptr ? cameras->GetViewAxis() : sFixedVector{0, kFixedOne, 0};
    mPitch = cameras != nullptr ? cameras->GetPitch() : int16_t{0};
    for (sBlim& blim : MutableBlims()) {
        if (!blim.alive) continue;
        // Tested before the step: life is unsigned and falls by 2, so a blim with 1 or 2 left must
        // go now or the subtraction would reach zero or wrap round to a huge life.
        if (IsOutsideWindow(WideOf(blim.position), blim.size) || blim.life < 3) {
            FreeBlim(blim);
        } else {
            UpdateBlim(blim);
        }
    }
}

void cParticleEmitterFire::UpdateBlim(sBlim& blim) {
    StepBlim(blim);
    // Summed in a signed int because the field is a byte: level 0 with step -1 has to show as -1
    // and free the flame, not wrap to 255 and flash at full strength.
    const int32_t level = blim.fadeLevel + blim.fadeStep;
    if (level < 0) {
        FreeBlim(blim);
        return;
    }
    blim.fadeLevel = static_cast<uint8_t>(level);
    // Only the sideways speed is damped; the rise is left alone, so a flame climbs ever more
    // steeply as it ages.
    blim.velocity.x = Scale16(blim.velocity.x, kFlameDrag);
    blim.velocity.y = Scale16(blim.velocity.y, kFlameDrag);
    // Red falls slowest, so white turns towards red: after seven updates the channels stand at 17,
    // 3 and 1.
    blim.colour = Cool(blim.colour, 2, 4, 5);

    // A flame that has spun too far from the lean is turned back over: it
    // flips, hops across its own width and spins the other way.
    if (mPitch >= kSteepPitch && std::abs(static_cast<int16_t>(blim.angle - mTilt)) > kMaxTilt) {
        const sFixedVector v = WideOf(blim.velocity);
        // The cross product of velocity and view axis is at right angles to both, which is the
        // flame's width as the camera sees it. Only its direction counts, since it is normalised
        // next.
        sFixedVector side = {Saturate32(int64_t{v.y} * mViewAxis.z - int64_t{v.z} * mViewAxis.y),
                             Saturate32(int64_t{v.z} * mViewAxis.x - int64_t{v.x} * mViewAxis.z),
                             Saturate32(int64_t{v.x} * mViewAxis.y - int64_t{v.y} * mViewAxis.x)};
        NormaliseVector(side, side);
        const int64_t size = blim.size;
        // Must be read before the mirror bit is toggled on the next line. Successive flips thus
        // hop to opposite sides and the flame keeps near its line instead of wandering off.
        const int64_t sign = (blim.mirrorBits & kFlameMirror) != 0 ? -1 : 1;
        blim.mirrorBits ^= kFlameMirror;
        blim.position.x = Wrap16(static_cast<int32_t>(blim.position.x + sign * (size * side.x >> kFixedShift) +
                                                      (size * v.x >> kFixedShift)));
        blim.position.y = Wrap16(static_cast<int32_t>(blim.position.y + sign * (size * side.y >> kFixedShift) +
                                                      (size * v.y >> kFixedShift)));
        blim.position.z = Wrap16(static_cast<int32_t>(blim.position.z + sign * (size * side.z >> kFixedShift) +
                                                      (size * v.z >> kFixedShift)));
        blim.angularVelocity = Wrap16(-blim.angularVelocity);
        // Starting again from the lean brings the difference to zero, so the flame does not flip
        // again until it has spun past kMaxTilt once more.
        blim.angle = mTilt;
    }
    // Life passes 25 once, at the third update, so a flame gets a single one-in-four chance to
    // send smoke.
    if (blim.life == kFireSmokeLife && Random16B(4) == 1) SendSmoke(blim);
}

void cParticleEmitterFire::SendSmoke(const sBlim& blim) const {
    sFixedVector own{};
    // Flame positions are relative to the emitter but smoke is placed relative to the current
    // player, so without that offset there is nowhere to put the puff.
    if (!OffsetFromCurrentPlayer(own)) return;
    auto toSmoke = [](int32_t v) { return static_cast<int32_t>(int64_t{v} * kFireSmokeUnits >> kFixedShift); };
    const sFixedVector offset = {toSmoke(own.x), toSmoke(own.y), toSmoke(own.z)};
    // Keeps a distant fire from sending smoke, whose offset would not survive being cut to the
    // 16-bit position fields below.
    if (IsOutsideWindow(offset, 0)) return;
    // The copy passes on the flame's remaining life, colour and mirror bits; the other fields set
    // below replace the flame's own.
    sBlim puff = blim;
    puff.position = {Wrap16(offset.x + toSmoke(blim.position.x)), Wrap16(offset.y + toSmoke(blim.position.y)),
                     Wrap16(offset.z + toSmoke(blim.position.z))};
    puff.velocity = {Scale16(blim.velocity.x, kFireSmokeSpeed), Scale16(blim.velocity.y, kFireSmokeSpeed),
                     Scale16(blim.velocity.z, kFireSmokeSpeed)};
    puff.angle = 0;
    puff.angularVelocity = 0;
    puff.size = kFireSmokeSize;
    puff.sizeChange = kFireSmokeGrowth;
    puff.fadeLevel = 0;
    puff.fadeStep = 3;
    EmitSmokePuff(GetParticleManager(), puff, kFireSmokeShade);
}

void cParticleEmitterFire::EmitFlame(int32_t size) {
    // An off-screen emitter spawns nothing and draws no random numbers here.
    if (!IsOnScreen()) return;
    sBlim& flame = SpawnTemplate();
    if (!IsTemplateReady()) {
        flame.life = kFlameLife;
        flame.colour = kWhite;
        flame.fadeStep = -1;
        MarkTemplateReady();
    }
    flame.fadeLevel = kFlameLevel;
    flame.angle = mTilt;

    const int32_t x = RandomB(-kFlameSpread, 2 * kFlameSpread);
    const int32_t y = RandomB(-kFlameSpread, 2 * kFlameSpread);
    flame.angularVelocity = -kFlameSpin;
    flame.mirrorBits = 0;
    if (Random16B(2) == 1) {
        flame.angularVelocity = kFlameSpin;
        flame.mirrorBits = kFlameMirror;
    }
    const cPlayerCamManager* cameras = CurrentCamManager();
    const bool steep = cameras != nullptr && cameras->GetPitch() < kSteepPitch;
    int32_t flameSize = RandomB(kFlameLargest / 2, kFlameLargest / 2);
    sFixedVector velocity{};
    // Seen from steeply above, a flame is half as large and has no sideways speed, so it only
    // rises towards the viewer.
    if (steep) {
        flameSize /= 2;
    } else {
        velocity.x = mTiltSine / 8;
        velocity.y = mTiltCosine / 8;
    }
    velocity.z = RandomB(kFlameRise / 2, kFlameRise / 2);
    // Taken after the halving above and scaled along with the size below, so the shrink stays a
    // tenth of the flame's size in every case.
    int32_t growth = -(flameSize / 10);
    // size is a 4.12 factor; cFire passes 1.0 except for small fires, which pass their width. At
    // 1229 a flame of 8192 comes out at 2458. Speed, size and shrink are scaled, the starting
    // position is not.
    if (size != kFixedOne) {
        auto scaled = [size](int32_t v) { return static_cast<int32_t>(int64_t{v} * size >> kFixedShift); };
        velocity = {scaled(velocity.x), scaled(velocity.y), scaled(velocity.z)};
        flameSize = scaled(flameSize);
        growth = scaled(growth);
    }
    flame.position = BlimField(sFixedVector{x, y, kFlameHeight});
    flame.velocity = BlimField(velocity);
    flame.size = BlimField(flameSize);
    flame.sizeChange = BlimField(growth);
    EmitBlim(flame);
}

// --- petrol flame ---

cParticleEmitterPetrolFlame::cParticleEmitterPetrolFlame(const sFixedVector& position, int32_t size)
    : cParticleEmitterBase(position, kCapacity, kScale), mFlameSize(size) {
    SetAdditive(true);
    UseTexture(kPetrolFrame);
}

void cParticleEmitterPetrolFlame::Emit() {
    sBlim& flame = SpawnTemplate();
    if (!IsTemplateReady()) {
        flame.colour = kPetrolColour;
        flame.fadeLevel = 0;
        MarkTemplateReady();
    }
    // The template keeps its height and lift in blim units and converts
    // them again at every call, so each flame starts a little higher.
    flame.position.z = Wrap16(flame.position.z + kPetrolRise);
    flame.velocity.z = Wrap16(flame.velocity.z + kPetrolLift);
    flame.angularVelocity = 0;
    // The full 16-bit range, so a flame may start at any angle.
    flame.angle = static_cast<int16_t>(Random16B(0x10000));
    // Uses the size given at construction: a cFire that is scaled later does not change the petrol
    // flames it already drives. A width of 4915 gives flames of 4.8 units.
    flame.size = BlimField(4 * mFlameSize);
    flame.sizeChange = BlimField(kPetrolShrink);
    // 25 to 34, so that flames emitted together do not vanish together.
    flame.life = static_cast<uint16_t>(kPetrolLife + Random16B(10));
    flame.position = BlimField(WideOf(flame.position));
    flame.velocity = BlimField(WideOf(flame.velocity));
    flame.fadeStep = kPetrolFadeIn;
    EmitBlim(flame);
}

void cParticleEmitterPetrolFlame::UpdateBlim(sBlim& blim) {
    cParticleEmitterBase::UpdateBlim(blim);
    // The steady shrink takes the size down through zero, so the flame is freed here before a
    // negative size can be drawn.
    if (blim.size <= 0) {
        FreeBlim(blim);
        return;
    }
    // Turns the fade round. Rising by 3, the level goes 3, 6, 9, passes 7 and from then on falls
    // by 2; nothing here switches it back to rising.
    if (blim.fadeLevel > kPetrolBright) blim.fadeStep = kPetrolFadeOut;
}

// --- flame thrower ---

cParticleEmitterFlameThrower::cParticleEmitterFlameThrower(cEntity& owner)
    : cParticleEmitterBase(owner.GetPosition(), kCapacity, kScale) {
    SetAdditive(true);
    UseTexture(kJetFrame);
    mOwner.Assign(&owner);
}

void cParticleEmitterFlameThrower::EmitJet(const sFixedVector& velocity, const sFixedVector& offset, int32_t size,
                                           bool limited, const sFixedVector& reach) {
    sBlim& flame = SpawnTemplate();
    // size is read on the first call only; later jets from this emitter keep the size and growth
    // stored in the template.
    if (!IsTemplateReady()) {
        flame.life = kJetLife;
        flame.colour = kWhite;
        flame.size = BlimField(size);
        flame.sizeChange = BlimField(static_cast<int32_t>(int64_t{size} * kJetGrowth >> kFixedShift));
        flame.fadeLevel = 1;
        flame.fadeStep = 10;
        MarkTemplateReady();
    }
    const sFixedVector v = {static_cast<int32_t>(int64_t{velocity.x} * kJetSpeed >> kFixedShift),
                            static_cast<int32_t>(int64_t{velocity.y} * kJetSpeed >> kFixedShift),
                            static_cast<int32_t>(int64_t{velocity.z} * kJetSpeed >> kFixedShift)};
    // The stop life, kept in the fade-step byte: the life at which the
    // flame has covered the reach. Life counts down by 2 per update, so
    // that is two lives per update of travel. A flame that does not move,
    // or cannot cover the reach in its life, never stops.
    uint8_t stopLife = 0;
    if (limited) {
        const uint64_t speed = IntegerSqrt(static_cast<uint64_t>(LengthSquared(v)));
        if (speed != 0) {
            const uint64_t updates = IntegerSqrt(static_cast<uint64_t>(LengthSquared(reach))) / speed;
            // For a speed of 2457 and a reach of 20480 (5.0 units), 8 updates cover the distance,
            // giving a stop life of 50 - 16 = 34. Capping the updates first keeps the subtraction
            // small, and a negative result becomes 0, meaning no stop.
            const int64_t life = int64_t{flame.life} - 2 * static_cast<int64_t>(std::min<uint64_t>(updates, kJetLife));
            stopLife = static_cast<uint8_t>(std::max<int64_t>(life, 0));
        }
    }
    flame.fadeStep = static_cast<int8_t>(stopLife);
    flame.velocity = BlimField(v);
    // Sideways jitter: a turn of the offset by up to a quarter of its length.
    const int64_t r = RandomB(-kJetJitter, 2 * kJetJitter);
    flame.position = BlimField(sFixedVector{static_cast<int32_t>(offset.x - r * offset.y / 16384),
                                            static_cast<int32_t>(offset.y + r * offset.x / 16384), offset.z});
    // Consecutive flames spin opposite ways.
    if (flame.angle <= 0) {
        flame.angle = static_cast<int16_t>(Random16B(0x8000));
        flame.angularVelocity = static_cast<int16_t>(Random16B(0x4000));
    } else {
        flame.angle = static_cast<int16_t>(-Random16B(0x8000));
        flame.angularVelocity = static_cast<int16_t>(-Random16B(5461));
    }
    EmitBlim(flame);
}

void cParticleEmitterFlameThrower::UpdateBlim(sBlim& blim) {
    const uint16_t before = blim.life;
    StepBlim(blim);
    int32_t level = blim.fadeLevel;
    // A flame starting at level 1 brightens to 11, 21, 31 and holds there until life 22, then
    // drops through 26, 21, 16, 11, 6 and 1 to 0. The clamp to 31 fixes the length of that
    // fade-out.
    if (blim.life < kJetBurnLife) {
        level -= 5;
    } else {
        level += 10;
        blim.colour = Cool(blim.colour, 2, 4, 6);
    }
    level = std::clamp(level, 0, 31);
    blim.fadeLevel = static_cast<uint8_t>(level);
    if (level < 1) {
        FreeBlim(blim);
        return;
    }
    // The fade level decides when a jet flame ends: while it is above zero, a life that has run
    // out is lifted above its value before this step.
    if (blim.life < 2) blim.life = static_cast<uint16_t>(before + 2);
    if (blim.life == kJetSmokeLife && SendSmoke(blim)) {
        blim.fadeStep = static_cast<int8_t>(kJetStopped);
        return;
    }
    // The byte has to be compared unsigned: kJetStopped is stored as -5 and only reads as 251,
    // above any jet flame's life, after the cast. Only x and y stop, so a halted flame can still
    // move up or down.
    if (static_cast<uint8_t>(blim.fadeStep) >= blim.life) {
        blim.velocity.x = 0;
        blim.velocity.y = 0;
    }
}

bool cParticleEmitterFlameThrower::SendSmoke(const sBlim& blim) const {
    sFixedVector offset{};
    // The order matters: the first call fills in the offset the window test reads, and the
    // one-in-four draw is made only for a jet within the window.
    if (!OffsetFromCurrentPlayer(offset) || IsOutsideWindow(offset, 0) || Random16B(4) != 0) return false;
    sBlim puff = blim;
    // Added as they are, without the 0.2 conversion the fire's smoke needs.
    puff.position = {Wrap16(blim.position.x + offset.x), Wrap16(blim.position.y + offset.y),
                     Wrap16(blim.position.z + offset.z + kJetSmokeRise)};
    puff.velocity = {Wrap16(blim.velocity.x >> 1), Wrap16(blim.velocity.y >> 1), kJetSmokeLift};
    puff.angularVelocity = 0;
    puff.life = kJetPuffLife;
    puff.fadeLevel = kJetPuffLevel;
    puff.fadeStep = kJetPuffFade;
    EmitSmokePuff(GetParticleManager(), puff, kJetSmokeShade);
    return true;
}

// Sets alight the first candidate that passes every test, in the iterator's order; candidates are
// not compared by distance. A negative range means the weapon's own, and one above kMaxConeRange
// ignites nothing.
void cParticleEmitterFlameThrower::IgniteInCone(cEntity* shooter, const sFixedVector& direction, int32_t range) {
    const int32_t heading = FixedAtan2(-direction.x, direction.y);
    const sWeaponInfo& info = GetWeaponInfo(kWeaponType);
    int32_t reach = info.range;
    if (range > kMaxConeRange) return;
    if (range >= 0) reach = range << kConeRangeShift;

    const sFixedVector& at = GetPosition();
    std::array<cEntity*, kConeCandidates> candidates{};
    cSectorEntityIterator iterator;
    const int32_t count =
        iterator.Begin(at, reach, kIgnitableLists) != nullptr ? iterator.Collect(candidates) : 0;

    sDamageInfo damage;
    damage.attacker = shooter;
    damage.amount = info.damage;
    damage.direction = direction;
    damage.damageKind = kFireDamageKind;
    // In 64 bits because a reach of 131040 squared is far beyond 32.
    const int64_t reachSquared = int64_t{reach} * reach;
    for (int32_t i = 0; i < count; ++i) {
        cEntity& entity = *candidates[static_cast<std::size_t>(i)];
        const sFixedVector& p = entity.GetPosition();
        // Every test is a question without side effects, so their order
        // only decides the cost: the place first, which turns most
        // candidates away, and the entity's own answers last.
        if (std::abs(int64_t{p.z} - at.z) >= kMaxHeightDifference) continue;
        if (DistanceSquared(p, at) >= reachSquared) continue;
        if (IsFarOffTheLine(direction, static_cast<double>(int64_t{p.x} - at.x),
                            static_cast<double>(int64_t{p.y} - at.y))) {
            continue;
        }
        // x is negated just as for the heading above, so both angles are measured from the same
        // axis in the same sense and may be subtracted.
        const int32_t toEntity = FixedAtan2(at.x - p.x, p.y - at.y);
        // The cast takes the difference the short way round: 32000 and -32000 lie 64000 apart as
        // numbers but only 1536, about 8 degrees, as angles.
        if (std::abs(static_cast<int16_t>(toEntity - heading)) > kConeHalfAngle) continue;
        if ((entity.ProofFlags() & cEntity::kProofFire) != 0 || &entity == shooter || !entity.IsAlive()) continue;
        if (entity.GetTypeId() == kUnignitableTypeId || entity.IsOnFire() || !entity.CanBeDamagedBy(damage)) continue;
        entity.SetOnFire(shooter);
        // A vehicle also takes the weapon's damage at once, while other entities are only set on
        // fire.
        if (IsVehicleTypeId(entity.GetTypeId())) entity.OnDamaged(damage);
        return;
    }
}
