/*
 * Moves a point along the node network as alternating straight pieces along a link and curves
 * across the node where two links meet. The current piece runs from target 1 to target 2, with
 * target 0 behind it and target 3 ahead. AdvanceSegment shifts the targets down a slot and fills
 * target 3, then recomputes the control point and length. Start and AdvanceBy turn a place or a
 * distance into the parameter mT, 0 to 4096 along the piece, and CarryInto takes any excess over
 * to the following pieces. The position, nearest-point, stop and indicator queries all work from
 * that state, so Start must come first.
 */
#include "engine/peds/AISpline.h"

#include <algorithm>
#include <utility>

#include "engine/ai/AITask.h"
#include "engine/ai/AITaskPool.h"
#include "engine/core/Entity.h"
#include "engine/foundation/FixedGeometry.h"
#include "engine/peds/NodeChoice.h"
#include "engine/peds/SectorNodeBlock.h"

namespace {

// Rows by the old lane count and lane, columns by the new lane count (1, 2,
// 4, 6); the first four columns for a marked new link, the last four for
// an unmarked one.
constexpr uint8_t kLaneMap[13][8] = {
    {0, 0, 0, 0, 0, 0, 9, 9}, {0, 0, 0, 0, 0, 0, 9, 9}, {0, 0, 1, 1, 0, 1, 9, 9}, {0, 0, 0, 0, 0, 0, 9, 9},
    {0, 0, 1, 1, 0, 0, 9, 9}, {9, 1, 2, 4, 0, 1, 9, 9}, {9, 1, 3, 5, 0, 1, 9, 9}, {0, 0, 0, 0, 0, 0, 9, 9},
    {0, 0, 0, 1, 0, 0, 9, 9}, {0, 0, 1, 2, 0, 0, 9, 9}, {9, 1, 2, 3, 0, 1, 9, 9}, {9, 1, 3, 4, 0, 1, 9, 9},
    {9, 1, 3, 5, 0, 1, 9, 9},
};

// The table's first row for a lane count, or -1 for a count it lacks.
int32_t FirstRow(uint32_t laneCount) {
    // Each count's rows follow those of the smaller counts: 1, then 1 + 2, then 1 + 2 + 4, and the
    // six rows of the last make 13.
    switch (laneCount) {
        case 1: return 0;
        case 2: return 1;
        case 4: return 3;
        case 6: return 7;
        default: return -1;
    }
}

int32_t Column(uint32_t laneCount) {
    switch (laneCount) {
        case 1: return 0;
        case 2: return 1;
        case 4: return 2;
        case 6: return 3;
        default: return -1;
    }
}

constexpr int32_t kMinCurveMargin = 8;  // whole units
// Curves start at 2048 or later on their link and end at 2047 or earlier, so on a short link the
// curve coming in still ends before the curve going out begins.
constexpr int32_t kHalfLink = 2048;
constexpr int32_t kCurveEndCap = 2047;
// Eleven samples 409 apart run from 0 to 4090, just short of the full 4096.
constexpr int32_t kCurveSamples = 11;
constexpr int32_t kCurveStep = 409;
constexpr int32_t kNearestEnd = 4091;
// A sine of about 0.1 in 4.12, a bend of roughly six degrees.
constexpr int32_t kTurnMeasure = 410;
constexpr int64_t kGentleJoin = 15770584;  // cosine of about 20 degrees, 4.24
constexpr int32_t kShortSignalledPiece = 253952;  // 62.0
constexpr int32_t kIndicatorLead = 40960;  // 10.0
// A parameter carried further than this many pieces stops at the last.
constexpr int32_t kMaxCarriedPieces = 64;

sFixedVector Minus(const sFixedVector& a, const sFixedVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Height is left out, so link and piece lengths are ground distances. The squares need 64 bits.
int32_t Length2D(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{b.x} - a.x;
    const int64_t dy = int64_t{b.y} - a.y;
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
}

// A node that is not there gives the origin, while the no-node reference gives the position of
// ai.bin node 0, as ResolveNodeRef does.
sFixedVector NodePosition(AINodeRef ref) {
    const sAINode* node = ResolveNodeRef(ref);
    return node != nullptr ? GetNodePosition(*node) : sFixedVector{0, 0, 0};
}

// A target's place along its link, 4.12 (the target keeps 1/10000ths).
int32_t Fraction(const sAITarget& target) {
    return static_cast<int32_t>(target.fraction) * kFixedOne / sAITarget::kFractionScale;
}

void PlaceOnLink(sAITarget& target, AINodeRef a, AINodeRef b, int32_t fraction, uint32_t lane) {
    int32_t along = fraction;
    target.SetOnLinkInLane(a, b, along, lane);
}

// Starts as one unmarked lane without width, so a target whose link fills nothing in is still
// mapped as a one-lane link.
sLinkInfo LinkInfoOf(const sAITarget& target) {
    sLinkInfo info{1, 0, 0, 0, 0, 0, 0};
    target.GetLinkInfo(info);
    return info;
}

sFixedVector Unit2D(const sFixedVector& v) {
    sFixedVector unit{0, 0, 0};
    NormaliseVector2D(unit, {v.x, v.y, 0});
    return unit;
}

int32_t Cross2D(const sFixedVector& a, const sFixedVector& b) {
    return static_cast<int32_t>((int64_t{a.x} * b.y - int64_t{a.y} * b.x) >> kFixedShift);
}

// Left unshifted: two 4.12 unit vectors give a 4.24 cosine, 16777216 for the same direction, which
// is the scale of kGentleJoin.
int64_t Dot2D(const sFixedVector& a, const sFixedVector& b) { return int64_t{a.x} * b.x + int64_t{a.y} * b.y; }

bool SamePlace2D(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y; }

// The parameter is kept in 16 bits, so it saturates at about eight pieces either way instead of
// wrapping.
int16_t ToParameter(int64_t t) { return static_cast<int16_t>(std::clamp<int64_t>(t, -32768, 32767)); }

}  // namespace

// Lane 2 of 4 going onto a marked link of 4 lanes reads row 3 + 2, column 2, and stays lane 2;
// onto an unmarked link of 2 lanes it reads column 1 + 4 and becomes lane 1. The check on oldLane
// keeps the lookup out of the next count's rows.
uint32_t MapLaneIndex(uint32_t oldLaneCount, uint32_t oldLane, uint32_t newLaneCount, bool newLinkMarked) {
    const int32_t first = FirstRow(oldLaneCount);
    const int32_t column = Column(newLaneCount);
    if (first < 0 || column < 0 || oldLane >= oldLaneCount) return kImpossibleLane;
    return kLaneMap[first + static_cast<int32_t>(oldLane)][column + (newLinkMarked ? 0 : 4)];
}

cAISpline::cAISpline(uint8_t kind) : mKind(kind) {}

void cAISpline::FixupOwnerPointer() {
    if (mOwner != nullptr) AITaskPool().FixupPointer(mOwner);
}

// One seed serves every target, so a target that AdvanceSegment moves down a slot is still
// evaluated with the seed it had.
sFixedVector cAISpline::TargetPosition(uint32_t index) const {
    return mTargets[index].GetPosition(nullptr, mJitterSeed);
}

// The ends are read again only after Start or AdvanceSegment has set mStale. Code that places
// target 1 or 2 anywhere else must set it too, or GetPositionAndTangent keeps using the old ends.
void cAISpline::RefreshCachedPoints() {
    if (mStale == 0) return;
    const sFixedVector start = TargetPosition(1);
    const sFixedVector end = TargetPosition(2);
    mStartX = start.x;
    mStartY = start.y;
    mEndX = end.x;
    mEndY = end.y;
    mStale = 0;
}

// The choice made for a spline without an owner, by the kind of node b is. Gives the no-node
// reference when nothing suits, which ChooseAfter turns into a way back to a.
AINodeRef RoadNextNode(AINodeRef a, AINodeRef b, uint32_t lane, const sLinkInfo& link, uint32_t chooseFlags) {
    AINodeRef next = kNoNodeRef;
    if (NodeRefSource(b) == kNodeSourceStatic) {
        AINodeRef current = b;
        if (ChooseNextNode(StaticAINodes(), current, a, static_cast<int32_t>(lane), link,
                           (chooseFlags & cAISpline::kChooseSwitchedOff) != 0,
                           (chooseFlags & cAISpline::kChooseAnything) != 0)) {
            next = current;
        }
    } else if (NodeRefSource(b) == kNodeSourceSector) {
        sSectorNodeChoice choice;
        InitSectorNodeChoice(choice, b, NodePosition(a), nullptr);
        ChooseNextSectorNode(GetSectorNodeBlock(b), choice);
        int32_t x = 0;
        int32_t y = 0;
        next = GetSectorNodeChoice(choice, x, y);
    } else {
        // Dynamic nodes have no chooser of their own here: the first usable neighbour other than a
        // is taken, so the result depends on link order.
        tNodeNeighbours neighbours{};
        const uint32_t count = GetNodeNeighbours(b, neighbours);
        for (uint32_t i = 0; i < count && next == kNoNodeRef; ++i) {
            if (!NodeRefsEqual(neighbours[i], a)) next = neighbours[i];
        }
    }
    return next;
}

// The owner, when there is one, decides alone and may change lane. The road rules apply only
// without an owner, and they read the link of target 2, which must therefore be placed before this
// call.
AINodeRef cAISpline::ChooseAfter(AINodeRef a, AINodeRef b, uint32_t& lane, uint32_t chooseFlags) const {
    AINodeRef next = kNoNodeRef;
    if (mOwner != nullptr) {
        auto ownerLane = static_cast<uint8_t>(lane);
        auto flag = static_cast<int32_t>(chooseFlags);
        const int32_t chosen = mOwner->ChooseNextNode(b, a, ownerLane, flag);
        lane = ownerLane;
        next = static_cast<AINodeRef>(chosen);
    } else {
        next = RoadNextNode(a, b, lane, LinkInfoOf(mTargets[2]), chooseFlags);
    }
    // Nothing chosen: back the way it came.
    return next == kNoNodeRef ? a : next;
}

// Here t is a place along the whole link from a to b, unlike mT, which runs along the current
// piece. The steps depend on each other: the link is placed to learn its lanes, the lane fixes the
// direction, the direction decides which node comes next, and only then can the curve and the
// length be worked out.
void cAISpline::Start(AINodeRef a, AINodeRef b, iAITask* owner, int32_t t, uint32_t lane, uint32_t oldLaneCount,
                      uint32_t chooseFlags, int32_t jitterSeed) {
    const sAINode* from = ResolveNodeRef(a);
    mWater = from != nullptr && from->IsWater() ? 1 : 0;
    mT = ToParameter(t);
    mOwner = owner;
    mJitterSeed = jitterSeed;
    mStale = 1;
    mLane = static_cast<uint8_t>(lane);

    // Placed before anything else because the lane count and marking are read through it; it then
    // stays as the point behind the start.
    PlaceOnLink(mTargets[0], a, b, 0, 0);
    const sLinkInfo info = LinkInfoOf(mTargets[0]);
    auto d = static_cast<int32_t>(MapLaneIndex(oldLaneCount, lane, static_cast<uint32_t>(info.lanes), info.marked != 0));
    // A marked link is driven by its upper lanes the other way.
    if (info.marked != 0 && d >= info.lanes / 2) {
        // On a marked link of 4 lanes, lane 3 becomes lane 0 of the link from b to a, and a t of
        // 1024 becomes 3072, the same spot seen from the other end.
        std::swap(a, b);
        t = kFixedOne - t;
        d = info.lanes - 1 - d;
    }
    // Lanes the table cannot map pass through in the target's three bits.
    const auto startLane = static_cast<uint32_t>(d) & 7u;
    PlaceOnLink(mTargets[1], a, b, 0, startLane);
    PlaceOnLink(mTargets[2], a, b, kFixedOne, startLane);
    uint32_t nextLane = mTargets[2].Lane();
    const AINodeRef c = ChooseAfter(a, b, nextLane, chooseFlags);
    BuildCurve(a, b, c, startLane);
    ComputeControlPoint();
    MeasurePiece();

    // t is along the link; the straight piece ends where the curve starts.
    const int32_t end = Fraction(mTargets[2]);
    // With the curve starting at 3072, a t of 1536 is half of the straight piece, 2048. A t of
    // 3584 gives 4778, which lies past the piece and is carried into the curve.
    const int64_t f = end > 0 ? int64_t{t} * kFixedOne / end : 0;
    if (f > kFixedOne) {
        CarryInto(static_cast<int32_t>(std::min<int64_t>(f, INT32_MAX)), chooseFlags);
    } else {
        mT = ToParameter(f);
    }
}

// Sets where the straight piece along a-b stops and where the curve over b comes out on b-c. Both
// ends keep the same distance from b: the width of the road at b, but at least 8 units. Between
// two links of 40 units with a margin of 8 the curve runs from 3276 on the first to 819 on the
// second.
void cAISpline::BuildCurve(AINodeRef a, AINodeRef b, AINodeRef c, uint32_t lane) {
    const sFixedVector pa = NodePosition(a);
    const sFixedVector pb = NodePosition(b);
    const sFixedVector pc = NodePosition(c);
    sLinkInfo join{};
    int32_t margin = kMinCurveMargin;
    if (GetNodeLinkInfo(b, join)) margin = std::max(join.totalWidth, kMinCurveMargin);
    const int64_t reach = int64_t{margin} * kFixedOne;

    const int64_t ab = Length2D(pa, pb);
    // A link without length would divide by zero and takes the half-way point instead.
    const int64_t start = ab > 0 ? std::max<int64_t>((ab - reach) * kFixedOne / ab, kHalfLink) : kHalfLink;
    PlaceOnLink(mTargets[2], a, b, static_cast<int32_t>(start), lane);

    const int64_t bc = Length2D(pb, pc);
    const int64_t end = bc > 0 ? std::min<int64_t>(reach * kFixedOne / bc, kCurveEndCap) : kCurveEndCap;
    // Placed in lane 0 only so that the lane count of b-c can be read; the mapped lane follows in
    // the second placement.
    PlaceOnLink(mTargets[3], b, c, static_cast<int32_t>(end), 0);
    const sLinkInfo in = LinkInfoOf(mTargets[2]);
    const sLinkInfo out = LinkInfoOf(mTargets[3]);
    const uint32_t outLane = MapLaneIndex(static_cast<uint32_t>(in.lanes), lane, static_cast<uint32_t>(out.lanes),
                                          out.marked != 0);
    PlaceOnLink(mTargets[3], b, c, static_cast<int32_t>(end), outLane & 7u);
}

// Leaves mT alone, so each caller must set it for the new piece. The test for a straight piece
// comes after the shift because it has to judge the new targets 1 and 2. After a curve, target 2
// lies at the far end of its link until BuildCurve pulls it back to where the next curve starts.
void cAISpline::AdvanceSegment(uint32_t chooseFlags) {
    mTargets[0] = mTargets[1];
    mTargets[1] = mTargets[2];
    mTargets[2] = mTargets[3];
    mStale = 1;
    if (!IsStraightPiece()) {
        // A curve is next: the link after it is driven to its end.
        PlaceOnLink(mTargets[3], mTargets[2].a, mTargets[2].b, kFixedOne, mTargets[2].Lane());
    } else {
        uint32_t lane = mTargets[2].Lane();
        const AINodeRef a = mTargets[2].a;
        const AINodeRef b = mTargets[2].b;
        const AINodeRef c = ChooseAfter(a, b, lane, chooseFlags);
        BuildCurve(a, b, c, mTargets[2].Lane());
    }
    ComputeControlPoint();
    MeasurePiece();
}

// Needs all four targets in place. Besides the control point it takes the sine of the bend, 4.12,
// with the same sign convention for straight and curved pieces, so the turn flags do not flip when
// a straight piece gives way to its curve.
void cAISpline::ComputeControlPoint() {
    const sFixedVector p1 = TargetPosition(1);
    const sFixedVector p2 = TargetPosition(2);
    int32_t measure = 0;
    if (IsStraightPiece()) {
        mControlX = static_cast<int32_t>((int64_t{p1.x} + p2.x) / 2);
        mControlY = static_cast<int32_t>((int64_t{p1.y} + p2.y) / 2);
        const sFixedVector along = Unit2D(Minus(p2, p1));
        const sFixedVector across{-along.y, along.x, 0};
        // A straight piece is measured against the far node of the link after it, so the turn is
        // known before the curve is reached.
        const sFixedVector onward = Unit2D(Minus(NodePosition(mTargets[3].b), p2));
        measure = static_cast<int32_t>(Dot2D(across, onward) >> kFixedShift);
    } else if (NodeRefsEqual(mTargets[1].b, mTargets[2].a)) {
        const sFixedVector p0 = TargetPosition(0);
        const sFixedVector p3 = TargetPosition(3);
        const sFixedVector in = Unit2D(SamePlace2D(p0, p1) ? Minus(p1, p2) : Minus(p1, p0));
        const sFixedVector out = Unit2D(SamePlace2D(p3, p2) ? Minus(p2, p1) : Minus(p3, p2));
        sFixedVector meet{0, 0, 0};
        // The lines of travel before and after the curve are crossed. Coming from (0, 0) along x
        // and leaving (8, 8) along y, they meet at (8, 0), which is ahead of the start and behind
        // the end, so it becomes the control point.
        const bool crossing = IntersectLines2D(p1, {p1.x + in.x, p1.y + in.y, 0}, p2, {p2.x + out.x, p2.y + out.y, 0},
                                               meet);
        // The control point must lie past the curve's start and short of
        // its end; parallel lines (or any other) take the midpoint.
        const bool between = crossing && Dot2D(Minus(meet, p1), in) > 0 && Dot2D(Minus(meet, p2), out) <= 0;
        if (between) {
            mControlX = meet.x;
            mControlY = meet.y;
        } else {
            mControlX = static_cast<int32_t>((int64_t{p1.x} + p2.x) / 2);
            mControlY = static_cast<int32_t>((int64_t{p1.y} + p2.y) / 2);
        }
        measure = Cross2D(in, out);
    } else {
        // Links that do not join end to start bend around the first link's end node and count as a
        // full turn one way.
        const sFixedVector join = NodePosition(mTargets[1].b);
        mControlX = join.x;
        mControlY = join.y;
        measure = -kFixedOne;
    }
    mTurnOneWay = 0;
    mTurnOtherWay = 0;
    // With two links or fewer there is no choice of road, so a bend there raises no flag. Both
    // limits stand at 410, so -410 counts and -409 does not.
    if (GetLinkCount(mTargets[1].b) > 2) {
        if (measure >= kTurnMeasure) mTurnOtherWay = 1;
        if (measure < -(kTurnMeasure - 1)) mTurnOneWay = 1;
    }
}

void cAISpline::MeasurePiece() {
    if (IsStraightPiece()) {
        const int64_t link = Length2D(NodePosition(mTargets[1].a), NodePosition(mTargets[1].b));
        // Uses the node-to-node length and ignores lane offsets: from 819 to 3276 on a link of 40
        // units is about 24 units.
        mLength = static_cast<int32_t>(link * (Fraction(mTargets[2]) - Fraction(mTargets[1])) / kFixedOne);
        return;
    }
    const sFixedVector p1 = TargetPosition(1);
    const sFixedVector p2 = TargetPosition(2);
    const sFixedVector control = Control();
    sFixedVector previous = p1;
    int64_t length = 0;
    for (int32_t i = 0; i < kCurveSamples; ++i) {
        // The first sample lies at the start and adds nothing; the sum of the ten chords after it
        // is slightly less than the true curve length.
        sFixedVector point{};
        sFixedVector tangent{};
        QuadraticBezier2D(p1, control, p2, i * kCurveStep, point, tangent);
        length += Length2D(previous, point);
        previous = point;
    }
    mLength = static_cast<int32_t>(length);
}

// Expects f above 4096, measured on the current piece. The excess is turned into distance with the
// old length and back with the new one: 5120 on a piece of 40 units is 10 units too far, which is
// 2048 on a next piece of 20.
void cAISpline::CarryInto(int32_t f, uint32_t chooseFlags) {
    int64_t carried = f;
    for (int32_t piece = 0; piece < kMaxCarriedPieces; ++piece) {
        // Must be read before AdvanceSegment, which overwrites mLength.
        const int64_t previous = mLength;
        AdvanceSegment(chooseFlags);
        const int64_t length = mLength;
        if (length == 0) break;
        carried = (carried - kFixedOne) * previous / length;
        if (carried <= kFixedOne) {
            mT = ToParameter(carried);
            return;
        }
    }
    // Reached on a piece without length or after the last allowed piece: the spline stands at the
    // end of the piece it got to.
    mT = kFixedOne;
}

// Returns whether the current piece changed, including through skipped empty pieces, so a caller
// can tell that the link or the targets are new.
bool cAISpline::AdvanceBy(int32_t distance, bool stopAtJunction, uint32_t chooseFlags) {
    bool changed = false;
    // Nodes at one place give pieces without length: a few are crossed, then
    // the spline waits at the start of the current one.
    for (int32_t skipped = 0; mLength == 0; ++skipped) {
        if (skipped == kMaxEmptyPieces) {
            mT = 0;
            return changed;
        }
        AdvanceSegment(chooseFlags);
        mT = 0;
        changed = true;
    }
    // The loop above has made sure that mLength is not zero. Ten units on a piece of 40 add 1024.
    int64_t f = mT + int64_t{distance} * kFixedOne / mLength;
    if (stopAtJunction) {
        const sAITarget& next = mTargets[2];
        const int64_t link = Length2D(NodePosition(next.a), NodePosition(next.b));
        if (link > 0) {
            // A link of 100 units with a road 10 wide gives a hold of 3686. A link shorter than
            // its road width gives a negative one, which never holds a parameter of 0 or more.
            const int64_t hold = (link - int64_t{LinkInfoOf(next).totalWidth} * kFixedOne) * kFixedOne / link;
            if (hold < f && mT < hold) f = hold;
        }
    }
    if (f <= kFixedOne) {
        mT = ToParameter(f);
        return changed;
    }
    CarryInto(static_cast<int32_t>(std::min<int64_t>(f, INT32_MAX)), chooseFlags);
    return true;
}

// Works on the ground plane: both results have z 0. On a straight piece the tangent has unit
// length.
void cAISpline::GetPositionAndTangent(sFixedVector& position, sFixedVector& tangent) {
    RefreshCachedPoints();
    const sFixedVector p1{mStartX, mStartY, 0};
    const sFixedVector p2{mEndX, mEndY, 0};
    if (!IsStraightPiece()) {
        QuadraticBezier2D(p1, Control(), p2, mT, position, tangent);
        position.z = 0;
        tangent.z = 0;
        return;
    }
    position = {static_cast<int32_t>(p1.x + (int64_t{p2.x} - p1.x) * mT / kFixedOne),
                static_cast<int32_t>(p1.y + (int64_t{p2.y} - p1.y) * mT / kFixedOne), 0};
    // Ends in one place give no direction, so the one from the target behind is used.
    const sFixedVector along = SamePlace2D(p1, p2) ? Minus(p1, TargetPosition(0)) : Minus(p2, p1);
    tangent = Unit2D(along);
}

// Besides measuring, this moves mT to the nearest place found on the current piece, so it is not a
// plain query. It does not look at other pieces.
int32_t cAISpline::DistanceTo(const cEntity& entity) {
    const sFixedVector& at = entity.GetPosition();
    if (IsStraightPiece()) {
        const sFixedVector p1 = TargetPosition(1);
        const sFixedVector d = Minus(TargetPosition(2), p1);
        const sFixedVector e = Minus(at, p1);
        const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(d))));
        const int64_t projection = length > 0 ? DotProduct(e, d) / length : 0;
        const int64_t u = length > 0 ? projection * kFixedOne / length : 0;
        // A point a quarter of the way along gives 1024. The cap of 4091 keeps the spline short of
        // the end, so finding the nearest place never completes the piece.
        mT = ToParameter(std::clamp<int64_t>(u, 0, kNearestEnd));
        // Pythagoras gives the distance from the line through both ends, so a point level with the
        // piece but beyond its end measures only its sideways offset. Rounding can push the
        // difference below zero, which counts as 0.
        const int64_t across = LengthSquared(e) - projection * projection;
        return across > 0 ? static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(across))) : 0;
    }
    const sFixedVector p1 = TargetPosition(1);
    const sFixedVector p2 = TargetPosition(2);
    // Negative means no sample yet, so the first one is always taken; on a tie the earlier sample
    // stays.
    int64_t best = -1;
    for (int32_t i = 0; i < kCurveSamples; ++i) {
        sFixedVector point{};
        sFixedVector tangent{};
        QuadraticBezier2D(p1, Control(), p2, i * kCurveStep, point, tangent);
        point.z = 0;
        const int64_t distance = DistanceSquared(point, at);
        if (best < 0 || distance < best) {
            best = distance;
            mT = ToParameter(i * kCurveStep);
        }
    }
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(best)));
}

