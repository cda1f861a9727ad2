#include "engine/peds/FlameThrower.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>

#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/WeaponControl.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/FireEmitters.h"

static_assert(sizeof(cFlameThrower) <= kWeaponElementSize);

namespace {

constexpr int32_t kHandHeight = 2 * kFixedOne;
// The nozzle: twice the direction ahead of the ped, 1.0 above its feet,
// then the muzzle's own 1.5 further.
constexpr int32_t kNozzleAhead = 2;
constexpr int32_t kNozzleHeight = kFixedOne;
constexpr int32_t kNozzleReach = 14336;  // 3.5
constexpr int32_t kNoCut = -1;
constexpr int32_t kJetReach = 10;  // x the direction
constexpr int32_t kSweepRadius = 819;
constexpr uint32_t kSweepFlags = collision::kWorldGeometry;
constexpr int32_t kReachShift = 5;  // a distance / 32: 1/128 units
constexpr int32_t kJetSize = kFixedOne;
constexpr int32_t kWeaponRange = -kFixedOne;
constexpr uint16_t kFireSoundId = 36;
constexpr int32_t kFireSoundDuration = 200;

// The ribbon's look. Its exact shape is the renderer's to choose: sections
// widen from the nozzle, each by its wobble.
constexpr int32_t kWobbleRange = 4096;  // -2048 .. 2047
constexpr int32_t kRibbonBaseHalfWidth = 410;  // 0.1
constexpr int32_t kRibbonHalfWidthStep = 819;  // 0.2 a section
constexpr int32_t kWobbleShare = 2;            // a wobble widens by half itself
constexpr uint8_t kRibbonFrame = 11;           // the flame jet's frame
constexpr uint8_t kOpaque = 0xFF;
constexpr uint8_t kWhite = 0xFF;

sFixedVector Times(const sFixedVector& v, int32_t factor) { return {v.x * factor, v.y * factor, v.z * factor}; }

int16_t HeadingOf(const sShortVector& facing) { return static_cast<int16_t>(FixedAtan2(-facing.x, facing.y)); }

// The flat unit direction of a heading.
sFixedVector DirectionOf(int16_t heading) { return {-FixedSin(heading), FixedCos(heading), 0}; }

sFixedVector Scaled(const sFixedVector& unit, int32_t distance) {
    return {static_cast<int32_t>(int64_t{unit.x} * distance >> kFixedShift),
            static_cast<int32_t>(int64_t{unit.y} * distance >> kFixedShift),
            static_cast<int32_t>(int64_t{unit.z} * distance >> kFixedShift)};
}

// Where the flame leaves the weapon, relative to the ped's feet.
sFixedVector NozzleOffset(cBulletBasedWeapon& weapon, const sFixedVector& direction) {
    sFixedVector offset{kNozzleAhead * direction.x, kNozzleAhead * direction.y, kNozzleHeight};
    weapon.GetMuzzlePosition(offset, direction);
    return offset;
}

}  // namespace

sFlameRibbon BuildFlameRibbon(const sFixedVector& nozzle, const sFixedVector& along,
                              const std::array<int32_t, cFlameThrower::kWobbleCount>& wobble, int32_t cut) {
    sFlameRibbon ribbon;
    const sFixedVector side{along.y, -along.x, 0};
    constexpr int32_t kSectionStep = cFlameThrower::kRibbonLength / (cFlameThrower::kRibbonSections - 1);
    for (int32_t i = 0; i < cFlameThrower::kRibbonSections; ++i) {
        int32_t distance = i * kSectionStep;
        if (cut >= 0) distance = std::min(distance, cut);
        int32_t half = kRibbonBaseHalfWidth + i * kRibbonHalfWidthStep;
        if (i > 0) half += wobble[static_cast<size_t>(i - 1)] / kWobbleShare;
        half = std::max(half, 0);
        const sFixedVector centre = Add(nozzle, Scaled(along, distance));
        const sFixedVector across = Scaled(side, half);
        ribbon.vertices[static_cast<size_t>(2 * i)] = Add(centre, across);
        ribbon.vertices[static_cast<size_t>(2 * i + 1)] = Sub(centre, across);
    }
    return ribbon;
}

