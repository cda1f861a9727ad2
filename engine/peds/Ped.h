#pragma once
// A ped: every person in the world and the base of the player's ped. It
// holds the state its process, movement, damage and drawing work on: its
// flag words, health and armour, speed and firing bytes, the two sprite parts
// that draw its upper and lower body with their palettes, its ped type and
// model with its own hostile and friendly kind sets, and its listener.

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/ai/TaskManager.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/ContactSummary.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/SensorCone.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/renderer/PedSpriteModel.h"
#include "engine/world/SimpleMover.h"

class cPedListener;
class cVehicle;
class iAITask;
class iPosition;
struct sAITarget;
struct sCallbackHandle;

// One of the two sprite parts that draw a ped: the animation it runs and the
// palettes it is drawn with.
struct sPedSpritePart {
    uint16_t animation = 0;
    uint8_t phase = 0;
    uint8_t finished = 0;
    uint8_t palette = 0;
    uint8_t palette2 = 0;
    uint8_t frame = 0;
    // Set by the sprite model; 3 marks the part.
    uint8_t markers[2] = {0, 0};
    // Set: the part is drawn apart from the other (a body torn in two).
    uint8_t split = 0;
};

// A horizontal direction, two 4.12 components.
struct sMoveDirection {
    int16_t x = 0;
    int16_t y = 0;
};

// What the ped's sounds and speech read of it and what scripts set for them.
struct sPedVoice {
    // A script command keeps a ped from speaking; while 0 nothing starts on
    // the ped's sound record.
    uint8_t speechAllowed = 1;
    uint8_t soundAllowed = 1;
    // For ped types 4, 9, 14 and 17 while scripts own the ped: the speech
    // type follows it.
    int32_t speechTypeWord = 0;
    uint8_t quiet = 0;
    uint8_t alternate = 0;
    uint8_t gang = 0;
    uint8_t hidden = 0;
    // Non-zero while the ped reacts to what it saw: it shouts.
    uint8_t reaction = 0;
    // 0 while the ped has no body to breathe with.
    uint8_t body = 1;
    // The exertion words: their high byte is the breathing value; the
    // second one counts while useSecondExertion is set.
    std::array<uint16_t, 2> exertion{};
    uint8_t useSecondExertion = 0;
};

class cPed : public cSimpleMover {
public:
    static constexpr int32_t kTypeId = 53;

    // Peds belong to the peds' group and meet dummy physicals, props,
    // vehicles and world geometry, as a sphere of 1.25 units.
    static constexpr uint16_t kCollisionGroups = 0x2;
    static constexpr uint16_t kCollisionFlags = 0xF0D;
    static constexpr int32_t kCollisionRadius = 5120;

    // Ped flag bits (the 64-bit word).
    static constexpr uint64_t kFlagGravity = 1ull << 0;
    static constexpr uint64_t kFlagTired = 1ull << 2;
    static constexpr uint64_t kFlagCrouched = 1ull << 3;
    static constexpr uint64_t kFlagFatigueHeld = 1ull << 4;
    static constexpr uint64_t kFlagDaytimeExtras = 1ull << 6;
    static constexpr uint64_t kFlagDropsWeapons = 1ull << 7;
    static constexpr uint64_t kFlagDropsMoney = 1ull << 8;
    static constexpr uint64_t kFlagOnGround = 1ull << 9;
    static constexpr uint64_t kFlagBleeding = 1ull << 10;
    static constexpr uint64_t kFlagAiming = 1ull << 11;
    static constexpr uint64_t kFlagMovesItself = 1ull << 12;
    static constexpr uint64_t kFlagVisibilityHeld = 1ull << 13;
    static constexpr uint64_t kFlagVisibilityWanted = 1ull << 14;
    static constexpr uint64_t kFlagCollisionOverridden = 1ull << 15;
    static constexpr uint64_t kFlagIgnoresDamage = 1ull << 16;
    static constexpr uint64_t kFlagScript17 = 1ull << 17;
    static constexpr uint64_t kFlagHasCompanion = 1ull << 18;
    static constexpr uint64_t kFlagDriveByAllowed = 1ull << 19;
    static constexpr uint64_t kFlagDismemberable = 1ull << 20;
    static constexpr uint64_t kFlagDismembered = 1ull << 21;
    static constexpr uint64_t kFlagLimbSevered1 = 1ull << 22;
    static constexpr uint64_t kFlagLimbSevered2 = 1ull << 23;
    static constexpr uint64_t kFlagDiedBurning = 1ull << 24;
    static constexpr uint64_t kFlagSlowingDown = 1ull << 25;
    static constexpr uint64_t kFlagChainsawImmune = 1ull << 26;
    static constexpr uint64_t kFlagLootPending = 1ull << 28;
    static constexpr uint64_t kFlagFollowsGround = 1ull << 29;
    static constexpr uint64_t kFlagFacesAim = 1ull << 30;
    static constexpr uint64_t kFlagCarriesObject = 1ull << 31;
    static constexpr int32_t kPopulationSlotShift = 32;
    static constexpr uint64_t kPopulationSlotMask = 0x1Full << kPopulationSlotShift;
    static constexpr uint8_t kNoPopulationSlot = 31;

    // Ped flags 2 bits (the 16-bit word).
    static constexpr uint16_t kFlag2MayFightBack = 1u << 0;
    static constexpr uint16_t kFlag2PoliceMayFightBack = 1u << 1;
    static constexpr uint16_t kFlag2Seen = 1u << 2;
    static constexpr uint16_t kFlag2Script3 = 1u << 3;
    static constexpr uint16_t kFlag2HitFromFront = 1u << 4;
    static constexpr uint16_t kFlag2FollowsMoving = 1u << 5;
    static constexpr uint16_t kFlag2HighAboveGround = 1u << 6;
    static constexpr uint16_t kFlag2WoundedByDismember = 1u << 7;
    static constexpr uint16_t kFlag2Script8 = 1u << 8;

    static constexpr uint8_t kMaxHealth = 127;
    static constexpr uint16_t kDeadTimerFrames = 600;
    static constexpr uint8_t kInitialViewScore = 192;
    // Every animation id of a ped is variant x kVariantAnimations + n.
    static constexpr uint16_t kVariantAnimations = 275;
    static constexpr uint16_t kUpperStartAnimation = 4;
    static constexpr uint16_t kLowerStartAnimation = 5;
    static constexpr int32_t kPoliceType = 10;
    // Palettes 30..34 are the variant-0 look; variant 1 draws its random
    // palettes from 0.
    static constexpr uint8_t kVariant0PaletteBase = 30;
    static constexpr uint8_t kRandomPaletteSpan = 5;
    static constexpr int32_t kTopFigureRandomColour = 11;
    static constexpr uint16_t kIdleAnimation = 233;
    static constexpr uint16_t kIdleAnimationAlt = 243;
    // The fastest speed index of a free ped and of one held by a script, and
    // the held ped's movement style.
    static constexpr uint8_t kFreeMaxSpeedIndex = 3;
    static constexpr uint8_t kHeldMaxSpeedIndex = 2;
    static constexpr uint8_t kHeldMovementStyle = 1;

    cPed(uint8_t listIndex, uint8_t phaseCounter);
    ~cPed() override;

    // --- update rate ---
    // The driver of a vehicle takes the vehicle's shift and phase; any other
    // ped takes its wanted shift at the phase that loads the four per-phase
    // counters of all peds the least. The counters follow each change.
    void GetUpdateRate(uint8_t& shift, uint8_t& phase) const override;
    static constexpr int32_t kPhaseSlots = 4;
    // The peds of phase slot (0..3); 0 outside.
    static uint8_t PhaseLoad(int32_t slot);
    static void ResetPhaseCounters();

    int32_t GetTypeId() const override { return kTypeId; }

    // Null on foot.
    cEntity* GetVehicle() const { return mVehicle.Get<cEntity>(); }

    const sMoveDirection& GetDesiredDirection() const { return mDesiredDirection; }
    void SetDesiredDirection(const sMoveDirection& direction) { mDesiredDirection = direction; }

