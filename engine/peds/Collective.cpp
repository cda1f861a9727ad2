/*
 * Keeps groups of peds and vehicles: a fixed row of weakly held places, a leader, and the orders
 * handed to the members as tasks. The free functions take a plain cWeakPtrTarget and pass into the
 * group only when it really is a cCollective. Membership has two sides, the group's place and the
 * entity's own link to its group, so joining and leaving must change both. An entity needs a place
 * before it can lead, and SetLeader then moves it to place 0, on which the formation offsets rest.
 * Dead members stay counted until a method runs PurgeMembers.
 */
#include "engine/peds/Collective.h"

#include <limits>
#include <typeinfo>
#include <utility>

#include "engine/ai/Follow.h"
#include "engine/ai/Idle.h"
#include "engine/ai/Kill.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/Process.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/CollectiveListener.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"

namespace {

cPool gCollectives;

// --- the members' task holders: every task a group gives goes through here ---

// Into the member's primary entry, over a task still waiting there: a group
// order replaces whatever the member was told before. A member without a
// task holder, or one that refuses, leaves the task to be deleted.
void GiveMemberTask(cEntity& member, iAITask* task) {
    // Ownership passes in here whatever the outcome, so callers must not touch the task
    // afterwards. The null test lets them hand over the result of new unchecked.
    if (task != nullptr && !cPed::GiveTask(member, task, cTaskManager::kPrimarySlot, true)) delete task;
}

// A ped goes back to its standing behaviour as if no script held it; a
// vehicle to its own driving, when it has one.
void RestoreMemberDefaultTask(cEntity& member) {
    if (auto* ped = dynamic_cast<cPed*>(&member)) {
        ped->GiveDefaultTask(true, true);
    } else if (auto* vehicle = dynamic_cast<cVehicle*>(&member); vehicle != nullptr) {
        GiveMemberTask(*vehicle, CreateDefaultDrivingTask(*vehicle, kTaskOptionsCommon, false));
    }
}

// The target of the member's current task: the one its harness holds (the
// pending chain first, as it is the one about to run), else the movement
// target the chain reports.
const sAITarget* CurrentTargetOf(const cEntity& member) {
    // The answer may point into the member's task chain, so use it before giving that member a new
    // task.
    const cTaskManager* tasks = member.GetActiveTaskList();
    if (tasks == nullptr) return nullptr;
    const int32_t slot = tasks->CurrentSlot();
    iAITask* root = tasks->PendingRoot(slot) != nullptr ? tasks->PendingRoot(slot) : tasks->RunningRoot(slot);
    if (root == nullptr) return nullptr;
    if (iAITask* harness = root->FindInChain(&cTargetHarness::kTypeTag)) {
        return &static_cast<cTargetHarness*>(harness)->Target();
    }
    return root->GetMoveTarget();
}

// --- kind tests and pool slots ---

bool IsPlayer(const cEntity& entity) { return IsPlayerTypeId(entity.GetTypeId()); }
bool IsMover(const cEntity& entity) { return IsMoverTypeId(entity.GetTypeId()); }

// The member's element in its entity pool as a 4.12 fraction of the pool's
// capacity; 0 for a member held outside its pool.
int32_t PoolFractionOf(const cEntity& member) {
    const int32_t type = member.GetTypeId();
    uint32_t poolIndex = kNoEntityPool;
    if (type == cPed::kTypeId) {
        poolIndex = kPedPool;
    } else if (IsPlayerTypeId(type)) {
        poolIndex = kPlayersPool;
    } else if (IsVehicleTypeId(type)) {
        poolIndex = kVehiclePool;
    }
    if (poolIndex == kNoEntityPool) return 0;
    const cPool& pool = EntityPool(poolIndex);
    if (pool.Capacity() == 0) return 0;
    // The cast to void yields the start of the whole object, whichever base the reference names.
    // Only that address can be compared with the pool's elements.
    const auto* self = static_cast<const std::byte*>(dynamic_cast<const void*>(&member));
    const auto* first = static_cast<const std::byte*>(pool.ElementAt(0));
    if (self < first || self >= first + static_cast<size_t>(pool.Capacity()) * pool.Unit()) return 0;
    // The result runs from 0 to just below kFixedOne. With 4.12 numbers, element 10 of a pool of
    // 40 gives 10 * 4096 / 40 = 1024, a quarter.
    return static_cast<int32_t>(pool.IndexOf(self) * uint32_t{kFixedOne} / pool.Capacity());
}

// Every mover asks through its group reference each frame: the exact type
// test of a final class is cheaper than a cast that searches the hierarchy.
const cCollective* AsCollective(const cWeakPtrTarget& target) {
    return typeid(target) == typeid(cCollective) ? static_cast<const cCollective*>(&target) : nullptr;
}
cCollective* AsCollective(cWeakPtrTarget& target) {
    return typeid(target) == typeid(cCollective) ? static_cast<cCollective*>(&target) : nullptr;
}

}  // namespace

