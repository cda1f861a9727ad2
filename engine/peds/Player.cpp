#include "engine/peds/Player.h"

#include <algorithm>
#include <limits>

#include "engine/ai/ExitCar.h"
#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/ai/Idle.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/PlayerInVehicle.h"
#include "engine/ai/PlayerInVehicleHotwire.h"
#include "engine/ai/PlayerOnFoot.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/FrameSpans.h"
#include "engine/core/GameStats.h"
#include "engine/core/HudRequests.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/ScreenMessages.h"
#include "engine/core/TradeMgr.h"
#include "engine/core/WorldReports.h"
#include "engine/core/Zones.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/PedDamage.h"
#include "engine/peds/PlayerInput.h"
#include "engine/peds/PlayerListener.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/PlayerVehicleState.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ContainerController.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/ProcessContext.h"

namespace {

struct sPlayerClassRegistration {
    sPlayerClassRegistration() { RegisterProcessClass(cPlayer::kTypeId, kPlayersPool, cPed::kTypeId, "cPlayer"); }
};
const sPlayerClassRegistration gPlayerClassRegistration;

static_assert(sizeof(cPlayer) <= kEntityPoolUnits[kPlayersPool]);
static_assert(sizeof(cPlayerListener) <= 800);

constexpr int32_t kPercent = 100;
// Damage kinds that reach the ped at full strength.
constexpr int32_t kUnscaledKinds[] = {4, 6, 15};
// Activity 3's medal level 3 keeps proof bit 3; activity 2's gives ped
// flags bit 4 at each reset.
constexpr uint32_t kProofActivity = 3;
constexpr uint16_t kRewardProofMask = 1u << 3;
constexpr uint32_t kRewardActivity = 2;
constexpr uint8_t kGoldMedal = 3;
// The flash of FlashScreen never passes this level.
constexpr int32_t kMaxFlashLevel = 127;
// The PDA's HUD screen: the player's touch overlay sits on it, and the
// hot-wiring and sinking-car mini-games open only from it.
constexpr int32_t kHudApp = 16;
// The hot-wiring mini-game's PDA app, the screen the player's own hot-wire
// task opens too.
constexpr int32_t kHotwireApp = cPlayerInVehicleHotwire::kHotwireAppId;
// Vehicle classes that never need hot-wiring, and the lock kind of the
// vehicle information that cannot be hot-wired.
constexpr int32_t kFirstNoHotwireType = 41;
constexpr int32_t kLastNoHotwireType = 43;
constexpr uint8_t kUnpickableLock = 4;
// The sinking car's mini-game, which a sinking vehicle opens by itself.
constexpr int32_t kSinkingCarApp = 85;
// Driving a vehicle with its alarm going is this crime, every eighth frame.
constexpr int32_t kAlarmCrime = 12;
constexpr uint32_t kAlarmCrimeFrameMask = 7;

// Idle animations of the player (variant-relative).
constexpr uint16_t kIdleChoiceAnimations[] = {233, 243};
constexpr uint8_t kIdleChoiceSwitched = 2;
constexpr uint32_t kSwitchesForIdleChoice = 3;
// Action animations while the face-aim flag is up, by weapon type.
constexpr uint16_t kAimAnimTwoHanded = 234;  // types 5 and 7
constexpr uint16_t kAimAnimHeavy = 239;      // types 8 and 9
constexpr uint16_t kAimAnimType6 = 231;
constexpr uint16_t kCountdownUpper = 104;
constexpr uint16_t kCountdownLower = 105;
constexpr uint8_t kSprintSpeedIndex = 3;

// The kick: a fallen ped within 2.0 units in the plane (4.12 squared).
constexpr int64_t kKickReachSquared = 16384;
constexpr int32_t kKickDamageKind = 20;
constexpr int32_t kKickReaction = 7;

// A shock: aimed ones act only for values in this range and strike 2.0
// units about a point two units ahead; others strike 2.7 units about the
// player. Radii squared in 4.12.
constexpr int32_t kAimedImpactLowest = -2867;
constexpr int32_t kAimedImpactHighest = -409;
constexpr int32_t kAimedImpactReach = 2;
constexpr int64_t kAimedImpactRadiusSquared = 16384;
constexpr int64_t kImpactRadiusSquared = 29859;
// Wide enough for either shock's sector walk: 2.7 units.
constexpr int32_t kImpactSearchRadius = 11060;
// The lines to a victim run 2.0 units above the ground, and meet only the
// world's static geometry, as a shot's line does.
constexpr int32_t kImpactLineLift = 2 * kFixedOne;
constexpr uint32_t kImpactLineFlags = 0x40001F00;
constexpr uint16_t kImpactSound = 35;
constexpr int32_t kImpactSoundVolume = 127;
constexpr int32_t kImpactSoundRange = 200;
// A struck prop's sound reaches as far as its smash's.
constexpr int32_t kPropImpactSoundRange = 300;

sFixedVector Lifted(const sFixedVector& point) { return {point.x, point.y, point.z + kImpactLineLift}; }

bool IsLineClear(const sFixedVector& from, const sFixedVector& to) {
    return !CollisionWorld().TestSegment(Lifted(from), Lifted(to), kImpactLineFlags);
}

// The point whose population zone sets the player's density words:
// (-1480.0, -680.0).
constexpr sFixedVector kDensityReferencePoint{-1480 * kFixedOne, -680 * kFixedOne, 0};

bool IsValidIndex(int32_t index) { return index >= 0 && index < kPlayerCount; }

void PostArmourChanged(cPed& ped) {
    if (cPlayerListener* listener = AsPlayerListener(ped.Listener())) {
        ::PostEvent(listener->PlayerEvent(kPlayerEventArmourChanged));
    }
}

int32_t ClampArmour(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, cPlayer::kMaxArmour)); }

// The HUD shows the armour from the current player's first gain on.
void ShowArmourOnFirstGain(const cPed& ped, int32_t after) {
    if (ped.GetArmour() == 0 && after != 0 && &ped == PlayerTable().Current()) HudOverlayRequests().SetArmourBarMode(1);
}

}  // namespace