    // The ped flag word; bit 6 lets the ped join a queue.
    uint64_t PedFlags() const { return mPedFlags; }
    void SetPedFlags(uint64_t flags) { mPedFlags = flags; }
    uint16_t PedFlags2() const { return mPedFlags2; }
    void SetPedFlags2(uint16_t flags) { mPedFlags2 = flags; }
    uint8_t PopulationSlot() const {
        return static_cast<uint8_t>((mPedFlags & kPopulationSlotMask) >> kPopulationSlotShift);
    }

    // Puts the ped back to its fresh state; run by the constructor and
    // whenever a ped is reused or respawned.
    virtual void Reset();
    // Health = min(value, 127); 0 kills a living ped.
    virtual void SetHealth(int32_t value);
    uint8_t GetHealth() const { return mHealth; }
    uint8_t GetArmour() const { return mArmour; }
    // The byte as it stands; the armour rules (range, HUD, listener) are
    // cPlayer::SetArmour's and AddArmour's.
    void SetArmourByte(uint8_t armour) { mArmour = armour; }
    // amount x the damage multiplier / 100; a non-zero amount that would
    // round to nothing still does 1. Not const: the player's armour takes
    // its share on the way.
    virtual int32_t ScaleDamage(int32_t amount);
    uint8_t GetDamageMultiplier() const { return mDamageMultiplier; }
    void SetDamageMultiplier(uint8_t percent) { mDamageMultiplier = percent; }

    // Switches the body set, refused (false) for police, models 3 and 4 and
    // a kind whose look fixes the other set.
    bool ChooseVariant(bool wantVariant1);
    // Upper main and second = a, lower main = a, lower second = b.
    void SetPalettes(uint8_t a, uint8_t b, bool alsoDefaults);
    void RestorePalettes();
    const sPedSpritePart& UpperSprite() const { return mUpperSprite; }
    const sPedSpritePart& LowerSprite() const { return mLowerSprite; }
    uint8_t GetLowerPalette() const { return mLowerSprite.palette; }

    uint8_t GetHitChance() const { return mHitChance; }
    void SetHitChance(uint8_t percent) { mHitChance = percent; }
    uint8_t GetFireDelay() const { return mFireDelay; }
    // How far the ped's sensor cone reaches, in whole units; 0 keeps the
    // default reach.
    uint8_t GetSightRange() const { return mSightRange; }
    void SetSightRange(uint8_t units) { mSightRange = units; }
    void ResetSightRange() { mSightRange = 0; }
    // The counter of the running firing period is lowered to the new delay.
    void SetFireDelay(uint8_t frames);
    void ClearSpeedIndex();
    uint8_t GetSpeedIndex() const { return mSpeedIndex; }
    uint8_t GetMaxSpeedIndex() const { return mMaxSpeedIndex; }
    void SetStatusPercent(int32_t value);
    // The status and the rolling counter go back to 0; the money class
    // stays.
    void ClearStatusAndCounter() { mByteFlags &= static_cast<uint8_t>(~(kStatusMask | kRollingCounterMask)); }
    int32_t GetStatusPercent() const { return (mByteFlags & kStatusMask) * kStatusStep; }
    uint8_t GetMoneyClass() const { return static_cast<uint8_t>(mByteFlags >> kMoneyClassShift); }
    void SetFightBackFlags(bool a, bool b);
    void SetScriptFlag17(bool on) { SetPedFlag(kFlagScript17, on); }
    bool GetScriptFlag17() const { return (mPedFlags & kFlagScript17) != 0; }
    void SetScriptFlag29(bool on) { SetPedFlag(kFlagFollowsGround, on); }
    void SetDriveByAllowed(bool on) { SetPedFlag(kFlagDriveByAllowed, on); }
    bool IsType1NotModel1() const { return mPedType == 1 && mPedModel != 1; }
    bool IsOnGround() const { return (mPedFlags & kFlagOnGround) != 0 || mContactSummary.standingOnEntity != 0; }
    const sShortVector& GetAimDirection() const { return mAimDirection; }
    // The player's aim step sets it from its cone and lock-on target.
    void SetAimDirection(const sShortVector& direction) { mAimDirection = direction; }
    uint16_t GetDeadTimer() const { return mDeadTimer; }
    uint8_t GetViewScore() const { return mViewScore; }
    // The enemy flag byte that scripts set on their gunners.
    void SetEnemyFlag(uint8_t flag) { mEnemyFlag = flag; }
    uint8_t GetEnemyFlag() const { return mEnemyFlag; }
    bool ReactsToAttacks() const { return mReactsToAttacks != 0; }
    uint8_t GetTopFigureColour() const { return mTopFigure.colour; }
    bool IsTopFigureShown() const { return mTopFigure.shown != 0; }
    // Ped flags bit 6 = on, which the top figure's shown flag follows; mode
    // kTopFigureRandomColour draws a new colour, any other mode is the colour.
    void SetTopFigureAllowed(bool on, int32_t mode);
    // reroll flips a coin for the animation choice; unless keep, animation
    // is set to the idle animation of that choice in the ped's body set.
    virtual void SelectIdleAnim(uint16_t& animation, bool reroll, bool keep);
    uint8_t GetAnimationChoice() const { return mAnimationChoice; }
    uint8_t GetFireDelayCounter() const { return mFireDelayCounter; }

    // The ped's kind: its ped type and model in the ped type table.
    int32_t GetPedType() const { return mPedType; }
    sPedVoice& Voice() { return mVoice; }
    const sPedVoice& Voice() const { return mVoice; }
    // The second body set speaks with the voice set of its own.
    bool HasVoiceFlag() const { return mPedVariant != 0; }
    int32_t GetPedModel() const { return mPedModel; }
    int32_t GetPedVariant() const { return mPedVariant; }
    // Takes the kind: its body set and palettes, its firing bytes and look
    // from its record, and copies its hostile and friendly sets. A pair
    // outside the loaded table is refused (logged; false, nothing changed).
    // While no table is loaded (a world built without one) the pair is
    // dressed by its type alone and taken with empty sets.
    bool SetPedType(int32_t type, int32_t model = 0);

    // The ped's own kind sets, edited by scripts apart from the table's.
    tKindSet& HostileKinds() { return mHostileKinds; }
    const tKindSet& HostileKinds() const { return mHostileKinds; }
    tKindSet& FriendlyKinds() { return mFriendlyKinds; }
    const tKindSet& FriendlyKinds() const { return mFriendlyKinds; }
    bool HasHostileKinds() const { return HasAnyKind(mHostileKinds); }
    // The hostile kind set is the ped's AI flag set (56 bits): any bit has
    // the primary task watched by an ambient monitor, pinned or not.
    bool HasAIFlags() const { return HasHostileKinds(); }

    // --- listener ---
    // A cPedListener from the listener heap.
    cEntityListener* CreateListener() override;
    // Null until the first subscription.
    cPedListener* GetPedListener() const;
    cPedListener& GetOrCreateListener();
    bool SubscribeFired(const sCallbackHandle& handle);
    bool SubscribeOutOfAmmo(const sCallbackHandle& handle);
    bool SubscribeEnteredVehicle(const sCallbackHandle& handle);
    bool SubscribeLeftVehicle(const sCallbackHandle& handle);
    bool SubscribeKnockedDown(const sCallbackHandle& handle);
    bool SubscribeSawTarget(const sCallbackHandle& handle);
    bool SubscribeSetOnFire(const sCallbackHandle& handle);
    bool SubscribeWord13(const sCallbackHandle& handle);
    bool SubscribeMoveFinished(const sCallbackHandle& handle);
    bool SubscribeLanded(const sCallbackHandle& handle);
    bool SubscribeCollisionThreat(const sCallbackHandle& handle);
    bool SubscribeThreatened(const sCallbackHandle& handle);
    bool SubscribeOutOfRange(const sCallbackHandle& handle);
    // Posts one of the ped's words (ePedEvent); nothing, and nothing made,
    // while the ped has no listener.
    void PostPedEvent(uint8_t word);
    // A dive was given to the ped: once it is back on its feet it posts its
    // landed word. A fall (the ped off the ground and going down, out of
    // water and out of a vehicle) counts from its first processed frame;
    // either lasts while an action holds the ped, and while it sits in a
    // vehicle.
    void ExpectLanding() { mLandingPending = 1; }
    // The landed word will come: a dive or fall is under way.
    bool IsLandingAhead() const { return mLandingPending != 0 || IsFalling(); }
    bool IsFalling() const;