cPool& CollectivePool() { return gCollectives; }

// The element size must hold a whole cCollective; operator new checks this at run time and stops
// the program if it does not.
void CreateCollectivePool() { gCollectives.Create("Collectives", kCollectivePoolCount, kCollectiveElementSize); }

cCollective* CollectiveAt(uint32_t index) {
    if (index >= gCollectives.Capacity()) return nullptr;
    void* element = gCollectives.ElementAt(index);
    // Every element in use holds a group: the pool makes nothing else.
    return gCollectives.IsFree(element) ? nullptr : static_cast<cCollective*>(element);
}

// False leaves both outputs untouched. True promises only that the target is a group: the leader
// may still be null.
bool GetCollectiveLeader(const cWeakPtrTarget& collective, cEntity*& leader, int32_t& range) {
    const cCollective* group = AsCollective(collective);
    if (group == nullptr) return false;
    leader = group->GetLeader();
    range = group->GetRange();
    return true;
}

// Reports only whether the group issues tasks; it can answer true while the group has no leader.
bool CollectiveFollowsLeader(const cWeakPtrTarget& collective) {
    const cCollective* group = AsCollective(collective);
    return group != nullptr && group->IssuesTasks();
}

sFixedVector GetFormationOffset(const cWeakPtrTarget& collective, const cEntity& member) {
    const cCollective* group = AsCollective(collective);
    return group != nullptr ? group->GetFormationOffset(member) : sFixedVector{};
}

void PostCollectiveOutOfRange(cWeakPtrTarget& collective) {
    if (cCollective* group = AsCollective(collective)) group->PostMemberLeftBehind();
}

void PostCollectiveMemberKilled(cWeakPtrTarget& collective) {
    if (cCollective* group = AsCollective(collective)) group->PostMemberKilled();
}

// Friendship is asked of the joiner alone, while the civilian rule needs both peds to be
// civilians. The other ped must already be in a group, and dead members not yet purged still count
// towards the limit.
bool CanJoinGroupOf(const cEntity& joiner, const cEntity& member) {
    const auto* joining = dynamic_cast<const cPed*>(&joiner);
    const auto* other = dynamic_cast<const cPed*>(&member);
    if (joining == nullptr || other == nullptr) return false;
    const bool mates = joining->IsFriend(other) ||
                       (joining->GetPedType() == kCivilianPedType && other->GetPedType() == kCivilianPedType);
    if (!mates) return false;
    const cWeakPtrTarget* collective = member.GetCollective();
    const cCollective* group = collective != nullptr ? AsCollective(*collective) : nullptr;
    // The ped types carry no group flag yet, so the small limit holds for
    // everyone: a pair at most.
    return group != nullptr && group->CountMembers() <= 1;
}

// --- the group itself ---

void* cCollective::operator new(std::size_t size) noexcept {
    // Because this is noexcept, a null from the pool makes the whole new expression yield null
    // without running the constructor, so code that makes a group must test the result.
    if (size > gCollectives.Unit()) FatalError("a collective of %zu bytes does not fit a Collectives element", size);
    return gCollectives.Alloc();
}

