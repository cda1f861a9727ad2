#pragma once
// A vehicle: what the engine reads of one so far - its category (the first
// value of its information record) and its seats - and the repair that the
// health cheat asks for.

#include <array>
#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/peds/Ped.h"
#include "engine/vehicles/Seats.h"
#include "engine/world/Physical.h"

class cVehicle : public cPhysical {
public:
    // Vehicle categories 2 and 3 are boats.
    static constexpr uint16_t kCategoryBoat = 2;
    static constexpr uint16_t kCategoryBoatLarge = 3;

    // typeId: 40 to 52, the vehicle's class.
    cVehicle(uint8_t listIndex, uint8_t phaseCounter, int32_t typeId)
        : cPhysical(listIndex, phaseCounter), mTypeId(typeId) {}

    ~cVehicle() override;

    int32_t GetTypeId() const override { return mTypeId; }
    bool IsVehicle() const override { return true; }
    // A vehicle listener, with the vehicle's own events.
    cEntityListener* CreateListener() override;

    // --- the random population ---
    // The population category: the ped type of the driver the vehicle was
    // made for; its sector counts it under that category.
    uint8_t GetPopulationCategory() const { return mPopulationCategory; }
    void SetPopulationCategory(uint8_t category) { mPopulationCategory = category; }
    // Lower scores are removed first when the population makes room, 0 at
    // once.
    static constexpr uint8_t kInitialRemovalScore = 255;
    uint8_t GetRemovalScore() const { return mRemovalScore; }
    void SetRemovalScore(uint8_t score) { mRemovalScore = score; }
    uint32_t GetRemovalRank(const sFixedVector&) const override { return mRemovalScore; }
    // The node of the random vehicle list the vehicle holds while it counts
    // in the population; kNoRandomVehicleNode otherwise.
    uint8_t PopulationSlot() const { return mPopulationSlot; }
    // Registers in the random vehicle list; leaving frees the node.
    void OnWorldOwned() override;
    void OnWorldReleased() override;

    uint16_t GetVehicleCategory() const { return mCategory; }
    void SetVehicleCategory(uint16_t category) { mCategory = category; }
    bool IsBoat() const { return mCategory == kCategoryBoat || mCategory == kCategoryBoatLarge; }

    // --- seats and occupants ---
    cSeats& Seats() { return mSeats; }
    const cSeats& Seats() const { return mSeats; }

    // The occupant of seat 0 while it is seated and not virtual.
    cEntity* GetDriver() const override;
    // The kind of the peds the vehicle stands for while its seats are empty
    // or virtual: a ped type and its variant (the ped's model within its type
    // in the ped information).
    static constexpr int32_t kDefaultPedType = 1;
    static constexpr int32_t kDefaultPedVariant = 0;
    int32_t GetDefaultPedType() const { return mDefaultPedType; }
    int32_t GetDefaultPedVariant() const { return mDefaultPedVariant; }
    // Stores both and refreshes the ped-class byte.
    void SetDefaultPeds(int32_t type, int32_t variant);
    // The ped-class byte, which is the mover's may-use-attractors byte: while
    // seat 0 is virtual, whether the default kind is a civilian one (its ped
    // information record has class 1); clear otherwise.
    void RefreshPedClass();
    // The seated, non-virtual driver's type and variant, else the defaults.
    int32_t GetDriverPedType() const;
    int32_t GetDriverPedVariant() const;
    // The occupant's type and variant while the seat is taken and not
    // virtual, else the defaults (also for a seat outside 0..3).
    int32_t GetSeatPedType(int32_t seat) const;
    int32_t GetSeatPedVariant(int32_t seat) const;

    // Makes a ped of the type and variant and seats it (occupied and seated):
    // null when the seat is outside 0..3 or held by a live ped, or the ped
    // pool is full. A virtual seat is replaced by the ped. The option belongs
    // to the full occupant code.
    cPed* CreateOccupant(int32_t seat, int32_t pedType, int32_t variant, uint8_t option);
    // Takes the seat's assigned ped out and puts it on foot; the seat is left
    // clear. The five options belong to the full occupant code (area clearing
    // passes 1, 1, 1, 1, 0); they are kept for tests until it exists.
    void RemoveSeatOccupant(int32_t seat, uint8_t option1, uint8_t option2, uint8_t option3, uint8_t option4,
                            uint8_t option5);
    const std::array<uint8_t, 5>& LastSeatRemovalOptions() const { return mLastSeatRemovalOptions; }

