/*
 * Each Process call runs either the current sub-task or one step of a state machine, and mState
 * carries the exit from call to call. A normal exit goes from the start delay to waiting, opening
 * the door, climbing out and closing up, while ChooseExitManner may cut across to rolling out or,
 * for boats, straight to the climb. ChooseExit tests exit points against the world and leaves its
 * answer in mExitKind and mDoor, which the door, animation and finishing steps all read. From the
 * climb on, the ped is out of its seat, so OnDelete and Reset have to release it when the task is
 * cut short.
 */
#include "engine/ai/ExitCar.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/ai/RollOutOfVehicle.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/Process.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kBikeTypeId = 46;
// The bike's id lies just below this range, so the door swing at the end of SetUpExitAnimation
// leaves bikes out.
constexpr int32_t kFirstCarTypeId = 47;
constexpr int32_t kLastCarTypeId = 52;

// Half a unit back from the seat's exit offset is where the climb starts.
constexpr int32_t kStartBack = 2048;
// The probe sphere's radius and the height the exit points are tested at.
constexpr int32_t kClearance = 5120;
constexpr int32_t kUpExitHeight = 8192;
// A jetty beside a boat: exits lifted to this above its ground.
constexpr int32_t kJettyLift = 5160;
// The ground counts as level when its normal's up component is this close
// to 1.0.
constexpr int32_t kLevelTolerance = 39;
constexpr uint32_t kBlockingClasses = 0x8000000c;
constexpr uint32_t kSweepFlags = 0x80000f08;
// The climb-out animation pairs.
constexpr int32_t kClimbOut[2] = {14, 15};
constexpr int32_t kBikeClimbOff[2] = {84, 85};
constexpr int32_t kRearClimbOut[2] = {146, 147};
constexpr int32_t kBikeLift = 4096;
constexpr int32_t kRearLift = 4096;
// Vehicles whose seats are not drawn open sit the ped lower while it climbs.
constexpr int32_t kClosedDrop = 10240;
// What the roll-out leaves in the control record for the ped and player
// updates, and the on-foot view mode.
constexpr uint8_t kRollOutRequest = 12;
constexpr uint8_t kOnFootViewMode = 3;

// Indexed by seat. A row begins with the seat's own door, then that door's partner in
// AlternativeOf, then the other pair, with front and behind last. A two-seat vehicle uses these
// rows too: TestExit refuses kinds 3 and 4 there because their seats do not exist.
constexpr std::array<std::array<uint32_t, 6>, 4> kSeatPreferences{{
    {1, 2, 3, 4, cExitCar::kExitFront, cExitCar::kExitBehind},
    {2, 1, 4, 3, cExitCar::kExitFront, cExitCar::kExitBehind},
    {3, 4, 1, 2, cExitCar::kExitFront, cExitCar::kExitBehind},
    {4, 3, 2, 1, cExitCar::kExitFront, cExitCar::kExitBehind},
}};
constexpr std::array<uint32_t, 4> kOneDoorPreferences{1, cExitCar::kExitFarSide, cExitCar::kExitFront,
                                                      cExitCar::kExitBehind};

// Every entity but the vehicle left takes part in its exit's tests.
class cAllBut : public cCollisionTestPredicate {
public:
    explicit cAllBut(const cEntity& skipped) : mSkipped(skipped) {}
    bool Accept(cEntity& entity) override { return &entity != &mSkipped; }

private:
    const cEntity& mSkipped;
};

// Door kinds are 1 to 4 for doors 0 to 3, plus the far side, which is a door position without a
// door of its own.
bool IsDoorKind(uint32_t kind) {
    return (kind >= cExitCar::kExitDoor0 && kind < cExitCar::kExitDoor0 + cSeats::kSeatCount) ||
           kind == cExitCar::kExitFarSide;
}

// The record's seat count; a vehicle without a record counts its seats.
int32_t SeatCountOf(const cVehicle& vehicle) {
    const sVehicleInfo* info = vehicle.GetInfo(false);
    return info != nullptr ? info->SeatCount() : vehicle.Seats().Count();
}

