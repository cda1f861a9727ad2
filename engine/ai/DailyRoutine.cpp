#include "engine/ai/DailyRoutine.h"

#include <algorithm>

#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/DriveAsCloseAsPossible.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/ai/UseAttractor.h"
#include "engine/ai/WanderPath.h"
#include "engine/core/Process.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Attractors.h"
#include "engine/peds/Collective.h"
#include "engine/peds/DoorAttractor.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/QueueAttractor.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"
#include "engine/world/Physical.h"

namespace {

// The routine's attractor search kind: it lets the ped search whether or
// not its may-use byte is set.
constexpr int32_t kRoutineSearchKind = 2;
// The ped attractor categories of the searches: attractor B in a vehicle
// (rows 2 and 3) and on foot (rows 5 and 6), then attractor A (rows 1 and
// 4).
constexpr int32_t kModeBSeated = 7;
constexpr int32_t kModeBOnFoot = 8;
constexpr int32_t kModeASeated = 1;
constexpr int32_t kModeAOnFoot = 4;
// Vehicles no ped takes for its routine.
constexpr int32_t kExcludedModels[] = {3, 4, 6, 7, 8, 13, 18, 34, 37};
constexpr uint32_t kPhaseMask = 7;
// The cruise speed: between cruise levels 2 and 3 by a roll of 0-9.
constexpr int32_t kCruiseRolls = 10;
constexpr int32_t kFastCruiseLevel = 3;
constexpr int32_t kSlowCruiseLevel = 2;
constexpr uint8_t kWanderChat = 1;
// The attractor type that records its user when taken as attractor A.
constexpr int32_t kDoorAttractorType = 10;

cVehicle* AsVehicle(cEntity* entity) {
    return entity != nullptr && IsVehicleTypeId(entity->GetTypeId()) ? static_cast<cVehicle*>(entity) : nullptr;
}

// The vehicle the entity sits in; a vehicle running the routine itself.
cVehicle* SeatVehicle(cEntity& entity, cPed* ped) {
    return ped != nullptr ? AsVehicle(ped->GetVehicle()) : AsVehicle(&entity);
}

// At the wheel: seated in seat 0, not only holding it on the way in (the
// busy bit stays set while seated, so it tells nothing here). A vehicle
// running the routine itself is its own driver.
bool IsAtWheel(cEntity& entity, cPed* ped) {
    const cVehicle* vehicle = SeatVehicle(entity, ped);
    return vehicle != nullptr &&
           (ped == nullptr || (vehicle->Seats().GetOccupant(0) == ped && !vehicle->Seats().IsVirtual(0)));
}

int32_t EffectiveWantedLevel(const cEntity& entity) {
    const cPlayer* player = PlayerTable().Get(entity.GetPlayerIndex());
    return player != nullptr ? player->Wanted().GetEffectiveLevel() : 0;
}

// The ped-information byte that lets a ped use its own vehicle (and gives
// its friends a group of five). Byte 37 of the in-memory record follows
// the record's three leading pointers; it is the kind entry's byte 25.
bool UsesOwnVehicle(const cPed& ped) {
    const cPedInfo& info = PedInfo();
    const sPedInfoRecord* record = info.IsLoaded() ? info.GetPedInfoRecord(ped.GetPedType(), ped.GetPedModel()) : nullptr;
    return record != nullptr && record->look1 != 0;
}

// The routine's searches are of kind 2 (from a vehicle they reach as far
// for their near distance as for the search), each with its category. The
// routine looks all round, as its vehicle search does.
cEntity* FindRoutineAttractor(cPed& ped, int32_t category) {
    bool near = false;
    cEntity* found = ped.FindAttractor(kRoutineSearchKind, category, near, true);
    if (found == nullptr) return nullptr;
    if (!ped.CanUseAttractorKind(kRoutineSearchKind) || !AttractorAdmits(ped, *found)) return nullptr;
    return found;
}

// The friend group a routine makes gives the routine's own ped no orders,
// neither when it makes him its leader nor when he leaves it: an order
// lands in his primary slot, where it would replace the routine itself
// (and the walk or drive it runs, and the option it has just taken) when
// the group forms, and whatever task took the routine's place when he
// leaves. The members who join are still told to follow him.
class cLeaderUnordered {
public:
    explicit cLeaderUnordered(cCollective& group) : mGroup(group), mIssued(group.IssuesTasks()) {
        group.SetIssuesTasks(false);
    }
    ~cLeaderUnordered() { mGroup.SetIssuesTasks(mIssued); }
    cLeaderUnordered(const cLeaderUnordered&) = delete;
    cLeaderUnordered& operator=(const cLeaderUnordered&) = delete;

private:
    cCollective& mGroup;
    bool mIssued;
};

// The wander resumes at the home position when one is stored, else where
// the ped stands.
iAITask* MakeWanderer(cPed& ped, int32_t homeX, int32_t homeY) {
    if (homeX == 0 && homeY == 0) return new cWanderPath(&ped, kTaskOptionsCommon, kWanderChat);
    return new cWanderPath(sFixedVector{homeX, homeY, ped.GetPosition().z}, kTaskOptionsCommon, kWanderChat);
}

}  // namespace

