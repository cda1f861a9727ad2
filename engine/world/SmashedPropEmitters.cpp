/*
 * Makes, moves and draws what is left of smashed props: splinters, garbage, glass, paper,
 * billboard panels, slats and a stain. An emitter fills in a template piece, then hands EmitBlim
 * copies with their own random angle, colour and speed; the stain emits its template as it is.
 * Wood, slats and the stain emit in their constructors, the others from Process, ahead of the base
 * step. From then on UpdateBlim steps a piece first and applies the emitter's own gravity, drag,
 * floor or ending afterwards. Pieces are held relative to the emitter in 16-bit blim units, so
 * slats convert between these and world units.
 */
#include "engine/world/SmashedPropEmitters.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/world/CollisionPrimitives.h"
#include "engine/world/SimpleMover.h"

// These emitters have to fit the particle pool's unit size. A new field that makes one too large
// stops the build here instead of overrunning a unit at run time.
static_assert(sizeof(cParticleEmitterSmashedWood) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterGarbage) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterSmashedGlass) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterPaper) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterSmashedBillBoard) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterSmashedSlats) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterSplat) <= kEntityPoolUnits[kParticlePool]);

namespace {

// The constructor does the registering, so the single constant object below enters the slats
// class, with its parent's type id, during static initialisation. RegisterProcessClass therefore
// has to work before main starts.
struct sSmashedPropEmitterRegistration {
    sSmashedPropEmitterRegistration() {
        RegisterProcessClass(cParticleEmitterSmashedSlats::kTypeId, kParticlePool, cParticleEmitterBase::kTypeId,
                             "cParticleEmitterSmashedSlats");
    }
};
const sSmashedPropEmitterRegistration gSmashedPropEmitterRegistration;

constexpr uint16_t kWhite = 0x7FFF;

// The common piece.
constexpr uint16_t kPieceLife = 120;
constexpr int16_t kPieceSize = 1228;  // 1.2
// A full-sized piece of 1228 losing 40 a step is down to nothing after 31 steps, long before a
// life of 120 is used up.
constexpr int16_t kPieceShrink = -40;
constexpr int16_t kPieceRise = 819;  // 0.8
constexpr int16_t kPieceSpin = 3000;
// Pieces start 2.0 up, within 1.0 of the emitter across (blim units).
constexpr int16_t kPieceHeight = 2048;
constexpr int32_t kPieceScatter = 1024;
// Falling pieces reach their last speed here.
constexpr int16_t kFallLimit = -2008;
constexpr int16_t kFallSpeed = -2048;
constexpr int32_t kDrag = 3891;  // x 0.95

// Wood.
constexpr int32_t kWoodLeastSize = 1024;  // 0.25
// From this size on the splinter count stays at the emitter's capacity. Just below it, 12287 /
// 1024 gives 11.
constexpr int32_t kWoodFullSize = 0x3000;
constexpr int32_t kWoodSizePerSplinter = 1024;
constexpr int32_t kWoodSpreadShare = 163;  // 0.04
constexpr int16_t kWoodRise = 409;
constexpr int32_t kWoodRiseSpread = 164;
constexpr int16_t kWoodGravity = 40;
// Piece heights are 16-bit and end at -32768. Stopping 4096 above that keeps a long fall from
// wrapping round to a great height.
constexpr int16_t kWoodFloor = -28672;

// Garbage.
constexpr int16_t kGarbageShrink = -8;
constexpr uint16_t kGarbageLife = 30;
constexpr int32_t kGarbageFirstBurst = 4;
constexpr int32_t kGarbageBurstAlone = 8;
constexpr int32_t kGarbageSpread = 245;
constexpr int16_t kGarbageRise = 409;
constexpr int32_t kGarbageRiseSpread = 164;
constexpr int32_t kGarbageSizeSpread = 204;
constexpr int16_t kGarbageGravity = 81;
constexpr int16_t kGarbageFloor = -14336;
struct sRgb {
    int32_t red, green, blue;
};
constexpr sRgb kGarbageColours[] = {{80, 115, 135}, {90, 90, 90},  {150, 130, 130},
                                    {100, 90, 10},  {85, 85, 0},   {43, 60, 0}};

// Glass.
constexpr uint16_t kGlassLife = 60;
constexpr int16_t kGlassSpin = 2000;
constexpr int32_t kGlassSpinSpread = 4000;
constexpr uint8_t kGlassLevel = 22;
constexpr int32_t kGlassSpread = 245;
constexpr int16_t kGlassRise = 163;
constexpr int32_t kGlassRiseSpread = 82;
constexpr int16_t kGlassHeight = 2457;  // 2.4
constexpr int16_t kGlassGravity = 40;
constexpr sRgb kGlassColour = {170, 212, 255};

// Paper.
constexpr int16_t kPaperSpin = 2000;
constexpr uint8_t kPlainPaperLevel = 15;
constexpr int32_t kPaperSpread = 409;
constexpr int16_t kPaperRise = 614;
constexpr int32_t kPaperRiseSpread = 205;
constexpr int16_t kPaperSinkLimit = -327;
constexpr int16_t kPaperSinkSpeed = -409;
constexpr int16_t kPaperGravity = 81;

// Billboard: the emitter stands 9.0 out, the panels 3.0 apart.
constexpr int32_t kBoardStandOff = 9 * kFixedOne;     // world
// The same 9.0 as kBoardStandOff in the other unit: one is added to the emitter's world position,
// the other to the pieces' own positions. Change both together.
constexpr int32_t kPanelStandOff = 9 * 1024;          // blim
constexpr int32_t kPanelSpacing = 3 * 1024;           // blim
constexpr int16_t kPanelRowHeights[] = {4096, 6144, 8192};
constexpr int16_t kPanelShrink = -57;
constexpr int32_t kPanelThrow = 1146;
constexpr int32_t kPanelSpeedSpread = 614;
constexpr int32_t kPanelScatter = 409;
constexpr int16_t kPanelSize = 205;
constexpr int32_t kPanelSizeSpread = 1228;
constexpr sRgb kPanelColours[] = {{145, 138, 125}, {170, 98, 2}, {228, 191, 106}};

// Slats: the unhurried throw (half the unit velocity) and its spread.
constexpr int32_t kSlatThrow = 2048;
constexpr int32_t kSlatSpreadFactor = 16;
// The view sphere: 2560 in sixteenths.
constexpr int32_t kSlatRadius = 2560 * 16;
constexpr int32_t kSlatHeight = 2 * kFixedOne;  // world
constexpr int32_t kSlatFall = -40;              // world
constexpr uint16_t kSlatLife = 300;
constexpr int32_t kSlatSpinSpread = 3641;
constexpr int32_t kSlatSpinLength = 0x4000;
constexpr int32_t kSlatSpin = 1820;
constexpr int32_t kSlatRest = 409;       // 0.1 above the emitter, world
constexpr int32_t kSlatSpinDrag = 3686;  // x 0.9
constexpr int32_t kSlatFallGrowth = 4505;  // x 1.1
constexpr uint16_t kSlatFadeLife = 16;
constexpr int8_t kSlatFade = -3;
constexpr int32_t kSlatHalfWidth = kFixedOne / 4;  // world
// A textured slat shows this much of its frame per blim unit of length.
constexpr int32_t kSlatTextureLength = 122;

// Splat.
constexpr int16_t kSplatStartSize = 40;
constexpr int16_t kSplatGrowth = 40;
constexpr uint8_t kSplatLevel = 31;
constexpr uint16_t kSplatLife = 65336;

// The time cycle's output whose colour fogs the pieces, and the 60% move
// toward it (in 5-bit steps of an 8-bit difference).
constexpr int32_t kFogColour = 13;
constexpr int64_t kFogShare = 0x999000;

// Daylight: 0.4 at night, 1.0 by day, ramps from 5:00 to 9:00 and from
// 18:00 to 22:00 (clock 4.12 hours).
constexpr int32_t kNightShare = 1638;
// The limits are clock values, not minutes. The ramps in Daylight rely on each being four hours
// long, because they divide the elapsed time by four.
constexpr int32_t kDawn = 5 * cTimeCycle::kHour;
constexpr int32_t kMorning = 9 * cTimeCycle::kHour;
constexpr int32_t kEvening = 18 * cTimeCycle::kHour;
constexpr int32_t kNight = 22 * cTimeCycle::kHour;
// The rise from 0.4 to 1.0. 1638 + 2457 is 4095, so a ramp meets its plateau within one unit.
constexpr int32_t kShareRamp = 2457;

// Keeps the low 16 bits and does not clamp: 40000 becomes -25536. Callers have to keep their sums
// in range if the sign matters.
int16_t Wrap16(int32_t v) { return static_cast<int16_t>(v); }
// The product is taken in 64 bits, and the shift rounds down, not toward zero. Under the 0.95 drag
// a speed of 19 works its way to 0, while -19 gives -18.05 and so stays at -19.
int32_t Mul12(int32_t value, int32_t factor) { return static_cast<int32_t>(int64_t{value} * factor >> kFixedShift); }

// A value in low .. low + span - 1 of random stream A.
int32_t RandomA(int32_t low, int32_t span) { return low + static_cast<int32_t>(Random64A(static_cast<uint32_t>(span))); }

// Red goes in the lowest five bits. Channels are masked, not clamped, so 32 would turn into 0;
// callers have to bring them down to 0..31 first.
uint16_t Pack555(int32_t red, int32_t green, int32_t blue) {
    return static_cast<uint16_t>((red & 31) | (green & 31) << 5 | (blue & 31) << 10);
}

// Gives the share of full light as 4.12. The added constants are the ramp's starting share shifted
// up by 12: 0x666000 is 1638 and 0x1000000 is 4096. At 7:00, 8192 past dawn, (2048 * 2457 +
// 0x666000) >> 12 gives 2866, about 0.7; at 20:00 the falling ramp gives 2867.
int32_t Daylight() {
    const int32_t t = TimeCycle().GetClock();
    if (t < kDawn || t > kNight) return kNightShare;
    if (t < kMorning) return (((t - kDawn) >> 2) * kShareRamp + 0x666000) >> kFixedShift;
    if (t <= kEvening) return kFixedOne;
    return (((t - kEvening) >> 2) * -kShareRamp + 0x1000000) >> kFixedShift;
}

// 8-bit channels times the daylight share, as 5-bit channels.
uint16_t Lit(const sRgb& c, int32_t daylight) {
    // The shift by 15 is 12 for the 4.12 share and 3 for going from 8 bits to 5. A channel of 255
    // gives 31 by day and 1638 * 255 >> 15 = 12 at night.
    return Pack555(daylight * c.red >> 15, daylight * c.green >> 15, daylight * c.blue >> 15);
}

// Moves each 5-bit channel toward the matching byte of the fog colour, lowest byte first. A
// channel of 10 against a fog byte of 200 differs by 200 - 80 = 120, which adds 8 and gives 18.
// The share is a 64-bit constant because 255 times it no longer fits in 32 bits. The result stays
// within 0..31, as Pack555 needs.
uint16_t Fogged(uint16_t colour) {
    const uint32_t fog = TimeCycle().PackColour(kFogColour);
    int32_t channels[3];
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t c = (colour >> (5 * i)) & 31;
        const auto target = static_cast<int32_t>((fog >> (8 * i)) & 0xFF);
        channels[i] = c + static_cast<int32_t>((target - c * 8) * kFogShare >> 27);
    }
    return Pack555(channels[0], channels[1], channels[2]);
}

