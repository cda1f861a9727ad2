#include "script/runtime/SpawnPoints.h"

#include <utility>

#include "engine/ai/PlayerRespawnSequence.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/AISpline.h"
#include "engine/peds/RoadQuery.h"
#include "script/runtime/Location.h"

namespace {

constexpr int32_t kDegreeToAngle = 182;

// The spawn searches reach 5 units; the nav search 1000, the node search 1.
constexpr int32_t kSpawnRange = 5 * kFixedOne;
constexpr int32_t kNavRange = 1000 * kFixedOne;
constexpr int32_t kNodeRange = kFixedOne;
// Searched wherever the road is.
constexpr int32_t kAnyRange = -1;
// The plain search looks 300 units about the point; a reach beyond that
// needs the wide one.
constexpr int32_t kPlainSearchBox = 300 * kFixedOne;

// The spline a spawn point comes from: started as a vehicle arriving from
// a six-lane road would, free to choose switched-off nodes, without jitter.
constexpr uint32_t kSpawnOldLaneCount = 6;
constexpr uint32_t kSpawnChooseFlags = cAISpline::kChooseSwitchedOff;
constexpr int32_t kSpawnNoJitter = -1;

int16_t Angle(int32_t degrees) { return static_cast<int16_t>(degrees * kDegreeToAngle); }

sRoadQuery MakeQuery(uint32_t mode, int32_t heightFilter) {
    sRoadQuery query;
    InitRoadQuery(query, mode);
    query.heightFilter = heightFilter;
    return query;
}

// The nearest link passing the query whose point lies within range (in
// the box distance the search measures); any distance for kAnyRange.
bool FindLink(const sFixedVector& point, const sRoadQuery& query, int32_t range, sNearestLink& link) {
    const bool wide = range > kPlainSearchBox;
    if (!FindNearestNode(StaticAINodes(), nullptr, point, link, nullptr, nullptr, query, wide)) return false;
    return range == kAnyRange || link.distance <= range;
}

// The fraction of the found point along the link from its second node
// towards its first (12 fraction bits; 0 for a link of no length).
int32_t FractionFromSecondNode(const sFixedVector& a, const sFixedVector& b, const sFixedVector& p) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t d = IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy));
    if (d == 0) return 0;
    const int64_t along = (dx * (int64_t{p.x} - b.x) + dy * (int64_t{p.y} - b.y)) / d;
    return static_cast<int32_t>(along * kFixedOne / d);
}

bool PlaceOnLink(const sFixedVector& point, int32_t fallbackHeading, sFixedVector& outPosition,
                 int32_t& outHeading, int32_t splineValue, const sRoadQuery& query, int32_t range) {
    sNearestLink link;
    const sAINode* first = nullptr;
    const sAINode* second = nullptr;
    if (FindLink(point, query, range, link)) {
        first = ResolveNodeRef(link.a);
        second = ResolveNodeRef(link.b);
    }
    if (first == nullptr || second == nullptr) {
        outPosition = point;
        outHeading = fallbackHeading;
        return false;
    }
    int32_t fraction = FractionFromSecondNode(GetNodePosition(*first), GetNodePosition(*second), link.point);
    // Past its straight stretch a spline turns through the next junction;
    // at a dead end that is a U-turn, which would carry the point round to
    // the far side of the link, away from where it was found. A link that
    // ends in a dead end is therefore taken the way away from it (a link
    // dead at both ends, from the end nearer the point).
    AINodeRef from = link.b;
    AINodeRef to = link.a;
    const bool deadAhead = GetLinkCount(link.a) < 2;
    const bool deadBehind = GetLinkCount(link.b) < 2;
    if (deadAhead && (!deadBehind || fraction > kFixedOne / 2)) {
        std::swap(from, to);
        fraction = kFixedOne - fraction;
    }
    cAISpline spline;
    spline.Start(from, to, nullptr, fraction, static_cast<uint32_t>(splineValue), kSpawnOldLaneCount,
                 kSpawnChooseFlags, kSpawnNoJitter);
    sFixedVector position{};
    sFixedVector tangent{};
    spline.GetPositionAndTangent(position, tangent);
    position.z = 0;
    outPosition = position;
    const sFixedVector ahead{position.x + tangent.x, position.y + tangent.y, 0};
    outHeading = GetHeadingBetweenPoints(position, ahead);
    return true;
}

bool NearestPointOnLink(const sFixedVector& point, sFixedVector& outPosition, int32_t range) {
    sNearestLink link;
    const sRoadQuery query = MakeQuery(sRoadQuery::kVehicleNetwork, sRoadQuery::kAnyHeight);
    const bool found = FindLink(point, query, range, link);
    outPosition = found ? link.point : point;
    return found;
}

}  // namespace

bool AddHospital(const sFixedVector& position, int32_t degrees) {
    return AddRespawnPoint(RESPAWN_HOSPITALS, position, Angle(degrees));
}

bool AddPoliceStation(const sFixedVector& position, int32_t degrees) {
    return AddRespawnPoint(RESPAWN_POLICE_STATIONS, position, Angle(degrees));
}

// The player argument picks whose node network is searched; there is one
// network for both players, so it does not change the answer.
bool FindVehicleSpawnPoint(const sFixedVector& point, int32_t fallbackHeading, sFixedVector& outPosition,
                           int32_t& outHeading, int32_t /*player*/, int32_t splineValue) {
    const sRoadQuery query = MakeQuery(sRoadQuery::kVehicleNetwork, sRoadQuery::kLandOnly);
    return PlaceOnLink(point, fallbackHeading, outPosition, outHeading, splineValue, query, kSpawnRange);
}

bool FindPedSpawnPoint(const sFixedVector& point, int32_t fallbackHeading, sFixedVector& outPosition,
                       int32_t& outHeading, int32_t /*player*/, int32_t splineValue) {
    const sRoadQuery query = MakeQuery(sRoadQuery::kPedNetwork, sRoadQuery::kLandOnly);
    return PlaceOnLink(point, fallbackHeading, outPosition, outHeading, splineValue, query, kSpawnRange);
}

bool FindBoatSpawnPoint(const sFixedVector& point, int32_t fallbackHeading, sFixedVector& outPosition,
                        int32_t& outHeading, int32_t /*player*/, int32_t splineValue) {
    const sRoadQuery query = MakeQuery(sRoadQuery::kVehicleNetwork, sRoadQuery::kWaterOnly);
    return PlaceOnLink(point, fallbackHeading, outPosition, outHeading, splineValue, query, kSpawnRange);
}

bool FindRoadPositionNear(const sFixedVector& point, int32_t fallbackHeading, sFixedVector& outPosition,
                          int32_t& outHeading, int32_t splineValue, int32_t /*player*/, int32_t heightFilter) {
    const sRoadQuery query = MakeQuery(sRoadQuery::kVehicleNetwork, heightFilter);
    return PlaceOnLink(point, fallbackHeading, outPosition, outHeading, splineValue, query, kAnyRange);
}

bool FindNavPositionNear(const sFixedVector& point, sFixedVector& outPosition, int32_t /*player*/) {
    return NearestPointOnLink(point, outPosition, kNavRange);
}

void FindNodePositionNear(const sFixedVector& point, sFixedVector& outPosition, int32_t /*player*/) {
    NearestPointOnLink(point, outPosition, kNodeRange);
}
