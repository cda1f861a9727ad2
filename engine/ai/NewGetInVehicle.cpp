/*
 * Walks a ped to a vehicle, opens or tries the door, pulls out whoever sits there and seats the
 * ped, along a route of step codes that may pass through another seat first. With no sub-task
 * running, Process lets ActOnState start the current state's step; while one runs, AfterSubTask
 * drives it and picks the next state from how it ended. SeatStep decides between jacking, waiting,
 * sliding over and climbing in. Seats are held and marked busy on the way, and Undo releases them
 * when the task resets or goes. The player's version adds cancelling, sprinting and vaulting.
 */
#include "engine/ai/NewGetInVehicle.h"

#include <algorithm>
#include <array>

#include "engine/ai/CarJack.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderRoadsUnderPhysics.h"
#include "engine/audio/PedSounds.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/GameStats.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/Process.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerInput.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/TrafficAwareness.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/Bike.h"
#include "engine/vehicles/Seats.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr int32_t kBikeTypeId = 46;
constexpr int32_t kJetSkiTypeId = 42;
constexpr int32_t kHeliTypeId = 44;
constexpr int32_t kModelCount = 103;
// A quarter turn in the 16-bit heading, where 8192 is 45 degrees. Even seats use it as it is and
// odd seats negated, so peds at opposite doors face opposite ways.
constexpr int16_t kDoorFacing = 0x4000;
constexpr int32_t kAttachMode = 2;
constexpr uint8_t kVehicleViewMode = 1;
constexpr uint8_t kOnFootViewMode = 3;
// What the occupants' reaction to an entering ped is asked as, and the
// answers the task acts on.
constexpr int32_t kEnterReactionKind = 1;
// A higher answer from the occupants ends the attempt in JackStep; kFleeReaction lies inside the
// accepted range and is handled apart.
constexpr int32_t kLastAcceptedReaction = 5;
constexpr int32_t kFleeReaction = 3;
// The knock a ped takes from a vehicle that moves off as it tries the door.
constexpr int32_t kKnockAmount = 1;
constexpr int32_t kKnockKind = 8;
constexpr int32_t kKnockReaction = 3;
// The animation pairs.
constexpr std::array<int32_t, 2> kOpenDoorEven{6, 7};
constexpr std::array<int32_t, 2> kOpenDoorOdd{8, 9};
constexpr std::array<int32_t, 2> kOpenRoof{148, 149};
constexpr std::array<int32_t, 2> kTryDoor{10, 11};
constexpr std::array<int32_t, 2> kBikeTryDoor{216, 217};
constexpr std::array<int32_t, 2> kClimbIn{12, 13};
constexpr std::array<int32_t, 2> kClimbInRoof{146, 147};
constexpr std::array<int32_t, 2> kClimbOnBike{90, 91};
constexpr std::array<int32_t, 2> kClimbIntoBoat{158, 159};
// The climb's height change for a closed vehicle: -0.8.
constexpr int32_t kClosedClimbDrop = -3276;
constexpr int32_t kBikeClimbLift = kFixedOne;
constexpr int32_t kDoorTryDistance = 300;
// The player holding either of these keeps the door swinging.
constexpr int32_t kActionDoorLoose = 26;
constexpr int32_t kActionDoorLooseAlt = 27;
// Crimes of taking a vehicle; the emergency models make it worse.
constexpr int32_t kCrimeTheft = 13;
constexpr int32_t kCrimeWitnessedTheft = 14;
constexpr int32_t kCrimeEmergencyTheft = 15;
// Besides the emergency models, these keep their scripted driving when the
// player takes them.
constexpr std::array<int32_t, 2> kKeepScriptedModels{8, 6};
constexpr uint32_t kNotReportableBit = 1u << 14;
// Indexed by step code less one. It agrees with DoorOfStep except for code 10, where the door
// tried is 0 and not 1.
constexpr std::array<int32_t, 10> kTryDoorOfStep{0, 1, 2, 3, 0, 1, 2, 3, 0, 0};

bool IsSeatIndex(int32_t seat) { return seat >= 0 && seat < cSeats::kSeatCount; }

template <size_t N>
bool IsOneOf(int32_t value, const std::array<int32_t, N>& values) {
    for (const int32_t v : values) {
        if (v == value) return true;
    }
    return false;
}

int64_t SquaredDistance3D(const sFixedVector& a, const sFixedVector& b) {
    // Widened before subtracting and multiplying: in 4.12 a gap of 12 units is 49152, whose
    // square, 2415919104, no longer fits 32 bits. The result carries 24 fraction bits, so the
    // limits compared with it must be squared the same way.
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t dz = int64_t{a.z} - b.z;
    return dx * dx + dy * dy + dz * dz;
}


bool IsSlow(const cVehicle& vehicle) { return vehicle.GetSpeedSquared() <= cNewGetInVehicle::kSlowSpeedSquared; }

void Detached(cPed& ped) {
    if (EntityAttachments().FindPartner(ped) != nullptr) ped.Detach();
}

cOneShotAnimationTask* NewAnimation(const std::array<int32_t, 2>& pair) {
    return new cOneShotAnimationTask(pair[0], pair[1], false);
}

// Saturates, because a plain cast would wrap: 40000 would turn into -25536 and send the climb the
// opposite way.
int16_t Clip16(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Seats the ped in a seat held for it: out of any other vehicle first.
bool SeatIn(cPed& ped, cVehicle& vehicle, int32_t seat) {
    cSeats& seats = vehicle.Seats();
    if (!IsSeatIndex(seat) || seat >= seats.Count() || seats.IsVirtual(seat)) return false;
    if (auto* other = dynamic_cast<cVehicle*>(ped.GetVehicle()); other != nullptr && other != &vehicle) {
        other->LeaveVehicle(ped, false, true);
    }
    // A seat held for another ped is refused, and one held for nobody is claimed before the warp.
    // A false return leaves it to the caller to end the attempt.
    const cEntity* assigned = seats.GetAssigned(seat);
    if (assigned != nullptr && assigned != &ped) return false;
    if (assigned == nullptr) seats.Occupy(&ped, seat);
    if (!vehicle.WarpIntoSeat(ped, seat, 0)) return false;
    ped.SetMode(vehicle.UpdateShift());
    return true;
}

int32_t CameraHeading(const cPlayer& player) {
    // Without a camera the heading is 0, so the pad direction is then taken as a world heading.
    const cBaseCam* camera = GetPlayerCamera(player.PadIndex());
    return camera != nullptr ? camera->GetHeading() : 0;
}

}  // namespace

// --- construction ---

cNewGetInVehicle::cNewGetInVehicle(cPed* ped, uint8_t playerMode, uint8_t checkDoor, uint8_t ignoreOccupant,
                                   uint8_t approachOnly, uint32_t options)
    : iAITask(options),
      mRequestedSeat(kAnySeat),
      mSeat(kAnySeat),
      mCheckDoor(checkDoor),
      mIgnoreOccupant(ignoreOccupant),
      mPlayerMode(playerMode),
      mApproachOnly(approachOnly) {
    // A search starts out accepting every model below kModelCount; the set is handed to the filter
    // in ChooseVehicle.
    for (int32_t model = 0; model < kModelCount; ++model) mModels.Set(model, true);
    mPed.Assign(ped);
    // Remembered so that a ped still sitting in the vehicle it came in may start walking to
    // another one; StartWalk clears it once a walk has begun.
    if (ped != nullptr) mStartVehicle.Assign(ped->GetVehicle());
}

