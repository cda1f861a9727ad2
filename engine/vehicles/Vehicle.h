#pragma once
// The vehicle base: a rigid body with a model index that selects its
// information record and render model, up to four seats, a task holder of
// its own for when nobody drives it, health, two flag words and the
// per-model constants set up at construction. Every vehicle kind derives
// from it and is made through its kind's Create, which refuses a model
// index without an information record.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/WeakRef.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/ModelInstance.h"
#include "engine/renderer/VehicleModelInstance.h"
#include "engine/vehicles/Seats.h"
#include "engine/world/Physical.h"

struct sVehicleInfo;
struct sTaskContext;
class cGotoTargetInVehicleStraightLine;
struct sAITarget;
struct sDriveLimits;
struct sDriveGeometry;
class cFire;
class cPlayer;

class cVehicle : public cPhysical {
public:
    static constexpr int32_t kTypeId = 40;
    static constexpr uint8_t kProcessList = 4;
    // The render list of the vehicles' model instances.
    static constexpr int32_t kRenderList = 6;
    // The type id ranges of the kinds.
    static constexpr int32_t kFirstVehicleTypeId = 40;
    static constexpr int32_t kLastVehicleTypeId = 52;
    static constexpr int32_t kFirstBoatTypeId = 41;
    static constexpr int32_t kLastBoatTypeId = 43;
    static constexpr int32_t kJetSkiTypeId = 42;
    static constexpr int32_t kHeliTypeId = 44;
    static constexpr int32_t kPlayerTypeId = 54;

    // Vehicle categories 2 and 3 are boats.
    static constexpr uint16_t kCategoryBike = 1;
    static constexpr uint16_t kCategoryBoat = 2;
    static constexpr uint16_t kCategoryBoatLarge = 3;
    static constexpr uint16_t kCategoryHeli = 4;
    static constexpr uint16_t kCategoryTank = 5;

    // --- flag word A ---
    static constexpr uint32_t kFlagAForceOnGround = 1u << 0;
    static constexpr uint32_t kFlagADriveBy = 1u << 1;
    static constexpr uint32_t kFlagAOpenTop = 1u << 2;
    static constexpr int32_t kFlagAWorldListShift = 3;
    static constexpr uint32_t kFlagAWorldListMask = 0x1Fu << kFlagAWorldListShift;
    static constexpr uint32_t kFlagAScript = 1u << 8;
    static constexpr uint32_t kFlagANoSkidMarks = 1u << 9;
    static constexpr uint32_t kFlagAHotwireFailed = 1u << 10;
    static constexpr uint32_t kFlagAAlarmArmed = 1u << 11;
    static constexpr int32_t kFlagAAlarmKindShift = 12;
    static constexpr uint32_t kFlagAAlarmKindMask = 3u << kFlagAAlarmKindShift;
    static constexpr int32_t kFlagAPartOpenedShift = 14;
    static constexpr int32_t kFlagAPartLooseShift = 19;
    static constexpr int32_t kFlagAPartFlownShift = 24;
    // Construction sets bits 0-28 to this: drive-by allowed and no world
    // list index (31). Bits 29-31 start clear.
    static constexpr uint32_t kFlagAInitial = 0xFA;

    // --- flag word B: bits 0-31 in the word, 32-39 in the byte ---
    static constexpr int32_t kFlagBPartNodeShift = 0;
    static constexpr uint32_t kFlagBEntryBonus = 1u << 5;
    static constexpr uint32_t kFlagBQuickBurnOut = 1u << 6;
    static constexpr uint32_t kFlagBIndicatorLeft = 1u << 7;
    static constexpr uint32_t kFlagBIndicatorRight = 1u << 8;
    static constexpr uint32_t kFlagBHazards = 1u << 9;
    static constexpr uint32_t kFlagBSeen = 1u << 10;
    static constexpr int32_t kFlagBFadeShift = 11;
    static constexpr uint32_t kFlagBFadeMask = 3u << kFlagBFadeShift;
    static constexpr uint32_t kFlagBNoDriverlessRoll = 1u << 13;
    static constexpr uint32_t kFlagBTakenDown = 1u << 14;
    static constexpr uint32_t kFlagBKinematicDrift = 1u << 15;
    static constexpr uint32_t kFlagBKnockable = 1u << 16;
    static constexpr int32_t kFlagBDamageIndexShift = 17;
    static constexpr uint32_t kFlagBDamageIndexMask = 7u << kFlagBDamageIndexShift;
    static constexpr int32_t kFlagBDoorFlapShift = 20;
    static constexpr uint32_t kFlagBDoorNoFlap = 1u << 26;
    static constexpr uint32_t kFlagBControlBit = 1u << 27;
    static constexpr uint32_t kFlagBHasTarget = 1u << 28;
    static constexpr int32_t kFlagBRammerShift = 29;
    static constexpr uint32_t kFlagBRammerMask = 3u << kFlagBRammerShift;
    static constexpr uint32_t kFlagBRamState = 1u << 31;
    // Bits 32-39, in the byte.
    static constexpr int32_t kFlagBNoDamageEvent = 33;
    static constexpr int32_t kFlagBGrinding = 34;
    static constexpr int32_t kFlagBNodeMoved = 35;
    static constexpr int32_t kFlagBMirrored = 36;
    static constexpr int32_t kFlagBExplodeNow = 37;
    static constexpr int32_t kFlagBLightPartShown = 38;
    // Fade stage steady, knockable, damage multiplier 1; in the byte: the
    // road node wants registering.
    static constexpr uint32_t kFlagBInitial = 0x31000;
    static constexpr uint8_t kFlagBByteInitial = 0x08;

    // Fade stages.
    static constexpr uint32_t kFadeIn = 0;
    static constexpr uint32_t kFadeOut = 1;
    static constexpr uint32_t kFadeSteady = 2;

    // Damage multipliers by flag B bits 17-19 (4.12).
    static constexpr std::array<int32_t, 8> kDamageMultipliers = {2048, 4096, 8192, 16384, 24576, 32768, 40960, 49152};
    // Cruise-speed levels 0-4 in whole units.
    static constexpr std::array<uint8_t, 5> kCruiseSpeedLevels = {0, 4, 6, 15, 120};

    // --- field defaults ---
    static constexpr uint8_t kDefaultCruiseSpeed = 6;
    static constexpr uint8_t kSolidSimplified = 1;
    static constexpr uint8_t kSolidFullPhysics = 0;
    static constexpr int32_t kNoLowestContact = 1000 * kFixedOne;
    static constexpr uint8_t kNoHandlingModel = 255;
    static constexpr int16_t kBurnFrames = 480;
    static constexpr uint8_t kOnScreen = 255;
    static constexpr uint8_t kInitialOnScreenTimer = 210;
    static constexpr uint8_t kFullHealth = 255;
    static constexpr uint8_t kFullDamagePercent = 100;
    static constexpr uint16_t kModelChipColour = 0xFFFF;
    static constexpr uint16_t kDefaultLampColour = 32074;
    static constexpr int32_t kExtraRadiusBase = 0x6000;
    static constexpr uint32_t kExtraRadiusRange = 0x3000;
    static constexpr int32_t kPartCount = 5;
    static constexpr int8_t kNoDebris = -1;
    // Below this health a vehicle cannot be driven; from 1 to below
    // kBadlyDamagedHealth it counts as badly damaged.
    static constexpr uint8_t kDrivableHealth = 30;
    static constexpr uint8_t kBadlyDamagedHealth = 40;
    // The first proof bit: a model-13 vehicle made at the top medal level
    // of activity 0.
    static constexpr uint16_t kProofProtectedModel = 1u << 0;
    static constexpr uint16_t kProofProtected = 1u << 4;
    static constexpr int32_t kProtectedModel = 13;
    static constexpr uint8_t kTopMedalLevel = 3;
    // The world box that KeepInsideWorld steers back into, and the speed it
    // steers at (2.0 units per frame).
    static constexpr int32_t kKeepInsideSpeed = 8192;
    // Far below the lowest ground of any world (a sea bed lies a few units
    // down): a vehicle under it has fallen through the ground.
    static constexpr int32_t kWorldFloorZ = -100 * 4096;
    // The name of model m is text id m + kNameTextBase.
    static constexpr int32_t kNameTextBase = 1193;
    static constexpr int32_t kFastSpeed = 40960;
    static constexpr int32_t kScaleFactor = 4505;

    // The swing state of one body part (parts 0-3 are the doors of seats
    // 0-3, part 4 the bonnet or boot).
    struct sPartSwing {
        int16_t angle = 0;
        int8_t angularSpeed = 0;
        uint8_t state = 0;
    };

    // The base's destructor runs the whole destruction: the kinds add none
    // of their own steps yet.
    ~cVehicle() override;

    // --- the kinds' creation ---
    // A model index with an information record, so that the record
    // lookups of construction can be made; the kinds' Create functions ask
    // it before they build.
    static bool CanBuild(int32_t modelIndex);

    // --- operations of the entity, mover and body ---
    int32_t GetTypeId() const override { return mTypeId; }
    bool IsVehicle() const override { return true; }
    // Remove: the vehicle's own tasks go first.
    void Delete(bool now) override;
    // Every chain of the vehicle's holder goes (after the step when it runs).
    void AbortTasks() override { mTasks.AbortAll(); }
    // A move marks the road node for registering again.
    void SetPosition(const sFixedVector& position) override;
    bool IsBadlyDamaged() const override { return mHealth >= 1 && mHealth < kBadlyDamagedHealth; }
    // The stuck flag, on the vehicle and its seated, real, live occupants.
    void SetStuck(bool flag) override;
    // A vehicle listener, with the vehicle's own events.
    cEntityListener* CreateListener() override;
    // Registers in the world vehicle list while the world owns it.
    void OnWorldOwned() override { RegisterInWorldList(); }
    void OnWorldReleased() override { UnregisterFromWorldList(); }
    // A protected vehicle driven by a player is not shielded by that bit.
    bool CanBeDamagedBy(const sDamageInfo& damage) const override;
    // The driver's holder while a real driver sits in seat 0, else the
    // vehicle's own.
    cTaskManager* GetTaskList() override { return GetTaskManager(); }
    const cTaskManager* GetActiveTaskList() const override { return GetControllingTaskManager(); }
    cTaskManager* GetTaskManager();
    const cTaskManager* GetControllingTaskManager() const;
    bool IsTaskTargeting(const cEntity& entity) const;
    // The vehicle's own target priority, or a seated driver's when it is
    // lower: a car counts as urgent as the most urgent of the two.
    uint8_t GetCategory() const override;
    bool IsOnFire() const override;
    // The vehicle's answer for a body outside the world: the velocity
    // component along the violated axis turns inwards.
    void KeepInsideWorld() override;
    // Wakes the body; with force-on-ground set, a force other than one at
    // a point cannot tip the vehicle.
    void ApplyForce(const sFixedVector& point, const sFixedVector& force, uint8_t category, cEntity* source) override;
    // The simplified motion of the body is solid mode 1.
    bool UsesSimplePhysics() const override { return mSolidMode == kSolidSimplified; }
    void SetSimplePhysics(bool on) override { SetSolid(on ? kSolidSimplified : kSolidFullPhysics); }
    // The last contact is kept, the crash heard and the contact turned
    // into damage.
    void OnContact(const sContact& contact) override;
    // Into the water a vehicle tries a takedown; in and out, the model
    // instance takes the water state.
    void OnEnterWater() override;
    void OnLeaveWater() override;
    // Coming into view and going out of it, the vehicle links or unlinks
    // its model and tells the peds seated in it, who are never seen by
    // themselves.
    void OnEnterScreen() override { AddToRenderList(); }
    void OnLeaveScreen() override { RemoveFromRenderList(); }
    // The entity's own wreck handling; Wreck runs the vehicle's.
    bool Kill() override { return cPhysical::Kill(); }
    // Every hit on a vehicle runs the vehicle's damage steps.
    void OnDamaged(const sDamageInfo& damage) override { TakeDamage(damage); }

