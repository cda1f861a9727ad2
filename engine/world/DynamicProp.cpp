/*
 * Carries a movable prop from creation through being pushed, knocked loose, smashed, burnt or
 * faded out to its removal. Damage and forces come in through OnDamaged and ApplyForce, which may
 * lead to KnockLoose and Smash; these mostly set bits in mFlags, timers and the settle delay.
 * Process and ProcessEveryFrame then act on that state: the first swaps models, tumbles, fades and
 * deletes, the second loads models, damps motion, applies gravity and puts the prop to sleep. Much
 * of this is skipped until SetDisturbed has marked the prop.
 */
#include "engine/world/DynamicProp.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "engine/audio/SoundManager.h"
#include "engine/core/DynamicLights.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionData.h"
#include "engine/world/Explosions.h"
#include "engine/world/Fire.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/PropManager.h"
#include "engine/world/SmashEffects.h"

namespace {

// mHeldModel is 16 bits wide, so the no-model mark is cut to the same width to compare equal with
// it.
constexpr uint16_t kNoHeldModel = static_cast<uint16_t>(cModelInstance::kNoModel);

// Construction: the sound entity of a prop, collision groups and flags of a
// prop with a model.
constexpr int32_t kPropSoundKind = cSoundManager::kTypeKinded;
constexpr uint16_t kPropGroups = collision::kDynamicProps;
constexpr uint16_t kModelFlags = 0x1A;
constexpr uint16_t kNoVehicleFlag = collision::kVehicles;
constexpr uint8_t kRestingMode = 4;
constexpr uint8_t kTumblingMode = 1;

// Collision flag sets the prop's changes of state use.
constexpr uint16_t kAllFlags = 0x0FFF;
constexpr uint16_t kWorldFlags = 0x0F00;

// World limits a prop may be placed within.
constexpr int32_t kLimitX = 14336000;
// In 4.12 the limits are 3500 units along x and 2500 along y, on both sides of the origin.
constexpr int32_t kLimitY = 10240000;
// 7.5 units below zero height.
constexpr int32_t kWaterDepth = -30720;

// Damping of a disturbed prop's motion per frame (0.952), and the speed a
// prop never exceeds (89.32 units a second).
constexpr int32_t kDamping = 3900;
// 64 bits wide because it is squared for comparison, and the square is far beyond 32 bits.
constexpr int64_t kMaxSpeed = 365860;

// Forces: the speed figure of a force is its length x 273 / 4096.
constexpr int32_t kSpeedFigure = 273;
constexpr uint16_t kProofVehicleHits = 1u << 10;
constexpr uint8_t kForceStatic = 4;
constexpr uint8_t kForceBody = 8;
constexpr int32_t kLiftFactor = 1228;
constexpr int32_t kLift = 0x50000;
constexpr int32_t kDoorPush = 75;

// Settling: a prop sleeps again below these speeds.
constexpr int32_t kSettleSpeedXY = 1024;
// 2 units a second; the limit for x and y is 0.25.
constexpr int32_t kSettleSpeedZ = 8192;

// The tumble of a toppling prop.
constexpr int32_t kTumbleStartTimer = 52;
constexpr int32_t kTumbleTurnTimer = 53;
// Angles have 65536 steps to a turn, so this is 2 degrees.
constexpr int32_t kTumbleTurn = 364;
// Squares of the level part of the up axis, whose full length is 4096. 16384 is 128 squared, a
// lean of about 1.8 degrees; the lying limit below is about 4055 squared, a lean of about 82
// degrees.
constexpr int64_t kTiltedSquare = 16384;
constexpr int64_t kLyingSquare = 16441344;
constexpr int32_t kMinTurnAxis = 2560;
constexpr uint16_t kToppledSound = 56;
constexpr int32_t kToppledDistance = 900;

// The fade-out: 3 alpha steps and 24.75 degrees a frame.
constexpr int32_t kFadeStep = 3;
constexpr int32_t kFadeTurn = 4505;

// Burning: 1 health in 5 of 20 frames, damage kind 5, no weapon.
constexpr uint32_t kBurnOdds = 20;
constexpr uint32_t kBurnHits = 5;
constexpr int16_t kPropFireSeconds = 30;
constexpr int16_t kPropFireScale = 5;
constexpr int8_t kFireHealthLoss = 10;
constexpr int32_t kFireSmashAmount = 40960;
constexpr uint8_t kMaterialFireProofA = 1;
constexpr uint8_t kMaterialFireProofB = 5;

// Smashing.
constexpr int32_t kSmashSoundDistance = 300;
// The smash and tumble one-shots name no volume of their own: full volume,
// left to the distance law.
constexpr int32_t kPositionalVolume = 127;
// A direction of raw length 40 or less is passed on as it is instead of being normalised.
constexpr int64_t kDirectionNormaliseSquare = 1600;
constexpr int32_t kVehicleLaunch = 0xF000;

// The push prop's answer to a vehicle.
constexpr int64_t kSlowVehicleSquare = 838860800;
constexpr int64_t kFastVehicleSquare = 8388608000;
constexpr int32_t kPushSpeed = 5 * kFixedOne;
constexpr int32_t kPushLift = 2048;
constexpr int64_t kSamePointSquare = 16;

// The contact burst: 16 sparks in the colour of the prop's material.
constexpr int32_t kBurstSparks = 16;
constexpr uint16_t kBurstLife = 16;
constexpr uint16_t kBurstSpread = 736;
constexpr int32_t kBurstBrightness = kFixedOne;
// Each part must be 0 to 31, or it spills into its neighbour. Red sits lowest: (18, 12, 6) gives
// 18 + 384 + 6144 = 6546.
constexpr uint16_t Rgb555(int r, int g, int b) { return static_cast<uint16_t>(r | g << 5 | b << 10); }
// The per-material look is ours to choose: metal, wood, glass, plastic,
// stone, rubber.
constexpr std::array<uint16_t, 7> kMaterialColours = {0,
                                                      Rgb555(20, 20, 22),
                                                      Rgb555(18, 12, 6),
                                                      Rgb555(24, 28, 31),
                                                      Rgb555(28, 8, 6),
                                                      Rgb555(16, 16, 15),
                                                      Rgb555(6, 6, 6)};

// Type ids.
constexpr int32_t kFirstBodyType = 34;
// These ranges overlap on purpose of the tests that use them: 34 to 52 spans props and vehicles
// alike, and a door, type 38, counts as a prop.
constexpr int32_t kFirstPropType = 35;
constexpr int32_t kLastPropType = 39;
constexpr int32_t kFirstVehicleType = 40;
constexpr int32_t kFirstWheeledType = 45;
constexpr int32_t kLastVehicleType = 52;
constexpr int32_t kFirstPedType = 53;
constexpr int32_t kPlayerType = 54;

// Damage kinds by the family the class table allows: collisions and weapon
// hits.
bool IsCollisionHit(int32_t kind) { return kind == 1 || kind == 2; }
bool IsWeaponHit(int32_t kind) { return kind == 0 || kind == 11 || kind == 12; }
constexpr int32_t kNoHealthKind = 4;
constexpr int32_t kThirdKind = 2;
constexpr int32_t kCountedKind = 3;

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// The shift rounds downwards, so with a factor of 3900 a value of 1 becomes 0 while -1 stays -1.
int32_t Mul12(int64_t a, int64_t b) { return static_cast<int32_t>(a * b >> kFixedShift); }

sFixedVector Scaled(const sFixedVector& v, int32_t factor) {
    return {Mul12(v.x, factor), Mul12(v.y, factor), Mul12(v.z, factor)};
}

sFixedVector Normalised(const sFixedVector& v) {
    sFixedVector out = v;
    NormaliseVector(out, v);
    return out;
}

cListLink<cRenderable>& PropRenderList() { return RenderWorld().RenderList(cRenderWorld::kPropList).Children(); }

struct sDynamicPropRegistration {
    sDynamicPropRegistration() {
        RegisterProcessClass(cDynamicProp::kTypeId, kDynPropPool, cPhysical::kTypeId, "cDynamicProp");
    }
};
const sDynamicPropRegistration gRegistration;

}  // namespace

