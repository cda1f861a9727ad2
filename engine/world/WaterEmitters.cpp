/*
 * Sets up and steps three kinds of particle emitter on top of cParticleEmitterBase. Each fills the
 * base's spawn template, marks it ready and hands either the template or a changed copy to
 * EmitBlim; UpdateBlim then adds the emitter's own motion or fading to the base's step. Splash and
 * blood emit from their constructors and go when empty, while the wake emitter waits for its
 * callers and fills its template at the first emission. Blim positions are relative to the emitter
 * and held in 16 bits, hence the reach tests and the wrapping arithmetic.
 */
#include "engine/world/WaterEmitters.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/world/SimpleMover.h"

// The emitters must fit a unit of the particle pool; a new field that makes one too large stops
// the build here.
static_assert(sizeof(cParticleEmitterWaterSplash) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cBoatWakeEmitter) <= kEntityPoolUnits[kParticlePool]);
static_assert(sizeof(cParticleEmitterBloodSpray) <= kEntityPoolUnits[kParticlePool]);

namespace {

struct sWaterEmitterRegistration {
    sWaterEmitterRegistration() {
        constexpr uint32_t kParent = cParticleEmitterBase::kTypeId;
        RegisterProcessClass(cBoatWakeEmitter::kTypeId, kParticlePool, kParent, "cBoatWakeEmitter");
        RegisterProcessClass(cParticleEmitterBloodSpray::kTypeId, kParticlePool, kParent,
                             "cParticleEmitterBloodSpray");
        RegisterProcessClass(cParticleEmitterWaterSplash::kTypeId, kParticlePool, kParent,
                             "cParticleEmitterWaterSplash");
    }
};
const sWaterEmitterRegistration gWaterEmitterRegistration;

// Raised by the splash constructor and lowered by its destructor, so the two must stay paired for
// LiveSplashCount to hold.
int32_t gLiveSplashes = 0;

// The product is formed in 64 bits and the shift rounds down, not toward zero. With a drag of
// 3686, 1 becomes 0 but -1 stays -1.
int32_t Mul12(int32_t value, int32_t factor) { return static_cast<int32_t>(int64_t{value} * factor >> kFixedShift); }

// Splash.
constexpr uint16_t kSplashLife = 40;
constexpr uint8_t kRingFrame = 14;
constexpr int32_t kRingSize = 2867;         // 0.7 x size
constexpr int32_t kRingGrowth = 409;        // 0.1 x size
constexpr uint8_t kRingLevel = 15;
constexpr int32_t kRingGrowthDecay = 819;   // x 0.8, >> 10
constexpr uint16_t kJetLife = 80;
constexpr uint8_t kJetFrame = 15;
constexpr uint8_t kJetPeriod = 5;
constexpr int32_t kJetSpeed = 78640;        // 1.2, >> 16
constexpr int32_t kJetDirectionScale = 4915;  // 1.2
constexpr int32_t kJetRise = kFixedOne / 2;
constexpr int32_t kJetSize = 409;           // 0.1 x size / 2
constexpr uint8_t kJetLevel = 30;
constexpr int32_t kJetDrag = 3686;          // x 0.9
constexpr int32_t kJetFall = 267;
constexpr uint16_t kJetLateLife = 9;
constexpr uint8_t kJetLateDrop = 5;
constexpr uint8_t kFoamFrame = 8;
constexpr uint8_t kFoamPeriod = 3;
constexpr int32_t kFoamSize = 1638;         // 0.4 x size
constexpr int32_t kFoamGrowth = 123;        // 0.03 x size
constexpr uint16_t kFoamLife = 50;
constexpr uint8_t kFoamLevel = 8;
constexpr int32_t kSplashReach = 20480;     // blim, every axis
// A repeating splash stops once more than this many blims live.
constexpr uint8_t kRepeatBlims = 3;

// Wake.
constexpr uint8_t kWakeFrame = 17;
constexpr int32_t kWakeRadius = 30 * kFixedOne;
constexpr uint16_t kWakeLife = 20;
constexpr uint16_t kWakeColour = 32569;
constexpr int32_t kWakeGrowth = 410;
constexpr int32_t kWakeBehind = 2457;       // 0.6 behind the mover
constexpr int32_t kWakeMoverSize = 2457;
constexpr int8_t kWakeFade = -1;
constexpr int8_t kWakeMoverFade = -4;
constexpr int32_t kWakeFullSpeed = 0xEFFF;
constexpr uint8_t kWakeFullLevel = 30;
constexpr uint32_t kWakeSpin = 0xE38000;
constexpr uint8_t kTrailCoverLevel = 9;
constexpr int64_t kTrailCoverMask = 0x7FFFF000;
constexpr int32_t kWakeFollowReach = 20480;  // blim
// Contrail variant.
constexpr uint8_t kContrailFrame = 21;
constexpr uint16_t kPuffLife = 150;
constexpr int32_t kPuffSize = 7372;         // 1.8
constexpr int32_t kPuffGrowth = 81;         // 0.02
constexpr uint8_t kPuffLevel = 30;
constexpr int32_t kPuffSpread = 81;         // blim
constexpr int16_t kPuffRaise = 409;         // blim

// Blood.
constexpr uint8_t kBloodFrame = 15;
constexpr uint16_t kBloodColour = 0x040D;
constexpr int16_t kDropSize = 819;
constexpr int16_t kDropGrowth = 327;
constexpr uint16_t kDropLife = 15;
constexpr uint8_t kDropLevel = 30;
constexpr int16_t kDropRise = 409;
constexpr int32_t kDropDrag = 3891;         // x 0.95
constexpr int16_t kDropFall = 133;

constexpr uint16_t kWhite = 0x7FFF;

// The cast keeps the low 16 bits of the sum, so large draws wrap round to an angle.
int16_t WakeAngle() { return static_cast<int16_t>(0x4000 + static_cast<int32_t>(Random64B(kWakeSpin))); }

}  // namespace