    // Operations the vehicle adds before its own table, with the answers of
    // the base.
    // True for a vehicle of player 0 or 1.
    virtual bool CountsAsPlayers() const { return IsPlayersVehicle(); }
    // False for the emergency models.
    virtual bool MoverQuery() const;
    virtual bool PhysicsQuery() const { return true; }
    virtual void RequestReposition() {}
    virtual void SyncWheels() {}
    virtual uint8_t GetOnScreenTimer() const { return mOnScreenTimer; }
    void SetOnScreenTimer(uint8_t frames) { mOnScreenTimer = frames; }
    virtual bool IsNotScriptOwned() const { return !IsScriptOwned(); }
    // Links the model instance (and the light part while it is shown) into
    // the render list, telling the real occupants whether the vehicle is on
    // screen; the removal unlinks them.
    virtual void AddToRenderList();
    virtual void RemoveFromRenderList();
    // The update rate of the vehicle, passed on to a seated driver when it
    // changed.
    virtual void UpdateRegion();
    // The model instance's root node takes the vehicle's matrix, and the
    // body parts' nodes take their swing and flight.
    virtual void UpdateRenderMatrices() {
        mRenderModel.SetNodeMatrix(GetMatrix(), 0);
        UpdatePartNodes();
    }
    // Registers in the world vehicle list, keeping the index in flag A.
    virtual void RegisterInWorldList();
    virtual void UnregisterFromWorldList();
    // After a compaction of the task heap.
    virtual void RelocateTasks() { mTasks.Relocate(); }
    virtual void TakeDamage(const sDamageInfo& damage);
    virtual void OnRammedBy(cEntity& other);
    // mode: kSolidSimplified drops the twelve low collision flags and takes
    // 3845; kSolidFullPhysics adds all twelve.
    virtual void SetSolid(uint8_t mode);
    virtual bool IsSolidOff() const { return mSolidMode == kSolidSimplified; }

    // --- the operations the vehicle's table adds, in table order ---
    virtual int32_t GetHandbrakeFrames() const { return 0; }
    virtual int32_t GetSteerAngle() const { return 0; }
    // Each kind turns the control record into forces and steering; the
    // base does nothing, so that the least kinds can be built.
    virtual void ApplyControls(sProcessContext& /*context*/) {}
    virtual int32_t PrepareRepair() { return 0; }
    virtual void RepairHeadlights(int32_t /*prepared*/) {}
    virtual bool IsInWater() const { return cEntity::IsInWater(); }
    virtual void SetBobEnabled(bool /*on*/) {}
    // value: the spin kept per frame (4.12).
    virtual void SetSpinDamping(int32_t /*value*/) {}
    virtual bool IsResting() const { return false; }
    virtual int32_t GetPitchTilt() const { return 0; }
    virtual void SetDustEnabled(bool /*on*/) {}
    virtual bool IsDustEnabled() const { return false; }
    virtual void SetLowGrip(bool /*on*/) {}
    // Keeps z when it is below the lowest contact so far (wake: wakes the
    // body then); true when it was lowered.
    virtual bool LowerGround(int32_t z, bool wake);
    // angle: a 16-bit heading for the gun; value: what the kind takes with
    // it (an aim timer, or whether to turn at all).
    virtual void AimGun(int32_t /*angle*/, int32_t /*value*/) {}
    // What the PDA's deferred player action asks of the player's vehicle:
    // the special action of the tank, fire-truck and like classes, and
    // steering towards an angle relative to the heading (int16, 65536 a
    // turn) with a 4-bit parameter. Nothing in the base.
    virtual void SpecialAction() {}
    virtual void SteerTowards(int16_t /*relativeAngle*/, int32_t /*parameter*/) {}
    virtual void StopGun() {}
    // Occupants do not ride backwards.
    virtual bool IsReversing() const { return false; }
    // The AI drive step of a straight-line drive task: each kind writes its
    // throttle and steering into the record its own way, and runs the
    // task's unstuck manoeuvre. True on arrival (or with no target); the
    // base never arrives.
    virtual bool DriveTowardsTarget(sTaskContext& /*context*/, sProcessContext& /*record*/,
                                    cGotoTargetInVehicleStraightLine& /*task*/) {
        return false;
    }
    // Each kind sets its handling from the record of model.
    virtual void ApplyHandling(bool /*forced*/, int32_t /*model*/) {}
    // Seat 0 to 3's place in body space, (x, y, 0) from the record; zero
    // without one.
    virtual sFixedVector GetSeatOffset(int32_t seat) const;
    // Where the occupant of a seat gets out, in body space: 1.5 units to
    // the side of the seat and 1.5 back (not back for open vehicles); a
    // boat's exit lies at least 1.5 units beyond its side.
    virtual sFixedVector GetSeatExitOffset(int32_t seat) const;
    // The unit vector an occupant leaves the seat along, body space.
    virtual sShortVector GetSeatExitDirection(int32_t seat) const;
    // The vehicle's forward axis into forward; for a ped seated in the
    // vehicle, the door point of its seat twice, in world coordinates (a jet
    // ski moves them apart), and 1. A ped that is not seated here gets no
    // points: 0.
    virtual int32_t GetEntryPoints(const cEntity& ped, sShortVector& forward, std::array<sFixedVector, 2>& points) const;
    virtual int32_t GetGunHeading() const { return 0; }
    // The model instance takes the vehicle's water state and the mask of
    // its loose body parts again.
    virtual void RefreshModelState();
    virtual void ReservedHook() {}
    // Not taken down, not lying on its roof and above 30 health.
    virtual bool IsDrivable() const;
    virtual bool IsEngineRunning() const { return true; }
    virtual void SetEngineRunning(bool /*on*/) {}
    virtual int32_t GetScaleFactor() const { return kScaleFactor; }
    virtual void ClearDamageFlash() { mDamageFlash = 0; }
    virtual void GetGunMatrix(sFixedMatrix& /*matrix*/, bool& found) const { found = false; }
    // Shows or hides the light part; the request is kept in flag B bit 38.
    virtual void SetLightPart(bool on);
    virtual bool IsFast() const { return GetSpeed() > kFastSpeed; }
    virtual void ApplyKick(const sFixedVector& /*point*/, const sFixedVector& /*force*/) {}
    virtual void CollisionResponse(const sContact& contact);
    virtual void PreLateHook() {}
    virtual void UpdateDamageFlash() {}

    // --- model index and information record ---
    // mapped: the model the vehicle passes for, seen by its owning player,
    // whose handling and driving limits an AI driver uses.
    int32_t GetModelIndex(bool mapped) const;
    // Stand-ins of tests that build a vehicle without a record set it;
    // the kinds are built with theirs.
    void SetModel(int32_t model) { mModel = model; }
    // The record of GetModelIndex(mapped); null for a model without one.
    const sVehicleInfo* GetInfo(bool mapped = false) const;
    // The record's category; without a record, what SetVehicleCategory
    // gave.
    uint16_t GetVehicleCategory() const;
    void SetVehicleCategory(uint16_t category) { mCategory = category; }
    bool IsBoat() const {
        const uint16_t category = GetVehicleCategory();
        return category == kCategoryBoat || category == kCategoryBoatLarge;
    }
    // The record's flag word (0 without a record); bits 13-15 give the kind
    // of lock.
    static constexpr int32_t kInfoLockShift = 13;
    static constexpr uint16_t kInfoLockMask = 7u << kInfoLockShift;
    uint16_t GetInfoFlags() const;
    uint8_t GetInfoLockKind() const { return static_cast<uint8_t>((GetInfoFlags() & kInfoLockMask) >> kInfoLockShift); }
    // The same three bits read as the kind of windows: 0-3 car windows.
    static constexpr uint8_t kWindowTypeNone = 4;
    static constexpr uint8_t kWindowTypeTankHatch = 5;
    uint8_t GetWindowType() const { return GetInfoLockKind(); }
    // Record flag bits: 2 open vehicle (occupants drawn and hittable), 10
    // (riders stay on when tipped) and 11.
    bool HasModelFlag4() const { return (GetInfoFlags() & (1u << 2)) != 0; }
    bool HasModelFlag2048() const { return (GetInfoFlags() & (1u << 11)) != 0; }
    // Occupants shoot from their seats in vehicle categories 1, 2, 3 and
    // above 5; in the others the vehicle's own guns fire.
    bool IsCategoryAbove5Or1To3() const {
        const uint16_t category = GetVehicleCategory();
        return category > 5 || (category >= 1 && category <= 3);
    }
    // Models 3, 4, 7, 18, 34 and 37, or a pretend cop.
    bool IsEmergencyModel() const;
    static bool IsEmergencyModelIndex(int32_t model);
    uint8_t IsPretendCop() const { return mPretendCop; }
    void SetPretendCop(uint8_t level) { mPretendCop = level; }
    // The pretend-cop level when set, else the player's wanted level.
    int32_t GetPursuitLevel(const cPlayer* player) const;
    // The vehicle is the current vehicle of player 0 or player 1.
    bool IsPlayersVehicle() const;
    // The paint chips' colour: the model's, or the paint's when it has none.
    uint16_t GetDebrisColour() const;
    uint16_t GetChipColour() const { return mChipColour; }
    uint8_t GetLampKind() const { return mLampKind; }
    uint16_t GetLampColour() const { return mLampColour; }
    bool HasRearDoors() const { return mRearDoors != 0; }
    int32_t GetNameTextId() const { return mModel + kNameTextBase; }
    // Level 0-4; others answer 0.
    static uint8_t GetCruiseSpeedLevel(int32_t level) {
        return level >= 0 && level < static_cast<int32_t>(kCruiseSpeedLevels.size())
                   ? kCruiseSpeedLevels[static_cast<size_t>(level)]
                   : 0;
    }
    cEntity* GetNavNode() const { return mNavNode.Get<cEntity>(); }
    void SetNavNode(cEntity* node) { mNavNode.Assign(node); }
    // The wheeled kinds measure their second extent by the record's size
    // vector instead; the first becomes 0.
    void RecomputeCollisionSize();
    // The world position an occupant of the seat gets out at: the exit
    // offset through the vehicle matrix, raised to 1.0 above the ground
    // there when that is higher.
    sFixedVector GetSeatExitPosition(int32_t seat) const;
    // The seat's place in the world: its offset through the vehicle matrix.
    void GetSeatWorldPosition(int32_t seat, sFixedVector& position) const;