// --- construction ---

cDynamicProp::cDynamicProp(int32_t modelId, uint16_t brokenModel, int32_t soundKind, uint8_t playerIndex)
    : cPhysical(kPropList, 0) {
    mRenderable.SetOwner(this);
    // A prop's effects (a door's panel, a light's lamps) go through its own
    // renderable; the mover's would draw them a second time.
    EffectRenderable().SetEnabled(false);
    // Zero is accepted as another way of saying that there is no broken model.
    mBrokenModel = brokenModel == 0 ? kNoBrokenModel : brokenModel;
    SetAlive();
    SetPlayerIndex(playerIndex);
    // Must follow the broken model and SetAlive: a class with zero health kills the prop here if
    // the broken model is kDiesAtZeroHealth, and a later SetAlive would undo that.
    SetPropClass(0);

    // A prop without a model, such as a door, which passes -1, gets no collision groups, no model
    // flags and no sound slot.
    if (modelId >= 0 && modelId != cModelInstance::kNoModel) {
        mHasModel = 1;
        // The reference is held here while the model loads and passes to the instance in
        // ShowModelWhenLoaded.
        if (RequestAndReferenceModel(static_cast<uint32_t>(modelId))) mHeldModel = static_cast<uint16_t>(modelId);
        SetWorldOwned(true);
        AddCollisionGroups(kPropGroups);
        AddCollisionFlags(kModelFlags);
        SetCollidable(true);
        SetSoundSlot(SoundManager().RegisterEntity(this, kPropSoundKind, soundKind));
    }

    SetMode(kRestingMode);
    RemoveCollisionFlags(kNoVehicleFlag);
    if (GetPropClassRecord().noRotation != 0) {
        const sFixedVector& w = GetAngularVelocity();
        SetAngularVelocity({0, 0, w.z});
    }
    SetPropSlotInUse(SlotIndex(), true);
    mOffScreenCounter = 0;
}

cDynamicProp::~cDynamicProp() {
    mInstance.Unlink();
    ReleaseLight();
    // The fire is told to end while the handle still finds it; after the handle is cleared it
    // could no longer be reached from here.
    if (cFire* fire = GetAttachedFire()) fire->SetLifetime(0);
    mFire.Assign(nullptr);
    // Without this the list would go on naming a prop that is gone.
    if ((mFlags & kFlagInCollisionList) != 0) PropCollisionList().Remove(*this);
    if (sPropSlot* slot = PropSlot(SlotIndex())) *slot = sPropSlot{};
    // Covers a model that was requested but not yet handed to the instance.
    if (mHeldModel != kNoHeldModel) ResourceManager().Release(mHeldModel);
}

// The slot number is the prop's place in its pool, worked out from its address. An empty pool, or
// a prop that lives outside the pool, gives -1.
int32_t cDynamicProp::SlotIndex() const {
    const cPool& pool = EntityPool(kDynPropPool);
    if (pool.Capacity() == 0) return -1;
    const auto* first = static_cast<const std::byte*>(pool.ElementAt(0));
    const auto* self = reinterpret_cast<const std::byte*>(this);
    if (self < first || self >= first + static_cast<size_t>(pool.Capacity()) * pool.Unit()) return -1;
    return static_cast<int32_t>(pool.IndexOf(this));
}

// --- the prop's own operations ---