int32_t LengthExtent(const cVehicle& vehicle) {
    // The collision extents are in 1/256 units.
    return int32_t{vehicle.GetCollisionExtent(1)} * 16;
}


// A vector pointing straight up or down has no horizontal direction to normalise, so it is
// returned unchanged.
sShortVector Flattened(const sShortVector& v) {
    sFixedVector flat{v.x, v.y, 0};
    if (flat.x == 0 && flat.y == 0) return v;
    NormaliseVector2D(flat, flat);
    return {static_cast<int16_t>(flat.x), static_cast<int16_t>(flat.y), 0};
}

// Negating -32768 gives 32768, which a 16-bit field would wrap back to negative; here it becomes
// 32767. Climb motions are limited in the same way, to just under 8 units per axis.
int16_t Clip16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

// The partner exit that TestExit tries when this one is over water: 1 with 2 (or with the far side
// on a one-door vehicle), 3 with 4, front with behind. 0 means there is none.
uint32_t AlternativeOf(uint32_t kind, bool oneDoor) {
    switch (kind) {
        case 1: return oneDoor ? cExitCar::kExitFarSide : 2;
        case 2:
        case cExitCar::kExitFarSide: return 1;
        case 3: return 4;
        case 4: return 3;
        case cExitCar::kExitFront: return cExitCar::kExitBehind;
        case cExitCar::kExitBehind: return cExitCar::kExitFront;
        default: return 0;
    }
}

bool OverWater(const sFixedVector& point) {
    return CollisionWorld().GetGroundAt(point, 0).surface == sContact::kSurfaceWater;
}

// Only lifts: a point already above the ground keeps its height.
void RaiseToGround(sFixedVector& point) {
    const int32_t ground = CollisionWorld().GetGroundAt(point, 0).point.z;
    if (point.z < ground) point.z = ground;
}

// Peds whose ped-information byte 25 is 10 never roll out. The in-memory
// record starts with its three pointers, so its byte 25 is the kind
// entry's byte 13, the ped type: police officers stay in until the vehicle
// stops (the same reading makes byte 37 the entry's look-1 flag).
bool MayRollOut(const cPed& ped) {
    // When the ped information is not loaded or has no record, the ped is allowed to roll out.
    const cPedInfo& info = PedInfo();
    const sPedInfoRecord* record = info.IsLoaded() ? info.GetPedInfoRecord(ped.GetPedType(), ped.GetPedModel()) : nullptr;
    return record == nullptr || record->pedType != cExitCar::kNoRollOutPedType;
}

}  // namespace

// The seat is looked up once, here, so the ped must already be seated when the task is built.
// Without a vehicle mSeat stays kNoSeat and the exit position is the origin.
cExitCar::cExitCar(cEntity* vehicle, cPed* ped, bool delay, uint32_t options, bool operateDoors)
    : iAITask(options),
      mSeat(cSeats::kNoSeat),
      mStartDelay(delay ? static_cast<uint8_t>(Random16A(kStartDelayRange)) : 0),
      mExitPosition(vehicle != nullptr ? vehicle->GetPosition() : sFixedVector{0, 0, 0}),
      mOperateDoors(operateDoors ? 1 : 0),
      mDelayAsked(delay ? 1 : 0) {
    mVehicle.Assign(vehicle);
    if (const auto* car = dynamic_cast<const cVehicle*>(vehicle)) {
        // The cast turns a negative seat number into a huge one, which the range test in Process
        // then rejects.
        mSeat = static_cast<uint32_t>(car->Seats().GetSeatOf(ped, true));
    }
    // The timer starts at construction, so the start delay and any manoeuvre use up part of the 60
    // frames.
    mTimeout.Start(kTimeoutFrames);
}

cPed* cExitCar::Ped() const { return mPed.Get<cPed>(); }

// --- the exits ---