    // --- flag words ---
    uint32_t FlagsA() const { return mFlagsA; }
    uint32_t FlagsB() const { return mFlagsB; }
    uint8_t FlagsBByte() const { return mFlagsBByte; }
    // Bit 0-39 of flag word B.
    bool GetFlagB(int32_t bit) const {
        return bit < 32 ? (mFlagsB >> bit & 1) != 0 : (mFlagsBByte >> (bit - 32) & 1) != 0;
    }
    void SetFlagB(int32_t bit, bool on);
    bool CanDriveBy() const { return (mFlagsA & kFlagADriveBy) != 0; }
    void SetDriveBy(bool on) { SetFlagA(kFlagADriveBy, on); }
    bool IsOpenTop() const { return (mFlagsA & kFlagAOpenTop) != 0; }
    void SetOpenTop(bool on) { SetFlagA(kFlagAOpenTop, on); }
    uint8_t GetWorldListIndex() const { return static_cast<uint8_t>((mFlagsA & kFlagAWorldListMask) >> kFlagAWorldListShift); }
    void SetScriptFlag(bool on) { SetFlagA(kFlagAScript, on); }
    bool HasNoSkidMarks() const { return (mFlagsA & kFlagANoSkidMarks) != 0; }
    void SetNoSkidMarks(bool on) { SetFlagA(kFlagANoSkidMarks, on); }
    bool HasHotwireFailed() const { return (mFlagsA & kFlagAHotwireFailed) != 0; }
    void SetFlagA10(bool on) { SetFlagA(kFlagAHotwireFailed, on); }
    // The alarm: armed (counted once for the owning player) and its kind
    // 0-3; marked while armed with a kind.
    bool IsAlarmArmed() const { return (mFlagsA & kFlagAAlarmArmed) != 0; }
    uint32_t GetAlarmKind() const { return (mFlagsA & kFlagAAlarmKindMask) >> kFlagAAlarmKindShift; }
    void SetAlarmKind(uint32_t kind) {
        mFlagsA = (mFlagsA & ~kFlagAAlarmKindMask) | ((kind << kFlagAAlarmKindShift) & kFlagAAlarmKindMask);
    }
    void Mark();
    void Unmark();
    bool IsMarked() const { return GetAlarmKind() != 0 && IsAlarmArmed(); }
    // Stores the force-on-ground bit; true when it changed.
    bool ForceOnGround(bool on);
    // Puts a vehicle that lies in the ground under it by no more than a
    // kerb's height up onto that ground. Scripts give their vehicles' places
    // at road height, while pavements, lots and open land stand a kerb
    // higher: a car left sunk there would have no room at its doors and no
    // way in. Boats, and places above or well below the ground, are kept.
    void SetDownOnGround();
    bool IsTakenDown() const { return (mFlagsB & kFlagBTakenDown) != 0; }
    bool IsKnockable() const { return (mFlagsB & kFlagBKnockable) != 0; }
    void SetKnockable(bool on) { SetFlagB(16, on); }
    // The hazard lights: both turn indicators forced on while set.
    bool HasHazardLights() const { return (mFlagsB & kFlagBHazards) != 0; }
    void SetHazardLights(bool on) { SetFlagB(9, on); }
    uint32_t GetFadeStage() const { return (mFlagsB & kFlagBFadeMask) >> kFlagBFadeShift; }
    // Flag B bits 17-19.
    uint32_t GetDamageMultiplierIndex() const { return (mFlagsB & kFlagBDamageIndexMask) >> kFlagBDamageIndexShift; }
    void SetDamageMultiplierIndex(uint32_t index) {
        mFlagsB = (mFlagsB & ~kFlagBDamageIndexMask) | ((index << kFlagBDamageIndexShift) & kFlagBDamageIndexMask);
    }
    int32_t GetDamageMultiplier() const { return kDamageMultipliers[GetDamageMultiplierIndex()]; }
    // A hard impact between two knockable vehicles switches both to full
    // physics.
    bool HasFullPhysicsOnImpact() const { return IsKnockable(); }
    void SetFullPhysicsOnImpact(bool on) { SetKnockable(on); }

    // --- bytes and timers of the field table ---
    uint8_t GetSolidMode() const { return mSolidMode; }
    bool CanThrowRider() const { return mCanThrowRider != 0; }
    void SetCanThrowRider(bool on) { mCanThrowRider = on ? 1 : 0; }
    uint8_t GetClearance() const { return mClearance; }
    void SetClearance(uint8_t clearance) { mClearance = clearance; }
    int32_t GetLowestContact() const { return mLowestContact; }
    // The physics step starts each gathering of contacts from here.
    void ResetLowestContact() { mLowestContact = kNoLowestContact; }
    bool WasHitHeadOn() const { return mHeadOnHit != 0; }
    void SetHitHeadOn(bool on) { mHeadOnHit = on ? 1 : 0; }
    // The alarm countdown; a player driving a vehicle whose alarm runs
    // commits a crime every eighth frame.
    uint8_t GetDamageFlash() const { return mDamageFlash; }
    void SetDamageFlash(uint8_t value) { mDamageFlash = value; }
    uint8_t GetHandlingModel() const { return mHandlingModel; }
    void SetHandlingModel(uint8_t model) { mHandlingModel = model; }
    int16_t GetBurnTimer() const { return mBurnTimer; }
    int16_t GetFuseTimer() const { return mFuseTimer; }
    int16_t GetFuseGuard() const { return mFuseGuard; }
    int16_t GetLightsState() const { return mLightsState; }
    bool IsSirenOn() const { return mSirenOn != 0; }
    void SetSirenOn(bool on) { mSirenOn = on ? 1 : 0; }
    uint8_t GetRadioStation() const { return mRadioStation; }
    uint8_t GetRamTimer() const { return mRamTimer; }
    uint8_t GetRamHealth() const { return mRamHealth; }
    uint8_t GetDamagePercent() const { return mDamagePercent; }
    void SetDamagePercent(uint8_t percent) { mDamagePercent = percent; }
    // A byte the side activities set on their vehicles; kept as given for
    // the vehicle's own code (nothing reads it yet).
    uint8_t GetScriptByteB() const { return mScriptByteB; }
    void SetScriptByteB(uint8_t value) { mScriptByteB = value; }
    void SetSelfRighting(bool on) { mSelfRighting = on ? 1 : 0; }
    void SetScriptWander(bool on) { mScriptWander = on ? 1 : 0; }
    bool IsScriptCreated() const { return mScriptCreated != 0; }
    void SetScriptCreated(bool on) { mScriptCreated = on ? 1 : 0; }
    int32_t GetExtraRadius() const { return mExtraRadius; }
    const sPartSwing& GetPartSwing(int32_t part) const { return mParts[static_cast<size_t>(part)]; }
    int8_t GetDebrisSlot(int32_t part) const { return mDebrisSlots[static_cast<size_t>(part)]; }
    const sFixedVector& GetPreviousVelocity() const { return mPrevVelocity; }
    cEntity* GetSmokeEffect() const { return mSmokeEffect.Get<cEntity>(); }
    cEntity* GetSecondFire() const { return mSecondFire.Get<cEntity>(); }
    cEntity* GetEmitter() const { return mEmitter.Get<cEntity>(); }
    cEntity* GetLastContact() const { return mLastContact.Get<cEntity>(); }
    cVehicleModelInstance& RenderModel() { return mRenderModel; }
    const cVehicleModelInstance& RenderModel() const { return mRenderModel; }
    cModelInstance& LightPart() { return mLightPart; }
    const cModelInstance& LightPart() const { return mLightPart; }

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
    // in the population: its world list index (kNoRandomVehicleNode when
    // none).
    uint8_t PopulationSlot() const { return GetWorldListIndex(); }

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

    // --- stand-ins that the rest of the game uses until the vehicle code
    // behind them exists ---

    // The vehicle's task holder, which keeps its driving task. The entity's
    // task operations reach it, so tasks are given to it as to a ped's
    // (cPed::GiveTask); the vehicle's own update runs it while seat 0 is
    // virtual.
    cTaskManager& Tasks() { return mTasks; }
    const cTaskManager& Tasks() const { return mTasks; }
    // The police models: the cars, the helicopter and the boat.
    bool IsPoliceModel() const;
    // Police vehicles keep to their patrol: no idle routine.
    bool CanStartRoutine() const override { return !IsPoliceModel(); }

    // The vehicle goes back to its defaults after being made for the
    // population. Counted until the vehicle state exists.
    void ResetState() { ++mStateResets; }
    uint32_t StateResets() const { return mStateResets; }
    // The vehicle carries no passengers (a taxi told so).
    bool HasNoPassengers() const { return mNoPassengers != 0; }
    void SetNoPassengers(bool on) { mNoPassengers = on ? 1 : 0; }

    // --- what the physics reads and tells ---
    // The axles whose wheels are on the ground, the front one bit 0 and the
    // rear one bit 1; wheeled vehicles with any wheel down take no contact
    // friction from the ground.
    uint8_t GetWheelContacts() const { return mWheelContacts; }
    void SetWheelContacts(uint8_t wheels) { mWheelContacts = wheels; }
    // An obstacle met head-on wakes the vehicle.
    bool WakesForObstacles() const { return mObstacleWake != 0; }
    void SetWakesForObstacles(bool on) { mObstacleWake = on ? 1 : 0; }

    // The nearest obstacle ahead (4.12) since the last reset; the obstacle
    // scan resets it every step it runs.
    static constexpr int32_t kNoObstacleDistance = 1000 * 4096;
    void ResetObstacleDistance() { mObstacleDistance = kNoObstacleDistance; }
    int32_t GetObstacleDistance() const { return mObstacleDistance; }
    // Keeps distance when it is a new minimum, then blocks attractors;
    // wake wakes the vehicle either way.
    void NoteObstacle(int32_t distance, bool wake);
    // How far ahead the driving looks for obstacles (4.12).
    void SetLookAheadDistance(int32_t distance) { mLookAhead = distance; }
    int32_t GetObstacleReach() const { return GetRadius() + mLookAhead; }

    // --- what the occupants' seated poses ask ---
    // The vehicle classes answer these with their own state; until they do,
    // occupants sit, do not lean and do not ride backwards.
    bool StandsOccupantsUp() const { return false; }
    bool LeansRider() const { return false; }
    // Boats show everyone aboard; other vehicles the peds in open seats.
    bool ExposesOccupant(const cEntity& ped) const;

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
    // Whether ped may take the vehicle over to flee in it; any ped may until
    // the vehicles carry their owners' rules.
    bool MayBeUsedBy(const cEntity&) const { return true; }

    // The radius the driving AI gives the vehicle when it steers around
    // things; the bounding radius until the vehicle's model sets one.
    int32_t GetRadiusAdjustment() const { return mRadiusAdjustment >= 0 ? mRadiusAdjustment : GetRadius(); }
    void SetRadiusAdjustment(int32_t radius) { mRadiusAdjustment = radius; }

    uint8_t GetCruiseSpeed() const { return mCruiseSpeed; }
    void SetCruiseSpeed(uint8_t speed) { mCruiseSpeed = speed; }
    // Two bytes scripts store in the vehicle, a setting and a driving
    // offset; the vehicle's code gives them their meaning.
    uint8_t GetByteSetting() const { return mByteSetting; }
    void SetByteSetting(uint8_t value) { mByteSetting = value; }
    uint8_t GetDriveOffset() const { return mDriveOffset; }
    void SetDriveOffset(uint8_t value) { mDriveOffset = value; }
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
    // The handling record the vehicle drives with: the handling model, or
    // the vehicle's model until one was applied.
    int32_t GetHandling() const { return mHandlingModel != kNoHandlingModel ? mHandlingModel : mModel; }
    void SetHandling(int32_t handling) { mHandlingModel = static_cast<uint8_t>(handling); }
    // The vehicle may use attractors when its driver's kind (or, with seat 0
    // empty, the kind it stands for) is a civilian one.
    void RefreshMayUseAttractors();

    // --- what the player's controls and lock-on marker read ---
    uint8_t GetHealth() const { return mHealth; }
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
    // The steering a touch drag gives: while active, the drag's offset from
    // where it started, which the drive physics keeps within +-85.0.
    struct sTouchDrag {
        uint8_t active = 0;
        int32_t start = 0;
        int32_t position = 0;
        int32_t offset = 0;
    };
    void BeginTouchDrag(int32_t start) { mTouchDrag = {.active = 1, .start = start, .position = start, .offset = 0}; }
    void MoveTouchDrag(int32_t position) { mTouchDrag.position = position; }
    void EndTouchDrag() { mTouchDrag = {}; }
    bool IsTouchDragActive() const { return mTouchDrag.active != 0; }
    const sTouchDrag& TouchDrag() const { return mTouchDrag; }
    void SetTouchDragOffset(int32_t offset) { mTouchDrag.offset = offset; }
    // The control step's hooks of the kinds that drive: the horn and the
    // siren from the record, and the steps of a vehicle a player drives.
    // Nothing here; the vehicle sounds and the player's vehicle records
    // hang their work on them.
    virtual void HornAndSirenStep(const sProcessContext& /*context*/) {}
    virtual void PlayerDrivingStep(const sProcessContext& /*context*/) {}

