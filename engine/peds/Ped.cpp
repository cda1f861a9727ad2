#include "engine/peds/Ped.h"

#include <algorithm>
#include <array>
#include <climits>

#include "engine/ai/Dazed.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/EntityListener.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/SlotFlags.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Collective.h"
#include "engine/peds/PedListener.h"
#include "engine/peds/PopulationInfo.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ParticleEmitters.h"

namespace {

tSlotFlags<kPedStaticSlots> gSlotFlags;

// How many peds run in each of the four frame phases.
std::array<uint8_t, cPed::kPhaseSlots> gPhaseLoad{};

// A rate of shift s and phase p runs in the slots p, p + 2^s, ... (mod 4).
// Saturating: peds made before a level's counters were cleared leave
// without taking the counters below 0.
void AddPhaseLoad(uint8_t shift, uint8_t phase, int32_t delta) {
    const int32_t step = 1 << shift;
    for (int32_t slot = phase % step; slot < cPed::kPhaseSlots; slot += step) {
        const int32_t load = gPhaseLoad[static_cast<size_t>(slot)] + delta;
        gPhaseLoad[static_cast<size_t>(slot)] = static_cast<uint8_t>(std::clamp(load, 0, 255));
    }
}

uint8_t HighestPhaseLoad() { return *std::max_element(gPhaseLoad.begin(), gPhaseLoad.end()); }

constexpr int16_t kOne = 4096;
constexpr uint32_t kTopFigureColours = 10;
constexpr uint32_t kPercent = 100;
// 59 peds in 100 start in body set 1.
constexpr uint32_t kVariant1Above = 40;
// Three peds in four may show daytime extras.
constexpr uint32_t kDaytimeExtrasRange = 8;
constexpr uint32_t kDaytimeExtrasAbove = 1;
constexpr uint8_t kAnimationChoiceAfterReset = 2;
constexpr uint8_t kSecondPlayerPalette = 4;
// The sound manager's kind for peds.
constexpr int32_t kPedSoundKind = 2;
constexpr uint8_t kInViewScore = 255;
// Detach probes for ground from this far above the ped's feet: 3.75.
constexpr int32_t kDetachProbeHeight = 15360;
constexpr uint8_t kEarlyFrameLimit = 30;
constexpr int32_t kShotGroupMain = 1;
// The ammunition a ped's kind weapon comes with.
constexpr int32_t kKindWeaponAmmo = 999;

// The position record a collective lives by, when it has one.
iPosition* CollectiveLocation(cWeakPtrTarget* collective) {
    const auto* group = dynamic_cast<const cCollective*>(collective);
    return group != nullptr ? group->GetHandleObject() : nullptr;
}

}  // namespace

cPed::cPed(uint8_t listIndex, uint8_t phaseCounter) : cSimpleMover(listIndex, phaseCounter) {
    // A new ped runs every frame: it counts in every phase slot.
    AddPhaseLoad(UpdateShift(), UpdatePhase(), 1);
    mTopFigure.colour = static_cast<uint8_t>(Random16B(kTopFigureColours));
    mPedFlags |= kFlagDismemberable | kFlagFollowsGround | kFlagGravity;
    mGroundNormal = {0, 0, kOne};
    ChooseVariant(Random16A(kPercent) > kVariant1Above);
    Reset();
    SetSoundSlot(SoundManager().RegisterEntity(this, kPedSoundKind, -1));
    // Palette 4 is worn by the first player only.
    const uint8_t upper = mUpperSprite.palette == kSecondPlayerPalette ? kSecondPlayerPalette + 1 : mUpperSprite.palette;
    SetPalettes(upper, mLowerSprite.palette, true);
    mByteFlags &= static_cast<uint8_t>(~(0x3u << kMoneyClassShift));
    mPedFlags &= ~(kFlagVisibilityHeld | kFlagVisibilityWanted | kFlagCollisionOverridden | kFlagIgnoresDamage);
    mSavedCollisionMask = CollisionMask();
    SetPedFlag(kFlagDaytimeExtras, Random64A(kDaytimeExtrasRange) > kDaytimeExtrasAbove);
    const uint16_t base = static_cast<uint16_t>(mPedVariant * kVariantAnimations);
    mUpperSprite.animation = static_cast<uint16_t>(base + kUpperStartAnimation);
    mLowerSprite.animation = static_cast<uint16_t>(base + kLowerStartAnimation);
    mUpperSprite.phase = 0;
    mLowerSprite.phase = 0;
    AddCollisionGroups(kCollisionGroups);
    mPedFlags |= kFlagScript17;
    // The mover keeps its effect renderable for its whole life, bound to it
    // at construction, so no renderable is made here.
}