void cCollective::operator delete(void* element) noexcept {
    if (element != nullptr) gCollectives.Free(element);
}

cCollective::cCollective(iPosition* handleObject) : mHandleObject(handleObject) {
    if (mHandleObject != nullptr) HoldPosition(*mHandleObject);
}

cCollective::~cCollective() {
    // The members let go of the handle object as their task location while
    // it is still the group's.
    ReleaseAll();
    delete mListener;
    mListener = nullptr;
    ReleasePosition(mHandleObject);
    mHandleObject = nullptr;
}

// At the limit the reference is refused rather than counted, so the counter cannot wrap; a caller
// that gets false holds no reference and must not drop one.
bool cCollective::AddHandleReference() {
    if (mHandleReferences == kMaxHandleReferences) return false;
    ++mHandleReferences;
    return true;
}

// True means that the last reference has gone from a group with mMadeByHandle set. Nothing is
// deleted here; the answer leaves that to the caller. A drop at zero answers false instead of
// wrapping the counter.
bool cCollective::DropHandleReference() {
    if (mHandleReferences == 0) return false;
    return --mHandleReferences == 0 && mMadeByHandle != 0;
}

// --- membership ---

void cCollective::Release(cEntity& entity) {
    // The test keeps an entity that has since joined another group from being pulled out of that
    // one, and makes a second release harmless.
    if (entity.GetCollective() == this) entity.LeaveCollective();
}

// The leader is checked apart from the places because mLeader is a reference of its own and can
// name an entity that holds no place.
void cCollective::PurgeMembers() {
    for (cWeakRef& place : mPlaces) {
        cEntity* member = place.Get<cEntity>();
        if (member == nullptr || member->IsAlive()) continue;
        Release(*member);
        place.Assign(nullptr);
    }
    if (cEntity* leader = GetLeader(); leader != nullptr && !leader->IsAlive()) {
        Release(*leader);
        mLeader.Assign(nullptr);
    }
}

cEntity* cCollective::GetLeader() const { return mLeader.Get<cEntity>(); }

cEntity* cCollective::GetAttackTarget() const { return mAttackTarget.Get<cEntity>(); }

int32_t cCollective::FindPlace(const cEntity& entity) const {
    for (int32_t place = 0; place < kPlaceCount; ++place) {
        if (mPlaces[static_cast<size_t>(place)].Target() == &entity) return place;
    }
    return kNoPlace;
}

// A leader without a place still counts as place 0, which gives it a zero formation offset.
// RemoveMember uses FindPlace instead, as it needs the place really filled.
int32_t cCollective::GetMemberPlace(const cEntity& entity) const {
    const int32_t place = FindPlace(entity);
    if (place != kNoPlace) return place;
    return GetLeader() == &entity ? 0 : kNoPlace;
}

cEntity* cCollective::GetMember(int32_t place) const {
    if (place < 0 || place >= kPlaceCount) return nullptr;
    return mPlaces[static_cast<size_t>(place)].Get<cEntity>();
}

// Does not purge, so a dead member still occupies its place here, although AddMember would free
// that place first.
bool cCollective::HasFreePlace() const { return CountMembers() < kPlaceCount; }

int32_t cCollective::CountMembers() const {
    int32_t count = 0;
    for (const cWeakRef& place : mPlaces) count += place.Target() != nullptr ? 1 : 0;
    return count;
}

// True also covers an entity that was already a member, which gets no new task. False means that
// all places are taken. Joining never makes the entity leader, even in an empty group.
bool cCollective::AddMember(cEntity& entity) {
    PurgeMembers();
    // A second place would leave the member behind in one of them when it
    // is removed.
    if (FindPlace(entity) != kNoPlace) return true;
    cWeakRef* free = nullptr;
    for (cWeakRef& place : mPlaces) {
        if (place.Target() == nullptr) {
            free = &place;
            break;
        }
    }
    if (free == nullptr) return false;
    free->Assign(&entity);
    entity.JoinCollective(this);
    cEntity* leader = GetLeader();
    if (leader != nullptr && leader != &entity && !IsPlayer(entity) && IssuesTasks()) GiveFollowTask(entity);
    return true;
}