// --- splash ---

cParticleEmitterWaterSplash::cParticleEmitterWaterSplash(const sFixedVector& position, const sFixedVector& direction,
                                                         int32_t size, uint8_t kind, uint8_t repeating,
                                                         uint16_t colour)
    : cParticleEmitterBase({position.x, position.y, position.z + kRaise}, kCapacity, kScale),
      mKind(kind),
      mRepeating(repeating),
      mColour(colour) {
    ++gLiveSplashes;
    SetTintLevel(kWaterTintLevel);
    sBlim& blim = SpawnTemplate();
    blim.colour = colour;
    blim.life = kSplashLife;
    // Jets fly as flat drops; rings and foam face the camera.
    if (kind != kKindJet) SetEmitterFlag(kCameraFacing);
    if (kind == kKindRing) {
        UseTexture(kRingFrame);
        blim.size = Wrap16(Mul12(size, kRingSize));
        blim.sizeChange = Wrap16(Mul12(size, kRingGrowth));
        blim.fadeLevel = kRingLevel;
    } else if (kind == kKindJet) {
        UseTexture(kJetFrame);
        blim.life = kJetLife;
        mPeriod = kJetPeriod;
        // Here 1.2 is a 16.16 factor: 4096 becomes 4096 * 78640 >> 16 = 4915, the same scale that
        // SetJetVelocity applies in 4.12.
        auto jet = [](int32_t v) { return static_cast<int32_t>(int64_t{v} * kJetSpeed >> 16); };
        sFixedVector velocity{jet(direction.x), jet(direction.y), jet(direction.z)};
        // Added after the scaling, so the rise stays 0.5 whatever the direction's length.
        if (repeating) velocity.z += kJetRise;
        blim.velocity = BlimField(velocity);
        // Start size and growth are the same number: a size of 4096 gives 2048 * 409 >> 12 = 204
        // for both.
        blim.size = Wrap16(Mul12(size / 2, kJetSize));
        blim.sizeChange = blim.size;
        blim.fadeLevel = kJetLevel;
        if (repeating) blim.fadeStep = -1;
        // The mask leaves 0 to 255 for any draw; a draw of 0 gives -57 & 0xFF = 199.
        blim.angle = static_cast<int16_t>((Random16B(8192) - 57) & 0xFF);
    } else if (kind == kKindFoam) {
        UseTexture(kFoamFrame);
        mPeriod = kFoamPeriod;
        blim.size = Wrap16(Mul12(size, kFoamSize));
        blim.sizeChange = Wrap16(Mul12(size, kFoamGrowth));
        blim.fadeStep = 0;
    }
    // The template must be complete by this point, because Emit passes it on at once. Being called
    // from the constructor, Emit is this class's own version.
    MarkTemplateReady();
    Emit();
    SetDestroyWhenEmpty(this);
}