std::span<const uint32_t> cExitCar::PreferenceList(const cVehicle& vehicle, uint32_t seat) {
    // Also guards the index into the four-row table below. The spans returned point at constant
    // tables, so they stay valid after the call.
    if (seat >= static_cast<uint32_t>(cSeats::kSeatCount)) return {};
    if (SeatCountOf(vehicle) < 2) return kOneDoorPreferences;
    return kSeatPreferences[seat];
}

// Door kinds start half a unit behind the seat's exit offset, and the far side mirrors seat 0
// across the vehicle's length axis. With a length extent of 10240, the front start is y = 10240 +
// 5120 - 2048 = 13312.
sFixedVector cExitCar::StartPoint(const cVehicle& vehicle, uint32_t kind) {
    const int32_t length = LengthExtent(vehicle);
    switch (kind) {
        case kExitFarSide: {
            sFixedVector start = vehicle.GetSeatExitOffset(0);
            return {-start.x, start.y - kStartBack, start.z};
        }
        case kExitFront: return {0, length + kClearance - kStartBack, 0};
        case kExitBehind: return {0, -length - kClearance - kStartBack, 0};
        case kExitUp: return {0, -kStartBack, kUpExitHeight};
        default: break;
    }
    if (!IsDoorKind(kind)) return {0, 0, 0};
    sFixedVector start = vehicle.GetSeatExitOffset(static_cast<int32_t>(kind - kExitDoor0));
    start.y -= kStartBack;
    return start;
}

// With a length extent of 10240, front ends at y = 15360 and behind at y = -15360, which leaves
// one probe radius between the vehicle's end and the point.
sFixedVector cExitCar::EndPoint(const cVehicle& vehicle, uint32_t kind) {
    const int32_t length = LengthExtent(vehicle);
    switch (kind) {
        case kExitFarSide: {
            const sFixedVector door = vehicle.GetDoorPoint(0);
            return {-door.x, door.y, door.z};
        }
        case kExitFront: return {0, length + kClearance, 0};
        case kExitBehind: return {0, -length - kClearance, 0};
        case kExitUp: return {0, 0, kUpExitHeight};
        default: break;
    }
    if (!IsDoorKind(kind)) return {0, 0, 0};
    return vehicle.GetDoorPoint(static_cast<int32_t>(kind - kExitDoor0));
}

