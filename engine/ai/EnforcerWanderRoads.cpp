/*
 * Patrols by car or on foot, looks out for a wanted player, and switches to a pursuit or an arrest
 * when it spots him. The constructors set the first state and attach its sub-task where they can;
 * from then on Process drives everything. Without a sub-task it has StartState create one for
 * mState. With one, it first asks WatchState for the next state, and a change aborts the sub-task,
 * so that the next call starts the new one. mTarget links the parts: WatchState or PlaceOnRoad
 * sets it, and the arrest tasks, the gun aiming and the give-up test read it.
 */
#include "engine/ai/EnforcerWanderRoads.h"

#include <algorithm>

#include "engine/ai/AimTurret.h"
#include "engine/ai/ArrestInCar.h"
#include "engine/ai/ArrestOnFoot.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/RollOutOfVehicle.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderPath.h"
#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/AISpline.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/TrafficAwareness.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SimpleMover.h"

namespace {

constexpr uint8_t kMayChat = 1;
// Ahead of the police car, and two forward axes within 45 and 60 degrees.
constexpr int64_t kAheadDot = 1;
// Dot2D does not shift its result, so two unit axes of 4096 give up to 4096 * 4096 = 16777216.
// 0xB4FFFF is 11862015, about 0.707 of that, the cosine of 45 degrees; 0x800FFF is 8392703, about
// 0.5, the cosine of 60.
constexpr int64_t kSameWayDot = 0xB4FFFF;
constexpr int64_t kCloseWayDot = 0x800FFF;
constexpr int32_t kBehindSpeed = 10 * kFixedOne;
constexpr int32_t kOvertakeSpeed = 10 * kFixedOne;

bool HasWantedMark(const cPed& ped) { return (ped.PedFlags2() & cPed::kFlag2PoliceMayFightBack) != 0; }

// Squared so that it compares with DistanceSquared without a root. It needs 64 bits: a range of
// 20.0 is 81920, and its square, 6710886400, no longer fits in 32.
int64_t WeaponRangeSquared(const cEntity& officer) {
    const int64_t range = officer.GetWeaponRange();
    return range * range;
}

int64_t Dot2D(const sShortVector& a, const sShortVector& b) { return int64_t{a.x} * b.x + int64_t{a.y} * b.y; }

}  // namespace

cEnforcerWanderRoads::cEnforcerWanderRoads(cVehicle* vehicle, const sWanderRoute& route, uint8_t orderOut)
    : iAITask(kOptions), mState(kStateCruise), mOrderOut(orderOut) {
    // Without a vehicle no sub-task is attached, and the first Process leaves the choice to
    // StartState.
    if (vehicle == nullptr) return;
    Adopt(CreateDefaultDrivingTaskOnRoute(*vehicle, route, true));
    vehicle->SetEngineRunning(true);
}

cEnforcerWanderRoads::cEnforcerWanderRoads(AINodeRef nodeA, AINodeRef nodeB, uint8_t orderOut)
    : iAITask(kOptions), mState(kStateOnFoot), mOrderOut(orderOut) {
    Adopt(new cWanderPath(nodeA, nodeB, Options(), kMayChat, 0));
}

cEnforcerWanderRoads::cEnforcerWanderRoads(cPed* ped, uint32_t options, uint8_t orderOut)
    : iAITask(options), mState(kStateOnFoot), mOrderOut(orderOut) {
    if (ped != nullptr) Adopt(new cWanderPath(ped, options, kMayChat));
}

// The given options apply to this task alone; the driving sub-task gets kCruiseOptions, the same
// as when StartState renews the cruise.
cEnforcerWanderRoads::cEnforcerWanderRoads(cVehicle* vehicle, uint32_t options, uint8_t orderOut)
    : iAITask(options), mState(kStateCruise), mOrderOut(orderOut) {
    if (vehicle == nullptr) return;
    vehicle->SetCruiseSpeed(cVehicle::GetCruiseSpeedLevel(kPatrolCruiseLevel));
    Adopt(CreateDefaultDrivingTask(*vehicle, kCruiseOptions, true));
}

cEnforcerWanderRoads::cEnforcerWanderRoads(cVehicle* vehicle, const sWanderRoute& route, cPed* target, uint8_t orderOut)
    : iAITask(kOptions), mState(kStatePursue), mOrderOut(orderOut) {
    if (vehicle == nullptr) return;
    PlaceOnRoad(*vehicle, route, target);
}

// A constructor has no context to pass on, so a bare one is built that names this task as both the
// current task and the root. A null task is ignored and leaves the patrol without a sub-task.
void cEnforcerWanderRoads::Adopt(iAITask* first) {
    if (first == nullptr) return;
    sTaskContext context;
    context.task = this;
    context.root = this;
    SetSubTask(context, first);
}

