/*
 * Builds and steps the particles of the shared effects. An emit method fills the base class's
 * spawn template, turns world coordinates into the emitter's own units, and passes the template to
 * EmitBlim. The template outlives the call, so fields that stay constant are often written once
 * behind IsTemplateReady, while those that vary must be written on each emission. The UpdateBlim
 * overrides then shape fading, colour and lifetime as a particle ages. Rain alone also replaces
 * the drawing, with upright streaks in world space.
 */
#include "engine/world/SharedParticleEmitters.h"

#include <algorithm>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/renderer/TimeCycle.h"

namespace {

// Constructing the static object below performs the registration, so nothing has to call it. Both
// types name cParticleEmitterBase as their parent type and live in the particle pool.
struct sSharedEmitterRegistration {
    sSharedEmitterRegistration() {
        RegisterProcessClass(cParticleEmitterSmoke::kTypeId, kParticlePool, cParticleEmitterBase::kTypeId,
                             "cParticleEmitterSmoke");
        RegisterProcessClass(cParticleEmitterSteam::kTypeId, kParticlePool, cParticleEmitterBase::kTypeId,
                             "cParticleEmitterSteam");
    }
};
const sSharedEmitterRegistration gSharedEmitterRegistration;

// A field that makes one of these emitters larger than a unit of the particle pool stops the build
// here.
static_assert(sizeof(cParticleEmitterSparks) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterShrapnel) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterSteam) <= kEntityPoolUnits[kParticlePool]);

constexpr uint16_t kWhite = 0x7FFF;


// Blood.
constexpr uint16_t kBloodLife = 20;
constexpr int16_t kBloodSpin = 2048;
// Colours are 15-bit, five bits a channel with the first channel lowest: 0x040D holds 13, 0 and 1.
constexpr uint16_t kBloodColour = 0x040D;
constexpr uint8_t kBloodLevel = 29;
// 0.2 units in 4.12.
constexpr int32_t kBloodSize = 819;

// Sparks.
constexpr int32_t kSparkSize = 1761;
constexpr int32_t kSparkJitter = 819;
constexpr uint8_t kFountainCapacity = 6;
constexpr uint16_t kFountainLife = 8;
constexpr uint16_t kFountainColour = 287;
// Random range per channel: 736 is 0, 23 and 0, so only the middle channel of a fountain spark
// varies. Its base colour 287 is 31, 8 and 0.
constexpr uint16_t kFountainSpread = 736;

// Shrapnel.
constexpr uint8_t kShrapnelLevel = 29;
constexpr int32_t kChipTenth = 409;
constexpr int32_t kTexturedChipScale = 14336;  // 3.5

// Rain.
constexpr uint16_t kDropLife = 30;
constexpr int32_t kDropSize = 4 * kFixedOne;
constexpr uint8_t kDropLevel = 15;
constexpr int32_t kSlowFall = 2 * kFixedOne;
constexpr int32_t kFastFall = 3 * kFixedOne;
constexpr int32_t kHeavyRain = 5;
constexpr int32_t kRainSpread = 17 * kFixedOne;
constexpr int32_t kRainHeight = 25 * kFixedOne;
// The wrap limits are in blim units, not world units. The span 0x7000 is twice 0x3800, so a
// wrapped drop lands just inside the opposite limit.
constexpr int32_t kRainWrapHigh = 0x3800;
constexpr int32_t kRainWrapLow = -14337;
constexpr int32_t kRainWrap = 0x7000;
constexpr uint16_t kFallingDropLife = 6;
constexpr uint8_t kRainFrame = 20;
constexpr int32_t kStreakHalfWidth = 327;
constexpr uint8_t kStreakAlpha = 0x70;
constexpr int32_t kRainTintColour = 13;

// Skid smoke.
constexpr uint16_t kSkidLife = 15;
// Both skid colours are greys with equal channels: 20 of 31 for dust and 25 of 31 for smoke.
constexpr uint16_t kDustColour = 21140;
constexpr uint16_t kSmokeColour = 26425;
constexpr int32_t kSkidSize = 2048;
constexpr int32_t kSkidGrowth = 123;

