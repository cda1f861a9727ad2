/*
 * Walks a ped along the path network by running one sub-task at a time, chosen by mMode. Each
 * frame Process limits the pace, lets CheckAttractor and then ChooseBehaviour change the mode, and
 * runs the current sub-task or aborts it for the new behaviour. Once the sub-task has gone,
 * NextMode picks what follows and StartSubTask creates it, often in the same frame. The pair
 * mPrevious and mCurrent is the stretch being walked, and mTarget is the point near mCurrent that
 * the ped heads for. A walk that finds no further node, or a rejoin that finds no path link, ends
 * the task with outcome 0.
 */
#include "engine/ai/WanderPath.h"

#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/Idle.h"
#include "engine/ai/RejoinNetwork.h"
#include "engine/ai/RollOutOfVehicle.h"
#include "engine/ai/TalkPair.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/ai/UseAttractor.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Attractors.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/QueueAttractor.h"
#include "engine/peds/RoadQuery.h"
#include "engine/peds/SectorNodeBlock.h"
#include "engine/peds/SensorCone.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SimpleMover.h"

namespace {

// What the attractor check asks for while the task looks for one on its
// first frame, and while it walks. The wander names no category of its own:
// its kind serves as the category too, 0 (every type) while it looks and 3
// (row 3 of the permissions) while it walks.
constexpr int32_t kLookingAttractorKind = 0;
constexpr int32_t kWalkingAttractorKind = 3;
constexpr uint32_t kIdleFrames = 20;
constexpr uint32_t kIdleExtraFrames = 70;
constexpr uint32_t kChatChance = 10;
constexpr uint32_t kIdleSpotChance = 75;
constexpr uint32_t kUseSpottedChance = 25;
constexpr int32_t kAmbientPedType = 1;
// The kind of ped type 1 that always hurries and never stops to idle.
constexpr int32_t kHurryingModel = 1;
constexpr uint8_t kWalkPace = 1;
constexpr uint8_t kRunPace = 2;
constexpr uint8_t kBriskMovementClass = 1;
constexpr int32_t kOffsetDraws = 101;
constexpr int32_t kOffsetHalfRange = 204800;

const sAINode* Node(AINodeRef ref) { return NodeRefSource(ref) == kNodeSourceNone ? nullptr : ResolveNodeRef(ref); }

bool IsUsableNode(AINodeRef ref) { return IsNodeRefLoaded(ref) && Node(ref) != nullptr; }

// A reference that resolves to no node gives the origin, so callers that need a real place must
// check the node first.
sFixedVector NodePosition(AINodeRef ref) {
    const sAINode* node = Node(ref);
    return node != nullptr ? GetNodePosition(*node) : sFixedVector{0, 0, 0};
}

// Two sector references to the same index differ when they name other
// sectors; references of other sources differ by source or index alone.
bool IsSameNode(AINodeRef a, AINodeRef b) { return NodeRefsEqual(a, b); }

// The offset of one axis from a node's centre: at most 0.75 either way.
int32_t NodeOffset() {
    // Draw 0 gives -204800, draw 50 gives 0 and draw 100 gives 204800; scaling by 3072 / 204800
    // turns these into -3072, 0 and 3072, which is 0.75 in 4.12.
    const int64_t draw = int64_t{Random16A(kOffsetDraws)} * kFixedOne - kOffsetHalfRange;
    return static_cast<int32_t>(draw * cWanderPath::kNodeOffsetReach / kOffsetHalfRange);
}

// The ped's player's road context, where it keeps the path links around it.
cPlayerRoadContext* SurroundingsOf(const cPed& ped) {
    cPlayer* player = ped.GetPlayer();
    return player != nullptr ? &player->RoadContext() : nullptr;
}

// The nearest path link within reach: among the links the player keeps
// listed, then among the land nodes around the ped.
bool FindPathLink(const cPed& ped, sNearestLink& link) {
    const sFixedVector& at = ped.GetPosition();
    cPlayerRoadContext* surroundings = SurroundingsOf(ped);
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kPedNetwork);
    if (surroundings != nullptr && FindNearestLinkInList(*surroundings, at, link, cWanderPath::kPathLinkReach, query)) {
        return true;
    }
    // The fallback search takes no reach of its own, so the distance is checked afterwards.
    query.heightFilter = sRoadQuery::kLandOnly;
    if (!FindNearestNode(StaticAINodes(), surroundings, at, link, nullptr, nullptr, query, false)) return false;
    // 64 bits are needed: the reach is 4096000, and its square is far beyond 32 bits.
    const int64_t reach = cWanderPath::kPathLinkReach;
    return DistanceSquared(link.point, at) <= reach * reach;
}

