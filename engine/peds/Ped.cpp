#include "engine/peds/Ped.h"

#include <algorithm>
#include <array>
#include <climits>

#include "engine/core/EventDispatcher.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/SlotFlags.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/PedListener.h"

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

}  // namespace

cPed::cPed(uint8_t listIndex, uint8_t phaseCounter) : cSimpleMover(listIndex, phaseCounter) {
    // A new ped runs every frame: it counts in every phase slot.
    AddPhaseLoad(UpdateShift(), UpdatePhase(), 1);
    mTopFigure.colour = static_cast<uint8_t>(Random16B(kTopFigureColours));
    mPedFlags |= kFlagDismemberable | kFlagFollowsGround | kFlagGravity;
    mGroundNormal = {0, 0, kOne};
    ChooseVariant(Random16A(kPercent) > kVariant1Above);
    Reset();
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
}

cPed::~cPed() { AddPhaseLoad(UpdateShift(), UpdatePhase(), -1); }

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
    SetPedFlag(kFlagDropsWeapons, record->dropsWeapons != 0);
    mHitChance = record->hitChance;
    SetFireDelay(record->fireDelay);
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