    // ===== Lifecycle: the entity's and the mover's operations =====
    // The entity's slots under their names here: Remove is the removal from
    // the world, Delete the destruction, OnShutdown the vehicle-link
    // release, IsCollidable and SetCollidable the visibility, IsAttachedTo
    // the association, OnWorldOwned and OnWorldReleased the population
    // membership, AbortTasks the clearing of the tasks, GetControllingEntity
    // the outer entity, GetDriver the controlling ped, GetWeaponRange the
    // attack range, IsOnFire the burning, SetAlive the revival,
    // GetRemovalRank the removal score and UpdateOnScreen the view update.

    // Lets go of the task location, leaves the vehicle's seat, destroys the
    // companion entity (deferred), then the entity's removal.
    void Remove() override;
    // The ped's processed frame: its effects and timers, its removal, its
    // tasks and the control step that applies what they asked for.
    void Process() override;
    // The weapons' frame, the shot decision, the trigger edges and the view
    // score, then the entity's.
    void ProcessEveryFrame() override;
    // The listener's triggers follow the outer entity (the vehicle when
    // seated).
    void UpdateTriggers() override;
    // Aborts all tasks first.
    void Delete(bool now) override;
    // Placement also moves the frame start position, so that a ped placed
    // between two control steps answers where it stands.
    void SetPosition(const sFixedVector& position) override;
    // The aim direction follows the new forward vector.
    void SetHeading(int32_t angle) override;
    // The frame start position.
    const sFixedVector& GetPosition() const override { return mFrameStartPosition; }
    // Leaves the vehicle.
    void OnShutdown() override;
    // False while a vehicle change is in progress.
    bool IsCollidable() const override;
    // Both belong to the same collective.
    bool IsAttachedTo(const cEntity& other) const override;
    // Registers in the random ped list and keeps the node in the population
    // slot bits; leaving frees the node and the slot becomes none.
    void OnWorldOwned() override;
    void OnWorldReleased() override;
    // Clears all three task entries.
    void AbortTasks() override;
    cTaskManager* GetTaskList() override { return &mTasks; }
    const cTaskManager* GetActiveTaskList() const override { return &mTasks; }
    iAITask* GetCurrentTask() override { return mTasks.GetActiveTask(); }
    // The collective's handle object becomes the task location; leaving
    // lets go of it when it is still the collective's.
    void JoinCollective(cWeakPtrTarget* collective) override;
    void LeaveCollective() override;
    // Then a ground probe 3.75 units up lifts the ped onto ground above its
    // feet.
    void Detach() override;
    // While the task context holds the visibility, the request is only
    // kept (ped flags bit 14).
    void SetCollidable(bool flag) override;
    // The vehicle when seated.
    cEntity* GetControllingEntity() override;
    // The ped itself.
    cEntity* GetDriver() const override;
    // The range of the current main weapon.
    int32_t GetWeaponRange() const override;
    // While a fire burns on the ped.
    bool IsOnFire() const override { return mAttachedFire.Target() != nullptr; }
    // Visible again; the task holder takes any task again.
    void SetAlive() override;
    // The view score.
    uint32_t GetRemovalRank(const sFixedVector&) const override { return mViewScore; }
    // Unless a script holds the ped.
    bool IsRemovable() const override { return !IsScriptOwned(); }
    // A seated ped is never drawn by itself.
    void UpdateOnScreen() override;
    // The mover's test, and never police.
    bool CanUseAttractors() const override;
    // The position raised by the radius.
    sFixedVector GetCentre() const override;
    // The aim direction follows the new forward vector.
    void FollowParentRigid(cEntity& parent, const sShortVector& forward, const sFixedVector& offset) override;

    // ===== The operations the ped adds =====
    // (In the table's order with SetHealth, ScaleDamage, Reset and
    // SelectIdleAnim above.)
    // A ped is dazed instead, for level frames (MakeDazed).
    virtual void FlashScreen(int32_t level, cEntity* attacker, bool burning);
    // The override entry holds a cDazed, running or waiting.
    virtual bool IsDazed() const;
    // Ped flags bit 18; the player also keeps the ped.
    virtual void SetCompanion(bool flag, cPed* ped);
    virtual int32_t GetWantedLevel() const { return 0; }
    // 1 taken, 0 refused.
    virtual int32_t GiveWeapon(int32_t type, int32_t ammo, bool replace);
    virtual cSensorCone& GetSensorCone() { return mSensorCone; }
    // The listener's look and follow requests.
    virtual void StartLookCamera(const sFixedVector& direction);
    virtual void StartFollowCamera();
    // Seat changes: the player's nearness, the update rate, a burning ped's
    // fire and the listener's notices.
    virtual void OnEnterVehicle(cEntity& vehicle);
    virtual void OnExitVehicle(cEntity& vehicle, bool notify);
    virtual void ApplyImpact(int32_t value, bool aimed);
    // 0: no override of the action animation.
    virtual int32_t SelectActionAnim(uint16_t& upper, uint16_t& lower);
    virtual void SetAnimTimer() {}
    virtual int32_t GetAnimTimer() const { return 0; }
    // One use of the extra or the main weapon, with its listener notices;
    // nothing in water.
    virtual void FireExtraWeapon(sWeaponControl& control);
    virtual void FireMainWeapon(sWeaponControl& control);
    // The task, control and aim steps of the per-frame process.
    virtual void ProcessTasks(sProcessContext& context);
    virtual void ProcessControls(sProcessContext& context, int32_t speed);
    virtual void UpdateAim(sProcessContext& context, cEntity*& target);
    virtual void TickAnimCounter() {}

    // ===== Weapons, cone and lifecycle members =====
    cWeaponInventory& GetWeaponInventory() { return mWeapons; }
    const cWeaponInventory& GetWeaponInventory() const { return mWeapons; }
    sWeaponControl& GetWeaponControl() { return mWeaponControl; }
    // Whether a firing period uses the weapon this frame.
    bool ShotDecision(sWeaponControl& control, int32_t group);
    // Locks the sensor cone on target; ResetCone unlocks and clears it.
    void SetConeTarget(cEntity* target);
    void ResetCone();
    // The frame byte of the sprite part that ped flags bit 22 picks (the
    // lower part when set) is 30 or less.
    bool IsSpritePartEarlyFrame() const;
    // An entity the ped owns; the ped's removal destroys it.
    cEntity* GetCompanionEntity() const;
    void SetCompanionEntity(cEntity* entity) { mCompanion.Assign(entity); }
    cEntity* GetAttachedFire() const;
    iPosition* GetTaskLocation() const { return mTaskLocation; }

    // --- tasks ---
    // Hands the task to slot 0 (primary), 1 (secondary) or 2 (override) of
    // the ped's task holder. False when the holder refuses it (or the ped has
    // none yet): the task stays the caller's, who deletes it.
    bool GiveTask(iAITask* task, int32_t slot, bool replace) { return GiveTask(*this, task, slot, replace); }
    // The same for any owner of a task holder (a ped, the player, a
    // vehicle), reached through the entity's task list; an entity without
    // one refuses.
    static bool GiveTask(cEntity& owner, iAITask* task, int32_t slot, bool replace);
    // The active task of the primary slot (its pending root first).
    iAITask* GetActiveTask() const { return mTasks.GetActiveTask(); }
    // The frame's tasks: a ped without any task is first given its default
    // task; when even that is refused nothing runs this frame.
    void RunTasks(sProcessContext& context);
    // After a compaction of the task heap.
    void RelocateTasks() { mTasks.Relocate(); }
    // Police officers keep to their patrol: no idle routine.
    bool CanStartRoutine() const override { return mPedType != kPoliceType; }
    // Whether a master task may take the ped as its partner: on foot, not a
    // player, alive, not using an attractor nor cooling down from one or
    // from a talk, and not busy (its secondary slot holds nothing, so no
    // other pair's slave is pushed out).
    bool IsAvailableForPairing() const;
    // Whether a standing idle gives way at once; ordinary peds never.
    virtual bool IsIdleInterrupted() const { return false; }
    // Set: the ped's idle tasks end.
    bool StopsIdling() const { return mStopIdling != 0; }
    void SetStopIdling(bool on) { mStopIdling = on ? 1 : 0; }
    // The idle countdown: it runs down while the ped stands still and
    // alive, and at 0 the holder may start an idle routine.
    static constexpr int32_t kIdleCountdownFrames = 480;
    int32_t GetIdleCountdown() const { return mIdleCountdown; }
    void UpdateIdleCountdown();
    // The ped's standing behaviour, by whether it lives, sits in a vehicle
    // (as driver or passenger), is held by a script (ignoreScript treats it
    // as not) or is in a group, into entry 0. A refused task is deleted and
    // the ped keeps what it had.
    virtual void GiveDefaultTask(bool force, bool ignoreScript);
    // The ped's own wander task, for the population's peds without nodes.
    iAITask* MakeWanderTask();
    // A new cKill for the caller to give; null when the task heap is full.
    iAITask* MakeKillTask(const sAITarget& target, uint32_t flags, uint8_t giveUpOutOfRange);
    // Back to the fresh state at position, alive, with its default task when
    // entry 0 is empty; keepWeapons keeps the weapons it holds.
    void Respawn(const sFixedVector& position, bool keepWeapons);