// Compares the chord of the current piece with the chord of the next. Straight on gives 16777216
// and passes; a bend of 30 degrees gives about 14.5 million and does not.
bool cAISpline::IsNextJoinGentle() const {
    const sFixedVector p1 = TargetPosition(1);
    const sFixedVector p2 = TargetPosition(2);
    const sFixedVector p3 = TargetPosition(3);
    return Dot2D(Unit2D(Minus(p2, p1)), Unit2D(Minus(p3, p2))) > kGentleJoin;
}

// Only a straight piece leading to a signalled node can have a stop point. The early exits leave
// point and distance unwritten, so they mean something only when the result is true.
bool cAISpline::GetStopPoint(sFixedVector& point, int32_t& distance) {
    if (!IsStraightPiece() || !mTargets[1].IsValid() || !mTargets[2].IsValid()) return false;
    const sAINode* junction = ResolveNodeRef(mTargets[1].b);
    const sAINode* from = ResolveNodeRef(mTargets[1].a);
    if (junction == nullptr || (junction->flags & sAINode::kFlagTrafficLight) == 0) return false;
    // A short piece between two signalled junctions stops only at the first.
    if (from != nullptr && (from->flags & sAINode::kFlagTrafficLight) != 0 && mLength <= kShortSignalledPiece) {
        return false;
    }
    sFixedVector position{};
    sFixedVector tangent{};
    GetPositionAndTangent(position, tangent);
    bool deadEnd = false;
    return GetJunctionStopPoint(mTargets[1].b, position, point, distance, deadEnd);
}