// An exit passes when a sphere fits at its start point and can be swept there from the door, or
// from the vehicle's centre for front and behind. Water is judged last, and only at the start
// point.
bool cExitCar::TestExit(const cVehicle& vehicle, uint32_t kind, bool allowAlternative) {
    sFixedVector from{};
    sFixedVector to{};
    if (IsDoorKind(kind)) {
        // The far side of a one-door vehicle is seat 0's door mirrored, so
        // seat 0 is the seat that must exist.
        const int32_t seat = kind == kExitFarSide ? 0 : static_cast<int32_t>(kind - kExitDoor0);
        // A vehicle with no seats fails here for every door kind, the far side included.
        if (seat >= SeatCountOf(vehicle)) return false;
        sFixedVector door = EndPoint(vehicle, kind);
        sFixedVector start = StartPoint(vehicle, kind);
        door.z = kClearance;
        start.z = kClearance;
        from = vehicle.ToWorld(door);
        to = vehicle.ToWorld(start);
        if (IsBoatTypeId(vehicle.GetTypeId())) {
            // The ground is looked up from one radius above the start point, so a jetty somewhat
            // higher than the boat's floor is still found. Level means a normal z from 4057 to
            // 4096. The lift of 5160 then keeps the sphere of radius 5120 clear of that ground by
            // 40.
            const sContact ground = CollisionWorld().GetGroundAt({to.x, to.y, to.z + kClearance}, 0);
            const bool level = kFixedOne - ground.normal.z <= kLevelTolerance && ground.normal.z <= kFixedOne;
            if (level && (kind == kExitFarSide || ground.surface != sContact::kSurfaceWater)) {
                from.z = ground.point.z + kJettyLift;
                to.z = ground.point.z + kJettyLift;
            }
        }
    } else if (kind == kExitFront || kind == kExitBehind) {
        from = vehicle.GetPosition();
        const sShortVector forward = vehicle.GetForward();
        const sShortVector up = vehicle.GetUp();
        // The products are taken in 64 bits before the shift. With forward (0, 4096, 0), up (0, 0,
        // 4096) and a reach of 15360, the front target is 15360 ahead of the vehicle's position
        // and 5120 above it.
        const int64_t reach = int64_t{LengthExtent(vehicle)} + kClearance;
        const int64_t sign = kind == kExitFront ? 1 : -1;
        const auto along = [&](int16_t f, int16_t u) {
            return static_cast<int32_t>(((sign * f * reach) >> kFixedShift) + ((int64_t{u} * kClearance) >> kFixedShift));
        };
        to = {from.x + along(forward.x, up.x), from.y + along(forward.y, up.y), from.z + along(forward.z, up.z)};
    } else {
        // Straight up is the fallback, never tested.
        return false;
    }

    cAllBut others(vehicle);
    if (CollisionWorld().TestSphereAgainstEntities(GlobalCollisionQuery(), to, kClearance, kBlockingClasses, &others)) {
        return false;
    }
    if (CollisionWorld().SweepAgainstWorld(GlobalCollisionQuery(), from, to, kClearance, kSweepFlags, &others)) {
        return false;
    }
    const bool water = OverWater(to);
    if (!allowAlternative) return !water;
    // Water alone does not rule an exit out: it is refused only if its partner is free and dry. If
    // door 0 is over water and door 1 is on land, kind 1 fails and the search goes on to kind 2;
    // if both are over water, kind 1 is taken. The inner call passes false, so the recursion stops
    // after one level.
    const uint32_t alternative = AlternativeOf(kind, SeatCountOf(vehicle) < 2);
    return !(water && alternative != 0 && TestExit(vehicle, alternative, false));
}

void cExitCar::ChooseExit(const cVehicle& vehicle) {
    for (const uint32_t kind : PreferenceList(vehicle, mSeat)) {
        if (!TestExit(vehicle, kind, true)) continue;
        mExitKind = kind;
        // The far side, front and behind have no door to work, so mDoor is kNoDoor and the later
        // door calls are skipped.
        mDoor = kind == kExitFarSide || !IsDoorKind(kind) ? kNoDoor : kind - kExitDoor0;
        return;
    }
    mExitKind = kExitUp;
    mDoor = kNoDoor;
}

// Picks the next state from the vehicle's speed. Fire is checked before MayRollOut, so even a ped
// type that otherwise waits will roll out of a burning vehicle.
void cExitCar::ChooseExitManner(const cVehicle& vehicle, const cPed& ped, bool forced) {
    if (vehicle.IsOnFire()) {
        mState = kStateRollOut;
        return;
    }
    struct sRow {
        int32_t below;
        int32_t state;
    };
    static constexpr std::array<sRow, 3> kRows{{
        {kOpenDoorSpeed, kStateOpenDoor}, {kWaitSpeed, kStateWaitForStop}, {kRollOutSpeed, kStateRollOut}}};
    static constexpr std::array<sRow, 3> kBoatRows{{
        {kBoatClimbOutSpeed, kStatePlayAnim}, {kBoatWaitSpeed, kStateWaitForStop}, {kRollOutSpeed, kStateRollOut}}};
    const std::array<sRow, 3>& rows = IsBoatTypeId(vehicle.GetTypeId()) ? kBoatRows : kRows;
    const sFixedVector& velocity = vehicle.GetVelocity();
    // Vertical speed is ignored. The squares need 64 bits: 164637 squared is about 27 billion.
    const auto speed = static_cast<int64_t>(
        IntegerSqrt(static_cast<uint64_t>(int64_t{velocity.x} * velocity.x + int64_t{velocity.y} * velocity.y)));
    // The rows must stay in rising order of speed, as the first limit above the speed wins. In a
    // car, 10000 opens the door, 30000 waits and 60000 rolls out. At 164637 or more no row fits
    // and mState is left as it was.
    size_t row = 0;
    while (row < rows.size() && speed >= rows[row].below) ++row;
    if (row == rows.size()) return;
    const bool mayRoll = MayRollOut(ped);
    const auto stateOf = [&](size_t at) {
        const int32_t state = rows[at].state;
        return state == kStateRollOut && !mayRoll ? static_cast<int32_t>(kStateWaitForStop) : state;
    };
    // A forced choice at 30000 steps from waiting down to opening the door. A ped that may not
    // roll out needs both tries at 60000: its roll-out row reads as waiting, so does the next, and
    // the third opens the door.
    int32_t state = stateOf(row);
    // Forced: waiting is no longer an answer, the slower rows are taken.
    for (int32_t tries = 0; forced && state == kStateWaitForStop && row > 0 && tries < 2; ++tries) {
        state = stateOf(--row);
    }
    mState = state;
}

