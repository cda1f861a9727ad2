/*
 * Gives a ped the behaviour it adds to its mover: kind and looks, frame phase, weapons, tasks,
 * vehicle, script hold and events. SetPedType stores a kind and applies its built-in look first
 * and its table record second, while Reset restores the per-life state that the constructor and
 * Respawn build on. RunTasks drives the task manager and fills an empty one through
 * GiveDefaultTask, which chooses by life, seat and script hold. A script-held ped also holds the
 * vehicle it sits in, so SetVehicle, OnFirstScriptRef and OnLastScriptRef must keep those holds
 * balanced. The phase loads and slot flags are shared between peds, and ResetPedStatics clears
 * both.
 */
#include "engine/peds/Ped.h"

#include <algorithm>
#include <array>
#include <climits>

#include "engine/ai/AIDriveBy.h"
#include "engine/ai/Animation.h"
#include "engine/ai/Dazed.h"
#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/Follow.h"
#include "engine/ai/Idle.h"
#include "engine/ai/Kill.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/ai/WanderPath.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/EntityListener.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/Zones.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/SlotFlags.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Collective.h"
#include "engine/peds/PedListener.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ParticleEmitterBase.h"

namespace {

tSlotFlags<kPedStaticSlots> gSlotFlags;

// How many peds run in each of the four frame phases.
std::array<uint8_t, cPed::kPhaseSlots> gPhaseLoad{};

// A rate of shift s and phase p runs in the slots p, p + 2^s, ... (mod 4).
// Saturating: peds made before a level's counters were cleared leave
// without taking the counters below 0.
void AddPhaseLoad(uint8_t shift, uint8_t phase, int32_t delta) {
    // A phase at or above the step is folded down first: shift 1 with phase 3 gives step 2, starts
    // at slot 1 and touches slots 1 and 3. Shift 0 touches all four slots, shift 2 just the one of
    // its phase.
    const int32_t step = 1 << shift;
    for (int32_t slot = phase % step; slot < cPed::kPhaseSlots; slot += step) {
        const int32_t load = gPhaseLoad[static_cast<size_t>(slot)] + delta;
        // The sum is taken in 32 bits, so 0 minus 1 is clamped to 0 instead of wrapping to 255 in
        // the byte.
        gPhaseLoad[static_cast<size_t>(slot)] = static_cast<uint8_t>(std::clamp(load, 0, 255));
    }
}

// The load of the busiest slot, the figure that GetUpdateRate keeps as low as it can when it
// places a ped.
uint8_t HighestPhaseLoad() { return *std::max_element(gPhaseLoad.begin(), gPhaseLoad.end()); }

// 1.0 with 12 fraction bits, the length of the unit vectors used here.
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
// ProcessEveryFrame sets this score while the ped is drawn and counts it down by one per call
// afterwards, so it takes 255 undrawn calls to reach 0.
constexpr uint8_t kInViewScore = 255;
// Detach probes for ground from this far above the ped's feet: 3.75.
constexpr int32_t kDetachProbeHeight = 15360;
constexpr uint8_t kEarlyFrameLimit = 30;
constexpr int32_t kShotGroupMain = 1;
// The ammunition a ped's kind weapon comes with.
constexpr int32_t kKindWeaponAmmo = 999;

// The position record a collective lives by, when it has one.
iPosition* CollectiveLocation(cWeakPtrTarget* collective) {
    // The cast gives null both for no collective and for a target of another class, so callers
    // need just one null test.
    const auto* group = dynamic_cast<const cCollective*>(collective);
    return group != nullptr ? group->GetHandleObject() : nullptr;
}

}  // namespace

// Order matters here: the body set is chosen before the start animations are derived from it, and
// the mover's constructor has run before the shift and phase are read for the load table.
cPed::cPed(uint8_t listIndex, uint8_t phaseCounter) : cSimpleMover(listIndex, phaseCounter) {
    // A new ped runs every frame: it counts in every phase slot.
    AddPhaseLoad(UpdateShift(), UpdatePhase(), 1);
    mTopFigure.colour = static_cast<uint8_t>(Random16B(kTopFigureColours));
    mPedFlags |= kFlagDismemberable | kFlagFollowsGround | kFlagGravity;
    mGroundNormal = {0, 0, kOne};
    ChooseVariant(Random16A(kPercent) > kVariant1Above);
    // For a new ped this also writes kNoPopulationSlot into the flags, the value the destructor
    // tests before it leaves the random ped list.
    Reset();
    SetSoundSlot(SoundManager().RegisterEntity(this, kPedSoundKind, -1));
    // Palette 4 is worn by the first player only.
    const uint8_t upper = mUpperSprite.palette == kSecondPlayerPalette ? kSecondPlayerPalette + 1 : mUpperSprite.palette;
    SetPalettes(upper, mLowerSprite.palette, true);
    mByteFlags &= static_cast<uint8_t>(~(0x3u << kMoneyClassShift));
    mPedFlags &= ~(kFlagVisibilityHeld | kFlagVisibilityWanted | kFlagCollisionOverridden | kFlagIgnoresDamage);
    mSavedCollisionMask = CollisionMask();
    SetPedFlag(kFlagDaytimeExtras, Random64A(kDaytimeExtrasRange) > kDaytimeExtrasAbove);
    // Animations are numbered in one block per body set, so set 1 starts kVariantAnimations
    // further on than set 0.
    const uint16_t base = static_cast<uint16_t>(mPedVariant * kVariantAnimations);
    mUpperSprite.animation = static_cast<uint16_t>(base + kUpperStartAnimation);
    mLowerSprite.animation = static_cast<uint16_t>(base + kLowerStartAnimation);
    mUpperSprite.phase = 0;
    mLowerSprite.phase = 0;
    AddCollisionGroups(kCollisionGroups);
    SetMayUseAttractors(IsCivilianKind(mPedType, mPedModel));
    mPedFlags |= kFlagScript17;
    // The mover keeps its effect renderable for its whole life, bound to it
    // at construction, so no renderable is made here.
}

// The shift and phase must still be the pair last counted in, or the wrong slots lose a ped. Tasks
// are aborted while the ped's members still exist.
cPed::~cPed() {
    AddPhaseLoad(UpdateShift(), UpdatePhase(), -1);
    mTasks.AbortAll();
    // The emitters are not deleted with the ped: they are marked to go once empty, and the ped
    // drops its reference.
    for (cWeakRef* emitter : {&mSplashEmitter, &mWakeEmitter}) {
        SetDestroyWhenEmpty(dynamic_cast<cParticleEmitterBase*>(emitter->Get<cEntity>()));
        emitter->Assign(nullptr);
    }
    // A ped deleted without its removal still leaves the random ped list.
    if (PopulationSlot() != kNoPopulationSlot) UnregisterPed(RandomPedList(), *this, PopulationSlot());
    // Gives back the hold that SetTaskLocation took on the position.
    SetTaskLocation(nullptr);
}