cParticleEmitterWaterSplash::~cParticleEmitterWaterSplash() { --gLiveSplashes; }

int32_t cParticleEmitterWaterSplash::LiveSplashCount() { return gLiveSplashes; }

// Repeats jets and foam. The counter starts at 0, so the first call emits; it is then set to 1 and
// raised to 2, which makes the gap one call shorter than mPeriod. A jet with period 5 emits on
// calls 1, 5 and 9, foam with period 3 on calls 1, 3 and 5.
void cParticleEmitterWaterSplash::Process() {
    if (mRepeating) {
        // The kind is tested before the remainder is taken: a ring leaves mPeriod at 0, and the
        // division would fail.
        if ((mKind == kKindJet || mKind == kKindFoam) && mFrameCounter % mPeriod == 0) {
            // Clearing the flag does not skip the Emit below, so one last blim still goes out.
            if (LiveCount() > kRepeatBlims) mRepeating = 0;
            mFrameCounter = 1;
            Emit();
        }
        ++mFrameCounter;
    }
    cParticleEmitterBase::Process();
}

void cParticleEmitterWaterSplash::Emit() {
    if (mKind != kKindFoam) {
        EmitBlim(SpawnTemplate());
        return;
    }
    // Foam varies a copy. Written to the template, the colour 0 that half of the blims draw would
    // stay for all later ones.
    sBlim blim = SpawnTemplate();
    blim.life = kFoamLife;
    blim.angle = Wrap16(RandomB(-0x6000, 0x16C000));
    if (Random16B(2) == 0) blim.colour = 0;
    blim.fadeLevel = kFoamLevel;
    EmitBlim(blim);
}

// Applies the kind's own fading, growth or drag, and then leaves the rest to the base. The fading
// hangs on the shared frame counter, so blims of one kind lose a level in the same frames whatever
// their age.
void cParticleEmitterWaterSplash::UpdateBlim(sBlim& blim) {
    const bool fourth = (FrameCounter() & 3u) == 0;
    // Stops at 0; a plain subtraction would wrap the 8-bit level from 0 to 255 and light the blim
    // up again.
    auto drop = [&blim](uint8_t by) { blim.fadeLevel = static_cast<uint8_t>(blim.fadeLevel > by ? blim.fadeLevel - by : 0); };
    if (mKind == kKindRing) {
        // Growth falls to about 0.8 of itself per update, for example 409 * 819 >> 10 = 327, so a
        // ring spreads fast and then settles.
        blim.sizeChange = Wrap16(blim.sizeChange * kRingGrowthDecay >> 10);
        if (fourth) drop(1);
    } else if (mKind == kKindFoam) {
        if (fourth) drop(1);
    } else if (mKind == kKindJet) {
        blim.velocity = {Wrap16(Mul12(blim.velocity.x, kJetDrag)), Wrap16(Mul12(blim.velocity.y, kJetDrag)),
                         Wrap16(Mul12(blim.velocity.z, kJetDrag) - ToBlimUnits(kJetFall))};
        // In its last updates a jet drops 5 levels at a time while above 5, then 1 on every even
        // frame: 12 goes to 7, then 2, and from there by ones.
        if (blim.life <= kJetLateLife && blim.fadeLevel > kJetLateDrop) {
            drop(kJetLateDrop);
        } else if ((FrameCounter() & 1u) == 0) {
            drop(1);
        }
    }
    // A 16-bit position ends at 32767, so the limit of 20480 leaves 12287 to spare before a
    // coordinate could wrap to the other side.
    if (std::abs(blim.position.x) > kSplashReach || std::abs(blim.position.y) > kSplashReach ||
        std::abs(blim.position.z) > kSplashReach) {
        // Retired at the next update; stepping it on would wrap its life.
        blim.life = 0;
        return;
    }
    cParticleEmitterBase::UpdateBlim(blim);
}

// The caller's vector is changed too: passing the same one twice scales it by 1.44. The rise goes
// to the local copy only and never reaches the caller.
void cParticleEmitterWaterSplash::SetJetVelocity(sFixedVector& direction) {
    direction = {Mul12(direction.x, kJetDirectionScale), Mul12(direction.y, kJetDirectionScale),
                 Mul12(direction.z, kJetDirectionScale)};
    sFixedVector velocity = direction;
    if (mRepeating) velocity.z += kJetRise;
    SpawnTemplate().velocity = BlimField(velocity);
}

