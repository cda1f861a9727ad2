/*
 * Finds a road route for the GPS line, follows the player along it and keeps the targets, colour
 * and destination blip that go with it. SetRoute has FindRoute fill the node list from start to
 * end, and CommonTail then derives the arrow offsets and resets the progress. FollowPlayer moves
 * mProgress along the list, projects the player onto the current segment and, when the player
 * strays, calls SetRoute again to splice a new beginning onto the rest of the list. Positions and
 * distances are fixed point with 4096 to the unit. mProgress is the index of the last node
 * reached, or -1 before the first.
 */
#include "gui/map/GpsRoute.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/Markers.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/NodePathControls.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/RoadQuery.h"
#include "gui/map/Radar.h"

namespace Gui {

namespace {

// A start or end inside a rectangle is moved to its point: places whose
// nearest road is not the one that leads there.
struct sSnapRect {
    int32_t x, y;
    int32_t xMin, xMax, yMin, yMax;
};

// Each row is the point x, y and then the rectangle. A start at 1500000, 100000 lies in the first
// row and moves to 1490534, 102400. The point may lie outside its own rectangle, as in the second
// row.
constexpr sSnapRect kSnapRects[] = {
    {1490534, 102400, 1388953, 1600307, -3686, 206438},
    {4385587, -613867, 4427202, 4650475, -748789, -531496},
    {-4420689, -3860029, -4542218, -4321484, -3801415, -3655475},
    {-5102592, -6966845, -5734318, -5165957, -7282647, -6558760},
    {-4589936, -6518988, -4872888, -4304855, -7250739, -6559989},
    {1908072, 7087202, 1804586, 2132532, 7127920, 7366705},
    {3969024, -548864, 4009984, 4321280, -602112, -364544},
    {924467, 1965670, 662323, 892108, 1893171, 2029568},
    {-6993920, -2467840, -7267123, -6730956, -2435481, -2179072},
    {-8878489, 4381491, -8902656, -8839168, 4157030, 4249600},
    {-4345634, -1514715, -4459655, -4263796, -1467541, -1269746},
    {-4819513, -2570986, -4934955, -4729745, -2924681, -2659927},
    {-8232292, 2067993, -8174903, -7989714, 1921637, 2102910},
    {-6739849, 692224, -7039246, -6695649, 777673, 1027198},
    {-2921143, -1192017, -3020548, -2526343, -1122562, -974417},
    {-993844, -1020882, -1227137, -1084122, -1067549, -910113},
    {449002, 549627, 287087, 362812, 558643, 606590},
    {-1843200, 4784128, -2027520, -1417216, 4259840, 4763648},
    {4002625, 2249476, 3994448, 4351418, 2062400, 2297396},
    {4362985, 1367757, 4069770, 4261556, 1141092, 1350265},
    {-2027571, 1760288, -2267371, -2101571, 1700638, 1889388},
    {-5661253, 5876256, -5572239, -5493665, 5865066, 5983350},
    {-4857708, 2675986, -4878307, -4822106, 2703586, 2833586},
    {-6071656, 6296215, -6273855, -5987856, 6567014, 6683615},
    {1255922, -1793443, 1201634, 1323390, -2060707, -1858519},
    {-7035080, 4932247, -7176892, -6967570, 4701347, 4817580},
    {-7499300, 6847184, -7895670, -7547498, 6890860, 7280443},
    {-5702717, 284862, -6013755, -5847728, 324624, 411860},
    {-8714870, 4365770, -8723030, -8571850, 4212154, 4295090},
    {-7905226, 1699028, -7847424, -7594225, 1635828, 1788978},
    {-1181825, -4056180, -1228175, -1152425, -4330381, -4087380},
    {-7067631, -278526, -7151222, -6999621, -596229, -467104},
    {-3646483, -4279619, -3468183, -3281083, -4179021, -3807721},
    {-7906697, -1292377, -8170500, -8035897, -1360028, -1217577},
    {-6101823, -3714615, -6369226, -6193627, -3768015, -3678115},
    {470589, 2936832, 327680, 407552, 3440640, 3518464},
    {-1955788, 5038305, -2045142, -1806038, 5082722, 5272502},
    {-1955788, 5038305, -2045142, -1806038, 5082722, 5272502},
    {-5781331, -7127482, -6345535, -6232334, -7313682, -7099883},
    {-8095428, -275337, -8145027, -7950823, -488580, -335025},
    {409600, 561152, 163840, 417792, 532480, 663552},
    {1679179, 1969562, 1496133, 1511353, 1960078, 1972260},
    {-1038909, -4788060, -1196032, -983040, -4755456, -4509696},
};

constexpr int32_t kAttemptsPerPass = 4;
constexpr int32_t kPasses = 2;
// Following: the next node counts as reached inside this distance, the
// player is off the route beyond the side distance or the slack past the
// segment's ends.
constexpr int64_t kReachedDistance = 81920;      // 20.0
constexpr int64_t kSegmentSlack = 81920;         // 20.0
constexpr int64_t kOffRouteDistance = 204800;    // 50.0
constexpr int64_t kFarthestNode = 57999360;      // 14160.0
constexpr int64_t kRerouteStartDistance = 81920; // 20.0
constexpr uint8_t kRerouteWaitFrames = 150;
constexpr uint8_t kRetryWaitFrames = 10;
constexpr int32_t kRerouteLookAhead = 5;
// Arrows every 15 units, the first at least 6 units into a segment.
constexpr int32_t kArrowSpacing = 61440;
constexpr int32_t kMinArrowRun = 24576;
constexpr uint8_t kTaxiRequestColour = 7;
constexpr uint8_t kMarkedRouteColour = 11;
constexpr uint8_t kMaxPaletteColour = 15;
constexpr uint16_t kFirstIconOfRange = 8;
constexpr uint16_t kLastIconOfRange = 16;
// The destination blip's display modes.
constexpr uint8_t kBlipDisplayRoute = 1;
constexpr uint8_t kBlipDisplayChosen = 5;
constexpr int32_t kBlipCategory = 6;

// The lower bounds are inclusive and the upper ones exclusive. The first matching row wins, the
// moved point is not tested again, and z stays as it was.
void Snap(sFixedVector& position) {
    for (const sSnapRect& rect : kSnapRects) {
        if (rect.xMin == -1) break;
        if (position.x >= rect.xMin && position.x < rect.xMax && position.y >= rect.yMin && position.y < rect.yMax) {
            position.x = rect.x;
            position.y = rect.y;
            return;
        }
    }
}

// Nodes that are not there stand at the origin.
sFixedVector NodePosition(AINodeRef ref) {
    const sAINode* node = NodeRefSource(ref) != kNodeSourceNone ? ResolveNodeRef(ref) : nullptr;
    return node != nullptr ? GetNodePosition(*node) : sFixedVector{0, 0, 0};
}

// A link may be reported from either end, so both orders of its nodes count as the same link.
bool SameLink(const sNearestLink& x, const sNearestLink& y) {
    return (NodeRefsEqual(x.a, y.a) && NodeRefsEqual(x.b, y.b)) ||
           (NodeRefsEqual(x.a, y.b) && NodeRefsEqual(x.b, y.a));
}

bool OnLink(AINodeRef node, const sNearestLink& link) {
    return NodeRefsEqual(node, link.a) || NodeRefsEqual(node, link.b);
}

bool SamePosition(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Height is left out. The differences are taken in 64 bits so that neither they nor their squares
// overflow: 12288 and 16384 (3.0 and 4.0) give 20480 (5.0).
int32_t Distance2D(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{b.x} - a.x;
    const int64_t dy = int64_t{b.y} - a.y;
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
}

// Null for no ped and for a ped that is not a player; the node lookup then runs without a context.
cPlayerRoadContext* RoadContextOf(cPed* ped) {
    auto* player = dynamic_cast<cPlayer*>(ped);
    return player != nullptr ? &player->RoadContext() : nullptr;
}

// Only colours 0..12 other than 4 are mapped onto the route palette.
uint8_t MapTargetColour(uint32_t colour) {
    // Colour 2 becomes 9, 4 stays 4, and 13 or more passes through unmapped, cut to 8 bits.
    static constexpr uint8_t kMapped[13] = {5, 11, 9, 7, 4, 5, 5, 7, 7, 9, 9, 11, 11};
    return colour <= 12 ? kMapped[colour] : static_cast<uint8_t>(colour);
}

}  // namespace

// The search records are allocated once here and used again by every search of this route.
cGpsRoute::cGpsRoute() : mNodePool(new sSearchRecord[kSearchRecords]) { mNodes.fill(kNoNodeRef); }

// The targets' and the request's weak references let go with them. The
// destination blip is the game's shutdown's to delete: at the end of the
// run its pool may be gone before the radar.
cGpsRoute::~cGpsRoute() = default;

// --- search ---

int32_t cGpsRoute::FindRoute(tNodeList& nodes, uint32_t& count, cPed* ped, sFixedVector& start,
                             sFixedVector& end) {
    // Returns 1 with count nodes in travel order, or 1 with count 0 when start and end share a
    // link. On 0, count is untouched, but start and end may have been snapped and mStartTarget,
    // mEndTarget and mDirect changed, so a caller that needs the old values must save them.
    Snap(start);
    Snap(end);

    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kPedNetwork);
    query.heightFilter = sRoadQuery::kLandOnly;
    query.allowRestricted = 1;