// The two colours of wood, paper and slats: the bytes given, and the
// 0xBBGGRR word.
uint16_t ByteColour(uint8_t red, uint8_t green, uint8_t blue) { return Pack555(red >> 3, green >> 3, blue >> 3); }
// Takes the top five bits of each of the three low bytes, red lowest: 0xFF8040 gives red 8, green
// 16, blue 31. The remaining bits of the word do not affect the colour.
uint16_t WordColour(uint32_t word) { return Pack555(word >> 3 & 31, word >> 11 & 31, word >> 19 & 31); }

// Where a piece starts: within 1.0 across of the emitter.
void ScatterAcross(sBlim& blim) {
    // Sets x and y only; the height stays what the template or the caller gave. Both draws come
    // from stream B, x first, so reordering them changes which piece gets what.
    blim.position.x = Wrap16(static_cast<int32_t>(Random64B(2 * kPieceScatter)) - kPieceScatter);
    blim.position.y = Wrap16(static_cast<int32_t>(Random64B(2 * kPieceScatter)) - kPieceScatter);
}

// A value around zero, from -reach to reach - 1. The reach must be above zero; the smallest asked
// for here is 40, from wood of size 1024.
int32_t RandomSpread(int32_t reach) { return static_cast<int32_t>(Random64B(static_cast<uint32_t>(2 * reach))) - reach; }