cFlameThrower::~cFlameThrower() {
    SetDestroyWhenEmpty(GetEmitter());
    mEmitter.Assign(nullptr);
}

cParticleEmitterFlameThrower* cFlameThrower::GetEmitter() const {
    auto* emitter = mEmitter.Get<cParticleEmitterBase>();
    if (emitter == nullptr || emitter->GetTypeId() != cParticleEmitterFlameThrower::kTypeId) return nullptr;
    return static_cast<cParticleEmitterFlameThrower*>(emitter);
}

void cFlameThrower::Use(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) {
    if (GetState() != kStateReady) {
        mFlags |= kSpraying;
        return;
    }
    if (GetAmmo() == 1) PlayEmptySound(ped);
    if (ped.GetWeaponControl().blank != 0 || (control.blank == 0 && GetAmmo() == 0)) {
        SetState(kStateEmptyPause);
        return;
    }
    mSoundLevel = static_cast<int8_t>(std::min(mSoundLevel + kSoundLevelStep, kMaxSoundLevel));
    PlayFireSound(ped);
    Fire(ped, inventory, control);
    ConsumeCartridges(1);
    mFlags |= kSpraying;
}

void cFlameThrower::Update(cPed& ped) {
    if (IsSpraying()) {
        mFlags = static_cast<uint8_t>(mFlags & ~kSpraying);
    } else {
        // The next spray starts from a fresh heading.
        mFlags = static_cast<uint8_t>(mFlags & ~kHeadingValid);
    }
    if (mSoundLevel > 0) {
        mSoundLevel = static_cast<int8_t>(mSoundLevel <= kSoundLevelFall ? 0 : mSoundLevel - kSoundLevelFall);
        PlayFireSound(ped);
    }
    cBulletBasedWeapon::Update(ped);
}

void cFlameThrower::PlayFireSound(cPed& ped) {
    PlayWeaponSound(ped, {kFireSoundId, mSoundLevel, kFireSoundDuration});
}

void cFlameThrower::Fire(cPed& ped, cWeaponInventory& /*inventory*/, sWeaponControl& /*control*/) {
    const sShortVector facing = ped.GetForward();
    sFixedVector direction{facing.x, facing.y, 0};
    GetAimDirection(ped, direction);
    const sFixedVector& at = ped.GetPosition();
    const sFixedVector hand{at.x, at.y, at.z + kHandHeight};
    const sFixedVector muzzle = Add(at, NozzleOffset(*this, direction));
    const sFixedVector end = Add(muzzle, Times(direction, kJetReach));

    // The flame vector runs from the nozzle to the end of the reach, or to
    // the wall in its way.
    sFixedVector flame = Sub(end, muzzle);
    mFlags = static_cast<uint8_t>(mFlags & ~kBlocked);
    cCollisionWorld& world = CollisionWorld();
    if (world.SweepSphere(hand, end, kSweepRadius, kSweepFlags)) {
        const sFixedVector& hit = world.Hit().point;
        mFlags |= kBlocked;
        mReach = static_cast<int16_t>(std::min(Length(Sub(hit, hand)) >> kReachShift, int32_t{INT16_MAX}));
        flame = Sub(hit, muzzle);
    }

    cParticleEmitterFlameThrower* emitter = GetEmitter();
    if (emitter == nullptr) {
        // A full Particle pool sprays no flame and sets nothing alight.
        emitter = new cParticleEmitterFlameThrower(ped);
        if (emitter == nullptr) return;
        mEmitter.Assign(emitter);
        emitter->SetEmitterFlag(cParticleEmitterBase::kKeptFlag);
    }
    emitter->SetPosition(hand);
    // A blocked flame stops once it has covered the way to the wall.
    emitter->EmitJet(direction, Sub(muzzle, hand), kJetSize, IsBlocked(), flame);
    emitter->IgniteInCone(&ped, {facing.x, facing.y, facing.z}, IsBlocked() ? mReach : kWeaponRange);
}