cNewGetInVehicle::cNewGetInVehicle(cEntity* vehicle, cPed* ped, int32_t seat, uint8_t checkDoor,
                                   uint8_t ignoreOccupant, uint8_t approachOnly, uint8_t playerVehicleOnly,
                                   uint32_t options)
    : iAITask(options),
      mRequestedSeat(seat),
      mSeat(seat),
      mFixedVehicle(1),
      mCheckDoor(checkDoor),
      mIgnoreOccupant(ignoreOccupant),
      mPlayerVehicleOnly(playerVehicleOnly),
      mApproachOnly(approachOnly) {
    mVehicle.Assign(vehicle);
    mPed.Assign(ped);
    if (ped != nullptr) mStartVehicle.Assign(ped->GetVehicle());
    auto* car = dynamic_cast<cVehicle*>(vehicle);
    // A seat outside the record is never indexed; the first step fails it.
    if (car == nullptr || ped == nullptr || !IsSeatIndex(seat)) return;
    cSeats& seats = car->Seats();
    if (seat < seats.Count() && !seats.IsSeatTaken(seat)) {
        // The seat is held from construction so that no other ped picks it during the walk. Undo
        // gives it back if the ped never gets in.
        if (!seats.IsOccupied(seat)) seats.Occupy(ped, seat);
        mSeatReserved = 1;
    }
}

cNewGetInVehicle::cNewGetInVehicle(cEntity* vehicle, cPed* ped, int32_t seat, uint8_t driveOff, uint32_t options)
    : iAITask(options),
      mRequestedSeat(seat),
      mSeat(seat),
      mFixedVehicle(1),
      mDriveOff(driveOff),
      mCheckDoor(1),
      mIgnoreOccupant(1) {
    // No seat is held yet, unlike in the constructor above: the claim is made when
    // kStateFindVehicle has chosen a route and the seat proves free.
    mVehicle.Assign(vehicle);
    mPed.Assign(ped);
    if (ped != nullptr) mStartVehicle.Assign(ped->GetVehicle());
}

// --- small helpers ---

int32_t cNewGetInVehicle::SeatOfStep(int32_t code) {
    // Codes 1 to 4 and 5 to 8 both stand for seats 0 to 3. Codes 9 and 10 are two ways to seat 0,
    // through door 0 and door 1.
    switch (code) {
        case 1:
        case 5:
        case 9:
        case 10: return 0;
        case 2:
        case 6: return 1;
        case 3:
        case 7: return 2;
        case 4:
        case 8: return 3;
        default: return cSeats::kNoSeat;
    }
}

// The door walked to, which need not belong to the seat entered: code 10 gives door 1 here but
// seat 0 in SeatOfStep. The rest of the codes give the same number in both.
int32_t cNewGetInVehicle::DoorOfStep(int32_t code) {
    switch (code) {
        case 1:
        case 5:
        case 9: return 0;
        case 2:
        case 6:
        case 10: return 1;
        case 3:
        case 7: return 2;
        case 4:
        case 8: return 3;
        default: return kNoDoor;
    }
}

int32_t cNewGetInVehicle::TryDoorOfStep(int32_t code) {
    const int32_t index = code - 1;
    if (index < 0 || index >= static_cast<int32_t>(kTryDoorOfStep.size())) return kNoDoor;
    return kTryDoorOfStep[static_cast<size_t>(index)];
}

int32_t cNewGetInVehicle::StepCode() const {
    // 0 stands for having no route as well as for having used up its steps. SeatStep takes it as
    // the end of the route, so neither case indexes past the array.
    if (mEntryRoute == nullptr || mStepIndex >= cVehicle::kRouteSteps) return 0;
    return (*mEntryRoute)[mStepIndex];
}

cVehicle* cNewGetInVehicle::VehicleOrNull() const { return dynamic_cast<cVehicle*>(mVehicle.Get<cEntity>()); }

bool cNewGetInVehicle::BoardsPlayersCarAsPassenger(const cVehicle& vehicle) const {
    if (mApproachOnly != 0 || mPlayerVehicleOnly != 0 || !vehicle.IsPlayersVehicle()) return false;
    // A route through another seat first pulls out whoever sits there.
    const int32_t code = StepCode();
    // Requested seat 1 with code 1 fails here, since the step leads to seat 0 first; with code 2
    // or 6 it passes. A request for any seat falls out at the IsSeatIndex test below.
    const int32_t seat = mRequestedSeat;
    if ((code == kDirectEntryCode ? seat : SeatOfStep(code)) != seat) return false;
    const cSeats& seats = vehicle.Seats();
    if (seat == 0 || !IsSeatIndex(seat) || seat >= seats.Count() || seats.IsVirtual(seat)) return false;
    const cEntity* assigned = seats.GetAssigned(seat);
    return seats.GetOccupant(seat) == nullptr && (assigned == nullptr || assigned == Ped());
}

bool cNewGetInVehicle::IsPlayer() const {
    const cPed* ped = Ped();
    return ped != nullptr && IsPlayerTypeId(ped->GetTypeId());
}

void cNewGetInVehicle::SetViewMode(sTaskResult& result, uint8_t mode) const {
    if (IsPlayer() && result.record != nullptr) result.record->cameraRequest = mode;
}

void cNewGetInVehicle::End(sTaskResult& result, uint8_t outcome) const {
    result.End(outcome);
    const cPed* ped = Ped();
    // The on-foot view is asked for only when the ped ended outside a vehicle. A ped that sits in
    // one keeps whatever view the earlier steps chose.
    if (ped == nullptr || ped->GetVehicle() == nullptr) SetViewMode(result, kOnFootViewMode);
}

void cNewGetInVehicle::EndAsRouteEnd(sTaskResult& result, cVehicle& vehicle) {
    // The door is shut before ending so that a given-up entry does not leave it hanging open. An
    // approach-only ped leaves the door as it found it.
    if (mApproachOnly == 0 && IsSeatIndex(mSeat) && vehicle.IsPartOpened(mSeat)) vehicle.CloseDoor(mSeat);
    End(result, 0);
}

void cNewGetInVehicle::KnockBack(cPed& ped, const cVehicle& vehicle, cEntity* from) const {
    const sShortVector forward = vehicle.GetForward();
    sDamageInfo knock;
    knock.attacker = from;
    knock.amount = kKnockAmount;
    // The push runs against the vehicle's own forward direction, wherever the ped stands. With an
    // amount of 1 the knock is there for the reaction rather than for the harm.
    knock.direction = {-forward.x, -forward.y, -forward.z};
    knock.damageKind = kKnockKind;
    knock.reaction = kKnockReaction;
    knock.deathReaction = kKnockReaction;
    knock.weaponType = sDamageInfo::kNoWeapon;
    ped.OnDamaged(knock);
}

void cNewGetInVehicle::AttachAtDoor(cPed& ped, cVehicle& vehicle, int16_t headingOffset) {
    // The attachment is in the vehicle's unscaled body space.
    sFixedVector point = DoorPointOfStep(vehicle, StepCode());
    const int64_t scale = vehicle.GetScaleFactor();
    // The division cancels the vehicle's scale: at twice kFixedOne each coordinate is halved. A
    // scale of 0 leaves the point as it is instead of dividing by zero.
    if (scale != 0) {
        point = {static_cast<int32_t>(int64_t{point.x} * kFixedOne / scale),
                 static_cast<int32_t>(int64_t{point.y} * kFixedOne / scale),
                 static_cast<int32_t>(int64_t{point.z} * kFixedOne / scale)};
    }
    ped.AttachTo(vehicle, point, kAttachMode);
    ped.SetAttachMode(kAttachMode);
    EntityAttachments().SetHeading(ped, headingOffset);
}

sFixedVector cNewGetInVehicle::DoorPointOfStep(const cVehicle& vehicle, int32_t code) {
    const int32_t door = DoorOfStep(code);
    if (door == kNoDoor) return {0, 0, 0};
    sFixedVector point = vehicle.GetSeatExitOffset(door);
    // Seats 2 and 3 of a vehicle without rear doors are entered from above, so the point moves to
    // the centre line. The flag is only ever set here, which is why OpenDoorStep clears it before
    // asking; a caller that wants just the point changes the animation choice too.
    if (door >= 2 && !vehicle.HasRearDoors()) {
        point.x = 0;
        mThroughRoof = 1;
    }
    return point;
}

// --- the vehicle choice ---