// --- construction ---

cPlayer::cPlayer(int32_t padIndex)
    : cPed(kPlayerList, 0),
      mSpawner(padIndex),
      mWanted(padIndex),
      mPadIndex(static_cast<uint32_t>(padIndex)),
      mFades{cScreenFade(0, static_cast<uint8_t>(padIndex)), cScreenFade(1, static_cast<uint8_t>(padIndex))} {
    SetPlayerIndex(static_cast<uint8_t>(padIndex));
    SetCollidable(true);
    SetAlive();
    mSensorCone.SetPlayerIndex(static_cast<uint8_t>(padIndex));
    mLastVehicleTakenFrame = mFrameCounter;
    uint16_t number = 1;
    for (sPlayerSlotEntry& entry : mSlotEntries) entry.number = number++;
    // The player starts in its reset state, as the game's respawn leaves it
    // (the bytes the field table gives no construction value).
    Reset();
    // The ped's reset clears the drive-by switch; set before it, a new
    // player could not fire from a seat until his first respawn.
    SetDriveByAllowed(true);
}

cPlayer::~cPlayer() {
    ReleaseTrackedSector();
    mMissionTriggerVehicle.Assign(nullptr);
    mLockOnTarget.Assign(nullptr);
    mCompanionPed.Assign(nullptr);
    mChaseVehicle.Assign(nullptr);
    // The record speaks of the player or its vehicle until the next
    // update; with the player gone it lets go of both.
    ReinitialisePlayerVehicleState(PlayerVehicleState(), nullptr);
}

bool cPlayer::IsCurrentPlayer() const { return PlayerTable().Current() == this; }

// --- per-frame ---

void cPlayer::Process() {
    if (GetVehicle() != nullptr) UpdateInVehicleState(*this);
    UpdateCameraTarget(*this);
    // Every second frame, up to 31: the regeneration never heals further.
    if (HasFlag(kFlagRegeneration) && IsAlive() && ((mFrameCounter + UpdatePhase()) & 1) == 0 &&
        GetHealth() <= kRegenerationCeiling) {
        SetHealth(GetHealth() + 1);
    }
    cPed::Process();
    ShowZoneNameOnEntry();
    ProcessWantedChange();
    {
        const cFrameSpanScope span(eFrameSpan::kPopulation);
        mSpawner.Update(false, false);
    }
    if (IsCurrentPlayer()) GameStats().AddDistance(GetVelocity(), dynamic_cast<const cVehicle*>(GetVehicle()), false);
    ProcessInVehicle();
    ProcessVehicleFeats();
    if (mInvulnerabilityFrames != 0) --mInvulnerabilityFrames;
}

// The record is the current player's: the other player's update leaves it
// to the vehicle code and to the current player.
void cPlayer::ProcessVehicleFeats() {
    if (!IsCurrentPlayer()) return;
    const uint32_t frame = ::FrameCounter();
    sPlayerVehicleState& state = PlayerVehicleState();
    auto* vehicle = dynamic_cast<cVehicle*>(GetVehicle());
    if (vehicle != nullptr) mVehicleFeats.Run(*vehicle, state, frame, 1 << vehicle->UpdateShift());
    ReinitialisePlayerVehicleState(state, vehicle != nullptr ? static_cast<cEntity*>(vehicle) : this);
}

// Asked every frame: the zone table notices a new district only while it is
// asked, so a locked or background player's crossing is not shown later.
void cPlayer::ShowZoneNameOnEntry() {
    const int32_t index = PadIndex();
    if (!NavigationZones().HasTextChanged(index) || !IsCurrentPlayer() || IsInputLocked()) return;
    ScreenMessages().ShowMarkerText(NavigationZones().GetTextForPlayer(index));
}

void cPlayer::ProcessWantedChange() {
    if (mWanted.Update()) {
        const int32_t level = mWanted.GetLevel();
        PostPlayerEvent(kPlayerEventWantedLevelChanged);
        if (mLastWantedLevel == static_cast<uint32_t>(cWanted::kMaxLevel)) {
            GameStats().RecordSixStarTime(mScoreAtLevel6);
            mScoreAtLevel6 = 0;
        }
        if (level == 0) {
            GameStats().RecordTimeWanted(mScoreWhileWanted);
            mScoreWhileWanted = 0;
        }
        mLastWantedLevel = static_cast<uint32_t>(level);
    }
    if (mWanted.State() == cWanted::kStateSuspended) PostPlayerEvent(kPlayerEventEvading);
}

// The seconds in the vehicle join the statistics when the record keeps
// them.
void cPlayer::ProcessInVehicle() {
    cEntity* seat = GetVehicle();
    if (seat == nullptr) {
        mFramesInVehicle = 0;
        return;
    }
    ++mFramesInVehicle;
    auto* vehicle = dynamic_cast<cVehicle*>(seat);
    if (vehicle == nullptr) return;
    if (vehicle->GetDamageFlash() != 0 && GetWantedLevel() == 0 && mWanted.WasSeenRecently() &&
        ((mFrameCounter + UpdatePhase()) & kAlarmCrimeFrameMask) == 0) {
        mWanted.ReportCrime(kAlarmCrime, GetPosition());
    }
    if (NeedsHotwireMiniGame(*vehicle)) StartHotwireMiniGame(*vehicle);
    if (NeedsSinkingCarGame(*vehicle)) StartSinkingCarGame();
}

bool cPlayer::NeedsHotwireMiniGame(const cVehicle& vehicle) const {
    if (!vehicle.NeedsHotwire() || !PdaSettings().IsAutoMiniGame()) return false;
    const int32_t type = vehicle.GetTypeId();
    if (type >= kFirstNoHotwireType && type <= kLastNoHotwireType) return false;
    const cTaskManager* tasks = GetActiveTaskList();
    // A mini-game already under way is left to finish: given again, it
    // would start over every frame.
    return !tasks->FindTask(cTaskManager::kPrimarySlot, &cPlayerInVehicleHotwire::kTypeTag, true) &&
           !tasks->FindTask(cTaskManager::kPrimarySlot, &cExitCar::kTypeTag, true) &&
           !tasks->FindTask(cTaskManager::kPrimarySlot, &cExitCarPlayer::kTypeTag, true) &&
           !tasks->FindTask(cTaskManager::kPrimarySlot, &cGenericPlayerMiniGameTask::kTypeTag, true);
}