bool cFlameThrower::FollowHeading(int16_t target) {
    if (!HasHeading()) {
        mHeading = target;
        mFlags = static_cast<uint8_t>((mFlags & ~kTurnBlendMask) | kHeadingValid);
        return true;
    }
    const auto turn = static_cast<int16_t>(target - mHeading);
    int32_t frames = TurnBlendFrames();
    if (frames == 0 && std::abs(int32_t{turn}) > kTurnThreshold) frames = kTurnBlendFrames;
    if (frames == 0) {
        mHeading = target;
        return true;
    }
    // The rest of the turn spread over the frames left.
    mHeading = static_cast<int16_t>(mHeading + turn / frames);
    mFlags = static_cast<uint8_t>((mFlags & ~kTurnBlendMask) | (frames - 1));
    return mHeading == target;
}

void cFlameThrower::DrawEffect(cPed& ped) {
    if (GetAmmo() == 0) return;
    for (int32_t i = kWobbleCount - 1; i > 0; --i) mWobble[static_cast<size_t>(i)] = mWobble[static_cast<size_t>(i - 1)];
    mWobble[0] = static_cast<int32_t>(Random64B(kWobbleRange)) - kWobbleRange / 2;
    const sShortVector facing = ped.GetForward();
    // On the ped's heading the ribbon runs along its facing; only a blended
    // turn needs the direction of a heading of its own. Either is a unit
    // vector: the nozzle lies the muzzle's 1.5 beyond the 2.0 ahead without
    // a normalisation.
    const sFixedVector direction =
        FollowHeading(HeadingOf(facing)) ? sFixedVector{facing.x, facing.y, 0} : DirectionOf(mHeading);
    const sFixedVector ahead = Scaled(direction, kNozzleReach);
    const sFixedVector nozzle = Add(ped.GetPosition(), {ahead.x, ahead.y, kNozzleHeight});
    // The reach is the wall's distance from the hand; the ribbon starts at
    // the nozzle, that much nearer to it (a wall nearer still leaves the
    // ribbon no length).
    const int32_t cut = IsBlocked() ? std::max((int32_t{mReach} << kReachShift) - kNozzleReach, 0) : kNoCut;
    const sFlameRibbon ribbon = BuildFlameRibbon(nozzle, direction, mWobble, cut);

    const sEffectSpriteFrame* frame = GetEffectSpriteFrame(false, kRibbonFrame);
    if (frame == nullptr) return;
    const auto uLeft = static_cast<int16_t>(frame->left * 8);
    const auto uRight = static_cast<int16_t>((frame->left + frame->width) * 8);
    const int32_t vTop = frame->top * 8;
    const int32_t vStep = frame->height * 8 / (kRibbonSections - 1);
    std::array<cGlVtx3dFixedPTC, 2 * kRibbonSections> strip{};
    for (int32_t i = 0; i < 2 * kRibbonSections; ++i) {
        const sFixedVector& v = ribbon.vertices[static_cast<size_t>(i)];
        const auto tv = static_cast<int16_t>(vTop + (i / 2) * vStep);
        strip[static_cast<size_t>(i)] = {ToFixed16(v.x), ToFixed16(v.y), ToFixed16(v.z), kFixed16One,
                                         (i & 1) == 0 ? uLeft : uRight, tv, kWhite, kWhite, kWhite, kOpaque};
    }
    cGlInterface& gl = GetGlInterface();
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE);
    gl.AddStripFixed(strip.data(), static_cast<int32_t>(strip.size()), GetEffectSpriteSheetTexture(false));
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