// Puts the car on its lane at the route's distance, gives it a starting speed that suits where the
// target's ride is, and attaches the pursuit.
void cEnforcerWanderRoads::PlaceOnRoad(cVehicle& vehicle, const sWanderRoute& route, cPed* target) {
    const cEntity* driver = vehicle.Seats().GetAssigned(0);
    // Either a police driver in seat 0 or the vehicle's own flag bit makes this a police
    // placement, so a car without a driver can count too.
    const bool police = (driver != nullptr && IsPedTypeId(driver->GetTypeId()) &&
                         static_cast<const cPed*>(driver)->GetPedType() == cPed::kPoliceType) ||
                        (vehicle.FlagsBByte() & 1u) != 0;
    const int32_t t = LinkFractionAt(route.from, route.to, route.distance);
    cAISpline spline;
    // The spline lives only for the placement: police mode chooses through
    // the network's own rules here, so it needs no owner.
    spline.Start(route.from, route.to, nullptr, t, route.lane, route.speedClass,
                 police ? cAISpline::kChooseSwitchedOff : 0, sAITarget::kNoJitter);
    sFixedVector point{};
    sFixedVector direction{};
    spline.GetPositionAndTangent(point, direction);
    // The heading has to be set before GetForward is read below, or the comparison with the
    // target's ride would use the old direction. The height stays as it was.
    vehicle.SetHeading(HeadingOf(direction));
    vehicle.SetPosition({point.x, point.y, vehicle.GetPosition().z});

    if (vehicle.IsAlive() && target != nullptr) {
        if (const cEntity* ride = target->GetVehicle()) {
            const sShortVector forward = vehicle.GetForward();
            const sFixedVector& at = ride->GetPosition();
            // Length of the offset to the ride along the car's forward axis. With forward (4096,
            // 0) and the ride 10.0 further along x, 4096 * 40960 >> 12 gives 40960, which is 10.0
            // ahead; a negative value means the ride is behind.
            const int64_t ahead =
                (int64_t{forward.x} * (at.x - point.x) + int64_t{forward.y} * (at.y - point.y)) >> kFixedShift;
            const int64_t sameWay = Dot2D(forward, ride->GetForward());
            // Minus one means that the velocity is left alone, which happens when the two do not
            // face roughly the same way. A ride behind gives 10.0. A ride ahead gives its own
            // speed plus 10.0, so one doing 15.0 is approached at 25.0. The root of the squared
            // fixed-point length is again a fixed-point speed.
            int32_t speed = -1;
            if (ahead < kAheadDot && sameWay > kSameWayDot) speed = kBehindSpeed;
            if (ahead >= kAheadDot && sameWay > kCloseWayDot) {
                speed = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(GetEntityVelocity(*ride))))) +
                        kOvertakeSpeed;
            }
            if (speed >= 0) {
                vehicle.SetVelocity({static_cast<int32_t>(int64_t{direction.x} * speed >> kFixedShift),
                                     static_cast<int32_t>(int64_t{direction.y} * speed >> kFixedShift), 0});
                vehicle.SyncWheels();
            }
        }
    }
    mTarget.SetEntity(target);
    // At the pursuit's speed, as a patrol that spots him drives: the car
    // would otherwise keep the crawl it was made with.
    vehicle.SetCruiseSpeed(cVehicle::GetCruiseSpeedLevel(kPursuitCruiseLevel));
    if (auto* pursuit = new cArrestInCar(mTarget, mOrderOut)) Adopt(pursuit);
    if (cVehicle::IsEmergencyModelIndex(vehicle.GetModelIndex(false)) && vehicle.GetModelIndex(false) != kSilentModel) {
        vehicle.SetSirenOn(true);
    }
}

// Returns the player if he is marked, wanted and within reach of this observer, otherwise null.
// Distance is measured from the observer, which may be the car, while the weapon range comes from
// the officer when there is one.
cPlayer* cEnforcerWanderRoads::SpotPlayer(const cEntity& observer, const cPed* officer) {
    cPlayer* player = observer.GetPlayer();
    if (player == nullptr || !HasWantedMark(*player)) return nullptr;
    const int32_t wanted = player->GetWantedLevel();
    if (wanted < 1) return nullptr;
    const cEntity& hidden = VehicleOrSelf(*player);
    const int64_t distance = DistanceSquared(player->GetPosition(), observer.GetPosition());
    const cEntity& watcher = officer != nullptr ? static_cast<const cEntity&>(*officer) : observer;
    // A player in the water, or whose vehicle is, counts only for an observer on dry ground within
    // weapon range.
    if (hidden.IsInWater()) {
        if (observer.IsInWater()) return nullptr;
        if (distance > WeaponRangeSquared(watcher)) return nullptr;
    }
    // The spotting distance limits wanted level 1; from level 2 up, a player on land is spotted at
    // any distance.
    if (wanted == 1 && distance > kSpotSquared) return nullptr;
    return player;
}