// Falling pieces fall faster until they reach their last speed.
void Fall(sBlim& blim, int16_t gravity) {
    // The test looks at the speed before this step, so a piece may overshoot for one step. With
    // gravity 81, -2000 goes to -2081 and then settles at -2048.
    blim.velocity.z = blim.velocity.z < kFallLimit ? kFallSpeed : Wrap16(blim.velocity.z - gravity);
}

}  // namespace

// --- the common piece ---

cParticleEmitterProp::cParticleEmitterProp(const sFixedVector& position, uint8_t capacity, bool textured)
    : cParticleEmitterBase(position, capacity, kScale) {
    if (textured) UseTexture(kFrame);
    // This is a reference, so the values become the defaults for every later copy. Derived
    // constructors run afterwards and change just the fields in which their pieces differ.
    sBlim& blim = SpawnTemplate();
    blim.life = kPieceLife;
    blim.colour = kWhite;
    blim.size = kPieceSize;
    blim.sizeChange = kPieceShrink;
    blim.fadeLevel = 31;
    blim.fadeStep = 0;
    blim.position = {0, 0, 0};
    blim.velocity = {0, 0, kPieceRise};
    blim.angle = 0;
    blim.angularVelocity = kPieceSpin;
    MarkTemplateReady();
    SetDestroyWhenEmpty(this);
}

void cParticleEmitterProp::Process() {
    cParticleEmitterBase::Process();
    // The count stops at its limit, so a long-lived emitter never wraps round to its first values.
    // It goes up after the base step; derived classes do their first-frame work before calling
    // this.
    if (mCounter < kCounterLimit) ++mCounter;
}

// --- wood ---