// A passenger has a vehicle too, so the seat alone does not make a driver.
bool cPed::IsDriver() const {
    const cEntity* vehicle = GetVehicle();
    return vehicle != nullptr && vehicle->GetDriver() == this;
}

// Although const, this moves the ped's count within the shared load table. The caller must adopt
// the returned pair: the next call and the destructor take the count out of the slots named by
// UpdateShift and UpdatePhase.
void cPed::GetUpdateRate(uint8_t& shift, uint8_t& phase) const {
    const uint8_t oldShift = UpdateShift();
    const uint8_t oldPhase = UpdatePhase();
    shift = oldShift;
    phase = oldPhase;
    // A driver takes over its vehicle's shift and phase so that both run in the same frames. The
    // wanted shift is not looked at, and the table is left alone when the pair already matches.
    if (IsDriver()) {
        const cEntity& vehicle = *GetVehicle();
        if (vehicle.UpdateShift() == oldShift && vehicle.UpdatePhase() == oldPhase) return;
        AddPhaseLoad(oldShift, oldPhase, -1);
        shift = vehicle.UpdateShift();
        phase = vehicle.UpdatePhase();
        AddPhaseLoad(shift, phase, 1);
        return;
    }
    // A ped that is not driving is placed anew just when its shift changes. With the same shift it
    // keeps its phase, even if the loads have become uneven since.
    if (WantedShift() == oldShift) return;
    AddPhaseLoad(oldShift, oldPhase, -1);
    shift = WantedShift();
    // Ties go to the lower phase.
    uint8_t best = 0;
    // The ped's old count is already out of the table, so it does not weigh against the slots it
    // is leaving.
    int32_t bestLoad = INT32_MAX;
    for (uint8_t candidate = 0; candidate < kPhaseSlots; ++candidate) {
        // Each phase is tried in the table, measured and taken out again. With loads 3, 1, 2, 1
        // and shift 1, phase 0 gives 4, 1, 3, 1 with a peak of 4, and phase 1 gives 3, 2, 2, 2
        // with a peak of 3. Phases 2 and 3 repeat these results, so phase 1 is chosen.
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

// A slot outside the table reads as 0.
uint8_t cPed::PhaseLoad(int32_t slot) {
    return slot >= 0 && slot < kPhaseSlots ? gPhaseLoad[static_cast<size_t>(slot)] : 0;
}

void cPed::ResetPhaseCounters() { gPhaseLoad.fill(0); }

// Leaves the kind, palettes, weapon inventory, tasks and vehicle as they are. Respawn therefore
// deals with weapons, tasks and palettes itself after calling this.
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
    mKnockBits = 0;
    mStopIdling = 0;

    mPedFlags &= ~(kFlagTired | kFlagCrouched | kFlagFatigueHeld | (1ull << 5) | kFlagDropsWeapons | kFlagDropsMoney |
                   kFlagBleeding | kFlagAiming | kFlagMovesItself | kFlagHasCompanion | kFlagDriveByAllowed |
                   kFlagSlowingDown | kPopulationSlotMask);
    // The slot field was emptied above because or-ing a number over old bits would mix the two
    // values.
    mPedFlags |= kFlagDropsWeapons | kFlagDropsMoney | kFlagMovesItself | kFlagOnGround |
                 (uint64_t{kNoPopulationSlot} << kPopulationSlotShift);

    mMovementOverride = 0;
    // A full 100 per cent until SetPedType puts the kind's own hit chance in its place.
    mHitChance = static_cast<uint8_t>(kPercent);
    mFireDelay = 1;
    mFireDelayCounter = 0;
    SetInWater(false);

    // The visibility hold has to go before SetCollidable(true) below. While it is set, that call
    // would just note the wish and leave the mover's state unchanged.
    mPedFlags &= ~(kFlagVisibilityHeld | kFlagVisibilityWanted | kFlagCollisionOverridden);
    mSavedCollisionMask = CollisionMask();
    SetPedFlag2(kFlag2Seen, false);
    SetPedFlag2(kFlag2FollowsMoving, true);
    mTaskByte = 0;
    mPedFlags &= ~(kFlagIgnoresDamage | kFlagFacesAim);

    SetCollisionSphere(kCollisionRadius);
    AddCollisionFlags(kCollisionFlags);
    SetCollidable(true);

    // At 100 per cent ScaleDamage returns amounts unchanged.
    mDamageMultiplier = static_cast<uint8_t>(kPercent);
    // Just the status and rolling counter fields are rewritten; the rest of the byte keeps its
    // value.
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
    // Neither 0 nor 1, so SelectIdleAnim uses the plain idle until a reroll picks one of the two.
    mAnimationChoice = kAnimationChoiceAfterReset;
    mDeadTimer = kDeadTimerFrames;
    mBulletProof = 0;
    mAttractorRecheck = 0;
    ClearContactSummary(mContactSummary);
}

// The clamped health is stored before Kill runs, so code called from there already reads 0.
// Setting 0 on a ped that is already dead does not kill it again.
void cPed::SetHealth(int32_t value) {
    mHealth = static_cast<uint8_t>(std::clamp<int32_t>(value, 0, kMaxHealth));
    if (value == 0 && IsAlive()) Kill();
}

// The multiplier is a percentage and the division truncates: 30 at 50 per cent gives 15. A hit
// that would round to nothing still costs one point, as 1 at 50 per cent gives a product of 50 and
// returns 1. An amount of 0 stays 0.
int32_t cPed::ScaleDamage(int32_t amount) {
    const int32_t product = amount * mDamageMultiplier;
    if (amount != 0 && product < static_cast<int32_t>(kPercent)) return 1;
    return product / static_cast<int32_t>(kPercent);
}

// Tells whether the kind's record fixes the asked body set. Without a loaded table or a record
// nothing is fixed, which leaves ChooseVariant free to choose.
bool cPed::KindLooks(bool variant1) const {
    const cPedInfo& info = PedInfo();
    if (!info.IsLoaded()) return false;
    const sPedInfoRecord* record = info.GetPedInfoRecord(mPedType, mPedModel);
    if (record == nullptr) return false;
    return (variant1 ? record->look1 : record->look0) != 0;
}

// False means the choice was refused and both body set and palettes stay as they were.
bool cPed::ChooseVariant(bool wantVariant1) {
    // A kind whose look fixes the asked body set was dressed by SetPedType.
    if (KindLooks(wantVariant1) || mPedType == kPoliceType || mPedModel == 3 || mPedModel == 4) return false;
    // Palettes are rerolled for set 1 just when the present one lies in the range that set 0 draws
    // from. A palette outside that range is kept.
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

// The first palette goes to both parts and to the upper part's second entry; the second palette is
// used by the lower part's second entry alone. Pass alsoDefaults as false for a passing change, so
// that RestorePalettes can still undo it.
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

// The base selects the block of palettes and the two draws are independent. The result becomes the
// default pair, so Respawn brings the same colours back.
void cPed::RandomisePalettes(uint8_t base) {
    const auto a = static_cast<uint8_t>(base + RandomPalette());
    const auto b = static_cast<uint8_t>(base + RandomPalette());
    SetPalettes(a, b, true);
}

void cPed::RestorePalettes() {
    SetPalettes(static_cast<uint8_t>(mDefaultPalettes[0]), static_cast<uint8_t>(mDefaultPalettes[1]), false);
}

// Shortening the delay also cuts a wait that is already running: a counter at 20 drops to 5 when
// the delay becomes 5. A longer delay leaves the running wait as it is.
void cPed::SetFireDelay(uint8_t frames) {
    mFireDelay = frames;
    mFireDelayCounter = std::min(mFireDelayCounter, frames);
}

// Unless it asks for a random draw, the mode is itself the colour number. The colour is stored
// even when the figure is switched off.
void cPed::SetTopFigureAllowed(bool on, int32_t mode) {
    SetPedFlag(kFlagDaytimeExtras, on);
    mTopFigure.colour =
        mode == kTopFigureRandomColour ? static_cast<uint8_t>(Random16B(kTopFigureColours)) : static_cast<uint8_t>(mode);
    mTopFigure.shown = on ? 1 : 0;
}

// A reroll takes effect even when keep is set; keep just leaves the caller's animation untouched.
// The low bit of the draw works as a coin toss, an even number choosing the alternative idle.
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

// The percentage is stored in whole steps: the division drops the remainder, and the clamp stops
// an oversized value from spilling into the other fields of the byte.
void cPed::SetStatusPercent(int32_t value) {
    const auto status = static_cast<uint8_t>(std::clamp<int32_t>(value / kStatusStep, 0, kStatusMask));
    mByteFlags = static_cast<uint8_t>((mByteFlags & ~kStatusMask) | status);
}

void cPed::SetBeingArrested(bool on, cPed*) { mBeingArrested = on ? 1 : 0; }

// The arguments take permissions away: true clears the matching flag and false sets it.
void cPed::SetFightBackFlags(bool a, bool b) {
    SetPedFlag2(kFlag2MayFightBack, !a);
    SetPedFlag2(kFlag2PoliceMayFightBack, !b);
}

// With a loaded table an unknown kind is refused before anything has changed. Without a table any
// pair is accepted, and the ped gets the built-in look, no record settings and empty hostile and
// friendly sets.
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
    // Stored before DressForType, which reads both members instead of taking arguments.
    mPedType = type;
    mPedModel = model;
    SetMayUseAttractors(IsCivilianKind(type, model));
    // The built-in look goes on first so that the record's body set, palettes and weapon can
    // override or add to it.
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
    // When a record sets both looks, look1 wins. It turns daytime extras off and keeps the
    // palettes, whereas look0 draws new ones.
    if (record->look1 != 0) {
        mPedVariant = 1;
        SetPedFlag(kFlagDaytimeExtras, false);
    } else if (record->look0 != 0) {
        mPedVariant = 0;
        RandomisePalettes(kVariant0PaletteBase);
    }
    // Palettes are recorded one higher than their number so that 0 can mean none: 5 selects
    // palette 4. This comes last, so it replaces colours drawn just above.
    if (record->palette1 != 0) {
        SetPalettes(static_cast<uint8_t>(record->palette1 - 1), static_cast<uint8_t>(record->palette2 - 1), true);
    }
    mHostileKinds = record->hostile;
    mFriendlyKinds = record->friendly;
    return true;
}

// Applies what is built in for a kind, without the table. Loops that find no matching model change
// nothing, so other models of type 1 keep the body set and palettes they had.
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
        // These types keep whatever look the ped already has.
        case 4:
        case 9:
            break;
        case kPoliceType: {
            mPedVariant = 1;
            SetPedFlag(kFlagDaytimeExtras, false);
            // The palette for a model that the table below does not list.
            uint8_t palette = kOtherPolicePalette;
            for (const sModelLook& look : kPoliceLooks) {
                if (look.model == mPedModel) palette = look.palette;
            }
            SetPalettes(palette, palette, true);
            // Model 0, for example, is given weapons 5 and 1 and then has 1 selected; model 1 gets
            // 13 and its selection is left alone. An unlisted model gets no weapons here.
            for (const sModelArms& arms : kPoliceArms) {
                if (arms.model != mPedModel) continue;
                for (const int32_t weapon : arms.weapons) {
                    if (weapon != kNone) GiveWeapon(weapon, cWeaponInventory::kUnlimitedAmmo, false);
                }
                // Comes after the giving loop so that the weapon to select is already in the
                // inventory.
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
        // Other types get body set 1 and keep their palettes.
        default:
            mPedVariant = 1;
            break;
    }
}

// --- lifecycle: the entity's and the mover's operations ---

void cPed::Remove() {
    // The ped gives up its ties to others before the mover removes it: first the held position,
    // then its seat, then its companion, which is deleted with it.
    SetTaskLocation(nullptr);
    if (auto* vehicle = dynamic_cast<cVehicle*>(GetVehicle())) vehicle->LeaveVehicle(*this, true, true);
    if (cEntity* companion = mCompanion.Get<cEntity>()) companion->Delete(false);
    cSimpleMover::Remove();
}

// The weapon steps run before the mover's own work and pass mWeaponControl along, so each works on
// what the one before left in it.
void cPed::ProcessEveryFrame() {
    mWeapons.Update(*this, mWeaponControl);
    ShotDecision(mWeaponControl, kShotGroupMain);
    mWeaponControl.UpdateTriggerEdges(*this);
    // A camera drew the ped this frame.
    if ((StateBits() & kStateSeen) != 0) {
        mViewScore = kInViewScore;
        // Unlike the score this mark does not fade: it stays set until Reset clears it.
        SetPedFlag2(kFlag2Seen, true);
    } else if (mViewScore != 0) {
        --mViewScore;
    }
    cSimpleMover::ProcessEveryFrame();
}

void cPed::UpdateTriggers() {
    cEntityListener* listener = Listener();
    // Triggers live in the listener, so a ped without one has nothing to test.
    if (listener == nullptr) return;
    // Seated peds are measured by their vehicle, so riding into an area can fire the ped's own
    // triggers.
    cEntity& outer = *GetControllingEntity();
    UpdateAreaTriggers(listener->areaTriggers, outer);
    UpdateDistanceTriggers(listener->distanceTriggers, outer);
}

// Tasks go first because the ped may no longer exist after the mover's Delete.
void cPed::Delete(bool now) {
    mTasks.AbortAll();
    cSimpleMover::Delete(now);
}

void cPed::SetPosition(const sFixedVector& position) {
    cSimpleMover::SetPosition(position);
    // Moves the frame's starting point along, so that being placed does not count as movement
    // within the frame. It is read back from the matrix to match what the mover stored.
    mFrameStartPosition = GetMatrix().t;
}

void cPed::SetHeading(int32_t angle) {
    cSimpleMover::SetHeading(angle);
    // The aim is kept apart from the heading, so without this it would still point the old way.
    mAimDirection = GetForward();
}

void cPed::OnShutdown() { SetVehicle(nullptr, true); }

// SetVehicle raises mVehicleChanging on entering and clears it on leaving. The ped thus stays out
// of collisions while seated, whatever the mover's own flag says.
bool cPed::IsCollidable() const { return mVehicleChanging == 0 && cSimpleMover::IsCollidable(); }

// Two peds without a collective are not attached to each other, hence the null test before the
// comparison.
bool cPed::IsAttachedTo(const cEntity& other) const {
    const cWeakPtrTarget* collective = GetCollective();
    return collective != nullptr && collective == other.GetCollective();
}

void cPed::OnWorldOwned() {
    // The slot must be remembered because UnregisterPed needs it to take the ped out again.
    const uint8_t slot = RegisterPed(RandomPedList(), *this);
    mPedFlags = (mPedFlags & ~kPopulationSlotMask) | (uint64_t{slot} << kPopulationSlotShift);
}

void cPed::OnWorldReleased() {
    UnregisterPed(RandomPedList(), *this, PopulationSlot());
    // With the slot set back to none, the destructor does not unregister the ped a second time.
    mPedFlags = (mPedFlags & ~kPopulationSlotMask) | (uint64_t{kNoPopulationSlot} << kPopulationSlotShift);
}

void cPed::AbortTasks() { mTasks.AbortAll(); }

void cPed::JoinCollective(cWeakPtrTarget* collective) {
    cSimpleMover::JoinCollective(collective);
    // A collective without a position leaves the present task location alone.
    if (iPosition* location = CollectiveLocation(collective)) SetTaskLocation(location);
}

void cPed::LeaveCollective() {
    // A location set from elsewhere survives leaving the group. The comparison has to come before
    // the mover's call, which ends the membership that GetCollective reports.
    if (mTaskLocation != nullptr && mTaskLocation == CollectiveLocation(GetCollective())) SetTaskLocation(nullptr);
    cSimpleMover::LeaveCollective();
}

// The full ground probe: whatever the ped was hanging on may have left it
// above a roof or a mesh.
void cPed::Detach() {
    cSimpleMover::Detach();
    const sFixedVector feet = GetMatrix().t;
    const sContact ground = CollisionWorld().GetGroundAt({feet.x, feet.y, feet.z + kDetachProbeHeight}, 0);
    // The ped is only ever lifted: ground at or below the feet leaves it where it is.
    if (ground.point.z > feet.z) SetPosition({feet.x, feet.y, ground.point.z});
}

void cPed::SetCollidable(bool flag) {
    if ((mPedFlags & kFlagVisibilityHeld) != 0) {
        // While visibility is held the request is stored as a wish and does not reach the mover.
        SetPedFlag(kFlagVisibilityWanted, flag);
        return;
    }
    cSimpleMover::SetCollidable(flag);
}

// On foot the ped controls itself; seated it is represented by the vehicle, even as a passenger.
cEntity* cPed::GetControllingEntity() {
    cEntity* vehicle = GetVehicle();
    return vehicle != nullptr ? vehicle : this;
}

// A ped counts as its own driver, so a caller holding a ped or a vehicle can ask both the same
// question.
cEntity* cPed::GetDriver() const { return const_cast<cPed*>(this); }

int32_t cPed::GetWeaponRange() const { return GetWeaponInfo(mWeapons.GetCurrentWeaponType()).range; }

void cPed::SetAlive() {
    cSimpleMover::SetAlive();
    SetCollidable(true);
    // Read after the mover has changed the state, so the task manager sees the ped as it is now.
    mTasks.SetAcceptsAnyTask(IsAlive());
}

void cPed::UpdateOnScreen() {
    if (GetVehicle() != nullptr) return;
    cSimpleMover::UpdateOnScreen();
}

// Police are ruled out here even if the mover's flag would allow it.
bool cPed::CanUseAttractors() const { return cSimpleMover::CanUseAttractors() && mPedType != kPoliceType; }

// The ped's position is at its feet, so the centre lies one radius above it.
sFixedVector cPed::GetCentre() const {
    const sFixedVector& position = GetPosition();
    return {position.x, position.y, position.z + GetRadius()};
}

void cPed::FollowParentRigid(cEntity& parent, const sShortVector& forward, const sFixedVector& offset) {
    cSimpleMover::FollowParentRigid(parent, forward, offset);
    // The parent may have turned the ped, so the aim is brought into line as in SetHeading.
    mAimDirection = GetForward();
}

// --- the operations the ped adds ---

void cPed::FlashScreen(int32_t level, cEntity* attacker, bool) { MakeDazed(level, attacker); }

void cPed::MakeDazed(int32_t frames, cEntity* source) {
    auto* dazed = new cDazed(kTaskOptionsCommon, this, frames, source);
    // The override slot is used with replace set, so a new daze takes the place of an earlier one.
    // A refused task still belongs to this function and is deleted.
    if (dazed != nullptr && !GiveTask(dazed, cTaskManager::kOverrideSlot, true)) delete dazed;
}

// A daze given this frame counts before the holder starts it.
bool cPed::IsDazed() const { return mTasks.FindTask(cTaskManager::kOverrideSlot, &cDazed::kTypeTag, true); }

void cPed::SetCompanion(bool flag, cPed*) { SetPedFlag(kFlagHasCompanion, flag); }

int32_t cPed::GiveWeapon(int32_t type, int32_t ammo, bool replace) { return mWeapons.GiveWeapon(type, ammo, replace); }

// The position is not used: a ped just posts the request to its listener.
void cPed::StartLookCamera(const sFixedVector&) { PostPedEvent(kPedEventLookRequest); }

void cPed::StartFollowCamera() { PostPedEvent(kPedEventFollowRequest); }

void cPed::ApplyImpact(int32_t, bool) {}

int32_t cPed::SelectActionAnim(uint16_t&, uint16_t&) { return 0; }

// --- weapons, cone and lifecycle members ---

void cPed::SetConeTarget(cEntity* target) { mSensorCone.LockTarget(target); }

void cPed::ResetCone() {
    mSensorCone.Unlock();
    mSensorCone.ClearTargets();
}

// The lower part stands in for the upper one once kFlagLimbSevered1 is set. Frame 30 itself still
// counts as early.
bool cPed::IsSpritePartEarlyFrame() const {
    const sPedSpritePart& part = (mPedFlags & kFlagLimbSevered1) != 0 ? mLowerSprite : mUpperSprite;
    return part.frame <= kEarlyFrameLimit;
}

cEntity* cPed::GetCompanionEntity() const { return mCompanion.Get<cEntity>(); }

cEntity* cPed::GetAttachedFire() const { return mAttachedFire.Get<cEntity>(); }



// --- tasks ---

namespace {

// The idle kind of a ped's default idle.
constexpr uint16_t kDefaultIdleKind = 4;
constexpr uint32_t kFollowOptions = 0x4000043B;
constexpr uint8_t kWanderChat = 1;
// The lying pose of a dead ped.
constexpr uint16_t kLyingAnimationKind = 0;
constexpr uint8_t kLyingAnimationPriority = 1;

// The leader of the ped's group, when it has one other than the ped.
cEntity* LeaderToFollow(const cPed& ped) {
    const cWeakPtrTarget* collective = ped.GetCollective();
    cEntity* leader = nullptr;
    int32_t range = 0;
    // A leader gets null for its own group, as it would otherwise be told to follow itself.
    if (collective == nullptr || !GetCollectiveLeader(*collective, leader, range) || leader == &ped) return nullptr;
    return leader;
}

// A random-cruise driver drives at 90 per cent of the class speed, plus up
// to a fifth of a unit.
constexpr uint32_t kRandomCruisePercent = 90;
constexpr uint32_t kRandomCruiseSpread = 20;
// Far enough that the next integration takes a full ground probe.
constexpr int32_t kGroundProbeMoveAway = 100 * kOne;

}  // namespace

// False means that the entity has no task list or the list refused the task. The task then still
// belongs to the caller, who must delete it.
bool cPed::GiveTask(cEntity& owner, iAITask* task, int32_t slot, bool replace) {
    cTaskManager* tasks = owner.GetTaskList();
    return tasks != nullptr && tasks->SetTask(task, slot, replace);
}

// The ped must be alive, on foot and of exactly this type id, so derived types with their own id
// are left out. It must be neither at an attractor nor cooling down from one.
bool cPed::IsAvailableForPairing() const {
    if (GetVehicle() != nullptr || GetTypeId() != kTypeId || !IsAlive()) return false;
    if (IsUsingAttractor() || AttractorCooldown() != 0) return false;
    // A task waiting to start blocks pairing as much as a running one, since it would soon take
    // the slot.
    return mTasks.RunningRoot(cTaskManager::kSecondarySlot) == nullptr &&
           mTasks.PendingRoot(cTaskManager::kSecondarySlot) == nullptr;
}

void cPed::RunTasks(sProcessContext& context) {
    if (!mTasks.HasAnyTask()) {
        GiveDefaultTask(false, false);
        // The default may have been refused, so there can still be nothing to run. If it was
        // taken, it is processed in this same call.
        if (!mTasks.HasAnyTask()) return;
    }
    mTasks.Process(context);
}

// The countdown restarts once it has offered the routine.
void cPed::UpdateIdleCountdown() {
    // Death or movement starts the wait over from its full length, so the ped must stay at rest
    // for all of it.
    if (!IsAlive() || !IsAtRest()) {
        mIdleCountdown = kIdleCountdownFrames;
        return;
    }
    // A ped at shift s runs once in 2^s frames, so it takes off the frames it skipped too: 4 per
    // call at shift 2. The wait lasts equally long at every rate.
    mIdleCountdown -= 1 << UpdateShift();
    if (mIdleCountdown > 0) return;
    mIdleCountdown = kIdleCountdownFrames;
    if (CanStartRoutine()) mTasks.StartRoutine();
}

bool cPed::HasDazedInEntry(int32_t entry, bool pendingToo) const {
    const cTaskManager* tasks = GetActiveTaskList();
    return tasks != nullptr && tasks->FindTask(entry, &cDazed::kTypeTag, pendingToo);
}

// The caller receives the new task and owns it until a task list accepts it.
iAITask* cPed::MakeKillTask(const sAITarget& target, uint32_t flags, uint8_t giveUpOutOfRange) {
    return new cKill(target, flags, giveUpOutOfRange);
}

bool cPed::FollowsCollective() const {
    const cWeakPtrTarget* collective = GetCollective();
    return collective != nullptr && CollectiveFollowsLeader(*collective);
}

iAITask* cPed::MakeCollectiveTask() {
    cEntity* leader = LeaderToFollow(*this);
    if (leader == nullptr) return new cIdle(kDefaultIdleKind);
    // A leader was found through the collective, so GetCollective cannot be null here.
    return new cFollow(leader, GetFormationOffset(*GetCollective(), *this), kFollowOptions);
}

iAITask* cPed::MakeWanderTask() {
    if (mPedType == kPoliceType) return new cEnforcerWanderRoads(this, kTaskOptionsCommon, kWanderChat);
    return new cWanderPath(this, kTaskOptionsCommon, kWanderChat);
}

iAITask* cPed::MakeVehicleTask(cEntity& vehicle, bool scripted) {
    auto* car = dynamic_cast<cVehicle*>(&vehicle);
    const bool driver = car != nullptr && car->GetDriver() == this;
    const bool driveBy = (mPedFlags & kFlagDriveByAllowed) != 0;
    // For a scripted ped the order decides: following a leader comes first, then shooting from a
    // passenger seat, then the driving task. Being idle is left for an entity that is not a
    // cVehicle.
    if (scripted) {
        // A group with nobody to follow would leave a seated member only an
        // idle, which the idle routine turns into getting out of a stopped
        // vehicle: a script that seated its escort in the player's car would
        // see him climb straight out again. Without a leader he takes the
        // seated choices below, as a ped outside a group does.
        if (FollowsCollective() && LeaderToFollow(*this) != nullptr) return MakeCollectiveTask();
        if (driveBy && !driver) return new cAIDriveBy();
        if (car != nullptr) return CreateDefaultDrivingTask(*car, kTaskOptionsCommon, false);
        return new cIdle(kDefaultIdleKind);
    }
    if (driver) {
        uint32_t speed = car->GetClassSpeed();
        if (car->HasRandomCruise() && !car->IsMissionVehicle()) {
            // The draw is added before the division, so it can lift the result by at most one. A
            // class speed of 50 gives 4500 plus at most 19, which is 45; 51 gives 4590, which
            // becomes 46 once the draw is 10 or more.
            speed = (speed * kRandomCruisePercent + Random16A(kRandomCruiseSpread)) / kPercent;
        }
        car->SetCruiseSpeed(static_cast<uint8_t>(speed));
        return CreateDefaultDrivingTask(*car, kTaskOptionsCommon, false);
    }
    // A passenger in a group stays idle here even when allowed to shoot.
    if (!driveBy || GetCollective() != nullptr) return new cIdle(kDefaultIdleKind);
    return new cAIDriveBy();
}

// With force the new task replaces what the primary slot holds. With ignoreScript a held ped is
// not treated as scripted, though its hold still counts in the on-foot choice further down.
void cPed::GiveDefaultTask(bool force, bool ignoreScript) {
    const bool scripted = ScriptRefs() > 0 && !ignoreScript;
    iAITask* task = nullptr;
    // Tested before the seat, so a dead ped in a vehicle is given the lying pose and no driving
    // task. The pose keeps the direction the ped faces.
    if (!IsAlive()) {
        const sShortVector forward = GetForward();
        task = new cAnimation(kLyingAnimationKind, this, {forward.x, forward.y, forward.z}, kLyingAnimationPriority, 0,
                              cAnimation::eTurn::kKeep);
    } else if (cEntity* vehicle = GetVehicle()) {
        task = MakeVehicleTask(*vehicle, scripted);
    } else if (scripted) {
        task = FollowsCollective() ? MakeCollectiveTask() : new cIdle(kDefaultIdleKind);
    } else if (ScriptRefs() > 0) {
        // A held ped that scripts let go of for now wanders off only when it
        // was getting in or out of a vehicle.
        const cTaskManager* tasks = GetActiveTaskList();
        const bool changingVehicle =
            tasks != nullptr && (tasks->FindTask(cTaskManager::kPrimarySlot, &cExitCar::kTypeTag, true) ||
                                 tasks->FindTask(cTaskManager::kPrimarySlot, &cNewGetInVehicle::kTypeTag, true));
        task = changingVehicle ? MakeWanderTask() : new cIdle(kDefaultIdleKind);
    } else {
        task = MakeWanderTask();
    }
    // A refused task was never handed over, so it is deleted here.
    if (task != nullptr && !GiveTask(task, cTaskManager::kPrimarySlot, force)) delete task;
}

void cPed::Respawn(const sFixedVector& position, bool keepWeapons) {
    // A ped that comes back does not bring the fire it died or was taken in.
    Extinguish();
    // Life has to return before the default task is chosen below, which would otherwise be the
    // lying pose.
    if (!IsAlive()) SetAlive();
    Reset();
    if (!keepWeapons) mWeapons.Reset();
    // Placed after Reset, which zeroes the frame's starting point; SetPosition fills it again with
    // the new place.
    SetPosition(position);
    const cTaskManager* tasks = GetActiveTaskList();
    // A primary task that is running or waiting is kept. Just an empty slot gets the default.
    if (tasks == nullptr || (tasks->RunningRoot(cTaskManager::kPrimarySlot) == nullptr &&
                             tasks->PendingRoot(cTaskManager::kPrimarySlot) == nullptr)) {
        GiveDefaultTask(false, ScriptRefs() == 0);
    }
    // Reset does not touch gravity, so a ped that had it switched off needs it set here.
    mPedFlags |= kFlagGravity;
    RestorePalettes();
    mGroundProbePosition = {position.x, position.y, position.z + kGroundProbeMoveAway};
}

// --- vehicle ---

void cPed::SetVehicle(cEntity* vehicle, bool notify) {
    cEntity* current = GetVehicle();
    // Players also record their vehicle's handling, so the call needs to know whether this ped is
    // one.
    auto* player = dynamic_cast<cPlayer*>(this);
    sPlayerVehicleControl* playerRecord = player != nullptr ? &player->GetVehicleControlState() : nullptr;
    if (vehicle != nullptr) {
        // Entering the vehicle the ped sits in again changes nothing, so a
        // held ped never holds its vehicle twice; entering another leaves
        // the old one first.
        if (vehicle == current) return;
        // Goes through the leaving branch below, which gives back the hold on the old vehicle
        // before one is taken on the new.
        if (current != nullptr) SetVehicle(nullptr, notify);
        // Paired with ReleaseVehicleHold on leaving. A ped first held while already seated adds
        // this hold in OnFirstScriptRef.
        if (ScriptRefs() > 0) vehicle->AddScriptRef();
        mVehicle.Assign(vehicle);
        SetMode(UpdateShift());
        mVehicleChanging = 1;
        auto* car = dynamic_cast<cVehicle*>(vehicle);
        // Any entity can serve as the seat, but handling and attractor use exist just for a
        // cVehicle.
        if (car == nullptr) return;
        if (playerRecord != nullptr) playerRecord->handling = car->GetHandling();
        car->RefreshMayUseAttractors();
        return;
    }
    // Clearing the seat of a ped without a vehicle still lowers the mark that keeps it out of
    // collisions.
    if (current == nullptr) {
        mVehicleChanging = 0;
        return;
    }
    // Runs while mVehicle still names the vehicle, so the exit code can ask the ped about it.
    OnExitVehicle(*current, notify);
    if (playerRecord != nullptr) playerRecord->handling = sPlayerVehicleControl::kNoHandling;
    mVehicle.Assign(nullptr);
    mVehicleChanging = 0;
    // Refreshed before the hold goes: the last release may hand the vehicle
    // to its deletion.
    if (auto* car = dynamic_cast<cVehicle*>(current)) car->RefreshMayUseAttractors();
    if (ScriptRefs() > 0) ReleaseVehicleHold(*current, IsWorldOwned() || IsPlayerTypeId(GetTypeId()));
}

void cPed::OnLeftVehicle(cEntity* vehicle, bool notify) {
    // Leaving the current vehicle goes through SetVehicle with all its releases. For another
    // vehicle just the exit step runs, and with no vehicle at all just the event is posted.
    if (vehicle != nullptr && GetVehicle() == vehicle) {
        SetVehicle(nullptr, notify);
    } else if (vehicle != nullptr) {
        OnExitVehicle(*vehicle, notify);
    } else if (notify) {
        PostPedEvent(kPedEventLeftVehicle);
    }
}

void cPed::ReleaseVehicleHold(cEntity& vehicle, bool handBack) {
    // When the script's hold is the last one, the vehicle is made world-owned before it is
    // released, so the world takes it over. The count must be read before the release lowers it.
    if (vehicle.ScriptRefs() == 1 && handBack) vehicle.SetWorldOwned(true);
    vehicle.ReleaseScriptRef();
}

bool cPed::IsInWaterWithoutBoat() const {
    const cEntity* vehicle = GetVehicle();
    if (vehicle == nullptr) return IsInWater();
    // Being in a boat never counts, even when the boat itself reports water. In another vehicle it
    // is enough that either the ped or the vehicle is in it.
    if (IsBoatTypeId(vehicle->GetTypeId())) return false;
    return IsInWater() || vehicle->IsInWater();
}

// --- script hold ---

void cPed::OnFirstScriptRef() {
    // A script's first hold pins the ped, keeps it away from attractors and switches it to the
    // held speed, style and update level. OnLastScriptRef undoes these, so a setting added to one
    // needs its counterpart in the other.
    PinForScript();
    SetMayUseAttractors(false);
    mMaxSpeedIndex = kHeldMaxSpeedIndex;
    mMovementStyle = kHeldMovementStyle;
    mUpdateLevel = kHeldUpdateLevel;
    // The vehicle is held along with the ped, so it cannot be dropped while a scripted ped sits in
    // it.
    if (cEntity* vehicle = GetVehicle()) vehicle->AddScriptRef();
    cSimpleMover::OnFirstScriptRef();
}

void cPed::OnLastScriptRef() {
    // Derived from the kind again, since the value from before the hold was not saved.
    SetMayUseAttractors(IsCivilianKind(mPedType, mPedModel));
    ReleaseFromScript();
    mMaxSpeedIndex = kFreeMaxSpeedIndex;
    mMovementStyle = 0;
    mUpdateLevel = kFreeUpdateLevel;
    ResetCone();
    // The mover's release may delete a player at once: what the vehicle's
    // release needs is taken first.
    cEntity* vehicle = GetVehicle();
    const bool isPlayer = IsPlayerTypeId(GetTypeId());
    cSimpleMover::OnLastScriptRef();
    // Uses just the local copies, because the ped may already be gone. Whether to hand back is
    // therefore asked of the vehicle itself, unlike in SetVehicle.
    if (vehicle != nullptr) ReleaseVehicleHold(*vehicle, vehicle->IsWorldOwned() || isPlayer);
}

void cPed::SetPlayerIndex(uint8_t index) {
    cSimpleMover::SetPlayerIndex(index);
    // An empty player slot has no zone wealth to go by, so the money class stays.
    if (PlayerTable().Get(index) == nullptr) return;
    const uint8_t wealth = NavigationZones().GetValueForPlayer(index);
    const uint8_t moneyClass = MoneyClassFor(wealth, Random16A(kPercent), GetMoneyClass());
    mByteFlags = static_cast<uint8_t>((mByteFlags & ~(0x3u << kMoneyClassShift)) | (moneyClass << kMoneyClassShift));
}

uint8_t cPed::MoneyClassFor(uint8_t wealth, uint32_t roll, uint8_t moneyClass) {
    // The class below the first cut, below the second, and from it on.
    struct sMoneyRow {
        uint8_t firstCut;
        uint8_t secondCut;
        uint8_t classes[3];
    };
    // One row per wealth value. The first row's second cut is 100, so a percentage roll below 100
    // cannot reach its third class.
    static constexpr sMoneyRow kRows[] = {
        {70, 100, {0, 1, 1}},
        {60, 80, {0, 1, 2}},
        {50, 85, {0, 2, 3}},
        {50, 65, {0, 2, 3}},
    };
    // A wealth without a row keeps the class the ped had.
    if (wealth >= std::size(kRows)) return moneyClass;
    const sMoneyRow& row = kRows[wealth];
    // With wealth 1 the cuts are 60 and 80: a roll of 59 gives class 0, 60 gives class 1 and 80
    // gives class 2.
    return row.classes[roll < row.firstCut ? 0 : (roll < row.secondCut ? 1 : 2)];
}

// --- kinds, hostility and fighting back ---

void cPed::NoteHostileSetChange(bool hadHostileKinds) {
    // The monitor is refreshed just when the set goes from empty to filled or back, not for a
    // further kind in a filled set. Callers must therefore read HasHostileKinds before they edit.
    if (hadHostileKinds == HasHostileKinds()) return;
    if (cTaskManager* tasks = GetTaskList()) tasks->RefreshAmbientMonitor();
}

bool cPed::SetHostileKind(int32_t type, int32_t model, bool on) {
    const bool had = HasHostileKinds();
    const bool done = on ? SetKindBit(mHostileKinds, type, model) : ClearKindBit(mHostileKinds, type, model);
    NoteHostileSetChange(had);
    return done;
}

void cPed::ClearHostileKinds() {
    const bool had = HasHostileKinds();
    ClearKindSet(mHostileKinds);
    NoteHostileSetChange(had);
}

// Friendly kinds have no part in the ambient monitor's refresh, so no change is reported.
bool cPed::SetFriendlyKind(int32_t type, int32_t model, bool on) {
    return on ? SetKindBit(mFriendlyKinds, type, model) : ClearKindBit(mFriendlyKinds, type, model);
}

void cPed::ClearFriendlyKinds() { ClearKindSet(mFriendlyKinds); }

bool cPed::SetHostileKindsFromType(int32_t type, int32_t model) {
    const bool had = HasHostileKinds();
    const bool done = PedInfo().ReadKindSet(mHostileKinds, type, model, true);
    NoteHostileSetChange(had);
    return done;
}

bool cPed::IsHostile(const cEntity* entity) const {
    if (entity == nullptr) return false;
    int32_t type = 0;
    int32_t model = 0;
    if (const auto* ped = dynamic_cast<const cPed*>(entity)) {
        type = ped->GetPedType();
        model = ped->GetPedModel();
    } else if (const auto* car = dynamic_cast<const cVehicle*>(entity)) {
        type = car->GetDriverPedType();
        model = car->GetDriverPedVariant();
    } else {
        return false;
    }
    // The pair is checked first, so an invalid kind is simply not hostile and is not used to pick
    // a bit.
    return PedInfo().IsKind(type, model) && TestKindBit(mHostileKinds, type, model);
}

// The permission is read from the attacker's flags, not from this ped's. An attacker that is not a
// ped can be fought; police additionally need the attacker's police flag.
bool cPed::CanFightBack(const cEntity* attacker) const {
    const auto* ped = dynamic_cast<const cPed*>(attacker);
    if (ped == nullptr) return true;
    if ((ped->PedFlags2() & kFlag2MayFightBack) == 0) return false;
    return mPedType != kPoliceType || (ped->PedFlags2() & kFlag2PoliceMayFightBack) != 0;
}

// --- weapons, aiming and the task location ---

void cPed::SetMissedTarget(cEntity* target) {
    mWeapons.SetMissedTarget();
    // While the timer runs the first missed target is kept and later ones are not stored, though
    // the weapons are told of each miss.
    if (mMissedTargetTimer != 0) return;
    mMissedTarget.Assign(target);
    mMissedTargetTimer = kMissedTargetFrames;
}

bool cPed::IsUpperPartMarked() const {
    constexpr uint8_t kMarked = 3;
    return mUpperSprite.markers[0] == kMarked || mUpperSprite.markers[1] == kMarked;
}

void cPed::SetTaskLocation(iPosition* location) {
    if (location == mTaskLocation) return;
    // The new position is held before the old one is released, so the member never names a record
    // that this ped does not hold. Setting the same location again returns above and takes no
    // second hold.
    if (location != nullptr) HoldPosition(*location);
    ReleasePosition(mTaskLocation);
    mTaskLocation = location;
}

// --- what the script commands set and read ---

void cPed::SetMoneyClass(uint8_t moneyClass) {
    // A class without an entry in the loot table is ignored. Accepted values must fit the two bits
    // cleared below.
    if (moneyClass >= std::size(kLootMoney)) return;
    mByteFlags = static_cast<uint8_t>((mByteFlags & ~(0x3u << kMoneyClassShift)) | (moneyClass << kMoneyClassShift));
}

bool cPed::SetAIFlag(int32_t flag) {
    if (flag < 0 || flag >= kAIFlagCount) return false;
    const bool had = HasHostileKinds();
    // These flags are the bits of the hostile set, eight to a byte: flag 10 is bit 2 of byte 1.
    // Setting one can thus make the ped hostile to a kind, which is why the change is reported.
    mHostileKinds[static_cast<size_t>(flag >> 3)] |= static_cast<uint8_t>(1u << (flag & 7));
    NoteHostileSetChange(had);
    return true;
}

bool cPed::ClearAIFlag(int32_t flag) {
    if (flag < 0 || flag >= kAIFlagCount) return false;
    const bool had = HasHostileKinds();
    // Clearing the last bit empties the set, so this is reported as well.
    mHostileKinds[static_cast<size_t>(flag >> 3)] &= static_cast<uint8_t>(~(1u << (flag & 7)));
    NoteHostileSetChange(had);
    return true;
}

bool cPed::TestAIFlag(int32_t flag) const {
    if (flag < 0 || flag >= kAIFlagCount) return false;
    return (mHostileKinds[static_cast<size_t>(flag >> 3)] >> (flag & 7) & 1u) != 0;
}

bool cPed::HasResuscitationBlockingState() const {
    constexpr uint64_t kBlocking = kFlagDismembered | kFlagLimbSevered1 | kFlagLimbSevered2 | kFlagDiedBurning;
    return mInjured != 0 || (mPedFlags & kBlocking) != 0;
}

// --- listener ---

cEntityListener* cPed::CreateListener() { return new cPedListener(); }

// Every listener a ped has was made by its CreateListener.
cPedListener* cPed::GetPedListener() const { return static_cast<cPedListener*>(Listener()); }

cPedListener& cPed::GetOrCreateListener() { return static_cast<cPedListener&>(GetListener()); }

// Subscribing asks for a listener through GetListener, while posting makes do without one. Peds
// that nobody listens to can so go without.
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

// Listens for the event that is posted as kPedEventLockedOn.
bool cPed::SubscribeWord13(const sCallbackHandle& handle) { return SubscribePedEvent(kPedEventLockedOn, handle); }

bool cPed::SubscribeMoveFinished(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventMoveFinished, handle);
}