// Stricter than IsValid: the target must be of the entity kind and its entity must still be there.
bool cEnforcerWanderRoads::HasEntityTarget() const {
    return mTarget.IsValid() && (mTarget.Kind() & sAITarget::kFlagEntity) != 0 && mTarget.entity.Get<cEntity>() != nullptr;
}

// True when the target has taken to the water out of the officer's reach. A target on land is not
// given up here, however far away it is.
bool cEnforcerWanderRoads::IsGivingUp(cPed* officer) const {
    cEntity* entity = mTarget.entity.Get<cEntity>();
    if (entity == nullptr || !IsPedTypeId(entity->GetTypeId())) return false;
    const auto* target = static_cast<const cPed*>(entity);
    if (!VehicleOrSelf(*target).IsInWater()) return false;
    // The gun is selected before the range is read below, so the test uses the weapon the officer
    // holds after the switch. This makes the query change the officer's inventory.
    if (officer != nullptr) officer->GetWeaponInventory().SelectWeapon(kGunWeapon);
    if (officer == nullptr) return true;
    return officer->IsInWater() ||
           DistanceSquared(officer->GetPosition(), target->GetPosition()) > WeaponRangeSquared(*officer);
}

// Turns the vehicle's gun to the target at each call and fires when the cooldown has run out. The
// cooldown counts down even when the vehicle has no gun matrix or there is no record to write to.
void cEnforcerWanderRoads::AimGuns(sTaskContext& context, sTaskResult& result, cVehicle& vehicle) {
    // Held at zero because the shot is tested with an exact comparison; a remainder smaller than
    // the step would otherwise jump past it.
    mFireCooldown = static_cast<int16_t>(std::max(mFireCooldown - kFireCooldownStep, 0));
    sFixedMatrix gun{};
    bool found = false;
    vehicle.GetGunMatrix(gun, found);
    if (!found || result.record == nullptr) return;
    const bool fire = mFireCooldown == 0;
    AimTurret(context, *result.record, mTarget, fire, gun.t);
    if (!fire) return;
    const cEntity* entity = mTarget.entity.Get<cEntity>();
    const bool inVehicle = entity != nullptr && IsPedTypeId(entity->GetTypeId()) &&
                           static_cast<const cPed*>(entity)->GetVehicle() != nullptr;
    mFireCooldown = static_cast<int16_t>((inVehicle ? kCooldownInVehicle : kCooldownOnFoot) + Random16A(60) / 4);
}

// A vehicle running this task without a ped counts as driven, so a null officer gives true.
bool cEnforcerWanderRoads::IsDriving(const cPed* officer, const cVehicle& vehicle) {
    return officer == nullptr || vehicle.Seats().GetSeatOf(officer) == 0;
}

// Does nothing for models that are not emergency vehicles and for kSilentModel, whichever way the
// siren is to be switched.
void cEnforcerWanderRoads::SetSiren(cVehicle& vehicle, bool on) {
    const int32_t model = vehicle.GetModelIndex(false);
    if (cVehicle::IsEmergencyModelIndex(model) && model != kSilentModel) vehicle.SetSirenOn(on);
}