    // --- what the player's process, vehicle entry and thefts read ---
    // The theft word, apart from the flag words: bit 5 taking the vehicle
    // is no crime.
    static constexpr uint32_t kFlagNoWanted = 1u << 5;
    uint32_t GetFlagWord() const { return mFlagWord; }
    void SetFlagWord(uint32_t flags) { mFlagWord = flags; }
    // A marked vehicle (alarm armed, with a hot-wiring level) must be
    // hot-wired before it drives: the mark is what a script's hot-wiring
    // level or a parked generator's car sets and what a hot-wire clears, so
    // needing it has no field of its own that could disagree.
    bool NeedsHotwire() const { return IsMarked(); }
    bool IsNoWanted() const { return (mFlagWord & kFlagNoWanted) != 0; }
    // The paint: the model instance's colour variant (0-24 the paints, 25
    // burnt, 26 none). A colour the model has no mesh for falls back as the
    // model instance chooses.
    uint8_t GetColour() const { return static_cast<uint8_t>(mRenderModel.GetVariant()); }
    void SetColour(uint8_t colour) { mRenderModel.SelectVariant(colour); }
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

    // --- occupants: warping into and out of seats, new occupants, the
    // occupants' and the vehicle's reactions ---
    // Ped type 10 is the police officer; a virtual occupant of type 13 or
    // 16 comes out of its door as type 1.
    static constexpr int32_t kPoliceOfficerType = 10;
    // The annoyance at which the occupants react, and its ceiling.
    static constexpr int32_t kAnnoyanceReaction = 16384;
    static constexpr int32_t kAnnoyanceMax = 32767;
    static constexpr int32_t kSwerveBias = 2048;
    // Reaction kinds the vehicle answers itself.
    static constexpr int32_t kReactFlee = 3;
    static constexpr int32_t kReactChase = 7;

    // Seats a ped already assigned to the seat (Occupy): seated and busy,
    // no longer virtual, linked to the vehicle, moved to the door point; a
    // player gets the in-vehicle camera (cameraArg is handed through) and
    // weapons. A new driver takes the steering from the vehicle's own
    // tasks. False for a seat outside 0-3.
    bool WarpIntoSeat(cPed& ped, int32_t seat, int32_t cameraArg);
    // Leaves any other vehicle first. Seat kNoSeat deletes the ped
    // (deferred) and reports true; a virtual seat, one not below the count
    // or one held by a live ped is refused (false, nothing changed).
    bool PutPedInSeat(cPed& ped, int32_t seat, int32_t cameraArg);
    // WarpOutOfSeat of the ped's seat (any state), creating, placed and
    // notified; false when the ped has no seat here.
    bool LeaveVehicle(cPed& ped, bool stopEngine, bool noPlace);
    // Empties the seat and returns the ped that left it: a virtual seat's
    // ped is made at the seat's exit when create is set (types 13 and 16
    // come out as 1), a real one is put at its door point unless noPlace.
    // A seat marked occupied whose ped is gone is cleared with null; so is
    // a seat outside 0-3. b is handed to the ped's vehicle change.
    cPed* WarpOutOfSeat(int32_t seat, bool create, bool b, bool stopEngine, bool noPlace, bool notify);
    // The jacking of a seat: WarpOutOfSeat when it is taken, then the turn
    // indicators go off. JackSeatTo puts the ped at position instead.
    void JackSeat(int32_t seat, bool a, bool stopEngine, bool notify);
    cPed* JackSeatTo(int32_t seat, const sFixedVector& position, bool a, bool stopEngine, bool notify);
    // A ped of the type and variant from the population, seated with an
    // idle task, or taking over the vehicle's own tasks as its new driver.
    // Null, with the seat unchanged, when the population has no ped, the
    // seat is outside 0-3 or a live ped holds it.
    cPed* CreateOccupant(int32_t seat, int32_t pedType, int32_t pedVariant);
    // Bikes, boats and open models: their occupants are exposed.
    bool IsExposedRide() const;
    // A passenger seat for ped (0 when nobody drives); kNoSeat when every
    // passenger seat is held by a friend. With anySeat the first free seat.
    int32_t ChooseSeatFor(const cPed& ped, bool anySeat) const;
    bool IsDriver(const cEntity& ped) const { return GetOccupant(0) == &ped; }
    // The seated ped of the seat (real or not), null for a seat outside 0-3.
    cEntity* GetOccupant(int32_t seat) const { return mSeats.GetOccupant(seat); }
    // The ped out of whatever seat he has, put out at its door; false when
    // he has none.
    bool RemoveOccupant(const cPed& ped);
    bool HasPoliceOccupant() const;
    bool IsPoliceInPursuit() const;
    // The vehicle's own default task for a driver in seat 0 (real or
    // virtual): driving, or an idle task for a wreck or a script's vehicle.
    bool GiveDefaultTask(bool replace, bool force);
    // The occupants answer an attack of the reaction kind by attacker; a
    // virtual driver may make the vehicle answer instead. The reaction
    // chosen for seatOfInterest (0 none; kNoSeat asks for none).
    int32_t OccupantsReact(int32_t reactionKind, cEntity* attacker, int32_t seatOfInterest);
    // Kind 7 chases the attacker's driver (or the attacker), kind 3 flees;
    // true when the vehicle took the task.
    bool VehicleReacts(int32_t kind, cEntity* attacker);
    // Contacts annoy the occupants: crossing from at most 16383 to at least
    // 16385 makes them react to other; past 32767 the sum stays there and,
    // unless a player drives, the swerve bias steers away from point (a
    // world position).
    void AddAnnoyance(int32_t amount, const sFixedVector& point, cEntity* other);
    int16_t GetAnnoyance() const { return mAnnoyance; }
    // Read by the driving; + towards the right axis' side.
    int32_t GetSwerveBias() const { return mSwerveBias; }
    void SetSwerveBias(int32_t bias) { mSwerveBias = bias; }
    // An AI or virtual driver drives with the handling of the model the
    // vehicle passes for, a player with the model's own.
    void ApplyDriverHandling(bool a);
    // The seated occupant warped out to the vehicle's position and hurt by
    // a kind-21 blow from source along direction.
    void ThrowOccupant(int32_t seat, cEntity* source, const sFixedVector& direction);
    void ThrowBikeRider(cEntity* source, const sFixedVector& direction);
    // A rider falls off a vehicle tilted more than 60 degrees.
    void ThrowRiderWhenTipped(int32_t headingTerm);
    // The seat's door point in body space, from the record (zero without
    // one or for a seat outside 0-3).
    sFixedVector GetDoorPoint(int32_t seat) const;
    // 1.5 units outside the door point.
    sFixedVector GetDoorPointBeside(int32_t seat) const;
    sFixedVector GetSideVector(int32_t seat) const;
    sFixedVector GetSeatExitWorldPosition(int32_t seat) const { return GetSeatExitPosition(seat); }

    // --- damage, fire and explosion: the damage steps, the ram state and
    // takedowns, fires and fuses, wrecking ---
    // Health thresholds: at 255 the body parts are whole, from 191 no
    // smoke, above 30 the burn timer is held, at 30 and below it burns.
    static constexpr uint8_t kNoSmokeHealth = 191;
    static constexpr uint8_t kBurningHealth = 30;
    // Non-explosive damage cannot take a vehicle in the ram state below this.
    static constexpr uint8_t kRamHoldHealth = 80;
    static constexpr uint8_t kRamFrames = 90;
    static constexpr int16_t kWreckBurnFrames = 720;
    static constexpr int16_t kWaterWreckFrames = 180;
    static constexpr int16_t kFuseFrames = 16;
    static constexpr int16_t kFuseGuardFrames = 100;
    static constexpr int32_t kBurntColour = 25;
    // The damage kinds the vehicle treats on its own.
    static constexpr int32_t kDamageThrowRider = 0;
    static constexpr int32_t kDamageNone = 4;
    static constexpr int32_t kDamageCollision = 8;
    static constexpr int32_t kDamageSinking = 14;
    static constexpr int32_t kDamageExplosion = 15;
    static constexpr int32_t kDamageThrownOut = 21;
    static constexpr int32_t kDamageFatalExit = 19;
    static constexpr int32_t kFatalAmount = 10000;
    // The crimes damage reports to the police: the crime of kinds 0-12;
    // every other kind, negative ones too, reports kCrimeOtherDamage.
    static constexpr int32_t kCrimeOtherDamage = 16;
    static constexpr int32_t kCrimeArson = 22;
    static int32_t CrimeOfDamageKind(int32_t kind);
    // Whether a kind counts as a player weapon against a vehicle being
    // rammed: kinds 0, 1, 2, 7, 10, 11 and 12; no other kind.
    static bool IsPlayerWeaponKind(int32_t kind);

    // The damage notice alone, for what only reports an impact: the armed
    // alarm of a vehicle whose engine is off goes off; force sounds it even
    // on a vehicle told to keep quiet (flag B bit 33).
    void NotifyDamage(bool force);
    // The alarm of a vehicle whose engine is off, when it has a hot-wire
    // level (its alarm kind); forced sounds it without one.
    void SoundAlarm(bool forced);
    // adjustRam moves the ram health by the same difference while rammed.
    void SetHealth(int32_t value, bool adjustRam = false);
    // 0 full repair, 1 fires put out, 2 a little more health.
    void SetDamageLevel(int32_t level);
    void Respray();
    void SetOnFire(cEntity* attacker) override;
    // A fire riding on the vehicle for frames: the main one ahead of the
    // centre, the second at it. Nothing when the Object pool is full.
    void CreateFire(bool main, int32_t frames);
    void ExtinguishAll();
    // The fire riding on the vehicle, and who lit it.
    cFire* GetFire() const;
    // A wreck still burning sets alight whoever touches it, however far
    // from its centre.
    bool IsBurningWreck() const { return mWrecked != 0 && !IsAlive() && mBurnTimer > 0; }
    // True when the vehicle was alive.
    bool Wreck();
    // The water map's cell under the vehicle holds water, whatever deck it
    // stands on.
    bool IsOverWaterCell() const;
    // Out of play for the ram player; force skips the camera test.
    bool Takedown(bool force);
    void SetTakenDown(bool on);
    void StartRamState(int32_t playerIndex);
    void CopyRamStateFrom(const cVehicle& other);
    int32_t GetRamPlayerIndex() const { return static_cast<int32_t>((mFlagsB & kFlagBRammerMask) >> kFlagBRammerShift); }
    // One frame of the burning and the fuse (the late update runs it while
    // the vehicle is alive), and one of a wreck burning out.
    void UpdateBurning();
    void GiveFirstEntryBonus(cPed& player);

    // --- doors and body parts: opening, loosening, detaching and throwing
    // parts, the part nodes and their swing ---
    // Parts 0-3 are the doors of seats 0-3, part 4 the bonnet or boot. A
    // part exists when the record gives it a node of the model: above 0
    // and below the model's node count (a larger index in a record must not
    // reach past the instance's nodes). Parts that do not exist are left
    // alone by every operation here.
    static constexpr int32_t kBootPart = 4;
    static constexpr int32_t kNoPartNode = -1;
    // The opening limits, 1024 to the turn.
    static constexpr int32_t kDoorOpenLimit = 192;
    static constexpr int32_t kBootOpenLimit = 270;
    // A still driver's door starts to flap after this many frames.
    static constexpr uint32_t kDoorFlapFrames = 12;
    static constexpr int8_t kDoorFlapSpeed = 45;
    static constexpr uint16_t kDoorOpenSound = 98;
    // Detaching a loose part that is hit again.
    static constexpr int32_t kPartDamageForce = 16384;

