#include "tools/worldcheck/WorldCheck.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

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
constexpr double kWaterProbeHeight = -7.5;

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

sPointVerdict Judge(eFixedExpect expect, const sFixedPoint& p, iWorldProbe& probe) {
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
            record(Title(e) + " " + Where(p), FixedExpectName(e.expect), Judge(e.expect, p, probe));
            continue;
        }
        const eFixedExpect each = e.network == eFixedNetwork::kRoad ? eFixedExpect::kWay : eFixedExpect::kWater;
        for (size_t i = 0; i < e.points.size(); ++i) {
            const sPointVerdict verdict = Judge(each, e.points[i], probe);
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
            record(Title(e) + " leg " + std::to_string(i + 1) + " to " + std::to_string(i + 2),
                   network + " path", verdict);
        }
    }
    closeGroup();
    return result;
}