// Returns the state to be in next and leaves mState alone, because Process needs the difference to
// know that the running sub-task must be aborted. It does set mTarget, the siren and the record on
// the way.
uint8_t cEnforcerWanderRoads::WatchState(sTaskContext&, sTaskResult& result, cPed* officer, cVehicle* vehicle) {
    sProcessContext* record = result.record;
    switch (mState) {
        case kStateCruise: {
            if (vehicle == nullptr) return kStateGetVehicle;
            // A passenger neither watches nor touches the siren; that is left to whoever sits in
            // seat 0.
            if (!IsDriving(officer, *vehicle)) return mState;
            cPlayer* spotted = SpotPlayer(*vehicle, officer);
            SetSiren(*vehicle, spotted != nullptr);
            if (spotted == nullptr) return mState;
            mTarget.SetEntity(spotted);
            return kStatePursue;
        }
        case kStateOnFoot: {
            if (vehicle != nullptr) return kStateCruise;
            if (record != nullptr) record->NarrowSpeedBand(1, 1);
            cPlayer* spotted = officer != nullptr ? SpotPlayer(*officer, officer) : nullptr;
            if (spotted == nullptr) return mState;
            mTarget.SetEntity(spotted);
            return kStateArrestOnFoot;
        }
        case kStatePursue:
        case kStateArrestOnFoot:
            if (record != nullptr) {
                record->pursuit = 1;
                record->NarrowSpeedBand(2, 2);
            }
            // The give-up test comes after the validity test, so IsGivingUp looks at a valid
            // target. Both lead back to the patrol: by car if there is one, otherwise through
            // getting one.
            if (!mTarget.IsValid() || IsGivingUp(officer)) return vehicle != nullptr ? kStateCruise : kStateGetVehicle;
            // Losing the car breaks off a pursuit but not an arrest on foot, which needs none.
            if (mState == kStatePursue && vehicle == nullptr) return kStateGetVehicle;
            return mState;
        // The remaining states have nothing to watch for and last until their sub-task is done.
        default: return mState;
    }
}

// Makes an officer on foot dive aside from a driven car that is near, faster than he is and coming
// his way. The obstacle query uses the player's road context, so without a player nothing is done.
void cEnforcerWanderRoads::Dodge(cPed& officer) const {
    if (officer.GetVehicle() != nullptr || officer.IsAttached()) return;
    cPlayer* player = officer.GetPlayer();
    if (player == nullptr) return;
    sObstacleAhead ahead;
    if (!QueryObstacleAhead(&player->RoadContext(), officer, ahead, kObstacleVehicles, nullptr)) return;
    cEntity* car = ahead.obstacle;
    if (car == nullptr || !IsVehicleTypeId(car->GetTypeId()) || car->GetDriver() == nullptr) return;
    const sFixedVector& from = car->GetPosition();
    const sFixedVector& to = officer.GetPosition();
    if (!IsWithinDistance(from, to, kDodgeRange)) return;
    const sFixedVector velocity = GetEntityVelocity(*car);
    if (LengthSquared(velocity) <= LengthSquared(GetEntityVelocity(officer))) return;
    // Positive when the car's velocity points towards the officer. A car moving along +x with the
    // officer at a greater x gives a positive product; once it has passed him the sign turns and
    // no dive is made.
    const int64_t towards = int64_t{velocity.x} * (to.x - from.x) + int64_t{velocity.y} * (to.y - from.y);
    if (towards <= 0) return;
    const sShortVector right = car->GetRight();
    // The dive goes along the car's right axis or straight against it, picked at random, and so
    // across its path.
    const int32_t side = Random16A(2) != 0 ? 1 : -1;
    auto* dive = new cRollOutOfVehicle(sFixedVector{right.x * side, right.y * side, 0}, kDiveOptions, nullptr, false);
    // A refused task was not taken over, so it is deleted here.
    if (dive != nullptr && !officer.GiveTask(dive, cTaskManager::kSecondarySlot, false)) delete dive;
}

// Creates the sub-task for mState, first correcting a state that does not fit the vehicle at hand.
// A pursuit without a car, for example, becomes kStateGetVehicle in the first pass, and the second
// pass creates the task for getting in.
void cEnforcerWanderRoads::StartState(sTaskContext& context, cPed* officer, cVehicle* vehicle) {
    // Each pass starts a task or moves to a state that does not lead back
    // within the same frame, so the loop ends within a few passes.
    for (int32_t pass = 0; pass < 4; ++pass) {
        iAITask* task = nullptr;
        switch (mState) {
            case kStateGetVehicle:
                if (vehicle != nullptr) {
                    mState = kStateCruise;
                    continue;
                }
                if (officer != nullptr) {
                    const cEntity* entity = mTarget.entity.Get<cEntity>();
                    const bool seated = entity != nullptr && IsPedTypeId(entity->GetTypeId()) &&
                                        static_cast<const cPed*>(entity)->GetVehicle() != nullptr;
                    task = new cNewGetInVehicle(officer, 0, 0, seated ? 1 : 0, 1, kGetInOptions);
                }
                break;
            case kStateCruise:
                if (vehicle == nullptr) {
                    mState = kStateOnFoot;
                    continue;
                }
                // A passenger gets no sub-task, so Process comes back here at each call until he
                // is the driver.
                if (!IsDriving(officer, *vehicle)) return;
                vehicle->SetCruiseSpeed(cVehicle::GetCruiseSpeedLevel(kPatrolCruiseLevel));
                task = CreateDefaultDrivingTask(*vehicle, kCruiseOptions, true);
                break;
            case kStateOnFoot:
                if (vehicle != nullptr) {
                    mState = kStateCruise;
                    continue;
                }
                if (officer != nullptr) task = new cWanderPath(officer, Options(), kMayChat);
                break;
            case kStatePursue:
                if (vehicle == nullptr) {
                    mState = kStateGetVehicle;
                    continue;
                }
                vehicle->SetCruiseSpeed(cVehicle::GetCruiseSpeedLevel(kPursuitCruiseLevel));
                task = new cArrestInCar(mTarget, mOrderOut);
                break;
            case kStateArrestOnFoot: task = new cArrestOnFoot(mTarget); break;
            // Starts nothing itself: it picks a state from the target and the vehicle, and the
            // next pass acts on it. A valid target that is not an entity keeps a vehicle waiting
            // in this state.
            case kStateRedecide:
                if (mTarget.IsValid()) {
                    const bool onFoot = officer != nullptr && vehicle == nullptr;
                    if (onFoot) {
                        mState = HasEntityTarget() ? kStateArrestOnFoot : kStateOnFoot;
                        continue;
                    }
                    if (HasEntityTarget()) {
                        mState = kStatePursue;
                        continue;
                    }
                    return;
                }
                mState = vehicle == nullptr ? kStateGetVehicle : kStateCruise;
                continue;
            default: return;
        }
        if (task != nullptr) SetSubTask(context, task);
        return;
    }
}