    // The node of the part, or kNoPartNode.
    int32_t GetPartNode(int32_t part) const;
    // The node that shows what lies in the open boot, or kNoPartNode.
    int32_t GetBootContentsNode() const;
    bool IsPartOpened(int32_t part) const { return IsPartIndex(part) && (mFlagsA >> (kFlagAPartOpenedShift + part) & 1) != 0; }
    bool IsPartLoose(int32_t part) const { return IsPartIndex(part) && (mFlagsA >> (kFlagAPartLooseShift + part) & 1) != 0; }
    bool IsPartFlownOff(int32_t part) const { return IsPartIndex(part) && (mFlagsA >> (kFlagAPartFlownShift + part) & 1) != 0; }
    void ClearPartOpened(int32_t part) {
        if (IsPartIndex(part)) SetFlagA(1u << (kFlagAPartOpenedShift + part), false);
    }
    // The swing state, which the hinge step writes.
    sPartSwing& PartSwing(int32_t part) { return mParts[static_cast<size_t>(part)]; }
    // Flag B bits 20-25.
    uint32_t GetDoorFlapCounter() const { return (mFlagsB >> kFlagBDoorFlapShift) & kDoorFlapMask; }

    // A ped opens the part (fast: door 0 is not to flap afterwards), with
    // the door sound except on water; a flown-off part only sounds.
    void OpenDoor(int32_t part, bool fast);
    void CloseDoor(int32_t part);
    // on: the part swings with the vehicle's motion; off: it is fast and
    // shut again, and one that flew off comes back.
    void SetPartLoose(int32_t part, bool on);
    // The part flies off as a loose piece thrown with force (4.12); true
    // when it is off now, false without a node or a free piece.
    bool DetachPart(int32_t part, int32_t force);
    // Count 1-3: the first count parts; -1 to -3: parts -count to 4; any
    // other count all five. Each flies off when a draw of 0-254 exceeds
    // chance.
    void ThrowParts(int32_t chance, int32_t force, int32_t count);
    // A hit of amount may knock a part loose, or off when it already hangs.
    void RandomPartDamage(int32_t amount);
    // The part's node from its angle and the node's default transform.
    void BuildPartNode(int32_t part);
    // One frame of the parts' swing and the flown-off parts' flight into
    // their nodes.
    void UpdatePartNodes();
    // The loose parts' speeds from the vehicle's acceleration and turn.
    void SwingFromAcceleration();
    // The loose driver's door of a player's vehicle flaps open once the
    // vehicle has gone kDoorFlapFrames frames without steering or a hop;
    // true in the frame it does.
    bool FlapDriverDoor(const sProcessContext& context);
    // The node (kNoPartNode: nothing) at the model's default transform, or
    // hidden far below the vehicle.
    void ResetPartNode(int32_t node, bool show);

    // --- per-frame update: the process and late steps, the upside-down
    // tests, the lamps, the model fade and the self-righting ---
    // The entity's per-frame update is Process: the process lists run it on
    // the frames the update rate gives. Its every-frame step runs after it
    // each frame, and that is LateProcess. The kinds inherit both until
    // they add steps of their own, which then call these first.
    void Process() override;
    void ProcessEveryFrame() override { LateProcess(); }
    virtual void LateProcess();
    // The body's step, then the self-righting turn.
    void Integrate(int32_t fraction) override;

    // Lamp states of GetLightsState.
    static constexpr int16_t kLampsOff = 0;
    static constexpr int16_t kLampsLit = 1;
    static constexpr int16_t kLampsDark = 2;
    // Clearance steps of 0.05 units.
    static constexpr int32_t kClearanceStep = 204;
    // Siren lights show from these models within this distance of the
    // current player.
    static constexpr int32_t kSirenLightRange = 50 * kFixedOne;

    // The up axis points down and the ground lies within 0.5 units below.
    bool IsUpsideDownOnGround() const;
    // The flags of a control record that the tasks ran with: indicators,
    // pursuit and target bits, the update rate, the drift and the siren.
    void ApplyContextFlags(const sProcessContext& context);
    // A police vehicle in view sees its player (the late update's step): a
    // sighting in pursuit while its tasks pursue him (flag B bit 27).
    void ReportPoliceSighting() const;
    // A seated driver's control record for the frame, which the driver's
    // own tasks filled: drive controls in it are read with the body asleep
    // at the driver's update rate; without them the vehicle runs its own
    // control with the record.
    void ApplyDriverContext(sProcessContext& context);
    // The second drive-state byte of the last record the vehicle ran its own
    // control with.
    uint8_t DriveByte() const { return mDriveByte; }
    // The vehicle as a node group of the road network; false when it has
    // one already or no group could be made.
    bool RegisterNavNode();
    void ResetCollisionBox();
    // The box of the given half extents standing on the vehicle's origin,
    // the point where wheels meet the ground or a hull the water: the box's
    // floor is there.
    void SetStandingBox(const sFixedVector& half);
    // The render step's siren light: dark unless a siren of an emergency
    // model sounds near the current player.
    static void ResetSirenLight();
    void ClearRamTimer() { mRamTimer = 0; }
    int32_t GetRangeRadius() const { return GetRadius() + mExtraRadius; }
    int32_t AddClearance(int32_t value) const { return value + int32_t{mClearance} * kClearanceStep; }
    // The lamp kind the model gave: the low nibble lights the lamps.
    void SetLampKind(uint8_t kind) { mLampKind = kind; }

    // --- entry routes and door clearance ---
    // A route is up to four step codes ending at the first 0; a table holds
    // up to six routes in order of preference, ending at the first route
    // whose first code is 0.
    static constexpr int32_t kRouteSteps = 4;
    static constexpr int32_t kRoutesPerTable = 6;
    using tEntryRoute = std::array<int32_t, kRouteSteps>;
    using tEntryRouteTable = std::array<tEntryRoute, kRoutesPerTable>;
    // Step codes: 1-4 seat code - 1 with jacking as asked, 5-8 seat code - 5
    // without jacking, 9 and 10 the driver's seat of a bike or a one-seat
    // vehicle, 100 the doors are not locked.
    static constexpr int32_t kStepFirstSeat = 1;
    static constexpr int32_t kStepFirstSeatNoJack = 5;
    static constexpr int32_t kStepDriverSeatA = 9;
    static constexpr int32_t kStepDriverSeatB = 10;
    static constexpr int32_t kStepUnlocked = 100;
    static constexpr int32_t kEntryRouteTables = 9;
    static constexpr int32_t kSpecialRouteTable = 8;

    // The route by which ped reaches the seat: the first of the seat's table
    // whose first step passes the full test (with fullTest, else the quick
    // one) and whose later steps pass the quick test. special and special2
    // together ask for the special table. Null when none passes, and for a
    // seat outside 0-3.
    const tEntryRoute* ChooseEntryRoute(const cPed* ped, int32_t seat, bool fullTest, bool jack, bool special,
                                        bool special2) const;
    bool TestRouteStep(const cPed* ped, int32_t code, bool fullTest, bool jack) const;
    // The quick seat test: nobody keeps ped out of the seat, and jack allows
    // pulling out a stranger who sits there.
    bool IsSeatEnterable(const cPed* ped, int32_t seat, bool jack) const;
    // The seat test with the door clearance: room to stand at the door and
    // usable ground at the seat's exit. False for a seat outside 0-3.
    bool CanEnterSeatWithClearance(const cPed* ped, int32_t seat, bool jack) const;
    // The seat of a bike or a vehicle of at most one seat; a virtual seat,
    // or a stranger sitting in it, only with allowVirtual (the route's jack).
    bool CanUseDriverSeat(const cPed* ped, int32_t seat, bool allowVirtual) const;
    // The ped's own vehicle, or one whose seat-0 exit is at least as near to
    // the ped as seat 1's.
    bool IsOnSeat0Side(const cPed& ped) const;
    // The clearance tests' radius and the door point's height (4.12).
    static constexpr int32_t kDoorClearanceRadius = 5120;
    static constexpr int32_t kDoorPointHeight = 5160;
    static constexpr int32_t kBoatDoorLift = 5120;
    static constexpr int32_t kDoorSweepHeight = 50 * kFixedOne;
    static constexpr int32_t kDoorStepLimit = kFixedOne;
    static constexpr int32_t kExitDropLimit = 4097;
    // The ground normal's z above this: a slope under 45 degrees.
    static constexpr int32_t kExitSlopeLimit = 2894;

    // For tasks: lying on its roof on ground (not in water), and lying on
    // its side.
    bool IsUpsideDown() const;
    bool IsOnItsSide() const;

    // --- body sway, effects, lights and stunt records ---

    // --- the car kinds and the vehicle sounds ---
    // A kind that lights its own fire makes it the vehicle's fire.
    void SetVehicleFire(cEntity* fire) { mFire.Assign(fire); }

    // --- road driving, wandering the roads, drive-by and aggressive driving ---
    // A kinematic road wanderer waits while the hold is set: the physics'
    // obstacle scan found something in its way within its reach (the same
    // byte keeps it off attractors).
    bool IsWanderHeld() const { return AreAttractorsBlocked(); }
    // How far the vehicle runs on from speed (4.12 per second) braking at
    // the road wanderer's ordinary step of 1230 a frame (4.12 units).
    static int32_t GetBrakingDistance(int32_t speed);

    // --- what the script commands set and read ---
    // 0 is off.
    void SetRadioStation(uint8_t station) { mRadioStation = station; }
    // A script drives the vehicle while its 2-bit control value is not 0.
    uint8_t GetScriptControl() const { return mScriptControl; }
    void SetScriptControl(uint8_t bits) { mScriptControl = bits & 3u; }
    bool IsParked() const { return mParked != 0; }
    void SetParked(bool on) { mParked = on ? 1 : 0; }
    // Helicopters: the rotor turns.
    bool IsRotorRunning() const { return mRotorRunning != 0; }
    void SetRotorRunning(bool on) { mRotorRunning = on ? 1 : 0; }
    // Bikes: the rider's side, its offset +1 or -1 unit (4.12).
    int32_t GetBikeSideOffset() const { return mBikeSideRight != 0 ? kFixedOne : -kFixedOne; }
    void SetBikeSideRight(bool right) { mBikeSideRight = right ? 1 : 0; }
    void SetRocking(bool on) { mRocking = on ? 1 : 0; }
    // The approach and avoidance tests enlarge the radius by margin x 204
    // (0.05 units a step).
    static constexpr int32_t kAvoidanceStep = 204;
    void SetAvoidanceMargin(int8_t margin) { mAvoidanceMargin = margin; }
    // A one-shot hint: the next road-wandering task reads it and clears it.
    // This is the script's wander request, which the tasks' routines also
    // read without taking it.
    void SetWanderHint(uint8_t hint) { mWanderHint = hint; }
    bool HasWanderHint() const { return mWanderHint != 0; }
    uint8_t TakeWanderHint() {
        const uint8_t hint = mWanderHint;
        mWanderHint = 0;
        return hint;
    }
    // Wheeled kinds: what the engine's drive force is multiplied by (4.12).
    int32_t GetDrivePowerFactor() const { return mDrivePowerFactor; }
    void SetDrivePowerFactor(int32_t factor) { mDrivePowerFactor = factor; }
    // The vehicle held in the tow link; null while it tows nothing. Only
    // the link is kept until towing drives the held vehicle.
    cEntity* GetTowLink() const { return mTowLink.Get<cEntity>(); }
    void SetTowLink(cEntity* towed) { mTowLink.Assign(towed); }
    // The velocity the drive last asked of the vehicle, which a script's
    // velocity reset restores (doubled, flat).
    const sFixedVector& GetDriveVelocity() const { return mDriveVelocity; }
    void SetDriveVelocity(const sFixedVector& velocity) { mDriveVelocity = velocity; }
    // The two damage marks: while forced, every damage the vehicle takes
    // sets both; ending the force clears the first. The first is the byte
    // scripts read.
    bool IsDamageMarked() const { return mDamageMarks[0] != 0; }
    bool HasDamageMark(int32_t mark) const {
        return mark >= 0 && mark < static_cast<int32_t>(mDamageMarks.size()) &&
               mDamageMarks[static_cast<size_t>(mark)] != 0;
    }
    void SetForceDamageMarks(bool on) {
        mForceDamageMarks = on ? 1 : 0;
        if (!on) mDamageMarks[0] = 0;
    }

protected:
    // The kinds: the physical part in process list 4, then the members and
    // the construction steps. Only a model index with a record (CanBuild)
    // is given; its record sets the seats, extents and per-model constants.
    cVehicle(int32_t modelIndex, int32_t typeId);
    // Stand-ins of the tests, built on any list without a model: the
    // construction steps that need no record.
    cVehicle(uint8_t listIndex, uint8_t phaseCounter, int32_t typeId);

private:
    bool KeepsRidersOnWhenTipped() const { return (GetInfoFlags() & (1u << 10)) != 0; }
    bool HasScriptFlag() const { return (mFlagsA & kFlagAScript) != 0; }
    bool IsForcedOnGround() const { return (mFlagsA & kFlagAForceOnGround) != 0; }
    bool IsSeatTakenByFriendOf(const cPed& ped, int32_t seat) const;
    // The source is the vehicle itself, a mover of its collective, a friend
    // of its driver or a vehicle driven by one.
    bool IsFriendlyDamage(const cEntity* source) const;
    bool IsFriendOfDriver(int32_t type, int32_t variant, const cEntity& ped) const;
    // Police vehicles report the damage to the offender's wanted record.
    void ReportCrimeAgainst(const sDamageInfo& damage);
    cEntity* GetFireSource() const;
    void UpdateBurnOut();
    void KillOccupants(const sDamageInfo& damage);
    void EjectOccupantsOnWreck();