void cDynamicProp::SetPropClass(int32_t classIndex) {
    // A refused class leaves the old class and health as they were.
    if (classIndex < 0 || classIndex >= kPropClassCount) {
        Trace("cDynamicProp: prop class %d refused, the table has classes 0 to %d", classIndex, kPropClassCount - 1);
        return;
    }
    // The class is stored inside mFlags, so its old bits are cleared before the new ones go in.
    mFlags = (mFlags & ~kClassMask) | (static_cast<uint32_t>(classIndex) << kClassShift);
    mHealth = static_cast<int8_t>(GetPropClassRecord().health);
    if (mHealth == 0 && mBrokenModel == kDiesAtZeroHealth) Kill();
}

const sPropClass& cDynamicProp::GetPropClassRecord() const { return PropManager().PropClass(GetPropClass()); }

uint8_t cDynamicProp::GetMaterial() const { return GetPropClassRecord().material; }

uint8_t cDynamicProp::GetSmashKind() const { return GetPropClassRecord().smashKind; }

bool cDynamicProp::IsDamagedByCollisions() const { return GetPropClassRecord().collisionDamage != 0; }

bool cDynamicProp::IsPersistent() const {
    // These props are spared the removal after a time off screen. Class 0 is the one the
    // constructor sets, so a prop can time out only after it has been given another class.
    return (mFlags & kFlagInCollisionList) != 0 || GetSmashKind() == kSmashNeverTimesOut || GetPropClass() == 0;
}

void cDynamicProp::FadeOutProp() {
    SetDisturbed();
    // A negative counter means that no fade has begun, so a second call does not restart a running
    // one.
    if (mFadeOutCounter < 0) mFadeOutCounter = kFadeOutFrames;
}

bool cDynamicProp::AddToCollisionList() {
    // The flag mirrors membership of the list, which makes a repeated call succeed without adding
    // the prop twice. The destructor relies on the same flag.
    if ((mFlags & kFlagInCollisionList) != 0) return true;
    if (!PropCollisionList().Add(*this)) {
        Trace("cDynamicProp: the collision list is full; the prop is not added");
        return false;
    }
    mFlags |= kFlagInCollisionList;
    SetInPropTable(true);
    return true;
}

void cDynamicProp::SetPendingLight(uint16_t definitionIndex) {
    // The definition waits until ShowModelWhenLoaded puts a model on the instance, and is ignored
    // if the prop already has a light.
    if (GetLightIndex() == kNoLight) mPendingLight = definitionIndex;
}

void cDynamicProp::StoreSlotPosition() {
    if (sPropSlot* slot = PropSlot(SlotIndex())) {
        const sFixedVector& at = GetPosition();
        slot->x = at.x;
        slot->y = at.y;
        slot->z = at.z;
    }
}

void cDynamicProp::MakePropImmovable() {
    SetImmovable(true);
    MakeImmovable();
}

void cDynamicProp::SetMassProperties(int32_t mass) {
    SetMass(mass);
    // A prop without mass is brought to rest first, since KnockLoose refuses it and no push would
    // set it going.
    if (mass == 0) {
        StopMoving();
        SetAngularVelocity({});
    }
    ComputeMassProperties();
}

void cDynamicProp::SetMadeByScript(bool on) { mFlags = on ? mFlags | kFlagScriptMade : mFlags & ~kFlagScriptMade; }

void cDynamicProp::SetPhysicsState(uint8_t state) {
    // Only the low two bits are kept, so that the state cannot reach the neighbouring fields of
    // mFlags.
    mFlags = (mFlags & ~kPhysicsMask) | (static_cast<uint32_t>(state & 3u) << kPhysicsShift);
}

void cDynamicProp::SetSettleCounter(uint8_t count) {
    // The counter has four bits, 0 to 15; a count of 17 would be stored as 1.
    mFlags = (mFlags & ~kSettleMask) | (static_cast<uint32_t>(count & 15u) << kSettleShift);
}

void cDynamicProp::SetLightIndex(uint8_t index) {
    // Six bits, so bucket numbers run from 0 to 63.
    mFlags = (mFlags & ~kLightMask) | (static_cast<uint32_t>(index & 63u) << kLightShift);
}

void cDynamicProp::ReleaseLight() {
    const uint8_t light = GetLightIndex();
    if (light == kNoLight) return;
    LightMgr().RemoveLightBucket(light);
    SetLightIndex(kNoLight);
}

cFire* cDynamicProp::GetAttachedFire() const { return mFire.Get<cFire>(); }

bool cDynamicProp::HasModelInstance() const { return mHasModel != 0; }

// --- placement ---

void cDynamicProp::SetPosition(const sFixedVector& position) {
    // A position at or beyond the limits is refused: the prop keeps its place and loses its
    // motion.
    if (std::abs(position.x) >= kLimitX || std::abs(position.y) >= kLimitY) {
        StopMoving();
        return;
    }
    cPhysical::SetPosition(position);
    // The instance is not moved here. ProcessEveryFrame does that once, however often the position
    // was set since the last frame.
    if (IsAlive()) mFlags |= kFlagMatrixChanged;
    if (const uint8_t light = GetLightIndex(); light != kNoLight) LightMgr().MoveLightBucket(light, GetMatrix());
    SetInWater(position.z < kWaterDepth);
}

void cDynamicProp::SetHeading(int32_t angle) {
    cPhysical::SetHeading(angle);
    SetDisturbed();
}

void cDynamicProp::Pitch(int32_t angle) {
    cPhysical::Pitch(angle);
    SetDisturbed();
}

void cDynamicProp::Roll(int32_t angle) {
    cPhysical::Roll(angle);
    SetDisturbed();
}

void cDynamicProp::OnTransformChanged() {
    if (IsModelReady()) mInstance.SetNodeMatrix(GetMatrix(), 0);
}

// --- per frame ---