void cPlayer::StartHotwireMiniGame(cVehicle& vehicle) {
    const int32_t app = CurrentScreen().GetCurrentAppId();
    const bool forbidden = vehicle.GetInfoLockKind() == kUnpickableLock || vehicle.HasModelFlag4() ||
                           (app >= 0 && app != kHudApp) || CurrentScreen().IsAppSwitching();
    if (forbidden) {
        const sShortVector forward = vehicle.GetForward();
        vehicle.DriveOff({-forward.x, -forward.y, -forward.z});
        return;
    }
    auto* game = new cGenericPlayerMiniGameTask(kHotwireApp);
    if (!GiveTask(game, cTaskManager::kPrimarySlot, false)) delete game;
}

bool cPlayer::NeedsSinkingCarGame(const cVehicle& vehicle) const {
    const auto* wheeled = dynamic_cast<const cWheeledVehicle*>(&vehicle);
    if (wheeled == nullptr || wheeled->GetWaterCount() == 0 || !vehicle.IsDriver(*this)) return false;
    if (vehicle.GetWindowType() == cVehicle::kWindowTypeNone) return false;
    if (CurrentScreen().GetCurrentAppId() != kHudApp || CurrentScreen().IsAppSwitching()) return false;
    const cTaskManager* tasks = GetActiveTaskList();
    // A game already under way is left to finish: given again, it would
    // start over every frame.
    return !tasks->FindTask(cTaskManager::kPrimarySlot, &cExitCar::kTypeTag, true) &&
           !tasks->FindTask(cTaskManager::kPrimarySlot, &cExitCarPlayer::kTypeTag, true) &&
           !tasks->FindTask(cTaskManager::kPrimarySlot, &cGenericPlayerMiniGameTask::kTypeTag, true);
}

void cPlayer::StartSinkingCarGame() {
    // Parameter 1 set: the escape throws the player out of his seat.
    auto* game = new cGenericPlayerMiniGameTask(kSinkingCarApp, cGenericPlayerMiniGameTask::kAnyState, {}, true,
                                                {1, 0, 0, 0});
    if (!GiveTask(game, cTaskManager::kPrimarySlot, false)) delete game;
}

void cPlayer::ProcessEveryFrame() {
    if (!UpdateRespawnSequence(*this)) {
        PostPadEvents();
        if (GetHealth() == 0) Kill();
    }
    ++mFrameCounter;
    cPed::ProcessEveryFrame();
}

void cPlayer::Render(const cBaseCam& camera) {
    cPed::Render(camera);
    if (GetVehicle() != nullptr) {
        if (mVehicleAimTimer != 0) --mVehicleAimTimer;
    } else {
        mVehicleAimTimer = 0;
    }
    if (IsCurrentPlayer() && CurrentScreen().HasCurrentApp() && CurrentScreen().GetCurrentAppId() == kHudApp) {
        TouchControls().UpdateThrowPreview();
    }
}

void cPlayer::SetPosition(const sFixedVector& position) {
    cPed::SetPosition(position);
    // Under a covering fade the view starts again behind him at the new
    // place; the reset alone would leave no camera to draw the world with.
    if (mFades[0].IsCovering()) {
        mCamManager.Reset();
        mCamManager.CreateDefaultCamera(this);
    }
}

// --- entity and ped operations ---

void cPlayer::OnShutdown() {
    cPed::OnShutdown();
    SetPedFlags(PedFlags() & ~kFlagDropsWeapons);
    mSpawner.Reset();
    ClearAroundPlayer(PadIndex());
    mRoadContext.Reset();
    GetWeaponInventory().Reset();
}

void cPlayer::ClearProofFlags(uint16_t mask) {
    if (mask == kRewardProofMask && GetActivityMedalLevel(kProofActivity) == kGoldMedal) return;
    cPed::ClearProofFlags(mask);
}

bool cPlayer::FilterDamage(const sDamageInfo& damage, sDamageInfo& passed) const {
    const int32_t kind = damage.damageKind;
    if (mInvulnerabilityFrames != 0 && kind < kFirstKindThroughInvulnerability) return false;
    if (kind == kDamageKindIgnored) return false;
    passed = damage;
    if (std::find(std::begin(kUnscaledKinds), std::end(kUnscaledKinds), kind) != std::end(kUnscaledKinds)) return true;
    if (damage.amount == 0) return true;
    passed = sDamageInfo{};
    passed.attacker = damage.attacker;
    passed.direction = damage.direction;
    passed.damageKind = kind;
    passed.reaction = damage.reaction;
    passed.weaponType = damage.weaponType;
    passed.deathReaction = damage.reaction;
    passed.amount = std::max(damage.amount >> (kind == kDamageKindBullet ? 2 : 1), 1);
    return true;
}

void cPlayer::OnDamaged(const sDamageInfo& damage) {
    sDamageInfo passed;
    if (FilterDamage(damage, passed)) cPed::OnDamaged(passed);
}

int32_t cPlayer::GetWeaponRange() const {
    return GetVehicle() != nullptr ? kVehicleAttackRange : cPed::GetWeaponRange();
}

bool cPlayer::Kill() {
    if (IsRespawnSequenceRunning()) return false;
    const bool killed = cPed::Kill();
    if (!killed) return false;
    StartWasted(PadIndex());
    // The scripts' busted word stands for a death as for an arrest.
    PostPlayerEvent(kPlayerEventBusted);
    return true;
}

cEntityListener* cPlayer::CreateListener() { return new cPlayerListener(); }

cPlayerListener* cPlayer::GetPlayerListener() const { return AsPlayerListener(Listener()); }

void cPlayer::PostPlayerEvent(uint8_t word) {
    if (cPlayerListener* listener = GetPlayerListener(); listener != nullptr && word < kPlayerEventCount) {
        ::PostEvent(listener->PlayerEvent(word));
    }
}