cNewGetInVehicle::eChoice cNewGetInVehicle::ChooseVehicle(cPed& ped) {
    cVehicle* vehicle = VehicleOrNull();
    if (vehicle == nullptr) {
        if (mFixedVehicle != 0) return eChoice::kNone;
        sTaskContext search;
        search.ped = &ped;
        sEnterableFilter filter;
        // The persistent option trades the usual radius for its own. It has no effect on a fixed
        // vehicle, which never reaches the search.
        filter.maxDistance = (Options() & kTaskOptionPersistent) != 0 ? kPersistentSearchRadius : kSearchRadius;
        filter.models = mModels;
        filter.acceptScripted = mPlayerMode != 0;
        // The player may take a parked car, whose mark carries the alarm and
        // the hot-wire difficulty; other peds leave marked cars alone.
        filter.acceptMarked = mPlayerMode != 0;
        if (mPlayerVehicleOnly != 0) filter.driverPedType = kPoliceType;
        sEnterableVehicle found;
        FindNearestEnterableVehicle(search, false, found, filter);
        // The shared search cannot pass over one vehicle: finding the one
        // just rejected again means there is nothing else to try.
        if (found.vehicle == nullptr || found.vehicle == mRejectedVehicle.Get<cEntity>()) return eChoice::kNone;
        vehicle = found.vehicle;
        mVehicle.Assign(vehicle);
        // The player takes the wheel; the seat offered is for other peds.
        mRequestedSeat = mPlayerMode != 0 ? 0 : found.seat;
    } else if (mRequestedSeat == kAnySeat) {
        mRequestedSeat = vehicle->ChooseSeatFor(ped, false);
    }
    mEntryRoute = vehicle->ChooseEntryRoute(&ped, mRequestedSeat, ped.GetVehicle() == nullptr, mCheckDoor != 0,
                                            mPlayerVehicleOnly != 0, mApproachOnly != 0);
    if (mEntryRoute != nullptr) return eChoice::kFound;
    // Without a route a fixed vehicle leaves nothing to try, while a searched one is reported as
    // rejected so that the caller can look for another.
    return mFixedVehicle != 0 ? eChoice::kNone : eChoice::kRejected;
}

bool cNewGetInVehicle::FindVehicleToEnter(cPed& ped, uint8_t flag) {
    // A throwaway task answers the question by running the same choice the real one would.
    // ChooseVehicle holds no seat, so asking changes nothing on the vehicle. The second pass
    // repeats by hand what ActOnState does over two frames after a rejection.
    cNewGetInVehicle search(&ped, flag, flag, 0, 0, cGetInVehiclePlayer::kOptions);
    eChoice choice = search.ChooseVehicle(ped);
    if (choice == eChoice::kRejected) {
        search.mRejectedVehicle.Assign(search.mVehicle.Get<cEntity>());
        search.mVehicle.Assign(nullptr);
        search.mRequestedSeat = kAnySeat;
        choice = search.ChooseVehicle(ped);
    }
    return choice == eChoice::kFound;
}

// --- the frame ---

void cNewGetInVehicle::Process(sTaskContext& context, sTaskResult& result) {
    // The mark lasts one frame. It lets AfterSubTask overlook the seat that the jack has just
    // emptied.
    mJackSucceeded = 0;
    cPed* ped = Ped();
    if (ped == nullptr || !ped->IsAlive()) {
        End(result, 0);
        return;
    }
    // A script that forbids the player to get in makes the steps refuse.
    if (const auto* player = dynamic_cast<const cPlayer*>(ped);
        player != nullptr && player->ScriptSettings().canEnterVehicles == 0 && ped->GetVehicle() == nullptr) {
        End(result, 0);
        return;
    }
    // Seat 4 asks for any seat; nothing else outside 0-3 is a seat.
    if (mRequestedSeat != kAnySeat && !IsSeatIndex(mRequestedSeat)) {
        End(result, 0);
        return;
    }
    sProcessContext* record = result.record;
    if (record != nullptr) record->trackingMask = (Options() & kOptionStyle4) != 0 ? 12 : 10;
    cVehicle* vehicle = VehicleOrNull();
    // Searching is the one state that may run without a vehicle; the steps of the others take it
    // by reference. A vehicle that is dying ends the attempt in any state, even with a sub-task
    // running.
    if ((vehicle == nullptr && mState != kStateFindVehicle) || (vehicle != nullptr && vehicle->IsDying())) {
        End(result, 0);
        return;
    }
    // The player's traffic tracker takes the vehicle as what the ped is
    // after, so the walk does not step round the vehicle it is going to.
    if (vehicle != nullptr && !ped->IsAttached() && ped->GetVehicle() == nullptr) {
        if (cPlayer* owner = ped->GetPlayer()) SetTrackerObstacle(&owner->RoadContext(), *ped, vehicle);
    }
    // The player may go one pace faster than other peds, 3 against 2; both are kept from dropping
    // below the hurry pace.
    if (record != nullptr) record->NarrowSpeedBand(sProcessContext::kHurryLowest, IsPlayer() ? 3 : 2);
    // Touching the vehicle on the way counts as having reached its door:
    // the player's walk hears his contacts. He is the one who walks at a far
    // door from the side he stands on and ends against the body, and so is
    // a ped taking a free passenger seat of the car a player sits in, the
    // far seat being the one left. Officers coming for the player, peds
    // pulling someone out and other peds' entries keep the pace the world's
    // scripts wait for.
    if (record != nullptr && mState == kStateGotoDoor &&
        (IsPlayer() || (vehicle != nullptr && BoardsPlayersCarAsPassenger(*vehicle)))) {
        record->taskByte |= cTaskManager::kListenForContacts;
    }

    // A frame either starts a step or follows one up, not both, apart from a door try begun
    // straight after a failure. States that need no sub-task, such as passing an open door, cost
    // one frame each.
    if (SubTask() == nullptr) {
        ActOnState(context, result, *ped, vehicle);
        if (result.remove == 0) result.finished = 0;
        return;
    }
    if (vehicle == nullptr) {
        End(result, 0);
        return;
    }
    AfterSubTask(context, result, *ped, *vehicle);
}

void cNewGetInVehicle::ActOnState(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle* vehicle) {
    switch (mState) {
        case kStateFindVehicle: {
            const eChoice choice = ChooseVehicle(ped);
            if (choice == eChoice::kNone) {
                End(result, 0);
                return;
            }
            // Everything the rejected choice left behind is cleared, so the next frame starts a
            // fresh search. The handle kept in mRejectedVehicle tells that search when it has come
            // back to the same vehicle.
            if (choice == eChoice::kRejected) {
                mRejectedVehicle.Assign(mVehicle.Get<cEntity>());
                mVehicle.Assign(nullptr);
                mRequestedSeat = kAnySeat;
                mSeat = kAnySeat;
                mEntryRoute = nullptr;
                mStepIndex = 0;
                return;
            }
            vehicle = VehicleOrNull();
            cSeats& seats = vehicle->Seats();
            // The hold is taken before the walk, and only on a seat nobody has and in a vehicle
            // that is not locked. Failing to get it does not stop the walk: the seat is judged
            // again at the door.
            if (!seats.IsSeatTaken(mRequestedSeat) && !seats.IsLocked()) {
                mSeatReserved = 1;
                if (!seats.IsOccupied(mRequestedSeat)) seats.Occupy(&ped, mRequestedSeat);
            }
            mState = kStateGotoDoor;
            mStepIndex = 0;
            const int32_t code = StepCode();
            // mSeat is the seat of the current step, not the goal. With seat 1 requested and a
            // first code of 1, the ped first heads for seat 0.
            mSeat = code == kDirectEntryCode ? mRequestedSeat : SeatOfStep(code);
            return;
        }
        case kStateEnterSeat:
            if (result.record != nullptr) result.record->standStill = 1;
            // Codes 2 and 6 both lead to seat 1 by door 1. A ped that was sent only to approach
            // has then arrived, so it ends with success without touching the seat.
            if (mPlayerVehicleOnly != 0 && mApproachOnly != 0 && (StepCode() == 2 || StepCode() == 6)) {
                End(result, 1);
                return;
            }
            SeatStep(context, result, ped, *vehicle);
            return;
        case kStateGotoDoor: {
            cEntity* seatedIn = ped.GetVehicle();
            // A ped on foot walks, and so does one still in the vehicle it started from, unless
            // that is the target. One already in the target goes straight to the seat step, and
            // one in any other vehicle waits here.
            if (seatedIn == nullptr || (seatedIn == mStartVehicle.Get<cEntity>() && seatedIn != vehicle)) {
                StartWalk(context, *vehicle, StepCode());
            } else if (seatedIn == vehicle) {
                SeatStep(context, result, ped, *vehicle);
            }
            return;
        }
        case kStateOpenDoor: OpenDoorStep(context, result, ped, *vehicle); return;
        case kStateRetryDoor:
            if (mRetryCount < kMaxRetries) {
                // mRetried tells the end of the try apart from a single try at a locked door: with
                // it set, a failed try comes back here until kMaxRetries is used up, and then the
                // door is opened.
                mRetried = 1;
                ++mRetryCount;
                DoorTryStep(context, result, ped, *vehicle, TryDoorOfStep(StepCode()));
            } else {
                mState = kStateOpenDoor;
            }
            return;
        case kStateRestart:
            // A vehicle found by search is dropped and looked for again, while a fixed one is kept
            // and gets a new route.
            if (mFixedVehicle == 0) mVehicle.Assign(nullptr);
            mState = kStateFindVehicle;
            return;
        case kStateClimbIn:
            // The attachment must exist before the climb starts, because ClimbInStep measures its
            // motion from the attachment's offset.
            AttachAtDoor(ped, *vehicle, 0);
            ClimbInStep(context, result, ped, *vehicle);
            return;
        default: return;
    }
}