// --- wake ---

cBoatWakeEmitter::cBoatWakeEmitter(cEntity& owner)
    : cParticleEmitterBase(owner.GetPosition(), kWakeCapacity, kWakeScale) {
    // Held as a weak reference, so Owner() can be null later and its users check it each time.
    mOwner.Assign(&owner);
    SetTintLevel(kWaterTintLevel);
    SetRadius(kWakeRadius);
    UseTexture(kWakeFrame);
}

// With no owner assigned, UpdateBlim ends after the base step and nothing pulls the puffs.
cBoatWakeEmitter::cBoatWakeEmitter(const sFixedVector& position)
    : cParticleEmitterBase(position, kContrailCapacity, kContrailScale) {
    SetEmitterFlag(kCameraFacing);
    UseTexture(kContrailFrame);
}

cBoatWakeEmitter::~cBoatWakeEmitter() { mOwner.Assign(nullptr); }

// Gives null when nothing was emitted yet, when the emitter runs on its template alone, or when
// the index lies outside the array. The mark 0xFF cannot be a real slot, as the capacities are 12
// and 30.
const sBlim* cBoatWakeEmitter::LastBlim() const {
    if (mLastBlim == kNoLastBlim || RunsOnTemplate() || mLastBlim >= Capacity()) return nullptr;
    return &Blims()[mLastBlim];
}

void cBoatWakeEmitter::Emit(const cSimpleMover* mover) {
    sBlim& blim = SpawnTemplate();
    // The fixed fields are filled once. EmitContrailPuff tests the same ready mark, so whichever
    // of the two emits first decides life, colour and growth for the emitter.
    if (!IsTemplateReady()) {
        blim.life = kWakeLife;
        blim.colour = kWakeColour;
        blim.velocity = {0, 0, 0};
        blim.sizeChange = BlimField(kWakeGrowth);
        blim.fadeStep = kWakeFade;
        MarkTemplateReady();
    }
    // These writes go to the template itself and remain there: a later call without a mover keeps
    // this position, size and faster fade until something replaces them.
    if (mover != nullptr) {
        const sShortVector forward = mover->GetForward();
        blim.position = BlimField(sFixedVector{-Mul12(forward.x, kWakeBehind), -Mul12(forward.y, kWakeBehind),
                                               -Mul12(forward.z, kWakeBehind)});
        blim.size = BlimField(kWakeMoverSize);
        blim.fadeStep = kWakeMoverFade;
    }
    blim.fadeLevel = kWakeFullLevel;
    const cEntity* owner = Owner();
    if (owner != nullptr && !IsPedTypeId(owner->GetTypeId())) {
        if (const auto* moving = dynamic_cast<const cSimpleMover*>(owner)) {
            const int32_t speed = moving->GetSpeed();
            // Up to 0xEFFF the level follows the speed, first rounded down to a multiple of 15:
            // 20480 becomes 20475 and gives 9, and 0xEFFF gives 29. Faster owners, peds and
            // emitters without an owner keep the full 30.
            if (speed <= kWakeFullSpeed) blim.fadeLevel = static_cast<uint8_t>((speed - speed % 15) >> 11);
        }
    }
    blim.angle = WakeAngle();
    // Noted before EmitBlim so that it names the slot this emission aims at; an index at the
    // capacity stands for slot 0.
    mLastBlim = RingIndex() < Capacity() ? RingIndex() : 0;
    EmitBlim(blim);
}

void cBoatWakeEmitter::EmitTrail(const sFixedVector& offset, int32_t size) {
    const sFixedVector at = ToBlimUnits(offset);
    const sBlim* last = LastBlim();
    bool covered = false;
    // A last point that has faded to 9 or less no longer counts as cover, so a new one is laid
    // even on the same spot.
    if (last != nullptr && last->fadeLevel > kTrailCoverLevel) {
        const int64_t dx = at.x - last->position.x;
        const int64_t dy = at.y - last->position.y;
        // The mask drops the low 12 bits of the square: size 100 gives 10000, cut to 8192, a reach
        // of about 90. Below size 64 the reach is 0 and only the very same x and y are covered.
        const int64_t reach = (int64_t{last->size} * last->size) & kTrailCoverMask;
        covered = dx * dx + dy * dy <= reach;
    }
    if (!covered) {
        // Position and size must be in the template before Emit(nullptr), which leaves both as
        // they are.
        SpawnTemplate().position = ShortOf(at);
        SpawnTemplate().size = BlimField(size);
        Emit(nullptr);
    }
    SetDestroyWhenEmpty(this);
}

