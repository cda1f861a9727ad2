#include "tools/worldcheck/WorldCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <unordered_set>

namespace {

// A dry reading this low found no ground at all: the probe's own height
// where nothing is collided with lies far below it.
constexpr double kNoGroundBelow = -7;
// An edge's ring: these distances in eight directions, probed from this
// high, so a quay, jetty or pier raised above the water's edge is found.
constexpr std::array<double, 2> kEdgeRings{kEdgeReach / 2, kEdgeReach};
constexpr double kEdgeProbeHeight = 10;
// Boats ride on the water, under any bridge deck over it: a point that
// needs water is probed from the drawn water's height, whatever z its
// script gives (a boat's route point at road height lies under a bridge's
// deck there, not on it).
constexpr double kWaterProbeHeight = kSwimmingHeight;
// The drive from a car generator to its road is probed this often.
constexpr double kDriveSample = 0.5;

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string Where(const sFixedPoint& p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", p.x, p.y, p.z);
    return text;
}

bool Dry(const sGroundReading& r) { return r.onWorld && !r.inWater && r.collided && r.height >= kNoGroundBelow; }

std::string Describe(const sGroundReading& r) {
    if (!r.onWorld) return "no loaded sector";
    if (r.inWater) return "water";
    if (r.height < kNoGroundBelow) return "no ground";
    if (!r.collided) return "bare ground of the water map at " + Number(r.height);
    if (r.inSolid) return "the inside of a solid, ground at " + Number(r.height);
    return "ground at " + Number(r.height);
}

// What a point holds against what it needs: the description of what was
// found, and the fault (empty when it holds).
struct sPointVerdict {
    std::string found;
    std::string fault;
};

std::string Distance(double d) { return Number(d) + " away"; }

// A leg driven in a straight line: every probe along it lies within a
// pavement's width of a road's lanes, but for a waypoint's reach at either
// end, where a waypoint may lie beside its road.
sPointVerdict JudgeStraightLeg(const sFixedPoint& from, const sFixedPoint& to, iWorldProbe& probe) {
    sPointVerdict verdict;
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    const int32_t probes = std::max(1, static_cast<int32_t>(std::ceil(length / kStraightLegSample)));
    for (int32_t k = 0; k <= probes; ++k) {
        const double t = static_cast<double>(k) / probes;
        const double along = t * length;
        if (along < kWaypointReach || length - along < kWaypointReach) continue;
        const double x = from.x + (to.x - from.x) * t;
        const double y = from.y + (to.y - from.y) * t;
        if (probe.OnRoad(x, y, kStraightLegReach)) continue;
        verdict.found = "off the roads at (" + Number(x) + ", " + Number(y) + ")";
        verdict.fault = "needs its line along the roads, found it " + verdict.found;
        return verdict;
    }
    verdict.found = "along the roads";
    return verdict;
}

// A vehicle the activity starter finds at the point: a car generator of
// the model that always makes it and keeps it parked, within the starter's
// reach in x and in y, standing on ground with a road near that a car
// drives to without climbing more than a kerb at a time.
sPointVerdict JudgeCarGenerator(int32_t model, const sFixedPoint& p, iWorldProbe& probe) {
    sPointVerdict verdict;
    const std::string what = "a parked model-" + std::to_string(model) + " car generator within " +
                             Number(kStarterReach) + " across";
    const sCarGenReading* found = nullptr;
    const std::vector<sCarGenReading> generators = probe.CarGeneratorsNear(p.x, p.y, 2 * kStarterReach);
    for (const sCarGenReading& g : generators) {
        if (g.model != model || std::abs(g.x - p.x) > kStarterReach || std::abs(g.y - p.y) > kStarterReach) continue;
        if (g.chance != 0 || g.randomModel || !g.keepsParked || g.needsProgress) continue;
        found = &g;
        break;
    }
    if (found == nullptr) {
        verdict.found = "none";
        verdict.fault = "needs " + what + ", found none";
        return verdict;
    }
    const sCarGenReading& g = *found;
    const sGroundReading stand = probe.GroundAt(g.x, g.y, g.z);
    verdict.found = "a generator " + Distance(std::hypot(g.x - p.x, g.y - p.y)) + " on " + Describe(stand);
    if (!Dry(stand) || stand.inSolid || std::abs(stand.height - g.z) > kGroundTolerance) {
        verdict.fault = "needs " + what + " on ground a car stands on, found " + verdict.found;
        return verdict;
    }
    const std::optional<sMapPoint> road = probe.NearestRoadPoint(g.x, g.y, kDriveAwayReach);
    if (!road) {
        verdict.fault = "needs " + what + " with a road within " + Number(kDriveAwayReach) + ", found " + verdict.found +
                        ", no road near";
        return verdict;
    }
    const double length = std::hypot(road->x - g.x, road->y - g.y);
    const int32_t samples = std::max(1, static_cast<int32_t>(std::ceil(length / kDriveSample)));
    double height = stand.height;
    for (int32_t i = 1; i <= samples; ++i) {
        const double t = static_cast<double>(i) / samples;
        const sGroundReading r = probe.GroundAt(g.x + (road->x - g.x) * t, g.y + (road->y - g.y) * t, height);
        if (!Dry(r) || r.inSolid || std::abs(r.height - height) > kWalkerStep) {
            verdict.found += ", the way to the road " + Distance(length) + " blocked by " + Describe(r);
            verdict.fault = "needs " + what + " that drives away to a road, found " + verdict.found;
            return verdict;
        }
        height = r.height;
    }
    verdict.found += ", a road " + Distance(length);
    return verdict;
}

// The walks a fixed point needs: from the landing a swimmer climbs out on,
// within the exit's radius, up to ground at road height; and from a floor a
// walker must reach, down to ground at road height (the way up, walked
// back). A grid search over the ground at a quarter unit a cell, each step
// a walker's at most.
class cWalkSearch {
public:
    cWalkSearch(const sFixedPoint& origin, iWorldProbe& probe) : mOrigin(origin), mProbe(probe) {}

