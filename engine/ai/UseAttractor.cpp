/*
 * Steps a ped through its use of an attractor as a state machine: the constructor books a place, a
 * harnessed walk brings the ped near, arrival puts it on the spot, and the use state starts what
 * the attractor's kind asks for. Walks and activities are sub-tasks, so a step of Process drives
 * the one at hand or, with none set, goes by mState. Attractor and user sit behind weak references
 * and are looked up anew, since either may vanish between steps. ReleaseUser and LetGo both hand
 * back the place, the using flag and the cooldown.
 */
#include "engine/ai/UseAttractor.h"

#include <algorithm>

#include "engine/ai/Customer.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/Idle.h"
#include "engine/ai/LookAround.h"
#include "engine/ai/OneShotAnimationTask.h"
#include "engine/ai/PaparazziTask.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/UseObjectTask.h"
#include "engine/ai/Vendor.h"
#include "engine/core/Process.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Attractors.h"
#include "engine/peds/Collective.h"
#include "engine/peds/DoorAttractor.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/QueueAttractor.h"
#include "engine/peds/RingAttractor.h"
#include "engine/renderer/BaseCam.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr uint32_t kUseOptions = kTaskOptionsCommon;
constexpr uint8_t kMovementMode = 2;
// The sphere round the use position that must be out of view for a warp.
constexpr int32_t kUnseenRadius = kFixedOne;
// How near the walk must bring the ped: a bench's seat needs less care.
constexpr int32_t kBenchArrivalRadius = kFixedOne;
// In 4.12 this is about 0.1 (410 / 4096); for kinds other than kBodyKind, Arrive closes the gap
// that is left by setting the position.
constexpr int32_t kArrivalRadius = 410;
// Inside this a ped walking up to a bench may brush past what is in the way.
constexpr int64_t kBenchReliefReach = int64_t{5 * kFixedOne} * (5 * kFixedOne);
// A queuer or a ped at a stand that drifted further than this walks back.
constexpr int64_t kStrayReach = int64_t{kFixedOne} * kFixedOne;

// Kinds of attractor the activity step tells apart.
constexpr int32_t kShopQueueKind = 2;
constexpr int32_t kViewPointKind = 5;
constexpr int32_t kDoorKind = 10;
constexpr int32_t kDrinkStallKind = 14;
constexpr int32_t kStallKind = 16;
constexpr int32_t kFoodStallKind = 17;
constexpr int32_t kStandKind = 18;
constexpr int32_t kBodyKind = 21;
constexpr int32_t kBenchKind = 22;
constexpr int32_t kGroupKind = 26;

// The look-around of a view point and the idles of benches and the like.
constexpr uint32_t kLookBaseFrames = 90;
constexpr uint32_t kLookSpreadFrames = 60;
constexpr uint32_t kSittingIdleKind = 11;
constexpr uint32_t kBenchBaseFrames = 400;
constexpr uint32_t kBenchSpreadFrames = 500;
constexpr uint32_t kShortIdleBaseFrames = 200;
constexpr uint32_t kShortIdleSpreadFrames = 50;
// The object-use animations and the one-shot of kind 24.
constexpr int32_t kUseAnimation = 244;
constexpr int32_t kUseAnimationEnd = 274;
constexpr int32_t kKind24Animation = 261;
constexpr uint8_t kPhotoShots = 15;

// A bench gives no stay of its own (its use time is 0, which would end the
// use the frame after the ped sat down): the sit lasts as long as its idle.
bool EndsByItself(int32_t kind) {
    // IsTimedUseOver ignores a spent stay for these kinds. Doors, stalls and benches end when
    // their sub-task succeeds; the group kind starts no sub-task, so its use lasts until something
    // else ends it, such as the attractor closing.
    return kind == kDoorKind || kind == kDrinkStallKind || kind == kStallKind || kind == kFoodStallKind ||
           kind == kGroupKind || kind == kBenchKind;
}

// The gap at 9 and 10 matters: 10 is kDoorKind, which has its own case, and 9 leaves the ped
// standing.
bool IsPhotoKind(int32_t kind) { return (kind >= 6 && kind <= 8) || (kind >= 11 && kind <= 13); }