// Smoke.
constexpr uint16_t kPuffLife = 50;
constexpr int32_t kPuffGrowth = 819;
constexpr int8_t kGroundTarget = 2;
constexpr int32_t kGroundDrift = 1638;  // 0.4
constexpr int32_t kGroundRise = 1229;
// Remaining life, not age: a puff with fewer than 20 updates left stops fading in.
constexpr int32_t kFadeInLife = 20;

// Steam.
constexpr uint8_t kSteamLevel = 20;
constexpr uint8_t kJetLevel = 30;
constexpr uint16_t kSteamLife = 200;
constexpr int32_t kAutomaticPeriod = 8;

}  // namespace

// --- blood ---

cParticleEmitterBlood::cParticleEmitterBlood(const sFixedVector& position, uint8_t capacity)
    : cParticleEmitterBase(position, capacity, kSharedEmitterScale) {}

// Despite the parameter's name any entity may bleed here. Only a ped carrying the dismember wound
// flag becomes the bleeder; everything else takes the splash branch and starts at the entity's own
// position.
void cParticleEmitterBlood::Emit(const cEntity& ped) {
    const cPed* bleeder = nullptr;
    if (IsPedTypeId(ped.GetTypeId())) {
        const auto* asPed = dynamic_cast<const cPed*>(&ped);
        if (asPed != nullptr && (asPed->PedFlags2() & cPed::kFlag2WoundedByDismember)) bleeder = asPed;
    }
    sBlim& blim = SpawnTemplate();
    if (!IsTemplateReady()) {
        blim.life = kBloodLife;
        blim.angularVelocity = kBloodSpin;
        blim.colour = kBloodColour;
        blim.fadeLevel = kBloodLevel;
        blim.sizeChange = 0;
        MarkTemplateReady();
    }
    sFixedVector origin = GetPosition();
    if (bleeder != nullptr) {
        // The wound faces away from the last hit.
        const sShortVector forward = bleeder->GetForward();
        // The shift is applied to the origin, which is subtracted below, so the drop moves the
        // opposite way. With the front flag set the factor -2 starts it two forward vectors ahead
        // of the ped; otherwise it starts two behind.
        const int32_t sign = (bleeder->PedFlags2() & cPed::kFlag2HitFromFront) ? -2 : 2;
        origin.x += sign * forward.x;
        origin.y += sign * forward.y;
    }
    const sFixedVector& at = ped.GetPosition();
    const sFixedVector start = ToBlimUnits(sFixedVector{at.x - origin.x, at.y - origin.y, at.z - origin.z});
    const int16_t size = BlimField(kBloodSize);
    // Tested before the random draws, so a refused drop uses up no random numbers.
    if (IsOutsideWindow(start, size)) return;
    sFixedVector velocity{};
    if (bleeder != nullptr) {
        // RandomB takes a base and a range: x spreads about 0.2 either way and y about 0.1, along
        // the world axes and not the ped's. The upward speed of 0.42 to 0.46 is what makes this a
        // spurt, against 0.02 to 0.06 in the other branch.
        velocity.x = RandomB(-819, 1638);
        velocity.y = RandomB(-410, 820);
        velocity.z = RandomB(1720, 164);
    } else {
        velocity.x = RandomB(-410, 820);
        velocity.y = RandomB(-410, 820);
        velocity.z = RandomB(82, 164);
    }
    // One draw serves as both start angle and spin, so a drop tilted one way goes on turning that
    // way, and a larger tilt turns faster.
    const auto spin = static_cast<int16_t>(static_cast<int32_t>(Random16B(4096)) - 2048);
    blim.angle = spin;
    blim.angularVelocity = spin;
    blim.position = ShortOf(start);
    blim.size = size;
    blim.velocity = BlimField(velocity);
    EmitBlim(blim);
}

// --- sparks ---

cParticleEmitterSparks::cParticleEmitterSparks(const sFixedVector& position, uint8_t capacity)
    : cParticleEmitterBase(position, capacity, kSharedEmitterScale) {
    UseTexture(10);
}

