#pragma once
// The player: the ped the user controls. On top of the ped it carries the
// cash, the wanted record, the camera manager and two screen fades, its own
// sensor cone and lock-on target, the population spawner and road context
// that serve it, a richer listener, and the wasted-or-busted sequence. Two
// player objects exist at most (one per pad); the player table holds them
// and a script-style reference on each, so the population never counts or
// removes a player.

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/ai/PlayerRespawnSequence.h"
#include "engine/ai/PlayerVehicleFeats.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PlayerInput.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/PlayerSensorCone.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/peds/Wanted.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/vehicles/HotWireRecord.h"
#include "engine/vehicles/StuntRecord.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"

class cPlayerListener;
class iAppTask;

inline constexpr int32_t kPlayerCount = 2;

// What the in-vehicle routines keep while the player drives: four pairs of
// a word and a byte, then a byte.
struct sPlayerInVehicleState {
    std::array<uint64_t, 4> words{};
    std::array<uint8_t, 4> bytes{};
    uint8_t last = 0;
};

// The scratch the physics code builds for the player's mover.
struct sPlayerPhysicsScratch {
    sFixedVector lastVelocity{};
    int32_t lastStep = 0;
};

// One of the player's ten numbered slot entries (6 bytes each).
struct sPlayerSlotEntry {
    uint16_t number = 0;
    std::array<uint8_t, 4> bytes{};
};

class cPlayer : public cPed, public tPooledEntity<kPlayersPool> {
public:
    static constexpr int32_t kTypeId = 54;
    // Peds and the players share process list 0.
    static constexpr uint8_t kPlayerList = 0;
    static constexpr int32_t kFirstPlayerPedType = 13;
    static constexpr int32_t kSecondPlayerPedType = 16;

    static constexpr int32_t kMaxCash = 99999999;
    static constexpr int32_t kMaxArmour = 127;
    static constexpr uint8_t kMaxHealth = 127;
    static constexpr int32_t kWeaponSlots = cWeaponInventory::kSlotCount;

    // Player flag bits (a 24-bit word).
    static constexpr uint32_t kFlagIdleCountdownMask = 0xF;
    static constexpr uint32_t kFlagSwitchCounterShift = 4;
    static constexpr uint32_t kFlagSwitchCounterMask = 3u << kFlagSwitchCounterShift;
    static constexpr uint32_t kFlagMayAcquire = 1u << 6;
    static constexpr uint32_t kFlagNoHotwire = 1u << 7;
    static constexpr uint32_t kFlag8 = 1u << 8;
    static constexpr uint32_t kFlagTimed = 1u << 9;
    static constexpr uint32_t kFlagGridSteering = 1u << 10;
    static constexpr uint32_t kFlagVehicleAim = 1u << 11;
    static constexpr uint32_t kFlagRegeneration = 1u << 12;
    static constexpr uint32_t kFlagArmourBonus = 1u << 13;
    static constexpr uint32_t kFlagArmourToggle = 1u << 14;
    static constexpr uint32_t kFlagKept = 1u << 15;
    static constexpr uint32_t kFlagControls16 = 1u << 16;
    static constexpr uint32_t kFlagMask = 0xFFFFFF;
    static constexpr uint32_t kInitialFlags = 0xC41;

    static constexpr int32_t kFrameCounterShift = 23;
    static constexpr uint8_t kVehicleAimFrames = 60;
    static constexpr uint8_t kAnimCountdownFrames = 90;
    static constexpr uint8_t kIdleCountdownFrames = 8;
    // Damage kinds the player treats apart.
    static constexpr int32_t kDamageKindBullet = 0;
    static constexpr int32_t kDamageKindIgnored = 14;
    static constexpr int32_t kFirstKindThroughInvulnerability = 14;
    // The attack range in a vehicle: 40.0.
    static constexpr int32_t kVehicleAttackRange = 40 * 4096;
    static constexpr int32_t kRegenerationCeiling = 30;
    static constexpr int32_t kSlotEntries = 10;

    using tPooledEntity<kPlayersPool>::operator new;
    using tPooledEntity<kPlayersPool>::operator delete;

    // For pad index 0 or 1.
    explicit cPlayer(int32_t padIndex);
    ~cPlayer() override;
    cPlayer(const cPlayer&) = delete;
    cPlayer& operator=(const cPlayer&) = delete;