void cDynamicProp::Process() {
    // Done ahead of the early return below, so that the slot is kept up for undisturbed props too.
    StoreSlotPosition();
    cPhysical::Process();
    if (!IsDisturbed()) return;

    // The return also comes before the limit is reached, so burning, tumbling and fading stand
    // still while such a prop is off screen. One update that passes this test sets the count back
    // to zero.
    if (!IsPersistent() && !IsMadeByScript() && !IsPinned() && !IsOnScreen()) {
        if (++mOffScreenCounter >= kOffScreenLimit) Delete(false);
        return;
    }
    mOffScreenCounter = 0;
    if (!IsPinned() && !IsAlive()) {
        Delete(false);
        return;
    }

    if (IsOnFire() && IsAlive()) {
        sDamageInfo burn;
        burn.attacker = GetAttachedFire()->GetIgniter();
        // One health point in a quarter of the updates on average. The other updates still go
        // through OnDamaged, with an amount of 0.
        burn.amount = Random64A(kBurnOdds) < kBurnHits ? 1 : 0;
        burn.direction = {0, 0, kFixedOne};
        burn.damageKind = kDamageBurning;
        burn.weaponType = sDamageInfo::kNoWeapon;
        OnDamaged(burn);
    }

    if (mTumbleTimer != 0) Tumble();
    // While the swap is outstanding the timer is filled up again at each pass, so the fall is
    // timed from the update that makes the swap.
    if (IsSmashed() && !IsBrokenModelSwapped() && GetSmashKind() == kSmashTumbles) {
        mTumbleTimer = kTumbleFrames;
        SetMode(kTumblingMode);
    }

    if (!IsWrecked()) {
        // mRearmTimer holds the swap back. It runs down in ProcessEveryFrame, and only while no
        // model is ready.
        if (IsSmashed() && !IsBrokenModelSwapped() && mRearmTimer == 0) SwapToBrokenModel();
    } else {
        // Kills the prop, so that the alive test above can delete it at a later update unless it
        // is pinned.
        Wreck();
    }

    // The prop has been deleted when this is false; the fade and the world limits must not touch
    // it.
    if (!RunScriptPropRules()) return;

    if (mFadeOutCounter > 0 && HasModelInstance()) {
        mFadeLevel = static_cast<uint8_t>(std::max(0, mFadeLevel - kFadeStep));
        mInstance.SetAlpha(mFadeLevel);
        sFixedMatrix turn;
        turn.SetRotateZ(kFadeTurn);
        sFixedMatrix matrix;
        sFixedMatrix::Multiply(matrix, GetMatrix(), turn);
        // The position is put back after the product, so the prop spins on the spot.
        matrix.t = GetPosition();
        SetMatrix(matrix);
        OnTransformChanged();
        // The last step kills the prop; the link call then finds it wrecked or dead and keeps it
        // out of the render list.
        if (--mFadeOutCounter == 0) {
            Wreck();
            LinkModelByView();
        }
    }

    KeepInsideWorld();
}

// Returns false when it has deleted the prop, and callers must stop at once then. An unpinned
// script prop lives as long as it is world-owned: once that is cleared, its state becomes
// kToBeDestroyed and it goes in the same call. A pinned prop marked for destruction is put back to
// kSimulated instead. The door's update uses these rules as well.
bool cDynamicProp::RunScriptPropRules() {
    if (IsMadeByScript()) {
        OnTransformChanged();
        if (!IsPinned()) SetPhysicsState(IsWorldOwned() ? kAsleep : kToBeDestroyed);
    }
    if (GetPhysicsState() == kToBeDestroyed) {
        if (!IsPinned()) {
            Delete(false);
            return false;
        }
        SetPhysicsState(kSimulated);
    }
    return true;
}

void cDynamicProp::Tumble() {
    // The first part of the fall is animated: as long as the timer is above 52, the prop is turned
    // by 2 degrees a call, provided that it already leans enough to show a direction.
    if (mTumbleTimer > kTumbleStartTimer) {
        const sShortVector up = GetUp();
        const int64_t tilt = int64_t{up.x} * up.x + int64_t{up.y} * up.y;
        if (tilt > kTiltedSquare) {
            // About the level axis across the lean, so the lean grows.
            sFixedVector axis{up.y, -up.x, 0};
            NormaliseVector(axis, axis);
            // A normalised axis is about 4096 long; a much shorter result gives no usable
            // direction, and the turn is left out.
            if (Length(axis) > kMinTurnAxis) {
                sFixedMatrix turn;
                turn.SetRotateAxisAngle(axis, kTumbleTurn);
                sFixedMatrix matrix;
                sFixedMatrix::Multiply(matrix, GetMatrix(), turn);
                matrix.t = GetPosition();
                SetMatrix(matrix);
                OnTransformChanged();
            }
        }
    }
    // 53 is the last count with an animated turn. From here the physics takes over, with the world
    // as the only thing left to collide with.
    if (mTumbleTimer == kTumbleTurnTimer) {
        SetRadius(4 * mHalfExtents.z);
        SetAwake(true);
        // Selects the branch of SettleStep that waits for rest, so the settle delay does not run
        // out and delete the falling prop.
        mSettleDelay = kSettling;
        SetPhysicsState(kSimulated);
        RemoveCollisionFlags(kAllFlags);
        AddCollisionFlags(kWorldFlags);
        ClearCollisionGroups();
    }
    --mTumbleTimer;
    // Read again because the turn above may have changed the matrix.
    const sShortVector up = GetUp();
    if (int64_t{up.x} * up.x + int64_t{up.y} * up.y > kLyingSquare) {
        mTumbleTimer = 0;
        SoundManager().PlaySoundAtPosition(kToppledSound, kPositionalVolume, GetPosition(), kToppledDistance, true, false);
    }
    // Reached by lying down or by running out of time. The prop is left asleep without collision
    // flags or groups.
    if (mTumbleTimer == 0) {
        SetMode(kRestingMode);
        SetAwake(false);
        SetPhysicsState(kAsleep);
        RemoveCollisionFlags(kAllFlags);
        ClearCollisionGroups();
    }
}