// A fountain keeps a small pool of six particles. The shared constructor leaves mFountain at 0,
// which is what keeps Process from emitting by itself there.
cParticleEmitterSparks::cParticleEmitterSparks(const sFixedVector& position, const sShortVector& direction,
                                               int16_t duration, uint8_t period)
    : cParticleEmitterBase(position, kFountainCapacity, kSharedEmitterScale),
      mRemainingFrames(duration),
      mPeriod(period),
      mFountain(1),
      mFountainDirection(direction) {
    UseTexture(10);
    SetAdditive(true);
}

// The countdown runs on every frame, while emission follows the global frame counter. A duration
// of 30 with period 10 therefore gives three sparks, and fountains of equal period spit on the
// same frames.
void cParticleEmitterSparks::Process() {
    cParticleEmitterBase::Process();
    if (!mFountain || mRemainingFrames <= 0) return;
    --mRemainingFrames;
    const uint32_t frame = FrameCounter();
    // Period 0 is split off because the modulo would divide by zero.
    const bool due = mPeriod == 0 ? frame == 0 : frame % mPeriod == 0;
    if (due) {
        EmitSpark(GetPosition(), WideOf(mFountainDirection), kFountainLife, false, 0, true, kFountainColour,
                  kFountainSpread, kFixedOne);
    }
    // Raised after this frame's emission, so a spark made on the final frame already exists when
    // the emitter is allowed to end once empty.
    if (mRemainingFrames == 0) SetEmitterFlag(kDestroyWhenEmpty);
}

// Position and direction are in world units. The colour, angle and level are worked out afresh for
// each spark; only the size is a template constant.
void cParticleEmitterSparks::EmitSpark(const sFixedVector& position, const sFixedVector& direction, uint16_t life,
                                       bool aimed, int16_t angleOffset, bool jitter, uint16_t colour,
                                       uint16_t colourSpread, int32_t brightness) {
    sBlim& blim = SpawnTemplate();
    if (!IsTemplateReady()) {
        blim.size = BlimField(kSparkSize);
        MarkTemplateReady();
    }
    sFixedVector velocity = direction;
    if (jitter) {
        velocity.x += RandomB(-kSparkJitter, 2 * kSparkJitter);
        velocity.y += RandomB(-kSparkJitter, 2 * kSparkJitter);
    }
    // Taken from the velocity after the jitter, so the quad lies along the path the spark really
    // flies.
    int32_t angle = FixedAtan2(-velocity.x, velocity.y) - kHalfTurn;
    if (aimed) angle -= angleOffset;
    blim.angle = Wrap16(angle);
    // Maps brightness 0 to 1.0 onto levels 1 to 31: 0.5 is 2048, and 2048 * 30 >> 12 is 15, plus
    // one gives 16. Values above 1.0 would pass the five-bit top.
    blim.fadeLevel = static_cast<uint8_t>((brightness * 30 >> kFixedShift) + 1);
    blim.life = life;
    blim.fadeStep = -2;
    uint16_t mixed = colour;
    for (int32_t channel = 0; channel < 3; ++channel) {
        // The added one makes the spread value itself reachable and keeps the requested range
        // above zero for a channel that has no spread.
        const uint32_t spread = (colourSpread >> (5 * channel)) & 31u;
        // The draw is ORed in, not added, so bits set in the base colour stay set and no channel
        // carries into the next. With a base of 8, a draw of 5 gives 13, but a draw of 12 gives
        // 12.
        mixed = static_cast<uint16_t>(mixed | (Random64B(spread + 1) << (5 * channel)));
    }
    blim.colour = mixed;
    const sFixedVector start = RelativeBlimPosition(position);
    if (IsOutsideWindow(start, blim.size)) return;
    blim.position = ShortOf(start);
    blim.velocity = BlimField(velocity);
    EmitBlim(blim);
}

void cParticleEmitterSparks::UpdateBlim(sBlim& blim) {
    cParticleEmitterBase::UpdateBlim(blim);
    // Sparks whiten as they fade.
    uint16_t colour = blim.colour;
    for (int32_t channel = 0; channel < 3; ++channel) {
        // A channel already at 31 is left alone, since one more would carry into its neighbour. A
        // fountain spark starting at 31, 8, 0 is at 31, 10, 2 after two updates.
        if (((colour >> (5 * channel)) & 31u) < 31) colour = static_cast<uint16_t>(colour + (1u << (5 * channel)));
    }
    blim.colour = colour;
}

