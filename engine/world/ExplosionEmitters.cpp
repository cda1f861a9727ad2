/*
 * Builds and moves the blims that show an explosion: fireball, flash, trailing debris and twirls.
 * Each constructor fills the emitter's one spawn template, emits from it and asks for the emitter
 * to be destroyed when empty; UpdateBlim then ages every blim on its own. Values are worked out in
 * world units and turned into blim units just before emission, so a template field that is not
 * written anew gets converted twice. Some blim fields carry other data, such as a trail index in
 * the debris' fade step. Debris emitters also share a live count and the global trails, both of
 * which their destructor must give back.
 */
#include "engine/world/ExplosionEmitters.h"

#include <algorithm>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/Trails.h"
#include "engine/world/ParticleManager.h"

namespace {

// Registers the emitter types from the constructor of a static object, so it happens during static
// initialisation. Types 67 and 69 are given by number, the others by their class's own id.
struct sExplosionEmitterRegistration {
    sExplosionEmitterRegistration() {
        constexpr uint32_t kParent = cParticleEmitterBase::kTypeId;
        RegisterProcessClass(cParticleEmitterComplexExplsn::kTypeId, kParticlePool, kParent,
                             "cParticleEmitterComplexExplsn");
        RegisterProcessClass(67, kParticlePool, kParent, "cParticleEmitterBoom2");
        RegisterProcessClass(cParticleEmitterExplosionFlash::kTypeId, kParticlePool, kParent,
                             "cParticleEmitterExplosionFlash");
        RegisterProcessClass(69, kParticlePool, kParent, "cParticleEmitterPetrolFlame");
        RegisterProcessClass(cParticleEmitterExplosionDebris::kTypeId, kParticlePool, kParent,
                             "cParticleEmitterExplosionDebris");
        RegisterProcessClass(cParticleEmitterExplosionTwirls::kTypeId, kParticlePool, kParent,
                             "cParticleEmitterExplosionTwirls");
    }
};
const sExplosionEmitterRegistration gExplosionEmitterRegistration;

// An emitter that outgrows a slot of the particle pool stops the build here.
static_assert(sizeof(cParticleEmitterComplexExplsn) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterExplosionTwirls) <= kEntityPoolUnits[kParticlePool]);

constexpr uint16_t kWhite = 0x7FFF;

// The product is 64-bit but the result is cut to 16 bits, so it has to stay below 8.0: a size of
// 3.5 fits at scale 2.0 (28672) and would wrap at 2.5 (35840).
int16_t Scaled(int32_t v, int32_t scale) { return static_cast<int16_t>(int64_t{v} * scale >> kFixedShift); }

// Every channel brighter than -step moves by step.
uint16_t ShiftChannels(uint16_t colour, int8_t step) {
    uint16_t result = 0;
    for (int32_t channel = 0; channel < 3; ++channel) {
        int32_t c = (colour >> (5 * channel)) & 31;
        // With a step of -1 a channel goes down to 1 and stays there, and one at 0 is left alone,
        // so the subtraction cannot wrap a dark channel to full brightness.
        if (c > -step) c += step;
        result = static_cast<uint16_t>(result | ((c & 31) << (5 * channel)));
    }
    return result;
}

// Fireball.
constexpr uint8_t kFireballFrame = 7;
constexpr uint8_t kFireballLevel = 28;
constexpr uint16_t kFireballLife = 60;
constexpr int32_t kRingKindA = 6;
constexpr int32_t kRingKindB = 7;
constexpr int32_t kRingStep = 17156;
constexpr int32_t kRingRise = 2662;
constexpr int32_t kFireballSize = 0x3800;
constexpr int32_t kSingleFireballSize = 6 * kFixedOne;
constexpr int32_t kFireballDrag = -3687;
constexpr uint16_t kSmokeSeedLife = 24;
constexpr int32_t kSmokeUnits = 819;  // smoke blim units per fireball blim unit
constexpr int32_t kSmokeRise = 82;
constexpr uint16_t kSmokeLife = 20;
constexpr uint8_t kSmokeLevel = 30;
constexpr uint8_t kSmokeShade = 3;