void cPlayer::PostBodyContactEvent() {
    constexpr uint16_t kFlyingKickMove = 413;
    constexpr uint16_t kRoundhouseMove = 407;
    const uint16_t move = UpperSprite().animation;
    PostPlayerEvent(move == kFlyingKickMove   ? kPlayerEventBodyContact413
                    : move == kRoundhouseMove ? kPlayerEventBodyContact407
                                              : kPlayerEventBodyContact);
}

bool cPlayer::SubscribePlayerEvent(int32_t word, const sCallbackHandle& handle) {
    if (word < 0 || word >= kPlayerEventCount) return false;
    auto& listener = static_cast<cPlayerListener&>(GetOrCreateListener());
    return SubscribeEvent(listener.PlayerEvent(static_cast<uint8_t>(word)), handle);
}

bool cPlayer::SubscribeActionTriggered(int32_t action, const sCallbackHandle& handle) {
    return action >= 0 && action < kPadActionCount &&
           SubscribePlayerEvent(kPlayerEventActionTriggered + action, handle);
}

bool cPlayer::SubscribeActionPressed(int32_t action, const sCallbackHandle& handle) {
    return action >= 0 && action < kPadActionCount && SubscribePlayerEvent(kPlayerEventActionPressed + action, handle);
}

bool cPlayer::SubscribeActionReleased(int32_t action, const sCallbackHandle& handle) {
    return action >= 0 && action < kPadActionCount &&
           SubscribePlayerEvent(kPlayerEventActionReleased + action, handle);
}

bool cPlayer::SubscribeGesture(int32_t gesture, const sCallbackHandle& handle) {
    return gesture >= 0 && gesture < kGestureEventCount && SubscribePlayerEvent(kPlayerEventGesture + gesture, handle);
}

void cPlayer::GetUpdateRate(uint8_t& shift, uint8_t& phase) const {
    shift = 0;
    phase = UpdatePhase();
}

iAITask* cPlayer::MakeOwnTask(cEntity& vehicle) {
    auto* car = dynamic_cast<cVehicle*>(&vehicle);
    iAITask* task = nullptr;
    if (car != nullptr && car->NeedsHotwire() && !car->IsNoWanted() && !HasFlag(kFlagNoHotwire)) {
        task = new cPlayerInVehicleHotwire(car->GetModelIndex(false));
    } else {
        task = new cPlayerInVehicle(DriveBySide(), &vehicle, 0);
    }
    if (car != nullptr && !car->IsNoWanted()) car->SetOwner(this);
    return task;
}

void cPlayer::GiveDefaultTask(bool force, bool) {
    const iAITask* top = GetActiveTask();
    auto topIs = [top](const sTaskTypeTag& tag) { return top != nullptr && top->IsType(&tag); };
    iAITask* task = nullptr;
    if (cEntity* vehicle = GetVehicle()) {
        if (topIs(cPlayerInVehicle::kTypeTag) || topIs(cExitCar::kTypeTag) || topIs(cExitCarPlayer::kTypeTag)) return;
        task = MakeOwnTask(*vehicle);
    } else {
        if (topIs(cPlayerOnFoot::kTypeTag) || topIs(cGenericPlayerMiniGameTask::kTypeTag)) return;
        task = new cPlayerOnFoot();
    }
    if (task != nullptr && !GiveTask(task, cTaskManager::kPrimarySlot, force)) delete task;
}

void cPlayer::ResetTask() {
    const cTaskManager* tasks = GetActiveTaskList();
    const iAITask* current = nullptr;
    for (const int32_t slot : {cTaskManager::kOverrideSlot, cTaskManager::kPrimarySlot}) {
        iAITask* root = tasks->PendingRoot(slot) != nullptr ? tasks->PendingRoot(slot) : tasks->RunningRoot(slot);
        if (root != nullptr) {
            current = iAITask::DescendToActive(root);
            break;
        }
    }
    auto currentIs = [current](const sTaskTypeTag& tag) { return current != nullptr && current->IsType(&tag); };
    iAITask* task = nullptr;
    if (cEntity* vehicle = GetVehicle()) {
        if (currentIs(cPlayerInVehicle::kTypeTag) || currentIs(cPlayerInVehicleHotwire::kTypeTag) ||
            currentIs(cExitCar::kTypeTag) || currentIs(cExitCarPlayer::kTypeTag)) {
            return;
        }
        task = MakeOwnTask(*vehicle);
    } else {
        if (currentIs(cPlayerOnFoot::kTypeTag) || currentIs(cGetInVehiclePlayer::kTypeTag)) return;
        task = new cPlayerOnFoot();
    }
    if (task != nullptr && !GiveTask(task, cTaskManager::kPrimarySlot, true)) delete task;
}

void cPlayer::SetHealth(int32_t value) { cPed::SetHealth(mInfiniteHealth != 0 ? kMaxHealth : value); }

void cPlayer::FlashScreen(int32_t level, cEntity*, bool) {
    if (!IsCurrentPlayer()) return;
    mFades[0].FadeOut(std::min(level, kMaxFlashLevel), true, false);
}

void cPlayer::SetCompanion(bool flag, cPed* ped) {
    cPed::SetCompanion(flag, ped);
    mCompanionPed.Assign(ped);
}

int32_t cPlayer::GiveWeapon(int32_t type, int32_t ammo, bool replace) {
    const int32_t taken = GetWeaponInventory().GiveWeapon(type, ammo, replace);
    if (taken != 0) PostPlayerEvent(kPlayerEventWeaponReceived);
    return taken;
}

void cPlayer::StartLookCamera(const sFixedVector&) { mCamManager.FollowTarget(this, 0, false, 0, false, true); }

void cPlayer::StartFollowCamera() { mCamManager.FollowTarget(this, 0, false, 0, false, true); }