// --- Process ---

void cExitCar::Process(sTaskContext& context, sTaskResult& result) {
    cPed* ped = context.ped;
    if (ped == nullptr) {
        result.End(0);
        return;
    }
    mPed.Assign(ped);
    // Up to the door opening the ped must still be in a vehicle. Later states are let through
    // because the climb itself takes the ped out of its seat.
    if (context.vehicle == nullptr && mState >= kStateStopVehicle && mState <= kStateOpenDoor) {
        result.End(0);
        return;
    }
    auto* vehicle = dynamic_cast<cVehicle*>(mVehicle.Get<cEntity>());
    if (vehicle == nullptr) {
        result.End(1);
        return;
    }
    // A ped with no seat here (as when a script orders out a ped that is
    // not seated) has no door to use: nothing of a seat is read for it.
    if (mSeat >= static_cast<uint32_t>(cSeats::kSeatCount)) {
        result.End(0);
        return;
    }

    // While a sub-task runs, neither the timeout nor the state step is reached. The sub-task's
    // finished mark is cleared afterwards so that it is not taken for the end of the whole exit.
    if (SubTask() != nullptr) {
        RunSubTask(context, result);
        if (mState == kStatePlayAnim && result.finished != 0) FinishClimbOut(*ped, *vehicle);
        FinishSubTaskStep(context, result);
        result.finished = 0;
        return;
    }

    // Past the timeout this runs on each pass until the climb begins, and the state it picks is
    // acted on in the same pass. The climb and the closing states are left out, since choosing
    // again there would restart an exit already under way.
    if (mTimeout.HasExpired() && mState != kStateAnimDone && mState != kStateCloseDoor && mState != kStatePlayAnim) {
        ChooseExitManner(*vehicle, *ped, true);
    }
    ActOnState(context, result, *ped, *vehicle);
    if (result.remove != 0) return;
    // kStateAnimDone moves to this state inside ActOnState, so the exit ends in that same pass.
    // Reset also leads here.
    if (mState == kStateCloseDoor) {
        CloseAndFinish(result, *ped, *vehicle);
        return;
    }
    result.finished = 0;
}

void cExitCar::ActOnState(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle) {
    switch (mState) {
        case kStateStartDelay: RunStartDelay(ped, vehicle); break;
        case kStateStopVehicle: StopVehicle(context, vehicle); break;
        case kStateWaitForStop: WaitForStop(result, ped, vehicle); break;
        case kStateOpenDoor:
            ChooseExit(vehicle);
            if (mDoor != kNoDoor && !vehicle.IsPartOpened(static_cast<int32_t>(mDoor))) {
                vehicle.OpenDoor(static_cast<int32_t>(mDoor), false);
            }
            // The climb is set up on the next pass, not this one.
            mState = kStatePlayAnim;
            break;
        case kStatePlayAnim: SetUpExitAnimation(context, result, ped, vehicle); break;
        case kStateAnimDone:
            if (mDoor != kNoDoor && mOperateDoors != 0) vehicle.CloseDoor(static_cast<int32_t>(mDoor));
            mState = kStateCloseDoor;
            break;
        case kStateRollOut: RollOut(result, ped, vehicle); break;
        default: break;
    }
}