    sPointVerdict SwimExit() {
        sPointVerdict verdict;
        // Cells of the walk: the landing's ground, found from the water.
        std::vector<sCell> open;
        bool water = false;
        const int32_t span = Cells(kSwimExitRadius);
        for (int32_t j = -span; j <= span; ++j) {
            for (int32_t i = -span; i <= span; ++i) {
                if (std::hypot(i * kCell, j * kCell) > kSwimExitRadius) continue;
                if (!SwimmingAt(i, j)) continue;
                water = true;
                // What the swimmer finds a little ahead of him, every way.
                for (int32_t d = 0; d < 8; ++d) {
                    const double angle = d * std::numbers::pi / 4;
                    const int32_t li = i + static_cast<int32_t>(std::lround(kSwimmerLead * std::cos(angle) / kCell));
                    const int32_t lj = j + static_cast<int32_t>(std::lround(kSwimmerLead * std::sin(angle) / kCell));
                    if (std::hypot(li * kCell, lj * kCell) > kSwimExitRadius || Seen(li, lj)) continue;
                    const sGroundReading r = At(li, lj, kSwimmingHeight + kSwimmerReach - kGroundProbeLift);
                    if (!Landing(r)) continue;
                    Mark(li, lj);
                    open.push_back({li, lj, r.faceHeight});
                }
            }
        }
        if (!water) {
            verdict.found = "no water at the swimming height within " + Number(kSwimExitRadius);
            verdict.fault = "needs a swimmer's exit, found " + verdict.found;
            return verdict;
        }
        if (open.empty()) {
            verdict.found = "water, but nothing within a swimmer's reach to climb out on within " +
                            Number(kSwimExitRadius);
            verdict.fault = "needs a swimmer's exit, found " + verdict.found;
            return verdict;
        }
        const double landing = open.front().height;
        const std::optional<sCell> quay =
            Walk(open, [](double height) { return height >= kQuayHeight - kHeightSlack; });
        if (quay) {
            verdict.found = "a landing at " + Number(landing) + " and a walk up to ground at " +
                            Number(quay->height) + " " + Distance(Reach(quay->i, quay->j));
            return verdict;
        }
        verdict.found = "a landing at " + Number(landing) + ", no walk up from it to ground at " + Number(kQuayHeight) +
                        " within " + Number(kWalkReach);
        verdict.fault = "needs a swimmer's exit, found " + verdict.found;
        return verdict;
    }