// Heading 0 points along +y, the same convention the vendor uses to face its customer.
int16_t HeadingTo(const sFixedVector& from, const sFixedVector& to) {
    return static_cast<int16_t>(-FixedAtan2(from.x - to.x, to.y - from.y));
}

// Set outright rather than narrowed: the horn has a walking ped run, and
// narrowing never lifts a band past the walk it was held to.
void Run(sProcessContext* out) {
    if (out == nullptr) return;
    out->lowestSpeedIndex = sProcessContext::kTopSpeedIndex;
    out->highestSpeedIndex = sProcessContext::kTopSpeedIndex;
    out->sprintRequest = 1;
}

// How fast the vehicle moves towards the ped, per second (4.12).
int64_t SpeedTowards(const cEntity& vehicle, const cPed& ped) {
    sFixedVector toPed{ped.GetPosition().x - vehicle.GetPosition().x, ped.GetPosition().y - vehicle.GetPosition().y, 0};
    // Without a horizontal distance there is no direction to normalise.
    if (toPed.x == 0 && toPed.y == 0) return 0;
    NormaliseVector2D(toPed, toPed);
    const sFixedVector velocity = GetEntityVelocity(vehicle);
    // The dot product of two 4.12 values has 24 fraction bits, and the shift brings it back to 12.
    // A car coming straight on at 10 units gives 40960; one driving away gives a negative speed.
    return (int64_t{velocity.x} * toPed.x + int64_t{velocity.y} * toPed.y) >> kFixedShift;
}

// The cone senses an entity when it holds a target or has seen one: the
// talk looks for its partner among the peds seen as well as the target.
bool SensesSomeone(const cSensorCone& cone) { return cone.HasTarget() || cone.HasSeen(); }

bool IsPlayerDriverType(int32_t type) {
    return type == cPlayer::kFirstPlayerPedType || type == cPlayer::kSecondPlayerPedType;
}

}  // namespace

// Leaves the mode at rejoin, so the nodes stay empty until StartRejoin finds a link. Both timers
// start running here, which puts the first attractor check and the first behaviour choice a full
// period away.
cWanderPath::cWanderPath(const sFixedVector& position, uint32_t options, uint8_t mayChat)
    : iAITask(options | 3u), mPreviousX(position.x), mPreviousY(position.y), mMayChat(mayChat) {
    mAttractorTimer.Start(kAttractorCheckFrames);
    mBehaviourTimer.Start(kBehaviourFrames);
}

cWanderPath::cWanderPath(const cPed* ped, uint32_t options, uint8_t mayChat)
    : cWanderPath(ped != nullptr ? ped->GetPosition() : sFixedVector{0, 0, 0}, options, mayChat) {}

// Starts in the middle of a walk, so no rejoin is needed. In the looking mode CheckAttractor
// ignores its timer, and the options are taken as given, without the two low bits the other
// constructors add.
cWanderPath::cWanderPath(AINodeRef previous, AINodeRef current, uint32_t options, uint8_t mayChat,
                         uint8_t lookForAttractor)
    : iAITask(options), mMode(lookForAttractor != 0 ? kModeLookForAttractor : kModeFollow), mMayChat(mayChat) {
    SetPreviousNode(previous);
    SetCurrentNode(current);
    mAttractorTimer.Start(kAttractorCheckFrames);
    mBehaviourTimer.Start(kBehaviourFrames);
}

// Gives back the sector that ChooseNextNode may have held for a script's ped.
cWanderPath::~cWanderPath() { ReleaseSectorHold(mSectorHold); }

void cWanderPath::OnDelete() {
    mMode = kModeRejoin;
    iAITask::OnDelete();
}