void cNewGetInVehicle::AfterSubTask(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle) {
    RunSubTask(context, result);
    // The sub-task's ending is read before its step is finished, and the result is then wiped.
    // Otherwise the end of a walk or an animation would count as the end of the whole entry.
    const bool ended = result.finished != 0;
    const bool succeeded = ended && result.outcome == 1;
    FinishSubTaskStep(context, result);
    result.finished = 0;
    result.outcome = 0;
    result.remove = 0;

    cSeats& seats = vehicle.Seats();
    bool failed = false;
    switch (mState) {
        case kStateGotoDoor: {
            if (vehicle.IsInWater() && !IsBoatTypeId(vehicle.GetTypeId())) {
                failed = true;
                break;
            }
            const int64_t d2 = SquaredDistance3D(ped.GetPosition(), vehicle.GetPosition());
            // The player is held to a distance alone and may pick his way freely. Other peds are
            // tested for a seat that has become blocked, and only while the vehicle is slow, since
            // a moving one will change the answer.
            if (IsPlayer()) {
                if (d2 > kPlayerReachSquared) {
                    failed = true;
                    break;
                }
            } else if (IsSlow(vehicle)) {
                // Tested as for jacking: a stranger sitting there is the jack
                // step's to pull out, and only the door can block the seat.
                const bool blocked = mCheckDoor != 0 && !vehicle.CanEnterSeatWithClearance(&ped, mSeat, true);
                bool playerSits = false;
                if (mIgnoreOccupant == 0 && IsSeatIndex(mSeat) && mSeat < seats.Count() && seats.IsSeatTaken(mSeat) &&
                    !seats.IsVirtual(mSeat)) {
                    const cEntity* occupant = seats.GetAssigned(mSeat);
                    playerSits = occupant != nullptr && IsPlayerTypeId(occupant->GetTypeId());
                }
                if (playerSits || blocked) {
                    DeleteSubTasks();
                    // Reset leaves kStateRestart, and the next line overrides it. Going through
                    // kStateRestart would drop a searched vehicle, whereas this way the same
                    // vehicle and requested seat are kept and just the route is chosen anew.
                    Reset(context);
                    mState = kStateFindVehicle;
                    return;
                }
            }
            if (!ended) {
                // Held against the vehicle's body short of a far door (the
                // straight walk does not go round the vehicle it walks to),
                // the ped gets in where it stands; brushing the body on the
                // way to a door is not being held.
                mHeldFrames = IsHeldBack(ped) ? static_cast<uint8_t>(std::min(mHeldFrames + 1, int32_t{kHeldFrames}))
                                              : uint8_t{0};
                // On a first walk mNearDoor comes from OnCollision, since the distance test below
                // runs only once the walk has ended. If DirectEntry refuses, the walk goes on and
                // the entry is tried again next frame while the ped stays held.
                if (mHeldFrames >= kHeldFrames && mNearDoor != 0) {
                    if (d2 > kBlockedGiveUpSquared) {
                        failed = true;
                    } else if (DirectEntry(ped, vehicle)) {
                        End(result, 1);
                        return;
                    }
                }
                break;
            }
            // A walk held at the edge of the ped's task area ends there as a
            // success; a vehicle outside the area is out of reach.
            if (const iPosition* area = ped.GetTaskLocation(); area != nullptr && !area->IsEntityInside(vehicle)) {
                failed = true;
                break;
            }
            if (mPlayerVehicleOnly != 0 && mApproachOnly == 0 && vehicle.IsPlayersVehicle()) {
                failed = true;
                break;
            }
            const int32_t code = StepCode();
            const int32_t door = code == kDirectEntryCode ? mRequestedSeat : DoorOfStep(code);
            // A walk may end a little away from the door. Being close enough sets the same mark as
            // touching the vehicle, and a direct entry needs one of the two.
            if (IsSeatIndex(door) &&
                SquaredDistance3D(ped.GetPosition(), vehicle.ToWorld(vehicle.GetSeatExitOffset(door))) <=
                    kNearDoorSquared) {
                mNearDoor = 1;
            }
            if (code == kDirectEntryCode) {
                if (mNearDoor != 0 && DirectEntry(ped, vehicle)) {
                    End(result, 1);
                } else {
                    End(result, 0);
                }
                return;
            }
            // A lock fails even a walk that arrived. The end of this method turns that failure
            // into a try at the locked door rather than ending at once.
            if (!succeeded || seats.IsLocked()) {
                failed = true;
                break;
            }
            if (mPlayerVehicleOnly != 0 && mApproachOnly != 0) {
                mState = kStateRetryDoor;
            } else {
                // A driver who would flee is made to react as the ped arrives, before the door
                // opens. mOccupantAsked records it, so JackStep does not put the question again.
                if (mSeat == 0 && ped.GetVehicle() != &vehicle) {
                    const cEntity* driver = seats.GetOccupant(0);
                    const int32_t reaction =
                        driver != nullptr
                            ? cPed::ChooseReaction(kEnterReactionKind, &ped, vehicle.GetDriverPedType(),
                                                   vehicle.GetDriverPedVariant(), vehicle.GetDriverPedType(), 0,
                                                   &vehicle, driver, vehicle.IsInWater())
                            : 0;
                    if (reaction == kFleeReaction) {
                        vehicle.VehicleReacts(cVehicle::kReactFlee, &ped);
                        mOccupantAsked = 1;
                    }
                }
                mState = kStateOpenDoor;
            }
            if (result.record != nullptr) result.record->targetFlags |= sProcessContext::kTargetFlagNear;
            break;
        }
        case kStateOpenDoor:
            // Tested on each frame of the door opening, not just at its end, so police inside stop
            // the player in the middle of the animation. The theft is reported although he never
            // gets in.
            if (IsPlayer() && vehicle.HasPoliceOccupant() && vehicle.GetModelIndex(false) != kOpenPoliceModel) {
                ReportTheft(ped, vehicle);
                failed = true;
                break;
            }
            if (!ended) break;
            if (succeeded) {
                Detached(ped);
                mState = kStateEnterSeat;
            } else {
                failed = true;
            }
            break;
        case kStateMonitorJack:
            if (!ended) break;
            if (succeeded) {
                if (auto* player = dynamic_cast<cPlayer*>(&ped)) {
                    // The player is kept in mCameraPlayer so that Undo can put the camera back to
                    // following him when the task goes.
                    player->CamManager().SwitchToVehicleCamera(player, &vehicle, 0, false, 0, false);
                    mCameraPlayer.Assign(player);
                }
                // A jack counts as a vehicle broken into.
                GameStats().AddVehicleBrokenInto();
                mJackSucceeded = 1;
                // The seat step runs again rather than assuming an empty seat, so whoever has
                // taken the place in the meantime is dealt with in turn. A failed jack does the
                // same if the ped is sitting in a vehicle.
                mState = kStateEnterSeat;
            } else if (ped.GetVehicle() != nullptr) {
                mState = kStateEnterSeat;
            } else {
                failed = true;
            }
            break;
        case kStateTryDoor:
            if (!ended) break;
            Detached(ped);
            if (auto* bike = dynamic_cast<cBike*>(&vehicle)) bike->SetCanRest(true);
            // Without mRetried this was the one try at a locked door, and the entry is over. A
            // retrying ped goes round again while the vehicle is slow.
            if (mRetried == 0) {
                failed = true;
            } else if (IsSlow(vehicle)) {
                mState = kStateRetryDoor;
            } else {
                // Knocked back by a vehicle that moves off: the attempt is
                // over, nothing is left to wait for.
                KnockBack(ped, vehicle, &ped);
                ped.PostEnterFailed();
                failed = true;
            }
            break;
        case kStateClimbIn:
            if (!ended) break;
            Detached(ped);
            // The busy mark covers just the climb and must go before the ped is seated. Clearing
            // mSeatReserved hands the seat over to the seating step, so Undo no longer treats it
            // as a hold of its own.
            seats.SetBusy(mSeat, false);
            mSeatReserved = 0;
            if (!SeatingStep(context, result, ped, vehicle)) End(result, 0);
            return;
        default: break;
    }

    if (!failed && result.remove == 0 && IsSeatIndex(mSeat)) {
        const cEntity* assigned = seats.GetAssigned(mSeat);
        // The seat is lost when another ped holds it and has begun climbing in but is not sitting
        // yet. An occupant who already sits is no failure here, since the seat step can jack him.
        if (seats.IsBusy(mSeat) && !seats.IsVirtual(mSeat) && assigned != nullptr && assigned != &ped &&
            seats.GetOccupant(mSeat) == nullptr) {
            failed = true;
        }
        // An approach-only ped comes for the person in the seat, so an empty seat ends it. During
        // a jack, and in the frame it succeeds, the seat may rightly be empty, hence the two
        // exceptions.
        if (!failed && mApproachOnly != 0 && mJackSucceeded == 0 && mState != kStateMonitorJack) {
            if (mPlayerVehicleOnly == 0) {
                failed = !seats.IsSeatTaken(mSeat);
            } else {
                failed = !vehicle.IsPlayersVehicle();
            }
        }
    }
    if (!failed) return;
    // Failing at a locked vehicle is shown by a try at the handle instead of a silent stop. It
    // needs the walk or animation to be gone first, because the try takes the same sub-task place.
    if ((mState == kStateGotoDoor || mState == kStateOpenDoor) && seats.IsLocked() && SubTask() == nullptr) {
        DoorTryStep(context, result, ped, vehicle, DoorOfStep(StepCode()));
        return;
    }
    End(result, 0);
}