    // --- vehicle ---
    // Entering (vehicle given) or leaving (null) the vehicle the ped sits in.
    // A ped held by a script holds its vehicle too, for as long as it sits
    // in it; the vehicle's own last release hands it back to the population
    // when the ped is counted there or is a player.
    void SetVehicle(cEntity* vehicle, bool notify);
    bool IsVehicleChangeInProgress() const { return mVehicleChanging != 0; }
    // In water on foot or in a vehicle that is not a boat, or seated in a
    // vehicle that is not a boat and is in water.
    bool IsInWaterWithoutBoat() const;

    // --- script hold ---
    // An ambient ped reacts to damage and events on its own and has its
    // primary task watched by an ambient monitor; scripts pin it and
    // release it again.
    void PinForScript() { mReactsToAttacks = 0; }
    void ReleaseFromScript() { mReactsToAttacks = 1; }
    bool IsAmbient() const { return mReactsToAttacks != 0; }
    // A held ped stops reacting to attacks and using attractors, walks at
    // most at a run and pins the vehicle it sits in.
    void OnFirstScriptRef() override;
    // Undoes the hold, then lets go of the vehicle the ped sits in.
    void OnLastScriptRef() override;
    // The mover's version; then, when that player exists, the money class is
    // rolled from the wealth of the navigation zone the player stands in.
    void SetPlayerIndex(uint8_t index) override;
    // The money class a ped of a player standing in a zone of the wealth
    // level takes for a roll of 0..99; wealth levels above 3 keep moneyClass.
    static uint8_t MoneyClassFor(uint8_t wealth, uint32_t roll, uint8_t moneyClass);
    uint8_t GetMovementStyle() const { return mMovementStyle; }

    // The two population marks (1 after Reset); a ped a script makes
    // starts with both clear. index 0 or 1.
    uint8_t PopulationMark(int32_t index) const { return mTwoBytes[index & 1]; }
    void ClearPopulationMarks() { mTwoBytes[0] = mTwoBytes[1] = 0; }

    // --- kinds, hostility and fighting back ---
    // One kind's bit (on or off), or all bits. A pair outside the loaded
    // table is refused (false). The task holder hears when the hostile set
    // turns from empty to non-empty or back.
    bool SetHostileKind(int32_t type, int32_t model, bool on);
    void ClearHostileKinds();
    bool SetFriendlyKind(int32_t type, int32_t model, bool on);
    void ClearFriendlyKinds();
    // The hostile set of the (type, model) kind of the table.
    bool SetHostileKindsFromType(int32_t type, int32_t model);
    // Whoever edits HostileKinds directly calls this after the edit with
    // whether the set had kinds before: the task holder hears when the set
    // turned from empty to non-empty or back.
    void NoteHostileSetChange(bool hadHostileKinds);
    // A ped by its kind; a vehicle by its driver's kind; anything else never.
    bool IsHostile(const cEntity* entity) const;
    // Anything but a ped may be fought back; a ped when its fight-back bit
    // is set and, against police, its police bit too.
    bool CanFightBack(const cEntity* attacker) const;

    // --- knocks ---
    // The three knock bits a shock sets when it knocks the ped over; while
    // any is set no further shock knocks it. They count down once per
    // processed frame (by the update step), so the same shock held over a
    // few frames knocks the ped once, and a new one may after 7 frames.
    static constexpr uint8_t kKnockBits = 7;
    bool IsKnocked() const { return mKnockBits != 0; }
    uint8_t KnockBits() const { return mKnockBits; }
    void SetKnockBits() { mKnockBits = kKnockBits; }

    // --- weapons and aiming ---
    static constexpr uint32_t kMissedTargetFrames = 60;
    // The ped one of this ped's bullets was aimed at when something else
    // stopped it; kept kMissedTargetFrames unless one is kept already.
    void SetMissedTarget(cEntity* target);
    cEntity* GetMissedTarget() const { return mMissedTarget.Get<cEntity>(); }
    uint32_t GetMissedTargetTimer() const { return mMissedTargetTimer; }
    // Marked while a chainsaw cuts into the ped.
    bool IsBeingSawn() const { return mBeingSawn != 0; }
    void SetBeingSawn(bool on) { mBeingSawn = on ? 1 : 0; }
    // The weapon control's wide-collision flag.
    void SetWideCollision(bool value) { mWeaponControl.wideCollision = value ? 1 : 0; }
    // Either marker byte of the upper sprite part is 3.
    bool IsUpperPartMarked() const;

    // --- task location and contacts ---
    // Holds one counted reference to location (may be null) and lets go of
    // the previous one; the last reference deletes a location.
    void SetTaskLocation(iPosition* location);
    sContactSummary& ContactSummary() { return mContactSummary; }
    const sContactSummary& ContactSummary() const { return mContactSummary; }

    // ===== Movement and ground contact =====
    // Units per second (4.12) the ped's control step turns into a velocity.
    int32_t GetMoveSpeed(const sProcessContext& context) const;
    // The control step's speed choice, taken as it is (0..3).
    void SetSpeedIndex(uint8_t index) { mSpeedIndex = std::min<uint8_t>(index, kFreeMaxSpeedIndex); }
    // Gravity, the swept step, ground following, landing, water entry and
    // the swimming height.
    void Integrate(int32_t fraction) override;
    // Vehicles that run the ped over, fire passed on by touch; the contact
    // summary.
    void OnContact(const sContact& contact) override;
    // The player's climb flag: a falling player may settle on edges. No
    // other ped climbs.
    virtual bool MayClimb() const { return false; }
    // On foot, pushed back at 2.0 units per second from beyond the box.
    void KeepInsideWorld() override;
    // The held attractor while it still answers, rechecked every 30 frames.
    cEntity* FindAttractor(int32_t kind, int32_t category, bool& near, bool anyDirection = false) override;
    // The swept-sphere step: moveLength is the frame's move length.
    void StepResolve(int32_t& moveLength, bool& landed, bool& touched);
    // The side-hit byte; when set, clear tells whether the obstacle can be
    // climbed over.
    uint8_t TestObstacleHeadroom(bool& clear) const;