cPed::~cPed() {
    AddPhaseLoad(UpdateShift(), UpdatePhase(), -1);
    mTasks.AbortAll();
    for (cWeakRef* emitter : {&mSplashEmitter, &mWakeEmitter}) {
        if (auto* particles = dynamic_cast<cParticleEmitterBase*>(emitter->Get<cEntity>())) FinishEmitter(*particles);
        emitter->Assign(nullptr);
    }
    // A ped deleted without its removal still leaves the random ped list.
    if (PopulationSlot() != kNoPopulationSlot) UnregisterPed(*this, PopulationSlot());
    ReleasePosition(mTaskLocation);
}

bool cPed::IsDriver() const {
    const cEntity* vehicle = GetVehicle();
    return vehicle != nullptr && vehicle->GetDriver() == this;
}

void cPed::GetUpdateRate(uint8_t& shift, uint8_t& phase) const {
    const uint8_t oldShift = UpdateShift();
    const uint8_t oldPhase = UpdatePhase();
    shift = oldShift;
    phase = oldPhase;
    if (IsDriver()) {
        const cEntity& vehicle = *GetVehicle();
        if (vehicle.UpdateShift() == oldShift && vehicle.UpdatePhase() == oldPhase) return;
        AddPhaseLoad(oldShift, oldPhase, -1);
        shift = vehicle.UpdateShift();
        phase = vehicle.UpdatePhase();
        AddPhaseLoad(shift, phase, 1);
        return;
    }
    if (WantedShift() == oldShift) return;
    AddPhaseLoad(oldShift, oldPhase, -1);
    shift = WantedShift();
    // Ties go to the lower phase.
    uint8_t best = 0;
    int32_t bestLoad = INT32_MAX;
    for (uint8_t candidate = 0; candidate < kPhaseSlots; ++candidate) {
        AddPhaseLoad(shift, candidate, 1);
        const int32_t load = HighestPhaseLoad();
        AddPhaseLoad(shift, candidate, -1);
        if (load < bestLoad) {
            bestLoad = load;
            best = candidate;
        }
    }
    phase = best;
    AddPhaseLoad(shift, phase, 1);
}

uint8_t cPed::PhaseLoad(int32_t slot) {
    return slot >= 0 && slot < kPhaseSlots ? gPhaseLoad[static_cast<size_t>(slot)] : 0;
}

void cPed::ResetPhaseCounters() { gPhaseLoad.fill(0); }