void cPlayer::OnEnterVehicle(cEntity& vehicle) {
    cPed::OnEnterVehicle(vehicle);
    SetCollidable(false);
    auto* car = dynamic_cast<cVehicle*>(&vehicle);
    if (car == nullptr || !car->IsNoWanted()) mWanted.DropToBandBottom();
    // The police and emergency models carry their bonus for the first
    // player to get in.
    if (car != nullptr) car->GiveFirstEntryBonus(*this);
    RecomputeVehicleAimMode();
    if (GetWeaponInventory().GetWeaponTypeInSlot(0) != cWeaponInventory::kNoWeapon) {
        PostPlayerEvent(kPlayerEventEnteredArmed);
    }
}

void cPlayer::OnExitVehicle(cEntity& vehicle, bool notify) {
    cPed::OnExitVehicle(vehicle, notify);
    SetCollidable(true);
}

void cPlayer::FireExtraWeapon(sWeaponControl& control) {
    if (mControlsEnabled != 0) cPed::FireExtraWeapon(control);
}

void cPlayer::FireMainWeapon(sWeaponControl& control) {
    if (mControlsEnabled != 0 || mActWithoutControls != 0) cPed::FireMainWeapon(control);
}

int32_t cPlayer::ScaleDamage(int32_t amount) {
    const int32_t scaled = amount * GetDamageMultiplier();
    const int32_t armourDamage = (scaled < kPercent && amount > 0) ? 1 : scaled / kPercent;
    return ArmourDamage(armourDamage);
}

int32_t cPlayer::ArmourDamage(int32_t damage) {
    if (HasFlag(kFlagArmourBonus)) {
        if (damage <= 1) {
            mFlags ^= kFlagArmourToggle;
            if (HasFlag(kFlagArmourToggle)) return 0;
        } else {
            damage /= 2;
        }
    }
    const int32_t armour = GetArmour();
    if (damage > armour) {
        SetArmourByte(0);
        return damage - armour;
    }
    SetArmourByte(static_cast<uint8_t>(armour - damage));
    if (GetArmour() != 0) PostArmourChanged(*this);
    return 0;
}

void cPlayer::Reset() {
    DebugTrace("cPlayer::Reset");
    cPed::Reset();
    SetArmourByte(0);
    SetDamageMultiplier(kPercent);
    mThreeBytes[1] = 1;
    constexpr uint32_t kResetCleared = kFlagSwitchCounterMask | kFlagNoHotwire | kFlag8 | kFlagTimed |
                                       kFlagRegeneration | kFlagArmourBonus | kFlagArmourToggle | kFlagKept |
                                       kFlagControls16;
    mFlags = (mFlags | kFlagMayAcquire) & ~kResetCleared;
    mInputLocked = 0;
    mControlFlag2 = 0;
    mVehicleAimTimer = 0;
    SetFightBackFlags(false, false);
    mFreeMovement = 1;
    mIdleChoice = 0;
    mVehicleAimMode = 0;
    mAimTracking = 0;
    mByteBeforeCountdown = 1;
    mAnimCountdown = 0;
    mCameraSwitch = 1;
    mActWithoutControls = 0;
    mTwoBytes[1] = 0;
    if (GetActivityMedalLevel(kRewardActivity) == kGoldMedal) SetPedFlags(PedFlags() | kFlagFatigueHeld);
    GetTaskList()->AbortAll();
    // No officer's claim outlives the reset: the officer who held it at the
    // last bust may still stand by, and a stale claim would keep every
    // farther officer from the next arrest.
    SetBeingArrested(false, nullptr);
}

void cPlayer::ProcessTasks(sProcessContext& context) {
    UpdateRoadContext(mRoadContext, *this);
    cPed::ProcessTasks(context);
    mHornOn = context.hornRequest;
}

// --- lifecycle ---

void cPlayer::RespawnAt(const sFixedVector& position, bool keepWeapons) {
    // Out through the vehicle's seat, so that the car he died in is left
    // without a driver; Respawn places him.
    if (auto* car = dynamic_cast<cVehicle*>(GetVehicle())) car->LeaveVehicle(*this, false, true);
    if (GetVehicle() != nullptr) SetVehicle(nullptr, true);
    Respawn(position, keepWeapons);
    // A crate he was opening stays shut.
    ContainerController::CancelOpening(*this);
    mSpawner.Reset();
    mRoadContext.Reset();
    // A new life starts with a clean record, not a suspended one.
    mWanted.ClearLevel();
    constexpr uint16_t kRespawnGroups = 4095;
    constexpr uint16_t kRespawnFlags = 3853;
    AddCollisionGroups(kRespawnGroups);
    AddCollisionFlags(kRespawnFlags);
    SetVelocity({0, 0, 0});
    SetDriveByAllowed(true);
    GiveDefaultTask(false, false);
    PdaSettings().SetInputEnabled(true);
    if (IsCurrentPlayer()) {
        HudOverlayRequests().SetVisible(true);
        // The takedowns of the last life are not shown in this one.
        HudOverlayRequests().ResetTakedowns();
    }
}

void cPlayer::SetBeingArrested(bool on, cPed* by) {
    cPed::SetBeingArrested(on, by);
    mArrester.Assign(on ? by : nullptr);
}

void cPlayer::Bust() {
    auto* idle = new cIdle();
    if (!GiveTask(idle, cTaskManager::kPrimarySlot, true)) delete idle;
    StartBusted(PadIndex());
    PostPlayerEvent(kPlayerEventBusted);
}

// --- flags and modes ---

void cPlayer::SetArmourBonus(bool on) {
    SetFlag(kFlagArmourBonus, on);
    SetFlag(kFlagArmourToggle, false);
}

void cPlayer::SetVehicleAimAllowed(bool on) {
    SetFlag(kFlagVehicleAim, on);
    if (on) mVehicleAimTimer = 0;
    if (GetVehicle() != nullptr) RecomputeVehicleAimMode();
}

void cPlayer::SetVehicleAimMode(uint32_t value) {
    mVehicleAimMode = value;
    mVehicleAimTimer = kVehicleAimFrames;
}

// In an open vehicle the player may always aim.
void cPlayer::RecomputeVehicleAimMode() {
    const auto* vehicle = dynamic_cast<const cVehicle*>(GetVehicle());
    mVehicleAimMode = HasFlag(kFlagVehicleAim) || (vehicle != nullptr && vehicle->HasModelFlag4()) ? 1 : 0;
}