cDailyRoutine::cDailyRoutine(uint32_t activity, iAITask* wrapped) : iAITask(kTaskOptionsCommon), mActivity(activity) {
    if (wrapped == nullptr) return;
    sTaskContext context;
    context.task = this;
    SetSubTask(context, wrapped);
}

cDailyRoutine::cDailyRoutine(iAITask* inner, cEntity* entered) : cDailyRoutine(kUseAttractor, inner) {
    mVehicle.Assign(entered);
    if (entered == nullptr) return;
    mHome[0] = entered->GetPosition().x;
    mHome[1] = entered->GetPosition().y;
}

cCollective* cDailyRoutine::FriendGroup() const {
    cWeakPtrTarget* target = mFriendGroup.Target();
    return target != nullptr ? dynamic_cast<cCollective*>(target) : nullptr;
}

cAttractor* cDailyRoutine::FriendAttractor() const { return dynamic_cast<cAttractor*>(mFriendAttractor.Get<cEntity>()); }

bool cDailyRoutine::CountDown(const cEntity& entity) {
    if (mTimer == 0) return false;
    const uint32_t step = 1u << entity.UpdateShift();
    mTimer = static_cast<uint16_t>(mTimer > step ? mTimer - step : 0);
    return mTimer == 0;
}

void cDailyRoutine::Process(sTaskContext& context, sTaskResult& result) {
    cPed* ped = context.ped;
    cEntity* entity = ped != nullptr ? ped : context.vehicle;
    mPed.Assign(ped);
    if (entity == nullptr || !entity->IsAlive()) {
        result.End(1);
        return;
    }
    // Moved out of the driver's seat while he drives around (someone else
    // took the wheel): his drive would go on steering the vehicle under its
    // new driver. A ped the population owns sits on as a passenger; one a
    // script holds is the script's to move, so the routine gives him up.
    const bool driving = mActivity == kDriveAround || mActivity == kDriveAroundKinematic;
    if (driving && ped != nullptr && !ped->IsAmbient() && SeatVehicle(*entity, ped) != nullptr &&
        !IsAtWheel(*entity, ped)) {
        result.End(0);
        return;
    }
    const bool expired = CountDown(*entity);
    if (expired) {
        if (EffectiveWantedLevel(*entity) >= kStopWantedLevel) {
            result.End(0);
            return;
        }
        mTimer = kStartTimer;
    }
    sOptions found;
    uint32_t next = ChooseNext(context, *entity, expired, found);
    // A player got into the vehicle he was walking up to: his get-in would
    // pull the player out of it and drive off with it. He gives it up.
    if (mActivity == kGetIntoVehicle && next == kGetIntoVehicle && ped != nullptr && ped->GetVehicle() == nullptr) {
        const cVehicle* chosen = AsVehicle(mVehicle.Get<cEntity>());
        if (chosen != nullptr && chosen->IsPlayersVehicle()) {
            mVehicle.Assign(nullptr);
            mTimer = kStartTimer;
            next = kDecide;
        }
    }

    if (SubTask() != nullptr) {
        const bool abort = next != mActivity;
        sTaskContext own = context;
        own.task = this;
        if (abort) own.abort = 1;
        RunSubTask(own, result);
        const bool ended = abort || result.finished != 0 || result.remove != 0;
        if (!ended) return;
        if (mActivity == kWanderOnFoot && SubTask() != nullptr) StoreHome(*SubTask());
        // A sub-task that reported done goes whether or not it asked to.
        result.remove = 1;
        FinishSubTaskStep(own, result);
        if (!abort) next = AfterSubTaskEnded(context, ped);
    }
    mActivity = next;
    StartActivity(context, *entity, ped, found);
}