    // ===== Animation and drawing =====
    // Stagger byte values: 0 none; 1/101 stagger A/B playing, 2/102 their
    // start, 11-16/111-116 the countdowns to them; 201 lying, 202 its start,
    // 211-216 the countdown to it.
    uint8_t GetStagger() const { return mStagger; }
    void SetStagger(uint8_t value) { mStagger = value; }
    // Steps the stagger and puts its upper animation (variant-relative n
    // plus the variant's base) into upper; restart is raised when a stagger
    // starts.
    void UpdateStagger(uint16_t& upper, bool& restart, sProcessContext& context);
    // A phase carried into an animation of another length keeps its fraction
    // of the cycle; 0 when the old animation has no frames.
    static int32_t ConvertAnimPhase(int32_t phase, int32_t framesOld, int32_t framesNew);
    // The upper pose of the main weapon and its state; lower is left for the
    // swing poses that move the legs. Answers restart; sync asks the upper
    // part to step with the legs.
    bool SelectWeaponPose(uint16_t& upper, uint16_t& lower, bool& restart, bool& sync);
    uint16_t AnimId(int32_t n) const { return static_cast<uint16_t>(mPedVariant * kVariantAnimations + n); }
    // The parts the sprite player runs; the animation choice writes them.
    sPedSpritePart& UpperSprite() { return mUpperSprite; }
    sPedSpritePart& LowerSprite() { return mLowerSprite; }
    // The frame's animation choice on foot: the base cycle by the speed
    // index, strafing, the weapon pose and the stagger, then both parts are
    // set and stepped.
    void AnimateOnFoot(sProcessContext& context);
    void AnimateSwimming();
    // With a drive-by weapon busy, the upper part aims ahead, right or left
    // of the vehicle.
    void AimFromVehicle();
    // The weapon effects, then the ped's parts (standing, seated, crouched,
    // dead or the top figure) queued on the peds' draw list.
    void Render(const cBaseCam& camera) override;
    // The blood pool and the dazed halo when asked for, then the mover's.
    void RenderEffects() override;
    bool IsBloodPoolRequested() const { return mBloodPoolRequest != 0; }
    // The sprite models that play and draw the two parts; the parts above
    // mirror their animation, frame, phase and finished flag.
    const cPedSpriteModel& UpperModel() const { return mUpperModel; }
    const cPedSpriteModel& LowerModel() const { return mLowerModel; }
    // The animation tasks play their channels on them.
    cPedSpriteModel& UpperModel() { return mUpperModel; }
    cPedSpriteModel& LowerModel() { return mLowerModel; }

    // ===== Process and control =====
    // How far (horizontally) from its owning player a ped out of view may
    // stand before it is removed; the test is greater or equal.
    static constexpr int32_t kRemovalDistance = 85 * 4096;
    // The speed index from the context's move, stop, heading and speed
    // band, with the sprint counter.
    void UpdateSpeedIndex(sProcessContext& context);
    // Non-players only: the fatigue timer and the tired flag.
    void UpdateFatigue(const sProcessContext& context);
    // A held object follows the ped, or is destroyed.
    void UpdateHeldObject(const sProcessContext& context);
    // A threat near the ped: an alert spread by a player's traffic
    // awareness (kind 16 a thrown thing about to go off, 18 a ped hit
    // near by) or a shot heard (kind 17, from the shooter's weapons). Its
    // source, kind and strength; a newer threat replaces an older one. No
    // behaviour of the ped takes it up yet: neither its event handling nor
    // its tasks read it, so it is kept and counted for what will.
    struct sThreatStimulus {
        cWeakRef source;
        int32_t kind = 0;
        int32_t value = 0;
        uint32_t count = 0;
    };
    void ReceiveThreatStimulus(cEntity* source, int32_t kind, int32_t value);
    const sThreatStimulus& GetThreatStimulus() const { return mThreatStimulus; }
    // A police ped that sees its player tells the player so.
    void ReportSighting(const sProcessContext& context);
    void UpdateTopFigure(const sProcessContext& context);
    // Whether obstacle, a vehicle found ahead of the ped, threatens it: near,
    // fast and heading its way.
    bool IsThreatenedBy(const cEntity& obstacle) const;
    static constexpr int32_t kDangerRange = 30 * 4096;
    static constexpr int32_t kDangerSpeed = 10 * 4096;
    cEntity* GetSplashEmitter() const { return mSplashEmitter.Get<cEntity>(); }
    cEntity* GetWakeEmitter() const { return mWakeEmitter.Get<cEntity>(); }
    cEntity* GetHeldObject() const { return mHeldObject.Get<cEntity>(); }
    void SetAttachedFire(cEntity* fire) { mAttachedFire.Assign(fire); }
    uint8_t GetSpeedStepCounter() const { return mSpeedStepCounter; }
    uint32_t GetFatigueTimer() const { return mFatigueTimer; }
    uint8_t GetBulletProof() const { return mBulletProof; }
    const uint8_t* GetHoldFrames() const { return mHoldFrames; }
    // Places the two sprite parts at frames of their animations.
    void SetSpriteFrames(uint8_t upper, uint8_t lower) {
        mUpperSprite.frame = upper;
        mLowerSprite.frame = lower;
    }