bool cCollective::RemoveMember(cEntity& entity) {
    PurgeMembers();
    // The place the entity fills: the leader's place-0 rule would name
    // whoever took place 0 after the leader left it.
    const int32_t place = FindPlace(entity);
    if (place == kNoPlace) return false;
    Release(entity);
    if (&entity != GetLeader()) {
        if (!IsPlayer(entity) && IssuesTasks()) GiveIdleTask(entity);
    } else if (IssuesTasks()) {
        // The leaving leader still fills its place during this loop, so it is told to idle
        // together with its followers. Emptying the place earlier would leave it out.
        for (const cWeakRef& other : mPlaces) {
            cEntity* member = other.Get<cEntity>();
            if (member != nullptr && !IsPlayer(*member)) GiveIdleTask(*member);
        }
    }
    mPlaces[static_cast<size_t>(place)].Assign(nullptr);
    return true;
}

// Null clears the leader without new orders to the members. A dead entity is refused even if it
// held a place, since the purge has just emptied it.
bool cCollective::SetLeader(cEntity* entity) {
    PurgeMembers();
    if (entity == nullptr) {
        mLeader.Assign(nullptr);
        return true;
    }
    const int32_t place = FindPlace(*entity);
    if (place == kNoPlace) return false;
    // Promoting the member in place 3 moves the one from place 0 to place 3. Both now have other
    // formation offsets, which is why the follow tasks are issued again below.
    std::swap(mPlaces[0], mPlaces[static_cast<size_t>(place)]);
    mLeader = mPlaces[0];
    if (!IsPlayer(*entity) && IssuesTasks()) GiveIdleTask(*entity);
    if (IssuesTasks()) ReissueFollow();
    return true;
}

// mRange is scaled but not squared before it meets the squared distance, so the reach grows with
// its square root: four times the value doubles the reach. Widening to 64 bits before multiplying
// prevents overflow. Without a leader the answer is false.
bool cCollective::IsLeaderWithinRange(const cEntity& entity) const {
    const cEntity* leader = GetLeader();
    if (leader == nullptr) return false;
    return DistanceSquared(leader->GetPosition(), entity.GetPosition()) <= int64_t{mRange} * kFixedOne;
}

// The living member in the lowest place wins. A present leader still alive in place 0 is therefore
// chosen again unless it is removed first. Null means that nobody is left.
cEntity* cCollective::PromoteNewLeader() {
    PurgeMembers();
    mLeader.Assign(nullptr);
    for (const cWeakRef& place : mPlaces) {
        if (cEntity* member = place.Get<cEntity>()) {
            SetLeader(member);
            // The leader now sits in place 0 whichever place it came from.
            return GetLeader();
        }
    }
    return nullptr;
}

// Gives no tasks, so the members carry on with what they were doing. The leader is released
// separately in case it holds no place; if it was already released with the others, Release does
// nothing.
void cCollective::ReleaseAll() {
    for (cWeakRef& place : mPlaces) {
        if (cEntity* member = place.Get<cEntity>()) Release(*member);
        place.Assign(nullptr);
    }
    if (cEntity* leader = GetLeader()) Release(*leader);
    mLeader.Assign(nullptr);
}

// The link is cut before the default task is given, so the entity is already out of the group when
// that task is made. Players are released but get no task.
void cCollective::ReleaseAllToDefault() {
    for (cWeakRef& place : mPlaces) {
        if (cEntity* member = place.Get<cEntity>()) {
            Release(*member);
            if (!IsPlayer(*member) && IssuesTasks()) RestoreMemberDefaultTask(*member);
        }
        place.Assign(nullptr);
    }
    mLeader.Assign(nullptr);
}

// --- orders ---