// --- the steps ---

void cNewGetInVehicle::StartWalk(sTaskContext& context, cVehicle& vehicle, int32_t code) {
    // The harness holds the target that the walk points into, so it must outlive the walk and has
    // it attached as its own sub-task. If there is no room for the walk, the harness is freed
    // here, since nothing else owns it yet.
    auto* harness = new cTargetHarness();
    if (harness == nullptr) return;
    if (code == kDirectEntryCode) {
        harness->Target().SetEntity(&vehicle);
    } else {
        const sFixedVector door = DoorPointOfStep(vehicle, code);
        // The target is an offset on the vehicle and not a world point, so it keeps its meaning
        // when the vehicle moves or turns.
        harness->Target().SetEntityOffset2DWithRadius(&vehicle, door.x, door.y, kDoorWalkRadius);
    }
    const uint32_t walkOptions = (Options() & kTaskOptionHurry) != 0 ? 0 : kWalkOptions;
    auto* walk = new cGotoTargetOnFootStraightLine(&harness->Target(), walkOptions);
    if (walk == nullptr) {
        delete harness;
        return;
    }
    harness->AttachSubTask(walk);
    SetSubTask(context, harness);
    // Cleared only after the walk was set up. When the task heap had no room, the early returns
    // keep it, and a ped still in its old vehicle can try again next frame.
    mStartVehicle.Assign(nullptr);
}

void cNewGetInVehicle::OpenDoorStep(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle) {
    mThroughRoof = 0;
    const int32_t type = vehicle.GetTypeId();
    const int32_t door = IsSeatIndex(mSeat) ? mSeat : kNoDoor;
    // Bikes, boats and models with this flag have no door to open, and neither has a door that is
    // open already. The ped then goes on to the seat with no animation and no attachment.
    if (door == kNoDoor || vehicle.IsPartOpened(door) || type == kBikeTypeId || IsBoatTypeId(type) ||
        vehicle.HasModelFlag4()) {
        mState = kStateEnterSeat;
        return;
    }
    const bool odd = (mSeat & 1) != 0;
    // The door point decides whether the door is a roof.
    DoorPointOfStep(vehicle, StepCode());
    cOneShotAnimationTask* animation =
        NewAnimation(mThroughRoof != 0 ? kOpenRoof : odd ? kOpenDoorOdd : kOpenDoorEven);
    // The animation is made before the ped is attached or the door moves, so a full task heap
    // changes nothing and the next frame simply tries again.
    if (animation == nullptr) return;
    AttachAtDoor(ped, vehicle, odd ? static_cast<int16_t>(-kDoorFacing) : kDoorFacing);
    vehicle.OpenDoor(door, mApproachOnly != 0);
    SetSubTask(context, animation);
    if (odd) animation->SetMirrored(result);
}

// Decides what stands between the ped and the current step's seat, and runs again after each jack
// or seat change. Take route 1, 2 for requested seat 1: code 1 puts the ped into seat 0 by a
// climb, SeatingStep advances the index, and code 2 then finds it in seat 0 and slides it over to
// seat 1. The order matters: a virtual seat must become a ped before the occupant test, and
// occupants are dealt with before mere holds.
void cNewGetInVehicle::SeatStep(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle) {
    if (const auto* in = dynamic_cast<const cVehicle*>(ped.GetVehicle())) {
        if (in->Seats().GetSeatOf(&ped, true) == mRequestedSeat) {
            // A driver told to drive off from where it sits (the reaction to
            // an attack) would otherwise never be handed its road wander.
            if (in == &vehicle) HandOverDriveOff(ped, vehicle);
            End(result, 1);
            return;
        }
    }
    const int32_t code = StepCode();
    if (code == 0) {
        EndAsRouteEnd(result, vehicle);
        return;
    }
    if (code == kDirectEntryCode) {
        const bool entered = DirectEntry(ped, vehicle);
        result.End(entered ? 1 : 0);
        return;
    }
    mSeat = SeatOfStep(code);
    if (!IsSeatIndex(mSeat)) {
        EndAsRouteEnd(result, vehicle);
        return;
    }
    cSeats& seats = vehicle.Seats();
    if (seats.IsVirtual(mSeat)) {
        vehicle.CreateOccupant(mSeat, vehicle.GetSeatPedType(mSeat), vehicle.GetSeatPedVariant(mSeat));
        // No ped came out: the seat still stands for one; try again.
        if (seats.IsVirtual(mSeat)) return;
    }
    if (seats.GetOccupant(mSeat) != nullptr) {
        JackStep(context, result, ped, vehicle);
        return;
    }
    const cEntity* assigned = seats.GetAssigned(mSeat);
    // Someone holds the seat without sitting in it. If he is climbing in, this ped waits and looks
    // again next frame; a hold from farther away is simply taken from him.
    if (seats.IsOccupied(mSeat) && assigned != nullptr && assigned != &ped) {
        if (seats.IsBusy(mSeat)) {
            mState = kStateEnterSeat;
            return;
        }
        seats.Vacate(mSeat);
    }
    // The ped's seat in this very vehicle, if it has one. When it differs from the step's seat the
    // ped is already inside, so it needs neither the climb nor an unlocked door.
    const int32_t own = ped.GetVehicle() == &vehicle ? seats.GetSeatOf(&ped, true) : cSeats::kNoSeat;
    const bool seatChanged = own != cSeats::kNoSeat && own != mSeat;
    if (mApproachOnly != 0 && !seatChanged) {
        End(result, 1);
        return;
    }
    // A false return may already have started a door try and changed the state, so nothing more
    // may be done in this frame.
    if (!SeatCheck(context, result, ped, vehicle, seatChanged)) return;
    if (seatChanged) {
        // The ped slides over: the seat it leaves is free at once.
        seats.ClearSeat(own);
        if (!SeatingStep(context, result, ped, vehicle)) End(result, 0);
        return;
    }
    mState = kStateClimbIn;
}