// Flash.
constexpr uint8_t kFlashBlims = 2;
constexpr int32_t kFlashSizeFactor = 819;
constexpr int32_t kFlashGrowthFactor = 20480;
constexpr int32_t kFlashMarkerKind = 2;
constexpr int32_t kFlashWhiteKind = 5;
constexpr int16_t kFlashMarker = kFixedOne;
constexpr int16_t kFlashSpin = 2048;
constexpr int32_t kFlashShrink = 3686;

// Debris.
constexpr uint8_t kDebrisBlims = 5;
constexpr uint8_t kDebrisFrame = 19;
constexpr int32_t kPlainDebrisKind = 2;
constexpr uint16_t kPlainDebrisColour = 7566;
constexpr uint16_t kPlainPieceColour = 351;
constexpr uint16_t kDebrisLife = 31;
constexpr int32_t kDebrisFall = 409;
constexpr int32_t kDebrisDrag = 3686;
constexpr int16_t kPieceWidth = 1228;
constexpr uint8_t kPiecePoints = 12;
// Raised by the debris constructor and lowered by its destructor; CreateExplosionDebris refuses
// while it is not 0.
uint8_t gLiveDebrisEmitters = 0;

// Twirls.
constexpr uint8_t kTwirlBlims = 10;
constexpr uint8_t kTwirlFrame = 17;
constexpr int32_t kTwirlRise = 3276;
constexpr int32_t kTwirlSize = 0x7000;
constexpr int32_t kTwirlShrink = -2867;
constexpr uint16_t kTwirlColour = 0x03FF;
constexpr int32_t kTwirlSpread = 0x6000;
constexpr int32_t kTwirlPeriod = 8;

}  // namespace

static_assert(sizeof(cParticleEmitterExplosionDebris) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterExplosionFlash) <= kEntityPoolUnits[kParticlePool]);

// --- fireball ---