    // The entity's slots under their names here: Remove is OnRemove,
    // OnShutdown is ReleaseOccupants, OnFirstScriptRef is PinForScript and
    // OnLastScriptRef is ReleaseFromScript.
    //
    // Before the vehicle goes: the taken, non-virtual seats 0-2 and then 3
    // are emptied and a ped put out that no script holds is removed
    // (deferred); then the entity's removal.
    void Remove() override;
    // The world is cleared: the seated, taken, non-virtual seats 0-2 and
    // then 3 are emptied (a virtual seat makes no ped), then every seat is
    // released.
    void OnShutdown() override;
    // A script's hold clears the ped-class byte; its release recomputes it.
    void OnFirstScriptRef() override;
    void OnLastScriptRef() override;
    // mover is a ped seated in the vehicle, or both belong to one collective.
    // It is the entity's association slot, as for peds: the body pass and
    // the shots leave such pairs alone.
    bool IsFriendlyWith(const cEntity& mover) const;
    bool IsAttachedTo(const cEntity& other) const override { return IsFriendlyWith(other); }
    // The vehicle's forward axis into forward; for a ped seated in the
    // vehicle, the door point of its seat twice, in world coordinates (a jet
    // ski moves them apart), and 1. A ped that is not seated here gets no
    // points: 0.
    int32_t GetEntryPoints(const cEntity& ped, sShortVector& forward, std::array<sFixedVector, 2>& points) const;

    // The vehicle's task holder, which keeps its driving task. The entity's
    // task operations reach it, so tasks are given to it as to a ped's
    // (cPed::GiveTask); the vehicle's own update does not run it yet.
    cTaskManager& Tasks() { return mTasks; }
    const cTaskManager& Tasks() const { return mTasks; }
    cTaskManager* GetTaskList() override { return &mTasks; }
    const cTaskManager* GetActiveTaskList() const override { return &mTasks; }
    // Every chain of the vehicle's holder goes (after the step when it runs).
    void AbortTasks() override { mTasks.AbortAll(); }
    // After a compaction of the task heap.
    void RelocateTasks() { mTasks.Relocate(); }
    // The police models: the cars, the helicopter and the boat.
    bool IsPoliceModel() const;
    // Police vehicles keep to their patrol: no idle routine.
    bool CanStartRoutine() const override { return !IsPoliceModel(); }
    // The script's stop and reverse: a direct-control task for the driver
    // (mode 11 for the stop, which lasts until the vehicle stands; the
    // given mode and frames for the reverse), replacing its primary task.
    // False, with no task left behind, without a ped driver, when the task
    // heap is full or when the driver's holder refuses the task.
    bool BringToStop();
    bool Reverse(uint32_t mode, uint32_t frames);

    // The vehicle goes back to its defaults after being made for the
    // population. Counted until the vehicle state exists.
    void ResetState() { ++mStateResets; }
    uint32_t StateResets() const { return mStateResets; }
    // The vehicle carries no passengers (a taxi told so).
    bool HasNoPassengers() const { return mNoPassengers != 0; }
    void SetNoPassengers(bool on) { mNoPassengers = on ? 1 : 0; }

    // The vehicle model (its row in the vehicle information) it was built from.
    int32_t GetModel() const { return mModel; }
    void SetModel(int32_t model) { mModel = model; }
    // mapped: the model the vehicle passes for, seen by its owning player,
    // whose handling and driving limits an AI driver uses.
    int32_t GetModelIndex(bool mapped) const;

    // The steering input, 4.12 (about -1.0 to 1.0); the driving code sets it.
    int32_t GetSteering() const { return mSteering; }
    void SetSteering(int32_t steering) { mSteering = steering; }