bool cNewGetInVehicle::SeatCheck(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle,
                                 bool seatChanged) {
    cSeats& seats = vehicle.Seats();
    if (mApproachOnly != 0 && mSeat == mRequestedSeat) return false;
    // A lock keeps out peds from outside but not one sliding across from another seat. A busy seat
    // stops both.
    if (!seats.IsBusy(mSeat) && (seatChanged || !seats.IsLocked())) {
        if (!seats.IsOccupied(mSeat)) seats.Occupy(&ped, mSeat);
        return true;
    }
    DoorTryStep(context, result, ped, vehicle, DoorOfStep(StepCode()));
    return false;
}

void cNewGetInVehicle::JackStep(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle) {
    cSeats& seats = vehicle.Seats();
    auto* occupant = dynamic_cast<cPed*>(seats.GetOccupant(mSeat));
    const bool fast = !IsSlow(vehicle);
    if (fast) {
        KnockBack(ped, vehicle, occupant);
        ped.PostEnterFailed();
    } else if (mOccupantAsked == 0) {
        // Asked once, and only while the vehicle is slow. An answer of 6 ends the attempt; 3 sends
        // the ped back to walking to the door, and with mOccupantAsked set the next arrival goes
        // straight to the jack.
        const int32_t reaction = vehicle.OccupantsReact(kEnterReactionKind, &ped, mSeat);
        if (reaction > kLastAcceptedReaction) {
            EndAsRouteEnd(result, vehicle);
            return;
        }
        if (reaction == kFleeReaction) {
            mState = kStateGotoDoor;
            mOccupantAsked = 1;
            SetViewMode(result, kOnFootViewMode);
            return;
        }
    }
    // Whatever fills the seat is not a ped, so it cannot be given the slave task.
    if (occupant == nullptr) {
        EndAsRouteEnd(result, vehicle);
        return;
    }
    const cTaskManager* tasks = occupant->GetActiveTaskList();
    // The occupant is already being pulled out by someone else. A second slave task would clash
    // with that one, so the ped waits in the seat step until the seat is settled.
    if (tasks != nullptr && tasks->FindTask(cTaskManager::kOverrideSlot, &cJackSlave::kTypeTag, true)) {
        mState = kStateEnterSeat;
        SetViewMode(result, kOnFootViewMode);
        return;
    }
    if (mPlayerVehicleOnly != 0 &&
        (fast || SquaredDistance3D(occupant->GetPosition(), ped.GetPosition()) > kOccupantReachSquared)) {
        ped.PostEnterFailed();
        EndAsRouteEnd(result, vehicle);
        return;
    }
    const bool seated = ped.GetVehicle() != nullptr;
    // The seat the jack is worked from: the ped's own when it already sits in a vehicle, otherwise
    // the victim's, which is reached from the door outside.
    int32_t jackSeat = mSeat;
    if (const auto* in = dynamic_cast<const cVehicle*>(ped.GetVehicle())) jackSeat = in->Seats().GetSeatOf(&ped, true);
    auto* master = new cJackMaster(&ped, &vehicle, static_cast<uint32_t>(jackSeat));
    if (master == nullptr) return;
    auto* slave = new cJackSlave(master, seated, mOccupantAsked != 0, &ped);
    if (slave == nullptr) {
        delete master;
        return;
    }
    // The slave got its master in its constructor; this sets the pointer the other way. Both have
    // to stand before either task runs.
    master->LinkSlave(slave);
    if (!occupant->GiveTask(slave, cTaskManager::kOverrideSlot, true)) {
        delete slave;
        // A refused slave still belongs to this method. The master must forget it before being
        // deleted, or it would be left with a pointer to freed memory.
        master->LinkSlave(nullptr);
        delete master;
        EndAsRouteEnd(result, vehicle);
        return;
    }
    SetSubTask(context, master);
    // The jack counts as the taking: scripted driving is dropped and the crime reported as the
    // pull begins, whether or not it succeeds.
    CleanUpModel(ped, vehicle);
    ReportTheft(ped, vehicle);
    mState = kStateMonitorJack;
    SetViewMode(result, kOnFootViewMode);
}

bool cNewGetInVehicle::IsHeldBack(const cPed& ped) {
    // Either sign will do: the ped cannot move on, or its contacts name a vehicle. One frame
    // proves little, so the caller counts them in a row.
    return ped.IsBlocked() || ped.ContactSummary().touchedVehicle != 0;
}

bool cNewGetInVehicle::DirectEntry(cPed& ped, cVehicle& vehicle) {
    cSeats& seats = vehicle.Seats();
    const int32_t seat = mRequestedSeat;
    if (!IsSeatIndex(seat) || seat >= seats.Count()) return false;
    const cEntity* assigned = seats.GetAssigned(seat);
    // There is no jack on this path, so anyone else in or holding the seat, a virtual occupant
    // included, is put out at once.
    if (seats.IsVirtual(seat) || (assigned != nullptr && assigned != &ped)) {
        vehicle.WarpOutOfSeat(seat, false, false, false, false, true);
    }
    if (seats.IsLocked() || seats.IsBusy(seat)) return false;
    if (!seats.IsOccupied(seat)) seats.Occupy(&ped, seat);
    Detached(ped);
    if (!SeatIn(ped, vehicle, seat)) return false;
    // Set only after the ped is seated, so a refused entry during the walk leaves the current
    // step's seat as it was.
    mSeat = seat;
    ped.OnEnterVehicle(vehicle);
    return true;
}