    // --- body sway, effects, lights and stunt records ---

    // --- the car kinds and the vehicle sounds ---

    // Steps 1-12 of construction; the record steps only with a record.
    void Construct();
    void SetFlagA(uint32_t bit, bool on) { mFlagsA = on ? mFlagsA | bit : mFlagsA & ~bit; }
    // The extents from the model's bounds block.
    void TakeCollisionExtents();
    // Into the helicopters' list for helicopters, the common one for others.
    void AttachLightPart();
    void SetPerModelConstants();
    // The bytes of the model resource the model instance shows; empty while
    // it is not loaded.
    std::span<const uint8_t> BoundsBlock() const;
    // The seated, real, live occupants.
    template <typename F>
    void ForEachRealOccupant(F&& f) const {
        for (int32_t seat = 0; seat < cSeats::kSeatCount; ++seat) {
            if (!mSeats.IsSeated(seat) || mSeats.IsVirtual(seat)) continue;
            if (cEntity* occupant = mSeats.GetOccupant(seat)) f(*occupant);
        }
    }

    // The occupants' state.
    // The seat record's warp-out makes its peds through the vehicle.
    friend class cSeats;
    // A virtual occupant made for a warp-out at at, facing the vehicle's
    // heading; null when the population has none.
    cPed* CreateLeavingPed(int32_t pedType, const sFixedVector& at);

    // The damage state.
    // Set by Wreck: the burn timer then counts the wreck's burning down.
    uint8_t mWrecked = 0;
    // Each of the 5 body parts flies off with chance in 255.
    void ThrowPartsByChance(int32_t chance, int32_t force);
    // Health raised to the ram hold, ram health following, burn timer held.
    void HoldAtRamHealth();
    bool IsRamPlayerEntity(const cEntity* entity) const;
    cPlayer* GetRamPlayer() const;
    // players: the vehicle counted as a player's when the damage came.
    void Explode(const sDamageInfo& damage, bool players);
    // The calls into the occupants and the body parts.
    void DamageBodyParts(int32_t amount);
    void RestoreParts();
    void ReactToDamage(const sDamageInfo& damage, cEntity& source);
    // The occupant of the seat put out at its door; null when none came out.
    cPed* WarpOccupantOut(int32_t seat);
    // A bike's rider warped out beside it, and hit.
    void ThrowRider(const sDamageInfo& damage);
    // The crash a contact with other (null: the world) makes; a prop's is
    // the prop's to make.
    void PlayCrashSound(const cEntity* other);
    // The sparks and paint chips of a hit from source, a fifth of the way
    // towards it; on screen only, as the other particle work.
    void ThrowHitDebris(const cEntity& source);
    // Paint chips at a contact that does not lie along the travel.
    void ThrowContactChips(const sContact& contact);
    // The health changes of damage that does not destroy.
    void ApplyHealthLoss(int32_t amount, int32_t collisionAmount, int32_t kind, bool significant, bool playerWeapon);

    // The doors' and body parts' state.
    static constexpr uint32_t kDoorFlapMask = 0x3F;
    static bool IsPartIndex(int32_t part) { return part >= 0 && part < kPartCount; }
    // A node index from the record, checked against the model.
    int32_t ValidPartNode(int32_t node) const;
    bool HasLoosePartWork() const;
    // Fade level, water state and the mask of loose parts to the model
    // instance.
    void RefreshPartState();
    // Flag A's loose parts, bit p for part p.
    uint8_t LoosePartMask() const;
    void SetDoorFlapCounter(uint32_t count) {
        mFlagsB = (mFlagsB & ~(kDoorFlapMask << kFlagBDoorFlapShift)) | ((count & kDoorFlapMask) << kFlagBDoorFlapShift);
    }
    // Gives back the pieces of the parts that flew off.
    void FreeDebrisPieces();

    // The per-frame update's state.
    // Process steps 1-4 and 7-8; the range step answers true when it
    // removed the vehicle.
    void ExplodeNowOffScreen();
    void DamageWhileUpsideDown();
    void UpdateLamps();
    void SetLampsDark(bool dark);
    void UpdateSmoke();
    // The smoke column goes at once.
    void ReleaseSmoke();
    void ThrowSteamPuffs();
    bool RemoveWhenOutOfRange();
    void RunControlStep();
    // The record after the tasks: the wreck's fade-out, the drive byte,
    // the body asleep or driven (woken first when wake), and its flags.
    void ApplyOwnControl(sProcessContext& context, bool wake);
    void ApplyDriverlessRoll(sProcessContext& context);
    void UpdateModelFade();
    void DestroyNavNode();
    // The vehicle's place in its entity pool; 0 outside the pool.
    uint32_t PoolSlot() const;
    uint8_t mDriveByte = 0;

    // The entry routes' state.
    // The record's seat count, which the route steps check; the seats'
    // count without a record.
    int32_t RecordSeatCount() const;
    // Who holds a seat as the seat tests see it: a ped whose yield flag is
    // set does not hold it.
    static bool IsYieldingPed(const cEntity* entity);
    static bool IsFriendOfPed(const cPed* ped, const cEntity* entity);
    // With jacking a stranger sitting in the seat does not keep ped out:
    // pulling it out is what jacking is for. A friend still does, and so
    // does ped itself sitting there.
    static bool MayPullOut(const cPed* ped, const cEntity* seated, bool jack);
    // Steps 4 to 6 of the full seat test: room at the door and usable
    // ground at the exit.
    bool HasDoorClearance(int32_t seat) const;

    // The script settings' state.
    uint8_t mScriptControl = 0;
    uint8_t mParked = 0;
    uint8_t mRotorRunning = 0;
    uint8_t mBikeSideRight = 0;
    uint8_t mRocking = 0;
    int8_t mAvoidanceMargin = 0;
    uint8_t mWanderHint = 0;
    int32_t mDrivePowerFactor = kFixedOne;
    cWeakRef mTowLink;
    sFixedVector mDriveVelocity{};
    std::array<uint8_t, 2> mDamageMarks{};
    uint8_t mForceDamageMarks = 0;

    int32_t mTypeId;
    // The landed stand-ins' fields.
    uint8_t mPopulationCategory = 0;
    uint8_t mRemovalScore = kInitialRemovalScore;
    uint16_t mCategory = 0;
    uint8_t mWheelContacts = 0;
    uint8_t mObstacleWake = 0;
    int32_t mObstacleDistance = kNoObstacleDistance;
    int32_t mLookAhead = 0;
    int32_t mRadiusAdjustment = -1;
    uint8_t mClassSpeed = kDefaultCruiseSpeed;
    uint8_t mRandomCruise = 0;
    uint8_t mMissionVehicle = 0;
    uint8_t mSnapLock = 0;
    uint32_t mFlagWord = 0;
    uint8_t mNoPassengers = 0;
    uint32_t mStateResets = 0;
    cWeakRef mOwner;
    sFixedVector mDriveOffDirection{};
    uint32_t mDriveOffs = 0;
    sTouchDrag mTouchDrag;
    sOccupantHit mLastOccupantHit;
    uint32_t mOccupantHits = 0;

    // The vehicle's own fields, in their order.
    cVehicleModelInstance mRenderModel{kRenderList};
    cModelInstance mLightPart;
    cSeats mSeats{this};
    cTaskManager mTasks{this};
    cWeakRef mSmokeEffect;
    std::array<sPartSwing, kPartCount> mParts{};
    uint32_t mFlagsA = 0;
    uint32_t mFlagsB = 0;
    uint8_t mFlagsBByte = 0;
    std::array<int8_t, kPartCount> mDebrisSlots{};
    uint8_t mCruiseSpeed = kDefaultCruiseSpeed;
    uint8_t mByteSetting = 0;
    uint8_t mDriveOffset = 0;
    uint8_t mSolidMode = kSolidSimplified;
    uint8_t mCanThrowRider = 1;
    uint8_t mClearance = 1;
    int32_t mLowestContact = 0;
    uint8_t mHeadOnHit = 0;
    uint8_t mDamageFlash = 0;
    uint8_t mRearDoors = 0;
    uint8_t mHandlingModel = kNoHandlingModel;
    int16_t mBurnTimer = kBurnFrames;
    int16_t mFuseTimer = 0;
    int16_t mFuseGuard = 0;
    int32_t mSwerveBias = 0;
    cWeakRef mFire;
    int16_t mLightsState = 0;
    uint8_t mSirenOn = 0;
    uint8_t mLampKind = 0;
    uint16_t mLampColour = kDefaultLampColour;
    sFixedVector mPrevVelocity{};
    uint8_t mOnScreenTimer = kInitialOnScreenTimer;
    uint8_t mHealth = kFullHealth;
    // The model index; -1 for a stand-in without one.
    int32_t mModel = -1;
    uint8_t mRadioStation = 0;
    uint8_t mRamTimer = 0;
    uint8_t mRamHealth = 0;
    uint8_t mDamagePercent = kFullDamagePercent;
    uint8_t mScriptByteB = 0;
    uint8_t mSelfRighting = 0;
    uint8_t mPretendCop = 0;
    uint8_t mScriptWander = 0;
    uint8_t mScriptCreated = 0;
    // The occupants' annoyance, which contacts raise.
    int16_t mAnnoyance = 0;
    uint16_t mChipColour = kModelChipColour;
    cWeakRef mLastContact;
    cWeakRef mSecondFire;
    cWeakRef mEmitter;
    int32_t mExtraRadius = 0;
    cWeakRef mNavNode;

    int32_t mDefaultPedType = kDefaultPedType;
    int32_t mDefaultPedVariant = kDefaultPedVariant;
};

// The two collision extents (1/256 units) from a model's bounds block:
// floats when its first word is non-zero (the third float and the fourth
// scaled by 1.3 for bikes, 1.1 for others), else the fifth word and the
// sixth scaled the same way in 4.12. False, with both 0, when the block is
// too short for what it would be read for.
bool ComputeCollisionExtents(std::span<const uint8_t> block, bool bike, std::array<int16_t, 2>& extents);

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
    // Gas and brake held together: the burnout launch asked for.
    uint8_t launch = 0;
    // Set while tilt steering is off, so the vehicle reads no tilt.
    uint8_t noTilt = 0;
};

// How many vehicles with an armed alarm (Mark) the player (0 or 1) owns; 0
// for another index. ResetVehicleStatics resets the counts.
uint32_t MarkedVehicleCount(int32_t player);
void ResetMarkedVehicleCounts();