    // --- what the physics reads and tells ---
    // The wheels on the ground, one bit each; wheeled vehicles with any
    // wheel down take no contact friction from the ground.
    uint8_t GetWheelContacts() const { return mWheelContacts; }
    void SetWheelContacts(uint8_t wheels) { mWheelContacts = wheels; }
    // A hard impact between two flagged vehicles switches both to full
    // physics.
    bool HasFullPhysicsOnImpact() const { return mFullPhysicsOnImpact != 0; }
    void SetFullPhysicsOnImpact(bool on) { mFullPhysicsOnImpact = on ? 1 : 0; }
    // An obstacle met head-on wakes the vehicle.
    bool WakesForObstacles() const { return mObstacleWake != 0; }
    void SetWakesForObstacles(bool on) { mObstacleWake = on ? 1 : 0; }
    // Simple physics: swept as upright cylinders, never tilted.
    bool UsesSimplePhysics() const override { return mSimplePhysics != 0; }
    void SetSimplePhysics(bool on) override { mSimplePhysics = on ? 1 : 0; }

    // The nearest obstacle ahead (4.12) since the last reset; the obstacle
    // scan resets it every step it runs.
    static constexpr int32_t kNoObstacleDistance = 1000 * 4096;
    void ResetObstacleDistance() { mObstacleDistance = kNoObstacleDistance; }
    int32_t GetObstacleDistance() const { return mObstacleDistance; }
    // Keeps distance when it is a new minimum, then blocks attractors;
    // wake wakes the vehicle either way.
    void NoteObstacle(int32_t distance, bool wake);
    // How far ahead the driving looks for obstacles (4.12).
    int32_t GetLookAheadDistance() const { return mLookAhead; }
    void SetLookAheadDistance(int32_t distance) { mLookAhead = distance; }
    int32_t GetObstacleReach() const { return GetRadius() + mLookAhead; }

    // The ram counter: a sum that climbs from below kRammedFrom to above
    // it runs the rammed reaction against other (landing on it does not);
    // past kRamCountMax the counter stays there and, unless a player
    // drives, the swerve bias steers away from the side of point (a world
    // position).
    static constexpr int32_t kRammedFrom = 16384;
    static constexpr int32_t kRamCountMax = 32767;
    static constexpr int32_t kSwerveBias = 2048;
    // Read by the driving; + towards the right axis' side.
    int32_t GetSwerveBias() const { return mSwerveBias; }
    void AddRamCount(int32_t amount, const sFixedVector& point, cVehicle* other);
    int32_t GetRamCount() const { return mRamCount; }
    // The rammed reactions run so far and the vehicle of the last.
    uint32_t RammedReactions() const { return mRammedReactions; }
    cVehicle* LastRammer() const { return mLastRammer.Get<cVehicle>(); }

    // --- what the occupants' seated poses ask ---
    // The vehicle classes answer these with their own state; until they do,
    // occupants sit, do not lean and do not ride backwards.
    bool StandsOccupantsUp() const { return false; }
    bool LeansRider() const { return false; }
    bool IsReversing() const { return false; }
    // Boats show everyone aboard; other vehicles the peds in open seats.
    bool ExposesOccupant(const cEntity& ped) const;

    // True when player 0's or player 1's entity sits in the vehicle.
    bool IsDrivenByPlayer() const;

    // --- seat places ---
    // Seat 0 to 3's place in body space, (x, y, 0) from the vehicle's
    // information; zero without one.
    sFixedVector GetSeatOffset(int32_t seat) const;
    // The seat's place in the world: its offset through the vehicle matrix.
    void GetSeatWorldPosition(int32_t seat, sFixedVector& position) const;
    // Occupants shoot from their seats in vehicle categories 1, 2, 3 and
    // above 5; in the others the vehicle's own guns fire.
    bool FiresFromSeat() const { return mCategory >= 1 && (mCategory <= 3 || mCategory > 5); }