    // ===== Overrides of the entity's, the mover's and the ped's operations =====
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    // Unless the respawn sequence runs: the pad and gesture events, and Kill
    // at health 0; then the frame counter and the ped's version.
    void ProcessEveryFrame() override;
    // The ped's; the vehicle aim timer; the touch overlay of the current
    // player while the PDA shows its app 16.
    void Render(const cBaseCam& camera) override;
    // The ped's; a placement under a full fade flushes the resource
    // requests and resets the camera manager.
    void SetPosition(const sFixedVector& position) override;
    // The ped's vehicle-link release; then the population around the
    // player, the spawner, the road context and the weapons start afresh.
    void OnShutdown() override;
    // Proof bit 3 stays while activity 3's medal level is 3.
    void ClearProofFlags(uint16_t mask) override;
    void OnDamaged(const sDamageInfo& damage) override;
    int32_t GetWeaponRange() const override;
    // Refused while the respawn sequence runs; a kill starts its wasted
    // branch.
    bool Kill() override;
    // An 800-byte player listener from the listener heap.
    cEntityListener* CreateListener() override;
    // Every frame at the entity's phase.
    void GetUpdateRate(uint8_t& shift, uint8_t& phase) const override;
    bool ShouldRunHeavyUpdate() const override { return true; }
    bool CanUseAttractors() const override { return false; }
    // The idle routine is the world's peds' own: a script that idles the
    // car he drives (its tasks are its driver's) leaves him sitting idle at
    // the wheel until it hands him his controls back, where a routine would
    // soon have him get out and walk off on his own.
    bool CanStartRoutine() const override { return false; }
    void GiveDefaultTask(bool force, bool ignoreScript) override;
    // The player's own task for where it is (on foot, or in a vehicle, the
    // hot-wiring screen for one that needs it), replacing what the primary
    // slot holds unless the player is already at it: the current task (the
    // override slot's first) is that task, or the vehicle is being left.
    void ResetTask();
    // 127 while infinite health is on.
    void SetHealth(int32_t value) override;
    // Current player only: fader 1 fades to min(level, 127) in white.
    void FlashScreen(int32_t level, cEntity* attacker, bool burning) override;
    void SetCompanion(bool flag, cPed* ped) override;
    int32_t GetWantedLevel() const override { return mWanted.GetLevel(); }
    int32_t GiveWeapon(int32_t type, int32_t ammo, bool replace) override;
    cSensorCone& GetSensorCone() override { return mSensorCone; }
    void StartLookCamera(const sFixedVector& direction) override;
    void StartFollowCamera() override;
    void OnEnterVehicle(cEntity& vehicle) override;
    void OnExitVehicle(cEntity& vehicle, bool notify) override;
    int32_t SelectActionAnim(uint16_t& upper, uint16_t& lower) override;
    void SetAnimTimer() override { mAnimCountdown = kAnimCountdownFrames; }
    int32_t GetAnimTimer() const override { return mAnimCountdown; }
    void SelectIdleAnim(uint16_t& animation, bool advance, bool queryOnly) override;
    void TickAnimCounter() override;
    void FireExtraWeapon(sWeaponControl& control) override;
    void FireMainWeapon(sWeaponControl& control) override;
    // The damage that reaches health after the damage percent and the
    // armour.
    int32_t ScaleDamage(int32_t amount) override;
    void Reset() override;
    void ProcessTasks(sProcessContext& context) override;
    // A shock about the player: aimed, a 2.0-unit one two units ahead along
    // the forward vector turned by value (only values -2867..-409 act);
    // else a 2.7-unit one about the player. Every other ped in it with a
    // clear line from the shock is knocked over once.
    void ApplyImpact(int32_t value, bool aimed) override;
    // Where such a shock strikes and its squared radius (4.12); false for
    // an aimed value that does not act.
    bool GetImpactArea(int32_t value, bool aimed, sFixedVector& centre, int64_t& radiusSquared) const;

    // ===== Creation and lifetime =====
    int32_t PadIndex() const { return static_cast<int32_t>(mPadIndex); }
    // Out of any vehicle, revived at position, and the population, road
    // context and wanted record start afresh.
    void RespawnAt(const sFixedVector& position, bool keepWeapons);
    void Bust();

    // ===== Flags and modes =====
    uint32_t Flags() const { return mFlags; }
    bool HasFlag(uint32_t bit) const { return (mFlags & bit) != 0; }
    void SetHealthRegeneration(bool on) { SetFlag(kFlagRegeneration, on); }
    void SetGridSteering(bool on) { SetFlag(kFlagGridSteering, on); }
    // Bit 15: the player's leave-vehicle task ends at once.
    void SetExitEndsAtOnce(bool on) { SetFlag(kFlagKept, on); }
    void SetArmourBonus(bool on);
    void SetVehicleAimAllowed(bool on);
    void SetVehicleAimMode(uint32_t value);
    uint32_t VehicleAimMode() const { return mVehicleAimMode; }
    // While set, a knocked-down player falls without the ceiling probe.
    bool HasSpecialFall() const { return mSpecialFall != 0; }
    void SetSpecialFall(bool on) { mSpecialFall = on ? 1 : 0; }
    // Hard landings on vehicles during knock-downs.
    void CountHardLanding() { ++mHardLandings; }
    uint8_t VehicleAimTimer() const { return mVehicleAimTimer; }
    void SetInvulnerabilityFrames(uint8_t frames) { mInvulnerabilityFrames = frames; }
    void SetInfiniteHealth(bool on) { mInfiniteHealth = on ? 1 : 0; }

    // ===== Money =====
    // Both clamp the result to 0..kMaxCash, summed in 64 bits so that a
    // script's amount cannot wrap the cash.
    void AddMoney(int32_t amount);
    void SubtractMoney(int32_t amount);
    int32_t Cash() const { return mCash; }
    // The amount the HUD's money figure shows while it rolls toward the
    // cash; only the money display moves it.
    int32_t ShownCash() const { return mShownCash; }
    void SetShownCash(int32_t amount) { mShownCash = amount; }
    // Only the fist, no cash, and no trade goods.
    void StripWeaponsAndCash();
    // Scratch cards lost in a row since the last win; the kiosk forces a
    // win once it runs long.
    uint8_t ScratchCardLosingStreak() const { return mScratchCardLosingStreak; }
    void SetScratchCardLosingStreak(uint8_t cards) { mScratchCardLosingStreak = cards; }

