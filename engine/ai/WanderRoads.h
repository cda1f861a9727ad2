#pragma once
// Ambient traffic roaming the road network kinematically: the vehicle's
// physics sleeps while the task places it on its spline every frame and
// keeps its speed itself (cruise, stops at lights and junctions, random
// start delays, braking, and stopping for a highly wanted player).

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/peds/AISpline.h"

class cPed;
class cTargetHarness;
class cVehicle;
struct sProcessContext;

class cWanderRoads : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 19};

    static constexpr uint8_t kModeRejoin = 0;
    static constexpr uint8_t kModeDrive = 1;
    static constexpr uint8_t kModeEnded = 2;
    static constexpr uint8_t kModeRejoined = 3;
    static constexpr uint8_t kModeDriveToPlayer = 4;

    // Speeds are 4.12 units per second; one frame moves speed x 136 / 4096.
    static constexpr int32_t kDistanceNumerator = 136;
    static constexpr int32_t kSpeedStep = 1230;
    static constexpr int32_t kNoStopDistance = 1000 * 4096;
    static constexpr uint8_t kJunctionHoldFrames = 90;
    // A junction hold stops the vehicle while more than this many frames
    // of it are left.
    static constexpr uint8_t kJunctionStopAbove = 50;
    // Option bit 5: no stops at lights and junctions.
    static constexpr uint32_t kOptionIgnoreStops = 1u << 5;

    // On the link from to to, at distance (4.12 units from from) in lane,
    // coming from a road of laneCount lanes: the vehicle is put on the
    // spline there at cruise level 2 with its engine running, and drives
    // (or first drives to its player).
    cWanderRoads(cVehicle* vehicle, AINodeRef from, AINodeRef to, uint8_t lane, uint8_t laneCount, int32_t distance,
                 bool driveToPlayer = false, uint32_t options = kTaskOptionsCommon);
    // Standing: the task first rejoins the road network.
    cWanderRoads(cVehicle* vehicle, uint32_t options);
    explicit cWanderRoads(uint32_t options) : cWanderRoads(nullptr, options) {}

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override { mMode = kModeRejoin; }
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    int32_t ChooseNextNode(AINodeRef current, AINodeRef previous, uint8_t& lane, int32_t& flag) override;
    const sAITarget* GetMoveTarget() const override;
    void Relocate() override;

    // One step of the speed towards the cruise target e from f: up by at
    // most kSpeedStep, down within the distance h (4.12 units) left to
    // brake in. Writes the brake into the record's throttle.
    static int32_t ApproachSpeed(int32_t f, int32_t e, int32_t h, sProcessContext& out);

    AINodeRef From() const { return mFrom; }
    AINodeRef To() const { return mTo; }
    uint8_t Lane() const { return mLane; }
    uint8_t LaneCount() const { return mLaneCount; }
    int32_t Distance() const { return mDistance; }
    uint8_t Mode() const { return mMode; }
    int32_t Speed() const { return mSpeed; }
    uint8_t StartDelay() const { return mStartDelay; }
    uint8_t HornCountdown() const { return mHornCountdown; }
    uint8_t JunctionCountdown() const { return mJunctionCountdown; }
    bool IsDeadEnd() const { return mDeadEnd != 0; }
    const cAISpline& Spline() const { return mSpline; }
    cAISpline& Spline() { return mSpline; }

    // Takes over a vehicle the physics wanderer drove: the drive goes on from
    // where that one's spline stands, at the vehicle's speed, without a
    // rejoin or a start delay.
    void ContinueOn(const cAISpline& spline, int32_t speed);

    // For tests and the benchmark: the state a running wanderer carries.
    void SetSpeed(int32_t speed) { mSpeed = speed; }
    void SetStartDelay(uint8_t delay) { mStartDelay = delay; }
    void SetHornCountdown(uint8_t countdown) { mHornCountdown = countdown; }

private:
    void StartSpline(AINodeRef from, AINodeRef to, int32_t t, uint32_t lane, uint32_t laneCount);
    uint32_t ChooseFlags() const;
    void NoteDeadEnd();
    // The horn while blocked, and the blocked vehicle that loses patience.
    void HornStep(cVehicle& vehicle, bool& endRequest);
    void DriveStep(sTaskContext& context, cVehicle& vehicle, sProcessContext& out, uint32_t now);
    void SpeedControl(const sTaskContext& context, cVehicle& vehicle, sProcessContext& out);
    // The stop point of a light ahead, and the mark of an unsignalled
    // junction the vehicle has come up to.
    bool StopQuery(int32_t& stopDistance, bool& junctionMark);
    void StartRejoin(sTaskContext& context, cVehicle& vehicle);
    // The rejoin's end: the spline is rebuilt at the vehicle, unless
    // another mover stands within the clearance of the point.
    void FinishRejoin(cVehicle& vehicle, bool succeeded);
    bool RebuildSplineAt(cVehicle& vehicle);
    void DetailRequest(const cVehicle& vehicle, sProcessContext& out) const;

    cAISpline mSpline;
    int32_t mSpeed = 0;
    int16_t mHeading = 0;
    uint32_t mLastUpdate = 0;
    uint8_t mMode = kModeRejoin;
    uint8_t mHornCountdown = 0;
    uint8_t mDriveToPlayer = 0;
    uint8_t mStartDelay = 0;
    uint8_t mPolice = 0;
    uint8_t mDeadEnd = 0;
    uint8_t mScripted = 0;
    uint8_t mJunctionCountdown = 0;
    // Where the full form started.
    AINodeRef mFrom = 0;
    AINodeRef mTo = 0;
    uint8_t mLane = 0;
    uint8_t mLaneCount = 0;
    int32_t mDistance = 0;
};
static_assert(sizeof(cWanderRoads) <= iAITask::kMaxTaskBytes);

// The next node of a road wanderer's spline: the network's own continuation
// at current coming from previous; none found sets deadEnd and answers
// current.
int32_t ChooseRoadContinuation(AINodeRef current, AINodeRef previous, uint8_t& lane, int32_t flag, bool& deadEnd);

// The occupant of seat 0 when it is a real (not a virtual) driver, else
// null.
cPed* SeatedDriver(cVehicle& vehicle);

// A harness holding a straight-line drive to the target it holds, which the
// caller sets; null when the task pool is full.
cTargetHarness* NewStraightDrive(uint32_t options);

// The vehicle's script wander request sets the task's option bit 17; a bit
// the creator gave stays.
void AdoptScriptWander(iAITask& task, const cVehicle& vehicle);

// The police flag of the road tasks: a flagged vehicle (entity flag bit 0)
// or one driven by a police officer.
bool IsRoadPoliceVehicle(const cVehicle& vehicle);