// Leaves the request untouched when there is nothing to show. On a straight piece of 50 units the
// lead of ten units is 819 of 4096, and the test on mLength guards that division. The parameter is
// written only on a curve, so readers must check hasParameter first.
void cAISpline::UpdateIndicators(sIndicatorRequest& request) const {
    if (!mTargets[1].IsValid() || !mTargets[2].IsValid()) return;
    if ((mTurnOneWay == 0 && mTurnOtherWay == 0) || mLength == 0) return;
    const bool straight = IsStraightPiece();
    // On a straight piece only the last ten units before its end show.
    if (straight && Fraction(mTargets[2]) - int64_t{kIndicatorLead} * kFixedOne / mLength >= mT) return;
    request.oneWay = mTurnOneWay;
    request.otherWay = mTurnOneWay != 0 ? 0 : mTurnOtherWay;
    request.set = 1;
    request.hasParameter = straight ? 0 : 1;
    if (!straight) request.parameter = mT;
}

// The link is that of target 1, so during a curve it is still the link being left, and t counts
// along the current piece, not along that link.
void cAISpline::GetState(AINodeRef& a, AINodeRef& b, uint32_t& lane, int32_t& t) const {
    a = mTargets[1].a;
    b = mTargets[1].b;
    lane = mTargets[1].Lane();
    t = mT;
}