// --- money ---

void cPlayer::AddMoney(int32_t amount) {
    mCash = static_cast<int32_t>(std::clamp<int64_t>(int64_t{mCash} + amount, 0, kMaxCash));
}

void cPlayer::SubtractMoney(int32_t amount) {
    mCash = static_cast<int32_t>(std::clamp<int64_t>(int64_t{mCash} - amount, 0, kMaxCash));
}

void cPlayer::StripWeaponsAndCash() {
    GetWeaponInventory().Reset();
    mCash = 0;
    TradeMgr().Clear();
}

// --- armour ---

// The HUD's armour display, switched on when the current player gains its
// first armour, joins with the HUD's armour counter.
void cPlayer::AddArmour(cPed& ped, int32_t amount) {
    const int32_t after = ClampArmour(int64_t{ped.GetArmour()} + amount);
    ShowArmourOnFirstGain(ped, after);
    ped.SetArmourByte(static_cast<uint8_t>(after));
    if (after != 0) PostArmourChanged(ped);
}

void cPlayer::SetArmour(cPed& ped, int32_t value) {
    const int32_t after = ClampArmour(value);
    ShowArmourOnFirstGain(ped, after);
    ped.SetArmourByte(static_cast<uint8_t>(after));
    if (after != 0) PostArmourChanged(ped);
}

// --- other operations ---

void cPlayer::SetLockOnTarget(cEntity* target) {
    cEntity* current = mLockOnTarget.Get<cEntity>();
    if (target == current) return;
    if (auto* old = dynamic_cast<cPed*>(current)) old->PostPedEvent(kPedEventLockOnLost);
    mLockOnTarget.Assign(target);
    if (auto* locked = dynamic_cast<cPed*>(target)) locked->PostPedEvent(kPedEventLockedOn);
}

void cPlayer::NoteCrimePosition(bool inPursuit, int32_t) {
    mCrimePosition = {GetPosition().x, GetPosition().y};
    mWanted.MarkSeen(inPursuit);
}

void cPlayer::AddChaseScore(uint32_t amount) {
    const int32_t level = GetWantedLevel();
    if (level == 0) return;
    mScoreWhileWanted = static_cast<uint16_t>(mScoreWhileWanted + amount);
    if (level == cWanted::kMaxLevel) mScoreAtLevel6 = static_cast<uint16_t>(mScoreAtLevel6 + amount);
}

bool cPlayer::GiveVehicleBomb() {
    cEntity* vehicle = GetVehicle();
    if (vehicle == nullptr || !IsVehicleTypeId(vehicle->GetTypeId())) return false;
    return GetWeaponInventory().GiveVehicleBomb(static_cast<cVehicle&>(*vehicle)) != 0;
}

void cPlayer::SetDensityFromZone() {
    cPopulationZones& zones = PopulationZones();
    const sPopulationRecord& night = zones.GetRecord(zones.FindAtPoint(kDensityReferencePoint), ZONE_PERIOD_NIGHT);
    mDensityA = night.vehicleDensity;
    mDensityB = 2u * night.vehicleDensity;
}

bool cPlayer::IsInMiniGameTask() const {
    const iAITask* top = GetActiveTaskList()->GetActiveTask();
    return top != nullptr && top->IsType(&cGenericPlayerMiniGameTask::kTypeTag);
}

iAppTask* cPlayer::GetPrimaryAppTask() const { return ::GetPrimaryAppTask(*GetActiveTaskList()); }

void cPlayer::EndPdaMiniGame() {
    if (iAppTask* task = GetPrimaryAppTask()) {
        task->Cancel();
    } else {
        CurrentScreen().OpenApp(iAppTask::kHudAppId);
    }
}

bool cPlayer::HasMiniGameResult(int32_t result) const {
    constexpr int32_t kLastNonGameApp = 51;
    if (CurrentScreen().GetCurrentAppId() <= kLastNonGameApp || !IsInMiniGameTask()) return false;
    const auto* game = static_cast<const cGenericPlayerMiniGameTask*>(GetActiveTaskList()->GetActiveTask());
    return game->Result() == result;
}

bool cPlayer::MayStrikeNearby() const {
    return GetWeaponInventory().GetCurrentWeaponType() != cWeaponInventory::kRocketLauncher &&
           mLockOnTarget.Target() == nullptr;
}

bool cPlayer::IsWithinBlowReach(const cEntity& ped) const {
    const int64_t dx = int64_t{ped.GetPosition().x} - GetPosition().x;
    const int64_t dy = int64_t{ped.GetPosition().y} - GetPosition().y;
    return ((dx * dx + dy * dy) >> 12) < kKickReachSquared;
}

// The kick and the punch land with the same record: no damage of their own,
// the struck ped's facing as the direction, the blow's reaction.
void cPlayer::LandBlow(cPed& ped) {
    const sShortVector forward = ped.GetForward();
    sDamageInfo blow;
    blow.attacker = this;
    blow.amount = 0;
    blow.direction = {forward.x, forward.y, forward.z};
    blow.damageKind = kKickDamageKind;
    blow.reaction = kKickReaction;
    blow.deathReaction = kKickReaction;
    blow.weaponType = sDamageInfo::kNoWeapon;
    ped.OnDamaged(blow);
}

bool cPlayer::ApplyKick() {
    if (!MayStrikeNearby()) return false;
    auto* ped = dynamic_cast<cPed*>(mRoadContext.NearestPed(this));
    if (ped == nullptr || ped->IsAlive() || (ped->PedFlags() & kFlagDismembered) != 0) return false;
    if (!IsWithinBlowReach(*ped)) return false;
    LandBlow(*ped);
    return true;
}