bool cNewGetInVehicle::SeatingStep(sTaskContext&, sTaskResult& result, cPed& ped, cVehicle& vehicle) {
    // An intermediate seat: the ped sits down, the door it used is shut, and the route moves on
    // with the task still running. OnEnterVehicle is held back until the requested seat is
    // reached, so that it is heard once per entry. A false return means the ped could not be
    // seated and the caller must end the attempt.
    if (mSeat != mRequestedSeat) {
        if (!SeatIn(ped, vehicle, mSeat)) return false;
        if (mApproachOnly == 0 && vehicle.IsPartOpened(mSeat)) vehicle.CloseDoor(mSeat);
        ++mStepIndex;
        mState = kStateEnterSeat;
        return true;
    }
    if (mApproachOnly != 0) return true;
    if (!SeatIn(ped, vehicle, mSeat)) return false;
    // The entry is done: the ped hears it (a seat change above is not one).
    ped.OnEnterVehicle(vehicle);
    CleanUpModel(ped, vehicle);

    const int32_t firstCode = mEntryRoute != nullptr ? (*mEntryRoute)[0] : 0;
    auto* player = dynamic_cast<cPlayer*>(&ped);
    if (player != nullptr) {
        const cPadActions layout = player->GetControlLayout();
        // With either key held the door is not closed; it is let loose only when the route began
        // with kStepFirstSeat. Without the keys a door that is open is shut. The first code of the
        // route is read rather than the current one, since it tells how the ped got in.
        if (layout.IsHeld(kActionDoorLoose) || layout.IsHeld(kActionDoorLooseAlt)) {
            if (firstCode == cVehicle::kStepFirstSeat) vehicle.SetPartLoose(mSeat, true);
        } else if (mSeat == mRequestedSeat || firstCode == 1 || firstCode == 5 || firstCode == 9) {
            if (vehicle.IsPartOpened(mSeat)) vehicle.CloseDoor(mSeat);
        } else {
            vehicle.SetPartLoose(mSeat, true);
        }
    } else if (vehicle.IsPartOpened(mSeat)) {
        vehicle.CloseDoor(mSeat);
    }
    HandOverDriveOff(ped, vehicle);
    // Getting into an emergency vehicle under the eyes of the police.
    if (player != nullptr && !vehicle.IsNoWanted() && cVehicle::IsEmergencyModelIndex(vehicle.GetModelIndex(false)) &&
        player->Wanted().WasSeenRecently()) {
        player->Wanted().ReportCrime(kCrimeWitnessedTheft, ped.GetPosition());
    }
    // A finished entry ends with outcome 0, the same as a failed one, so the outcome alone does
    // not tell them apart; whether the ped sits in the vehicle does. End leaves the view alone for
    // the same reason.
    End(result, 0);
    return true;
}

void cNewGetInVehicle::HandOverDriveOff(cPed& ped, cVehicle& vehicle) const {
    // Works only for the ped at the wheel, so it has to follow the seating. For any other seat the
    // request is dropped without a word.
    if (mDriveOff == 0 || !vehicle.IsDriver(ped)) return;
    auto* harness = new cTargetHarness();
    if (harness == nullptr) return;
    harness->Target().SetPosition(vehicle.GetPosition());
    auto* wander = new cWanderRoadsUnderPhysics(&vehicle, kTaskOptionsCommon);
    if (wander == nullptr) {
        delete harness;
        return;
    }
    harness->AttachSubTask(wander);
    // The wander goes into the override slot, which this task does not manage. A refusal leaves
    // the harness with this method, so it is deleted here.
    if (!ped.GiveTask(harness, cTaskManager::kOverrideSlot, true)) {
        delete harness;
        return;
    }
    // The vehicle's aggression value would be drawn here; vehicles carry
    // none yet.
    vehicle.SetAwake(true);
}

void cNewGetInVehicle::ClimbInStep(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle) {
    const int32_t type = vehicle.GetTypeId();
    const std::array<int32_t, 2>* pair = &kClimbIn;
    if (type == kBikeTypeId || type == kJetSkiTypeId) {
        pair = &kClimbOnBike;
    } else if (IsBoatTypeId(type)) {
        pair = &kClimbIntoBoat;
    } else if (mThroughRoof != 0) {
        pair = &kClimbInRoof;
    }
    cOneShotAnimationTask* animation = NewAnimation(*pair);
    if (animation == nullptr) return;
    const sFixedVector door = vehicle.GetDoorPoint(mSeat);
    const sFixedVector attached = EntityAttachments().GetOffset(ped);
    // A closed vehicle gets a fixed drop of 0.8. Open models and helicopters use the real height
    // difference to the door point, and a bike adds one whole unit to that, to bring the ped over
    // the saddle.
    int32_t dz = kClosedClimbDrop;
    if (type == kBikeTypeId) {
        dz = door.z - attached.z + kBikeClimbLift;
    } else if (vehicle.HasModelFlag4() || type == kHeliTypeId) {
        dz = door.z - attached.z;
    }
    // The path from where the ped is attached to the door point, in the vehicle's space: attached
    // at x 5000 with a door point at 1000, it moves by -4000.
    const sShortVector motion{Clip16(door.x - attached.x), Clip16(door.y - attached.y), Clip16(dz)};
    const sShortVector right = vehicle.GetRight();
    const sFixedVector& at = ped.GetPosition();
    const sFixedVector& centre = vehicle.GetPosition();
    // The dot product of the vehicle's right direction with the way from its centre to the ped,
    // positive on the right. The side is measured rather than taken from the seat number, because
    // a ped may enter seat 0 from either side.
    const int64_t side = int64_t{right.x} * (int64_t{at.x} - centre.x) + int64_t{right.y} * (int64_t{at.y} - centre.y) +
                         int64_t{right.z} * (int64_t{at.z} - centre.z);
    // From here until the climb ends SeatCheck and DirectEntry refuse the seat to others.
    // AfterSubTask clears the mark when the climb ends, and Undo when it is cut short.
    vehicle.Seats().SetBusy(mSeat, true);
    SetSubTask(context, animation);
    if (side > 0) animation->SetMirrored(result);
    animation->ScaleMotion(context, motion);
}

void cNewGetInVehicle::DoorTryStep(sTaskContext& context, sTaskResult& result, cPed& ped, cVehicle& vehicle,
                                   int32_t door) {
    if (!IsSeatIndex(door)) {
        End(result, 0);
        return;
    }
    const bool bike = vehicle.GetTypeId() == kBikeTypeId;
    cOneShotAnimationTask* animation = NewAnimation(bike ? kBikeTryDoor : kTryDoor);
    if (animation == nullptr) return;
    sFixedVector point = vehicle.GetSeatExitOffset(door);
    if (door >= 2 && !vehicle.HasRearDoors()) {
        point.x = 0;
        mThroughRoof = 1;
    } else if (door == 0 && !vehicle.IsOnSeat0Side(ped)) {
        point.x = -point.x;
    }
    ped.AttachTo(vehicle, point, kAttachMode);
    EntityAttachments().SetHeading(ped, 0);
    if (bike) {
        // Keeps the bike from resting while it is tugged at. Each way out of the try has to undo
        // it, so AfterSubTask and Undo both do.
        if (auto* stand = dynamic_cast<cBike*>(&vehicle)) stand->SetCanRest(false);
    } else {
        // Police at the player's own vehicle get a volume of their own for the handle sound.
        const bool policeAtPlayers = ped.GetPedType() == kPoliceType && vehicle.IsPlayersVehicle();
        SoundManager().PlayEntitySound(kDoorTrySound, policeAtPlayers ? kPoliceDoorTryVolume : kDoorTryVolume,
                                       ped.SoundSlot(), kDoorTryDistance, cSoundManager::kNoVariant, true, nullptr,
                                       false);
        SoundManager().PedSounds().PlayPedEnterVehicle(ped, vehicle);
    }
    if (result.record != nullptr) result.record->headingInstant = 1;
    ped.SetAttachMode(kAttachMode);
    SetSubTask(context, animation);
    if ((mSeat & 1) != 0) animation->SetMirrored(result);
    // The player has no notice of a door tried yet; it would be told here.
    mState = kStateTryDoor;
}

void cNewGetInVehicle::ReportTheft(cPed& ped, const cVehicle& vehicle) const {
    auto* player = dynamic_cast<cPlayer*>(&ped);
    // Other peds commit no crime here, and a vehicle with this bit set is never reported, not even
    // an emergency model.
    if (player == nullptr || (vehicle.GetFlagWord() & kNotReportableBit) != 0) return;
    // The wanted record's one short window is its last sighting: a theft
    // the police saw just now is the worse crime.
    int32_t crime = player->Wanted().WasSeenRecently() ? kCrimeWitnessedTheft : kCrimeTheft;
    // Replaces either of the other two crimes, seen or not, so one theft files one report.
    if (cVehicle::IsEmergencyModelIndex(vehicle.GetModelIndex(false))) crime = kCrimeEmergencyTheft;
    player->Wanted().ReportCrime(crime, ped.GetPosition());
}

