#pragma once
// A ped getting into a seat of a vehicle: it finds a vehicle (or takes the
// one it was given), picks an entry route, walks to the door, opens it,
// pulls out whoever sits in the seat through the jack pair, climbs in while
// attached to the vehicle and is seated. cGetInVehiclePlayer is the same
// for the player, with the stick able to cancel the approach and a vault
// on the way to the door.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/vehicles/Vehicle.h"

class cPlayer;

class cNewGetInVehicle : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{8, 8};

    enum eState : int32_t {
        kStateFindVehicle = 0,
        kStateEnterSeat = 1,
        kStateGotoDoor = 2,
        kStateOpenDoor = 3,
        kStateMonitorJack = 4,
        kStateRetryDoor = 5,
        kStateTryDoor = 6,
        kStateRestart = 7,
        kStateClimbIn = 8,
    };

    static constexpr int32_t kAnySeat = 4;
    static constexpr int32_t kNoDoor = 4;
    static constexpr uint8_t kMaxRetries = 5;
    static constexpr int32_t kDirectEntryCode = cVehicle::kStepUnlocked;
    // The search radius, and the persistent task's.
    static constexpr int32_t kSearchRadius = 40960;        // 10.0
    static constexpr int32_t kPersistentSearchRadius = 614400;  // 150.0
    // Squared distances (4.12 squared) and the squared slow speed.
    static constexpr int64_t kPlayerReachSquared = 0x190000000;  // 20.0
    static constexpr int64_t kBlockedGiveUpSquared = 0x64000000;  // 10.0
    static constexpr int64_t kNearDoorSquared = 0x2400000;      // 1.5
    static constexpr int64_t kOccupantReachSquared = 0x9000000;  // 3.0
    static constexpr int64_t kSlowSpeedSquared = 0xE1000000;     // 15.0
    static constexpr int32_t kDoorWalkRadius = 8192;             // 2.0
    // Frames on end a walking ped is held up before it counts as held.
    static constexpr uint8_t kHeldFrames = 30;
    static constexpr uint32_t kWalkOptions = kTaskOptionsCommon;
    static constexpr uint32_t kOptionStyle4 = 1u << 27;
    static constexpr int32_t kPoliceType = cVehicle::kPoliceOfficerType;
    // Police models whose officers do not end a player's attempt.
    static constexpr int32_t kOpenPoliceModel = 7;
    static constexpr uint16_t kDoorTrySound = 62;
    static constexpr int32_t kDoorTryVolume = 127;
    static constexpr int32_t kPoliceDoorTryVolume = 70;

    // The search form: the nearest vehicle the ped may take. playerMode
    // searches by the player's rules.
    cNewGetInVehicle(cPed* ped, uint8_t playerMode, uint8_t checkDoor, uint8_t ignoreOccupant, uint8_t approachOnly,
                     uint32_t options);
    // The given-vehicle form: checkDoor tests that the door can be reached,
    // ignoreOccupant skips the seat-occupant test on the way, approachOnly
    // ends at the empty seat without taking it, and with it
    // playerVehicleOnly accepts only a player's vehicle. A free seat is
    // held for the ped at once.
    cNewGetInVehicle(cEntity* vehicle, cPed* ped, int32_t seat, uint8_t checkDoor, uint8_t ignoreOccupant,
                     uint8_t approachOnly, uint8_t playerVehicleOnly, uint32_t options);
    // The drive-off form: driveOff set gives a driver a road wander once it
    // sits in the vehicle.
    cNewGetInVehicle(cEntity* vehicle, cPed* ped, int32_t seat, uint8_t driveOff, uint32_t options);

    void Process(sTaskContext& context, sTaskResult& result) override;
    void OnDelete() override;
    void Reset(sTaskContext& context) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    bool IsInterruptible() const override { return false; }
    // Touching the vehicle counts as having reached its door.
    void OnCollision(cEntity& other, const sContact& contact, uint8_t& proceed) override;

    cEntity* Vehicle() const { return mVehicle.Get<cEntity>(); }
    cPed* Ped() const { return mPed.Get<cPed>(); }
    int32_t State() const { return mState; }
    int32_t RequestedSeat() const { return mRequestedSeat; }
    int32_t Seat() const { return mRequestedSeat; }
    uint8_t Flag() const { return mDriveOff; }
    uint8_t DrivesOff() const { return mDriveOff; }
    uint8_t ChecksDoor() const { return mCheckDoor; }
    uint8_t IgnoresOccupant() const { return mIgnoreOccupant; }
    uint8_t ApproachesOnly() const { return mApproachOnly; }
    uint8_t PlayerVehicleOnly() const { return mPlayerVehicleOnly; }
    uint8_t IsFixedVehicle() const { return mFixedVehicle; }
    uint8_t RetryCount() const { return mRetryCount; }
    bool IsNearDoor() const { return mNearDoor != 0; }
    const cVehicle::tEntryRoute* EntryRoute() const { return mEntryRoute; }
    int32_t StepCode() const;

    // The seat and door of an entry route's step code (kNoDoor / 4: none),
    // and the door the door-try step tries for it.
    static int32_t SeatOfStep(int32_t code);
    static int32_t DoorOfStep(int32_t code);
    static int32_t TryDoorOfStep(int32_t code);

    // Whether a search from the ped would find a vehicle with an entry
    // route; the player's enter control follows it.
    static bool FindVehicleToEnter(cPed& ped, uint8_t flag);