cParticleEmitterComplexExplsn::cParticleEmitterComplexExplsn(const sFixedVector& position, int32_t kind,
                                                             uint8_t spread, int16_t scale,
                                                             const sFixedVector& direction, uint8_t count)
    : cParticleEmitterBase(position, count, kExplosionEmitterScale), mExplosionScale(scale) {
    SetEmitterFlag(kCameraFacing);
    SetAdditive(true);
    UseTexture(kFireballFrame);
    // This is a reference to the template itself, so what is set here persists into later
    // emissions. The loop below therefore rewrites velocity, size and growth for each blim before
    // Emit converts them.
    sBlim& blim = SpawnTemplate();
    if (spread != 0) {
        const bool ring = kind == kRingKindA || kind == kRingKindB;
        for (int32_t i = 0; i < count; ++i) {
            if (!ring) {
                const int32_t sway = kind == 0 ? 6552 : 4096;
                const int32_t vx = RandomB(-sway / 2, sway);
                const int32_t vy = RandomB(-sway / 2, sway);
                blim.velocity.x = Scaled(vx, scale);
                blim.velocity.y = Scaled(vy, scale);
                blim.size = Scaled(RandomB(kFireballSize, 2048), scale);
                blim.velocity.z = Scaled(RandomB(81, 943), scale);
                blim.sizeChange = Scaled(RandomB(40, 164), scale);
            } else {
                // The angle wraps at 16 bits: for the fourth blim 17156 * 4 = 68624 becomes 3088,
                // plus a small random part. Successive blims thus leave in well separated
                // directions.
                const auto angle = static_cast<int32_t>(static_cast<uint16_t>(kRingStep * (i + 1) + Random16B(10)));
                const auto across = static_cast<int16_t>(FixedSin(angle) - FixedCos(angle));
                const auto along = static_cast<int16_t>(FixedSin(angle) + FixedCos(angle));
                // Half of the ring's outward speed plus the whole drift, times the scale. The
                // shift by 24 removes both factors' fractions: an across of 1.0 without drift at
                // scale 1.0 gives 2048, or 0.5.
                blim.velocity.x =
                    Wrap16(static_cast<int32_t>((int64_t{across} * 2048 + int64_t{direction.x} * 4096) * scale >> 24));
                blim.velocity.y =
                    Wrap16(static_cast<int32_t>((int64_t{along} * 2048 + int64_t{direction.y} * 4096) * scale >> 24));
                blim.velocity.z = kRingRise;
                blim.size = Scaled(RandomB(kFireballSize, 2048), scale);
                // A spread of 5 gives 4096, halved to 2048, and a growth of 204. The spread must
                // stay below 40, where 40 * 4096 / 5 = 32768 no longer fits the 16-bit cast.
                blim.sizeChange = Wrap16((static_cast<int16_t>(spread * kFixedOne / 5) >> 1) * 409 >> kFixedShift);
            }
            Emit();
        }
    } else {
        // The single blim takes the direction as its velocity and ignores the scale, which then
        // matters only for the rise of its smoke. It is emitted here and not through Emit, which
        // would lift it by half its size.
        blim.velocity = {Wrap16(direction.x), Wrap16(direction.y), kFixedOne};
        blim.size = Wrap16(kSingleFireballSize);
        blim.colour = kWhite;
        blim.fadeLevel = kFireballLevel;
        blim.fadeStep = -1;
        blim.angle = 0;
        MarkTemplateReady();
        blim.life = kFireballLife;
        blim.position = BlimField(WideOf(blim.position));
        blim.velocity = BlimField(WideOf(blim.velocity));
        blim.size = BlimField(blim.size);
        blim.sizeChange = BlimField(blim.sizeChange);
        EmitBlim(blim);
        ++mEmissions;
    }
    SetEmitterFlag(kDestroyWhenEmpty);
}

void cParticleEmitterComplexExplsn::Emit() {
    sBlim& blim = SpawnTemplate();
    // The look is set once; later calls change only position, motion, size and life.
    if (!IsTemplateReady()) {
        blim.colour = kWhite;
        blim.fadeLevel = kFireballLevel;
        blim.fadeStep = -1;
        blim.angle = 0;
        blim.angularVelocity = 0;
        MarkTemplateReady();
    }
    // The size is still in world units here, while z is left over in blim units from the call
    // before. From a z of 0, with 4 world units to a blim unit and a size of 14336, z becomes
    // 1792, then 2240, then 2352.
    blim.position.z = Wrap16(blim.position.z + blim.size / 2);
    blim.life = kFireballLife;
    // The template's position stays in blim units and is converted again
    // at every emission: earlier growth shrinks with each one.
    blim.position = BlimField(WideOf(blim.position));
    blim.velocity = BlimField(WideOf(blim.velocity));
    blim.size = BlimField(blim.size);
    blim.sizeChange = BlimField(blim.sizeChange);
    EmitBlim(blim);
    ++mEmissions;
}