    // The floor's own ground under the point is the walk's first cell.
    sPointVerdict WayUp() {
        sPointVerdict verdict;
        const sGroundReading r = At(0, 0, mOrigin.z + kWalkerStep - kGroundProbeLift);
        if (!Dry(r) || r.inSolid) {
            verdict.found = Describe(r);
            verdict.fault = "needs a way up to a floor at " + Number(mOrigin.z) + ", found " + verdict.found;
            return verdict;
        }
        std::vector<sCell> open{{0, 0, r.faceHeight}};
        Mark(0, 0);
        const std::optional<sCell> foot =
            Walk(open, [](double height) { return height <= kQuayHeight + kWalkerStep; });
        if (foot) {
            verdict.found = "a walk up to it from ground at " + Number(foot->height) + " " +
                            Distance(Reach(foot->i, foot->j));
            return verdict;
        }
        verdict.found = "no walk up to it from ground at " + Number(kQuayHeight) + " within " + Number(kWalkReach);
        verdict.fault = "needs a way up to a floor at " + Number(mOrigin.z) + ", found " + verdict.found;
        return verdict;
    }

private:
    static constexpr double kCell = 0.25;
    static constexpr double kHeightSlack = 0.05;

    struct sCell {
        int32_t i = 0, j = 0;
        double height = 0;
    };