// --- shrapnel ---

cParticleEmitterShrapnel::cParticleEmitterShrapnel(const sFixedVector& position, uint8_t capacity, uint8_t frame,
                                                   bool flicker)
    : cParticleEmitterBase(position, capacity, kSharedEmitterScale), mFlicker(flicker ? 1 : 0) {
    // A frame number out of range leaves the emitter untextured, which EmitChip also reads when it
    // picks a size.
    if (frame < kFrameCount) UseTexture(frame);
}

void cParticleEmitterShrapnel::EmitChip(const sFixedVector& position, const sFixedVector& direction, uint16_t colour,
                                        uint16_t life, int32_t size) {
    sBlim& blim = SpawnTemplate();
    if (!IsTemplateReady()) {
        blim.angularVelocity = 0;
        blim.sizeChange = 0;
        blim.fadeLevel = kShrapnelLevel;
        MarkTemplateReady();
    }
    // The random part goes into the velocity only, x and y by about 0.1 either way and z upwards
    // by 0.2 to 0.4. Angle and automatic size come from the direction as given, so the jitter does
    // not disturb them.
    const sFixedVector velocity = {direction.x + RandomB(-410, 820), direction.y + RandomB(-410, 820),
                                   direction.z + RandomB(819, 819)};
    blim.colour = colour;
    blim.life = life;
    blim.angle = Wrap16(-FixedAtan2(-direction.x, -direction.y));
    if (size == 0) {
        // Faster chips fly bigger.
        const int64_t speedSquared =
            (int64_t{direction.x} * direction.x + int64_t{direction.y} * direction.y) >> kFixedShift;
        // The size is 0.1 plus 0.1 times the squared horizontal speed, capped at 1.0: speed 1.0
        // gives 818, about 0.2, and the cap is reached at a speed of about 3. The 64-bit type
        // matters, as a component above about 11.3 units squares past 32 bits.
        size = static_cast<int32_t>(std::min<int64_t>((kChipTenth * speedSquared >> kFixedShift) + kChipTenth,
                                                      kFixedOne));
        // Applied after the cap, so a textured chip can reach 3.5 units. A size given by the
        // caller is not scaled.
        if (Texture() != 0) size = size * kTexturedChipScale >> kFixedShift;
    }
    blim.size = BlimField(size);
    const sFixedVector start = RelativeBlimPosition(position);
    if (IsOutsideWindow(start, blim.size)) return;
    blim.position = ShortOf(start);
    blim.velocity = BlimField(velocity);
    EmitBlim(blim);
}

void cParticleEmitterShrapnel::UpdateBlim(sBlim& blim) {
    cParticleEmitterBase::UpdateBlim(blim);
    if (!mFlicker) return;
    // About one update in three shows white. Otherwise the chip takes the template's colour, which
    // is that of the latest EmitChip call, so a flickering emitter shows one base colour for all
    // its chips.
    blim.colour = Random16B(3) == 0 ? kWhite : SpawnTemplate().colour;
}

// --- rain ---

cParticleEmitterRain::cParticleEmitterRain(const sFixedVector& position, uint8_t capacity)
    : cParticleEmitterBase(position, capacity, kSharedEmitterScale) {}

void cParticleEmitterRain::EmitDrops(int32_t count) {
    sBlim& blim = SpawnTemplate();
    if (!IsTemplateReady()) {
        blim.life = kDropLife;
        blim.angularVelocity = 0;
        blim.colour = kWhite;
        blim.size = BlimField(kDropSize);
        blim.sizeChange = 0;
        blim.fadeLevel = kDropLevel;
        MarkTemplateReady();
    }
    // The speed depends on the size of the batch: up to four drops fall at 2 units per update,
    // five or more at 3. It is written even when no drop follows.
    blim.velocity = {0, 0, BlimField(-(count < kHeavyRain ? kSlowFall : kFastFall))};
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    // The heading is read once for the batch, turning the streaks' width to suit the current
    // player's camera. Without a camera the angle is 0.
    const int16_t angle = Wrap16(-(camera != nullptr ? camera->GetHeading() : 0));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = RandomB(-kRainSpread, 2 * kRainSpread);
        const int32_t y = RandomB(-kRainSpread, 2 * kRainSpread);
        // No window test is needed because the bounds are constants: at 112 per blim unit, 17
        // units come to about 622 and 25 units to about 914, well within 16 bits.
        blim.position = BlimField(sFixedVector{x, y, kRainHeight});
        blim.angle = angle;
        EmitBlim(blim);
    }
}