    // ===== Weapon pickups =====
    // The weapon type a pickup last offered in exchange for the one in its
    // slot; cWeaponInventory::kNoWeapon until one does.
    int32_t OfferedWeapon() const { return mOfferedWeapon; }
    void SetOfferedWeapon(int32_t type) { mOfferedWeapon = type; }

    // ===== Armour =====
    // For any ped: armour = min(armour + amount, 127), resp. min(value, 127);
    // the HUD shows the armour when the current player gains its first, and
    // a player listener hears of every non-zero result.
    static void AddArmour(cPed& ped, int32_t amount);
    static void SetArmour(cPed& ped, int32_t value);
    void AddArmour(int32_t amount) { AddArmour(*this, amount); }
    void SetArmour(int32_t value) { SetArmour(*this, value); }
    // The armour takes damage; the excess is returned.
    int32_t ArmourDamage(int32_t damage);

    // ===== Damage =====
    // What a hit hands on to the ped: false when the player ignores it.
    bool FilterDamage(const sDamageInfo& damage, sDamageInfo& passed) const;

    // ===== Other operations =====
    cPed* GetCompanion() const { return mCompanionPed.Get<cPed>(); }
    bool HasChaseVehicle() const { return mChaseVehicle.Target() != nullptr; }
    cEntity* GetChaseVehicle() const { return mChaseVehicle.Get<cEntity>(); }
    void SetChaseVehicle(cEntity* vehicle) { mChaseVehicle.Assign(vehicle); }
    cEntity* GetLockOnTarget() const { return mLockOnTarget.Get<cEntity>(); }
    void SetLockOnTarget(cEntity* target);
    // The police see the player now (a police ped or vehicle in view, or
    // its sensor): his position is where he was last seen, and inPursuit
    // marks a pursuing unit's sighting.
    void NoteCrimePosition(bool inPursuit, int32_t unused = 0);
    const std::array<int32_t, 2>& CrimePosition() const { return mCrimePosition; }
    // While wanted, amount joins the score while wanted, at level 6 also the
    // score at level 6.
    void AddChaseScore(uint32_t amount);
    uint16_t ScoreWhileWanted() const { return mScoreWhileWanted; }
    uint16_t ScoreAtLevel6() const { return mScoreAtLevel6; }
    uint32_t DensityA() const { return mDensityA; }
    uint32_t DensityB() const { return mDensityB; }
    // Density word A takes the night vehicle density of the population zone
    // at the city's reference point, word B twice that.
    void SetDensityFromZone();
    // Arms the player's vehicle: a vehicle bomb bound to it becomes the
    // selected weapon. False on foot, or when the weapons pool is full.
    bool GiveVehicleBomb();
    bool IsInMiniGameTask() const;
    // The kick at the nearest fallen ped; true when it happened.
    bool ApplyKick();
    void OnVehicleTaken(cEntity& vehicle);
    uint32_t LastVehicleTakenFrame() const { return mLastVehicleTakenFrame; }
    uint32_t FrameCounter() const { return mFrameCounter; }
    void ShiftFrameCounter() { mFrameCounter <<= kFrameCounterShift; }

    // ===== Records =====
    cWanted& Wanted() { return mWanted; }
    const cWanted& Wanted() const { return mWanted; }
    sPopulationSpawner& Spawner() { return mSpawner; }
    cPlayerRoadContext& RoadContext() { return mRoadContext; }
    cPlayerCamManager& CamManager() { return mCamManager; }
    const cPlayerCamManager& CamManager() const { return mCamManager; }
    // which 0 or 1.
    cScreenFade& ScreenFade(int32_t which) { return mFades[which & 1]; }
    const cScreenFade& ScreenFade(int32_t which) const { return mFades[which & 1]; }
    sPlayerVehicleControl& GetVehicleControlState() { return mVehicleControl; }
    cPlayerListener* GetPlayerListener() const;
    // Posts one of the player's words; nothing while the player has no
    // listener.
    void PostPlayerEvent(uint8_t word);
    // A melee blow of the player's landed: the word of the move his upper
    // body plays (the flying kick, the roundhouse, or any other move, a
    // punch).
    void PostBodyContactEvent();
    // Subscriptions to the player's words, the listener made on the first:
    // pad action (0..43) triggered, pressed or released, gesture 0..5, and
    // any word by its number (the scripts' fixed words 138..159). False for
    // an index out of range or when no subscriber node is free.
    bool SubscribeActionTriggered(int32_t action, const sCallbackHandle& handle);
    bool SubscribeActionPressed(int32_t action, const sCallbackHandle& handle);
    bool SubscribeActionReleased(int32_t action, const sCallbackHandle& handle);
    bool SubscribeGesture(int32_t gesture, const sCallbackHandle& handle);
    bool SubscribePlayerEvent(int32_t word, const sCallbackHandle& handle);