// Each call draws a new offset for each axis, so peds heading for the same node spread out instead
// of meeting at its centre.
void cWanderPath::SetCurrentNode(AINodeRef node) {
    mCurrent = node;
    const sFixedVector at = NodePosition(node);
    const int32_t dx = NodeOffset();
    const int32_t dy = NodeOffset();
    mTarget.SetPosition2DWithRadius(at.x + dx, at.y + dy, kStandOff);
}

// The coordinates are kept beside the reference because ChooseNextNode hands them to the sector
// choice as the place the ped came from.
void cWanderPath::SetPreviousNode(AINodeRef node) {
    mPrevious = node;
    const sFixedVector at = NodePosition(node);
    mPreviousX = at.x;
    mPreviousY = at.y;
}

// Drops the references but leaves the last coordinates and the target as they were.
void cWanderPath::ClearNodes() {
    mCurrent = kNoNodeRef;
    mPrevious = kNoNodeRef;
}

// A sector node is left by way of the stored previous coordinates, while the other sources use the
// previous argument. Only the second way writes lane. Returning current means that no way on was
// found, and NextMode relies on this to notice a dead end.
int32_t cWanderPath::ChooseNextNode(AINodeRef current, AINodeRef previous, uint8_t& lane, int32_t& flag) {
    AINodeRef next = kNoNodeRef;
    if (NodeRefSource(current) == kNodeSourceSector && IsNodeRefLoaded(current)) {
        sSectorNodeChoice choice;
        // The hold is passed on only when flag is set, which NextMode does for peds owned by a
        // script.
        InitSectorNodeChoice(choice, current, {mPreviousX, mPreviousY, 0}, flag != 0 ? &mSectorHold : nullptr);
        ChooseNextSectorNode(GetSectorNodeBlock(current), choice);
        int32_t x = 0;
        int32_t y = 0;
        next = GetSectorNodeChoice(choice, x, y);
    } else if (sLinkInfo info{}; GetNodeLinkInfo(current, info)) {
        // Paths keep no lanes.
        next = RoadNextNode(previous, current, static_cast<uint32_t>(kNoLane), info, 0);
        lane = 0;
    }
    return static_cast<int32_t>(next == kNoNodeRef ? current : next);
}

// Rain has to be above 7, so 8 is the first level that hurries a ped, and peds with the daytime
// extras flag are exempt from it. The hurrying model hurries in any weather.
void cWanderPath::LimitPace(const cPed& ped, sProcessContext* out) const {
    if (out == nullptr) return;
    const bool lateOrWet = TimeCycle().GetRainLevel() > kHurryLevel && (ped.PedFlags() & cPed::kFlagDaytimeExtras) == 0;
    const bool hurrier = ped.GetPedType() == kAmbientPedType && ped.GetPedModel() == kHurryingModel;
    if (lateOrWet || hurrier) {
        out->NarrowSpeedBand(sProcessContext::kHurryLowest, sProcessContext::kHurryHighest);
    } else {
        out->NarrowSpeedBand(0, kRunPace);
    }
}

// Runs before ChooseBehaviour, which reads the busy and newBehaviour marks set here. While the ped
// chats, idles or uses an attractor it is busy: the timer keeps going round but nothing is
// searched.
void cWanderPath::CheckAttractor(cPed& ped, sFrameChoice& choice) {
    if (mMode != kModeRejoin && mMode != kModeFollow && mMode != kModeLookForAttractor) {
        if (mAttractorTimer.HasExpired()) mAttractorTimer.Start(kAttractorCheckFrames);
        choice.busy = true;
        return;
    }
    // The looking mode searches at once; the walking and rejoining modes wait for the 30 frames to
    // pass.
    if (mMode != kModeLookForAttractor && !mAttractorTimer.HasExpired()) return;
    mAttractorTimer.Start(kAttractorCheckFrames);
    const cPlayer* player = ped.GetPlayer();
    const bool wanted = player != nullptr && player->Wanted().GetEffectiveLevel() >= kAttractorWantedLimit;
    const int32_t kind = mMode == kModeLookForAttractor ? kLookingAttractorKind : kWalkingAttractorKind;
    if (!wanted && ped.CanUseAttractorKind(kind)) {
        bool nearFound = false;
        cEntity* found = ped.FindAttractor(kind, kind, nearFound);
        if (found != nullptr && AttractorAdmits(ped, *found)) {
            // A queue takes the ped only while it can serve: a stall's queue
            // needs its living vendor.
            const auto* queue = found->GetTypeId() == cQueueAttractor::kTypeId ? static_cast<const cQueueAttractor*>(found)
                                                                              : nullptr;
            if (queue == nullptr || queue->CanServe()) {
                choice.attractor = found;
                choice.nearAttractor = nearFound;
                // The looking mode is left in place so that StartSubTask can still decide between
                // looking and using.
                if (mMode != kModeLookForAttractor) mMode = kModeUseAttractor;
                choice.newBehaviour = true;
                return;
            }
        }
    }
    // Looking gets a single try: when nothing suitable turns up, the ped simply walks on.
    if (mMode == kModeLookForAttractor) mMode = kModeFollow;
}