// Whom a vehicle destroyed by damage is credited to: the damage's source
// (on) or its last damager (off, the default); and whether the first entry
// into an emergency vehicle gives its bonus (on by default). Both go back
// to their defaults at every game shutdown.
void SetCreditDamageSource(bool on);
void SetFirstEntryBonusEnabled(bool on);
void ResetVehicleSwitches();
// The scripts' switch for the vehicles' update, kept as given (0 at start);
// the update does not read it yet.
int32_t VehicleUpdateSwitch();
void SetVehicleUpdateValue(int32_t value);

// Gives back a "Vehicle" pool element whose construction failed.
void FreeVehicleElement(void* element);

// One static flag per "Vehicle" pool slot; start-up clears them all.
inline constexpr int32_t kVehicleStaticSlots = 16;
void ResetVehicleStatics();
// False for a slot outside 0..kVehicleStaticSlots - 1.
bool VehicleSlotFlag(int32_t slot);
void SetVehicleSlotFlag(int32_t slot, bool on);

class cWheeledVehicle;

struct sPlayerVehicleState;

// The engine and automatic gearbox of a wheeled vehicle; the drive physics
// hands it on its own, so it keeps a way back to its vehicle.
struct sEngine {
    cWheeledVehicle* vehicle = nullptr;
    // Handed to the axles this update.
    int32_t driveForce = 0;
    int32_t torque = 0;
    int32_t engineBraking = 0;
    // Revolutions per minute, 4.12.
    int32_t maxRpm = 0;
    int32_t rpm = 0;
    // Miles per hour x 4096.
    int32_t ratedTopSpeed = 0;
    // The top speed reachable at maxRpm in top gear over the rated one.
    int32_t gearing = kFixedOne;
    // -1 reverse, 0 neutral, 1-6 forward.
    int8_t gear = 1;
    uint8_t gearCount = 0;
    // Updates without drive left after a gear change.
    uint8_t shiftDelay = 0;
    uint8_t engineOn = 0;
};

// One pair of wheels.
struct sAxle {
    // Grip multipliers while skidding: along and across the wheel.
    int32_t skidGripLong = 0;
    int32_t skidGripLat = 0;
    int32_t baseGrip = 0;
    // Lowered by the handbrake and the launch; recovers each update.
    int32_t grip = 0;
    // Along the body.
    int32_t axleY = 0;
    // Radians per second.
    int32_t wheelSpin = 0;
    int32_t lateralGrip = 0;
    // The change of spin the ground caused this update.
    int32_t spinFeedback = 0;
    // This update's tyre force, world space.
    sFixedVector force{};
    int32_t contactX = 0;
    int32_t contactY = 0;
    int32_t groundZ = 0;
    sFixedVector groundNormal{};
    cWheeledVehicle* vehicle = nullptr;
    uint8_t tyreBurst = 0;
    // A bike's rear wheel slides (set per update).
    uint8_t tailSlide = 0;
    // Skid marks and smoke this update.
    uint8_t skidding = 0;
    uint8_t onGround = 1;
    // A burst tyre's rim throws sparks this update.
    uint8_t sparks = 0;
};

// Vehicles on wheels (type ids 45 to 52): an engine with an automatic
// gearbox, two axles, steering, lights and an AI drive step.
class cWheeledVehicle : public cVehicle {
public:
    static constexpr int32_t kFirstTypeId = 45;
    static constexpr int32_t kLastTypeId = 52;
    static constexpr int32_t kFullGrip = 4096;
    static constexpr uint16_t kBurstSound = 91;

    // A vehicle of a model: its handling is applied at once.
    cWheeledVehicle(int32_t modelIndex, int32_t typeId);
    // A bare body of a process list, without handling (the stand-ins).
    cWheeledVehicle(uint8_t listIndex, uint8_t phaseCounter, int32_t typeId);

    // --- the wheeled vehicle: engine and axles, handling, process and the
    // AI drive step ---
    // driveFlags bits.
    static constexpr uint8_t kDriveDrive = 1u << 0;
    static constexpr uint8_t kDriveBrake = 1u << 1;
    static constexpr uint8_t kDriveSteerNegative = 1u << 2;
    static constexpr uint8_t kDriveSteerPositive = 1u << 3;
    static constexpr uint8_t kDriveHandbrakeTurn = 1u << 4;
    static constexpr uint8_t kDriveDirectSteer = 1u << 5;
    static constexpr uint8_t kDriveHandbrakeStraight = 1u << 6;
    static constexpr uint8_t kDriveSteerWithTravel = 1u << 7;
    // lightFlags bits.
    static constexpr uint16_t kLightNoReverse = 1u << 0;
    static constexpr uint16_t kLightBrake = 1u << 1;
    static constexpr uint16_t kLightReverse = 1u << 2;
    static constexpr uint16_t kLightLeftHeadlightBroken = 1u << 3;
    static constexpr uint16_t kLightRightHeadlightBroken = 1u << 4;
    static constexpr uint16_t kLightRefresh = 1u << 5;
    static constexpr uint16_t kLightBoost = 1u << 6;
    static constexpr uint16_t kLightReposition = 1u << 7;
    static constexpr uint16_t kLightBoostSpare = 1u << 8;
    static constexpr int32_t kFrontAxle = 0;
    static constexpr int32_t kRearAxle = 1;

    const sEngine& Engine() const { return mEngine; }
    const sAxle& Axle(int32_t rear) const { return mAxles[rear != 0 ? 1 : 0]; }

    void Process() override;
    void LateProcess() override;
    void RequestReposition() override { mLightFlags |= kLightReposition; }
    void SetSolid(uint8_t mode) override;
    // Open water holds no wheel up: the body goes under, where its buoyancy
    // and the sinking take over (the ground plane still holds it on solid
    // ground at sea level).
    bool StopsOnWaterSurface() const override { return false; }
    void SyncWheels() override;
    int32_t GetHandbrakeFrames() const override { return mHandbrakeCount; }
    int32_t GetSteerAngle() const override { return mSteerAngle; }
    int32_t PrepareRepair() override;
    void RepairHeadlights(int32_t prepared) override;
    void SetLowGrip(bool on) override;
    // The straight-line drive task's step: towards the task's move target
    // (arrived at once without one).
    bool DriveTowardsTarget(sTaskContext& context, sProcessContext& record,
                            cGotoTargetInVehicleStraightLine& task) override;
    // The drive limits, geometry, steering, speed and throttle towards a
    // point, into the control record.
    void DriveTowardsPoint(sProcessContext& context, const sFixedVector& target);
    // How often the unstuck manoeuvre was started, and the frames until
    // that is forgotten.
    uint8_t GetStuckCount() const { return mStuckCount; }
    uint16_t GetStuckResetFrames() const { return mStuckResetFrames; }
    void ApplyHandling(bool forced, int32_t model) override;
    bool IsDrivable() const override;
    bool IsEngineRunning() const override { return mEngine.engineOn != 0; }
    void SetEngineRunning(bool on) override;
    void SetLightPart(bool on) override;
    bool IsFast() const override;
    // The throw of the damage code: up, with a spin about the up and the
    // forward axes, under full physics.
    void ApplyKick(const sFixedVector& point, const sFixedVector& force) override;
    void PreLateHook() override;
    void ApplyForce(const sFixedVector& point, const sFixedVector& force, uint8_t category,
                    cEntity* source) override;
    // Also the angular velocity; the wheels roll with the body, first gear,
    // engine off at 1000 rpm.
    void StopMoving() override;

    // rear 0 is the front axle. The first burst of an axle plays the burst
    // sound; a burst tyre halves the lock (front) and doubles the gearing.
    virtual void BurstTyre(bool rear);
    // Bullets and blows: kind 12 wobbles the body at random, kind 0 rocks it
    // away from the hit; nothing while the vehicle lies on its side.
    virtual void HitReaction(int32_t kind, const sFixedVector& hitVector);
    bool AreTyresBurst(int32_t axle) const { return axle >= 0 && axle < 2 && mAxles[axle].tyreBurst != 0; }

    // The collision code between vehicles: the axles' grip set outright or
    // scaled by 4.12 factors; it recovers by baseGrip / 16 per update.
    void SetGrip(int32_t front, int32_t rear);
    void ScaleGrip(int32_t front, int32_t rear);
    int32_t GetGrip(int32_t axle) const { return mAxles[axle != 0 ? 1 : 0].grip; }

    // The gear table's first byte of the current gear's pair x 4096; 0
    // outside a forward gear or for a model without a row.
    int32_t GetProgressValue() const;
    // The largest wheel angle: half the steering range, less the fade with
    // speed when reduced (forward gears; 3931 in reverse), halved with a
    // burst front tyre.
    int32_t GetSteerLimit(bool reduced) const;
    // The gearing the gear ratios are scaled by outside a boost: doubled
    // while either axle has a burst tyre.
    int32_t GetEffectiveGearing() const {
        const bool burst = mAxles[kFrontAxle].tyreBurst != 0 || mAxles[kRearAxle].tyreBurst != 0;
        return burst ? 2 * mEngine.gearing : mEngine.gearing;
    }
    // The AI's acceleration and deceleration for a model in a forward gear:
    // the gear table's pair where the model has a row and the pair gives
    // positive limits; otherwise the limits are left as they are.
    static void ApplyGearDriveLimits(sDriveLimits& limits, int32_t mappedModel, int32_t gear);

    int32_t GetFrontLoadShare() const { return mFrontLoadShare; }
    int32_t GetWheelRadius() const { return mWheelRadius; }
    int32_t GetSkidFactor() const { return mSkidFactor; }
    int32_t GetRamp() const { return mRamp; }
    int32_t GetReverseTimer() const { return mReverseTimer; }
    int32_t GetGripBoost() const { return mGripBoost; }
    int32_t GetWobbleA() const { return mWobbleA; }
    int32_t GetWobbleARate() const { return mWobbleARate; }
    uint16_t GetLightFlags() const { return mLightFlags; }
    uint8_t GetDriveFlags() const { return mDriveFlags; }
    uint8_t GetRepositionCount() const { return mRepositionCount; }
    // Set by each update that player 0 or 1 drives.
    bool WasDrivenByPlayer() const { return mDrivenByPlayer != 0; }
    // The touch drag's offset is kept within this either way.
    static constexpr int32_t kTouchDragLimit = 85 * kFixedOne;
    int32_t GetTakeoffDamp() const { return mTakeoffDamp; }
    int32_t GetTakeoffPitchDamp() const { return mTakeoffPitchDamp; }

protected:
    // The car kinds draw and place their own headlights and break them
    // (sides: 1 the bit-3 lamp, 2 the bit-4 lamp, 3 both); nothing here.
    virtual void DrawHeadlights() {}
    virtual void PlaceLightsModel() {}
    virtual void BreakHeadlights(int32_t /*sides*/) {}
    virtual void UpdateBrakeLights() {}

    // --- the wheeled vehicle's body sway, effects, lights and stunt records ---
public:
    // One light sprite of a frame, world space; colour has alpha in the top
    // byte, red in the lowest.
    struct sLightSprite {
        int32_t kind = 0;
        uint32_t colour = 0;
        sFixedVector position{};
        int32_t width = 0;
        int32_t height = 0;
        // Lies flat on the ground along the body's heading instead of
        // facing the camera.
        uint8_t flat = 0;
    };
    // The sprites of one frame; what does not fit is dropped.
    struct sLightSprites {
        static constexpr int32_t kCapacity = 8;
        std::array<sLightSprite, kCapacity> items{};
        int32_t count = 0;
        void Add(const sLightSprite& sprite) {
            if (count < kCapacity) items[static_cast<size_t>(count++)] = sprite;
        }
    };
    // What the wheels throw, handed to EmitWheelEffect.
    enum eWheelEffect : uint8_t { kTyreSmoke, kBurnoutSmoke, kRimSparks, kSmokePuff };
    static constexpr int32_t kLightSpriteKind = 14;
    static constexpr int32_t kLampGlowKind = 9;
    static constexpr uint16_t kBackfireSound = 150;
    // Above this acceleration (4.12) a contact shakes the player's camera.
    static constexpr int32_t kShakeRatio = 900 * kFixedOne;