    // ===== Controls state the scripts and cut-scenes set =====
    bool IsInputLocked() const { return mInputLocked != 0; }
    // Set by the PDA's deferred action of kind 10 for the player code.
    uint8_t PdaRequestByte() const { return mPdaRequestByte; }
    void SetPdaRequestByte(uint8_t value) { mPdaRequestByte = value; }

    // ===== What the PDA's screen transitions set and read =====
    // Cleared while a loading screen stands in front of the world.
    bool IsWorldVisible() const { return mWorldVisible != 0; }
    void SetWorldVisible(bool on) { mWorldVisible = on ? 1 : 0; }
    // Set by the death and arrest sequence; the way back to the HUD from its
    // screen then skips the shattering return.
    bool IsDeathScreenShown() const { return mDeathScreenShown != 0; }
    void SetDeathScreenShown(bool on) { mDeathScreenShown = on ? 1 : 0; }

    // ===== What the sound manager reads =====
    // Set while the player flies a helicopter.
    bool IsInHelicopter() const { return mHelicopterFlag != 0; }
    void SetInHelicopter(bool on) { mHelicopterFlag = on ? 1 : 0; }
    // The helicopters that belong to the player; each helicopter raises it
    // while it exists. Never below 0.
    int32_t GetHeliCount() const { return mHeliCount; }
    void CountHelis(int32_t by) { mHeliCount = std::max(mHeliCount + by, 0); }
    // Mission code's claim on the audio: a positive word with its flag set
    // silences the world.
    int32_t MissionAudioWord() const { return mMissionAudioWord; }
    bool MissionAudioFlag() const { return mMissionAudioFlag != 0; }
    void SetMissionAudio(int32_t word, bool flag) {
        mMissionAudioWord = word;
        mMissionAudioFlag = flag ? 1 : 0;
    }
    // 4.12; a whole part of 16 holds the world's sounds back.
    int32_t StateWord() const { return mStateWord; }
    void SetStateWord(int32_t word) { mStateWord = word; }
    uint8_t CameraSwitch() const { return mCameraSwitch; }
    void SetCameraSwitch(uint8_t enabled) { mCameraSwitch = enabled; }

    // ===== State kept under its earlier names =====
    // While 0 a follow camera on the player does not move; 1 after a reset.
    uint8_t CameraFollow() const { return mCameraFollow; }
    void SetCameraFollow(uint8_t follow) { mCameraFollow = follow; }
    // The settings screen's driving camera: distance setting 0..15 and swing.
    uint8_t DrivingCamera() const { return mDrivingCamera; }
    uint8_t DrivingCameraSwing() const { return mDrivingCameraSwing; }
    void SetDrivingCamera(uint8_t setting, uint8_t swing) {
        mDrivingCamera = setting;
        mDrivingCameraSwing = swing;
    }
    // The activity timer and signed byte that decide with the PDA's mode
    // whether lightning may flash.
    float ActivityTimer() const { return mActivityTimer; }
    int8_t ActivityByte() const { return mActivity; }
    void SetActivity(float timer, int8_t activity) {
        mActivityTimer = timer;
        mActivity = activity;
    }
    sHotWireRecord& GetHotWireRecord() { return mHotWire; }
    const sHotWireRecord& GetHotWireRecord() const { return mHotWire; }
    // The stunts of the player's driving (players 0 and 1 only).
    sStuntRecord& GetStuntRecord() { return mStuntRecord; }
    const sStuntRecord& GetStuntRecord() const { return mStuntRecord; }
    // The 4-bit control value and the control switch of the control byte.
    uint8_t ControlValue() const { return mControlValue; }
    uint8_t ControlSwitch() const { return mControlSwitch; }
    void SetControlBytes(uint8_t value, uint8_t controlSwitch) {
        mControlValue = value & 0xF;
        mControlSwitch = controlSwitch;
    }
    // The switch of the pad control map of the player's pad.
    uint8_t PadSwitch() const { return mPadSwitch; }
    void SetPadSwitch(bool on) { mPadSwitch = on ? 1 : 0; }
    // The task-lock word scripts set: negative while no scripted task holds
    // the player.
    int32_t TaskLock() const { return mTaskLock; }
    void SetTaskLock(int32_t lock) { mTaskLock = lock; }
    // The notice the player's listener gets when a cheat switched auto-save
    // off; counted until the listener word for it is known.
    void NoteAutoSaveSwitchedOff() { ++mAutoSaveOffNotices; }
    uint32_t AutoSaveOffNotices() const { return mAutoSaveOffNotices; }

    // ===== What the script commands store in the player =====
    // Stored values the player's own steps consult; the percentage byte
    // keeps 0..100.
    struct sScriptSettings {
        uint8_t canEnterVehicles = 1;
        uint8_t vehicleActionsAllowed = 1;
        uint8_t doorGunner = 0;
        uint8_t percent = 100;
        std::array<uint8_t, 4> bytes{};
        int32_t word = 0;
        uint8_t pedByte = 0;
    };
    sScriptSettings& ScriptSettings() { return mScriptSettings; }
    const sScriptSettings& ScriptSettings() const { return mScriptSettings; }
    // Flag bit 8 (a player reset clears it) and bit 16 (giving control
    // clears it).
    void SetScriptFlagA(bool on) { SetFlag(kFlag8, on); }
    // While set the default in-vehicle task is never the hot-wiring one.
    void SetNoHotwireFlag(bool on) { SetFlag(kFlagNoHotwire, on); }
    void SetScriptFlagB(bool on) { SetFlag(kFlagControls16, on); }
    // The weapon slot kept over a scripted scene; kNoRememberedSlot while
    // none is kept.
    static constexpr uint8_t kNoRememberedSlot = 12;
    uint8_t RememberedWeaponSlot() const { return mByte12; }
    void SetRememberedWeaponSlot(uint8_t slot) { mByte12 = slot; }