void cWanderPath::ChooseBehaviour(cPed& ped, sFrameChoice& choice) {
    if (!mBehaviourTimer.HasExpired()) return;
    // Restarted before the other tests, so a frame that is busy or already has a new behaviour
    // uses up its turn and the next choice comes 150 frames later.
    mBehaviourTimer.Start(kBehaviourFrames);
    if (choice.busy || choice.newBehaviour) return;
    const uint32_t r = Random16A(100);
    // With draws from 0 to 99, r <= 10 holds for eleven of them, so about 11 in 100 choices pass
    // this first test. The remaining conditions must hold as well before the ped starts a chat.
    if (r <= kChatChance && ped.IsAvailableForPairing() && SensesSomeone(ped.GetSensorCone()) && mMayChat != 0 &&
        ped.MayChat()) {
        mMode = kModeChat;
        choice.newBehaviour = true;
        return;
    }
    // Idling can only interrupt a walk, and the node tested is the one being walked to, not the
    // one behind.
    if (mMode != kModeFollow || !ped.IsType1NotModel1()) return;
    if (!IsNodeRefLoaded(mCurrent)) return;
    const sAINode* node = Node(mCurrent);
    if (node != nullptr && (node->flags & kNodeFlagIdleSpot) != 0 && Random16A(100) < kIdleSpotChance) {
        mMode = kModeIdle;
        choice.newBehaviour = true;
    }
}

// True while the horn is on and within reach, even if the ped is neither threatened nor able to
// dive; Process then skips the normal walking pace. Run is called on every such path because its
// band must replace the limits set earlier in the frame.
bool cWanderPath::ReactToHorn(cPed& ped, sProcessContext* out) {
    cPlayer* player = ped.GetPlayer();
    if (player == nullptr || !player->IsHornOn()) return false;
    if (DistanceSquared(player->GetPosition(), ped.GetPosition()) > kHornReachSquared) return false;
    sObstacleAhead ahead;
    // mDived is tested first: after one dive the obstacle query is skipped until the horn falls
    // silent or out of reach, when Process clears the mark.
    if (mDived == 0 && QueryObstacleAhead(&player->RoadContext(), ped, ahead, kObstacleVehicles, nullptr) &&
        ahead.obstacle != nullptr && IsVehicleTypeId(ahead.obstacle->GetTypeId()) && ahead.time < kRunOverTime) {
        const cEntity* driver = ahead.obstacle->GetDriver();
        const cPed* driverPed = driver != nullptr ? AsPed(*driver) : nullptr;
        const int32_t driverType = driverPed != nullptr ? driverPed->GetPedType() : -1;
        // Only a car driven by a player can make the ped dive, and only above 10 units per second
        // towards it. For other drivers, or none, the ped just runs.
        if (!IsPlayerDriverType(driverType)) {
            Run(out);
        } else if (SpeedTowards(*ahead.obstacle, ped) > kDiveSpeed) {
            const sShortVector right = ahead.obstacle->GetRight();
            const int32_t side = Random16A(2) != 0 ? 1 : -1;
            // The car's right vector, or its opposite by an even draw, takes the ped out of the
            // car's line.
            const sFixedVector direction{right.x * side, right.y * side, 0};
            if (auto* dive = new cRollOutOfVehicle(direction, kDiveOptions, nullptr, false)) {
                if (ped.GiveTask(dive, cTaskManager::kSecondarySlot, false)) {
                    mDived = 1;
                } else {
                    // A refused dive still belongs to this function and has to be deleted. mDived
                    // stays 0, so the next frame may try again.
                    delete dive;
                }
            }
        }
    }
    Run(out);
    return true;
}