void cParticleEmitterRain::UpdateBlim(sBlim& blim) {
    cParticleEmitterBase::UpdateBlim(blim);
    // Drops that drift off one side come back on the other.
    auto wrap = [](int16_t& v) {
        // For example 14400 lies past 14336 and becomes 14400 - 28672 = -14272.
        if (v > kRainWrapHigh) v = Wrap16(v - kRainWrap);
        else if (v < kRainWrapLow) v = Wrap16(v + kRainWrap);
    };
    wrap(blim.position.x);
    wrap(blim.position.y);
    // Life is no countdown here. It is renewed on each update while the drop is above the
    // emitter's height and set to 0 at or below it. Falling 25 units at 3 per update, a drop ends
    // on its ninth update.
    blim.life = blim.position.z > 0 ? kFallingDropLife : 0;
}

void cParticleEmitterRain::DrawBlims() {
    if (LiveCount() == 0) return;
    const sEffectSpriteFrame* frame = GetEffectSpriteFrame(false, kRainFrame);
    // Texture coordinates count eight to a texel, and u is the middle of the frame: left 16 and
    // width 8 give (32 + 8) * 4 = 160, which is texel 20. Both sides of the streak use this one
    // column. A missing frame gives zeros.
    const auto u = static_cast<int16_t>(frame ? (frame->left * 2 + frame->width) * 4 : 0);
    const auto top = static_cast<int16_t>(frame ? frame->top * 8 : 0);
    const auto bottom = static_cast<int16_t>(frame ? (frame->top + frame->height) * 8 : 0);
    const uint32_t tint = TimeCycle().PackColour(kRainTintColour);
    const auto r = static_cast<uint8_t>(tint);
    const auto g = static_cast<uint8_t>(tint >> 8);
    const auto b = static_cast<uint8_t>(tint >> 16);
    const sFixedVector& origin = GetPosition();
    cGlInterface& gl = GetGlInterface();
    for (const sBlim& blim : Blims()) {
        if (!blim.alive) continue;
        // Across the drop's direction.
        const int32_t sx = static_cast<int32_t>(int64_t{kStreakHalfWidth} * FixedCos(blim.angle) >> kFixedShift);
        const int32_t sy = static_cast<int32_t>(int64_t{kStreakHalfWidth} * FixedSin(blim.angle) >> kFixedShift);
        const int32_t x = origin.x + ToWorldUnits(blim.position.x);
        const int32_t y = origin.y + ToWorldUnits(blim.position.y);
        const int32_t zTop = origin.z + ToWorldUnits(blim.position.z);
        // The position is the streak's upper end; its size hangs below, about 4 units.
        const int32_t zBottom = zTop - ToWorldUnits(blim.size);
        auto vertex = [&](int32_t side, int32_t z, int16_t v) {
            return cGlVtx3dFixedPTC{ToFixed16(int64_t{x} + side * sx), ToFixed16(int64_t{y} + side * sy),
                                    ToFixed16(z), kFixed16One, u, v, r, g, b, kStreakAlpha};
        };
        // Top and bottom alternate from one side to the other, the order in which a strip of four
        // vertices forms two triangles covering the streak.
        const cGlVtx3dFixedPTC strip[4] = {vertex(-1, zTop, top), vertex(-1, zBottom, bottom),
                                           vertex(1, zTop, top), vertex(1, zBottom, bottom)};
        gl.AddStripFixed(strip, 4, GetEffectSpriteSheetTexture(false));
    }
}

// --- skid smoke ---

cParticleEmitterSkidSmoke::cParticleEmitterSkidSmoke(const sFixedVector& position, uint8_t capacity)
    : cParticleEmitterBase(position, capacity, kSharedEmitterScale) {
    UseTexture(1);
}