    // ===== Controls, camera and aiming =====
    // What the touch controls read of the player: the aiming flag, the
    // block of action 18 on the first action button, the can-act flag (the
    // pause control answers while it is set) and the hands-busy byte (the
    // fire control then shows the busy icon).
    struct sTouchFlags {
        uint8_t aiming = 0;
        uint8_t action18Blocked = 0;
        uint8_t canAct = 1;
        uint8_t handsBusy = 0;
    };
    sTouchFlags& TouchFlags() { return mTouchFlags; }
    const sTouchFlags& TouchFlags() const { return mTouchFlags; }
    // The controls are blocked: the player's controls are off while it runs
    // no mini-game of its own (a mini-game's controls count as busy by
    // themselves).
    bool IsControlBlocked() const { return !IsControlsEnabled() && !IsInMiniGameTask(); }
    // The actions of the player's pad.
    cPadActions GetControlLayout() const { return cPadActions(PadIndex()); }
    // Rebuilds the control map for a scheme (the touch controls ask for
    // scheme 0 when the game controller's type changes).
    void SetupControlMap(int32_t scheme);
    // Forgets the pad's held buttons and edges.
    void ResetControlLayout(int32_t mode);
    // Stores the byte and tells the replay manager.
    void SetInputLocked(bool locked);
    bool IsControlsEnabled() const { return mControlsEnabled != 0; }
    uint8_t ControlFlag2() const { return mControlFlag2; }
    // Enabling clears flag bit 16; unless silent the PDA's controls-enabled
    // byte follows.
    void SetControlsEnabled(bool enabled, uint8_t flag2, bool silent);
    bool IsInputSuppressed() const { return mInputSuppressed != 0; }
    bool HasFreeMovement() const { return mFreeMovement != 0; }
    bool IsAimHeld() const { return mAimHeld != 0; }
    uint32_t AimStartFrame() const { return mAimStartFrame; }
    bool IsAimTracking() const { return mAimTracking != 0; }
    uint8_t IdleChoice() const { return mIdleChoice; }
    void SetActWithoutControls(bool on) { mActWithoutControls = on ? 1 : 0; }
    cPlayerSensorCone& GetPlayerSensorCone() { return mSensorCone; }

    // Posts the pad action and gesture words of this frame to the player's
    // listener; nothing while the respawn sequence runs or there is no
    // listener.
    void PostPadEvents();
    // The touch gestures of a frame that the gesture words report: the
    // swipe code (1 left, 2 right, 3 up, 4 down; 0 none), a touch that
    // began, and a first tap of a tap series.
    struct sTouchGestures {
        uint8_t swipe = 0;
        bool began = false;
        bool firstTap = false;
    };
    // The same with these gestures in place of the touch state's.
    void PostPadEvents(const sTouchGestures& gestures);
    // The task context turned into the player's state, then the ped's
    // control step, the camera mode asked for and the camera's update.
    void ProcessControls(sProcessContext& context, int32_t speed) override;
    // The aim through the sensor cone and the target lock.
    void UpdateAim(sProcessContext& context, cEntity*& target) override;
    // For the PDA: fires the weapon of slot along (x, y) with no target;
    // the aim and the extra slot are the player's own again afterwards.
    void FireWeaponInDirection(const sFixedVector& direction, int32_t weaponSlot);

    // Camera modes 1 and 2 follow the vehicle or the ped the top task
    // follows, 3 is the default player camera. Ignored for any other mode,
    // while camera switching is off, or when the camera is of that mode.
    static constexpr int32_t kCameraModeFollowVehicle = 1;
    static constexpr int32_t kCameraModeFollow = 2;
    static constexpr int32_t kCameraModeDefault = 3;
    void SetCameraMode(int32_t mode);
    // The camera manager's update from the context, then the tracked sector.
    void UpdatePlayerCamera(const sProcessContext& context);
    // One step of the current camera's heading catch-up behind the player:
    // the camera's own step with the context given, and nothing else of the
    // manager's frame (no view reset, no letterbox slide). Nothing without a
    // camera.
    void CatchUpCameraHeading(const sProcessContext& context);
    // The sector the camera looks at becomes the tracked one, resident for
    // streaming; the prop manager hears of a change.
    void UpdateCameraSector();
    sSectorCell TrackedSector() const { return mTrackedSector; }

    // The vehicle input of this frame read from the pad into record; steer
    // idle counts the frames without steering (at most 127; a negative
    // count keeps the grid steering off).
    void ReadVehicleInput(sPlayerVehicleControl& record, int32_t& framesSinceSteer);
    // Throttle and vertical input cleared; no tilt while tilt steering is off.
    void ClearVehicleInput(sPlayerVehicleControl& record) const;