    // An explosion's push reached the vehicle. Recorded until the vehicle's
    // alarm and listener exist.
    void OnBlast(bool immediate) {
        mLastBlastImmediate = immediate ? 1 : 0;
        ++mBlasts;
    }
    uint32_t BlastCount() const { return mBlasts; }
    bool LastBlastImmediate() const { return mLastBlastImmediate != 0; }
    // A melee blow landed on a wheeled vehicle: the damage kind and the
    // blow's direction in the vehicle's frame. Recorded until the wheeled
    // vehicles' dents exist.
    void OnMeleeImpact(int32_t damageKind, const sFixedVector& localDirection) {
        mLastMeleeKind = damageKind;
        mLastMeleeDirection = localDirection;
        ++mMeleeImpacts;
    }
    uint32_t MeleeImpactCount() const { return mMeleeImpacts; }
    // An occupant of the seat was hit by attacker; direction is the knock
    // the vehicle takes. Recorded until the vehicles react to it.
    struct sOccupantHit {
        int32_t seat = 0;
        cWeakRef attacker;
        sFixedVector direction{};
    };
    void OnOccupantHit(int32_t seat, cEntity* attacker, const sFixedVector& direction) {
        mLastOccupantHit.seat = seat;
        mLastOccupantHit.attacker.Assign(attacker);
        mLastOccupantHit.direction = direction;
        ++mOccupantHits;
    }
    uint32_t OccupantHitCount() const { return mOccupantHits; }
    const sOccupantHit& LastOccupantHit() const { return mLastOccupantHit; }
    // The vehicle's own answer for its occupants to an attacker (responses
    // 3 and 7 of a ped's reaction list). Recorded and taken until the
    // vehicles' driving answers it.
    bool RespondToAttack(int32_t response, cEntity* attacker) {
        mLastResponse = response;
        mLastResponder.Assign(attacker);
        ++mResponses;
        return true;
    }
    uint32_t ResponseCount() const { return mResponses; }
    int32_t LastResponse() const { return mLastResponse; }
    // Whether ped may take the vehicle over to flee in it; any ped may until
    // the vehicles carry their owners' rules.
    bool MayBeUsedBy(const cEntity&) const { return true; }

    int32_t LastMeleeKind() const { return mLastMeleeKind; }
    const sFixedVector& LastMeleeDirection() const { return mLastMeleeDirection; }
    // Credits a takedown to the driving player when the vehicle code's
    // conditions hold. They come with the vehicle code: until then the
    // question is counted and answered no.
    bool CheckTakedown(bool immediate) {
        mLastTakedownImmediate = immediate ? 1 : 0;
        ++mTakedownChecks;
        return false;
    }
    uint32_t TakedownChecks() const { return mTakedownChecks; }

    // A fire at the front or the back for frames, replacing the fire held
    // there: of the large kind for the vehicle categories 4 and 5, else of
    // the vehicle kind. Recorded until vehicle fires exist.
    static constexpr uint8_t kVehicleFireKind = 2;
    static constexpr uint8_t kLargeVehicleFireKind = 4;
    struct sFireRequest {
        int32_t frames = 0;
        uint8_t kind = 0;
        uint32_t starts = 0;
    };
    void StartFire(bool front, int32_t frames);
    const sFireRequest& HeldFire(bool front) const { return mFires[front ? 0 : 1]; }
    // A wreck still burning: it sets alight whoever touches it, however far
    // from its centre.
    bool IsBurningWreck() const { return mBurningWreck != 0; }
    void SetBurningWreck(bool on) { mBurningWreck = on ? 1 : 0; }

    // The driver's hand on the vehicle each frame: its controls read from
    // the driver's task context, or the vehicle's own control run with it.
    // Counted until the vehicle's controls exist.
    void ReadDriveControls(const sProcessContext& context);
    void RunOwnControl(sProcessContext& context);
    uint32_t DriveControlReads() const { return mDriveControlReads; }
    uint32_t OwnControlRuns() const { return mOwnControlRuns; }
    // A fire set on the vehicle by attacker (may be null). Recorded until
    // vehicle fires exist.
    void SetOnFire(cEntity* attacker) override {
        mFireAttacker.Assign(attacker);
        ++mSetOnFireCount;
    }
    uint32_t SetOnFireCount() const { return mSetOnFireCount; }
    cEntity* FireAttacker() const { return mFireAttacker.Get<cEntity>(); }

    // The radius the driving AI gives the vehicle when it steers around
    // things; the bounding radius until the vehicle's model sets one.
    int32_t GetRadiusAdjustment() const { return mRadiusAdjustment >= 0 ? mRadiusAdjustment : GetRadius(); }
    void SetRadiusAdjustment(int32_t radius) { mRadiusAdjustment = radius; }

    // Kind 0 repairs the vehicle whole. Counted, with the last kind, until
    // vehicle damage exists.
    void Repair(int32_t kind) {
        mLastRepairKind = kind;
        ++mRepairs;
    }
    uint32_t Repairs() const { return mRepairs; }
    int32_t LastRepairKind() const { return mLastRepairKind; }