    // ===== Damage, death and dismemberment =====
    // The money a dead ped leaves, by its money class 0..3.
    static constexpr int32_t kLootMoney[4] = {0, 10, 30, 60};
    static constexpr uint8_t kCharredPalette = 15;
    // Refused in a closed vehicle (unless it is a bike, the kind reaches
    // occupants or the record says so), bullets while bullet-proof, then
    // the entity's proof bits.
    bool CanBeDamagedBy(const sDamageInfo& damage) const override;
    // The hit: health and its limits, the reaction, blood, the answer to the
    // attacker, the crime and the statistics.
    void OnDamaged(const sDamageInfo& damage) override;
    // The fall, the death cry, the body attractor and the loot to come; the
    // entity's kill. False when the ped was dead already.
    bool Kill() override;
    // A fire on the ped credited to attacker (the ped itself without one);
    // nothing when one burns already, the ped is fire-proof or sits closed
    // in a vehicle.
    void SetOnFire(cEntity* attacker) override;
    // Puts out the fire burning on the ped.
    void Extinguish();
    // The hit-reaction task (a cAnimation) into the override entry; unless
    // force, not over one already there. False when none was given.
    bool PlayHitReaction(int32_t reactionKind, const sFixedVector& direction, uint8_t priority, bool force);
    // The dismembering branch of a fatal hit.
    void TryDismember(const sDamageInfo& damage);
    // --- what the script commands set and read ---
    // The gait override the ped keeps to: none, walk or run.
    static constexpr uint8_t kGaitOverrideNone = 0;
    static constexpr uint8_t kGaitOverrideWalk = 2;
    static constexpr uint8_t kGaitOverrideRun = 3;
    uint8_t GetGaitOverride() const { return mMovementOverride; }
    void SetGaitOverride(uint8_t gait) { mMovementOverride = gait; }
    // The speed class is the movement style, an index into the walking
    // speed factors (0 to kSpeedClassCount - 1).
    static constexpr int32_t kSpeedClassCount = 5;
    void SetMovementStyle(uint8_t style) { mMovementStyle = style; }
    // The gait rises one step at a time up to it; 0 to kFreeMaxSpeedIndex.
    void SetMaxSpeedIndex(uint8_t index) { mMaxSpeedIndex = std::min(index, kFreeMaxSpeedIndex); }
    // 0 none, 1 to 3 for the three amounts of kLootMoney; others ignored.
    void SetMoneyClass(uint8_t moneyClass);
    bool DropsWeapons() const { return (mPedFlags & kFlagDropsWeapons) != 0; }
    void SetDropsWeapons(bool on) { SetPedFlag(kFlagDropsWeapons, on); }
    // Each movement step stands the ped on the ground it finds under it.
    bool FollowsGround() const { return (mPedFlags & kFlagFollowsGround) != 0; }
    bool IsAiming() const { return (mPedFlags & kFlagAiming) != 0; }
    // The hostile kind set by bit number (the kind number of a type and
    // model); false, nothing changed, outside 0..kAIFlagCount - 1. The task
    // holder hears of it as of any edit of the set.
    static constexpr int32_t kAIFlagCount = 56;
    bool SetAIFlag(int32_t flag);
    bool TestAIFlag(int32_t flag) const;
    // The same bit cleared; false, nothing changed, outside the range.
    bool ClearAIFlag(int32_t flag);
    // Bleeding: blood bursts every processed frame and a pool under the body.
    bool IsBleeding() const { return (mPedFlags & kFlagBleeding) != 0; }
    void SetBleeding(bool on) { SetPedFlag(kFlagBleeding, on); }
    // A fatal hit may tear the body in two (every ped starts so).
    bool IsDismemberable() const { return (mPedFlags & kFlagDismemberable) != 0; }
    void SetDismemberable(bool on) { SetPedFlag(kFlagDismemberable, on); }
    // A byte and a state bit that scripts keep on a ped; stored as given,
    // for the ped's own code (nothing reads them yet). The bit is bit 3 of
    // the ped's state bits: bits 0 and 1 are the player's control-state
    // pair and bit 5 the free-on-foot test, which the player and the ped
    // keep elsewhere.
    uint8_t GetScriptParam() const { return mScriptParam; }
    void SetScriptParam(uint8_t value) { mScriptParam = value; }
    // A second such byte, which missions set around a warp into a vehicle.
    uint8_t GetWarpScriptParam() const { return mWarpScriptParam; }
    void SetWarpScriptParam(uint8_t value) { mWarpScriptParam = value; }
    // A status byte that missions raise on a ped for a fight of their own.
    uint8_t GetScriptStatusFlag() const { return mScriptStatusFlag; }
    void SetScriptStatusFlag(uint8_t value) { mScriptStatusFlag = value; }
    // Settings the side activities give their peds (two bytes, a switch and
    // a word); kept as given, each on its own, for the ped's own code
    // (nothing reads them yet).
    uint8_t GetScriptByteC() const { return mScriptByteC; }
    void SetScriptByteC(uint8_t value) { mScriptByteC = value; }
    uint8_t GetScriptByteE() const { return mScriptByteE; }
    void SetScriptByteE(uint8_t value) { mScriptByteE = value; }
    bool HasScriptFlagA() const { return mScriptFlagA != 0; }
    void SetScriptFlagA(bool on) { mScriptFlagA = on ? 1 : 0; }
    int32_t GetScriptWord() const { return mScriptWord; }
    void SetScriptWord(int32_t value) { mScriptWord = value; }
    static constexpr uint8_t kStateBit3 = 1u << 3;
    bool HasStateBit3() const { return (mStateBits & kStateBit3) != 0; }
    void SetStateBit3(bool on) {
        mStateBits = static_cast<uint8_t>(on ? (mStateBits | kStateBit3) : (mStateBits & ~kStateBit3));
    }
    // An animation step leaves the vertical speed alone while set.
    bool KeepsVerticalSpeed() const { return mKeepVerticalSpeed != 0; }
    void SetKeepVerticalSpeed(bool on) { mKeepVerticalSpeed = on ? 1 : 0; }
    // The animation code shifts the ped by step x 20 hundredths of a unit.
    uint8_t GetAnimOffsetStep() const { return mAnimOffsetStep; }
    void SetAnimOffsetStep(uint8_t step) { mAnimOffsetStep = step & 7; }
    // Injured: the ped counts as down. Injurable: a qualifying hit leaves it
    // injured instead of only hurting it.
    bool IsInjured() const { return mInjured != 0; }
    void SetInjured(bool on) { mInjured = on ? 1 : 0; }
    bool IsInjurable() const { return mInjurable != 0; }
    void SetInjurable(bool on) { mInjurable = on ? 1 : 0; }
    // A body torn in two cannot be brought round.
    bool IsResuscitationBlocked() const { return mUpperSprite.split != 0 || mLowerSprite.split != 0; }
    // The injured flag, the dismembering and burning marks and the two
    // severed limbs: any of them keeps the ped from being resuscitated.
    bool HasResuscitationBlockingState() const;
    // Frames the ped holds still for, as for a door opened in front of it.
    uint16_t GetHitReactionCountdown() const { return mHitReactionCountdown; }
    void SetHitReactionCountdown(uint16_t frames) { mHitReactionCountdown = frames; }
    // 2 while a script holds the ped, 3 otherwise; scripts may set it.
    static constexpr uint8_t kHeldUpdateLevel = 2;
    static constexpr uint8_t kFreeUpdateLevel = 3;
    uint8_t GetUpdateLevel() const { return mUpdateLevel; }
    void SetUpdateLevel(uint8_t level) { mUpdateLevel = level; }
    void SetWaterTimer(int32_t frames) { mWaterTimer = frames; }
    // Ped flags 2 bit 8, a script switch: the ped follows what its sensor
    // cone tracks, so its kill task gives way once the cone tracks anyone
    // but the target.
    bool TracksConeTarget() const { return (mPedFlags2 & kFlag2Script8) != 0; }
    void SetTrackConeTarget(bool on) { SetPedFlag2(kFlag2Script8, on); }
    // The arrest claim on the ped: the player also keeps who holds it.
    virtual void SetBeingArrested(bool on, cPed* by);
    bool IsBeingArrested() const { return mBeingArrested != 0; }
    // Keeps a seated ped in its seat when the police order their car's
    // officers out, and when his routine would get him out of a slow or
    // standing car or drive him to an attractor. Orders to get out are
    // still obeyed.
    bool StaysSeated() const { return mStaysSeated != 0; }
    void SetStaysSeated(bool on) { mStaysSeated = on ? 1 : 0; }
    // Off: a hit gives a living ped no knock-back or impact reaction.
    bool HasHitReactions() const { return mHitReactions != 0; }
    void SetHitReactions(bool on) { mHitReactions = on ? 1 : 0; }
    bool KeepsVelocityOnHit() const { return mKeepVelocityOnHit != 0; }
    void SetKeepVelocityOnHit(bool on) { mKeepVelocityOnHit = on ? 1 : 0; }
    // A script's bonus mark on the ped, the player or a buddy alike; kept
    // for the ped's own code to read.
    bool HasBonusFlag() const { return mBonusFlag != 0; }
    void SetBonusFlag(bool on) { mBonusFlag = on ? 1 : 0; }
    // The trigger of the main weapon is held.
    bool IsShooting() const { return mWeaponControl.held != 0; }
    // The forced target's lock goes; the target itself stays until the
    // cone drops it.
    void UnlockConeTarget() { mSensorCone.Unlock(); }

    // --- leaving vehicles ---
    // The ped is out of the vehicle for good: linked to it still, it is
    // unlinked; either way the seat change's notices follow (the left-vehicle
    // event with notify). vehicle may be gone (null).
    void OnLeftVehicle(cEntity* vehicle, bool notify);

    // --- walking to a target, entering a vehicle and car-jacking ---
    // The entry or the jack the ped tried gave up (its listener's
    // enter-failed word; nothing made when it has none).
    void PostEnterFailed();
    // The ped pressed into a wall or a body this frame: its contact
    // summary's hit, with the wall normal beside it.
    bool IsBlocked() const { return mContactSummary.hit != 0; }
    // The stamina state the sprint burst of a walk waits for, and the bit
    // that keeps the ped from sprinting at all; the ped's own stamina
    // rules set them.
    static constexpr uint8_t kStaminaSprintReady = 2;
    uint8_t GetStaminaState() const { return mStaminaState; }
    void SetStaminaState(uint8_t state) { mStaminaState = state; }
    bool IsNoSprint() const { return mNoSprint != 0; }
    void SetNoSprint(bool on) { mNoSprint = on ? 1 : 0; }
    // Water lies ahead of the walk: the control record's flag, kept from
    // frame to frame by the control step.
    bool IsWaterAhead() const { return mWaterAhead != 0; }
    void SetWaterAhead(bool on) { mWaterAhead = on ? 1 : 0; }

    // --- road driving, rejoining the network, drive-by and aggressive driving ---
    // Where the ped's shots start: its position, which follows the seat
    // while it sits in a vehicle (the muzzle's lift is the shot's own).
    sFixedVector GetSightPosition() const { return GetPosition(); }

    // --- attacking, cover, crouching, dazed peds and fleeing on foot ---
    // Stuns the ped for frames frames (source: what caused it, may be null):
    // a cDazed in the override slot, ahead of whatever the ped was doing. It
    // takes the place of a daze still waiting to start; a refused one is
    // deleted.
    void MakeDazed(int32_t frames, cEntity* source);
    // The other entity of the ped's latest contact, and whether that contact
    // is this frame's (cleared after the ped's tasks have run).
    cEntity* GetLastContact() const { return mLastContact.Get<cEntity>(); }
    bool IsTouching() const { return mTouching != 0; }
    // The cover task's word to the ped: it holds a cover and faces along
    // facing (the way towards the cover) until it leaves.
    void EnterCover(const sFixedVector& facing) {
        mInCover = 1;
        mCoverFacing = facing;
    }
    void LeaveCover() { mInCover = 0; }
    bool IsInCover() const { return mInCover != 0; }
    const sFixedVector& CoverFacing() const { return mCoverFacing; }

    // --- wandering the path network and talking ---
    // Whether the ped starts a chat of its own while it wanders; every ped
    // may until something turns it off.
    bool MayChat() const { return mMayChat != 0; }
    void SetMayChat(bool on) { mMayChat = on ? 1 : 0; }