// Called once the sub-task has gone, with the outcome it left. Chats and attractors lead back to a
// rejoin, as they may have taken the ped off its path; a rejoin is repeated until it succeeds.
bool cWanderPath::NextMode(cPed& ped, uint8_t outcome) {
    switch (mMode) {
        case kModeRejoin:
            mMode = outcome == 1 ? kModeFollow : kModeRejoin;
            return true;
        case kModeIdle:
            // The nodes are untouched by idling, so the walk goes on towards the same target as
            // before.
            mMode = kModeFollow;
            return true;
        case kModeFollow:
            break;
        default:
            mMode = kModeRejoin;
            return true;
    }
    AINodeRef next = kNoNodeRef;
    const bool sector = NodeRefSource(mCurrent) == kNodeSourceSector;
    // A sector node is chosen from the current node and stored coordinates alone; other sources
    // also look at the previous node, so that one must be loaded too.
    if (IsNodeRefLoaded(mCurrent) && (sector || IsNodeRefLoaded(mPrevious))) {
        uint8_t lane = 0;
        int32_t flag = ped.IsScriptOwned() ? 1 : 0;
        next = static_cast<AINodeRef>(ChooseNextNode(mCurrent, mPrevious, lane, flag));
    }
    // ChooseNextNode answers with the current node when it finds nothing, hence the comparison.
    // Taking it as the next node would leave the ped walking to where it already is.
    if (next != kNoNodeRef && IsUsableNode(next) && !IsSameNode(next, mCurrent)) {
        // The previous node must be set first, while mCurrent still names the node just reached.
        SetPreviousNode(mCurrent);
        SetCurrentNode(next);
        return true;
    }
    mMode = kModeRejoin;
    return false;
}

// Sets ends when the whole task should stop, which is different from returning null because no
// task could be created: in that case ends stays false.
iAITask* cWanderPath::StartRejoin(cPed& ped, sProcessContext* out, bool newBehaviour, bool& ends) {
    sNearestLink link;
    if (!FindPathLink(ped, link)) {
        ClearNodes();
        ends = true;
        return nullptr;
    }
    if (newBehaviour) {
        ends = true;
        return nullptr;
    }
    sAITarget joint;
    int32_t fraction = link.fraction;
    joint.SetOnLinkWithRadius(link.a, link.b, fraction, kStandOff);
    if (out != nullptr) {
        // Starts moving the ped towards the joint in this same frame, before the new sub-task has
        // had its first step.
        out->move = 1;
        out->moveHeading = HeadingTo(ped.GetPosition(), joint.GetPosition());
        out->headingInstant = 1;
    }
    SetPreviousNode(link.a);
    SetCurrentNode(link.b);
    return new cRejoinNetworkOnFoot(joint, Options());
}

// Without a new behaviour, a sub-task that could not be created is no failure: true is returned
// and the next frame tries again. When a new behaviour was chosen, the task ends instead.
bool cWanderPath::StartSubTask(sTaskContext& context, sTaskResult& result, cPed& ped, const sFrameChoice& choice) {
    iAITask* task = nullptr;
    bool ends = false;
    switch (mMode) {
        case kModeRejoin:
            task = StartRejoin(ped, result.record, choice.newBehaviour, ends);
            break;
        case kModeChat:
            task = new cTalkMaster(&ped);
            break;
        case kModeFollow:
            task = new cGotoTargetOnFootStraightLine(&mTarget, Options() & ~kTaskOptionPersistent);
            break;
        case kModeIdle:
            task = new cIdle(cIdle::sFrames{kIdleFrames + Random64A(kIdleExtraFrames)});
            break;
        case kModeLookForAttractor:
        case kModeUseAttractor: {
            cEntity* attractor = choice.attractor;
            if (attractor == nullptr) {
                // Only a check of this very frame names the attractor.
                mMode = kModeRejoin;
                // No sub-task is made in this frame; unless a new behaviour was marked, the next
                // frame starts the rejoin.
                break;
            }
            // An attractor on screen is used for real. One reported as near is used in about a
            // quarter of the draws, and otherwise the sub-task is created with lookOnly set.
            if (mMode == kModeLookForAttractor &&
                (attractor->IsOnScreen() || (choice.nearAttractor && Random16A(100) < kUseSpottedChance))) {
                mMode = kModeUseAttractor;
            }
            const uint8_t lookOnly = mMode == kModeLookForAttractor ? 1 : 0;
            task = new cUseAttractor(attractor, &ped, lookOnly, 0, 0);
            // Set for both variants, so that the following frames count the ped as busy and the
            // end of the sub-task leads to a rejoin.
            mMode = kModeUseAttractor;
            break;
        }
        default:
            break;
    }
    if (ends) return false;
    if (task != nullptr) SetSubTask(context, task);
    return task != nullptr || !choice.newBehaviour;
}