bool cPlayer::MeleeStrike() {
    if (!MayStrikeNearby()) return false;
    const sShortVector facing = GetForward();
    const sFixedVector& at = GetPosition();
    cPed* victim = nullptr;
    int64_t nearest = std::numeric_limits<int64_t>::max();
    const auto& peds = mRoadContext.Trackers().peds;
    for (uint32_t i = 0; i < peds.count; ++i) {
        auto* ped = dynamic_cast<cPed*>(peds.trackers[i].entity.Get<cEntity>());
        if (ped == nullptr || ped == this || !ped->IsAlive()) continue;
        const int64_t dx = int64_t{ped->GetPosition().x} - at.x;
        const int64_t dy = int64_t{ped->GetPosition().y} - at.y;
        // In front: on the far side of the line across the player's facing.
        if (dx * facing.x + dy * facing.y <= 0) continue;
        const int64_t distance = dx * dx + dy * dy;
        if (distance < nearest) {
            nearest = distance;
            victim = ped;
        }
    }
    if (victim == nullptr || !IsWithinBlowReach(*victim)) return false;
    LandBlow(*victim);
    return true;
}

bool cPlayer::GetImpactArea(int32_t value, bool aimed, sFixedVector& centre, int64_t& radiusSquared) const {
    centre = GetPosition();
    if (!aimed) {
        radiusSquared = kImpactRadiusSquared;
        return true;
    }
    if (value < kAimedImpactLowest || value > kAimedImpactHighest) return false;
    const int32_t angle = ~(8 * value + 8191);
    const int64_t sin = FixedSin(angle);
    const int64_t cos = FixedCos(angle);
    const sShortVector forward = GetForward();
    const int64_t x = (forward.x * cos - forward.y * sin) >> kFixedShift;
    const int64_t y = (forward.x * sin + forward.y * cos) >> kFixedShift;
    centre.x = Saturate32(centre.x + kAimedImpactReach * x);
    centre.y = Saturate32(centre.y + kAimedImpactReach * y);
    centre.z = Saturate32(centre.z + int64_t{kAimedImpactReach} * forward.z);
    radiusSquared = kAimedImpactRadiusSquared;
    return true;
}

// A shock strikes the peds and the dynamic props about its centre.
void cPlayer::ApplyImpact(int32_t value, bool aimed) {
    sFixedVector centre;
    int64_t radiusSquared = 0;
    if (!GetImpactArea(value, aimed, centre, radiusSquared)) return;

    struct cVictims : cSectorEntityVisitor {
        // Every ped of the "Ped" pool and both players; more props than
        // stand within a shock's few units of a point.
        std::array<cPed*, kPedStaticSlots + kPlayerCount> peds{};
        std::array<cDynamicProp*, 32> props{};
        size_t pedCount = 0;
        size_t propCount = 0;
        bool Visit(cEntity& entity) override {
            if (auto* ped = dynamic_cast<cPed*>(&entity); ped != nullptr && pedCount < peds.size()) {
                peds[pedCount++] = ped;
            } else if (IsDynamicPropTypeId(entity.GetTypeId()) && propCount < props.size()) {
                props[propCount++] = static_cast<cDynamicProp*>(&entity);
            }
            return true;
        }
    } victims;
    victims.ignored = this;
    victims.includeScriptOwned = true;
    // Gathered first: a knocked ped's reaction may move it between lists.
    SectorGrid().VisitSectorEntities(centre, kImpactSearchRadius,
                                     1u << kPlayerList | 1u << cDynamicProp::kPropList, victims);

    for (size_t i = 0; i < victims.propCount; ++i) {
        cDynamicProp& prop = *victims.props[i];
        if (!prop.IsAlive() || !prop.IsCollidable() || prop.IsSmashed() || prop.GetHitByte() != 0) continue;
        const sFixedVector& at = prop.GetPosition();
        if ((DistanceSquared(centre, at) >> kFixedShift) >= radiusSquared || !IsLineClear(centre, at)) continue;
        prop.MarkHit();
        sFixedVector away{at.x - centre.x, at.y - centre.y, 0};
        NormaliseVector(away, away);
        prop.OnDamaged(MakeImpactDamage(this, away));
        // The sound its smash plays, carrying as far.
        SoundManager().PlaySoundAtPosition(prop.GetSmashKind(), kImpactSoundVolume, at, kPropImpactSoundRange, true,
                                           false);
    }
    for (size_t i = 0; i < victims.pedCount; ++i) {
        cPed& ped = *victims.peds[i];
        if (!ped.IsAlive() || ped.IsKnocked()) continue;
        const sFixedVector& at = ped.GetPosition();
        if ((DistanceSquared(centre, at) >> kFixedShift) >= radiusSquared) continue;
        if (dynamic_cast<cPlayer*>(&ped) != nullptr && !IsLineClear(GetPosition(), at)) continue;
        if (!IsLineClear(centre, at)) continue;
        ped.SetKnockBits();
        sFixedVector away{at.x - centre.x, at.y - centre.y, 0};
        NormaliseVector(away, away);
        ped.OnDamaged(MakeImpactDamage(this, away));
        SoundManager().PlaySoundAtPosition(kImpactSound, kImpactSoundVolume, at, kImpactSoundRange, true, false);
    }
}

void cPlayer::OnVehicleTaken(cEntity& vehicle) {
    mLastVehicleTakenFrame = mFrameCounter;
    const auto* car = dynamic_cast<const cVehicle*>(&vehicle);
    const bool scriptedPolice = car != nullptr && car->IsPretendCop() != 0;
    if (!scriptedPolice) {
        if (IsCurrentPlayer()) HudScreenRequests().ShowVehicleTheftNotice();
        mWanted.AddEvasionPoint();
    }
    sVehicleTakenReport report;
    report.position = GetPosition();
    // The report's byte holds at most 255 points.
    report.points = static_cast<uint8_t>(std::min<uint32_t>(mWanted.Points(), UINT8_MAX));
    report.scriptedPolice = scriptedPolice ? 1 : 0;
    report.SetVehicle(&vehicle);
    WorldReports().VehicleTaken(report);
}

// --- animation hooks ---