    // The light sprites of this frame in drawing order (roof lights, lamp
    // glow, brake lights, indicators), at the vehicle's current place.
    void CollectLightSprites(sLightSprites& out) const;
    // Draws them for the current player's camera, then the headlights.
    void RenderEffects() override;
    void UpdateRenderMatrices() override;
    // The entity's frame step, then the backfire.
    void ProcessEveryFrame() override;
    // The base's contact handling, then the camera shake of the player
    // whose vehicle this is.
    void OnContact(const sContact& contact) override;
    int32_t GetWobbleB() const { return mWobbleB; }
    int32_t GetLightPoolZ() const { return mLightPoolZ; }
    // The key of wheel 0-3 (front pair, then rear pair) in the skid mark
    // list.
    uint32_t WheelKey(int32_t wheel) const;

protected:
    virtual void ShakeEngine();
    virtual void AddSkidEffects();
    virtual void DrawRoofLights(sLightSprites& out) const;
    virtual void DrawLampGlow(sLightSprites& out) const;
    virtual void DrawBrakeLights(sLightSprites& out) const;
    virtual void DrawTailLights(sLightSprites& out) const;
    // Every tyre smoke, burnout smoke, rim spark and puff goes through here
    // to the current player's particle manager.
    virtual void EmitWheelEffect(eWheelEffect effect, const sFixedVector& at, const sFixedVector& velocity);
    // The body's roll and pitch on its springs (on screen only).
    void SwayStep();
    // The player's stunts: the two-wheel run and the near misses, spins and
    // rolls, the long jump in the air and the landing.
    void CheckNearMiss(sPlayerVehicleState& state, const sProcessContext& context);
    void CheckSpins(sPlayerVehicleState& state);
    void CheckJumpDistance();
    void CheckJumpEnd();
    // The leaving of the ground for the jump record.
    void StartJump();
    bool IsOnGroundNow() const { return mAxles[0].onGround != 0 || mAxles[1].onGround != 0; }
    bool WasOnGroundLastUpdate() const { return mWasOnGround != 0; }
    void SetWobble(int32_t a, int32_t aRate) {
        mWobbleA = a;
        mWobbleARate = aRate;
    }
    void KickWobbleBRate(int32_t by) { mWobbleBRate += by; }
    void SetLightFlags(uint16_t flags) { mLightFlags = flags; }
    int32_t& LaunchCharge() { return mLaunchCharge; }
    int32_t& LaunchCancelRef() { return mLaunchCancel; }
    void SetLaunchState(uint8_t state) { mLaunchState = state; }
    void SetTakeoffDamping(int32_t damp, int32_t pitchDamp) {
        mTakeoffDamp = damp;
        mTakeoffPitchDamp = pitchDamp;
    }

    // --- the AI drive step's lane change, path probes and look-ahead ---
public:
    // Whether position has left a road link target: farther from the line
    // through its two ends than the link is wide. False for other targets
    // and for a link whose two ends are one node.
    static bool IsOffLink(const sAITarget& link, const sFixedVector& position);

protected:
    // The emergency vehicle's move into a free lane beside its target's
    // (true when point moved there); the probes for a way past what lies
    // ahead (true when one replaced point; a failed probe leaves the task's
    // own target in point); the steering added towards the route link's
    // run 20.0 ahead.
    bool ChangeLaneForEmergency(const cGotoTargetInVehicleStraightLine& task, sProcessContext& record,
                                sFixedVector& point) const;
    bool ProbePath(const cGotoTargetInVehicleStraightLine& task, const sProcessContext& record,
                   const sAITarget& target, sFixedVector& point);

    // Direct access for the kinds and the tests that stage a state.
    sEngine& MutableEngine() { return mEngine; }
    sAxle& MutableAxle(int32_t rear) { return mAxles[rear != 0 ? 1 : 0]; }
    void SetDriveFlags(uint8_t flags) { mDriveFlags = flags; }
    void SetBoost(int32_t gripBoost, uint16_t frames) {
        mGripBoost = gripBoost;
        mBoostTimer = frames;
        mLightFlags = static_cast<uint16_t>((mLightFlags | kLightBoost) & ~kLightBoostSpare);
    }

private:
    void Backfire();
    // The driver when it is player 0's or player 1's ped, else null.
    cPlayer* StuntPlayer() const;
    void LookAheadOnRouteLink(const cGotoTargetInVehicleStraightLine& task, sProcessContext& record) const;

    void ConstructWheeled();
    // The AI drive step's parts: the steering limits with the class or gear
    // acceleration; the wanted speed capped and turned into the throttle;
    // the aim beside a player on foot near the vehicle (true when taken);
    // the unstuck manoeuvre (true while it drives the vehicle); the swerve
    // into a handbrake turn when the target lies far round.
    void ComputeDriveLimits(sDriveLimits& limits) const;
    void SetSpeedRequest(sProcessContext& context, const sDriveGeometry& geometry, const sDriveLimits& limits,
                         int32_t wanted) const;
    bool AimAtNearPlayer(const iAITask& task, sFixedVector& point) const;
    bool RunManoeuvre(cGotoTargetInVehicleStraightLine& task, sProcessContext& record,
                      const sDriveGeometry& geometry);
    void StartSwerve(sTaskContext& context, cGotoTargetInVehicleStraightLine& task, const sDriveGeometry& geometry);
    // Moves a player's stuck car onto the nearest road node.
    void Reposition();

public:
    // --- drive physics: controls, the land and water steps, steering,
    // engine and gearbox, axle probes, tyre and ground forces ---
    // One update of the driver's requests: engine, gearbox, steering, the
    // two axles' tyre forces, drag, water and the simplified/full switch.
    void ApplyControls(sProcessContext& context) override;
    // The axle forces, drag and gravity of one update; state is the
    // player's camera record while a player drives, else null.
    virtual void ApplyGroundForces(sPlayerVehicleState* state);
    // The standing burnout of a launch (launch state 1), every update.
    virtual void BurnoutStep();
    // The gear ratio through the gearing (doubled with a burst tyre, lower
    // under boost); throttle is this update's request.
    int32_t EffectiveRatio(int32_t throttle) const;
    uint8_t GetLaunchState() const { return mLaunchState; }
    uint16_t GetWaterCount() const { return mWaterCount; }
    uint16_t GetOverturnedCount() const { return mOverturnedCount; }
    int16_t GetRockCount() const { return mRockCount; }
    // Surface heights the water probe reports: open water and elsewhere.
    static constexpr int32_t kWaterSurface = -10240;
    static constexpr int32_t kDryWaterSurface = -30720;
    static constexpr int32_t kSinkingUpdates = 601;
    static constexpr int32_t kSinkingDamageKind = 14;

private:
    // The wheeled vehicle's state: engine, axles, handling and drive step.
    sEngine mEngine{.vehicle = this};
    // Front, then rear.
    std::array<sAxle, 2> mAxles{{{.vehicle = this}, {.vehicle = this}}};
    // Static share of the weight on the front axle.
    int32_t mFrontLoadShare = 2048;
    int32_t mBrakeForce = 0;
    int32_t mDrag = 0;
    // Radians; the largest wheel angle is half the range.
    int32_t mSteerRange = 0;
    int32_t mSteerRate = 0;
    int32_t mSteerFade = 0;
    // Body sway from lateral and longitudinal acceleration, and its rates.
    int32_t mSwayLat = 0;
    int32_t mSwayLong = 0;
    int32_t mSwayLatRate = 0;
    int32_t mSwayLongRate = 0;
    // Wobble kicked by hits, shakes and the launch, and its rates.
    int32_t mWobbleA = 0;
    int32_t mWobbleB = 0;
    int32_t mWobbleARate = 0;
    int32_t mWobbleBRate = 0;
    // Absolute steering and throttle requests.
    int32_t mSteerInput = 0;
    int32_t mThrottleInput = 0;
    // The raw steering request in direct-steering mode.
    int32_t mDirectSteer = 0;
    // Height of the lamp glow above the ground; -4096 until measured.
    int32_t mLightPoolZ = -kFixedOne;
    int32_t mSwayLatSpring = 0;
    int32_t mSwayLongSpring = 0;
    int32_t mSwayLatDamp = 0;
    int32_t mSwayLongDamp = 0;
    int32_t mSwayLatVisual = 0;
    int32_t mSwayLongVisual = 0;
    int32_t mDriveShare = 0;
    int32_t mWheelRadius = 0;
    // The front wheels' angle, radians.
    int32_t mSteerAngle = 0;
    int32_t mBrakeShare = 0;
    int32_t mBaseGripCopy = 0;
    // 0-4096: how much the skid grip multipliers apply.
    int32_t mSkidFactor = 0;
    // Angular damping once on leaving the ground: about the right axis, and
    // for the rest.
    int32_t mTakeoffDamp = kFixedOne;
    int32_t mTakeoffPitchDamp = kFixedOne;
    int32_t mDrivePower = kFixedOne;
    // Tyre force limit multiplier while boosting.
    int32_t mGripBoost = kFixedOne;
    int32_t mLaunchCharge = 0;
    int32_t mLaunchCancel = 0;
    // 0-4096 traction ramp after a standing turn.
    int32_t mRamp = kFixedOne;
    // Updates spent deep in water.
    uint16_t mWaterCount = 0;
    // 0-300, grows while reversing straight.
    int16_t mReverseTimer = 0;
    // Frames of boost left.
    uint16_t mBoostTimer = 0;
    // -80..80, rocking an overturned car.
    int16_t mRockCount = 0;
    uint16_t mOverturnedCount = 0;
    uint16_t mHandbrakeCount = 0;
    // Updates with both axles on the ground.
    uint32_t mGroundedCount = 0;
    // Updates of the stuck-on-edge test.
    uint32_t mSettleCount = 0;
    // Consecutive frames with a reposition request.
    uint8_t mRepositionCount = 0;
    // Updates of limited tyre force after landing.
    uint8_t mLandingGrace = 0;
    // This update's driver requests (kDrive... bits).
    uint8_t mDriveFlags = 0;
    // 0 idle, 1 burnout, 2 ready, 3 launched.
    uint8_t mLaunchState = 0;
    // kLight... bits.
    uint16_t mLightFlags = 0;
    // How often the AI reverse-out manoeuvre started, and the frames until
    // that count is forgotten.
    uint8_t mStuckCount = 0;
    uint16_t mStuckResetFrames = 0;
    uint8_t mDrivenByPlayer = 0;

    // The drive physics' state.
    // The deep-water probe: surface is where the water would stand.
    bool IsInDeepWater(int32_t& surface);
    void PhysicsStep(sProcessContext& context, sPlayerVehicleState* state);
    void RockStep(const sProcessContext& context);
    void UpdateSteering();
    void UpdateEngine();
    void ShiftGears();
    void UpdateWheels();
    void ProbeGround(sAxle& axle);
    void ComputeTyreForce(sAxle& axle, bool rear);
    void IntegrateSpin(sAxle& axle, bool rear);
    void ApplyAxleForce(const sAxle& axle);
    void WaterStep(int32_t surface);
    void SettleStep();
    void FillPlayerRecord(sPlayerVehicleState& state) const;
    // The camera record when a player sits in the driver seat, else null.
    sPlayerVehicleState* PlayerRecordOfDriver() const;
    // The driver is player 0's or player 1's ped.
    bool IsDrivenByPlayerZeroOrOne() const;
    // The throttle of this update, kept for the gearing's boost case.
    int32_t mThrottle = 0;
    // The body's ground contact of the last update, for take-off and
    // landing.
    uint8_t mWasOnGround = 1;
};

// The main text id of the model's name, as a vehicle of that model names it.
inline int32_t GetVehicleNameTextId(int32_t model) { return model + cVehicle::kNameTextBase; }