// The entity a run-time attractor lives by: a queue's server (a friend
// group's leader), a ring's centre.
const cEntity* OwnerOf(const cAttractor& attractor) {
    if (const auto* queue = dynamic_cast<const cQueueAttractor*>(&attractor)) return queue->GetServer();
    if (const auto* ring = dynamic_cast<const cRingAttractor*>(&attractor)) return ring->GetCentreEntity();
    return nullptr;
}

// The use a door hands out of its own: the walk through it in the door's
// harness, to its inner point while the user walks up, out to its outer
// point while the user waits inside. The harness only holds the target, so
// the walk to it goes inside.
iAITask* MakeDoorUse(const cDoorAttractor& door) {
    auto* harness = dynamic_cast<cTargetHarness*>(door.MakeApproachTask());
    if (harness == nullptr) return nullptr;
    // The walk points at the harness's own target, so the harness must exist first and outlive it.
    auto* walk = new cGotoTargetOnFootStraightLine(cGotoTargetOnFootStraightLine::kFacingNone, &harness->Target(),
                                                   kUseOptions);
    if (walk == nullptr) {
        delete harness;
        return nullptr;
    }
    harness->AttachSubTask(walk);
    return harness;
}

}  // namespace

// The using flag goes on before it is known whether a place was won. A ped that got none still
// counts as a user until Process finds its place to be -1 and ends the task as failed, which
// clears the flag.
cUseAttractor::cUseAttractor(cEntity* attractor, cEntity* user, bool skipApproach, int32_t price, int32_t healthGain)
    : iAITask(kUseOptions), mPrice(price), mHealthGain(healthGain) {
    mAttractor.Assign(attractor);
    mUser.Assign(user);
    cAttractor* place = GetAttractor();
    cSimpleMover* mover = GetUser();
    if (mover != nullptr) mover->SetUsingAttractor(true);
    if (place == nullptr || mover == nullptr) return;
    place->ReservePlace(*mover);
    if (!skipApproach) return;
    // A slot of -1 leaves the state at kGoToUsePosition. With a slot whose use position is out of
    // view, the first step goes straight to Arrive and no walk is built.
    const int32_t slot = UserPlace(*place, *mover);
    if (slot >= 0 && !IsSphereOnScreen(place->GetUsePosition(slot, mover), kUnseenRadius)) mState = kArrive;
}

// Null when the reference is empty and also when the entity is no attractor, as dynamic_cast
// passes null through; callers must test the result.
cAttractor* cUseAttractor::GetAttractor() const { return dynamic_cast<cAttractor*>(mAttractor.Get<cEntity>()); }

cSimpleMover* cUseAttractor::GetUser() const { return dynamic_cast<cSimpleMover*>(mUser.Get<cEntity>()); }

int32_t cUseAttractor::UserPlace(const cAttractor& attractor, const cSimpleMover& user) const {
    // A number outside 0 to kPlaceCount - 1 becomes -1, so callers need to test only for a
    // negative place before they pass it on to GetUsePosition or IsPlaceUsing.
    const int32_t place = attractor.GetUserPlace(user);
    return place >= 0 && place < cAttractor::kPlaceCount ? place : -1;
}

// Leaves mUser set, unlike LetGo, so deleting the task after this goes through the release once
// more. A vanished attractor does not keep the user's own flag and cooldown from being settled.
void cUseAttractor::ReleaseUser() {
    cSimpleMover* user = GetUser();
    if (user == nullptr) return;
    if (cAttractor* attractor = GetAttractor()) attractor->ReleaseUser(*user);
    user->StartAttractorCooldown(kNoAttractorType, true);
    user->SetUsingAttractor(false);
}

void cUseAttractor::End(sTaskResult& result, bool succeeded) {
    ReleaseUser();
    result.End(succeeded);
}

cUseAttractor::~cUseAttractor() { LetGo(); }

void cUseAttractor::LetGo() {
    cSimpleMover* user = GetUser();
    if (user == nullptr) return;
    if (cAttractor* attractor = GetAttractor()) attractor->ReleaseUser(*user);
    // After a regular end the cooldown begun by ReleaseUser may still be running; starting it
    // again on deletion would lengthen the wait.
    if (!user->HasAttractorCooldown()) user->StartAttractorCooldown(kNoAttractorType, true);
    user->SetUsingAttractor(false);
    // Done once: a deletion runs OnDelete and then the destructor.
    mUser.Assign(nullptr);
}