void cCollective::GiveFollowTask(cEntity& member) {
    // The offset is worked out from the member's place at this moment, so a change of place calls
    // for a new follow task.
    GiveMemberTask(member, new cFollow(GetLeader(), GetFormationOffset(member), mTaskFlags | kFollowTaskBits));
}

void cCollective::GiveIdleTask(cEntity& member) { GiveMemberTask(member, new cIdle(kIdleKind)); }

// Either allocation may yield null. Until GiveMemberTask is reached nobody else owns the harness,
// so it has to be deleted here when the kill task cannot be made.
void cCollective::GiveAttackTask(cEntity& member, const sAITarget& target, uint32_t flags) {
    auto* harness = new cTargetHarness;
    if (harness == nullptr) return;
    iAITask* kill = new cKill(target, flags | mTaskFlags);
    if (kill == nullptr) {
        delete harness;
        return;
    }
    // CurrentTargetOf reads this copy in the harness, so the count of attackers in
    // ChooseEnemyTarget depends on it being set.
    harness->Target() = target;
    ChainTask(*harness, kill);
    GiveMemberTask(member, harness);
}

// The order is recorded even when no task went out, for example without a leader.
void cCollective::ReissueFollow() {
    const cEntity* leader = GetLeader();
    // Following nobody would only stop the members where they stand.
    if (leader != nullptr && IssuesTasks()) {
        for (const cWeakRef& place : mPlaces) {
            cEntity* member = place.Get<cEntity>();
            if (member != nullptr && member != leader && IsMover(*member) && !IsPlayer(*member)) {
                GiveFollowTask(*member);
            }
        }
    }
    mOrder = kOrderFollow;
}

// Unlike the follow orders, this does not ask IssuesTasks, and it includes the leader. Members
// without a task are left alone, as they have nothing to stop.
void cCollective::StandDown() {
    PurgeMembers();
    for (const cWeakRef& place : mPlaces) {
        cEntity* member = place.Get<cEntity>();
        if (member == nullptr || IsPlayer(*member)) continue;
        const cTaskManager* tasks = member->GetActiveTaskList();
        if (tasks != nullptr && tasks->HasAnyTask()) GiveIdleTask(*member);
    }
    mOrder = kOrderStandDown;
}

void cCollective::AttackEntity(cEntity& target, uint32_t flags) {
    mAttackTarget.Assign(&target);
    mOrder = kOrderAttack;
    PurgeMembers();
    for (const cWeakRef& place : mPlaces) {
        cEntity* member = place.Get<cEntity>();
        // Read from the weak reference on every pass, so the loop ends if the target is gone or
        // was cleared while the tasks were handed out.
        cEntity* victim = GetAttackTarget();
        if (victim == nullptr) break;
        // A member told to attack itself would only turn on itself.
        if (member == nullptr || member == victim || !IsMover(*member) || IsPlayer(*member)) continue;
        sAITarget aim;
        aim.SetEntity(victim);
        GiveAttackTask(*member, aim, flags);
    }
}

// Members are served one after another, and each choice looks at the targets the mates hold by
// then. Tasks given earlier in the loop thus steer later members towards less attacked enemies.
void cCollective::AttackCollective(cCollective& enemy, uint32_t flags) {
    mEnemy.Assign(&enemy);
    mOrder = kOrderAttack;
    PurgeMembers();
    // Against itself the group would only fight among its own.
    if (&enemy == this) return;
    for (const cWeakRef& place : mPlaces) {
        // Giving a task may lead to another order for this group; the remaining members must then
        // not be sent to attack.
        if (mOrder != kOrderAttack) break;
        cEntity* member = place.Get<cEntity>();
        if (member == nullptr || !IsMover(*member) || IsPlayer(*member)) continue;
        const sAITarget aim = ChooseEnemyTarget(*member, enemy);
        if (aim.entity.Target() != nullptr) GiveAttackTask(*member, aim, flags);
    }
}