// Moves, fades and slows one fireball blim without calling the base update. The order matters at
// the end: the colour is shifted before the smoke is seeded, so the puff takes the darkened
// colour.
void cParticleEmitterComplexExplsn::UpdateBlim(sBlim& blim) {
    const uint16_t before = blim.life;
    blim.life = static_cast<uint16_t>(blim.life - 2);
    blim.position.x = Wrap16(blim.position.x + blim.velocity.x);
    blim.position.y = Wrap16(blim.position.y + blim.velocity.y);
    blim.position.z = Wrap16(blim.position.z + blim.velocity.z);
    blim.size = Wrap16(blim.size + blim.sizeChange);
    if ((FrameCounter() & 1u) == 0) {
        int32_t level = blim.fadeLevel;
        // Near the end the level drops by 5 on each even frame: from 28 through 23, 18, 13, 8 and
        // 3 to the lower limit of 1.
        if (blim.life < 5) level -= 5;
        blim.fadeLevel = static_cast<uint8_t>(std::clamp(level, 1, 31));
    }
    // Holds the blim alive until it has faded: a life that went from 4 to 2 is put back to 6, and
    // this repeats until the level is 1. Without it a bright blim would vanish at once.
    if (blim.life <= 2 && blim.fadeLevel > 1) blim.life = static_cast<uint16_t>(before + 2);
    // The factor is about 0.9. Negating the product before the shift and again after it rounds the
    // result up, so 1000 becomes 901 and a small positive speed such as 10 stays as it is.
    auto drag = [](int16_t& v) { v = Wrap16(-((v * kFireballDrag) >> kFixedShift)); };
    drag(blim.velocity.x);
    drag(blim.velocity.y);
    drag(blim.velocity.z);
    blim.colour = ShiftChannels(blim.colour, blim.fadeStep);
    // The life starts at 60 and falls by 2, so it meets 24 exactly, on the 18th update; an odd
    // starting life would step over it. The extension above never lifts the life beyond 6, so a
    // blim seeds only once. White has by then gone from 31 to 13 in each channel.
    if (blim.life == kSmokeSeedLife) SeedSmoke(blim);
}

void cParticleEmitterComplexExplsn::SeedSmoke(const sBlim& blim) const {
    sFixedVector own{};
    if (!OffsetFromCurrentPlayer(own)) return;
    auto toSmoke = [](int32_t v) { return static_cast<int32_t>(int64_t{v} * kSmokeUnits >> kFixedShift); };
    const sFixedVector offset = {toSmoke(own.x), toSmoke(own.y), toSmoke(own.z)};
    // Tested on the 32-bit offset, before the sums below are cut to 16 bits, where a far emitter
    // could wrap to a place nearby.
    if (IsOutsideWindow(offset, 0)) return;
    sBlim puff{};
    puff.position = {Wrap16(offset.x + toSmoke(blim.position.x)), Wrap16(offset.y + toSmoke(blim.position.y)),
                     Wrap16(offset.z + toSmoke(blim.position.z))};
    // Shifting by 13 where positions use 12 halves the speed, so the puff drifts sideways at half
    // the pace of its blim. Its rise is its own and follows the explosion's scale.
    puff.velocity = {Wrap16(blim.velocity.x * kSmokeUnits >> 13), Wrap16(blim.velocity.y * kSmokeUnits >> 13),
                     Scaled(kSmokeRise, mExplosionScale)};
    puff.angle = blim.angle;
    puff.colour = blim.colour;
    puff.size = Wrap16(toSmoke(blim.size));
    puff.sizeChange = blim.sizeChange;
    puff.life = kSmokeLife;
    puff.alive = 1;
    puff.fadeLevel = kSmokeLevel;
    puff.fadeStep = blim.fadeStep;
    EmitSmokePuff(GetParticleManager(), puff, kSmokeShade);
}

// --- flash ---