void cPed::Reset() {
    SetPedFlag2(kFlag2HitFromFront | kFlag2HighAboveGround, false);
    mAimDirection = {0, static_cast<int16_t>(-kOne), 0};
    mFrameStartPosition = {};
    ClearSpeedIndex();
    mSpeedLock[0] = 0;
    mSpeedLock[1] = 0;
    mFatigueTimer = 0;
    mHealth = kMaxHealth;
    mArmour = 0;
    mViewScore = kInitialViewScore;

    mPedFlags &= ~(kFlagTired | kFlagCrouched | kFlagFatigueHeld | (1ull << 5) | kFlagDropsWeapons | kFlagDropsMoney |
                   kFlagBleeding | kFlagAiming | kFlagMovesItself | kFlagHasCompanion | kFlagDriveByAllowed |
                   kFlagSlowingDown | kPopulationSlotMask);
    mPedFlags |= kFlagDropsWeapons | kFlagDropsMoney | kFlagMovesItself | kFlagOnGround |
                 (uint64_t{kNoPopulationSlot} << kPopulationSlotShift);

    mMovementOverride = 0;
    mHitChance = static_cast<uint8_t>(kPercent);
    mFireDelay = 1;
    mFireDelayCounter = 0;
    SetInWater(false);

    mPedFlags &= ~(kFlagVisibilityHeld | kFlagVisibilityWanted | kFlagCollisionOverridden);
    mSavedCollisionMask = CollisionMask();
    SetPedFlag2(kFlag2Seen, false);
    SetPedFlag2(kFlag2FollowsMoving, true);
    mTaskByte = 0;
    mPedFlags &= ~(kFlagIgnoresDamage | kFlagFacesAim);

    SetCollisionSphere(kCollisionRadius);
    AddCollisionFlags(kCollisionFlags);
    SetCollidable(true);

    mDamageMultiplier = static_cast<uint8_t>(kPercent);
    mByteFlags = static_cast<uint8_t>((mByteFlags & ~(kStatusMask | kRollingCounterMask)) | kStatusAfterReset);
    mPedFlags &= ~(kFlagDismembered | kFlagDiedBurning | kFlagChainsawImmune);
    SetPedFlag2(kFlag2MayFightBack | kFlag2PoliceMayFightBack | kFlag2Script3, true);
    SetPedFlag2(kFlag2Script8, false);
    mEnemyFlag = 0;

    mMissedTarget.Assign(nullptr);
    mMissedTargetTimer = 0;
    mPedFlags &= ~kFlagLootPending;
    mPedFlags |= kFlagCarriesObject;
    mSprintCounter = 0;
    mAnimationChoice = kAnimationChoiceAfterReset;
    mDeadTimer = kDeadTimerFrames;
    mBulletProofBusy = 0;
    mAttractorRecheck = 0;
}

void cPed::SetHealth(int32_t value) {
    mHealth = static_cast<uint8_t>(std::clamp<int32_t>(value, 0, kMaxHealth));
    if (value == 0 && IsAlive()) Kill();
}

int32_t cPed::ScaleDamage(int32_t amount) const {
    const int32_t product = amount * mDamageMultiplier;
    if (amount != 0 && product < static_cast<int32_t>(kPercent)) return 1;
    return product / static_cast<int32_t>(kPercent);
}

bool cPed::KindLooks(bool variant1) const {
    const cPedInfo& info = PedInfo();
    if (!info.IsLoaded()) return false;
    const sPedInfoRecord* record = info.GetPedInfoRecord(mPedType, mPedModel);
    if (record == nullptr) return false;
    return (variant1 ? record->look1 : record->look0) != 0;
}

bool cPed::ChooseVariant(bool wantVariant1) {
    // A kind whose look fixes the asked body set was dressed by SetPedType.
    if (KindLooks(wantVariant1) || mPedType == kPoliceType || mPedModel == 3 || mPedModel == 4) return false;
    if (wantVariant1) {
        mPedVariant = 1;
        if (mLowerSprite.palette >= kVariant0PaletteBase &&
            mLowerSprite.palette < kVariant0PaletteBase + kRandomPaletteSpan) {
            RandomisePalettes(0);
        }
    } else {
        mPedVariant = 0;
        RandomisePalettes(kVariant0PaletteBase);
    }
    return true;
}

void cPed::SetPalettes(uint8_t a, uint8_t b, bool alsoDefaults) {
    mUpperSprite.palette = a;
    mUpperSprite.palette2 = a;
    mLowerSprite.palette = a;
    mLowerSprite.palette2 = b;
    if (alsoDefaults) {
        mDefaultPalettes[0] = a;
        mDefaultPalettes[1] = b;
    }
}

void cPed::RandomisePalettes(uint8_t base) {
    const auto a = static_cast<uint8_t>(base + RandomPalette());
    const auto b = static_cast<uint8_t>(base + RandomPalette());
    SetPalettes(a, b, true);
}