uint32_t cDailyRoutine::Decision(const cEntity* entity, const cPed* ped) {
    if (entity == nullptr) return kWanderOnFoot;
    if (ped == nullptr) return kDriveAround;
    return ped->GetVehicle() != nullptr ? kDriveAround : kWanderOnFoot;
}

uint32_t cDailyRoutine::ChooseNext(sTaskContext& context, cEntity& entity, bool expired, sOptions& found) {
    switch (mActivity) {
        case kUseAttractorA:
        case kUseAttractorB:
            if (!expired) return mActivity;
            mTimer = kStartTimer;
            return kDecide;
        case kDriveAround:
        case kDriveAroundKinematic:
            if (SeatVehicle(entity, context.ped) != nullptr && !IsAtWheel(entity, context.ped)) return kStaySeated;
            [[fallthrough]];
        case kWanderOnFoot:
        case kIdleOnFoot:
            if (!expired) return mActivity;
            LookForFriends(entity);
            return TakeOption(context, entity, found);
        case kStaySeated:
            if (cVehicle* vehicle = SeatVehicle(entity, context.ped)) {
                // Held in his seat (a script's driver whose car does its own
                // driving): a standing car does not send him out.
                if (context.ped != nullptr && context.ped->StaysSeated()) return kStaySeated;
                return vehicle->GetSpeedSquared() < kGetOutSpeedSquared ? kGetOut : kStaySeated;
            }
            return Decision(&entity, context.ped);
        case kDecide: return Decision(&entity, context.ped);
        default: return mActivity;
    }
}

void cDailyRoutine::Bump(size_t option) {
    uint8_t& count = mChoiceCounts[option];
    count = static_cast<uint8_t>(count + 1 >= kCounterWrap ? 0 : count + 1);
}

uint32_t cDailyRoutine::TakeOption(sTaskContext& context, cEntity& entity, sOptions& found) {
    cPed* ped = context.ped;
    if (cVehicle* own = SeatVehicle(entity, ped)) mVehicle.Assign(own);
    if (ped != nullptr) {
        const bool seated = ped->GetVehicle() != nullptr;
        // An attractor is used on foot: from a seat the drive to it ends
        // with him getting out, which a ped held in his seat does only
        // when he is told to.
        if (!seated || !ped->StaysSeated()) {
            found.attractorB = FindRoutineAttractor(*ped, seated ? kModeBSeated : kModeBOnFoot);
            found.attractorA = FindRoutineAttractor(*ped, seated ? kModeASeated : kModeAOnFoot);
        }
        found.vehicle = LookForVehicle(context, *ped);
    }
    const bool present[3] = {found.vehicle != nullptr, found.attractorA != nullptr, found.attractorB != nullptr};
    size_t best = mChoiceCounts.size();
    for (size_t option = 0; option < mChoiceCounts.size(); ++option) {
        if (present[option] && (best == mChoiceCounts.size() || mChoiceCounts[option] < mChoiceCounts[best])) {
            best = option;
        }
    }
    if (best == mChoiceCounts.size()) return mActivity;
    Bump(best);
    static constexpr uint32_t kActivityOf[3] = {kGetIntoVehicle, kUseAttractorA, kUseAttractorB};
    return kActivityOf[best];
}