// Every field this method uses is rewritten on each call, so dusty and plain puffs can alternate
// on one emitter.
void cParticleEmitterSkidSmoke::EmitPuff(const sFixedVector& position, const sFixedVector& velocity, bool dusty) {
    sBlim& blim = SpawnTemplate();
    blim.life = kSkidLife;
    blim.colour = dusty ? kDustColour : kSmokeColour;
    blim.size = BlimField(kSkidSize);
    blim.sizeChange = BlimField(kSkidGrowth);
    const sFixedVector start = RelativeBlimPosition(position);
    if (IsOutsideWindow(start, blim.size)) return;
    blim.position = ShortOf(start);
    blim.velocity = BlimField(velocity);
    EmitBlim(blim);
}

// --- smoke ---

cParticleEmitterSmoke::cParticleEmitterSmoke(const sFixedVector& position, uint8_t capacity)
    : cParticleEmitterBase(position, capacity, kScale) {
    UseTexture(1);
    SetEmitterFlag(kCameraFacing);
}

void cParticleEmitterSmoke::ApplyShade(sBlim& blim, uint8_t shade) {
    struct sShade {
        uint16_t colour;
        int8_t target;
    };
    // The greys have equal channels of 31, 20, 15 and 10, and darker shades get a higher target
    // level. The target sits in fadeStep, where UpdateBlim reads it as a level and not as a step.
    static constexpr sShade kShades[] = {{kWhite, 10}, {21140, 16}, {15855, 22}, {10570, 25}};
    // An unknown shade leaves colour and target as the caller prepared them: EmitPuff then stays
    // white with the record's own fadeStep.
    if (shade >= std::size(kShades)) return;
    blim.colour = kShades[shade].colour;
    blim.fadeStep = kShades[shade].target;
}

void cParticleEmitterSmoke::EmitPuff(const sBlim& puff, uint8_t shade) {
    sBlim& blim = SpawnTemplate();
    // Position, velocity and size come from the caller's record, while the fields set below
    // override it. The template is replaced even when emission is disabled.
    blim = puff;
    if (!IsEmitEnabled()) return;
    blim.colour = kWhite;
    blim.sizeChange = BlimField(kPuffGrowth);
    ApplyShade(blim, shade);
    blim.life = kPuffLife;
    // The puff starts at level 0 and relies on UpdateBlim to fade it in.
    blim.fadeLevel = 0;
    blim.angle = 0;
    EmitBlim(blim);
}

void cParticleEmitterSmoke::EmitGroundPuff(const sFixedVector& vector, uint8_t shade) {
    sBlim& blim = SpawnTemplate();
    if (!IsTemplateReady()) {
        blim.life = kPuffLife;
        blim.angle = 0;
        blim.sizeChange = BlimField(kPuffGrowth);
        blim.fadeLevel = 0;
        blim.fadeStep = kGroundTarget;
        blim.position = {};
        blim.velocity = {};
        MarkTemplateReady();
    }
    // Spreads the start up to half a unit either way on x and y, at the emitter's own height.
    const int32_t x = RandomB(-2048, 4096);
    const int32_t y = RandomB(-2048, 4096);
    blim.position = BlimField(sFixedVector{x, y, 0});
    blim.size = BlimField(RandomB(1433, 410));
    ApplyShade(blim, shade);
    const sFixedVector drift = ToBlimUnits(sFixedVector{static_cast<int32_t>(int64_t{vector.x} * kGroundDrift >> kFixedShift),
                                                        static_cast<int32_t>(int64_t{vector.y} * kGroundDrift >> kFixedShift),
                                                        0});
    // The window test is used here on a velocity, before Wrap16 narrows it to 16 bits.
    if (IsOutsideWindow(drift, 0)) return;
    blim.velocity = {Wrap16(drift.x), Wrap16(drift.y), BlimField(kGroundRise)};
    EmitBlim(blim);
}