void cPed::RestorePalettes() {
    SetPalettes(static_cast<uint8_t>(mDefaultPalettes[0]), static_cast<uint8_t>(mDefaultPalettes[1]), false);
}

void cPed::SetFireDelay(uint8_t frames) {
    mFireDelay = frames;
    mFireDelayCounter = std::min(mFireDelayCounter, frames);
}

void cPed::SetTopFigureAllowed(bool on, int32_t mode) {
    SetPedFlag(kFlagDaytimeExtras, on);
    mTopFigure.colour =
        mode == kTopFigureRandomColour ? static_cast<uint8_t>(Random16B(kTopFigureColours)) : static_cast<uint8_t>(mode);
    mTopFigure.shown = on ? 1 : 0;
}

void cPed::SelectIdleAnim(uint16_t& animation, bool reroll, bool keep) {
    if (reroll) mAnimationChoice = (Random16A(0) & 1u) == 0 ? 1 : 0;
    if (keep) return;
    const uint16_t idle = mAnimationChoice == 1 ? kIdleAnimationAlt : kIdleAnimation;
    animation = static_cast<uint16_t>(mPedVariant * kVariantAnimations + idle);
}

void cPed::ClearSpeedIndex() {
    mSpeedIndex = 0;
    mSpeedStepCounter = 0;
    mPedFlags &= ~kFlagSlowingDown;
}

void cPed::SetStatusPercent(int32_t value) {
    const auto status = static_cast<uint8_t>(std::clamp<int32_t>(value / kStatusStep, 0, kStatusMask));
    mByteFlags = static_cast<uint8_t>((mByteFlags & ~kStatusMask) | status);
}

void cPed::SetFightBackFlags(bool a, bool b) {
    SetPedFlag2(kFlag2MayFightBack, !a);
    SetPedFlag2(kFlag2PoliceMayFightBack, !b);
}

bool cPed::SetPedType(int32_t type, int32_t model) {
    const cPedInfo& info = PedInfo();
    const sPedInfoRecord* record = nullptr;
    if (info.IsLoaded()) {
        record = info.GetPedInfoRecord(type, model);
        if (record == nullptr) {
            Trace("SetPedType: ped type %d model %d refused", type, model);
            return false;
        }
    }
    mPedType = type;
    mPedModel = model;
    DressForType();
    if (record == nullptr) {
        ClearKindSet(mHostileKinds);
        ClearKindSet(mFriendlyKinds);
        return true;
    }
    if (const uint8_t weapon = PickWeapon(*record); weapon != kNoWeaponType) {
        GiveWeapon(weapon, kKindWeaponAmmo, false);
    }
    SetPedFlag(kFlagDropsWeapons, record->dropsWeapons != 0);
    mHitChance = record->hitChance;
    SetFireDelay(record->fireDelay);
    mWeapons.SetAccuracyModifier(static_cast<int16_t>(record->aimSpread));
    if (record->look1 != 0) {
        mPedVariant = 1;
        SetPedFlag(kFlagDaytimeExtras, false);
    } else if (record->look0 != 0) {
        mPedVariant = 0;
        RandomisePalettes(kVariant0PaletteBase);
    }
    if (record->palette1 != 0) {
        SetPalettes(static_cast<uint8_t>(record->palette1 - 1), static_cast<uint8_t>(record->palette2 - 1), true);
    }
    mHostileKinds = record->hostile;
    mFriendlyKinds = record->friendly;
    return true;
}