cVehicle* cDailyRoutine::LookForVehicle(sTaskContext& context, cPed& ped) {
    const bool ownVehicle = UsesOwnVehicle(ped);
    const bool animated = ped.GetPedVariant() != 0;
    const bool phaseOpen = (ped.UpdatePhase() & kPhaseMask) == 0;
    if (cVehicle* held = AsVehicle(mVehicle.Get<cEntity>())) {
        if (ownVehicle) return held;
        if ((animated && phaseOpen) || held->Seats().IsEmpty()) return held;
    }
    // The seat-less search passes over boats, bikes and open vehicles.
    sEnterableFilter filter;
    filter.seatless = true;
    filter.maxDistance = kVehicleSearchRange;
    for (const int32_t model : kExcludedModels) filter.models.Set(model, false);
    sTaskContext own = context;
    own.ped = &ped;
    sEnterableVehicle best;
    FindNearestEnterableVehicle(own, !(ownVehicle || (animated && phaseOpen)), best, filter);
    if (best.vehicle != nullptr) return best.vehicle;

    filter.maxDistance = kFriendVehicleSearchRange;
    filter.driverPedType = ped.GetPedType();
    FindNearestEnterableVehicle(own, false, best, filter);
    cVehicle* vehicle = best.vehicle;
    if (vehicle == nullptr) return nullptr;
    // A seated ped finds the car it drives by its own type; that car is not
    // told to stop for it.
    if (vehicle != ped.GetVehicle() && Random16A(100) < kStopForPedPercent) {
        auto* stop = new cDirectVehicleControl(kStopForPedMode, kStopForPedFrames, kTaskOptionsCommon,
                                               static_cast<uint16_t>(-vehicle->GetHeading()), vehicle->GetPosition());
        if (stop != nullptr && !cPed::GiveTask(*vehicle, stop, cTaskManager::kSecondarySlot, false)) delete stop;
    }
    return vehicle;
}

void cDailyRoutine::LookForFriends(cEntity& entity) {
    if (GatheringAttractorCount() >= kGatheringLimit) return;
    if (EntityPool(kAttractorsPool).FreeCount() == 0 || CollectivePool().FreeCount() <= 2) return;
    if (!IsPedTypeId(entity.GetTypeId()) || entity.GetCollective() != nullptr) return;
    auto& ped = static_cast<cPed&>(entity);
    auto* attractor = new cQueueAttractor(&ped, nullptr, kFriendQueueMode);
    if (attractor == nullptr) return;
    auto* group = new cCollective();
    if (group == nullptr) {
        attractor->Delete(true);
        return;
    }
    attractor->SetPlayerIndex(ped.GetPlayerIndex());
    attractor->SetType(kFriendAttractorType);
    attractor->SetPosition(ped.GetPosition());
    attractor->SetHeading(ped.GetHeading());
    AttachOwner(*attractor, ped, {}, 0);
    group->AddMember(ped);
    {
        const cLeaderUnordered unordered(*group);
        group->SetLeader(&ped);
    }
    // The group's size (5 for peds that use their own vehicle, else 4) is
    // the joining rule's, which the group keeps no field for yet.
    mFriendGroup.Assign(group);
    mFriendAttractor.Assign(attractor);
    ped.SetGaitOverride(cPed::kGaitOverrideWalk);
}