void cPlayer::SelectIdleAnim(uint16_t& animation, bool advance, bool queryOnly) {
    if (advance) {
        mIdleChoice = mIdleChoice == 0 ? 1 : 0;
        mFlags = (mFlags & ~kFlagIdleCountdownMask) | kIdleCountdownFrames;
        uint32_t switches = (mFlags & kFlagSwitchCounterMask) >> kFlagSwitchCounterShift;
        if (GetWeaponInventory().IsChanged()) {
            GetWeaponInventory().ClearChanged();
            ++switches;
        } else {
            switches = 0;
        }
        if (switches >= kSwitchesForIdleChoice) {
            mIdleChoice = kIdleChoiceSwitched;
            switches = 0;
        }
        mFlags = (mFlags & ~kFlagSwitchCounterMask) | (switches << kFlagSwitchCounterShift);
    }
    if (queryOnly) return;
    if (mIdleChoice == kIdleChoiceSwitched) {
        animation = AnimId(0);
        return;
    }
    animation = AnimId(kIdleChoiceAnimations[mIdleChoice == 1 ? 1 : 0]);
    SetAnimTimer();
}

void cPlayer::TickAnimCounter() {
    uint32_t countdown = mFlags & kFlagIdleCountdownMask;
    if (countdown == 0) return;
    --countdown;
    mFlags = (mFlags & ~kFlagIdleCountdownMask) | countdown;
    if (countdown == 0) mFlags &= ~kFlagSwitchCounterMask;
}

int32_t cPlayer::SelectActionAnim(uint16_t& upper, uint16_t& lower) {
    const int32_t weapon = GetWeaponInventory().GetCurrentWeaponType();
    if ((PedFlags() & kFlagFacesAim) != 0) {
        mAnimCountdown = kAnimCountdownFrames;
        switch (weapon) {
            case 5:
            case 7: upper = AnimId(kAimAnimTwoHanded); return 1;
            case 8:
            case 9: upper = AnimId(kAimAnimHeavy); return 1;
            case 6: upper = AnimId(kAimAnimType6); return 1;
            default: return 0;
        }
    }
    if (GetSpeedIndex() == kSprintSpeedIndex || weapon != cWeaponInventory::kFist) {
        mAnimCountdown = 0;
        return 0;
    }
    if (mAnimCountdown == 0) return 0;
    --mAnimCountdown;
    upper = AnimId(kCountdownUpper);
    lower = AnimId(kCountdownLower);
    return 1;
}

// --- the player table ---

namespace {

// Made before main, so that its empty references are counted before any
// test counts them, and never destroyed: its weak references must not
// outlive the proxy pool at exit.
cPlayerTable& gPlayerTable = *new cPlayerTable();

}  // namespace

cPlayerTable& PlayerTable() { return gPlayerTable; }

cPlayer* cPlayerTable::Get(int32_t index) const {
    return IsValidIndex(index) ? mPlayers[static_cast<size_t>(index)].Get<cPlayer>() : nullptr;
}

void cPlayerTable::SetCurrentIndex(int32_t index) {
    if (IsValidIndex(index)) mCurrent = index;
}

void cPlayerTable::Put(int32_t index, cPlayer* player) {
    if (!IsValidIndex(index)) return;
    cPlayer* previous = Get(index);
    if (previous == player) return;
    if (player != nullptr) player->AddScriptRef();
    mPlayers[static_cast<size_t>(index)].Assign(player);
    if (previous != nullptr) previous->ReleaseScriptRef();
}

cPlayer* CreatePlayer(int32_t index) {
    if (!IsValidIndex(index)) {
        Trace("CreatePlayer: no player index %d", index);
        return nullptr;
    }
    auto* player = new cPlayer(index);
    if (player == nullptr) {
        Trace("CreatePlayer: the Players pool has no element for player %d", index);
        return nullptr;
    }
    // Held before it is placed: a held entity makes its sector resident
    // where an ambient one would be deleted.
    PlayerTable().Put(index, player);
    player->ShiftFrameCounter();
    player->SetPedType(index == 0 ? cPlayer::kFirstPlayerPedType : cPlayer::kSecondPlayerPedType, 0);
    player->CamManager().CreateDefaultCamera(player);
    // The world shows at once: the fades start clear.
    for (int32_t which = 0; which < 2; ++which) player->ScreenFade(which).SetLevel(0);
    return player;
}

void DestroyPlayers() {
    DebugTrace("** DestroyPlayers");
    for (int32_t index = 0; index < kPlayerCount; ++index) {
        cPlayer* player = PlayerTable().Get(index);
        if (player == nullptr) continue;
        player->SetWorldOwned(false);
        cWeakRef alive;
        alive.Assign(player);
        // References that scripts still hold go too, so no sector stays
        // pinned; the last one deletes the player at once.
        while (alive.Target() != nullptr && player->ScriptRefs() > 1) player->ReleaseScriptRef();
        PlayerTable().Put(index, nullptr);
    }
}

void ResetCurrentPlayer() { PlayerTable().SetCurrentIndex(0); }

const sFixedVector* GetPlayerPosition(int32_t index) {
    const cPlayer* player = PlayerTable().Get(index);
    return player != nullptr ? &player->GetPosition() : nullptr;
}

bool IsPlayerInputLocked(int32_t index) {
    const cPlayer* player = PlayerTable().Get(index);
    return player != nullptr && player->IsInputLocked();
}

cBaseCam* GetPlayerCamera(int32_t index) {
    const cPlayer* player = PlayerTable().Get(index);
    return player != nullptr ? player->CamManager().GetCamera() : nullptr;
}

bool IsPlayerScreenFadeIdle(int32_t index) {
    const cPlayer* player = PlayerTable().Get(index);
    if (player == nullptr) return true;
    const cScreenFade& fade = player->ScreenFade(0);
    return !fade.IsActive() && !fade.IsCovering();
}

cEntity* GetPedVehicle(const cEntity& ped) {
    const auto* asPed = dynamic_cast<const cPed*>(&ped);
    return asPed != nullptr ? asPed->GetVehicle() : nullptr;
}

int32_t GetPedWeaponType(const cEntity& ped) {
    const auto* asPed = dynamic_cast<const cPed*>(&ped);
    return asPed != nullptr ? asPed->GetWeaponInventory().GetCurrentWeaponType() : cWeaponInventory::kFist;
}