cParticleEmitterExplosionFlash::cParticleEmitterExplosionFlash(const sFixedVector& position, int32_t kind,
                                                               int32_t size)
    : cParticleEmitterBase(position, kFlashBlims, kExplosionEmitterScale) {
    SetAdditive(true);
    sBlim& blim = SpawnTemplate();
    uint8_t frame = 5;
    if (kind == kFlashMarkerKind) {
        blim.colour = 0x7C00;
        blim.fadeLevel = 10;
        // Marks the flash whose growth slows down.
        blim.velocity.x = kFlashMarker;
    } else if (kind == kFlashWhiteKind) {
        blim.colour = kWhite;
        blim.fadeLevel = 15;
        frame = 14;
    } else {
        blim.colour = 895;
        blim.fadeLevel = 15;
    }
    UseTexture(frame);
    const bool marked = kind == kFlashMarkerKind;
    const int32_t flashSize = static_cast<int32_t>(int64_t{size} * kFlashSizeFactor >> kFixedShift);
    // The growth at each update is five times the starting size: a size of 1.0 gives 819 and a
    // growth of 4095, or 2047 for the marked kind.
    int32_t growth = static_cast<int32_t>(int64_t{flashSize} * kFlashGrowthFactor >> kFixedShift);
    if (marked) growth /= 2;
    blim.angle = 0;
    blim.angularVelocity = kFlashSpin;
    blim.fadeStep = marked ? -1 : -2;
    blim.life = marked ? 48 : 24;
    blim.position = BlimField(sFixedVector{0, 0, kFixedOne / 2});
    blim.size = BlimField(flashSize);
    blim.sizeChange = BlimField(growth);
    EmitBlim(blim);
    // The same template goes out again half a turn round and spinning the other way.
    blim.angle = Wrap16(0x8000);
    blim.angularVelocity = -kFlashSpin;
    EmitBlim(blim);
    SetEmitterFlag(kDestroyWhenEmpty);
}

void cParticleEmitterExplosionFlash::UpdateBlim(sBlim& blim) {
    blim.life = static_cast<uint16_t>(blim.life - 2);
    blim.angle = Wrap16(blim.angle + blim.angularVelocity);
    blim.size = Wrap16(blim.size + blim.sizeChange);
    int32_t level = blim.fadeLevel;
    if (blim.fadeStep != 0) {
        level = std::clamp(level + blim.fadeStep, 1, 31);
        blim.fadeLevel = static_cast<uint8_t>(level);
        // While a fade step is set, the level and not the starting life decides the end: 15
        // falling by 2 reaches 1 after 7 updates, and the marked flash's 10 falling by 1 after 9.
        blim.life = level <= 1 ? 0 : 4;
    }
    if (blim.size <= 0 || (level <= 0 && blim.life <= 10)) blim.life = 0;
    if (blim.velocity.x == kFlashMarker && blim.sizeChange > 0) {
        // The marked flash keeps growing, but by about a tenth less at each update.
        blim.sizeChange = Wrap16(blim.sizeChange * kFlashShrink >> kFixedShift);
    }
}

// --- debris ---

cParticleEmitterExplosionDebris::cParticleEmitterExplosionDebris(const sFixedVector& position, int32_t kind)
    : cParticleEmitterBase(position, kDebrisBlims, kExplosionEmitterScale) {
    ++gLiveDebrisEmitters;
    UseTexture(kDebrisFrame);
    SpawnTemplate().position.z = kFixedOne;
    for (int32_t i = 0; i < kDebrisBlims; ++i) EmitDebris(kind);
    SetEmitterFlag(kDestroyWhenEmpty);
}

cParticleEmitterExplosionDebris::~cParticleEmitterExplosionDebris() {
    // Pieces of blims that were still flying go back with the emitter.
    cTrails& pieces = Trails();
    // The trails are global and outlast the emitter, so any it still owns must be freed here or
    // they would stay allocated to an owner that is gone.
    for (int32_t i = 0; i < cTrails::kTrailCount; ++i) {
        if (pieces.Owner(i).Target() == this) pieces.Free(i);
    }
    --gLiveDebrisEmitters;
}

uint8_t LiveDebrisEmitters() { return gLiveDebrisEmitters; }

// The way to make debris: the limit of one emitter is kept here, and the constructor itself does
// not check it.
cParticleEmitterExplosionDebris* CreateExplosionDebris(const sFixedVector& position, int32_t kind) {
    if (gLiveDebrisEmitters != 0) return nullptr;
    return new cParticleEmitterExplosionDebris(position, kind);
}