void cUseAttractor::OnDelete() {
    LetGo();
    iAITask::OnDelete();
}

// Does not end the task itself: kAbandoned makes the next Process end it as succeeded, before any
// sub-task is run.
void cUseAttractor::Reset(sTaskContext&) {
    cSimpleMover* user = GetUser();
    if (user != nullptr && user->IsUsingAttractor()) ReleaseUser();
    mState = kAbandoned;
}

bool cUseAttractor::IsTimedUseOver(const cAttractor& attractor, const cSimpleMover& user) const {
    const int32_t place = UserPlace(attractor, user);
    // The stay counts only once the place is marked as in use, so it cannot end a ped that is
    // still walking up. When it is over, a user of kind 2 is done, while one on a bench (kind 22)
    // sits on until its idle ends.
    if (place < 0 || !attractor.IsPlaceUsing(place)) return false;
    return user.IsAttractorStayOver() && !EndsByItself(attractor.GetType());
}

void cUseAttractor::Process(sTaskContext& context, sTaskResult& result) {
    sProcessContext* record = result.record;
    if (record != nullptr) {
        record->movementModeRequest = kMovementMode;
        record->movementModeValid = 1;
    }
    cAttractor* attractor = GetAttractor();
    cSimpleMover* user = GetUser();
    // These ends are reported as success, unlike a missing place further down. The null tests must
    // stay ahead of the code below, which dereferences both pointers.
    if (context.ped == nullptr || context.ped->IsStuck() || attractor == nullptr || user == nullptr ||
        mState == kAbandoned) {
        End(result, true);
        return;
    }
    // Tested before the sub-task branch, so closing also cuts short a walk or an activity under
    // way. While the attractor is disabled, neither closing nor a spent stay ends the use.
    if (attractor->IsEnabled() && (attractor->IsClosed() || IsTimedUseOver(*attractor, *user))) {
        End(result, true);
        return;
    }
    // A user that holds no place (all were taken when it came) has nothing
    // to walk to.
    const int32_t place = UserPlace(*attractor, *user);
    if (place < 0) {
        End(result, false);
        return;
    }

    // With a sub-task set the switch below is not reached: RunSubTaskStep makes the change from
    // walking to using and settles the result.
    if (SubTask() != nullptr) {
        RunSubTaskStep(context, result, *attractor, *user, place);
        return;
    }

    switch (mState) {
        case kGoToUsePosition:
            StartWalk(context, *attractor, *user, place);
            break;
        case kArrive:
            if (!Arrive(result, *attractor, *user, place)) {
                // Arrive has already ended the result as failed, so only the user is left to
                // release.
                ReleaseUser();
                return;
            }
            mState = kUsing;
            [[fallthrough]];
        case kUsing:
            // Arrive set this mark just before the fall-through, so the activity starts in the
            // same step. If the mark is gone later, the next step builds a new walk to whichever
            // place the user holds by then.
            if (attractor->IsPlaceUsing(place)) {
                RunActivity(context, result, *attractor, *user, place);
                Hold(result, *attractor, *user);
            } else {
                mState = kGoToUsePosition;
            }
            break;
        default:
            break;
    }
    result.finished = 0;
}