    // --- driving bytes, handling and attractor use ---
    // The driving tasks' cruise speed in whole units.
    static constexpr uint8_t kDefaultCruiseSpeed = 6;
    uint8_t GetCruiseSpeed() const { return mCruiseSpeed; }
    void SetCruiseSpeed(uint8_t speed) { mCruiseSpeed = speed; }
    // The speed of the vehicle's class, which a default driver cruises at;
    // set by whoever builds the vehicle until the class table comes with the
    // vehicle classes.
    uint8_t GetClassSpeed() const { return mClassSpeed; }
    void SetClassSpeed(uint8_t speed) { mClassSpeed = speed; }
    // A default driver of a random-cruise vehicle varies its class speed,
    // unless the vehicle belongs to a mission.
    bool HasRandomCruise() const { return mRandomCruise != 0; }
    void SetRandomCruise(bool on) { mRandomCruise = on ? 1 : 0; }
    bool IsMissionVehicle() const { return mMissionVehicle != 0; }
    void SetMissionVehicle(bool on) { mMissionVehicle = on ? 1 : 0; }
    // The handling record the vehicle drives with: its model's until set.
    int32_t GetHandling() const { return mHandling >= 0 ? mHandling : mModel; }
    void SetHandling(int32_t handling) { mHandling = handling; }
    // The vehicle may use attractors when its driver's kind (or, with seat 0
    // empty, the kind it stands for) is a civilian one.
    void RefreshMayUseAttractors();

    // --- what the player's controls and lock-on marker read ---
    static constexpr uint8_t kFullHealth = 127;
    // The open-vehicle flag of the vehicle information: occupants are drawn
    // and can be hit. Set by whoever builds the vehicle until the records
    // carry it.
    bool HasModelFlag4() const { return mOpen != 0; }
    void SetModelFlag4(bool open) { mOpen = open ? 1 : 0; }
    // The health byte; the damage code comes with the vehicles.
    uint8_t GetHealth() const { return mHealth; }
    void SetHealth(uint8_t health) { mHealth = health; }
    // While set, the grid steering never snaps the vehicle onto an axis.
    bool IsSnapLocked() const { return mSnapLock != 0; }
    void SetSnapLocked(bool locked) { mSnapLock = locked ? 1 : 0; }
    // Turns the vehicle level onto the horizontal unit axis (x, y each 0 or
    // +-4096), keeping its position. A vehicle attached to another entity
    // does not accept it (false).
    bool SnapToAxis(int32_t x, int32_t y);
    // The direction a seat faces in body space, a unit vector; straight
    // ahead until the vehicle information carries the seat directions.
    sShortVector GetSeatDirection(int32_t seat) const;