void cParticleEmitterExplosionDebris::EmitDebris(int32_t kind) {
    sBlim& blim = SpawnTemplate();
    // Converted again at every call: the later pieces start lower.
    blim.position = BlimField(WideOf(blim.position));
    if (kind == kPlainDebrisKind) {
        blim.colour = kPlainDebrisColour;
    } else {
        const uint32_t base = Random16B(25);
        // Base and extra together stay within the 31 a channel holds, even at 25 + 5, so no colour
        // spills into its neighbour.
        const uint32_t r = base + Random16B(5);
        const uint32_t g = base + Random16B(5);
        const uint32_t b = base + Random16B(5);
        blim.colour = static_cast<uint16_t>(r | g << 5 | b << 10);
    }
    const int32_t angle = Random16B(0xFFFF);
    const int32_t sine = FixedSin(angle);
    const int32_t cosine = FixedCos(angle);
    // Sine and cosine are combined so that the sideways speed is about 2.8 at any angle; only its
    // direction is random.
    blim.velocity = BlimField(sFixedVector{(sine - cosine) * 2, (sine + cosine) * 2, 2 * kFixedOne});
    blim.angle = 0;
    blim.angularVelocity = Wrap16(RandomB(0, 4096));
    blim.size = BlimField(RandomB(2048, 2048));
    blim.sizeChange = 0;
    blim.fadeStep = 0;
    blim.life = kDebrisLife;

    cTrails& pieces = Trails();
    const int32_t piece = pieces.Allocate(*this);
    if (cTrails::IsValidIndex(piece)) {
        // The trail index travels in the fade step, a signed byte, so it must not exceed 127. As 0
        // is a real index, -1 stands for a blim without a trail.
        blim.fadeStep = static_cast<int8_t>(piece);
        const sShortVector right = GetRight();
        // The piece's width is its scale; it tapers and keeps twelve points.
        pieces.Start(piece, GetPosition(), WideOf(right), kind == kPlainDebrisKind ? kPlainPieceColour : blim.colour,
                     kPieceWidth, true, false, kPiecePoints, false);
    } else {
        blim.fadeStep = -1;
    }
    EmitBlim(blim);
}

// Clearing the index makes a second call harmless; freeing it again could take the trail from
// whoever holds it by then.
void cParticleEmitterExplosionDebris::ReleasePiece(sBlim& blim) {
    if (blim.fadeStep < 0) return;
    Trails().Free(blim.fadeStep);
    blim.fadeStep = -1;
}

void cParticleEmitterExplosionDebris::UpdateBlim(sBlim& blim) {
    // The trail gets its point before the blim moves, so it ends a step behind it, with up to
    // about half a unit of sideways scatter.
    if (blim.fadeStep >= 0) {
        const sFixedVector& at = GetPosition();
        const int32_t jitterX = RandomB(-2048, 4096);
        const int32_t jitterY = RandomB(-2048, 4096);
        Trails().AddPoint(blim.fadeStep, {at.x + ToWorldUnits(blim.position.x) + jitterX,
                                          at.y + ToWorldUnits(blim.position.y) + jitterY,
                                          at.z + ToWorldUnits(blim.position.z)});
    }
    blim.life = static_cast<uint16_t>(blim.life - 2);
    blim.position.x = Wrap16(blim.position.x + blim.velocity.x);
    blim.position.y = Wrap16(blim.position.y + blim.velocity.y);
    // Gravity acts only above the emitter's own height; at or below it the drag alone changes the
    // speed.
    if (blim.position.z > 0) blim.velocity.z = Wrap16(blim.velocity.z - kDebrisFall);
    blim.position.z = Wrap16(blim.position.z + blim.velocity.z);
    blim.angle = Wrap16(blim.angle + blim.angularVelocity);
    blim.size = Wrap16(blim.size + blim.sizeChange);
    auto drag = [](int16_t& v) { v = Wrap16(v * kDebrisDrag >> kFixedShift); };
    drag(blim.velocity.x);
    drag(blim.velocity.y);
    drag(blim.velocity.z);
    if (blim.size <= 0 || (blim.fadeLevel == 0 && blim.life <= 10)) {
        blim.life = 0;
        ReleasePiece(blim);
    } else if (blim.life <= 3) {
        ReleasePiece(blim);
    }
}

