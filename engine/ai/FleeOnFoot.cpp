/*
 * Keeps a ped sprinting away from a threat until it is past the safe distance, with one sub-task
 * at a time. Choose picks the nearest pedestrian link or, failing that, a straight leg;
 * StartSubTask starts the matching run on a later step; when the run finishes, Rejoined, NextNode
 * or StraightFlight sets the next destination and state. The path runs and straight legs read
 * mDestination through a pointer, so it is changed only when no run is under way or the current
 * one has just finished.
 */
#include "engine/ai/FleeOnFoot.h"

#include "engine/ai/ExitCar.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/RejoinNetwork.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/audio/PedSounds.h"
#include "engine/audio/SoundManager.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AISpline.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/RoadQuery.h"
#include "engine/peds/SectorNodeBlock.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr uint32_t kFullTurn = 0x10000;

bool IsUsableNode(AINodeRef ref) { return IsNodeRefLoaded(ref) && ResolveNodeRef(ref) != nullptr; }

// A reference that does not resolve reads as the origin instead of failing, so NextNode and
// Rejoined test their nodes with IsUsableNode beforehand.
sFixedVector NodePosition(AINodeRef ref) {
    const sAINode* node = ResolveNodeRef(ref);
    return node != nullptr ? GetNodePosition(*node) : sFixedVector{0, 0, 0};
}

// The horizontal unit vector from one point to another; zero when they
// share x and y.
sFixedVector HorizontalDirection(const sFixedVector& from, const sFixedVector& to) {
    sFixedVector direction{to.x - from.x, to.y - from.y, 0};
    if (direction.x == 0 && direction.y == 0) return direction;
    NormaliseVector2D(direction, direction);
    direction.z = 0;
    return direction;
}

// Products of 4.12 coordinates soon outgrow 32 bits: 200.0 is 819200, and its square is about 671
// billion.
int64_t HorizontalDot(const sFixedVector& a, const sFixedVector& b) { return int64_t{a.x} * b.x + int64_t{a.y} * b.y; }

}  // namespace

cFleeOnFoot::cFleeOnFoot(cPed* ped, const sAITarget& threat, uint32_t options, int32_t safeDistance)
    : tTaggedTask(options), mThreat(threat), mSafeDistance(safeDistance) {
    if (ped != nullptr) {
        SoundManager().PedSounds().PlayPedSpeech(kScreamSpeech, ped->SoundSlot(), true, kScreamVolume,
                                                 kScreamDistance);
    }
}

cFleeOnFoot::~cFleeOnFoot() { ReleaseSectorHold(mSectorHold); }

void cFleeOnFoot::StraightFlight(const cPed& ped) {
    const sFixedVector threat = mThreat.GetPosition();
    const sFixedVector& at = ped.GetPosition();
    // The point lies level with the ped, the leg's full length across the
    // ground: arrival is judged across the ground, so a ped right under or
    // over its threat would otherwise be sent straight up or down and never
    // move on. A ped on its threat's spot has no way away at all and picks
    // one at random.
    sFixedVector away = HorizontalDirection(threat, at);
    if (away.x == 0 && away.y == 0) {
        const auto heading = static_cast<int32_t>(Random64A(kFullTurn));
        away = {FixedSin(heading), FixedCos(heading), 0};
    }
    // The leg is measured from the threat, not from the ped. With away at (0, 4096) the point lies
    // 819200, or 200.0, beyond the threat, so a ped already 10.0 away has 190.0 left to run.
    const auto x = static_cast<int32_t>(threat.x + ((int64_t{away.x} * kStraightLeg) >> kFixedShift));
    const auto y = static_cast<int32_t>(threat.y + ((int64_t{away.y} * kStraightLeg) >> kFixedShift));
    mDestination.SetPosition(x, y, at.z);
    mState = kStateStraight;
}

void cFleeOnFoot::Choose(const cPed& ped) {
    const sFixedVector& at = ped.GetPosition();
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kPedNetwork);
    cPlayer* player = ped.GetPlayer();
    cPlayerRoadContext* surroundings = player != nullptr ? &player->RoadContext() : nullptr;
    sNearestLink link;
    // Each search runs only if the one before it found nothing; a ped without a player starts at
    // the second.
    const bool found =
        (surroundings != nullptr && FindNearestLinkInList(*surroundings, at, link, kPathLinkReach, query)) ||
        FindNearestNode(StaticAINodes(), surroundings, at, link, nullptr, nullptr, query, false) ||
        FindNearestNode(StaticAINodes(), surroundings, at, link, nullptr, nullptr, query, true);
    if (!found) {
        StraightFlight(ped);
        return;
    }
    int32_t fraction = link.fraction;
    mDestination.SetOnLinkWithRadius(link.a, link.b, fraction, kNodeRadius);
    mState = kStateRejoin;
}