    // Breadth first from the open cells to the first cell whose ground the
    // goal takes.
    template <class tGoal>
    std::optional<sCell> Walk(std::vector<sCell>& open, tGoal goal) {
        for (size_t next = 0; next < open.size(); ++next) {
            const sCell cell = open[next];
            if (goal(cell.height)) return cell;
            static constexpr std::array<std::pair<int32_t, int32_t>, 4> kWays{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
            for (const auto& [di, dj] : kWays) {
                const int32_t i = cell.i + di, j = cell.j + dj;
                if (Seen(i, j) || Reach(i, j) > kWalkReach) continue;
                // Probed from a step up: a wall's top above it is not found.
                // A walker's feet meet the faces themselves (the ground
                // probe reads the ground just below a road's height as the
                // road's).
                const sGroundReading r = At(i, j, cell.height + kWalkerStep - kGroundProbeLift);
                if (!Dry(r) || r.inSolid || std::abs(r.faceHeight - cell.height) > kWalkerStep) continue;
                // Nor may his collision find the map's ground above his feet
                // there (dry map ground just below a road's height).
                const double middle = r.faceHeight + kWalkerMiddle - kGroundProbeLift;
                if (At(i, j, middle).mapHeight > r.faceHeight + kWalkerStep) continue;
                Mark(i, j);
                open.push_back({i, j, r.faceHeight});
            }
        }
        return std::nullopt;
    }

    static int32_t Cells(double units) { return static_cast<int32_t>(std::ceil(units / kCell)); }
    static double Reach(int32_t i, int32_t j) { return std::hypot(i * kCell, j * kCell); }
    // The cells' middles: a grid on the plan's quarter units would probe
    // the very edges of sectors and faces.
    sGroundReading At(int32_t i, int32_t j, double z) {
        return mProbe.GroundAt(mOrigin.x + (i + 0.5) * kCell, mOrigin.y + (j + 0.5) * kCell, z);
    }
    bool SwimmingAt(int32_t i, int32_t j) { return At(i, j, kSwimmingHeight).inWater; }
    static bool Landing(const sGroundReading& r) {
        return Dry(r) && !r.inSolid && r.flat && std::abs(r.height - kSwimmingHeight) <= kSwimmerReach;
    }
    bool Seen(int32_t i, int32_t j) const { return mSeen.contains(Key(i, j)); }
    void Mark(int32_t i, int32_t j) { mSeen.insert(Key(i, j)); }
    static int64_t Key(int32_t i, int32_t j) { return (int64_t{i} << 32) ^ static_cast<uint32_t>(j); }

    const sFixedPoint& mOrigin;
    iWorldProbe& mProbe;
    std::unordered_set<int64_t> mSeen;
};

sPointVerdict Judge(const sFixedEntry& e, eFixedExpect expect, const sFixedPoint& p, iWorldProbe& probe) {
    const sGroundReading r = probe.GroundAt(p.x, p.y, p.z);
    sPointVerdict verdict{Describe(r), {}};
    const auto groundAtHeight = [&]() {
        if (!Dry(r) || r.inSolid || std::abs(r.height - p.z) > kGroundTolerance) {
            verdict.fault = "needs ground at " + Number(p.z) + ", found " + verdict.found;
            return false;
        }
        return true;
    };
    switch (expect) {
        case eFixedExpect::kGround:
        case eFixedExpect::kFloor:
            groundAtHeight();
            break;
        case eFixedExpect::kRoad: {
            if (!groundAtHeight()) {
                verdict.fault = "needs a road at " + Number(p.z) + ", found " + verdict.found;
                break;
            }
            const bool road = probe.OnRoad(p.x, p.y, 0);
            verdict.found += road ? ", on a road" : ", off the roads";
            if (!road) verdict.fault = "needs a road, found " + verdict.found;
            break;
        }
        case eFixedExpect::kWay: {
            if (!groundAtHeight()) {
                verdict.fault = "needs a way at " + Number(p.z) + ", found " + verdict.found;
                break;
            }
            const bool road = probe.OnRoad(p.x, p.y, 0);
            const bool near = road || probe.OnRoad(p.x, p.y, kWaypointReach);
            verdict.found += road ? ", on a road" : near ? ", beside a road" : ", off the roads";
            if (!near) verdict.fault = "needs a road within " + Number(kWaypointReach) + ", found " + verdict.found;
            break;
        }
        case eFixedExpect::kWalk: {
            if (!groundAtHeight()) break;
            const bool near = probe.NearFootway(p.x, p.y, kPedSpawnReach);
            verdict.found += near ? ", beside a footway" : ", off the footways";
            if (!near) verdict.fault = "needs a ped link within " + Number(kPedSpawnReach) + ", found " + verdict.found;
            break;
        }
        case eFixedExpect::kWater: {
            const sGroundReading w =
                p.z > kWaterProbeHeight ? probe.GroundAt(p.x, p.y, kWaterProbeHeight) : r;
            if (w.inWater && !r.inWater) verdict.found += ", water under it";
            if (!w.inWater) verdict.fault = "needs water, found " + verdict.found;
            break;
        }
        case eFixedExpect::kEdge: {
            bool water = r.inWater;
            bool dry = Dry(r);
            for (const double reach : kEdgeRings) {
                for (int32_t d = 0; d < 8; ++d) {
                    const double angle = d * std::numbers::pi / 4;
                    const sGroundReading around =
                        probe.GroundAt(p.x + reach * std::cos(angle), p.y + reach * std::sin(angle), kEdgeProbeHeight);
                    water = water || around.inWater;
                    dry = dry || Dry(around);
                }
            }
            verdict.found += water ? (dry ? ", water and ground near" : ", only water near")
                                   : (dry ? ", only ground near" : ", neither near");
            if (!water || !dry) {
                verdict.fault = "needs the water's edge within " + Number(kEdgeReach) + ", found " + verdict.found;
            }
            break;
        }
        case eFixedExpect::kSwimExit: {
            const sPointVerdict exit = cWalkSearch(p, probe).SwimExit();
            verdict.found += "; " + exit.found;
            verdict.fault = exit.fault;
            break;
        }
        case eFixedExpect::kLanding: {
            if (!groundAtHeight()) break;
            const sPointVerdict way = cWalkSearch(p, probe).WayUp();
            verdict.found += "; " + way.found;
            verdict.fault = way.fault;
            break;
        }
        case eFixedExpect::kProp: {
            // The station's reach takes in a prop right on its edge.
            double nearest = kPropReach + 1;
            for (const sPlacedProp& prop : probe.PropsNear(p.x, p.y, kPropReach)) {
                nearest = std::min(nearest, std::hypot(prop.x - p.x, prop.y - p.y));
            }
            if (nearest <= kPropReach) {
                verdict.found += ", a prop " + Distance(nearest);
            } else {
                verdict.found += ", no prop within " + Number(kPropReach);
                verdict.fault = "needs a placed prop within " + Number(kPropReach) + ", found " + verdict.found;
            }
            break;
        }
        case eFixedExpect::kCarGen:
            verdict = JudgeCarGenerator(e.model, p, probe);
            break;
        case eFixedExpect::kNothing:
            break;
    }
    return verdict;
}

std::string Title(const sFixedEntry& e) { return "line " + std::to_string(e.line) + ": " + e.group + " / " + e.name; }

std::string PointTitle(const sFixedEntry& e, size_t index) {
    std::string title = Title(e) + " point " + std::to_string(index + 1);
    if (!e.points[index].label.empty()) title += " (" + e.points[index].label + ")";
    return title;
}

}  // namespace

sWorldCheckResult RunWorldCheck(const std::vector<sFixedEntry>& entries, iWorldProbe& probe) {
    sWorldCheckResult result;
    std::string group;
    int32_t checks = 0;
    int32_t held = 0;
    const auto closeGroup = [&]() {
        if (checks > 0) {
            result.groups.push_back(group + ": " + std::to_string(held) + " of " + std::to_string(checks) + " hold");
        }
        checks = 0;
        held = 0;
    };
    const auto record = [&](const std::string& title, std::string_view needs, const sPointVerdict& verdict) {
        ++checks;
        if (verdict.fault.empty()) {
            ++held;
            result.report.push_back(title + ": " + std::string(needs) + "; " + verdict.found + ": ok");
            return;
        }
        result.report.push_back(title + ": " + verdict.fault);
        result.mismatches.push_back(result.report.back());
    };
    for (const sFixedEntry& e : entries) {
        if (e.group != group) {
            closeGroup();
            group = e.group;
        }
        if (!e.route) {
            const sFixedPoint& p = e.points.front();
            record(Title(e) + " " + Where(p), FixedExpectName(e.expect), Judge(e, e.expect, p, probe));
            continue;
        }
        const eFixedExpect each = e.network == eFixedNetwork::kRoad ? eFixedExpect::kWay : eFixedExpect::kWater;
        for (size_t i = 0; i < e.points.size(); ++i) {
            const sPointVerdict verdict = Judge(e, each, e.points[i], probe);
            record(PointTitle(e, i) + " " + Where(e.points[i]), FixedExpectName(each), verdict);
        }
        const std::string network(FixedNetworkName(e.network));
        for (size_t i = 0; i + 1 < e.points.size(); ++i) {
            const sNodeJoin join = probe.Join(e.points[i], e.points[i + 1], e.network);
            sPointVerdict verdict;
            if (!join.fromNode || !join.toNode) {
                verdict.found = "no " + network + " node near point " + std::to_string(join.fromNode ? i + 2 : i + 1);
            } else {
                verdict.found = join.joined ? "joined" : "no path";
            }
            if (!join.joined) verdict.fault = "needs a path over " + network + " nodes, found " + verdict.found;
            const std::string leg = Title(e) + " leg " + std::to_string(i + 1) + " to " + std::to_string(i + 2);
            record(leg, network + " path", verdict);
            if (e.straight) {
                record(leg, "a straight drive along roads", JudgeStraightLeg(e.points[i], e.points[i + 1], probe));
            }
        }
    }
    closeGroup();
    return result;
}