void cDynamicProp::SwapToBrokenModel() {
    // Values below kDiesAtZeroHealth are real model ids; that mark and the ones above it are not
    // requested.
    if (mBrokenModel < kDiesAtZeroHealth) {
        // Makes ProcessEveryFrame look for the new model. The instance is left alone, so the old
        // model goes on showing until the new one is loaded.
        mFlags &= ~kFlagModelReady;
        if (mHeldModel != kNoHeldModel) ResourceManager().Release(mHeldModel);
        mHeldModel = RequestAndReferenceModel(mBrokenModel) ? mBrokenModel : kNoHeldModel;
        ClearCollisionGroups();
        SetCollidable(false);
    }
    // Set even when there was no model to change to, which keeps Process from asking for the swap
    // again.
    mFlags |= kFlagBrokenSwapped;
}

void cDynamicProp::Wreck() {
    mHealth = 0;
    Kill();
    if (mBrokenModel == kDiesAtZeroHealth) Kill();
    mInstance.Unlink();
}

void cDynamicProp::ProcessEveryFrame() {
    if (mHitByte > 0) --mHitByte;
    if (!IsModelReady()) {
        if (mRearmTimer > 0) {
            --mRearmTimer;
        } else {
            ShowModelWhenLoaded();
        }
    }

    if (IsDisturbed()) {
        const sFixedVector& v = GetLinearVelocity();
        // Worked example: a speed of 4096 falls to 3900 after one frame and to 3713 after two.
        SetVelocity(Scaled(v, kDamping));
        const sFixedVector& w = GetAngularVelocity();
        const bool movable = IsAwake() && !IsImmovable();
        if (GetPropClassRecord().noRotation != 0) {
            SetAngularVelocity({0, 0, Mul12(w.z, kDamping)});
        } else if (movable) {
            SetAngularVelocity(Scaled(w, kDamping));
        }
        if (GetPhysicsState() == kSimulated) {
            SettleStep();
            // Asked afresh because SettleStep may have just put the prop to sleep. Gravity would
            // mark it as disturbed again and undo that.
            if (IsAwake() && !IsImmovable()) {
                // Gravity passes through this class's ApplyForce, so the knock-loose and smash
                // speeds of the class are tested against it as well.
                ApplyForce(GetWorldCentreOfMass(), Scaled(kGravity, GetMass()), kForceOwn, nullptr);
            }
            // Whether the body rests on something: it was touched this step.
            mFlags = WasTouched() ? mFlags | kFlagWasResting : mFlags & ~kFlagWasResting;
        }
    }

    // Fades a new model in by one alpha step a frame.
    if (HasModelInstance() && mFadeLevel < kOpaque) {
        ++mFadeLevel;
        mInstance.SetAlpha(mFadeLevel);
    }
    if ((mFlags & kFlagMatrixChanged) != 0) {
        OnTransformChanged();
        mFlags &= ~kFlagMatrixChanged;
    }
    cPhysical::ProcessEveryFrame();
}

void cDynamicProp::ShowModelWhenLoaded() {
    if (mHeldModel == kNoHeldModel) return;
    const cModel* model = ModelResource(mHeldModel);
    // Still loading: the held reference stays, and the next frame tries again.
    if (model == nullptr || !model->IsReady()) return;
    // The prop's reference goes to the instance, which gives back the one
    // on the model it showed before.
    if (const uint32_t shown = mInstance.GetModelId(); shown != cModelInstance::kNoModel) {
        ResourceManager().Release(shown);
    }
    mInstance.SetModelId(mHeldModel);
    mHeldModel = kNoHeldModel;
    if (mPendingLight != kNoPendingLight) {
        const int32_t bucket = LightMgr().AddPropLights(mPendingLight, GetMatrix());
        // A result of 0 or less means that no bucket was given.
        SetLightIndex(bucket > 0 ? static_cast<uint8_t>(bucket) : kNoLight);
        mPendingLight = kNoPendingLight;
    }
    mFlags |= kFlagModelReady;
    if (const uint8_t* data = model->Data()) {
        uint32_t words[2];
        std::memcpy(words, data, sizeof(words));
        SetRenderWordFrom(words);
    }
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    // The fade-in is for a prop that appears in view. Without a camera, or out of its sight, the
    // prop is opaque at once.
    if (camera == nullptr || !camera->IsSphereInView(GetPosition(), GetRadius())) mFadeLevel = kOpaque;
    LinkModelByView();
}

void cDynamicProp::LinkModelByView() {
    // Any one of these conditions failing takes the instance out of the render list, so callers
    // can simply call this after a change.
    if (!IsWrecked() && IsOnScreen() && IsAlive() && IsEnabled()) {
        mInstance.SetAlpha(mFadeLevel);
        if (IsModelReady()) mInstance.AttachWhenReady(PropRenderList());
        OnTransformChanged();
    } else {
        mInstance.Unlink();
    }
}

void cDynamicProp::UpdateOnScreen() {
    const bool seen = (StateBits() & kStateSeen) != 0;
    // Leaving before the base call while the model is not ready keeps the old on-screen state, so
    // the change is still noticed once it is.
    if (seen == IsOnScreen() || !IsModelReady()) return;
    cPhysical::UpdateOnScreen();
    LinkModelByView();
}

bool cDynamicProp::ShouldRunHeavyUpdate() const {
    if (IsPinned()) return true;
    // Runs in one frame of four, shifted by the phase to spread the props out: with phase 1 that
    // is frames 3, 7, 11 and so on.
    return ((ScriptFrameCounter() + UpdatePhase()) & 3u) == 0;
}