void cExitCar::RunStartDelay(const cPed& ped, const cVehicle& vehicle) {
    if (mStartDelay != 0) {
        // Counts down by 1 << UpdateShift per pass, so a shift of 2 takes a delay of 49 to 45. The
        // clamp at 0 keeps the unsigned byte from wrapping round.
        const int32_t step = 1 << vehicle.UpdateShift();
        mStartDelay = static_cast<uint8_t>(std::max(0, mStartDelay - step));
    }
    if (mStartDelay != 0) return;
    const bool emergency = cVehicle::IsEmergencyModelIndex(vehicle.GetModelIndex(false));
    mState = emergency && !IsPlayerTypeId(ped.GetTypeId()) ? kStateStopVehicle : kStateWaitForStop;
}

void cExitCar::StopVehicle(sTaskContext& context, cVehicle& vehicle) {
    if (IsBoatTypeId(vehicle.GetTypeId()) || vehicle.GetSpeed() < kManoeuvreSpeed) {
        mState = kStateWaitForStop;
        return;
    }
    // Either handbrake swerve, drawn from stream A. The manoeuvre counts
    // its turn from the negated heading, as it expects.
    const uint32_t mode = Random64A(2) == 0 ? cDirectVehicleControl::kModeHandbrakeLeft
                                             : cDirectVehicleControl::kModeHandbrakeRight;
    auto* manoeuvre = new cDirectVehicleControl(mode, kManoeuvreFrames, Options(),
                                                static_cast<uint16_t>(-vehicle.GetHeading()), vehicle.GetPosition(),
                                                std::nullopt);
    if (manoeuvre == nullptr) {
        mState = kStateWaitForStop;
        return;
    }
    // mState stays kStateStopVehicle, so once the manoeuvre ends the speed is measured again, and
    // a vehicle still too fast gets another one unless the timeout has expired.
    SetSubTask(context, manoeuvre);
}

// Holds the pedals against the motion until ChooseExitManner picks another state. A vehicle in
// water is not waited for.
void cExitCar::WaitForStop(sTaskResult& result, const cPed& ped, const cVehicle& vehicle) {
    if (vehicle.IsInWater()) {
        mState = kStateOpenDoor;
        return;
    }
    ChooseExitManner(vehicle, ped, false);
    sProcessContext* record = result.record;
    if (record == nullptr) return;
    const sShortVector forward = vehicle.GetForward();
    const sFixedVector& velocity = vehicle.GetVelocity();
    // Only the sign matters: below zero the vehicle rolls backwards and gets full forward
    // throttle, otherwise full reverse and the brake.
    const int64_t along = int64_t{forward.x} * velocity.x + int64_t{forward.y} * velocity.y +
                          int64_t{forward.z} * velocity.z;
    if (along < 0) {
        record->throttle = kFixedOne;
    } else {
        record->throttle = -kFixedOne;
        record->brake = 1;
    }
}