void cNewGetInVehicle::CleanUpModel(const cPed& ped, cVehicle& vehicle) const {
    if (!IsPlayerTypeId(ped.GetTypeId()) || cVehicle::IsEmergencyModelIndex(vehicle.GetModelIndex(false)) ||
        IsOneOf(vehicle.GetModelIndex(false), kKeepScriptedModels)) return;
    // The player has taken the vehicle, so driving orders left by a script must not steer it under
    // him.
    vehicle.SetScriptWander(false);
    vehicle.SetScriptControl(0);
}

// --- undoing ---

void cNewGetInVehicle::Undo(bool deleting) {
    // Serves both a reset, after which the task starts over, and its deletion. Each step tests its
    // own state first, so calling it twice or after a finished entry gives up nothing the ped
    // still uses.
    cPed* ped = Ped();
    cVehicle* vehicle = VehicleOrNull();
    // A climb cut short leaves the ped beside the door rather than inside.
    if (deleting && ped != nullptr && vehicle != nullptr && mState == kStateClimbIn && IsSeatIndex(mSeat) &&
        EntityAttachments().FindPartner(*ped) == vehicle) {
        // Has to come before the detach below, as the offset belongs to the attachment and can
        // place the ped only while that lasts.
        EntityAttachments().SetOffset(*ped, vehicle->GetDoorPointBeside(mSeat));
    }
    if (ped != nullptr) Detached(*ped);
    // A try cut short must not leave the bike unable to rest on its stand.
    if (auto* bike = dynamic_cast<cBike*>(vehicle); bike != nullptr && mState == kStateTryDoor) {
        bike->SetCanRest(true);
    }
    if (vehicle != nullptr && ped != nullptr) {
        cSeats& seats = vehicle->Seats();
        const bool seated = ped->GetVehicle() == vehicle;
        if (mState == kStateClimbIn && IsSeatIndex(mSeat)) {
            // A busy mark left behind would keep the seat closed to every later ped, because this
            // task is the one that set it.
            seats.SetBusy(mSeat, false);
            if (!seated && seats.GetAssigned(mSeat) == ped) seats.Vacate(mSeat);
        }
        if (mSeatReserved != 0 && !seated) {
            // On the way through another seat the ped may hold two at once, the step's and the
            // requested one. A seat is given up only if it is still this ped's and nobody sits in
            // it.
            for (const int32_t seat : {mSeat, mRequestedSeat}) {
                if (IsSeatIndex(seat) && seats.GetAssigned(seat) == ped && !seats.IsSeated(seat)) seats.Vacate(seat);
            }
            mSeatReserved = 0;
        }
        if (deleting && !seated) {
            // On deletion all seats are searched whatever mSeatReserved says, since holds are also
            // taken in SeatCheck, which does not set that flag.
            for (int32_t seat = 0; seat < cSeats::kSeatCount; ++seat) {
                if (seats.GetAssigned(seat) == ped && !seats.IsSeated(seat)) seats.Vacate(seat);
            }
        }
    }
    // Runs on any end of the task, so the camera taken over after a jack is given back even when
    // the ped got in.
    if (auto* player = mCameraPlayer.Get<cPlayer>()) {
        player->CamManager().FollowTarget(player, 0, false, 0, false, false);
        mCameraPlayer.Assign(nullptr);
    }
}

void cNewGetInVehicle::OnDelete() {
    Undo(true);
    iAITask::OnDelete();
}

void cNewGetInVehicle::Reset(sTaskContext&) {
    Undo(false);
    // The undoing is done at once, but the new choice waits for the next frame without a sub-task.
    // The near-door mark is not cleared here and so carries over into the new attempt.
    mState = kStateRestart;
    mRetried = 0;
    mRetryCount = 0;
    mHeldFrames = 0;
}

void cNewGetInVehicle::OnCollision(cEntity& other, const sContact& contact, uint8_t& proceed) {
    iAITask::OnCollision(other, contact, proceed);
    // Touching some other vehicle does not count. The mark lets a held walk turn into a direct
    // entry without the ped having reached a door.
    if (IsVehicleTypeId(other.GetTypeId()) && &other == mVehicle.Get<cEntity>()) mNearDoor = 1;
}

// --- the player ---

cGetInVehiclePlayer::cGetInVehiclePlayer(cPed* player, uint8_t flag) : cNewGetInVehicle(player, 1, flag, flag, 0, kOptions) {}

void cGetInVehiclePlayer::Process(sTaskContext& context, sTaskResult& result) {
    auto* player = dynamic_cast<cPlayer*>(context.ped);
    if (player == nullptr) {
        cNewGetInVehicle::Process(context, result);
        return;
    }
    const cPadActions layout = player->GetControlLayout();
    sProcessContext* record = result.record;

    const int32_t direction = layout.GetDirection();
    if ((mState == kStateFindVehicle || mState == kStateGotoDoor || mState == kStateOpenDoor) &&
        direction != kNoPadDirection) {
        // The pad direction is relative to the camera, so the camera's heading is added to get a
        // world heading.
        const int32_t heading = direction + CameraHeading(*player);
        const sShortVector forward = player->GetForward();
        const int64_t along = int64_t{forward.x} * FixedSin(heading) + int64_t{forward.y} * FixedCos(heading);
        // Negative means the pad points more than a quarter turn away from where the player faces:
        // pulling straight back cancels, while steering up to 90 degrees aside does not. Once he
        // is climbing in, the test is no longer made.
        if (along < 0) {
            if (SubTask() != nullptr) {
                // The abort is set on a copy, so the caller's context stays untouched while the
                // walk or animation is still told to stop.
                sTaskContext aborted = context;
                aborted.abort = 1;
                FinishSubTaskStep(aborted, result);
            }
            SetViewMode(result, player->GetVehicle() != nullptr ? kVehicleViewMode : kOnFootViewMode);
            result.End(0);
            return;
        }
    }

    // While the vault runs the entry itself stands still, so none of its distance or seat tests
    // can end it in mid-air. The vault's end is not the entry's: finished is cleared and the walk
    // starts again.
    if (mVaultRunning != 0) {
        RunSubTask(context, result);
        if (result.finished != 0) mVaultRunning = 0;
        FinishSubTaskStep(context, result);
        result.finished = 0;
        return;
    }

    sTaskContext copy = context;
    if (mState == kStateGotoDoor && record != nullptr) {
        // Sprinting needs ground or water under the player. The frame in which the key is let go
        // still passes the value on, so the walk sees the whole press.
        const bool mayMove = player->IsOnGround() || player->IsInWater();
        if (mayMove && layout.IsHeld(kActionSprint)) {
            record->sprintRequest = 1;
            copy.values[0] = 1;
        } else if (mayMove && layout.IsJustReleased(kActionSprint)) {
            record->sprintReleased = 1;
            copy.values[0] = 1;
        }
    }
    cNewGetInVehicle::Process(copy, result);
    if (result.remove == 0) {
        if (mState == kStateGotoDoor) {
            if (record != nullptr) record->attackRequest = layout.IsHeld(kActionAttack) ? 1 : 0;
            if (CanVault(context, result, false)) {
                // The vault needs the sub-task place the walk holds, so the walk is aborted first.
                // If the vault cannot start, the place stays empty and the next frame simply
                // starts a new walk.
                if (SubTask() != nullptr) {
                    sTaskContext aborted = context;
                    aborted.abort = 1;
                    FinishSubTaskStep(aborted, result);
                }
                if (StartVault(context)) mVaultRunning = 1;
            }
        } else if (record != nullptr) {
            record->playerBusy = 1;
        }
    }

    if (result.finished != 0) {
        // The base ends both a completed and a failed entry here, and for the player each is
        // reported as outcome 1. The vehicle view is what still depends on his really sitting
        // inside.
        result.outcome = 1;
        result.remove = 1;
        if (player->GetVehicle() != nullptr) SetViewMode(result, kVehicleViewMode);
        return;
    }
    // The vehicle view is asked for while he is still getting in. If the attempt then fails on
    // foot, End asks for the on-foot view again.
    if (mState == kStateEnterSeat || mState == kStateOpenDoor || mState == kStateClimbIn) {
        SetViewMode(result, kVehicleViewMode);
    }
}