cParticleEmitterSmashedWood::cParticleEmitterSmashedWood(const sFixedVector& position, int16_t tiltX, int16_t tiltY,
                                                         int16_t size, uint8_t red, uint8_t green, uint8_t blue,
                                                         uint32_t secondColour)
    : cParticleEmitterProp(position, kCapacity), mTiltX(tiltX), mTiltY(tiltY) {
    // Splinters pick one of the two colours at random. Fog is applied here only when the second
    // colour word carries the flag, while paper and slats are fogged without asking.
    uint16_t colours[2] = {ByteColour(red, green, blue), WordColour(secondColour)};
    if (secondColour & kFogFlag) {
        colours[0] = Fogged(colours[0]);
        colours[1] = Fogged(colours[1]);
    }
    // Too small a prop gives no splinters at all. The base constructor has already run, so the
    // emitter exists, empty and marked to be destroyed when empty.
    if (size < kWoodLeastSize) return;
    // Size sets both the number and the sideways spread. A size of 5000 gives 5000 / 1024 = 4
    // splinters and a spread of 5000 * 163 >> 12 = 198 either way.
    const int32_t splinters = size < kWoodFullSize ? size / kWoodSizePerSplinter : kCapacity;
    const int32_t spread = size * kWoodSpreadShare >> kFixedShift;
    for (int32_t i = 0; i < splinters; ++i) {
        // A copy, not a reference: what is changed below belongs to this splinter and must not
        // leak into the next.
        sBlim blim = SpawnTemplate();
        blim.colour = colours[Random16B(2)];
        blim.angle = static_cast<int16_t>(Random16B(0xFFFF));
        blim.velocity.x = Wrap16(tiltX + RandomSpread(spread));
        blim.velocity.y = Wrap16(tiltY + RandomSpread(spread));
        blim.velocity.z = Wrap16(kWoodRise + static_cast<int32_t>(Random64B(kWoodRiseSpread)));
        ScatterAcross(blim);
        blim.position.z = kPieceHeight;
        EmitBlim(blim);
    }
}

// The base step comes first, so the fall and drag worked out here act from the next step on.
void cParticleEmitterSmashedWood::UpdateBlim(sBlim& blim) {
    cParticleEmitterBase::UpdateBlim(blim);
    Fall(blim, kWoodGravity);
    blim.position.z = std::max(blim.position.z, kWoodFloor);
    // Shrinking would carry the size below zero and draw the splinter inside out. It is held at 0
    // and not freed, so the splinter still lasts until its life ends.
    blim.size = std::max<int16_t>(blim.size, 0);
    // Only wood thrown by a tilt is slowed sideways. With no tilt the splinters keep the small
    // random speed they started with.
    if (mTiltX != 0 || mTiltY != 0) {
        blim.velocity.x = Wrap16(Mul12(blim.velocity.x, kDrag));
        blim.velocity.y = Wrap16(Mul12(blim.velocity.y, kDrag));
    }
}

// --- garbage ---

cParticleEmitterGarbage::cParticleEmitterGarbage(const sFixedVector& position, int16_t size, cSimpleMover* prop)
    : cParticleEmitterProp(position, prop != nullptr ? kCapacityWithProp : kCapacityAlone) {
    // Changes the shared template, from which EmitPiece later copies. Nothing is emitted yet; the
    // first burst waits for Process, which can then take the prop's current position.
    sBlim& blim = SpawnTemplate();
    blim.size = size;
    blim.sizeChange = kGarbageShrink;
    blim.angularVelocity = kPieceSpin;
    blim.position.z = kPieceHeight;
    blim.life = kGarbageLife;
    mProp.Assign(prop);
}

cParticleEmitterGarbage::~cParticleEmitterGarbage() { mProp.Assign(nullptr); }

// With a prop, the emitter follows it, bursts 4 pieces on the first frame and then sheds one on
// even counts while the prop moves fast enough; the speed test compares squares, so no root is
// needed. Without one it bursts 8 pieces once. If the prop goes away later, the emitter stays at
// its last place and emits nothing more.
void cParticleEmitterGarbage::Process() {
    if (const cSimpleMover* prop = Prop()) {
        SetPosition(prop->GetPosition());
        if (IsFirstFrame()) {
            for (int32_t i = 0; i < kGarbageFirstBurst; ++i) EmitPiece();
        } else if ((Counter() & 1u) == 0 && prop->GetSpeedSquared() > kSheddingSpeedSquared) {
            EmitPiece();
        }
    } else if (IsFirstFrame()) {
        for (int32_t i = 0; i < kGarbageBurstAlone; ++i) EmitPiece();
    }
    cParticleEmitterProp::Process();
}

void cParticleEmitterGarbage::EmitPiece() {
    sBlim blim = SpawnTemplate();
    blim.angle = static_cast<int16_t>(Random16B(0xFFFF));
    // The light is taken when the piece is made and is not updated as the clock moves on. The 6 is
    // the number of entries in kGarbageColours and has to change with the table.
    blim.colour = Lit(kGarbageColours[Random16B(6)], Daylight());
    blim.velocity.x = Wrap16(RandomSpread(kGarbageSpread));
    blim.velocity.y = Wrap16(RandomSpread(kGarbageSpread));
    blim.velocity.z = Wrap16(kGarbageRise + static_cast<int32_t>(Random64B(kGarbageRiseSpread)));
    ScatterAcross(blim);
    // The template holds the size asked for; each piece varies it by up to 204 either way.
    blim.size = Wrap16(blim.size + RandomSpread(kGarbageSizeSpread));
    EmitBlim(blim);
}

void cParticleEmitterGarbage::UpdateBlim(sBlim& blim) {
    cParticleEmitterBase::UpdateBlim(blim);
    Fall(blim, kGarbageGravity);
    blim.position.z = std::max(blim.position.z, kGarbageFloor);
}

// --- glass ---

cParticleEmitterSmashedGlass::cParticleEmitterSmashedGlass(const sFixedVector& position)
    : cParticleEmitterProp(position, kCapacity) {
    sBlim& blim = SpawnTemplate();
    blim.life = kGlassLife;
    blim.angularVelocity = kGlassSpin;
}