// The settle delay has two uses. At kSettling the step watches for the prop to come to rest; any
// other value is a countdown after which an unpinned prop is deleted.
void cDynamicProp::SettleStep() {
    if (mSettleDelay == kSettling) {
        if (IsAwake() && !IsImmovable()) {
            uint8_t counter = GetSettleCounter();
            if (counter != 0) --counter;
            const sFixedVector& v = GetLinearVelocity();
            // Sleep needs a counter that has run out, low speed, a touch recorded in the previous
            // step and no tumble. OnContact refills the counter, which puts sleep off while other
            // bodies touch the prop.
            if (counter == 0 && std::abs(v.x) < kSettleSpeedXY && std::abs(v.y) < kSettleSpeedXY &&
                std::abs(v.z) < kSettleSpeedZ && (mFlags & kFlagWasResting) != 0 && mTumbleTimer == 0) {
                SetAwake(false);
                // Process and the damping then pass the prop by until something disturbs it again.
                mFlags &= ~kFlagDisturbed;
                counter = kSettleFrames;
            }
            SetSettleCounter(counter);
        }
        // Cleared after use; ProcessEveryFrame sets it anew from WasTouched straight after this
        // step.
        mFlags &= ~kFlagWasResting;
        return;
    }
    // A delay already run out removes the prop at the next step rather
    // than wrapping round to the settling mark.
    if (mSettleDelay > 0) --mSettleDelay;
    if (mSettleDelay == 0 && !IsPinned()) Delete(false);
}

void cDynamicProp::ApplyAccumulatedForces() {
    if (!IsDisturbed()) return;
    cPhysical::ApplyAccumulatedForces();
    const sFixedVector& v = GetLinearVelocity();
    const int64_t square = LengthSquared(v);
    if (square > kMaxSpeed * kMaxSpeed) {
        const int64_t length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(square)));
        // Scaling the three parts by the same ratio keeps the direction: (731720, 0, 0) has twice
        // the allowed length and becomes (365860, 0, 0).
        SetVelocity({static_cast<int32_t>(v.x * kMaxSpeed / length), static_cast<int32_t>(v.y * kMaxSpeed / length),
                     static_cast<int32_t>(v.z * kMaxSpeed / length)});
    }
}

// --- damage and forces ---

void cDynamicProp::OnDamaged(const sDamageInfo& damage) {
    SetDisturbed();
    // A prop whose collision groups have been cleared, as by FixInPlace or the model swap, has
    // nothing in common with its flags here and takes no damage.
    if ((CollisionGroups() & GetEffectiveCollisionFlags()) == 0) return;

    const int32_t kind = damage.damageKind;
    const bool weaponHit = IsWeaponHit(kind);
    const bool collision = IsCollisionHit(kind);
    const sPropClass& row = GetPropClassRecord();

    int32_t amount = std::max(damage.amount, 0);
    // The push may differ from the health loss: kind 2 with an amount of 30 pushes with 10 but
    // still takes 30 health.
    int32_t pushAmount = kind == kNoHealthKind ? 0 : kind == kThirdKind ? amount / 3 : amount;
    bool push = false;
    if (weaponHit) {
        // The player's notice of its hits comes with the player's own code.
        push = row.weaponDamage != 0;
    } else if (collision) {
        push = row.collisionDamage != 0;
    }
    // A hit without a damager pushes at the centre of mass.
    const sFixedVector at = damage.attacker != nullptr ? damage.attacker->GetPosition() : GetWorldCentreOfMass();
    // The push comes before the health test, so a prop with no health left can still be moved. It
    // can also knock the prop loose or smash it by way of ApplyForce.
    if (push && GetMass() != 0 && !IsImmovable()) {
        const sFixedVector direction = Normalised(damage.direction);
        // The direction has length 4096, so a large amount can overflow 32 bits; the product is
        // clamped instead of wrapping.
        const sFixedVector force{Saturate32(int64_t{direction.x} * pushAmount),
                                 Saturate32(int64_t{direction.y} * pushAmount),
                                 Saturate32(int64_t{direction.z} * pushAmount)};
        ApplyForce(at, force, kForceBody, damage.attacker);
    }

    if (mHealth > 0) {
        if (!CanBeDamagedBy(damage)) return;
        // These returns also skip the hit statistic at the end.
        if ((weaponHit && row.weaponDamage == 0) || (collision && row.collisionDamage == 0)) return;
        cPhysical::OnDamaged(damage);
        if (kind != kNoHealthKind) TakeHealth(amount, at, damage.direction, damage.attacker, weaponHit);
    }
    if (mHealth == 0 || kind == kCountedKind) RecordPlayerHitStat(damage, false);
}

void cDynamicProp::TakeHealth(int32_t amount, const sFixedVector& point, const sFixedVector& direction,
                              cEntity* smasher, bool weaponHit) {
    // Taken before the health changes: a hit of 50 on a health of 30 leaves 0 and hands 20 on to
    // Smash.
    const int32_t excess = std::max(amount - mHealth, 0);
    mHealth = static_cast<int8_t>(std::max(mHealth - amount, 0));
    if (mHealth != 0) return;
    if (mBrokenModel == kDiesAtZeroHealth) Kill();
    Smash(point, direction, excess, kForceOwn, smasher, weaponHit);
}

void cDynamicProp::ApplyForce(const sFixedVector& point, const sFixedVector& force, uint8_t category,
                              cEntity* source) {
    SetDisturbed();
    bool counts = true;
    // The proof bit holds back these two categories; the prop's own forces, such as gravity, still
    // count.
    if (category == kForceStatic || category == kForceBody) counts = (ProofFlags() & kProofVehicleHits) == 0;
    // A prop that collides with nothing but the world ignores pushes from bodies.
    if (category == kForceBody && (GetEffectiveCollisionFlags() & ~kWorldFlags) == 0) return;

    // The figure compared with the class's speeds: a force of length 61440 gives 61440 * 273 /
    // 4096 = 4095.
    const int32_t speed = Mul12(Length(force), kSpeedFigure);
    const sPropClass& row = GetPropClassRecord();
    if (!IsKnockedLoose()) {
        // A negative knock-loose speed shuts out outside forces, while the prop's own forces pass,
        // since any speed is above it.
        if ((row.knockLooseSpeed >= 0 || category == kForceOwn) && counts && row.knockLooseSpeed <= speed) {
            KnockLoose(point, force, category);
        }
    } else if (counts) {
        SetAwake(true);
        SetPhysicsState(kSimulated);
        cPhysical::ApplyForce(point, force, category, source);
    }
    // Tested whether or not the prop came loose, so one force can do both. A negative smash speed
    // rules this out.
    if (row.smashSpeed >= 0 && !IsSmashed() && counts && row.smashSpeed <= speed) {
        Smash(point, force, speed, category, source, false);
    }
}

