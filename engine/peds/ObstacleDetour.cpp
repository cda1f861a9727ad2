#include "engine/peds/ObstacleDetour.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "engine/vehicles/Vehicle.h"

namespace {

// How far (0.1 unit) a start inside the circle is pulled back out of it.
constexpr int32_t kPullBackMargin = 409;
// The farthest (100 units, in the 8.24 of a length times a tangent) a
// detour point may lie beside the path.
constexpr int64_t kMaxSideOffset = 0x64000000;

int32_t DetourRadius(const cEntity* entity, int32_t radius) {
    if (entity == nullptr || !IsVehicleTypeId(entity->GetTypeId())) return radius;
    return static_cast<const cVehicle*>(entity)->GetRadiusAdjustment();
}

// v x 4096 / length per component; v itself for a zero length.
sFixedVector UnitOf(const sFixedVector& v, int32_t length) {
    if (length == 0) return v;
    auto component = [length](int32_t c) {
        return static_cast<int32_t>(static_cast<int64_t>(c) * kFixedOne / length);
    };
    return {component(v.x), component(v.y), component(v.z)};
}

// The angle whose 4.12 cosine (0 to 4096) is given.
int32_t AngleOfCosine(int64_t cosine) {
    if (cosine == 0) return kQuarterTurn;
    const auto sine = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(16777216 - cosine * cosine)));
    const auto tangent = static_cast<int32_t>(((sine << 32) / cosine) >> 20);
    return FixedAtan(tangent);
}

}  // namespace

void PrepareDetour(sDetour& detour, cEntity& own, cEntity* obstacle, int32_t ownRadius, int32_t obstacleRadius,
                   const sFixedVector& target, int32_t extra, const sFixedVector& destination) {
    detour.own = &own;
    detour.obstacle = obstacle;
    detour.target = target;
    detour.extra = extra;
    detour.ownRadius = DetourRadius(&own, ownRadius);
    detour.obstacleRadius = DetourRadius(obstacle, obstacleRadius);
    // Nothing else fills the obstacle's position; it is where the obstacle
    // stands when the detour is prepared.
    detour.obstaclePosition = obstacle != nullptr ? obstacle->GetPosition() : sFixedVector{};

    const int32_t h = detour.ownRadius + detour.obstacleRadius;
    detour.combinedRadius = h;
    sFixedVector start = own.GetPosition();
    sFixedVector o{target.x - start.x, target.y - start.y, target.z - start.z};
    int32_t a = Length(o);
    const sFixedVector dir = UnitOf(o, a);

    if (a < h) {
        const int64_t b = static_cast<int64_t>(h) - a + kPullBackMargin;
        const sFixedVector back{static_cast<int32_t>((dir.x * b) >> 12), static_cast<int32_t>((dir.y * b) >> 12),
                                static_cast<int32_t>((dir.z * b) >> 12)};
        start = {start.x - back.x, start.y - back.y, start.z - back.z};
        o = {o.x + back.x, o.y + back.y, o.z + back.z};
        a = h + kPullBackMargin;
    }
    detour.start = start;
    detour.toTarget = o;
    detour.targetDirection = dir;
    detour.targetDistance = a;

    const sFixedVector path{destination.x - start.x, destination.y - start.y, destination.z - start.z};
    detour.toDestination = path;
    detour.pathLength = Length(path);
    detour.pathDirection = UnitOf(path, detour.pathLength);
    detour.destination = destination;
}

sFixedVector ComputeDetourPoint(const sDetour& detour, const int32_t* preferredSide, int32_t& chosenSide) {
    const int64_t a = detour.targetDistance;
    const int64_t h = detour.combinedRadius;
    // Without a circle there is nothing to pass (and the cone below would
    // divide by a zero distance).
    if (h <= 0 || a < h) return detour.destination;

    // Half-angle of the cone that the circle fills, seen from the start.
    const auto tangentLength = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(a * a - h * h)));
    const int64_t c = (((tangentLength << 32) / a) * kFixedOne) >> 32;
    const int32_t theta = AngleOfCosine(c);

    const sFixedVector& u = detour.pathDirection;
    const sFixedVector& o = detour.toTarget;
    int64_t d = DotProduct(u, o) >> 12;
    if (d <= 0 || d >= detour.pathLength) return detour.destination;
    d = std::min(a, d);
    const int32_t phi = AngleOfCosine(d * kFixedOne / a);

    const int32_t natural = static_cast<int64_t>(u.y) * o.x - static_cast<int64_t>(u.x) * o.y < 0 ? 0 : 1;
    const int32_t side = preferredSide == nullptr ? natural : (*preferredSide != 0 ? 1 : 0);
    int32_t turn = 0;
    if (side == natural) {
        if (theta < phi) return detour.destination;
        turn = theta - phi;
    } else {
        turn = theta + phi;
    }
    chosenSide = side;

    const sFixedVector& s = detour.start;
    sFixedVector p{static_cast<int32_t>(s.x + ((u.x * d) >> 12)), static_cast<int32_t>(s.y + ((u.y * d) >> 12)),
                   static_cast<int32_t>(s.z + ((u.z * d) >> 12))};
    const int32_t cosine = FixedCos(turn);
    // A turn whose cosine truncates to 0 or below is as wide as a quarter
    // turn: cap it rather than divide by it.
    bool capped = turn >= kQuarterTurn || cosine <= 0;
    int64_t l = 0;
    if (!capped) {
        l = d * (FixedSin(turn) * kFixedOne / cosine);
        capped = l > kMaxSideOffset;
    }
    if (capped) {
        l = kMaxSideOffset;
        p = s;
    }

    const int64_t n = l >> 12;
    const auto across = static_cast<int32_t>((u.y * n) >> 12);
    const auto along = static_cast<int32_t>((-static_cast<int64_t>(u.x) * n) >> 12);
    if (side == 0) return {p.x + across, p.y + along, p.z};
    return {p.x - across, p.y - along, p.z};
}