void cParticleEmitterSmashedGlass::Process() {
    if (IsFirstFrame()) {
        // The burst fills the emitter to its capacity in one go, ahead of the base step below, so
        // the shards are already there when that runs.
        for (int32_t i = 0; i < kCapacity; ++i) {
            sBlim blim = SpawnTemplate();
            // Gives 2000 to 5999, replacing the template's spin, so shards turn at different rates
            // but all the same way.
            blim.angularVelocity = Wrap16(kGlassSpin + Random16B(kGlassSpinSpread));
            blim.angle = static_cast<int16_t>(Random16B(0xFFFF));
            blim.fadeLevel = kGlassLevel;
            blim.velocity.x = Wrap16(RandomSpread(kGlassSpread));
            blim.velocity.y = Wrap16(RandomSpread(kGlassSpread));
            blim.velocity.z = Wrap16(kGlassRise + static_cast<int32_t>(Random64B(kGlassRiseSpread)));
            ScatterAcross(blim);
            blim.position.z = kGlassHeight;
            blim.colour = Lit(kGlassColour, Daylight());
            EmitBlim(blim);
        }
    }
    cParticleEmitterProp::Process();
}

void cParticleEmitterSmashedGlass::UpdateBlim(sBlim& blim) {
    cParticleEmitterBase::UpdateBlim(blim);
    // Glass has no last speed and no floor. Sixty steps of 40 take off 2400, which is far from the
    // 16-bit limit, so its short life is what bounds the fall. A much longer life would need a
    // limit as in Fall.
    blim.velocity.z = Wrap16(blim.velocity.z - kGlassGravity);
}

// --- paper ---

cParticleEmitterPaper::cParticleEmitterPaper(const sFixedVector& position, uint8_t piecesPerBurst, int16_t size,
                                             uint8_t red, uint8_t green, uint8_t blue, uint32_t secondColour)
    : cParticleEmitterProp(position, piecesPerBurst, (secondColour & kTexturedFlag) != 0),
      mPiecesPerBurst(piecesPerBurst),
      mColours{Fogged(ByteColour(red, green, blue)), Fogged(WordColour(secondColour))} {
    sBlim& blim = SpawnTemplate();
    blim.size = size;
    // Scraps keep their size, unlike the common piece, so they end by life and not by shrinking
    // away.
    blim.sizeChange = 0;
    blim.position.z = kPieceHeight;
    blim.angularVelocity = kPaperSpin;
    blim.fadeLevel = 31;
    // The base constructor may already have chosen the common frame; this call replaces it with
    // the paper's own.
    if (secondColour & kTexturedFlag) {
        UseTexture(kTexturedFrame);
    } else {
        // Plain scraps: the sheet's untextured centre, half seen through.
        SetFrame(0);
        blim.fadeLevel = kPlainPaperLevel;
    }
}

void cParticleEmitterPaper::Process() {
    if (IsFirstFrame()) {
        // The burst is as large as the capacity passed to the base, so it just fits. A count of 0
        // emits nothing.
        for (int32_t i = 0; i < mPiecesPerBurst; ++i) {
            sBlim blim = SpawnTemplate();
            blim.angle = static_cast<int16_t>(Random16B(0xFFFF));
            blim.colour = mColours[Random16B(2)];
            blim.velocity.x = Wrap16(RandomSpread(kPaperSpread));
            blim.velocity.y = Wrap16(RandomSpread(kPaperSpread));
            blim.velocity.z = Wrap16(kPaperRise + static_cast<int32_t>(Random64B(kPaperRiseSpread)));
            ScatterAcross(blim);
            EmitBlim(blim);
        }
    }
    cParticleEmitterProp::Process();
}

// A scrap launched at 614 loses 81 a step, stands at -358 after 12 steps and is set to -409 on the
// 13th, where it stays. That is a fifth of the last speed of wood or garbage.
void cParticleEmitterPaper::UpdateBlim(sBlim& blim) {
    cParticleEmitterBase::UpdateBlim(blim);
    // Paper sinks slowly.
    blim.velocity.z = blim.velocity.z < kPaperSinkLimit ? kPaperSinkSpeed : Wrap16(blim.velocity.z - kPaperGravity);
}

// --- billboard ---

cParticleEmitterSmashedBillBoard::cParticleEmitterSmashedBillBoard(const sFixedVector& position,
                                                                   const sFixedVector& direction, int16_t heading)
    : cParticleEmitterProp({position.x + Mul12(kBoardStandOff, FixedSin(heading)),
                            position.y - Mul12(kBoardStandOff, FixedCos(heading)), position.z},
                           kCapacity),
      mDirection(ShortOf(direction)),
      mHeading(heading) {
    SpawnTemplate().sizeChange = kPanelShrink;
}