bool cPed::SubscribeLanded(const sCallbackHandle& handle) { return SubscribePedEvent(kPedEventLanded, handle); }

bool cPed::SubscribeCollisionThreat(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventCollisionThreat, handle);
}

bool cPed::SubscribeThreatened(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventThreatened, handle);
}

bool cPed::SubscribeOutOfRange(const sCallbackHandle& handle) {
    return SubscribePedEvent(kPedEventOutOfRange, handle);
}

void cPed::PostPedEvent(uint8_t word) {
    // Without a listener nobody can be waiting, so the event is dropped. A word beyond the list is
    // ignored too.
    if (cPedListener* listener = GetPedListener(); listener != nullptr && word < kPedEventCount) {
        ::PostEvent(listener->PedEvent(word));
    }
}

void cPed::PostEnterFailed() { PostPedEvent(kPedEventEnterFailed); }

void PostKnockedDown(cPed& ped) { ped.PostPedEvent(kPedEventKnockedDown); }

void PostSawTarget(cPed& ped) { ped.PostPedEvent(kPedEventSawTarget); }

void PostThreatened(cPed& ped) { ped.PostPedEvent(kPedEventThreatened); }

void cPed::ReceiveThreatStimulus(cEntity* source, int32_t kind, int32_t value) {
    mThreatStimulus.source.Assign(source);
    mThreatStimulus.kind = kind;
    mThreatStimulus.value = value;
    // Just the latest stimulus is kept. The count lets a reader notice a new one even when source,
    // kind and value are the same as before.
    ++mThreatStimulus.count;
}

// --- statics ---

void ResetPedStatics() {
    gSlotFlags.Reset();
    // Peds still alive keep their shift and phase but are no longer counted; the clamp in
    // AddPhaseLoad covers their later departure.
    cPed::ResetPhaseCounters();
}

bool PedSlotFlag(int32_t slot) { return gSlotFlags.Get(slot); }

void SetPedSlotFlag(int32_t slot, bool on) { gSlotFlags.Set(slot, on); }