    // --- what the player's process, vehicle entry and thefts read ---
    // The vehicle's flag word: bit 1 it must be hot-wired before it drives,
    // bit 5 taking it is no crime.
    static constexpr uint32_t kFlagNeedsHotwire = 1u << 1;
    static constexpr uint32_t kFlagNoWanted = 1u << 5;
    uint32_t GetFlagWord() const { return mFlagWord; }
    void SetFlagWord(uint32_t flags) { mFlagWord = flags; }
    bool NeedsHotwire() const { return (mFlagWord & kFlagNeedsHotwire) != 0; }
    bool IsNoWanted() const { return (mFlagWord & kFlagNoWanted) != 0; }
    // Bit 11: placed in the world by a generator, counted per player; bits
    // 12-13: the parked mark.
    static constexpr uint32_t kFlagPlaced = 1u << 11;
    static constexpr uint32_t kFlagParkedMask = 3u << 12;
    bool IsPlaced() const { return (mFlagWord & kFlagPlaced) != 0; }
    // Sets the placed bit once and counts the vehicle for its player.
    void MarkPlaced();
    uint32_t GetParkedMark() const { return (mFlagWord & kFlagParkedMask) >> 12; }
    void SetParkedMark(uint32_t mark) { mFlagWord = (mFlagWord & ~kFlagParkedMask) | ((mark << 12) & kFlagParkedMask); }
    // The colour index of the model instance; kModelColour keeps the
    // model's own.
    static constexpr uint8_t kModelColour = 25;
    uint8_t GetColour() const { return mColour; }
    void SetColour(uint8_t colour) { mColour = colour; }
    // The model instance follows the vehicle's model and colour again.
    // Counted until vehicle model instances are made from vehicles.
    void RefreshModelState() { ++mModelStateRefreshes; }
    uint32_t ModelStateRefreshes() const { return mModelStateRefreshes; }
    // The flag word of the vehicle information; bits 13-15 give the kind of
    // lock. Set by whoever builds the vehicle until the records carry it.
    static constexpr int32_t kInfoLockShift = 13;
    static constexpr uint16_t kInfoLockMask = 7u << kInfoLockShift;
    uint16_t GetInfoFlags() const { return mInfoFlags; }
    void SetInfoFlags(uint16_t flags) { mInfoFlags = flags; }
    uint8_t GetInfoLockKind() const { return static_cast<uint8_t>((mInfoFlags & kInfoLockMask) >> kInfoLockShift); }
    // The alarm byte: a player driving a vehicle whose alarm is set commits
    // a crime every eighth frame.
    uint8_t GetAlarm() const { return mAlarm; }
    void SetAlarm(uint8_t alarm) { mAlarm = alarm; }
    // The police level a script gave the vehicle; 0 for none. A vehicle
    // with one is no theft.
    int32_t GetScriptedPoliceLevel() const { return mScriptedPoliceLevel; }
    void SetScriptedPoliceLevel(int32_t level) { mScriptedPoliceLevel = level; }
    bool HasScriptedPoliceLevel() const { return mScriptedPoliceLevel != 0; }
    // The ped that owns the vehicle (the last player to drive it).
    cEntity* GetOwner() const { return mOwner.Get<cEntity>(); }
    void SetOwner(cEntity* owner) { mOwner.Assign(owner); }
    // Sends the vehicle off along direction (a 4.12 unit vector) from a
    // driver it refuses. Recorded until the vehicle's driving exists.
    void DriveOff(const sFixedVector& direction) {
        mDriveOffDirection = direction;
        ++mDriveOffs;
    }
    uint32_t DriveOffs() const { return mDriveOffs; }
    const sFixedVector& DriveOffDirection() const { return mDriveOffDirection; }

private:
    int32_t mTypeId;
    int32_t mModel = -1;
    uint8_t mPopulationCategory = 0;
    uint8_t mRemovalScore = kInitialRemovalScore;
    uint8_t mPopulationSlot = 31;
    uint16_t mCategory = 0;
    uint32_t mRepairs = 0;
    uint32_t mMeleeImpacts = 0;
    int32_t mLastMeleeKind = 0;
    sFixedVector mLastMeleeDirection{};
    uint8_t mWheelContacts = 0;
    uint8_t mFullPhysicsOnImpact = 0;
    uint8_t mObstacleWake = 0;
    uint8_t mSimplePhysics = 0;
    uint8_t mLastBlastImmediate = 0;
    uint8_t mLastTakedownImmediate = 0;
    int16_t mRamCount = 0;
    int32_t mObstacleDistance = kNoObstacleDistance;
    int32_t mLookAhead = 0;
    uint32_t mRammedReactions = 0;
    cWeakRef mLastRammer;
    uint32_t mBlasts = 0;
    uint32_t mTakedownChecks = 0;
    std::array<sFireRequest, 2> mFires{};
    uint8_t mBurningWreck = 0;
    int32_t mRadiusAdjustment = -1;
    int32_t mLastRepairKind = -1;
    int32_t mSteering = 0;
    int32_t mSwerveBias = 0;
    int32_t mHandling = -1;
    uint8_t mCruiseSpeed = kDefaultCruiseSpeed;
    uint8_t mClassSpeed = kDefaultCruiseSpeed;
    uint8_t mRandomCruise = 0;
    uint8_t mMissionVehicle = 0;
    uint32_t mDriveControlReads = 0;
    uint32_t mOwnControlRuns = 0;
    uint32_t mSetOnFireCount = 0;
    cWeakRef mFireAttacker;
    uint8_t mOpen = 0;
    uint8_t mHealth = kFullHealth;
    uint8_t mSnapLock = 0;
    uint32_t mFlagWord = 0;
    uint8_t mColour = kModelColour;
    uint8_t mNoPassengers = 0;
    uint32_t mStateResets = 0;
    cTaskManager mTasks{this};
    uint32_t mModelStateRefreshes = 0;
    uint16_t mInfoFlags = 0;
    uint8_t mAlarm = 0;
    int32_t mScriptedPoliceLevel = 0;
    cWeakRef mOwner;
    sFixedVector mDriveOffDirection{};
    uint32_t mDriveOffs = 0;
    sOccupantHit mLastOccupantHit;
    uint32_t mOccupantHits = 0;
    int32_t mLastResponse = 0;
    cWeakRef mLastResponder;
    uint32_t mResponses = 0;