    const AINodeData& network = StaticAINodes();
    cPlayerRoadContext* context = RoadContextOf(ped);
    sNearestLink startLink;
    bool found = false;
    // The start link is sought along the vehicle's heading first, so that the route sets off the
    // way it faces. Without a vehicle or a match, the heading is dropped, and then the last flag
    // is set as a final try.
    if (ped != nullptr) {
        if (const cEntity* vehicle = ped->GetVehicle()) {
            const sShortVector forward = vehicle->GetForward();
            found = FindNearestNode(network, context, start, startLink, &forward, nullptr, query, false);
        }
    }
    if (!found) found = FindNearestNode(network, context, start, startLink, nullptr, nullptr, query, false);
    if (!found) found = FindNearestNode(network, context, start, startLink, nullptr, nullptr, query, true);
    if (!found) return 0;

    sSearchRecordPool pool;
    PrepareRecordPool(pool, std::span<sSearchRecord>(mNodePool.get(), kSearchRecords));
    cNodeSearch search;
    // The search holds only a pointer to its policy, so both policies are declared outside the
    // loops and outlive every attempt.
    const cGPSNodePathControl headingPolicy;
    const cGPSNodeManhattenPathControl manhattanPolicy;

    for (int32_t pass = 0; pass < kPasses; ++pass) {
        const iAStarPathControl& policy =
            pass == 0 ? static_cast<const iAStarPathControl&>(headingPolicy) : manhattanPolicy;
        int32_t previousDistance = 0;
        // Up to eight searches, four with each policy. The first attempt of a pass has no minimum
        // distance and so begins again at the nearest end link.
        for (int32_t attempt = 0; attempt < kAttemptsPerPass; ++attempt) {
            search.InitSearch(pool);
            search.SetPolicy(&policy);

            // Each later attempt takes the next farther end link. No player
            // context: its own links lie around the player, not the end, and
            // would answer the same link whatever the minimum distance.
            const int32_t* minimum = attempt > 0 ? &previousDistance : nullptr;
            sNearestLink endLink;
            if (!FindNearestNode(network, nullptr, end, endLink, nullptr, minimum, query, false) &&
                !FindNearestNode(network, nullptr, end, endLink, nullptr, minimum, query, true)) {
                return 0;
            }
            previousDistance = endLink.distance;

            // Both targets lie on their link's centre line: a link target
            // takes no lane word.
            int32_t startFraction = startLink.fraction;
            mStartTarget.SetOnLink(startLink.a, startLink.b, startFraction);
            int32_t endFraction = endLink.fraction;
            mEndTarget.SetOnLink(endLink.a, endLink.b, endFraction);
            mDirect = 0;

            // No node lies between the two points, so the route is the straight piece from start
            // target to end target.
            if (SameLink(startLink, endLink)) {
                mDirect = 1;
                mDestinationPoint = mEndTarget.GetPosition();
                count = 0;
                return 1;
            }

            // On a marked link the goal is the end on the destination's side.
            AINodeRef goal = endLink.a;
            sLinkInfo info{};
            if (mEndTarget.GetLinkInfo(info) && info.marked != 0) {
                // The cross product tells the side. For a link running along +y, a destination at
                // dx = 4096 gives 4096 and keeps end a; dx = -4096 gives -4096 and takes b. A
                // destination on the line itself also takes b.
                const sFixedVector a = NodePosition(endLink.a);
                sFixedVector along{};
                NormaliseVector(along, Sub(NodePosition(endLink.b), a));
                const int64_t dx = int64_t{end.x} - a.x;
                const int64_t dy = int64_t{end.y} - a.y;
                if (((along.y * dx - along.x * dy) >> kFixedShift) <= 0) goal = endLink.b;
            }

            sSearchRequest request;
            InitRequest(request, startLink.b, goal, 0, 0, true, false);
            if (search.StartSearch(request)) {
                while (!search.StepSearch(request)) {
                }
            }

            // Running out of records is the one failure that is tried again, with a farther end
            // link or the second policy. Any other failure ends the whole search.
            if (request.status == kSearchNoRecords) {
                search.ClearSearch();
                if (pass == kPasses - 1 && attempt == kAttemptsPerPass - 1) return 0;
                continue;
            }
            if (request.status != kSearchFound) {
                search.ClearSearch();
                return 0;
            }

            search.FinishSearch();
            uint32_t n = 0;
            // The walk goes from the goal back through the parents, so the list is in reverse
            // until std::reverse below. If it fills up, the nodes nearest the start are the ones
            // left out.
            if (!NodeRefsEqual(search.GetCurrentNode(), goal)) nodes[n++] = goal;
            for (AINodeRef node = search.GetCurrentNode(); IsNodeRefLoaded(node); node = search.GetCurrentNode()) {
                if (NodeRefsEqual(node, startLink.a) || n == kMaxNodes) break;
                nodes[n++] = node;
                search.StepToParent();
            }
            // A goal that is start node A itself stops the walk before it
            // stores anything; the route is then that one node, not an empty
            // list that would draw nothing and be searched for again and again.
            if (n == 0 && NodeRefsEqual(search.GetCurrentNode(), startLink.a)) nodes[n++] = startLink.a;
            if (n > 0) {
                // The route begins at B unless the search came back through A.
                if (!NodeRefsEqual(nodes[n - 1], startLink.a) && n <= kMaxNodes - 1) nodes[n++] = startLink.a;
                // The start lies between A and B, so with both at the tail a detour over A would
                // lead back past it, and A is dropped. Had the walk come through A, it stopped
                // before storing B, and A stays.
                if (n >= 2 && OnLink(nodes[n - 1], startLink) && OnLink(nodes[n - 2], startLink)) --n;
                if (n >= 2) std::reverse(nodes.begin(), nodes.begin() + n);
                // The same trim for the end link, possible at the tail only after the reversal:
                // the destination lies between the last two nodes, so the route need not run to
                // the far one.
                if (n >= 2 && OnLink(nodes[n - 1], endLink) && OnLink(nodes[n - 2], endLink)) --n;
            }
            search.ClearSearch();
            mDestinationPoint = endLink.point;
            count = n;
            return 1;
        }
    }
    return 0;
}

// A new route returns 1 even if none was found, leaving mNodeCount at 0 for FollowPlayer to try
// again. A reroute returns 0 only if the spliced list is too long. By then the old list is cut and
// mEndTarget replaced, so the caller must follow with kModeNew.
int32_t cGpsRoute::SetRoute(cPed* ped, sFixedVector start, sFixedVector end, int32_t mode) {
    if (mode != kModeReroute) {
        mNodeCount = 0;
        mDestinationPoint = {0, 0, 0};
        // Keeps the end as asked for. FindRoute snaps only the local copy, and later searches
        // start from this one.
        mRequestedEnd = end;
        uint32_t count = 0;
        mNodeCount = FindRoute(mNodes, count, ped, start, end) != 0 ? count : 0;
        CommonTail();
        return 1;
    }

    // FindRoute aims at the node where the old route is rejoined and overwrites both values, which
    // must go on describing the final destination.
    const sAITarget savedEnd = mEndTarget;
    const sFixedVector savedPoint = mDestinationPoint;
    uint32_t added = 0;
    if (FindRoute(mSpliceList, added, ped, start, end) == 0) added = 0;
    mDestinationPoint = savedPoint;

    // Only the nodes from mProgress on are kept. With 10 nodes, mProgress 6 and a splice of 3 that
    // ends on node 6, 4 nodes remain, the shared one is taken off the splice, and the new list has
    // 6.
    if (mProgress >= 0 && static_cast<uint32_t>(mProgress) < mNodeCount) {
        const uint32_t remaining = mNodeCount - static_cast<uint32_t>(mProgress);
        std::memmove(mNodes.data(), mNodes.data() + mProgress, remaining * sizeof(AINodeRef));
        mNodeCount = remaining;
        if (added > 0 && NodeRefsEqual(mSpliceList[added - 1], mNodes[0])) --added;
    } else {
        mNodeCount = 0;
    }
    if (added + mNodeCount > kMaxNodes) return 0;

    // The remainder must move up before the splice is copied in front, or it would be overwritten;
    // memmove because the ranges may overlap.
    std::memmove(mNodes.data() + added, mNodes.data(), mNodeCount * sizeof(AINodeRef));
    std::copy_n(mSpliceList.begin(), added, mNodes.begin());
    // The splice may have been a direct one, but the whole route is not.
    mDirect = 0;
    mEndTarget = savedEnd;
    mNodeCount += added;
    RemoveLoops();

    // The road found is more than 20 units from the ped, so following pauses for a while;
    // otherwise the player could count as off the route at once and set off another search.
    if (ped != nullptr &&
        DistanceSquared(mStartTarget.GetPosition(), ped->GetPosition()) > kRerouteStartDistance * kRerouteStartDistance) {
        mWaitFrames = kRerouteWaitFrames;
    }
    CommonTail();
    return 1;
}

// When a node comes up again, the stretch between its two visits is cut out. A B C B D has B at 1
// and 3: the tail from 3 moves to 1, leaving A B D. Such repeats arise where a splice meets the
// old remainder.
void cGpsRoute::RemoveLoops() {
    for (uint32_t i = 0; i < mNodeCount; ++i) {
        for (uint32_t j = 0; j < mNodeCount; ++j) {
            if (j <= i || !NodeRefsEqual(mNodes[j], mNodes[i])) continue;
            std::memmove(mNodes.data() + i, mNodes.data() + j, (mNodeCount - j) * sizeof(AINodeRef));
            mNodeCount -= j - i;
        }
    }
}

void cGpsRoute::CommonTail() {
    // Done only on the change from hidden to shown; a reroute of a visible route leaves the blip
    // and the destination point alone.
    if (mShown == 0) {
        ShowLines();
        mActive = 1;
        mShown = 1;
        if (mDestinationBlip != nullptr) mDestinationBlip->ShowBlip(kBlipDisplayRoute);
        mDestinationPoint = mDestination.position;
    }
    UpdateColour();

    // Each segment's first arrow keeps the 15-unit rhythm of the one before.
    mArrowOffsets[0] = 0;
    if (mDirect == 0) {
        int32_t carry = 0;
        for (uint32_t i = 1; i < mNodeCount; ++i) {
            const int32_t total = carry + Distance2D(NodePosition(mNodes[i - 1]), NodePosition(mNodes[i]));
            // Multiplying by 273 and shifting by 12 divides by about 15, and the low 12 bits are
            // the part of a spacing left over. A total of 409600 (100.0) gives 27300, then 2724,
            // then a phase of 40860, about 10 units.
            const int32_t phase = static_cast<int32_t>(((int64_t{total} * 273) >> kFixedShift) & 0xFFF) * 15;
            if (phase > kMinArrowRun) {
                // The rest of the spacing falls into this segment: 61440 - 40860 = 20580, about 5
                // units in.
                mArrowOffsets[i] = kArrowSpacing - phase;
                carry = total;
            } else {
                // Too little has run since the last arrow, so the rhythm starts anew at the node.
                // A total of 73728 (18.0) has phase 12270 and carries 61458, about one whole
                // spacing.
                mArrowOffsets[i] = 0;
                carry = total - phase;
            }
        }
    }

    mLinesDue = 0;
    mProgress = -1;
    const sFixedVector startPoint = mStartTarget.GetPosition();
    // The stretch from the start to the first node would have no length, so that node counts as
    // reached already.
    if (mNodeCount > 0 && SamePosition(NodePosition(mNodes[0]), startPoint)) mProgress = 0;
    mProjectedPoint = startPoint;
    // With a target of the list selected, an existing destination blip goes as soon as a route is
    // set.
    if (mCurrentTarget != kNoTarget && mDestinationBlip != nullptr) DeleteDestinationBlip();
}

// --- following ---

void cGpsRoute::FollowPlayer() {
    if (mActive == 0) return;
    // While waiting, neither the progress nor the projected point is updated.
    if (mWaitFrames > 0) {
        --mWaitFrames;
        return;
    }
    cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return;
    const sFixedVector p = player->GetPosition();

    // An empty list means a failed search or a direct route; both are searched again from where
    // the player is now. The next ten calls only count down, so this comes on every 11th call.
    if (mNodeCount == 0 && mShown == 1) {
        SetRoute(player, p, mRequestedEnd, kModeNew);
        mWaitFrames = kRetryWaitFrames;
        mProgress = -1;
    }

    sFixedVector a{};
    sFixedVector b{};
    // -1 for an empty list, which keeps the progress step below from running.
    const auto last = static_cast<int32_t>(mNodeCount) - 1;
    if (mNodeCount > 0) {
        if (mProgress == -1) {
            a = mStartTarget.GetPosition();
            b = NodePosition(mNodes[0]);
        } else if (mProgress < last) {
            a = NodePosition(mNodes[mProgress]);
            b = NodePosition(mNodes[mProgress + 1]);
        } else {
            a = NodePosition(mNodes[last]);
            b = mEndTarget.GetPosition();
        }
    } else {
        a = mStartTarget.GetPosition();
        b = mEndTarget.GetPosition();
    }

    // Compared as squares in 64 bits, since 81920 squared is 6710886400. At most one node is
    // passed per call. On reaching the last node, this call still measures against the segment
    // just finished, and the next one takes the segment to the end target.
    if (DistanceSquared(p, b) < kReachedDistance * kReachedDistance && mProgress < last) {
        ++mProgress;
        mLinesDue = 0;
        if (mProgress < last) {
            a = b;
            b = NodePosition(mNodes[mProgress + 1]);
        }
    }

    sFixedVector d = Sub(b, a);
    const int32_t length = Length(d);
    // Two equal points leave d at zero; t is then 0 and the projection is point a.
    if (length > 0) NormaliseVector(d, d);
    // How far along the segment the player is. On a segment of 100.0, a player 30.0 along and 10.0
    // aside has t = 122880 and 286720 (70.0) remaining. t is not clamped, so the remainder is
    // negative past the end.
    const auto t = static_cast<int32_t>(DotProduct(d, Sub(p, a)) >> kFixedShift);
    auto along = [t](int32_t from, int32_t unit) {
        return static_cast<int32_t>(from + ((int64_t{unit} * t) >> kFixedShift));
    };
    mProjectedPoint = {along(a.x, d.x), along(a.y, d.y), along(a.z, d.z)};
    mRemainingOnSegment = length - t;

    if (t >= -kSegmentSlack && t <= length + kSegmentSlack &&
        DistanceSquared(p, mProjectedPoint) <= kOffRouteDistance * kOffRouteDistance) {
        return;
    }

    // Off the route: back to the nearest node a little way ahead, or to
    // the end.
    const int32_t from = mProgress + kRerouteLookAhead;
    // Set to the count first, which tells SetRoute to keep nothing of the old list. A node found
    // below replaces it: with mProgress 3 and 12 nodes, nodes 8 to 11 are looked at and the
    // nearest becomes the point to rejoin.
    mProgress = static_cast<int16_t>(mNodeCount);
    sFixedVector target = mEndTarget.GetPosition();
    int64_t best = kFarthestNode * kFarthestNode;
    for (int32_t i = std::max(from, 0); i < static_cast<int32_t>(mNodeCount); ++i) {
        const sFixedVector at = NodePosition(mNodes[i]);
        const int64_t distance = DistanceSquared(p, at);
        if (distance >= best) continue;
        best = distance;
        target = at;
        mProgress = static_cast<int16_t>(i);
    }
    // A splice too long for the list falls back to a whole new route to the end first asked for.
    if (SetRoute(player, p, target, kModeReroute) == 0) SetRoute(player, p, mRequestedEnd, kModeNew);
}

// --- state ---

void cGpsRoute::HideDestinationBlip() {
    if (mDestinationBlip != nullptr) mDestinationBlip->HideBlip();
}

// Unlike Hide, this also empties the node list, so the route must be searched for again before it
// can be shown.
void cGpsRoute::Clear() {
    mNodeCount = 0;
    HideLines();
    mActive = 0;
    mShown = 0;
    Radar().SetDestinationOnMap(false);
    HideDestinationBlip();
    mDestinationPoint = {0, 0, 0};
    mDestinationMarked = 0;
    mLinesDue = 0;
}

// Acts only on a route whose destination icon is 8 to 16, both included.
void cGpsRoute::ClearForIconRange() {
    if (mNodeCount == 0 || mDestination.iconId < kFirstIconOfRange || mDestination.iconId > kLastIconOfRange) return;
    Clear();
    mDestination.iconId = 0;
}

// The nodes stay, so SetShown(1) can bring back the same route without a search.
void cGpsRoute::Hide() {
    HideLines();
    mActive = 0;
    Radar().SetDestinationOnMap(false);
    mShown = 0;
    HideDestinationBlip();
    mDestinationPoint = {0, 0, 0};
}

// Modes other than 0 and 1 change nothing.
void cGpsRoute::SetShown(uint32_t mode) {
    if (mode == 0) {
        Hide();
    } else if (mode == 1) {
        ShowLines();
        mActive = 1;
        mShown = 1;
        if (mDestinationBlip != nullptr) mDestinationBlip->ShowBlip(kBlipDisplayRoute);
        mDestinationPoint = mDestination.position;
    }
}

bool cGpsRoute::AddTarget(const sFixedVector& position, int32_t labelTextId, uint8_t colour,
                          const sFixedVector& markerPosition) {
    if (mTargetCount >= kMaxTargets) {
        Trace("GPS route: no room for a sixth target");
        return false;
    }
    mTargets[mTargetCount++] = {position, markerPosition, labelTextId, colour};
    return true;
}

// Selects without searching for a route. An index at or past mTargetCount is stored as given, and
// UpdateColour then treats it as no target.
void cGpsRoute::SetCurrentTarget(int32_t index) {
    mCurrentTarget = index;
    UpdateColour();
}

void cGpsRoute::RemoveTarget(int32_t x, int32_t y) {
    if (mTargetCount == 0) {
        mCurrentTarget = kNoTarget;
        return;
    }
    int32_t found = -1;
    for (uint32_t i = 0; i < mTargetCount; ++i) {
        // Matched by exact x and y, height left out. Of several targets at one place, the last
        // added is found.
        if (mTargets[i].position.x == x && mTargets[i].position.y == y) found = static_cast<int32_t>(i);
    }
    if (found < 0) return;
    if (found == mCurrentTarget) Clear();
    // Closes the gap and keeps the order: with five targets and found 1, targets 2 to 4 move to 1
    // to 3.
    std::copy(mTargets.begin() + found + 1, mTargets.begin() + mTargetCount, mTargets.begin() + found);
    --mTargetCount;
    if (mTargetCount == 0) mCurrentTarget = kNoTarget;
}

// Only the list is emptied; the route being followed goes on.
void cGpsRoute::ClearTargets() {
    mTargetCount = 0;
    mCurrentTarget = kNoTarget;
}

// An open taxi request comes first, then the current target, then a marked destination, then the
// destination's own colour. The first and third are palette colours already and skip the mapping.
void cGpsRoute::UpdateColour() {
    if (mDestinationRequestActive != 0) {
        mRouteColour = kTaxiRequestColour;
        return;
    }
    uint32_t colour = 0;
    if (mCurrentTarget != kNoTarget && mCurrentTarget < static_cast<int32_t>(mTargetCount)) {
        colour = mTargets[mCurrentTarget].colour;
    } else if (mDirect == 0 && mDestinationMarked != 0) {
        mRouteColour = kMarkedRouteColour;
        return;
    } else {
        // A colour above 15 is replaced by 11, which maps to itself: 20 gives 11, while 6 gives 5.
        colour = mDestination.colour > kMaxPaletteColour ? kMarkedRouteColour : mDestination.colour;
    }
    mRouteColour = MapTargetColour(colour);
}

void cGpsRoute::CreateDestinationBlip(const sFixedVector& position, int32_t colour, int32_t icon, bool hasSecond,
                                      int32_t secondIcon, int32_t secondColour) {
    // The old blip goes first, which keeps to one destination blip and gives its place back before
    // another is asked for. If none is to be had, mDestinationBlip stays null, which the other
    // methods test for.
    DeleteDestinationBlip();
    sAITarget target;
    target.SetPosition(position);
    auto* blip = new sBlipMarker(target);
    if (blip == nullptr) {
        Trace("GPS route: no blip is free for the destination");
        return;
    }
    blip->SetColour(kBlipCategory);
    blip->SetShow3D(false);
    blip->SetBlipIcon(icon, true);
    blip->SetBlipColour(colour, true);
    if (hasSecond) {
        blip->SetBlipIcon(secondIcon, false);
        blip->SetBlipColour(secondColour, false);
    }
    blip->ShowBlip(kBlipDisplayChosen);
    blip->SetBlipAtEdge(true);
    blip->SetShowPointer(true);
    mDestinationBlip = blip;
}

void cGpsRoute::DeleteDestinationBlip() {
    // The member is null before the destructor runs, and a second call deletes null, which does
    // nothing.
    delete std::exchange(mDestinationBlip, nullptr);
}

// Replaces a request still open without telling its receiver. The route colour follows at the next
// UpdateColour, which neither this nor CompleteTaxiRequest calls.
void cGpsRoute::OpenTaxiRequest(const sCallbackHandle& handle) {
    mDestinationRequest = handle;
    mDestinationRequestActive = 1;
}

void cGpsRoute::CompleteTaxiRequest() {
    // Taken out before the event is sent, so the same handle is not sent twice. A receiver that is
    // gone is passed over and the request closes all the same.
    const sCallbackHandle handle = std::exchange(mDestinationRequest, sCallbackHandle{});
    if (auto* receiver = handle.receiver.Get<cEventHandler>()) receiver->HandleEvent(handle.Index());
    mDestinationRequestActive = 0;
}

}  // namespace Gui