uint32_t cDailyRoutine::AfterSubTaskEnded(sTaskContext& context, cPed* ped) {
    cVehicle* vehicle = ped != nullptr ? AsVehicle(ped->GetVehicle()) : AsVehicle(context.vehicle);
    switch (mActivity) {
        case kGetIntoVehicle:
            if (vehicle != nullptr && ped != nullptr) {
                mTimer = kSettleTimer;
                return vehicle->Seats().GetSeatOf(ped) == 0 ? kDriveAround : kStaySeated;
            }
            mTimer = kStartTimer;
            return kDecide;
        case kUseAttractorA:
        case kUseAttractorB: {
            mTimer = kSettleTimer;
            if (ped != nullptr && ped->GetVehicle() == nullptr) {
                if (cVehicle* found = LookForVehicle(context, *ped)) {
                    mVehicle.Assign(found);
                    Bump(kOptionVehicle);
                    return kGetIntoVehicle;
                }
            }
            return vehicle != nullptr ? kDriveAround : kWanderOnFoot;
        }
        case kGetOut:
            if (vehicle != nullptr) {
                mTimer = kStartTimer;
                return kDecide;
            }
            mTimer = kSettleTimer;
            return kWanderOnFoot;
        default: return kDecide;
    }
}

void cDailyRoutine::StartActivity(sTaskContext& context, cEntity& entity, cPed* ped, const sOptions& found) {
    if (mActivity == kDriveAroundKinematic) mActivity = kDriveAround;
    sTaskContext own = context;
    own.task = this;
    iAITask* task = nullptr;
    switch (mActivity) {
        case kGetIntoVehicle: {
            if (found.vehicle != nullptr) mVehicle.Assign(found.vehicle);
            cVehicle* vehicle = AsVehicle(mVehicle.Get<cEntity>());
            if (ped == nullptr || ped->GetVehicle() != nullptr || vehicle == nullptr) {
                // Left at 0 nothing would ever move the routine on again.
                mTimer = kStartTimer;
                mActivity = kDecide;
                return;
            }
            task = new cNewGetInVehicle(vehicle, ped, 0, 1, 1, 0, 0, kGetInOptions);
            break;
        }
        case kUseAttractorA:
        case kUseAttractorB: {
            cEntity* attractor = mActivity == kUseAttractorA ? found.attractorA : found.attractorB;
            if (!StartUseAttractor(own, ped, attractor, mActivity == kUseAttractorA)) {
                const size_t option = mActivity == kUseAttractorA ? kOptionAttractorA : kOptionAttractorB;
                if (mChoiceCounts[option] > 0) --mChoiceCounts[option];
                mActivity = kDecide;
                mTimer = 1;
                return;
            }
            mTimer = kAttractorTimer;
            return;
        }
        case kDriveAround: StartDriveAround(own, entity, ped); return;
        case kWanderOnFoot:
            if (ped == nullptr || ped->GetVehicle() != nullptr) {
                mActivity = kDecide;
                return;
            }
            task = MakeWanderer(*ped, mHome[0], mHome[1]);
            break;
        case kGetOut: {
            cVehicle* vehicle = SeatVehicle(entity, ped);
            if (ped == nullptr || vehicle == nullptr) {
                mActivity = kDecide;
                return;
            }
            task = new cExitCar(vehicle, ped, false, kTaskOptionsCommon, true);
            break;
        }
        default: return;
    }
    if (task == nullptr) {
        mActivity = kDecide;
        return;
    }
    SetSubTask(own, task);
}

bool cDailyRoutine::StartUseAttractor(sTaskContext& context, cPed* ped, cEntity* attractor, bool recordUser) {
    cVehicle* vehicle = ped != nullptr ? AsVehicle(ped->GetVehicle()) : AsVehicle(context.vehicle);
    cPed* user = ped;
    if (user == nullptr && vehicle != nullptr) user = GetOrCreateDriver(*vehicle);
    if (user == nullptr || attractor == nullptr) return false;
    iAITask* use = new cUseAttractor(attractor, user);
    if (use == nullptr) return false;
    // A door keeps only one entity as the one that went in: the ped, also
    // when it comes in a vehicle.
    if (recordUser && GetAttractorType(*attractor) == kDoorAttractorType) {
        if (auto* door = dynamic_cast<cDoorAttractor*>(attractor)) door->RecordEnteringPed(user);
    }
    if (vehicle != nullptr) {
        sAITarget target;
        target.SetPosition(attractor->GetPosition());
        target.SetRadius(kAttractorStandOff);
        iAITask* drive = new cDriveAsCloseAsPossible(use, target, Options());
        if (drive == nullptr) {
            DeleteChain(use);
            return false;
        }
        use = drive;
    }
    SetSubTask(context, use);
    return true;
}