// --- twirls ---

cParticleEmitterExplosionTwirls::cParticleEmitterExplosionTwirls(const sFixedVector& position, uint8_t twirls)
    : cParticleEmitterBase(position, kTwirlBlims, kExplosionEmitterScale),
      mCounter(static_cast<uint8_t>(2 * twirls + 1)) {
    SetEmitterFlag(kCameraFacing);
    SetAdditive(true);
    UseTexture(kTwirlFrame);
    Emit();
    SetEmitterFlag(kDestroyWhenEmpty);
}

void cParticleEmitterExplosionTwirls::Process() {
    cParticleEmitterBase::Process();
    // Emits on seven frames out of eight while the active bit is set.
    if ((mCounter & 1u) && FrameCounter() % kTwirlPeriod != 0) Emit();
}

void cParticleEmitterExplosionTwirls::Emit() {
    sBlim& blim = SpawnTemplate();
    if (!IsTemplateReady()) {
        blim.position = {};
        blim.velocity = {0, 0, BlimField(kTwirlRise)};
        // Set on the first emission only, as UpdateBlim keeps turning the template's angle for the
        // twirls to come.
        blim.angle = 0;
        blim.size = BlimField(kTwirlSize);
        blim.sizeChange = BlimField(kTwirlShrink);
        blim.colour = kTwirlColour;
        blim.fadeLevel = 1;
        blim.fadeStep = 5;
        blim.life = 10;
        MarkTemplateReady();
    }
    const int32_t x = RandomB(-kTwirlSpread, 2 * kTwirlSpread);
    const int32_t y = RandomB(-kTwirlSpread, 2 * kTwirlSpread);
    const int32_t z = RandomB(-kTwirlSpread, 2 * kTwirlSpread);
    blim.position = BlimField(sFixedVector{x, y, z});
    // Each twirl drifts toward the centre.
    blim.velocity.x = BlimField(-x / 2);
    blim.velocity.y = BlimField(-y / 2);
    EmitBlim(blim);
    // The last emission clears the active bit too, which taking off 2 alone would leave set.
    mCounter = mCounter / 2 == 1 ? 0 : static_cast<uint8_t>(mCounter - 2);
}

void cParticleEmitterExplosionTwirls::UpdateBlim(sBlim& blim) {
    cParticleEmitterBase::UpdateBlim(blim);
    // A twirl brightens first and then fades; the test for a positive step lets the switch happen
    // only once.
    if (blim.life <= 4 && blim.fadeStep > 0) blim.fadeStep = -4;
    blim.velocity.x = Wrap16(blim.velocity.x >> 2);
    blim.velocity.y = Wrap16(blim.velocity.y >> 2);
    // Later twirls turn with the camera's view of this one.
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    if (camera == nullptr) return;
    const sFixedVector& back = camera->GetBackAxis();
    const int64_t cx = -back.x;
    const int64_t cy = -back.y;
    // This is zero for a twirl on the camera's line through the emitter and changes sign from one
    // side to the other, so the two sides turn the template in opposite ways.
    const int64_t cross = (blim.position.x * -cy - blim.position.y * -cx) >> kFixedShift;
    const auto distance = static_cast<int64_t>(IntegerSqrt(
        static_cast<uint64_t>(int64_t{blim.position.x} * blim.position.x + int64_t{blim.position.y} * blim.position.y +
                              int64_t{blim.position.z} * blim.position.z)));
    // The template is turned, not this blim. A twirl at x = 4096 with a back axis of (0, 1.0, 0)
    // has a cross and a distance of 4096 each, which takes 512 off the angle.
    SpawnTemplate().angle = Wrap16(SpawnTemplate().angle - static_cast<int32_t>(distance * cross >> 15));
}