void cBoatWakeEmitter::EmitContrailPuff(const sFixedVector& velocity) {
    sBlim& blim = SpawnTemplate();
    if (!IsTemplateReady()) {
        blim.life = kPuffLife;
        blim.colour = kWhite;
        blim.size = BlimField(kPuffSize);
        blim.sizeChange = BlimField(kPuffGrowth);
        blim.fadeLevel = kPuffLevel;
        blim.fadeStep = 0;
        MarkTemplateReady();
    }
    // These three are renewed for each puff, while the block above runs once. Vertical velocity is
    // dropped, so a puff drifts level.
    blim.velocity = {BlimField(velocity.x), BlimField(velocity.y), 0};
    blim.position = {Wrap16(RandomB(-kPuffSpread, 2 * kPuffSpread)), 0, kPuffRaise};
    blim.angle = WakeAngle();
    EmitBlim(blim);
}

void cBoatWakeEmitter::UpdateBlim(sBlim& blim) {
    // The base step runs first and for every blim; the shift toward the owner's motion is added to
    // its result.
    cParticleEmitterBase::UpdateBlim(blim);
    const cEntity* owner = Owner();
    if (owner == nullptr) return;
    // The emitter trails its owner; blims near the owner are pulled along a
    // little so the wake stays attached.
    const sFixedVector& at = GetPosition();
    const sFixedVector& from = owner->GetPosition();
    const sFixedVector apart{at.x - from.x, at.y - from.y, at.z - from.z};
    const sFixedVector gap = ToBlimUnits(apart);
    // Adding the gap turns a position relative to the emitter into one relative to the owner.
    // Beyond 20480 on any axis the blim is left where the base step put it.
    if (std::abs(blim.position.x + gap.x) > kWakeFollowReach || std::abs(blim.position.y + gap.y) > kWakeFollowReach ||
        std::abs(blim.position.z + gap.z) > kWakeFollowReach) {
        return;
    }
    const sShortVector pull = BlimField(sFixedVector{apart.x / 4, apart.y / 4, apart.z / 4});
    blim.position = {Wrap16(blim.position.x + pull.x), Wrap16(blim.position.y + pull.y),
                     Wrap16(blim.position.z + pull.z)};
}

// --- blood ---

cParticleEmitterBloodSpray::cParticleEmitterBloodSpray(const sFixedVector& position, const sFixedVector& direction)
    : cParticleEmitterBase(position, kCapacity, kScale) {
    UseTexture(kBloodFrame);
    sBlim& blim = SpawnTemplate();
    blim.alive = 1;
    blim.colour = kBloodColour;
    blim.size = kDropSize;
    blim.sizeChange = kDropGrowth;
    blim.life = kDropLife;
    blim.fadeStep = 0;
    MarkTemplateReady();
    EmitDrop(direction);
    SetDestroyWhenEmpty(this);
}

// Works on a copy, so the template keeps no direction and each call can send its drop another way.
void cParticleEmitterBloodSpray::EmitDrop(const sFixedVector& direction) {
    sBlim blim = SpawnTemplate();
    blim.fadeLevel = kDropLevel;
    blim.velocity = BlimField(direction);
    blim.velocity.z = Wrap16(blim.velocity.z + kDropRise);
    EmitBlim(blim);
}

void cParticleEmitterBloodSpray::UpdateBlim(sBlim& blim) {
    // Drag comes first and then a fixed fall. With no upward direction the starting rise of 409
    // becomes 255, 109 and then -30, so the drop turns downward at the third update.
    blim.velocity = {Wrap16(Mul12(blim.velocity.x, kDropDrag)), Wrap16(Mul12(blim.velocity.y, kDropDrag)),
                     Wrap16(Mul12(blim.velocity.z, kDropDrag) - kDropFall)};
    cParticleEmitterBase::UpdateBlim(blim);
}