void cParticleEmitterSmashedBillBoard::Process() {
    if (IsFirstFrame()) {
        const int32_t sine = FixedSin(mHeading);
        const int32_t cosine = FixedCos(mHeading);
        // The height of the blow is dropped before normalising, so a steep hit throws the panels
        // along the ground direction as hard as a level one.
        const sShortVector throwAlong = UnitVector({mDirection.x, mDirection.y, 0});
        const int32_t throwX = Mul12(throwAlong.x, kPanelThrow);
        const int32_t throwY = Mul12(throwAlong.y, kPanelThrow);
        // The stand-off sits in front of the board again: x comes back to
        // the board, y goes out twice as far.
        const int32_t outX = Mul12(kPanelStandOff, -sine);
        const int32_t outY = Mul12(kPanelStandOff, -cosine);
        for (const int16_t height : kPanelRowHeights) {
            // The division rounds toward zero, so an odd count is centred on 0: 5 a row would run
            // from -2 to 2. An even count would give one panel more than its number. The capacity
            // has to hold this many for each row height.
            for (int32_t i = -kPanelsPerRow / 2; i <= kPanelsPerRow / 2; ++i) {
                sBlim blim = SpawnTemplate();
                blim.angle = static_cast<int16_t>(Random16A(0xFFFF));
                // Four equally likely draws share three colours: 3 falls back to the first, which
                // therefore turns up twice as often as the others.
                const uint16_t shade = Random16A(4);
                const sRgb& colour = kPanelColours[shade == 3 ? 0 : shade];
                blim.colour = Lit(colour, Daylight());
                blim.velocity.x = Wrap16(throwX + RandomA(-kPanelSpeedSpread, 2 * kPanelSpeedSpread));
                blim.velocity.y = Wrap16(throwY + RandomA(-kPanelSpeedSpread, 2 * kPanelSpeedSpread));
                blim.velocity.z = Wrap16(RandomA(-kPanelSpeedSpread, 2 * kPanelSpeedSpread));
                blim.position.x = Wrap16(Mul12(i * kPanelSpacing, cosine) + outX + RandomA(-kPanelScatter, 2 * kPanelScatter));
                blim.position.y = Wrap16(Mul12(i * kPanelSpacing, -sine) + outY + RandomA(-kPanelScatter, 2 * kPanelScatter));
                blim.position.z = Wrap16(height + RandomA(-kPanelScatter, 2 * kPanelScatter));
                // Sizes run from 205 to 1432. At 57 a step the smallest panel is gone after 4
                // steps and the largest after 26.
                blim.size = Wrap16(kPanelSize + RandomA(0, kPanelSizeSpread));
                EmitBlim(blim);
            }
        }
    }
    cParticleEmitterProp::Process();
}

void cParticleEmitterSmashedBillBoard::UpdateBlim(sBlim& blim) {
    cParticleEmitterBase::UpdateBlim(blim);
    // A panel ends when it has shrunk away, whatever life it has left. No gravity is added here,
    // so panels keep the speed they were thrown with.
    if (blim.size <= 0) FreeBlim(blim);
}

// --- slats ---

namespace {

// One end of the broken piece, relative to the emitter (world 4.12).
struct sSlatEnd {
    sFixedVector offset;
    // The full distance from the centre to the end; slat sizes and spin are worked out from it.
    int32_t length;
    sFixedVector velocity;
    // The end's own height, or a fixed 2.0 above the emitter once the end throws slats.
    int32_t height;
    // False when the end is too near the centre to give a direction; the velocity is then left at
    // zero and must not be used.
    bool throws;
};

sSlatEnd SlatEnd(const sFixedVector& centre, const sFixedVector& end, const sFixedVector& drift) {
    sSlatEnd e{};
    e.offset = {end.x - centre.x, end.y - centre.y, end.z - centre.z};
    e.length = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(e.offset))));
    e.throws = e.length > cParticleEmitterSmashedSlats::kEndReach;
    e.height = e.offset.z;
    if (e.throws) {
        // Adds a push away from the centre of about 1/512 of the offset. An offset of 4096 gives
        // 2048 * 16 >> 12 = 8. The low 8 bits are dropped first, so offsets from 0 to 255 add
        // nothing.
        auto away = [](int32_t d) { return kSlatThrow * (d >> 8) >> kFixedShift; };
        e.velocity = {drift.x + away(e.offset.x), drift.y + away(e.offset.y), drift.z + away(e.offset.z)};
        e.height = kSlatHeight;
    }
    return e;
}

}  // namespace