    // --- seats and occupants ---
    // Takes the assigned ped of the seat out and clears the seat; the ped
    // put on foot, or null.
    cPed* PutOutOfSeat(int32_t seat);

    cSeats mSeats{this};
    int32_t mDefaultPedType = kDefaultPedType;
    int32_t mDefaultPedVariant = kDefaultPedVariant;
    std::array<uint8_t, 5> mLastSeatRemovalOptions{};
};

// Takes the ped out of the vehicle's seat when it has one and puts it on
// foot. The two flags belong to the full seat code and are kept with the
// seat removal's options until it exists.
void RemoveOccupant(cVehicle& vehicle, cEntity& ped, bool flagA, bool flagB);

// A player's vehicle control record: the handling of the vehicle the player
// sits in, copied when the player enters and cleared when it leaves, and the
// input the player's controls give the vehicle each frame (4.12, -1.0 to
// 1.0). Each player carries its own.
struct sPlayerVehicleControl {
    static constexpr int32_t kNoHandling = -1;
    int32_t handling = kNoHandling;

    int32_t throttle = 0;
    int32_t vertical = 0;
    int32_t steer = 0;
    // The wheels' turn, a 16-bit angle.
    uint16_t wheelAngle = 0;
    int32_t lookBack = 0;
    uint8_t turnRight = 0;
    uint8_t turnLeft = 0;
    uint8_t autoSteer = 0;
    uint8_t horn = 0;
    uint8_t action31 = 0;
    // Set while tilt steering is off, so the vehicle reads no tilt.
    uint8_t noTilt = 0;
};

// How many vehicles MarkPlaced has counted for the player (0 or 1); 0 for
// another index. ResetVehicleStatics resets the counts.
uint32_t PlacedVehicleCount(int32_t player);
void ResetPlacedVehicleCounts();

// Gives back a "Vehicle" pool element whose construction failed.
void FreeVehicleElement(void* element);

// Every running frame, before the scripts: the vehicles' own update, which
// comes with the vehicles; until then the calls are counted.
void UpdateVehicles();
uint32_t VehicleUpdates();

// One static flag per "Vehicle" pool slot; start-up clears them all.
inline constexpr int32_t kVehicleStaticSlots = 16;
void ResetVehicleStatics();
// False for a slot outside 0..kVehicleStaticSlots - 1.
bool VehicleSlotFlag(int32_t slot);
void SetVehicleSlotFlag(int32_t slot, bool on);

// Vehicles on wheels (type ids 45 to 52): two traction values (4.12) the
// handling reads, and tyres that burst one axle at a time.
class cWheeledVehicle : public cVehicle {
public:
    static constexpr int32_t kFirstTypeId = 45;
    static constexpr int32_t kLastTypeId = 52;
    static constexpr int32_t kFullTraction = 4096;

    using cVehicle::cVehicle;

    void ScaleTraction(int32_t a, int32_t b);
    void SetTraction(int32_t a, int32_t b) { mTraction = {a, b}; }
    const std::array<int32_t, 2>& Traction() const { return mTraction; }

    // Axle 0 (front) or 1; a burst axle stays burst and other axles are
    // ignored. True when this call burst it, with the burst sound on the
    // vehicle.
    bool BurstTyres(int32_t axle);
    bool AreTyresBurst(int32_t axle) const { return axle >= 0 && axle < 2 && (mBurstAxles >> axle & 1) != 0; }
    static constexpr uint16_t kBurstSound = 91;

private:
    std::array<int32_t, 2> mTraction{kFullTraction, kFullTraction};
    uint8_t mBurstAxles = 0;
};