void cPed::DressForType() {
    struct sModelLook {
        int32_t model;
        uint8_t palette;
    };
    // Type 1's models 3 and 4 and the police models wear their own palettes.
    static constexpr sModelLook kType1Looks[] = {{3, 13}, {4, 14}};
    static constexpr sModelLook kPoliceLooks[] = {{0, 16}, {1, 18}, {2, 12}, {3, 17}};
    static constexpr uint8_t kOtherPolicePalette = 16;
    static constexpr uint8_t kPlayerPalettes[2] = {4, 5};
    // The police models' own weapons, with unlimited ammunition; model 0
    // carries the night stick in hand.
    struct sModelArms {
        int32_t model;
        int32_t weapons[2];
        int32_t selected;
    };
    static constexpr int32_t kNone = -1;
    static constexpr sModelArms kPoliceArms[] = {
        {0, {5, 1}, 1}, {1, {13, kNone}, kNone}, {2, {8, kNone}, kNone}, {3, {8, kNone}, kNone}};

    switch (mPedType) {
        case 1:
            for (const sModelLook& look : kType1Looks) {
                if (look.model != mPedModel) continue;
                mPedVariant = 1;
                SetPalettes(look.palette, look.palette, true);
            }
            break;
        case 4:
        case 9:
            break;
        case kPoliceType: {
            mPedVariant = 1;
            SetPedFlag(kFlagDaytimeExtras, false);
            uint8_t palette = kOtherPolicePalette;
            for (const sModelLook& look : kPoliceLooks) {
                if (look.model == mPedModel) palette = look.palette;
            }
            SetPalettes(palette, palette, true);
            for (const sModelArms& arms : kPoliceArms) {
                if (arms.model != mPedModel) continue;
                for (const int32_t weapon : arms.weapons) {
                    if (weapon != kNone) GiveWeapon(weapon, cWeaponInventory::kUnlimitedAmmo, false);
                }
                if (arms.selected != kNone) mWeapons.SelectWeapon(arms.selected);
            }
            break;
        }
        case 13:
        case 16:
            mPedVariant = 1;
            SetPedFlag(kFlagDaytimeExtras, false);
            SetPalettes(kPlayerPalettes[0], kPlayerPalettes[1], true);
            break;
        default:
            mPedVariant = 1;
            break;
    }
}

// --- lifecycle: the entity's and the mover's operations ---

void cPed::Remove() {
    ReleasePosition(mTaskLocation);
    if (auto* vehicle = dynamic_cast<cVehicle*>(GetVehicle())) RemoveOccupant(*vehicle, *this, true, true);
    if (cEntity* companion = mCompanion.Get<cEntity>()) companion->Delete(false);
    cSimpleMover::Remove();
}

void cPed::Process() {
    mFrameStartPosition = GetMatrix().t;
    cSimpleMover::Process();
}

void cPed::ProcessEveryFrame() {
    mWeapons.Update(*this, mWeaponControl);
    ShotDecision(mWeaponControl, kShotGroupMain);
    mWeaponControl.UpdateTriggerEdges(*this);
    // A camera drew the ped this frame.
    if ((StateBits() & kStateSeen) != 0) {
        mViewScore = kInViewScore;
        SetPedFlag2(kFlag2Seen, true);
    } else if (mViewScore != 0) {
        --mViewScore;
    }
    cSimpleMover::ProcessEveryFrame();
}

void cPed::UpdateTriggers() {
    cEntityListener* listener = Listener();
    if (listener == nullptr) return;
    cEntity& outer = *GetControllingEntity();
    UpdateAreaTriggers(listener->areaTriggers, outer);
    UpdateDistanceTriggers(listener->distanceTriggers, outer);
}

void cPed::Delete(bool now) {
    mTasks.AbortAll();
    cSimpleMover::Delete(now);
}

void cPed::SetPosition(const sFixedVector& position) {
    cSimpleMover::SetPosition(position);
    mFrameStartPosition = GetMatrix().t;
}

void cPed::SetHeading(int32_t angle) {
    cSimpleMover::SetHeading(angle);
    mAimDirection = GetForward();
}

void cPed::OnShutdown() { SetVehicle(nullptr); }

bool cPed::IsCollidable() const { return mVehicleChanging == 0 && cSimpleMover::IsCollidable(); }

bool cPed::IsAttachedTo(const cEntity& other) const {
    const cWeakPtrTarget* collective = GetCollective();
    return collective != nullptr && collective == other.GetCollective();
}

void cPed::OnWorldOwned() {
    const uint8_t slot = RegisterPed(*this);
    mPedFlags = (mPedFlags & ~kPopulationSlotMask) | (uint64_t{slot} << kPopulationSlotShift);
}