cParticleEmitterSmashedSlats::cParticleEmitterSmashedSlats(const sFixedVector& position, const sFixedVector& velocity,
                                                           const sFixedVector& endA, const sFixedVector& endB,
                                                           uint8_t red, uint8_t green, uint8_t blue,
                                                           uint32_t secondColour)
    : cParticleEmitterBase(position, kCapacity, kScale) {
    SetRadius(kSlatRadius);
    const uint16_t colours[2] = {Fogged(ByteColour(red, green, blue)), Fogged(WordColour(secondColour))};
    if (secondColour & kTexturedFlag) UseTexture(kTexturedFrame);
    MarkTemplateReady();

    // The colour word has no bit left for a slow throw (a tenth of the
    // velocity, a fifth of the spread): every throw is the unhurried one.
    const sShortVector unit = UnitVector(velocity);
    const sFixedVector drift = {Mul12(unit.x, kSlatThrow), Mul12(unit.y, kSlatThrow), Mul12(unit.z, kSlatThrow)};
    const sSlatEnd ends[2] = {SlatEnd(position, endA, drift), SlatEnd(position, endB, drift)};
    // Sixteen times the largest drift on one axis, so the sideways flight is mostly chance and the
    // smash direction only leans on it.
    const int32_t spread = ToBlimUnits(kSlatSpreadFactor * kSlatThrow);

    for (int32_t i = 0; i < kCapacity; ++i) {
        // Even slats fly from end A, odd ones (all, when A is at the centre)
        // from end B. A slat whose end lies at the centre has nowhere to
        // fly from and is left out.
        const sSlatEnd* end = (i % 2 == 0 && ends[0].throws) ? &ends[0] : &ends[1];
        // Only end B can fail here, since A is picked just when it throws. With A alone the odd
        // slats are dropped, leaving half; with neither end there are none, and the emitter starts
        // empty.
        if (!end->throws) continue;
        // Slats from the two ends spin opposite ways.
        const int32_t turn = end == &ends[0] ? -1 : 1;
        sBlim blim = SpawnTemplate();
        blim.colour = colours[Random16B(2)];
        blim.fadeLevel = 31;
        blim.life = kSlatLife;
        blim.position = {BlimField(end->offset.x), BlimField(end->offset.y), BlimField(end->height)};
        blim.velocity.x = Wrap16(ToBlimUnits(end->velocity.x) + RandomB(-spread, 2 * spread));
        blim.velocity.y = Wrap16(ToBlimUnits(end->velocity.y) + RandomB(-spread, 2 * spread));
        // Slats start with the same slight fall, not with the end's vertical speed. It must not be
        // zero, because UpdateBlim speeds the fall up by multiplying.
        blim.velocity.z = BlimField(kSlatFall);
        blim.angle = Wrap16(-FixedAtan2(-end->offset.x, end->offset.y));
        // Longer pieces turn more slowly. A length of 8192 gives (16384 - 4096) >> 2 = 3072, so a
        // draw is scaled by 0.75; a length near 0 gives the full 1.0. Beyond 32768 the difference
        // turns negative and the absolute value makes the factor grow again.
        const int64_t reach = std::abs((kSlatSpinLength - end->length / 2) >> 2);
        const auto spin = static_cast<int32_t>((int64_t{Random16B(kSlatSpinSpread)} * reach) >> kFixedShift);
        blim.angularVelocity = Wrap16(turn * (spin + kSlatSpin));
        // Sizes run from an eighth to a half of the end's length, 1024 to 4096 for 8192. DrawBlims
        // extends a slat by its size both ways, so the slat as drawn is a quarter to the whole of
        // that length.
        const int32_t shortest = end->length / 8;
        blim.size = BlimField(shortest + RandomB(0, end->length / 2 - shortest + 1));
        EmitBlim(blim);
    }
    SetDestroyWhenEmpty(this);
}

void cParticleEmitterSmashedSlats::UpdateBlim(sBlim& blim) {
    cParticleEmitterBase::UpdateBlim(blim);
    // The ground is world height 0, so the emitter's height has to be added to the piece's own
    // before the test.
    if (GetPosition().z + ToWorldUnits(blim.position.z) < 0) {
        // Landed: it lies where it fell.
        blim.velocity = {0, 0, 0};
        // Speeds set to zero stay zero when later steps take the other branch and only multiply
        // them, so a landed slat does not start moving again.
        blim.angularVelocity = 0;
        blim.position.z = BlimField(kSlatRest);
    } else {
        blim.angularVelocity = Wrap16(Mul12(blim.angularVelocity, kSlatSpinDrag));
        blim.velocity.x = Wrap16(Mul12(blim.velocity.x, kDrag));
        blim.velocity.y = Wrap16(Mul12(blim.velocity.y, kDrag));
        blim.velocity.z = Wrap16(Mul12(blim.velocity.z, kSlatFallGrowth));
    }
    // Fading starts only for the last steps: from level 31 at 3 a step it takes 11, which fits in
    // the 15 left.
    if (blim.life < kSlatFadeLife) blim.fadeStep = kSlatFade;
}

