#pragma once
// Travel along the node network as a smooth path for a driven vehicle or a
// walking ped: a window of four link targets alternates straight stretches
// along a link with quadratic curves around each junction node, chooses the
// next node as it goes (through its owner task or the network's own choice),
// keeps lanes across junctions and moves a parameter along the current
// piece by distance. It also reports turn indicators and the traffic-light
// stop point ahead.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/AITarget.h"

class cEntity;
class iAITask;

// The lane to take on the next link, from the lane held on the last one.
// Lane counts 1, 2, 4 and 6 are known, with lanes below the count; any other
// input, like a combination that cannot be driven, answers kImpossibleLane.
inline constexpr uint32_t kImpossibleLane = 9;
uint32_t MapLaneIndex(uint32_t oldLaneCount, uint32_t oldLane, uint32_t newLaneCount, bool newLinkMarked);

// The network's own continuation after the link a to b, driven in lane on a
// link described by link: the node after b, or kNoNodeRef when none is
// usable. chooseFlags as cAISpline takes them.
AINodeRef RoadNextNode(AINodeRef a, AINodeRef b, uint32_t lane, const sLinkInfo& link, uint32_t chooseFlags);

// What a vehicle's indicators are told at a coming junction.
struct sIndicatorRequest {
    uint8_t oneWay = 0;
    uint8_t otherWay = 0;
    uint8_t set = 0;
    // On a curve piece the spline's parameter rides along.
    uint8_t hasParameter = 0;
    int16_t parameter = 0;
};

class cAISpline {
public:
    // Choose flags: let the network's own choice take switched-off nodes,
    // or any link at all.
    static constexpr uint32_t kChooseSwitchedOff = 1u << 0;
    static constexpr uint32_t kChooseAnything = 1u << 1;
    static constexpr int32_t kNotStarted = -4096;
    static constexpr uint8_t kNoLane = 7;
    // Pieces crossed at most while looking for one with a length.
    static constexpr int32_t kMaxEmptyPieces = 8;

    explicit cAISpline(uint8_t kind = 0);
    cAISpline(const cAISpline&) = default;
    cAISpline& operator=(const cAISpline&) = default;
    virtual ~cAISpline() = default;

    // After the task heap moved blocks: the owner pointer follows its task.
    virtual void FixupOwnerPointer();

    // Starts on the link a to b at t (4.12 of the link) in lane, coming from
    // a road of oldLaneCount lanes; a marked link may reverse the way.
    void Start(AINodeRef a, AINodeRef b, iAITask* owner, int32_t t, uint32_t lane, uint32_t oldLaneCount,
               uint32_t chooseFlags, int32_t jitterSeed);
    // Moves the window on by one piece.
    void AdvanceSegment(uint32_t chooseFlags);
    // Moves t on by distance (4.12 units), crossing pieces; with
    // stopAtJunction it holds short of the coming junction. True when the
    // piece changed.
    bool AdvanceBy(int32_t distance, bool stopAtJunction, uint32_t chooseFlags);
    // x and y at t, and the unit tangent there.
    void GetPositionAndTangent(sFixedVector& position, sFixedVector& tangent);
    // The distance from the entity to the current piece; t moves to the
    // nearest parameter.
    int32_t DistanceTo(const cEntity& entity);
    // The ways into and out of the next join differ by less than about 20
    // degrees.
    bool IsNextJoinGentle() const;
    // The traffic-light stop point ahead, when the current straight piece
    // leads into a signalled junction that holds the approach.
    bool GetStopPoint(sFixedVector& point, int32_t& distance);
    void UpdateIndicators(sIndicatorRequest& request) const;
    void GetState(AINodeRef& a, AINodeRef& b, uint32_t& lane, int32_t& t) const;
    int32_t GetHeightOffset() const { return mWater != 0 ? kWaterHeightOffset : 0; }

    bool IsStraightPiece() const { return NodeRefsEqual(mTargets[1].a, mTargets[2].a); }
    const sAITarget& Target(uint32_t index) const { return mTargets[index]; }
    // The end of the current piece, where a driver following the spline
    // heads next. A route task gives it its arrival radius or moves it along
    // its link; the cached points are refreshed after such a change.
    const sAITarget& Waypoint() const { return mTargets[2]; }
    sAITarget& EditWaypoint() {
        mStale = 1;
        return mTargets[2];
    }
    int32_t Parameter() const { return mT; }
    int32_t Length() const { return mLength; }
    sFixedVector Control() const { return {mControlX, mControlY, 0}; }
    bool TurnsOneWay() const { return mTurnOneWay != 0; }
    bool TurnsOtherWay() const { return mTurnOtherWay != 0; }
    uint32_t StartLane() const { return mLane; }
    uint8_t Kind() const { return mKind; }
    iAITask* Owner() const { return mOwner; }
    // A spline handed to another task asks that one (or, with null, the
    // network) for its next nodes from now on.
    void SetOwner(iAITask* owner) { mOwner = owner; }

private:
    static constexpr int32_t kWaterHeightOffset = -30720;

    // Places target 2 at the curve's start on a-b (in lane) and target 3 at
    // its end on b-c.
    void BuildCurve(AINodeRef a, AINodeRef b, AINodeRef c, uint32_t lane);
    void ComputeControlPoint();
    void MeasurePiece();
    // The node after b coming from a; a itself when nothing else is chosen.
    AINodeRef ChooseAfter(AINodeRef a, AINodeRef b, uint32_t& lane, uint32_t chooseFlags) const;
    sFixedVector TargetPosition(uint32_t index) const;
    void RefreshCachedPoints();
    // Carries a parameter beyond 4096 into the following pieces.
    void CarryInto(int32_t f, uint32_t chooseFlags);

    int32_t mStartX = 0;
    int32_t mStartY = 0;
    int32_t mEndX = 0;
    int32_t mEndY = 0;
    sAITarget mTargets[4];
    int32_t mControlX = 0;
    int32_t mControlY = 0;
    int32_t mJitterSeed = sAITarget::kNoJitter;
    uint8_t mStale = 1;
    int32_t mLength = 0;
    iAITask* mOwner = nullptr;
    int16_t mT = kNotStarted;
    uint8_t mLane = kNoLane;
    uint8_t mTurnOneWay = 0;
    uint8_t mTurnOtherWay = 0;
    uint8_t mWater = 0;
    uint8_t mKind = 0;
};