void cPed::OnWorldReleased() {
    UnregisterPed(*this, PopulationSlot());
    mPedFlags = (mPedFlags & ~kPopulationSlotMask) | (uint64_t{kNoPopulationSlot} << kPopulationSlotShift);
}

void cPed::AbortTasks() { mTasks.ClearAll(); }

void cPed::HoldTaskLocation(iPosition* location) {
    if (location == mTaskLocation) return;
    if (location != nullptr) HoldPosition(*location);
    ReleasePosition(mTaskLocation);
    mTaskLocation = location;
}

void cPed::JoinCollective(cWeakPtrTarget* collective) {
    cSimpleMover::JoinCollective(collective);
    if (iPosition* location = CollectiveLocation(collective)) HoldTaskLocation(location);
}

void cPed::LeaveCollective() {
    if (mTaskLocation != nullptr && mTaskLocation == CollectiveLocation(GetCollective())) {
        ReleasePosition(mTaskLocation);
    }
    cSimpleMover::LeaveCollective();
}

// The full ground probe: whatever the ped was hanging on may have left it
// above a roof or a mesh.
void cPed::Detach() {
    cSimpleMover::Detach();
    const sFixedVector feet = GetMatrix().t;
    const sContact ground = CollisionWorld().GetGroundAt({feet.x, feet.y, feet.z + kDetachProbeHeight}, 0);
    if (ground.point.z > feet.z) SetPosition({feet.x, feet.y, ground.point.z});
}

void cPed::SetCollidable(bool flag) {
    if ((mPedFlags & kFlagVisibilityHeld) != 0) {
        SetPedFlag(kFlagVisibilityWanted, flag);
        return;
    }
    cSimpleMover::SetCollidable(flag);
}

cEntity* cPed::GetControllingEntity() {
    cEntity* vehicle = GetVehicle();
    return vehicle != nullptr ? vehicle : this;
}

cEntity* cPed::GetDriver() const { return const_cast<cPed*>(this); }

int32_t cPed::GetWeaponRange() const { return GetWeaponInfo(mWeapons.GetCurrentWeaponType()).range; }

void cPed::SetAlive() {
    cSimpleMover::SetAlive();
    SetCollidable(true);
    mTasks.SetAcceptsAnyTask(IsAlive());
}

void cPed::UpdateOnScreen() {
    if (GetVehicle() != nullptr) return;
    cSimpleMover::UpdateOnScreen();
}

bool cPed::CanUseAttractors() const { return cSimpleMover::CanUseAttractors() && mPedType != kPoliceType; }

sFixedVector cPed::GetCentre() const {
    const sFixedVector& position = GetPosition();
    return {position.x, position.y, position.z + GetRadius()};
}

void cPed::FollowParentRigid(cEntity& parent, const sShortVector& forward, const sFixedVector& offset) {
    cSimpleMover::FollowParentRigid(parent, forward, offset);
    mAimDirection = GetForward();
}

// --- the operations the ped adds ---

// A new flash replaces a daze still waiting to start.
void cPed::FlashScreen(int32_t level, cEntity* attacker, bool) {
    auto* dazed = new cDazed(kTaskOptionsCommon, this, level, attacker);
    if (dazed != nullptr && !mTasks.SetTask(dazed, cTaskManager::kOverrideSlot, true)) delete dazed;
}

// A daze given this frame counts before the holder starts it.
bool cPed::IsDazed() const { return mTasks.FindTask(cTaskManager::kOverrideSlot, &cDazed::kTypeTag, true); }

void cPed::SetCompanion(bool flag, cPed*) { SetPedFlag(kFlagHasCompanion, flag); }

int32_t cPed::GiveWeapon(int32_t type, int32_t ammo, bool replace) { return mWeapons.GiveWeapon(type, ammo, replace); }

void cPed::StartLookCamera(const sFixedVector&) { PostPedEvent(kPedEventLookRequest); }

void cPed::StartFollowCamera() { PostPedEvent(kPedEventFollowRequest); }

void cPed::OnEnterVehicle(cEntity&) {}