    // The marker drawn round the lock-on target: four pieces about the
    // target's outer entity, turned to the camera's heading, coloured from
    // red (no health) to green.
    static constexpr int32_t kPieceCount = 4;
    struct sLockOnMarker {
        uint16_t colour = 0;  // 15-bit
        int32_t pieceSize = 0;
        int32_t rotation = 0;
        std::array<sFixedVector, kPieceCount> pieces{};
    };
    // False when no marker shows: in a vehicle, during the respawn sequence,
    // with the sniper rifle, or without a lock-on target of a marked kind.
    bool GetLockOnMarker(const cBaseCam& camera, sLockOnMarker& marker) const;
    void DrawLockOnMarker(const cBaseCam& camera) const;

    // --- on foot and the sniper view ---
    // What the on-foot task tests of the player besides the ped's own
    // state: the gesture countdown that holds the idle animation back, the
    // lock permission with weapon type 17, and the bytes the ped update
    // leaves for it (the second ground byte that holds a dive back, the
    // fall check, the move state whose value 2 turns an attack into a
    // running blow, and the idle block).
    struct sOnFootState {
        // The move state's running blow: the control step's answer to an
        // attack asked for while running or sprinting on foot.
        static constexpr uint8_t kMoveStill = 0;
        static constexpr uint8_t kMoveRunningBlow = 2;
        uint8_t gestureCountdown = 0;
        uint8_t weapon17Lock = 0;
        uint8_t secondGround = 0;
        uint8_t fallCheck = 0;
        uint8_t moveState = 0;
        uint8_t idleBlocked = 0;
    };
    sOnFootState& OnFootState() { return mOnFoot; }
    const sOnFootState& OnFootState() const { return mOnFoot; }
    bool IsIdleInterrupted() const override { return mOnFoot.gestureCountdown != 0; }
    // The unarmed blow at the nearest live ped in front of the player within
    // 2.0 units; true when it landed. None with the rocket launcher or a
    // lock-on target held.
    bool MeleeStrike();

    // --- app and mini-game tasks ---
    // The app task at the root of the primary slot; null when none runs an
    // app.
    iAppTask* GetPrimaryAppTask() const;
    // The script ends the mini-game: the app task is cancelled (and closes
    // its app), or without one the PDA goes back to the HUD.
    void EndPdaMiniGame();
    // The mini-game's result as the scripts test it: only while a game
    // screen (app above 51) shows and the player's task is the generic
    // mini-game, whose result is quit (2), pass (1) or fail (0).
    bool IsMiniGameQuit() const { return HasMiniGameResult(2); }
    bool IsMiniGamePassed() const { return HasMiniGameResult(1); }
    bool IsMiniGameDone() const { return HasMiniGameResult(0); }

    // --- in a vehicle ---
    // The vehicle requests of the frame from the pad into the control
    // record: throttle, lean, steering (with its companion while the
    // throttle rests), the second axis while action 33 or 34 asks for it,
    // and the grid steering; steerHold counts the frames without steering
    // (at most 127).
    void ApplyVehicleControls(sProcessContext& out, int32_t& steerHold);
    // Throttle, steering and the second axis at rest; the neutral-brake
    // switch adds the brake.
    void NeutralVehicleControls(sProcessContext& out) const;
    // The game-wide neutral-brake switch, off at the start.
    static void SetNeutralBrake(bool on);
    // The drive-by side (0 left, 1 ahead, 2 right) the in-vehicle task
    // starts with; setting it opens the 60-frame window in which a second
    // press changes it.
    uint8_t DriveBySide() const { return static_cast<uint8_t>(mVehicleAimMode); }
    void SetDriveBySide(uint8_t side) { SetVehicleAimMode(side); }
    bool IsDriveBySideWindowOpen() const { return mVehicleAimTimer != 0; }
    // While the controls are locked, the vehicle is held still.
    bool IsHoldingVehicle() const { return mHoldVehicle != 0; }
    void SetHoldVehicle(bool on) { mHoldVehicle = on ? 1 : 0; }
    // The request code the in-vehicle task hands on while a higher slot
    // waits.
    uint8_t StoredRequest() const { return mStoredRequest; }
    void SetStoredRequest(uint8_t code) { mStoredRequest = code; }
    // Set while the player holds the horn: the frame's horn request, kept
    // once the player's tasks have run, for the peds around to hear.
    bool IsHornOn() const { return mHornOn != 0; }
    void SetHornOn(bool on) { mHornOn = on ? 1 : 0; }

    // --- vehicle feats ---
    cPlayerVehicleFeats& VehicleFeats() { return mVehicleFeats; }
    const cPlayerVehicleFeats& VehicleFeats() const { return mVehicleFeats; }

    // --- entering a vehicle and car-jacking ---