AINodeRef cFleeOnFoot::NeighbourAwayFromThreat(AINodeRef node) const {
    const sFixedVector at = NodePosition(node);
    sFixedVector away = HorizontalDirection(mThreat.GetPosition(), at);
    // A node on the threat's own spot gives no direction, and a zero vector would make the dots of
    // its neighbours all 0, so +x stands in.
    if (away.x == 0 && away.y == 0) away = {kFixedOne, 0, 0};
    tNodeNeighbours neighbours{};
    const uint32_t count = GetNodeNeighbours(node, neighbours);
    AINodeRef best = kNoNodeRef;
    int64_t bestDot = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const sFixedVector toward = HorizontalDirection(at, NodePosition(neighbours[i]));
        // A neighbour on the node's own spot leads nowhere: it counts as
        // straight back.
        const int64_t dot = toward.x == 0 && toward.y == 0 ? -int64_t{kFixedOne} * kFixedOne
                                                           : HorizontalDot(toward, away);
        // The first neighbour is taken even with a negative dot, so a dead end sends the ped back
        // rather than nowhere. With away at (4096, 0), a neighbour at 45 degrees scores about 2896
        // * 4096 = 11862016 and one straight back -16777216. Equal dots go to the later neighbour.
        if (best == kNoNodeRef || dot >= bestDot) {
            best = neighbours[i];
            bestDot = dot;
        }
    }
    return best;
}

void cFleeOnFoot::NextNode(const cPed& ped) {
    const AINodeRef node = mDestination.a;
    // The node may have been unloaded during the run; choosing afresh avoids working from a node
    // that can no longer be read.
    if ((mDestination.flags & sAITarget::kFlagOnLink) == 0 || !IsUsableNode(node)) {
        mState = kStateChoose;
        return;
    }
    AINodeRef next = kNoNodeRef;
    if (NodeRefSource(node) == kNodeSourceSector) {
        uint8_t lane = 0;
        int32_t flag = 0;
        // The lane and flag only fill the signature: for a loaded sector node ChooseNextNode
        // leaves them alone.
        next = static_cast<AINodeRef>(ChooseNextNode(node, kNoNodeRef, lane, flag));
    } else {
        next = NeighbourAwayFromThreat(node);
    }
    if (next == kNoNodeRef || !IsUsableNode(next)) {
        StraightFlight(ped);
        return;
    }
    mDestination.SetAtNode(next, kNodeRadius);
}

void cFleeOnFoot::Rejoined(const cPed& ped, bool succeeded, const sAITarget& reached) {
    // Set first because the early returns below replace it, with kStateChoose or, through
    // StraightFlight, with kStateStraight.
    mState = kStatePath;
    if (!succeeded) {
        mState = kStateChoose;
        return;
    }
    mJoinPoint = reached;
    const AINodeRef a = mJoinPoint.a;
    const AINodeRef b = mJoinPoint.b;
    const bool aUsable = IsUsableNode(a);
    const bool bUsable = IsUsableNode(b);
    if (!aUsable && !bUsable) {
        StraightFlight(ped);
        return;
    }
    AINodeRef chosen = aUsable ? a : b;
    if (aUsable && bUsable) {
        const sFixedVector threat = mThreat.GetPosition();
        const sFixedVector& at = ped.GetPosition();
        const sFixedVector flight{at.x - threat.x, at.y - threat.y, 0};
        const sFixedVector pa = NodePosition(a);
        const sFixedVector pb = NodePosition(b);
        // Both nodes are projected onto the line from the threat to the ped. With the threat at x
        // 0, the ped at 10, a at 5 and b at 20, the products are 50 and 200 in whole units, so b
        // is taken. The flight vector need not have unit length, since it scales both alike. A tie
        // keeps a.
        const int64_t alongA = HorizontalDot({pa.x - threat.x, pa.y - threat.y, 0}, flight);
        const int64_t alongB = HorizontalDot({pb.x - threat.x, pb.y - threat.y, 0}, flight);
        if (alongB > alongA) chosen = b;
    }
    mDestination.SetAtNode(chosen, kNodeRadius);
}

int32_t cFleeOnFoot::ChooseNextNode(AINodeRef current, AINodeRef previous, uint8_t& lane, int32_t& flag) {
    if (NodeRefSource(current) == kNodeSourceSector && IsNodeRefLoaded(current)) {
        // Turning back towards the threat is what the chooser avoids, so
        // the threat stands in for where the mover came from.
        const sFixedVector threat = mThreat.GetPosition();
        sSectorNodeChoice choice;
        // The sector hold is handed over only while the ped is held by a script; the destructor
        // releases it.
        InitSectorNodeChoice(choice, current, threat, mPinned != 0 ? &mSectorHold : nullptr);
        const sFixedVector away = HorizontalDirection(threat, NodePosition(current));
        if (away.x != 0 || away.y != 0) SetPreferredDirection(choice, away);
        ChooseNextSectorNode(GetSectorNodeBlock(current), choice);
        int32_t x = 0;
        int32_t y = 0;
        return static_cast<int32_t>(GetSectorNodeChoice(choice, x, y));
    }
    sLinkInfo info{};
    if (!GetNodeLinkInfo(current, info)) return static_cast<int32_t>(kNoNodeRef);
    // Here the threat plays no part: the choice continues from the previous node. NextNode uses
    // NeighbourAwayFromThreat instead for nodes outside sectors.
    return static_cast<int32_t>(RoadNextNode(previous, current, lane, info, static_cast<uint32_t>(flag)));
}