    // --- daily routines and driving as close as possible ---

    // --- attractors, customers and vendors ---

    // --- vaulting and taking seats ---
    // Whether a ped entering the vehicle may pull this one out of its seat;
    // every new ped may be.
    bool IsJackable() const { return mJackable != 0; }
    void SetJackable(bool on) { mJackable = on ? 1 : 0; }
    // A ped that gives up its seat: the entry tests treat it as not holding
    // the seat.
    bool IsYielding() const { return mYielding != 0; }
    void SetYielding(bool on) { mYielding = on ? 1 : 0; }
    // Whether the ped may vault at all, and whether it stands at an edge it
    // may vault off (the movement marks it).
    bool MayVault() const { return mMayVault != 0; }
    void SetMayVault(bool on) { mMayVault = on ? 1 : 0; }
    bool IsOnVaultableEdge() const { return mOnVaultableEdge != 0; }
    void SetOnVaultableEdge(bool on) { mOnVaultableEdge = on ? 1 : 0; }
    // The obstacle probe ahead: an obstacle met from the side of the ped
    // (the contact summary's side hit) with the line 5.0 ahead at 4.1 up
    // clear behind it, or, with none, a vaultable edge; normal is the
    // obstacle's contact normal.
    struct sVaultProbe {
        bool obstacle = false;
        bool roomBehind = false;
        bool edge = false;
        sShortVector normal{};
    };
    sVaultProbe ProbeVault() const;

    // A ped or player of a friendly kind, a vehicle with such a driver or
    // the one this ped sits in, or one of the ped's collective.
    bool IsFriend(const cEntity* other) const;
    // The response number from the reaction list for the trigger; 0 none.
    int32_t PickResponse(int32_t trigger, cEntity* attacker, int32_t pedType, int32_t pedModel, bool inWater);
    // The same for a ped that need not exist: the record of pedType and
    // pedModel, the police rule of ownType, the plain body set (variant 0)
    // and the vehicle the ped sits in (may be null); self, when there is a
    // ped, is whom a vehicle is asked about.
    static int32_t ChooseReaction(int32_t trigger, cEntity* attacker, int32_t pedType, int32_t pedModel, int32_t ownType,
                                  int32_t bodyVariant, const cVehicle* vehicle, const cEntity* self, bool inWater);
    // The response task into the response entry; false when it was refused
    // or there was none.
    bool StartResponse(int32_t response, cEntity* attacker);
    // The statistics of a fatal hit; reaction = the record's, 4 for none.
    void CountKill(const sDamageInfo& damage, int32_t& reaction);
    // Once the body lies still on the ground and its player may act (ped
    // flags bit 28 is then cleared): its weapon, or else money.
    void DropLoot();
    // A set ped flags bit 28 asks for DropLoot.
    void SetLootPending(bool on) { SetPedFlag(kFlagLootPending, on); }
    cEntity* GetBloodSprayEmitter() const { return mBloodSprayEmitter.Get<cEntity>(); }
    // The fire's effect on the ped this processed frame: charring, water,
    // and the burn its owner deals.
    void UpdateBurning();

private:
    // Both palettes base + 0..4 (stream C), kept as the defaults.
    void RandomisePalettes(uint8_t base);
    // Whether the entry holds a cDazed task running (or, when asked, pending).
    bool HasDazedInEntry(int32_t entry, bool pendingToo) const;
    void VehicleImpact(cEntity& vehicle, const sContact& contact);
    // The seated, riding and aiming poses of the vehicle the ped sits in.
    void AnimateInVehicle(sProcessContext& context);
    void DrawDeadPose();
    void DrawCrouched();
    void ControlInVehicle(sProcessContext& context);
    void ApplyWeaponRequests(sProcessContext& context, cEntity* target);
    // Posts event word 17 when a fast vehicle heads for the ped.
    void NotifyDanger();
    // Aims at the context's aim target when it is valid: the context's aim
    // heading follows it and fire is allowed within the weapon's range.
    // position is the target's, entity the entity it is bound to (or null).
    bool AimAtNode(sProcessContext& context, sFixedVector& position, cEntity*& entity);
    // The answer to an attacker from the ped's reaction list.
    bool ReactToAttack(const sDamageInfo& damage, int32_t pedType, int32_t pedModel);
    // Police answer only while their player is not wanted.
    bool ReactToAttackIfAllowed(const sDamageInfo& damage);
    // The crime of a player's attack to that player's wanted record.
    void ReportAttack(const sDamageInfo& damage, cEntity* previousAttacker);
    // A police victim excuses a player's vehicle while the player is not
    // wanted or the victim is diving out of the way.
    bool ExcusesVehicleHit(const sDamageInfo& damage) const;
    // A ring attractor on the new body, while few scenes draw peds.
    void PlaceBodyAttractor();

    // Seated in a vehicle that shows its occupants (a bike, or an open seat).
    bool IsSeatedExposed() const;
    // A police victim spares the player's attacker: the player is not
    // wanted, or the victim is rolling out of the way.
    bool PoliceSparesPlayer(const cEntity* attacker) const;
    // A friend's shot: the ped steps aside from the line of fire.
    void StepAsideFrom(const cPed& shooter);
    // Blood, the stagger, the alerts and the flash by the damage kind.
    void ApplyKindEffects(const sDamageInfo& damage, int32_t amount);
    void SprayBlood(const sFixedVector& direction);
    // The occupant's vehicle hears of the hit, and a bike is thrown.
    void KnockVehicle(const sDamageInfo& damage);
    void SetCharred();

    static constexpr uint8_t kStatusMask = 0x07;
    static constexpr int32_t kStatusStep = 20;
    static constexpr uint8_t kStatusAfterReset = 5;
    static constexpr uint8_t kRollingCounterMask = 0x38;
    static constexpr int32_t kMoneyClassShift = 6;

    struct sTopFigure {
        uint8_t shown = 0;
        uint8_t colour = 0;
    };

    bool SubscribePedEvent(uint8_t word, const sCallbackHandle& handle);
    void SetPedFlag(uint64_t bit, bool on) { mPedFlags = on ? (mPedFlags | bit) : (mPedFlags & ~bit); }
    void SetPedFlag2(uint16_t bit, bool on) {
        mPedFlags2 = static_cast<uint16_t>(on ? (mPedFlags2 | bit) : (mPedFlags2 & ~bit));
    }
    // The body set and palettes the ped type and model wear.
    void DressForType();
    bool IsDriver() const;
    // The look flags of the ped's kind; none while no table is loaded.
    bool KindLooks(bool variant1) const;

    sTopFigure mTopFigure;
    tKindSet mHostileKinds{};
    tKindSet mFriendlyKinds{};
    int32_t mPedVariant = 0;
    sPedVoice mVoice;
    sPedSpritePart mUpperSprite;
    sPedSpritePart mLowerSprite;
    uint32_t mFatigueTimer = 0;
    cWeakRef mVehicle;
    cWeakRef mMissedTarget;
    sFixedVector mGroundProbePosition{};
    sFixedVector mFrameStartPosition{};
    int32_t mGroundProbeBudget = 0;
    sShortVector mGroundNormal{};
    sShortVector mAimDirection{};
    uint32_t mMissedTargetTimer = 0;
    uint8_t mBeingSawn = 0;
    uint32_t mSavedCollisionMask = 0;
    uint64_t mPedFlags = 0;
    uint32_t mDefaultPalettes[2] = {0, 0};
    uint16_t mPedFlags2 = 0;
    uint16_t mDeadTimer = kDeadTimerFrames;
    int32_t mPedType = 1;
    int32_t mPedModel = 0;
    uint8_t mVehicleChanging = 0;
    uint8_t mHitChance = 0;
    uint8_t mSightRange = 0;
    uint8_t mSpeedIndex = 0;
    uint8_t mSpeedLock[2] = {0, 0};
    uint8_t mSpeedStepCounter = 0;
    uint8_t mMovementOverride = 0;
    uint8_t mMaxSpeedIndex = 3;
    uint8_t mMovementStyle = 0;
    uint8_t mByteFlags = 0;
    uint8_t mHealth = 0;
    uint8_t mArmour = 0;
    uint8_t mDamageMultiplier = 0;
    uint8_t mAnimationChoice = 0;
    uint8_t mFireDelay = 0;
    uint8_t mFireDelayCounter = 0;
    uint8_t mSprintCounter = 0;
    // The ambient flag.
    uint8_t mReactsToAttacks = 1;
    int32_t mIdleCountdown = kIdleCountdownFrames;
    uint8_t mEnemyFlag = 0;
    uint8_t mViewScore = 0;
    uint8_t mTwoBytes[2] = {1, 1};
    uint8_t mTaskByte = 0;
    uint8_t mStuckCounters[2] = {0, 0};
    uint8_t mAttractorRecheck = 0;
    uint8_t mKnockBits = 0;
    uint8_t mStopIdling = 0;
    sMoveDirection mDesiredDirection;