void cEnforcerWanderRoads::Process(sTaskContext& context, sTaskResult& result) {
    cPed* officer = context.ped;
    auto* vehicle = dynamic_cast<cVehicle*>(context.vehicle);
    result.finished = 0;
    result.remove = 0;
    if (officer != nullptr && !officer->IsAlive()) {
        result.End(0);
        return;
    }
    if (vehicle == nullptr) {
        // Being without a vehicle is allowed only when mOrderOut is set, which holds for a patrol
        // that began on foot as well.
        if (mOrderOut == 0) {
            result.End(0);
            return;
        }
    } else {
        if (result.record != nullptr) SetDetailRequestForVehicle(*vehicle, *result.record);
        SetScriptWanderOption(*this, *vehicle);
    }

    if (mTarget.IsValid()) {
        // An unusable target ends the whole task, not just the pursuit.
        if (!mTarget.IsEntityTargetUsable(true, false)) {
            result.End(0);
            return;
        }
        if (vehicle != nullptr && HasEntityTarget()) AimGuns(context, result, *vehicle);
    }

    if (SubTask() == nullptr) {
        StartState(context, officer, vehicle);
        return;
    }

    const uint8_t next = WatchState(context, result, officer, vehicle);
    cWeakRef kept;
    kept.Assign(vehicle);
    sTaskContext sub = context;
    sTaskResult step;
    // The sub-task reports into a result of its own, so its finished and remove flags do not end
    // the patrol, while the record is shared for the driving values.
    step.record = result.record;
    if (next != mState) {
        // The old sub-task gets one last step with abort set so that it can wind up, and whatever
        // is left is deleted. The flag is set in a copy, so the caller's context stays unchanged.
        sub.abort = 1;
        RunSubTask(sub, step);
        FinishSubTaskStep(sub, step);
        DeleteSubTasks();
        // The patrol goes back to watching with the siren off.
        if (vehicle != nullptr && next == kStateCruise) SetSiren(*vehicle, false);
        mState = next;
    } else {
        RunSubTask(sub, step);
        const bool done = step.finished != 0;
        const bool succeeded = done && step.outcome == 1;
        FinishSubTaskStep(sub, step);
        if (done) {
            if (SubTask() != nullptr) DeleteSubTasks();
            // A pursuit or arrest goes back to the patrol whatever its outcome, whereas getting in
            // decides between car and foot. A finished cruise or walk keeps its state, and the
            // next call starts a fresh one.
            if (mState == kStatePursue || mState == kStateArrestOnFoot) {
                mState = vehicle != nullptr ? kStateCruise : kStateGetVehicle;
                if (vehicle != nullptr) SetSiren(*vehicle, false);
            } else if (mState == kStateGetVehicle) {
                mState = succeeded ? kStateCruise : kStateOnFoot;
            }
        }
    }
    // Ends the task if the vehicle went away during the sub-task's step. The raw pointer cannot
    // show that, so the weak reference is asked; a patrol that had no vehicle to begin with
    // passes.
    if (vehicle != nullptr && kept.Get<cEntity>() == nullptr) {
        result.End(0);
        return;
    }
    if (mState == kStateOnFoot && officer != nullptr) Dodge(*officer);
    result.finished = 0;
    result.remove = 0;
}