void cUseAttractor::RunSubTaskStep(sTaskContext& context, sTaskResult& result, cAttractor& attractor,
                                   cSimpleMover& user, int32_t place) {
    // The sub-task reports through this task's own result, so finished and outcome below are the
    // sub-task's until End writes over them.
    RunSubTask(context, result);
    if (result.finished != 0 && result.outcome != 0) {
        if (mState == kUsing) {
            FinishSubTaskStep(context, result);
            // Reached only after an activity succeeded, so a use broken off costs nothing. A price
            // of 0 skips the health gain too. The clamp caps the gain: a player 10 below
            // kMaxHealth with a gain of 25 gets 10. The type test is what permits the static_cast.
            if (mPrice != 0 && IsPlayerTypeId(user.GetTypeId())) {
                auto& player = static_cast<cPlayer&>(user);
                player.SubtractMoney(mPrice);
                player.SetHealth(std::clamp(player.GetHealth() + mHealthGain, 0, int32_t{cPed::kMaxHealth}));
            }
            End(result, true);
            return;
        }
        if (mState == kGoToUsePosition) {
            // Success of the walk means only that the ped came within the radius. The activity
            // starts no earlier than the next step here, whereas the kArrive state starts it at
            // once.
            if (!Arrive(result, attractor, user, place)) {
                ReleaseUser();
                return;
            }
            mState = kUsing;
        }
        FinishSubTaskStep(context, result);
        return;
    }
    if (result.finished != 0) {
        FinishSubTaskStep(context, result);
        End(result, false);
        return;
    }
    if (mState == kGoToUsePosition && attractor.GetType() == kBenchKind && result.record != nullptr &&
        DistanceSquared(user.GetPosition(), attractor.GetUsePosition(place, &user)) <= kBenchReliefReach) {
        result.record->collisionRelief = 1;
        result.record->collisionReliefCompanion[0] = 0;
        result.record->collisionReliefCompanion[1] = 0;
    }
    const auto* queue = dynamic_cast<const cQueueAttractor*>(&attractor);
    // Ends a walk as well as an activity. The test sits behind the sub-task branch, so a queuer
    // that merely stands is not affected by it.
    if (queue != nullptr && !queue->CanServe()) {
        End(result, false);
        return;
    }
    FinishSubTaskStep(context, result);
}

bool cUseAttractor::Arrive(sTaskResult& result, cAttractor& attractor, cSimpleMover& user, int32_t place) {
    const sFixedVector at = attractor.GetUsePosition(place, &user);
    // Checked before anything changes: on failure the user has not been moved or marked as using.
    if (!SectorGrid().IsSectorLoadedAt(at.x, at.y)) {
        result.End(0);
        return false;
    }
    // A body's ring keeps its onlookers where they stopped.
    if (attractor.GetType() != kBodyKind) user.SetPosition(at);
    attractor.SetUserUsing(user, true);
    Hold(result, attractor, user);
    user.StartAttractorCooldown(attractor.GetType(), false);
    return true;
}

void cUseAttractor::Hold(sTaskResult& result, const cAttractor& attractor, const cSimpleMover& user) const {
    sProcessContext* record = result.record;
    if (record == nullptr) return;
    // The empty speed band and the cleared wantsToMove keep the ped standing. Process calls this
    // only in steps that began without a sub-task, so a running activity makes its own movement
    // requests.
    record->NarrowSpeedBand(0, 0);
    sUseHeading heading;
    attractor.GetUseHeading(&user, heading);
    if (heading.valid != 0) {
        record->requestedHeading = heading.heading;
        record->headingActive = 1;
    }
    record->targetFlags |= sProcessContext::kTargetFlagNear;
    record->wantsToMove = 0;
}

void cUseAttractor::StartWalk(sTaskContext& context, cAttractor& attractor, const cSimpleMover& user, int32_t place) {
    const sFixedVector at = attractor.GetUsePosition(place, &user);
    auto* harness = new cTargetHarness();
    // A full task heap: the next step tries again.
    if (harness == nullptr) return;
    const int32_t radius = attractor.GetType() == kBenchKind ? kBenchArrivalRadius : kArrivalRadius;
    // The walk gets only x and y; the height comes from the use position that Arrive sets.
    harness->Target().SetPosition2DWithRadius(at.x, at.y, radius);
    auto* walk = new cGotoTargetOnFootStraightLine(&harness->Target(), attractor.GetHeading(), kUseOptions);
    if (walk == nullptr) {
        delete harness;
        return;
    }
    harness->AttachSubTask(walk);
    SetSubTask(context, harness);
}

bool cUseAttractor::IsAwayFromUsePosition(const cAttractor& attractor, const cSimpleMover& user, int32_t place) const {
    return DistanceSquared(user.GetPosition(), attractor.GetUsePosition(place, &user)) > kStrayReach;
}