// Counts how many of the group already aim at each enemy place, the asking member included, then
// picks the living enemy with the fewest attackers. The target comes back without an entity when
// no enemy is alive.
sAITarget cCollective::ChooseEnemyTarget(const cEntity& member, const cCollective& enemy) const {
    std::array<int32_t, kPlaceCount> attackers{};
    for (const cWeakRef& place : mPlaces) {
        const cEntity* mate = place.Get<cEntity>();
        if (mate == nullptr) continue;
        const sAITarget* aim = CurrentTargetOf(*mate);
        if (aim == nullptr || (aim->flags & sAITarget::kFlagEntity) == 0) continue;
        const cEntity* victim = aim->entity.Get<cEntity>();
        if (victim == nullptr || !IsMover(*victim)) continue;
        const int32_t enemyPlace = enemy.FindPlace(*victim);
        if (enemyPlace != kNoPlace) ++attackers[static_cast<size_t>(enemyPlace)];
    }

    cEntity* best = nullptr;
    int32_t bestCount = std::numeric_limits<int32_t>::max();
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (int32_t place = 0; place < kPlaceCount; ++place) {
        cEntity* candidate = enemy.GetMember(place);
        // The dead draw no attackers, so they would always count least.
        if (candidate == nullptr || !candidate->IsAlive()) continue;
        const int32_t count = attackers[static_cast<size_t>(place)];
        const int64_t distance = DistanceSquared(candidate->GetPosition(), member.GetPosition());
        // Distance only breaks ties. With 1, 0 and 2 attackers the second enemy is chosen however
        // far away it is; with 1 and 1 the nearer one is. At equal distance the lower place stays.
        if (count < bestCount || (count == bestCount && distance < bestDistance)) {
            best = candidate;
            bestCount = count;
            bestDistance = distance;
        }
    }
    sAITarget target;
    if (best != nullptr) target.SetEntity(best);
    return target;
}

// --- formation ---

sFixedVector cCollective::GetFormationOffset(const cEntity& member) const {
    const int32_t a = GetMemberPlace(member);
    if (a == 0 || a == kNoPlace) return {};
    // Formations 0, 4 and 5 spread the members by their pool slots.
    const int32_t angle = (8 * PoolFractionOf(member)) & 0xFFFF;
    switch (mFormation) {
        case 0:
            // A circle of radius four units: the pool slot, not the place, sets the angle, so a
            // member keeps its spot when places are swapped.
            return {4 * FixedCos(angle), -4 * FixedSin(angle), 0};
        case 1:
            // A single file, two units apart: place 3 gets y = -6 units.
            return {0, -2 * kFixedOne * a, 0};
        case 2:
            // Two columns three units apart. Place 1 gets (3, 0), place 2 (0, -2), place 3 (3, -2)
            // and place 4 (0, -4), in units.
            return {(a & 1) != 0 ? 3 * kFixedOne : 0, -2 * kFixedOne * (a / 2), 0};
        case 3:
            // Places 1 to 4 form a row at x = 2, 4, 6 and 8 units. From place 5 a second row
            // starts three units back at x = 0, so place 7 gets (4, -3).
            if (a <= 4) return {2 * kFixedOne * a, 0, 0};
            return {(2 * a - 10) * kFixedOne, -3 * kFixedOne, 0};
        case 4:
            if (a == 1) return {2 * kFixedOne, 0, 0};
            return {FixedCos(angle), -FixedSin(angle), 0};
        case 5:
            return {FixedCos(angle), -FixedSin(angle), 0};
        default:
            return {};
    }
}

// --- events ---

cCollectiveListener& cCollective::GetOrCreateListener() {
    // Made on first request and then kept until the destructor deletes it, so callers may use the
    // reference only while the group lives.
    if (mListener == nullptr) mListener = new cCollectiveListener;
    return *mListener;
}

// Before GetOrCreateListener has been called there is no event to post, and the death goes
// unreported; it is not kept for a later listener.
void cCollective::PostMemberKilled() {
    if (mListener != nullptr) PostEvent(mListener->MemberKilled());
}

void cCollective::PostMemberLeftBehind() {
    if (mListener != nullptr) PostEvent(mListener->MemberLeftBehind());
}