void cPed::OnExitVehicle(cEntity&, bool) {}

void cPed::ApplyImpact(int32_t, bool) {}

int32_t cPed::SelectActionAnim(uint16_t&, uint16_t&) { return 0; }

void cPed::FireExtraWeapon(sWeaponControl&) {}

void cPed::FireMainWeapon(sWeaponControl&) {}

void cPed::ProcessTasks(sProcessContext&) {}

void cPed::ProcessControls(sProcessContext&, int32_t) {}

void cPed::UpdateAim(sProcessContext&, cEntity*&) {}

// --- weapons, cone and lifecycle members ---

bool cPed::ShotDecision(sWeaponControl&, int32_t) { return false; }

void cPed::SetConeTarget(cEntity* target) { mSensorCone.LockTarget(target); }

void cPed::ResetCone() {
    mSensorCone.Unlock();
    mSensorCone.ClearTargets();
}

bool cPed::IsSpritePartEarlyFrame() const {
    const sPedSpritePart& part = (mPedFlags & kFlagLimbSevered1) != 0 ? mLowerSprite : mUpperSprite;
    return part.frame <= kEarlyFrameLimit;
}

cEntity* cPed::GetCompanionEntity() const { return mCompanion.Get<cEntity>(); }

cEntity* cPed::GetAttachedFire() const { return mAttachedFire.Get<cEntity>(); }

// --- listener ---

cEntityListener* cPed::CreateListener() { return new cPedListener(); }

// Every listener a ped has was made by its CreateListener.
cPedListener* cPed::GetPedListener() const { return static_cast<cPedListener*>(Listener()); }

cPedListener& cPed::GetOrCreateListener() { return static_cast<cPedListener&>(GetListener()); }

bool cPed::SubscribePedEvent(uint8_t word, const sCallbackHandle& handle) {
    return SubscribeEvent(GetOrCreateListener().PedEvent(word), handle);
}

bool cPed::SubscribeFired(const sCallbackHandle& handle) { return SubscribePedEvent(kPedEventFired, handle); }

bool cPed::SubscribeOutOfAmmo(const sCallbackHandle& handle) { return SubscribePedEvent(kPedEventOutOfAmmo, handle); }

bool cPed::SubscribeEnteredVehicle(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventEnteredVehicle, handle);
}

bool cPed::SubscribeLeftVehicle(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventLeftVehicle, handle);
}

bool cPed::SubscribeKnockedDown(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventKnockedDown, handle);
}

bool cPed::SubscribeSawTarget(const sCallbackHandle& handle) { return SubscribePedEvent(kPedEventSawTarget, handle); }

bool cPed::SubscribeSetOnFire(const sCallbackHandle& handle) { return SubscribePedEvent(kPedEventSetOnFire, handle); }

bool cPed::SubscribeWord13(const sCallbackHandle& handle) { return SubscribePedEvent(kPedEventLockedOn, handle); }

bool cPed::SubscribeMoveFinished(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventMoveFinished, handle);
}

bool cPed::SubscribeCollisionThreat(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventCollisionThreat, handle);
}

bool cPed::SubscribeThreatened(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventThreatened, handle);
}

void cPed::PostPedEvent(uint8_t word) {
    if (cPedListener* listener = GetPedListener(); listener != nullptr && word < kPedEventCount) {
        ::PostEvent(listener->PedEvent(word));
    }
}

void PostKnockedDown(cPed& ped) { ped.PostPedEvent(kPedEventKnockedDown); }

void PostSawTarget(cPed& ped) { ped.PostPedEvent(kPedEventSawTarget); }

void PostThreatened(cPed& ped) { ped.PostPedEvent(kPedEventThreatened); }

// --- statics ---

void ResetPedStatics() {
    gSlotFlags.Reset();
    cPed::ResetPhaseCounters();
}

bool PedSlotFlag(int32_t slot) { return gSlotFlags.Get(slot); }

void SetPedSlotFlag(int32_t slot, bool on) { gSlotFlags.Set(slot, on); }