    // --- death and arrest ---
    // Whether a death or arrest sequence runs (its timer is not -1).
    bool IsRespawnSequenceRunning() const { return mRespawn.IsRunning(); }
    sRespawnSequence& RespawnSequence() { return mRespawn; }
    const sRespawnSequence& RespawnSequence() const { return mRespawn; }
    // Set when a sequence ended, cleared by its respawn.
    bool IsRespawnFinished() const { return mRespawnFinished != 0; }
    void SetRespawnFinished(bool finished) { mRespawnFinished = finished ? 1 : 0; }
    // 4 once respawned, 2 back to the PDA's screen, 1 at the end.
    uint8_t RespawnStage() const { return mRespawnStage; }
    void SetRespawnStage(uint8_t stage) { mRespawnStage = stage; }
    // The arrest claim and the officer holding it.
    void SetBeingArrested(bool on, cPed* by) override;
    cPed* GetArrester() const { return mArrester.Get<cPed>(); }
    // Out of play while a death or arrest is being handled: the respawn
    // sequence's timer is its marker, negative while no sequence runs.
    bool IsOutOfPlay() const { return IsRespawnSequenceRunning(); }

private:
    // The on-foot and sniper state.
    sOnFootState mOnFoot;
    // The kick and the punch: allowed without the rocket launcher and a
    // lock-on target, within 2.0 units in the plane, one damage record.
    bool MayStrikeNearby() const;
    bool IsWithinBlowReach(const cEntity& ped) const;
    void LandBlow(cPed& ped);

    // The app tasks' state.
    bool HasMiniGameResult(int32_t result) const;

    // The in-vehicle state.
    uint8_t mHoldVehicle = 0;
    uint8_t mStoredRequest = 0;

    // The vehicle feats: the four entries and the ram-damage cooldown.
    cPlayerVehicleFeats mVehicleFeats;
    // The feats of the frame, then the player-vehicle record starts afresh
    // for the next frame.
    void ProcessVehicleFeats();

    // The death and arrest state.
    uint8_t mRespawnFinished = 0;
    uint8_t mRespawnStage = 0;
    cWeakRef mArrester;

    // The task for where the player is; a vehicle that is not a theft's
    // becomes the player's on the way.
    iAITask* MakeOwnTask(cEntity& vehicle);
    void SetFlag(uint32_t bit, bool on) { mFlags = (on ? (mFlags | bit) : (mFlags & ~bit)) & kFlagMask; }
    void RecomputeVehicleAimMode();
    // The district's name as marker text when the current player, free to
    // act, walks into another district.
    void ShowZoneNameOnEntry();
    void ProcessWantedChange();
    // The alarm's crime, the hot-wiring and the sinking of the vehicle the
    // player sits in.
    void ProcessInVehicle();
    // The vehicle must be hot-wired, the PDA starts mini-games by itself,
    // and no hot-wiring, leaving or mini-game is under way.
    bool NeedsHotwireMiniGame(const cVehicle& vehicle) const;
    // The mini-game, unless the lock or the PDA forbids it: then the vehicle
    // drives off backwards.
    void StartHotwireMiniGame(cVehicle& vehicle);
    // The vehicle he drives sinks, it has windows or a hatch to get out by,
    // the HUD is up and settled, and no leaving or mini-game is under way.
    bool NeedsSinkingCarGame(const cVehicle& vehicle) const;
    // The sinking car's mini-game, whose escape ejects him.
    void StartSinkingCarGame();
    bool IsCurrentPlayer() const;
    // Lets go of the tracked sector; none is tracked afterwards.
    void ReleaseTrackedSector();
    // Pulls the player's vehicle onto the first compass axis within 18
    // degrees of its heading, and sets it onto the axis when nearly there.
    void SteerOntoGrid(sPlayerVehicleControl& record);

    // --- the fields after the ped part, in their order ---
    sPopulationSpawner mSpawner;
    cWanted mWanted;
    cWeakRef mCompanionPed;
    cWeakRef mChaseVehicle;
    cPlayerRoadContext mRoadContext;
    cPlayerCamManager mCamManager;
    sPlayerInVehicleState mInVehicleState;
    sPlayerVehicleControl mVehicleControl;
    cPlayerSensorCone mSensorCone;
    uint32_t mVehicleAimMode = 0;
    sRespawnSequence mRespawn;
    std::array<int32_t, 2> mCrimePosition{};
    cWeakRef mLockOnTarget;
    uint32_t mFrameCounter = 4;
    int32_t mCash = 0;
    int32_t mShownCash = 0;
    uint32_t mWord0 = 0;
    uint32_t mPadIndex;
    uint32_t mFramesInVehicle = 0;
    uint32_t mFlag9Stamp = 0;
    std::array<uint8_t, 2> mTwoBytes{};
    uint8_t mAimHeld = 0;
    uint32_t mAimStartFrame = 0;
    uint32_t mDensityB = 100;
    std::array<cScreenFade, 2> mFades;
    uint8_t mSpecialFall = 0;
    uint32_t mHardLandings = 0;
    uint32_t mFlags = kInitialFlags;
    uint8_t mByte12 = 12;
    uint8_t mAimTracking = 0;
    uint8_t mInvulnerabilityFrames = 0;
    uint8_t mInputLocked = 0;
    uint8_t mPdaRequestByte = 0;
    uint8_t mHelicopterFlag = 0;
    int32_t mHeliCount = 0;
    int32_t mMissionAudioWord = 0;
    uint8_t mMissionAudioFlag = 0;
    int32_t mStateWord = 0;
    uint8_t mControlsEnabled = 1;
    uint8_t mControlFlag2 = 0;
    uint8_t mIdleChoice = 0;
    uint8_t mInputSuppressed = 0;
    uint8_t mFreeMovement = 1;
    uint8_t mByteBeforeCountdown = 1;
    uint8_t mAnimCountdown = 0;
    uint8_t mCameraSwitch = 0;
    uint8_t mActWithoutControls = 0;
    std::array<uint8_t, 3> mThreeBytes{0, 1, 0};
    uint8_t mVehicleAimTimer = 0;
    sPlayerPhysicsScratch mPhysicsScratch;
    std::array<sPlayerSlotEntry, kSlotEntries> mSlotEntries{};
    uint32_t mLastVehicleTakenFrame = 0;
    uint32_t mDensityA = 50;
    uint32_t mDensityWord = 50;
    uint32_t mLastWantedLevel = 0;
    uint16_t mScoreWhileWanted = 0;
    uint16_t mScoreAtLevel6 = 0;
    cWeakRef mMissionTriggerVehicle;
    std::array<uint32_t, 2> mTwoWords{};
    uint8_t mInfiniteHealth = 0;
    uint8_t mScratchCardLosingStreak = 0;
    uint8_t mWorldVisible = 1;
    uint8_t mDeathScreenShown = 0;
    uint8_t mHornOn = 0;