void cExitCar::SetUpExitAnimation(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle) {
    if (ped.GetVehicle() == nullptr) {
        result.End(0);
        return;
    }
    const bool bike = vehicle.GetTypeId() == kBikeTypeId;
    mRearExit = 0;
    // Chosen afresh, because the vehicle may have moved since its door was opened and boats arrive
    // here without passing through kStateOpenDoor.
    ChooseExit(vehicle);
    const bool rear = vehicle.HasModelFlag2048() && (mDoor == 2 || mDoor == 3);
    const int32_t* pair = bike ? kBikeClimbOff : rear ? kRearClimbOut : kClimbOut;
    auto* animation = new cOneShotAnimationTask(pair[0], pair[1], false);
    // Without room in the task heap the ped stays seated and tries again.
    if (animation == nullptr) return;

    sProcessContext* record = result.record;
    int32_t heading = vehicle.GetHeading();
    const sShortVector forward = Flattened(vehicle.GetForward());
    ped.SetForward(forward);
    sFixedVector offset = EndPoint(vehicle, mExitKind);
    // A rear exit turns the ped to face backwards and puts it on the vehicle's centre line,
    // keeping only the door's y and z.
    if (rear) {
        mRearExit = 1;
        heading += kHalfTurn;
        ped.SetForward({Clip16(-forward.x), Clip16(-forward.y), 0});
        offset = {0, offset.y, offset.z + kRearLift};
    } else {
        if (bike) offset.z += kBikeLift;
        if (!vehicle.HasModelFlag4()) offset.z -= kClosedDrop;
    }
    if (record != nullptr) {
        record->requestedHeading = static_cast<int16_t>(heading);
        record->headingActive = 1;
        record->targetFlags |= sProcessContext::kTargetFlagNear;
    }
    // Attaching has to come before the motion is worked out below, which reads the attached offset
    // back.
    ped.AttachTo(vehicle, offset, 2);
    ped.SetAttachMode(2);

    SetSubTask(context, animation);
    // Doors 1 and 3 mirror the animation. The far side is named separately because its mDoor is
    // kNoDoor, which is even.
    if (mExitKind == kExitFarSide || (mDoor & 1) != 0) animation->SetMirrored(result);

    const sFixedVector start = StartPoint(vehicle, mExitKind);
    // Door and far-side exits finish at their start point; only front, behind and up, numbered
    // from kExitFront, go on to the end point.
    const sFixedVector exit = mExitKind >= kExitFront ? EndPoint(vehicle, mExitKind) : start;
    const sFixedVector attached = EntityAttachments().GetOffset(ped);
    // The animation's motion is scaled to cover exactly the way from the attached offset to the
    // exit, in vehicle space.
    sFixedVector motion{exit.x - attached.x, exit.y - attached.y, exit.z - attached.z};
    if (!bike) {
        const int64_t scale = vehicle.GetScaleFactor();
        motion = {static_cast<int32_t>((motion.x * scale) >> kFixedShift),
                  static_cast<int32_t>((motion.y * scale) >> kFixedShift),
                  static_cast<int32_t>((motion.z * scale) >> kFixedShift)};
    }
    animation->ScaleMotion(context, {Clip16(motion.x), Clip16(motion.y), Clip16(motion.z)});

    sFixedVector worldExit = vehicle.ToWorld(exit);
    sFixedVector worldStart = vehicle.ToWorld(start);
    RaiseToGround(worldExit);
    RaiseToGround(worldStart);
    // Kept for later: CloseAndFinish and ReleaseAtExit put the ped here when the exit is blocked
    // or cut short.
    mExitPosition = worldExit;
    // Out of the seat without a notice: the ped is told once it stands
    // outside.
    vehicle.JackSeatTo(static_cast<int32_t>(mSeat), worldStart, false, mSeat == 0, false);
    ped.SetPosition(worldStart);
    const int32_t type = vehicle.GetTypeId();
    if (type >= kFirstCarTypeId && type <= kLastCarTypeId && mDoor != kNoDoor && mOperateDoors != 0) {
        vehicle.OpenDoor(static_cast<int32_t>(mDoor), true);
    }
}

// Runs once the climb animation has finished. Setting mAnimationFinished and leaving
// kStatePlayAnim keep ReleaseAtExit from telling the ped a second time that it left.
void cExitCar::FinishClimbOut(cPed& ped, cVehicle& vehicle) {
    if (EntityAttachments().FindPartner(ped) != nullptr) ped.Detach();
    ped.SetForward(Flattened(ped.GetForward()));
    if (vehicle.IsInWater()) {
        const sFixedVector& at = ped.GetPosition();
        ped.SetPosition({at.x, at.y, CollisionWorld().GetGroundAt(at, 0).point.z});
    }
    ped.OnLeftVehicle(&vehicle, true);
    mAnimationFinished = 1;
    mState = kStateAnimDone;
}