// Runs in use steps that begin without a sub-task. A case that sets activity hands over to
// RunSubTaskStep, where success ends the use. A case that sets none, or whose allocation gave
// null, comes round again in the next step.
void cUseAttractor::RunActivity(sTaskContext& context, sTaskResult& result, cAttractor& attractor, cSimpleMover& user,
                                int32_t place) {
    const int32_t kind = attractor.GetType();
    iAITask* activity = nullptr;
    switch (kind) {
        case kShopQueueKind:
            if (result.record != nullptr) result.record->topFigureAllowed = 0;
            break;
        case kViewPointKind:
            activity = new cLookAround(static_cast<uint16_t>(kLookBaseFrames + Random16A(kLookSpreadFrames)),
                                       kTaskOptionsCommon, attractor.GetHeading());
            break;
        case kDrinkStallKind:
        case kStallKind:
        case kFoodStallKind:
            ServeAtStall(context, attractor, user, place);
            break;
        case 15:
        case 20:
            activity = new cUseObjectTask(kUseAnimation, kUseAnimationEnd, cUseObjectTask::kModePlayThenIdleToo, 150);
            break;
        case kStandKind:
            // Hold still stops the ped in this step and the walk back starts in the next. A drift
            // of exactly 1.0 is not yet straying.
            if (IsAwayFromUsePosition(attractor, user, place)) mState = kGoToUsePosition;
            break;
        case kDoorKind:
            // Once the door is told to go, in the states it waits in.
            if (auto* door = dynamic_cast<cDoorAttractor*>(&attractor); door != nullptr && door->IsWaiting()) {
                activity = MakeDoorUse(*door);
                // Marked only once the walk exists; if none could be made, the door stays unmarked
                // and the next step tries again.
                if (activity != nullptr) attractor.MarkUsed();
            }
            break;
        case 19:
            activity = new cUseObjectTask(kUseAnimation, kUseAnimationEnd, cUseObjectTask::kModePlayOnce, 0);
            break;
        case kBenchKind:
            activity = new cIdle(kSittingIdleKind, kBenchBaseFrames + Random64A(kBenchSpreadFrames), false);
            break;
        case 23:
            activity = new cIdle(cIdle::kRandomWithPauses, kShortIdleBaseFrames + Random64A(kShortIdleSpreadFrames),
                                 false);
            break;
        case 24:
            activity = new cOneShotAnimationTask(kKind24Animation, kUseAnimationEnd, true);
            break;
        case 25:
            activity = new cUseObjectTask(kUseAnimation, kUseAnimationEnd, cUseObjectTask::kModePlayThenIdleToo, 100);
            break;
        case kGroupKind: {
            // Once AddMember has given the user a collective, later steps stop here. Until then a
            // missing owner, a missing group or a full one just means another try in the next
            // step.
            if (user.GetCollective() != nullptr) break;
            const cEntity* owner = OwnerOf(attractor);
            auto* group = owner != nullptr ? dynamic_cast<cCollective*>(owner->GetCollective()) : nullptr;
            if (group != nullptr && group->HasFreePlace()) group->AddMember(user);
            break;
        }
        default:
            if (IsPhotoKind(kind)) activity = new cPaparazziTask(&user, kPhotoShots);
            // Every other kind (3, 4, 9, 21 and those outside 2-26) has the
            // ped stand.
            break;
    }
    if (activity != nullptr) SetSubTask(context, activity);
}

void cUseAttractor::ServeAtStall(sTaskContext& context, cAttractor& attractor, cSimpleMover& user, int32_t place) {
    auto* queue = dynamic_cast<cQueueAttractor*>(&attractor);
    cEntity* server = queue != nullptr ? queue->GetServer() : nullptr;
    if (server == nullptr || !IsPedTypeId(server->GetTypeId())) return;
    // Only the front place is served; those behind it wait, and walk up again after drifting more
    // than 1.0 from their use position.
    if (place != 0) {
        if (IsAwayFromUsePosition(attractor, user, place)) mState = kGoToUsePosition;
        return;
    }
    auto* customer = new cCustomer(attractor.GetType());
    if (customer == nullptr) return;
    // The vendor is built on the customer, so the customer comes first. LinkSlave waits until the
    // server has accepted the vendor; on a refusal both are deleted and, with mState still kUsing,
    // the next step tries again.
    auto* vendor = new cVendor(customer);
    if (vendor == nullptr) {
        delete customer;
        return;
    }
    auto& vendorPed = static_cast<cPed&>(*server);
    vendorPed.PinForScript();
    if (!vendorPed.GiveTask(vendor, cTaskManager::kSecondarySlot, false)) {
        delete vendor;
        delete customer;
        return;
    }
    customer->LinkSlave(vendor);
    SetSubTask(context, customer);
}