    // --- lifecycle members ---
    cTaskManager mTasks{this};
    cAISensorCone mSensorCone;
    cWeaponInventory mWeapons{*this};
    sWeaponControl mWeaponControl;
    cWeakRef mAttachedFire;
    cWeakRef mCompanion;
    // One count is held on it.
    iPosition* mTaskLocation = nullptr;
    cWeakRef mHeldAttractor;
    sThreatStimulus mThreatStimulus;
    cWeakRef mSplashEmitter;
    cWeakRef mWakeEmitter;
    cWeakRef mBloodSprayEmitter;

    // The script settings' state.
    uint8_t mKeepVerticalSpeed = 0;
    uint8_t mAnimOffsetStep = 0;
    uint8_t mInjured = 0;
    uint8_t mInjurable = 0;
    uint8_t mUpdateLevel = kFreeUpdateLevel;
    uint8_t mBeingArrested = 0;
    uint8_t mStaysSeated = 0;
    uint8_t mBonusFlag = 0;
    uint8_t mHitReactions = 1;
    uint8_t mKeepVelocityOnHit = 0;
    uint16_t mHitReactionCountdown = 0;
    int32_t mWaterTimer = 0;
    uint8_t mScriptParam = 0;
    uint8_t mWarpScriptParam = 0;
    uint8_t mScriptStatusFlag = 0;
    uint8_t mStateBits = 0;
    uint8_t mScriptByteC = 0;
    uint8_t mScriptByteE = 0;
    uint8_t mScriptFlagA = 0;
    int32_t mScriptWord = 0;

    // The walking state.
    uint8_t mStaminaState = 0;
    uint8_t mNoSprint = 0;
    uint8_t mWaterAhead = 0;
    cWeakRef mLastContact;
    uint8_t mTouching = 0;

    // The cover state.
    uint8_t mInCover = 0;
    sFixedVector mCoverFacing{};

    // --- wandering the path network and talking ---
    uint8_t mMayChat = 1;

    // The vehicle-leaving and vaulting state.
    uint8_t mJackable = 1;
    uint8_t mYielding = 0;
    uint8_t mMayVault = 1;
    uint8_t mOnVaultableEdge = 0;

    // --- tasks, vehicle, hold, kinds and contacts ---
    // Drops the ped's hold on vehicle: on the last hold, the vehicle goes
    // back to the population when handBack, then its own release runs.
    static void ReleaseVehicleHold(cEntity& vehicle, bool handBack);
    // In a group whose members keep with the leader.
    bool FollowsCollective() const;
    // Following the group's leader; an idle for the leader or without one.
    iAITask* MakeCollectiveTask();
    iAITask* MakeVehicleTask(cEntity& vehicle, bool scripted);

    sContactSummary mContactSummary;

    // --- movement ---
    // The full step after the swept step or plain integration.
    // probe: where the swimming height looks first.
    void SettleOnGround(bool landed, int32_t entryVz, const sFixedVector& probe);
    void PlaceAtSwimmingHeight(const sFixedVector& probe);
    // The position one frame on, led by 0.7 of the radius along the motion.
    sFixedVector SwimProbePoint() const;
    // From a vehicle on fire within 3.0 units, or a burning wreck at any
    // distance.
    void CatchFireFrom(cEntity& vehicle);
    void ApplyGravityStep();
    void Unstick();

    // --- animation and drawing ---
    uint8_t mStagger = 0;
    uint8_t mBloodPoolRequest = 0;
    uint8_t mDazedHaloRequest = 0;
    // A fist blow is under way: the idle pose is picked once per blow.
    bool mFistBlowRunning = false;
    cPedSpriteModel mUpperModel;
    cPedSpriteModel mLowerModel;
    // Sets the parts' animations; a changed one keeps its fraction of the
    // cycle, and the legs take the body's phase when both cycles are of a
    // length. A part that follows a new animation without conversion starts
    // at phase 0.
    void SetAnimations(uint16_t upper, uint16_t lower, bool convert);
    // A part starts an animation at position (1/256 frames).
    void PlayUpper(uint16_t animation, int32_t position);
    void PlayLower(uint16_t animation, int32_t position);
    // The models follow the parts' ids, and the parts mirror the models.
    void FollowSpriteParts();
    void MirrorSpriteParts();
    // The parts of the channels a task plays (the record's no-animation
    // bytes) take the ids of the animations the task gave the models.
    void AdoptTaskAnimations(const sProcessContext& context);
    // The fixed step of a part, and the legs' step at the move speed.
    int32_t FixedAnimStep() const;
    int32_t MovingAnimStep(int32_t speed) const;
    // Both parts at position facing axis, at their key bases.
    void DrawParts(const sFixedVector& position, const sShortVector& axis, int16_t lowerBase, int16_t upperBase,
                   bool upperToo);
    void DrawUpperPart(const sFixedVector& position, const sShortVector& axis, int16_t base);

    // --- process and control ---
    // The frame's task context applied to the ped's flags and state.
    void ApplyContextFlags(const sProcessContext& context);
    void ApplyContextVisibility(const sProcessContext& context);
    // Posts the landed word when a dive or fall is over: no action holds
    // the ped, it is no longer falling and not in a vehicle.
    void UpdateLanding(const sProcessContext& context);
    void RestoreCollisionMask();
    // The weapon control at rest: no references, every byte 0.
    void ClearWeaponControl();
    // The walk along the forward vector at the move speed, kept along the
    // ground, with the side-step push.
    void UpdateVelocity(const sProcessContext& context);
    // The splash about a ped swimming in view, and its wake while it swims.
    void UpdateSwimmingEffects();
    // A puff from the flame weapon's pilot light.
    void EmitWeaponSmoke();
    // The seat's aim and place for a seated ped.
    void FollowSeat(cEntity& vehicle, const sProcessContext& context);
    // The aim direction at point; a random heading when the point is where
    // the ped stands.
    void AimAt(const sFixedVector& point);
    // Frees the seat of a driven vehicle and destroys both (deferred).
    void RemoveFromWorld();
    uint8_t mLoopSound = 0;
    uint8_t mBulletProof = 0;
    uint8_t mHoldFrames[2] = {0, 0};
    // A dive or fall whose end the landed word is still to tell.
    uint8_t mLandingPending = 0;
    cWeakRef mHeldObject;
};

// Posted by the task AI, the sensor cone and nearby projectiles and
// explosions; nothing when the ped has no listener.
void PostKnockedDown(cPed& ped);
void PostSawTarget(cPed& ped);
void PostThreatened(cPed& ped);

// The entity as a ped or player (by its type id); null for any other kind,
// and for a null entity.
inline const cPed* AsPed(const cEntity& entity) {
    return IsPedTypeId(entity.GetTypeId()) ? static_cast<const cPed*>(&entity) : nullptr;
}
inline cPed* AsPed(cEntity* entity) {
    return entity != nullptr && IsPedTypeId(entity->GetTypeId()) ? static_cast<cPed*>(entity) : nullptr;
}
// The vehicle the ped sits in, else the ped itself.
inline const cEntity& VehicleOrSelf(const cPed& ped) {
    const cEntity* vehicle = ped.GetVehicle();
    return vehicle != nullptr ? *vehicle : ped;
}

// One static flag per "Ped" pool slot; start-up and shutdown clear them all.
inline constexpr int32_t kPedStaticSlots = 20;
void ResetPedStatics();
// False for a slot outside 0..kPedStaticSlots - 1.
bool PedSlotFlag(int32_t slot);
void SetPedSlotFlag(int32_t slot, bool on);