protected:
    enum class eChoice { kFound, kRejected, kNone };

    void End(sTaskResult& result, uint8_t outcome) const;
    eChoice ChooseVehicle(cPed& ped);
    void ActOnState(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle* vehicle);
    void AfterSubTask(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle);
    sFixedVector DoorPointOfStep(const cVehicle& vehicle, int32_t code);
    void StartWalk(sTaskContext& context, cVehicle& vehicle, int32_t code);
    void OpenDoorStep(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle);
    void SeatStep(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle);
    // True when the seat passed and is held for the ped.
    bool SeatCheck(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle, bool seatChanged);
    void JackStep(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle);
    bool DirectEntry(cPed& ped, cVehicle& vehicle);
    // The ped's movement is held up this frame: by a wall, or by a vehicle
    // it presses against.
    static bool IsHeldBack(const cPed& ped);
    // False when the ped could not be seated.
    bool SeatingStep(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle);
    void ClimbInStep(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle);
    void DoorTryStep(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle, int32_t door);
    void ReportTheft(cPed& ped, const cVehicle& vehicle) const;
    void CleanUpModel(const cPed& ped, cVehicle& vehicle) const;
    void HandOverDriveOff(cPed& ped, cVehicle& vehicle) const;
    // The end of a failed step: done, the seat's door closed again.
    void EndAsRouteEnd(sTaskResult& result, cVehicle& vehicle);
    void KnockBack(cPed& ped, const cVehicle& vehicle, cEntity* from) const;
    void AttachAtDoor(cPed& ped, cVehicle& vehicle, int16_t headingOffset);
    void Undo(bool deleting);
    void SetViewMode(sTaskResult& result, uint8_t mode) const;
    cVehicle* VehicleOrNull() const;
    bool IsPlayer() const;
    // A plain boarding of a free passenger seat of the car a player sits
    // in: no arrest or attack approach, nobody to pull out.
    bool BoardsPlayersCarAsPassenger(const cVehicle& vehicle) const;

    int32_t mState = kStateFindVehicle;
    int32_t mRequestedSeat;
    int32_t mSeat;
    sVehicleModelMask mModels{};
    cWeakRef mVehicle;
    cWeakRef mStartVehicle;
    cWeakRef mRejectedVehicle;
    cWeakRef mCameraPlayer;
    cWeakRef mPed;
    // Into the vehicle's static route tables.
    const cVehicle::tEntryRoute* mEntryRoute = nullptr;
    uint8_t mStepIndex = 0;
    uint8_t mSeatReserved = 0;
    uint8_t mFixedVehicle = 0;
    uint8_t mDriveOff = 0;
    uint8_t mOccupantAsked = 0;
    uint8_t mNearDoor = 0;
    uint8_t mCheckDoor = 0;
    uint8_t mIgnoreOccupant = 0;
    uint8_t mPlayerMode = 0;
    uint8_t mPlayerVehicleOnly = 0;
    uint8_t mApproachOnly = 0;
    uint8_t mThroughRoof = 0;
    uint8_t mRetried = 0;
    uint8_t mRetryCount = 0;
    // A jack succeeded this frame: the approach-only test does not apply.
    uint8_t mJackSucceeded = 0;
    // Frames on end the walk to the door has been held up.
    uint8_t mHeldFrames = 0;
};
static_assert(sizeof(cNewGetInVehicle) <= iAITask::kMaxTaskBytes);

// The player's walk into a vehicle, started by the enter action on foot.
class cGetInVehiclePlayer : public cNewGetInVehicle {
public:
    static constexpr sTaskTypeTag kTypeTag{8, 9};
    static constexpr uint32_t kOptions = 0x2000041B;
    static constexpr int32_t kActionSprint = 0;
    static constexpr int32_t kActionAttack = 4;

    // The search form for the player; flag both checks the door and
    // ignores the occupant.
    cGetInVehiclePlayer(cPed* player, uint8_t flag);

    void Process(sTaskContext& context, sTaskResult& result) override;
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    static const sTaskTypeTag& TypeTag() { return kTypeTag; }

private:
    uint8_t mVaultRunning = 0;
};
static_assert(sizeof(cGetInVehiclePlayer) <= iAITask::kMaxTaskBytes);