void cDynamicProp::KnockLoose(const sFixedVector& point, const sFixedVector& force, uint8_t forceKind) {
    // Happens once in a prop's life, as nothing here clears the flag. The forces below go to
    // cPhysical directly, so they do not run through the speed tests again.
    if (IsKnockedLoose() || GetMass() == 0 || IsImmovable()) return;
    mFlags |= kFlagKnockedLoose;
    switch (GetSmashKind()) {
        case kSmashLifts: {
            // 1228 / 4096 passes on about 0.3 of the force, and the next line adds an upward force
            // of 80.0 at the centre of mass.
            cPhysical::ApplyForce(point, Scaled(force, kLiftFactor), forceKind, nullptr);
            cPhysical::ApplyForce(GetWorldCentreOfMass(), {0, 0, kLift}, forceKind, nullptr);
            RemoveCollisionFlags(kAllFlags);
            SetCollidable(false);
            break;
        }
        case kSmashDoor: {
            sFixedVector level{force.x, force.y, 0};
            NormaliseVector2D(level, level);
            sFixedVector at = GetWorldCentreOfMass();
            // Pushing well above the centre of mass makes the prop tip over instead of sliding.
            at.z += 2 * mHalfExtents.z;
            // The unit direction has length 4096, so the push is 75.0 however hard the blow was.
            cPhysical::ApplyForce(at, {level.x * kDoorPush, level.y * kDoorPush, 0}, forceKind, nullptr);
            RemoveCollisionFlags(kAllFlags);
            AddCollisionFlags(kWorldFlags);
            ClearCollisionGroups();
            SetLocalCentreOfMass({0, 0, 2 * mHalfExtents.z / 5});
            break;
        }
        default:
            cPhysical::ApplyForce(point, force, forceKind, nullptr);
            AddCollisionFlags(kWorldFlags);
            break;
    }
    SetPhysicsState(kSimulated);
    SetAwake(true);
}

bool cDynamicProp::Smash(const sFixedVector& /*point*/, const sFixedVector& direction, int32_t amount,
                         uint8_t /*forceKind*/, cEntity* smasher, bool weaponHit) {
    if (!IsSmashable() || IsSmashed()) return false;
    // Set before the handlers run, so that a smash caused by one of them returns at once. It is
    // taken back below if no handler dealt with the smash.
    mFlags |= kFlagSmashed;
    const uint8_t kind = GetSmashKind();
    // The smash kind also serves as the number of the sound.
    SoundManager().PlaySoundAtPosition(kind, kPositionalVolume, GetPosition(), kSmashSoundDistance, true, false);

    sSmashRecord record;
    record.position = GetPosition();
    record.smashKind = kind;
    record.direction = LengthSquared(direction) > kDirectionNormaliseSquare ? Normalised(direction) : direction;
    record.fixedClass = GetPropClassRecord().knockLooseSpeed == kFixedClassSpeed ? 1 : 0;
    if (kind == kSmashTumbles) {
        mTumbleTimer = kTumbleFrames;
        SetMode(kTumblingMode);
    }
    const bool known = AskSmashHandlers(record, amount, smasher, weaponHit);
    if (!known || record.handled == 0) mFlags &= ~kFlagSmashed;
    if (record.fixProp != 0) {
        if (mBrokenModel == kDiesAtZeroHealth || mBrokenModel == kNoBrokenModel) {
            // With no broken model to show, the prop is marked for Wreck at the next update, and
            // the zero delay makes SettleStep delete it if that runs first.
            mFlags |= kFlagWrecked;
            mSettleDelay = 0;
        }
        FixInPlace();
    } else if (record.fixedClass != 0) {
        FixInPlace();
    }

    if (smasher != nullptr && InRange(smasher->GetTypeId(), kFirstVehicleType, kLastVehicleType) &&
        GetPropClassRecord().launchesVehicle != 0) {
        if (auto* vehicle = dynamic_cast<cVehicle*>(smasher);
            vehicle != nullptr && vehicle->UsesSimplePhysics() && vehicle->IsKnockable()) {
            vehicle->ApplyForce(vehicle->GetPosition(), {0, 0, kVehicleLaunch}, kForceOwn, this);
        }
    }
    // The light goes out even if the handlers turned the smash down.
    ReleaseLight();
    if (IsSmashed() && !IsWrecked() && !IsBrokenModelSwapped() && mBrokenModel < kDiesAtZeroHealth) {
        SwapToBrokenModel();
    }
    return IsSmashed();
}

bool cDynamicProp::AskSmashHandlers(sSmashRecord& record, int32_t amount, cEntity* smasher, bool weaponHit) {
    return RunSmashHandlers(*this, record, amount, smasher, weaponHit);
}

void cDynamicProp::FixInPlace() {
    // Leaves the world flags alone and no groups. OnDamaged then finds no match, and ApplyForce
    // drops pushes from bodies.
    RemoveCollisionFlags(kAllFlags);
    AddCollisionFlags(kWorldFlags);
    ClearCollisionGroups();
}

bool cDynamicProp::Kill() {
    // Without this mark Process would return early and a killed prop would not reach the test that
    // deletes it.
    SetDisturbed();
    return cPhysical::Kill();
}

void cDynamicProp::OnEnterWater() {
    sExplosionRequest splash;
    splash.kind = kExplosionSplash;
    splash.position = GetPosition();
    splash.owner = this;
    AddExplosion(splash);
    RemoveCollisionFlags(kWorldFlags);
}