void cParticleEmitterSmoke::UpdateBlim(sBlim& blim) {
    const uint16_t before = blim.life;
    // StepBlim is called in place of the base UpdateBlim, because fadeStep holds a target level
    // here and the fade is worked out below.
    StepBlim(blim);
    // Fades in to its target level while young, then out.
    int32_t level = blim.fadeLevel;
    const int32_t target = blim.fadeStep;
    if (level < target && blim.life >= kFadeInLife) {
        // A white puff with target 10 rises by 2 and gets there in five updates. It then swings
        // between 9 and 10 until its life drops below 20, after which it loses one level per
        // update.
        level = std::min(level + 2, target);
    } else {
        level -= 1;
    }
    level = std::clamp(level, 0, 31);
    blim.fadeLevel = static_cast<uint8_t>(level);
    if (blim.life <= 4 && level > 1) {
        // Keeps a puff from ending while still visible: if the step takes life from 5 to 4 at a
        // level above 1, life becomes 7. This repeats until the level has sunk, and level 0 then
        // ends the puff.
        blim.life = static_cast<uint16_t>(before + 2);
    } else if (level <= 0) {
        blim.life = 0;
    }
}

// --- steam ---

cParticleEmitterSteam::cParticleEmitterSteam(const sFixedVector& position, uint8_t capacity, bool automatic)
    : cParticleEmitterBase(position, capacity, kSharedEmitterScale), mAutomatic(automatic ? 1 : 0) {
    UseTexture(21);
    SetEmitterFlag(kCameraFacing);
}

void cParticleEmitterSteam::Process() {
    // The global counter sets the beat, so all automatic vents puff on the same frames. With a
    // life of 200 frames a vent can have about 25 puffs in the air, capacity permitting.
    if (mAutomatic && FrameCounter() % kAutomaticPeriod == 0) Emit();
    cParticleEmitterBase::Process();
}

void cParticleEmitterSteam::Emit() {
    sBlim& blim = SpawnTemplate();
    if (!IsTemplateReady()) {
        blim.angularVelocity = 0;
        blim.colour = kWhite;
        blim.fadeStep = 0;
        MarkTemplateReady();
    }
    blim.fadeLevel = kSteamLevel;
    // A zero offset puts the puff at the emitter itself, so there is no window test to make.
    blim.position = {};
    blim.velocity = {0, 0, BlimField(RandomB(204, 205))};
    blim.size = BlimField(RandomB(2048, 819));
    blim.sizeChange = BlimField(RandomB(122, 123));
    blim.life = kSteamLife;
    // Wraps to an angle between -0x4000 and 0x4000.
    blim.angle = Wrap16(0xC000 + RandomB(0, 0x8000));
    EmitBlim(blim);
}

void cParticleEmitterSteam::EmitJet(const sFixedVector& position, uint16_t colour, int32_t size) {
    sBlim& blim = SpawnTemplate();
    if (!IsTemplateReady()) {
        blim.alive = 1;
        blim.angularVelocity = 0;
        blim.fadeStep = 0;
        MarkTemplateReady();
    }
    blim.fadeLevel = kJetLevel;
    blim.colour = colour;
    // Size and growth are scaled by the same factor, so a jet of size 2.0 starts twice as large
    // and also grows twice as fast.
    const int32_t worldSize = static_cast<int32_t>(int64_t{RandomB(2048, 819)} * size >> kFixedShift);
    const int32_t worldGrowth = static_cast<int32_t>(int64_t{RandomB(122, 123)} * size >> kFixedShift);
    const sFixedVector start = RelativeBlimPosition(position);
    if (IsOutsideWindow(start, worldSize)) return;
    blim.velocity = {0, 0, BlimField(RandomB(204, 205))};
    blim.life = kSteamLife;
    blim.angle = Wrap16(0xC000 + RandomB(0, 0x8000));
    blim.position = ShortOf(start);
    blim.size = BlimField(worldSize);
    blim.sizeChange = BlimField(worldGrowth);
    EmitBlim(blim);
}

void cParticleEmitterSteam::UpdateBlim(sBlim& blim) {
    cParticleEmitterBase::UpdateBlim(blim);
    // Thins by one level every eighth update and goes no lower than 1. A vent puff starting at 20
    // needs 19 such drops, about 152 of its 200 updates.
    if (blim.fadeLevel > 1 && blim.life % 8 == 0) --blim.fadeLevel;
}