// Draws each live slat as a flat, level strip of four corners, turned by its angle. Untextured
// slats take every corner from the centre of frame 0 and get their look from vertex colour and
// alpha alone.
void cParticleEmitterSmashedSlats::DrawBlims() {
    if (LiveCount() == 0) return;
    const bool textured = Texture() != 0;
    const sEffectSpriteFrame* frame = GetEffectSpriteFrame(false, textured ? FrameIndex() : 0);
    if (frame == nullptr) return;
    const uint16_t texture = GetEffectSpriteSheetTexture(false);
    const auto left = static_cast<int16_t>(frame->left * 8);
    const auto top = static_cast<int16_t>(frame->top * 8);
    const auto right = static_cast<int16_t>((frame->left + frame->width) * 8);
    // Left plus half the width, times 8, with the halving folded into the factor so that odd
    // widths keep their half: left 10 and width 5 give 25 * 4 = 100, which is 12.5 * 8.
    const auto centreU = static_cast<int16_t>((frame->left * 2 + frame->width) * 4);
    const auto centreV = static_cast<int16_t>((frame->top * 2 + frame->height) * 4);

    const sFixedVector& origin = GetPosition();
    cGlInterface& gl = GetGlInterface();
    for (const sBlim& blim : Blims()) {
        if (!blim.alive) continue;
        const int32_t sine = FixedSin(blim.angle);
        const int32_t cosine = FixedCos(blim.angle);
        // Along the slat, its size each way; across it, a quarter unit.
        const sFixedVector along = {ToWorldUnits(Mul12(blim.size, sine)), ToWorldUnits(Mul12(blim.size, -cosine)), 0};
        const sFixedVector across = {Mul12(kSlatHalfWidth, cosine), Mul12(kSlatHalfWidth, sine), 0};
        const sFixedVector centre = {origin.x + ToWorldUnits(blim.position.x), origin.y + ToWorldUnits(blim.position.y),
                                     origin.z + ToWorldUnits(blim.position.z)};
        int16_t u0 = centreU, u1 = centreU, v0 = centreV, v1 = centreV;
        // Textured slats stay white and opaque, so neither the piece's colour nor its fade level
        // shows on them.
        uint8_t rgb[3] = {255, 255, 255};
        uint8_t alpha = 255;
        if (textured) {
            // A longer slat shows more of the board, not a stretched one.
            u0 = left;
            u1 = right;
            v0 = top;
            // A size of 61 shows half the frame's height and 122 all of it. Larger sizes run on
            // past the frame's lower edge.
            v1 = Wrap16(top + frame->height * 8 * blim.size / kSlatTextureLength);
        } else {
            for (int32_t channel = 0; channel < 3; ++channel) rgb[channel] = Channel555(blim.colour, channel);
            // Spreads levels 0..31 over 0..255 in whole numbers: 31 gives exactly 255, 15 gives
            // 123.
            alpha = static_cast<uint8_t>((blim.fadeLevel * kFixedOne / 31) * 255 / kFixedOne);
        }
        // ka picks the end along the slat and kb the side across it, each -1 or 1. The sums are in
        // 64 bits until ToFixed16 converts them.
        auto vertex = [&](int32_t ka, int32_t kb, int16_t tu, int16_t tv) {
            return cGlVtx3dFixedPTC{ToFixed16(int64_t{centre.x} + int64_t{ka} * along.x + int64_t{kb} * across.x),
                                    ToFixed16(int64_t{centre.y} + int64_t{ka} * along.y + int64_t{kb} * across.y),
                                    ToFixed16(centre.z), kFixed16One, tu, tv, rgb[0], rgb[1], rgb[2], alpha};
        };
        // A strip shares its middle two corners between both triangles, so the order is a zigzag.
        // Going round the edge instead would fold the slat.
        const cGlVtx3dFixedPTC strip[4] = {vertex(-1, -1, u0, v0), vertex(1, -1, u0, v1), vertex(-1, 1, u1, v0),
                                           vertex(1, 1, u1, v1)};
        gl.AddStripFixed(strip, 4, texture);
    }
}

// --- splat ---

cParticleEmitterSplat::cParticleEmitterSplat(const sFixedVector& position, cEntity* owner, uint16_t colour,
                                             int16_t size)
    : cParticleEmitterBase(position, 1, kScale), mLargestSize(static_cast<int16_t>(size / 2)) {
    // The owner decides how the stain ends: UpdateBlim checks it at each step, and without one the
    // stain starts to fade at once.
    mOwner.Assign(owner);
    UseTexture(0);
    sBlim& blim = SpawnTemplate();
    blim.colour = colour;
    blim.size = kSplatStartSize;
    // Growth is stopped only once the largest size has been reached, so the stain may pass it by
    // less than one step. A size of 500 allows 250, and the stain goes 240, 280 and stays there.
    blim.sizeChange = kSplatGrowth;
    blim.fadeLevel = kSplatLevel;
    blim.life = kSplatLife;
    MarkTemplateReady();
    EmitBlim(blim);
    SetDestroyWhenEmpty(this);
}

cParticleEmitterSplat::~cParticleEmitterSplat() { mOwner.Assign(nullptr); }

void cParticleEmitterSplat::UpdateBlim(sBlim& blim) {
    // The stain keeps its own fade: the base's would hold it at its
    // faintest for the whole of its long life instead of ending it.
    StepBlim(blim);
    // Worked on as a signed number, because the stored level is unsigned and one step below 0
    // would come back as 255, fully visible again.
    int32_t level = blim.fadeLevel;
    if (const cEntity* owner = Owner()) {
        // A dead owner (still shown but no longer alive) takes its stain.
        if (owner->IsEnabled() && !owner->IsAlive()) {
            FreeBlim(blim);
            return;
        }
        if (blim.size >= mLargestSize) blim.sizeChange = 0;
    } else {
        // With the owner gone the stain loses a level here at each step, which ends it long before
        // its life would.
        blim.fadeStep = -1;
        level += blim.fadeStep;
    }
    blim.fadeLevel = static_cast<uint8_t>(std::max(level, 0));
    // Freeing the only piece leaves the emitter empty, which is what lets it be destroyed.
    if (blim.size <= 0 || level <= 0) FreeBlim(blim);
}