void cDailyRoutine::StartDriveAround(sTaskContext& context, cEntity& entity, cPed* ped) {
    cVehicle* vehicle = SeatVehicle(entity, ped);
    if (vehicle == nullptr || !IsAtWheel(entity, ped)) {
        mActivity = vehicle != nullptr ? kStaySeated : kWanderOnFoot;
        return;
    }
    const auto roll = static_cast<int32_t>(Random16A(kCruiseRolls));
    const int32_t speed = (cVehicle::GetCruiseSpeedLevel(kFastCruiseLevel) * roll +
                           cVehicle::GetCruiseSpeedLevel(kSlowCruiseLevel) * (kCruiseRolls - roll)) /
                          kCruiseRolls;
    vehicle->SetCruiseSpeed(static_cast<uint8_t>(speed));
    vehicle->SetAwake(true);
    // Routines never run for police models; a routine's vehicle cruises as
    // a civilian.
    iAITask* cruise = CreateDefaultDrivingTask(*vehicle, kTaskOptionsCommon, true);
    if (cruise == nullptr) {
        mActivity = kDecide;
        return;
    }
    SetSubTask(context, cruise);
}

void cDailyRoutine::StoreHome(const iAITask& wanderer) {
    const sAITarget* point = wanderer.GetMoveTarget();
    if (point == nullptr || !point->IsValid()) return;
    const sFixedVector at = point->GetPosition();
    mHome[0] = at.x;
    mHome[1] = at.y;
}

void cDailyRoutine::HandOverFriends() {
    cCollective* group = FriendGroup();
    cPed* ped = mPed.Get<cPed>();
    if (group == nullptr || ped == nullptr || group->GetLeader() != ped) return;
    cAttractor* attractor = FriendAttractor();
    mFriendGroup.Assign(nullptr);
    mFriendAttractor.Assign(nullptr);
    {
        const cLeaderUnordered unordered(*group);
        group->RemoveMember(*ped);
    }
    cEntity* leader = group->PromoteNewLeader();
    if (leader != nullptr) {
        auto* routine = new cDailyRoutine(kDecide, nullptr);
        // The new leader's follow task waiting in its slot gives way.
        if (routine != nullptr && cPed::GiveTask(*leader, routine, cTaskManager::kPrimarySlot, true)) {
            // Known before its first step, so that it can hand the group
            // on again should it go before it ever runs.
            routine->mPed.Assign(dynamic_cast<cPed*>(leader));
            routine->mFriendGroup.Assign(group);
            if (attractor != nullptr) {
                attractor->Detach();
                attractor->AttachTo(*leader, {}, 0);
                if (auto* queue = dynamic_cast<cQueueAttractor*>(attractor)) queue->SetServer(leader);
                routine->mFriendAttractor.Assign(attractor);
            }
            return;
        }
        delete routine;
    }
    delete group;
    if (attractor != nullptr) attractor->Delete(false);
}

void cDailyRoutine::OnDelete() {
    HandOverFriends();
    iAITask::OnDelete();
}

void cDailyRoutine::Reset(sTaskContext& context) {
    mActivity = kDecide;
    mPed.Assign(context.ped);
    mTimer = kSettleTimer;
    mChoiceCounts = {};
    mVehicle.Assign(nullptr);
    mHome[0] = 0;
    mHome[1] = 0;
    HandOverFriends();
}