void cFleeOnFoot::StartSubTask(sTaskContext& context) {
    iAITask* task = nullptr;
    switch (mState) {
        case kStateRejoin:
            if (!mDestination.IsValid()) {
                mState = kStateChoose;
                return;
            }
            // The persistent bit doubles as kOptionNeverSafe, so the rejoin and the path run get
            // the options without it; the straight leg gets them whole.
            task = new cRejoinNetworkOnFoot(mDestination, Options() & ~kTaskOptionPersistent);
            break;
        case kStatePath:
            task = new cGotoTargetOnFootStraightLine(&mDestination, Options() & ~kTaskOptionPersistent);
            break;
        case kStateStraight:
            task = new cGotoTargetOnFootStraightLine(&mDestination, Options());
            break;
        default:
            return;
    }
    // A full task heap: the next step tries again.
    if (task != nullptr) SetSubTask(context, task);
}

void cFleeOnFoot::Process(sTaskContext& context, sTaskResult& result) {
    sProcessContext* record = result.record;
    if (record != nullptr) {
        record->drivingStyle = (Options() & kOptionAggressiveStyle) != 0 ? sProcessContext::kDrivingStyleAggressive
                                                                         : sProcessContext::kDrivingStyleOrdinary;
    }
    cPed* ped = context.ped;
    sTaskContext own = context;
    own.task = this;

    if (ped != nullptr) {
        // A run that was under way when the ped got seated gives way to the
        // exit; the leaving step would take its end for the ped being out.
        if (ped->GetVehicle() != nullptr && SubTask() != nullptr && dynamic_cast<const cExitCar*>(SubTask()) == nullptr) {
            DeleteSubTasks();
        }
        if (IsLeavingVehicleFirst(own, result, *ped)) return;
    }

    // A threat that is no longer valid ends the task with 1, the same outcome as reaching safety;
    // a missing or dead ped ends it with 0.
    if (!mThreat.IsValid()) {
        result.End(1);
        return;
    }
    if (ped == nullptr || !ped->IsAlive()) {
        result.End(0);
        return;
    }
    mPinned = ped->IsScriptOwned() ? 1 : 0;

    bool safe = false;
    if ((Options() & kOptionNeverSafe) == 0) {
        // The square is formed in 64 bits: 30.0 is 122880, and its square, 15099494400, does not
        // fit in 32. A ped exactly at the safe distance is not safe yet.
        const int64_t safeSquared = int64_t{mSafeDistance} * mSafeDistance;
        safe = mThreat.DistanceSquaredTo(*ped) > safeSquared;
    }
    if (record != nullptr) {
        // Set outright rather than narrowed: a ped held by a script starts
        // its record below the sprint, and narrowing never widens, yet a
        // fleeing ped sprints whatever it was held to.
        record->lowestSpeedIndex = kSprintPace;
        record->highestSpeedIndex = kSprintPace;
        record->sprintRequest = 1;
        record->fleeing = 1;
    }

    if (iAITask* sub = SubTask()) {
        // When safety is reached during a run, the sub-task gets this one step with the abort set,
        // and the task then ends with 1 whether or not the sub-task finished.
        if (safe) own.abort = 1;
        if (mState == kStatePath && record != nullptr) record->noDetour = 1;
        // The rejoin's answer is read before the finished step deletes it.
        auto* rejoin = dynamic_cast<cRejoinNetworkOnFoot*>(sub);
        RunSubTask(own, result);
        // The next destination is worked out before FinishSubTaskStep, while the rejoin task can
        // still be asked for its target. The new run starts on a later step, because this branch
        // returns.
        if (result.finished != 0) {
            switch (mState) {
                case kStateStraight:
                    StraightFlight(*ped);
                    break;
                case kStatePath:
                    NextNode(*ped);
                    break;
                case kStateRejoin:
                    if (rejoin != nullptr) Rejoined(*ped, result.outcome == 1, rejoin->Target());
                    else mState = kStateChoose;
                    break;
                default:
                    break;
            }
        }
        FinishSubTaskStep(own, result);
        if (safe) {
            result.End(1);
            return;
        }
        // These flags may still be the sub-task's; left set, they would end the whole flight along
        // with one finished run.
        result.finished = 0;
        result.remove = 0;
        return;
    }

    if (safe) {
        result.End(1);
        return;
    }
    // Choose only sets the destination and state, so the ped gets its sub-task on the next step at
    // the earliest.
    if (mState == kStateChoose) Choose(*ped);
    else StartSubTask(own);
    result.finished = 0;
    result.remove = 0;
    result.outcome = 0;
}