// Hands the ped over to a separate roll-out task in its secondary slot and ends this one. The exit
// is chosen only to find a door to open.
void cExitCar::RollOut(sTaskResult& result, cPed& ped, cVehicle& vehicle) {
    if (ped.GetVehicle() == nullptr) {
        result.End(1);
        return;
    }
    ChooseExit(vehicle);
    if (mDoor != kNoDoor && !vehicle.IsPartOpened(static_cast<int32_t>(mDoor))) {
        vehicle.OpenDoor(static_cast<int32_t>(mDoor), false);
    }
    sProcessContext* record = result.record;
    const bool player = IsPlayerTypeId(ped.GetTypeId());
    if (player && record != nullptr) record->rollOut = 1;
    iAITask* roll = new cRollOutOfVehicle(kRollOutOptions, player ? &vehicle : nullptr, player && vehicle.IsFast());
    if (record != nullptr) {
        record->requestCode = kRollOutRequest;
        record->requestFlag = 1;
    }
    // Once GiveTask succeeds the roll-out task belongs to the ped. If it is refused, it is still
    // owned here and is deleted, and the exit ends with 0.
    if (roll != nullptr && ped.GiveTask(roll, cTaskManager::kSecondarySlot, true)) {
        result.End(1);
        if (record != nullptr) record->cameraRequest = kOnFootViewMode;
        return;
    }
    delete roll;
    result.End(0);
}

// kExitUp is left out of the final test because TestExit refuses it every time, which would move
// the ped on each such exit.
void cExitCar::CloseAndFinish(sTaskResult& result, cPed& ped, cVehicle& vehicle) {
    if (mDoor != kNoDoor && mOperateDoors != 0) vehicle.CloseDoor(static_cast<int32_t>(mDoor));
    // The way out may have closed behind the ped: it is put where it was
    // meant to end up.
    if (mExitKind != kExitUp && !TestExit(vehicle, mExitKind, true)) ped.SetPosition(mExitPosition);
    result.End(1);
}

void cExitCar::ReleaseAtExit(cPed& ped) const {
    if (EntityAttachments().FindPartner(ped) != nullptr) {
        ped.Detach();
        ped.SetPosition(mExitPosition);
    }
    // The climb took the ped out of its seat without a word, so it is told
    // now; a ped still seated (the climb never began) has not left.
    if (mAnimationFinished == 0 && ped.GetVehicle() == nullptr) ped.OnLeftVehicle(Vehicle(), true);
}

void cExitCar::OnDelete() {
    // The state alone does not show that the climb has begun, as kStateOpenDoor sets it a pass
    // earlier; ReleaseAtExit checks the attachment and the seat itself.
    if (mState == kStatePlayAnim) {
        if (cPed* ped = Ped()) ReleaseAtExit(*ped);
    }
    iAITask::OnDelete();
}

void cExitCar::Reset(sTaskContext&) {
    if (mState != kStatePlayAnim) return;
    cPed* ped = Ped();
    // Still seated, the ped has not begun to climb: it climbs when the task
    // runs again rather than the exit ending with the ped inside.
    if (ped != nullptr && ped->GetVehicle() != nullptr) return;
    if (ped != nullptr) ReleaseAtExit(*ped);
    // The next Process call then closes the door and ends the task. Leaving kStatePlayAnim also
    // stops OnDelete from releasing the ped again.
    mState = kStateCloseDoor;
}

// --- the player's ---

void cExitCarPlayer::Process(sTaskContext& context, sTaskResult& result) {
    const cPlayer* player = dynamic_cast<const cPlayer*>(context.ped);
    if (player != nullptr && player->HasFlag(cPlayer::kFlagKept)) {
        result.End(0);
        return;
    }
    if (result.record != nullptr) result.record->playerBusy = 1;
    cExitCar::Process(context, result);
    // An exit that ended with 0, such as a refused roll-out, is turned into a success here. The
    // early return above keeps its 0.
    if (result.finished != 0) {
        result.outcome = 1;
        result.remove = 1;
    }
}