// --- fire ---

void cDynamicProp::SetOnFire(cEntity* igniter) {
    if ((ProofFlags() & kProofFire) != 0) return;
    const uint8_t material = GetMaterial();
    if (material != kMaterialFireProofA && material != kMaterialFireProofB) {
        // Catching fire costs 10 health at once, even for a class that does not go on burning: a
        // health of 8 drops to 0 and the prop is smashed.
        mHealth = static_cast<int8_t>(std::max(mHealth - kFireHealthLoss, 0));
        if (mHealth == 0) {
            if (mBrokenModel == kDiesAtZeroHealth) Kill();
            Smash(GetPosition(), {0, 0, kFixedOne}, kFireSmashAmount, kForceOwn, igniter != nullptr ? igniter : this,
                  false);
        }
    }
    if (GetPropClassRecord().flammable == 0 || GetAttachedFire() != nullptr) return;
    // Whole seconds are lost in the shift: an update shift of 2 gives 5 * 7 = 35, a shift of 0
    // gives 150.
    const auto lifetime = static_cast<int16_t>(kPropFireScale * (kPropFireSeconds >> UpdateShift()));
    auto* fire = new cFire(GetPosition(), this, lifetime, cFire::kTypeProp, true, false, false);
    // A fire beyond the limit goes out as it is made.
    if (fire == nullptr || !fire->IsAlive()) return;
    mFire.Assign(fire);
    fire->AttachTo(*this, {0, 0, 0}, 0);
    SetDisturbed();
}

bool cDynamicProp::IsOnFire() const {
    const cFire* fire = GetAttachedFire();
    // The handle may still find a fire that has gone out, so its life is tested as well.
    return fire != nullptr && fire->IsAlive();
}

// --- contacts ---

void cDynamicProp::OnContact(const sContact& contact) {
    cEntity* other = contact.other.Get<cEntity>();
    // -1 lies outside the type ranges, so a contact without an entity passes the tests below
    // unmatched.
    const int32_t type = other != nullptr ? other->GetTypeId() : -1;
    // The push class answers wheeled vehicles and nothing else; water, sparks and the spread of
    // fire are left out for it.
    if (GetPropClass() == kPushClass) {
        if (InRange(type, kFirstWheeledType, kLastVehicleType)) {
            if (auto* vehicle = dynamic_cast<cPhysical*>(other)) PushVehicle(*vehicle, contact);
        }
        return;
    }
    if (contact.surface == sContact::kSurfaceWater && !IsInWater()) SetInWater(true);
    if (InRange(type, kFirstVehicleType, kLastVehicleType)) {
        EmitImpactBurst(contact.point);
    } else if (other != nullptr && IsOnFire()) {
        const bool ped = type == kFirstPedType || type == kPlayerType;
        // A burning prop is left out because SetOnFire would take another 10 health at each touch.
        const bool prop = InRange(type, kFirstPropType, kLastPropType) && !other->IsOnFire();
        // The first igniter is handed on, so later damage is still put down to whoever started the
        // fire.
        if (ped || prop) other->SetOnFire(GetAttachedFire()->GetIgniter());
    }
    if (InRange(type, kFirstBodyType, kLastVehicleType)) SetSettleCounter(kSettleFrames);
}

void cDynamicProp::PushVehicle(cPhysical& vehicle, const sContact& contact) const {
    vehicle.SetAwake(true);
    sFixedVector v = vehicle.GetVelocity();
    const int64_t square = vehicle.GetSpeedSquared();
    // A slow vehicle is thrown straight away from the prop at 5 units a second, whatever its own
    // motion was.
    if (square <= kSlowVehicleSquare) {
        const sFixedVector& from = GetPosition();
        const sFixedVector& to = vehicle.GetPosition();
        sFixedVector away{to.x - from.x, to.y - from.y, to.z - from.z};
        if (LengthSquared(away) <= kSamePointSquare) {
            // Two centres at nearly the same point give no direction, so the x axis stands in.
            away = {kFixedOne, 0, 0};
        } else {
            NormaliseVector(away, away);
        }
        v = Scaled(away, kPushSpeed);
    } else {
        const sShortVector& n = contact.normal;
        // Takes out the part of the velocity along the contact normal and leaves the slide:
        // (40960, 8192, 0) against a normal of (-4096, 0, 0) has -40960 along it and becomes (0,
        // 8192, 0).
        const int64_t along = (int64_t{v.x} * n.x + int64_t{v.y} * n.y + int64_t{v.z} * n.z) >> kFixedShift;
        const sFixedVector slid{v.x - static_cast<int32_t>(along * n.x >> kFixedShift),
                                v.y - static_cast<int32_t>(along * n.y >> kFixedShift),
                                v.z - static_cast<int32_t>(along * n.z >> kFixedShift)};
        const bool against = int64_t{slid.x} * v.x + int64_t{slid.y} * v.y + int64_t{slid.z} * v.z < 0;
        v = slid;
        // A fast vehicle also loses half of what is left.
        if (square > kFastVehicleSquare || against) v = {v.x / 2, v.y / 2, v.z / 2};
    }
    // Half a unit a second upwards, added in both cases.
    v.z += kPushLift;
    vehicle.SetVelocity(v);
}

void cDynamicProp::EmitImpactBurst(const sFixedVector& point) const {
    const uint8_t material = GetMaterial();
    // Material 0 and numbers beyond the colour table give no sparks; the test also guards the
    // table lookup below.
    if (material == 0 || material >= kMaterialColours.size()) return;
    sParticleManager& particles = GetParticleManager();
    for (int32_t i = 0; i < kBurstSparks; ++i) {
        EmitSparks(particles, point, {0, 0, kFixedOne}, kBurstLife, false, 0, true, kMaterialColours[material],
                   kBurstSpread, kBurstBrightness);
    }
}