void cWanderPath::Process(sTaskContext& context, sTaskResult& result) {
    sProcessContext* out = result.record;
    if (out != nullptr) out->wander = 1;
    cPed* ped = context.ped;
    // The task needs a living ped on foot. The outcome is set by hand because the call that ends
    // the task keeps whatever outcome is there.
    if (ped == nullptr || !ped->IsAlive() || ped->GetVehicle() != nullptr) {
        result.outcome = 0;
        result.EndKeepingOutcome();
        return;
    }
    LimitPace(*ped, out);

    sFrameChoice choice;
    CheckAttractor(*ped, choice);
    ChooseBehaviour(*ped, choice);

    // The sub-task gets a copy of the context that names this task, and the caller's context stays
    // as it was.
    sTaskContext own = context;
    own.task = this;
    if (SubTask() != nullptr) {
        if (!ReactToHorn(*ped, out)) {
            mDived = 0;
            // The low three bits of the movement style hold the class: class 1 is held to pace 2,
            // all others to pace 1.
            const bool brisk = (ped->GetMovementStyle() & 7) == kBriskMovementClass;
            if (out != nullptr) out->NarrowSpeedBand(brisk ? kRunPace : kWalkPace, brisk ? kRunPace : kWalkPace);
        }
        if (choice.newBehaviour) {
            // The abort is set on a second copy only, so the later test of context.abort still
            // tells whether this task itself is being aborted.
            sTaskContext aborted = own;
            aborted.abort = 1;
            RunSubTask(aborted, result);
            FinishSubTaskStep(aborted, result);
            // Filled in only if the aborted step left no request of its own.
            if (out != nullptr && out->detailRequest == 0) SetDetailRequestForPed(*ped, *out);
        } else {
            if (out != nullptr) {
                SetDetailRequestForPed(*ped, *out);
                if (mMode == kModeFollow) out->pathFollow = 1;
            }
            // The rejoin's target is read before the finished step deletes it.
            const auto* rejoin = mMode == kModeRejoin ? dynamic_cast<const cRejoinNetworkOnFoot*>(SubTask()) : nullptr;
            RunSubTask(own, result);
            // Kept for NextMode, which runs after FinishSubTaskStep has been given the result.
            const uint8_t outcome = result.outcome;
            if (result.finished != 0 && mMode == kModeRejoin) {
                if (rejoin != nullptr && rejoin->Target().IsValid()) {
                    // The ends of the link the ped rejoined become the stretch to walk: a lies
                    // behind it and b is the next goal.
                    const AINodeRef a = rejoin->Target().a;
                    const AINodeRef b = rejoin->Target().b;
                    SetPreviousNode(a);
                    SetCurrentNode(b);
                } else {
                    ClearNodes();
                }
            }
            FinishSubTaskStep(own, result);
            if (SubTask() == nullptr && !NextMode(*ped, outcome)) {
                result.outcome = 0;
                result.EndKeepingOutcome();
                return;
            }
        }
        // A sub-task that is still there, even after an abort for a new behaviour, keeps its place
        // and nothing is started beside it.
        if (SubTask() != nullptr || context.abort != 0) {
            // An aborted chain goes with this step: nothing new is started.
            result.finished = 0;
            result.remove = 0;
            return;
        }
    }

    // Reached with no sub-task, either on the first step or just after the old one went, so its
    // successor can begin without an empty frame.
    if (!StartSubTask(own, result, *ped, choice)) {
        result.outcome = 0;
        result.EndKeepingOutcome();
        return;
    }
    // The sub-task wrote into this same result; clearing both marks keeps its end from being taken
    // for the end of the wander.
    result.finished = 0;
    result.remove = 0;
}