    // --- state kept under its earlier names ---
    uint8_t mCameraFollow = 1;
    uint8_t mDrivingCamera = 0;
    uint8_t mDrivingCameraSwing = 0;
    float mActivityTimer = 0.0f;
    int8_t mActivity = 0;
    sHotWireRecord mHotWire;
    sStuntRecord mStuntRecord;
    uint8_t mControlValue = 0;
    uint8_t mControlSwitch = 0;
    uint8_t mPadSwitch = 0;
    int32_t mTaskLock = -1;
    uint32_t mAutoSaveOffNotices = 0;
    int32_t mOfferedWeapon = cWeaponInventory::kNoWeapon;

    // --- controls, camera and aiming ---
    // The sector the camera looks at; kept resident for streaming. The
    // null cell while none is tracked.
    sSectorCell mTrackedSector{};
    sTouchFlags mTouchFlags;
    sScriptSettings mScriptSettings;
};

// The two players and the current-player index. It holds one script-style
// reference on each player from CreatePlayer to DestroyPlayers: the first
// reference pins the player, so the population code never counts, clears
// or removes it.
class cPlayerTable {
public:
    // Null when that player does not exist or index is not 0 or 1.
    cPlayer* Get(int32_t index) const;
    cPlayer* Current() const { return Get(mCurrent); }
    int32_t CurrentIndex() const { return mCurrent; }
    // Ignored for an index other than 0 and 1.
    void SetCurrentIndex(int32_t index);

    // Takes the table's reference on player (may be null) and releases the
    // one on the previous occupant, whose last reference destroys it.
    void Put(int32_t index, cPlayer* player);

    // Values the scripts keep with the players, stored as given; 0 at
    // start. The taxi trips' byte; a value word, which the scripts read
    // less 4; and the switch of the players' action routines (nothing reads
    // the word or the switch yet).
    uint8_t TaxiTripByte() const { return mTaxiTripByte; }
    void SetTaxiTripByte(uint8_t value) { mTaxiTripByte = value; }
    int32_t ValueWord() const { return mValueWord; }
    void SetValueWord(int32_t value) { mValueWord = value; }
    int32_t ActionSwitch() const { return mActionSwitch; }
    void SetActionSwitch(int32_t value) { mActionSwitch = value; }

private:
    std::array<cWeakRef, kPlayerCount> mPlayers;
    int32_t mCurrent = 0;
    uint8_t mTaxiTripByte = 0;
    int32_t mValueWord = 0;
    int32_t mActionSwitch = 0;
};

cPlayerTable& PlayerTable();

// A player from the "Players" pool for pad index 0 or 1, entered in the
// table (the previous occupant goes). The caller places it. Null (and a
// trace line) when the pool has no element or the index is bad.
cPlayer* CreatePlayer(int32_t index);
// Both players leave the population and the table; the table's reference
// was the last one that kept them.
void DestroyPlayers();
// Current player = 0.
void ResetCurrentPlayer();

// The player's camera manager's update, then the player's streaming window.
void UpdatePlayerCamera(int32_t index, const sProcessContext& context);
// The player's tracked sector; cell (0, 0) stands for none.
sSectorCell PlayerWindowCell(int32_t index);
// The lock-on marker of the player, drawn with the player's camera; nothing
// without that player or camera.
void DrawLockOnMarker(int32_t index);

// The position of a player in the table; null without that player.
const sFixedVector* GetPlayerPosition(int32_t index);
// The input-locked byte of a player in the table; false without that player.
bool IsPlayerInputLocked(int32_t index);

// The current camera of a player; null while there is no such player or it
// has no camera.
cBaseCam* GetPlayerCamera(int32_t index);
// Whether the player's first screen fade is idle (neither running nor
// covering the screen); true without that player.
bool IsPlayerScreenFadeIdle(int32_t index);

// The vehicle the ped sits in; null on foot or for a non-ped.
cEntity* GetPedVehicle(const cEntity& ped);
// The weapon type of the ped's current weapon; the fist for a non-ped.
int32_t GetPedWeaponType(const cEntity& ped);
