#include "tools/sampledata/CityNodes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

// Node record flags, as the record stores them.
constexpr uint16_t kLinkCountShift = 2;
constexpr uint16_t kMarkedLink = 1u << 5;
constexpr uint16_t kBoundaryLink = 1u << 7;
constexpr uint16_t kTwoLanes = 1u << 9;
constexpr uint16_t kWideLanes = 1u << 10;
constexpr uint16_t kTrafficLight = 1u << 15;
constexpr uint32_t kMaxLinks = 7;
constexpr uint32_t kFileHeaderBytes = 16;

// Navigation lanes are 2.5 or 3.75 units wide on land and 7.5 or 22.5 on
// water; a street takes the nearer land width, the harbour the wide water
// lanes where they fit.
constexpr double kNarrowLane = 2.5;
constexpr double kWideLane = 3.75;
constexpr double kWideWaterLane = 22.5;
// Heights are kept in halves of a unit; -2.5 units and below is water.
constexpr int8_t kWaterZ = -5;
// Nodes over open water lie on a grid this far apart, close enough that a
// boat anywhere on the water (a course's checkpoint, a patrol's turn) has
// one within 30 units; a harbour block's node joins those this near.
constexpr double kOpenWaterSpacing = 40;
constexpr double kHarbourReach = 100;
constexpr double kCoastReach = 240;
// Street ends on the district's edge stay this far inside it.
constexpr double kEdgeInset = 0.5;
// Out of the districts a road runs far between junctions; it gets nodes
// along it at most this far apart, so that a car placed anywhere on it
// (a race grid, a road block, a convoy's start) has a node near by which
// it joins the network; so does a street's stretch out of its district.
// Within the districts the streets keep their junction nodes.
constexpr double kMaxOpenStretch = 50;

// The sector grid: 50-unit sectors from (-3500, -2500), numbered column +
// 140 x row in node blocks.
constexpr double kSectorSide = 50;
constexpr double kSectorMinX = -3500;
constexpr double kSectorMinY = -2500;
constexpr uint32_t kSectorColumns = 140;
// Node block layout.
constexpr uint32_t kBlockHeaderBytes = 44;
constexpr uint32_t kBlockEntriesOffset = 32;

// A spot as the records keep it: x and y in eighths of a world unit.
using tSpot = std::pair<int32_t, int32_t>;

struct sNode {
    tSpot spot;
    int8_t z = 0;
    uint16_t flags = 0;
    std::vector<uint16_t> links;
};

// Nodes made once per spot; streets that meet there share the node.
class cNetwork {
public:
    uint16_t NodeAt(tSpot spot, int8_t z) {
        const auto [at, added] = mIndex.try_emplace(spot, static_cast<uint16_t>(mNodes.size()));
        if (added) mNodes.push_back({spot, z, 0, {}});
        return at->second;
    }
    sNode& Node(uint16_t index) { return mNodes[index]; }
    void Link(uint16_t from, uint16_t to, bool bothWays) {
        AddLink(from, to);
        if (bothWays) AddLink(to, from);
    }
    std::optional<uint16_t> Find(tSpot spot) const {
        const auto at = mIndex.find(spot);
        return at == mIndex.end() ? std::nullopt : std::optional<uint16_t>(at->second);
    }
    const std::vector<sNode>& Nodes() const { return mNodes; }

private:
    void AddLink(uint16_t from, uint16_t to) {
        std::vector<uint16_t>& links = mNodes[from].links;
        if (from != to && std::find(links.begin(), links.end(), to) == links.end()) links.push_back(to);
    }

    std::map<tSpot, uint16_t> mIndex;
    std::vector<sNode> mNodes;
};

tSpot SpotOf(const cCityPlan& plan, double x, double y) {
    return {static_cast<int32_t>(std::lround(plan.WorldX(x) * 8)), static_cast<int32_t>(std::lround(plan.WorldY(y) * 8))};
}

tSpot StreetSpot(const cCityPlan& plan, const sCityStreet& street, double along) {
    return street.axis == eStreetAxis::kNorthSouth ? SpotOf(plan, street.centre, along)
                                                   : SpotOf(plan, along, street.centre);
}

uint16_t LaneFlags(int32_t lanesEachWay, double laneWidth) {
    uint16_t flags = lanesEachWay >= 2 ? kTwoLanes : 0;
    if (laneWidth * 2 >= kNarrowLane + kWideLane) flags |= kWideLanes;
    return flags;
}

// The junction's extent along the street.
std::pair<double, double> JunctionSpan(const sCityStreet& street, const sPlanRect& junction) {
    return {street.Along(junction.minX, junction.minY), street.Along(junction.maxX, junction.maxY)};
}

bool RunsThrough(const sCityStreet& street, const sPlanRect& junction) {
    const auto [low, high] = JunctionSpan(street, junction);
    return street.from < low && street.to > high;
}

// Where two streets both run on through each other: the spots of the
// light-controlled crossings.
std::set<tSpot> CrossingSpots(const cCityPlan& plan) {
    std::set<tSpot> spots;
    for (const sCityStreet& a : plan.Streets()) {
        for (const sCityStreet& b : plan.Streets()) {
            const std::optional<sPlanRect> junction = plan.Junction(a, b);
            if (junction && RunsThrough(a, *junction) && RunsThrough(b, *junction)) {
                spots.insert(SpotOf(plan, junction->CentreX(), junction->CentreY()));
            }
        }
    }
    return spots;
}

// Where a street's vehicle nodes lie along it: the middle of every junction,
// the nodes the plan gives it between them and its two ends unless they lie
// inside a junction (a street that runs into another ends at that one's far
// kerb). Ends on the district's edge
// stay just inside it.
std::vector<double> RoadStops(const cCityPlan& plan, const sCityStreet& street) {
    std::vector<double> stops;
    std::vector<sPlanRect> junctions;
    for (const sCityStreet& other : plan.Streets()) {
        if (&other == &street) continue;
        if (const std::optional<sPlanRect> junction = plan.Junction(street, other)) {
            stops.push_back(street.Along(junction->CentreX(), junction->CentreY()));
            junctions.push_back(*junction);
        }
    }
    for (const double end : {street.from, street.to}) {
        const bool inJunction = std::any_of(junctions.begin(), junctions.end(), [&](const sPlanRect& j) {
            const auto [low, high] = JunctionSpan(street, j);
            return end >= low && end <= high;
        });
        // An end outside every junction lies on the district's edge.
        if (!inJunction) stops.push_back(end == street.from ? end + kEdgeInset : end - kEdgeInset);
    }
    stops.insert(stops.end(), street.midNodes.begin(), street.midNodes.end());
    const std::vector<double> angled = plan.AngledRoadCrossings(street);
    stops.insert(stops.end(), angled.begin(), angled.end());
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    const auto inDistrict = [&](double along) {
        const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
        const double x = northSouth ? street.centre : along;
        const double y = northSouth ? along : street.centre;
        return std::any_of(plan.Districts().begin(), plan.Districts().end(),
                           [&](const sCityDistrict& d) { return d.area.Contains(x, y); });
    };
    std::vector<double> between;
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        const double gap = stops[i + 1] - stops[i];
        if (gap <= kMaxOpenStretch || (inDistrict(stops[i]) && inDistrict(stops[i + 1]))) continue;
        const double pieces = std::ceil(gap / kMaxOpenStretch);
        for (double k = 1; k < pieces; ++k) {
            // On a quarter unit, as every edge the plan makes.
            between.push_back(std::round((stops[i] + gap * k / pieces) * 4) / 4);
        }
    }
    stops.insert(stops.end(), between.begin(), between.end());
    std::sort(stops.begin(), stops.end());
    return stops;
}

// A two-way street of two lanes each way is a marked link: its cars keep
// to the right, one lane each way. A two-way street of one lane each way
// stays unmarked, and its cars meet on the centre line, so the plan gives
// its narrow streets one way.
uint16_t RoadNodeFlags(const sCityStreet& street, tSpot spot, const std::set<tSpot>& crossings) {
    uint16_t flags = LaneFlags(street.lanesEachWay, street.laneWidth);
    if (!street.oneWay && street.lanesEachWay >= 2) flags |= kMarkedLink;
    if (crossings.contains(spot)) flags |= kTrafficLight;
    return flags;
}

// Links two nodes that follow each other along the street (low before
// high), in the ways its traffic runs.
void LinkAlong(cNetwork& roads, const sCityStreet& street, uint16_t low, uint16_t high) {
    if (street.oneWay && street.backwards) {
        roads.Link(high, low, false);
    } else {
        roads.Link(low, high, !street.oneWay);
    }
}

// An angled road's vehicle node: how far along it lies, as a fraction of
// the way, and its spot.
struct sAngledStop {
    double t = 0;
    tSpot spot;
};

// Where an angled road's vehicle nodes lie along it: the nodes it shares
// with every street whose centre line it crosses or ends on, standing where
// the street puts them, and between them, out on the land, at most an open
// stretch apart.
std::vector<sAngledStop> AngledRoadStops(const cCityPlan& plan, const sCityAngledRoad& road) {
    std::vector<sAngledStop> shared;
    for (const cCityPlan::sAngledCrossing& crossing : plan.AngledRoadStreets(road)) {
        if (!shared.empty() && shared.back().t == crossing.t) continue;
        shared.push_back({crossing.t, StreetSpot(plan, plan.Streets()[crossing.street], crossing.along)});
    }
    const double length = road.Length();
    std::vector<sAngledStop> stops;
    for (size_t i = 0; i < shared.size(); ++i) {
        stops.push_back(shared[i]);
        if (i + 1 == shared.size()) break;
        const double gap = shared[i + 1].t - shared[i].t;
        const double pieces = std::ceil(gap * length / kMaxOpenStretch);
        for (double k = 1; k < pieces; ++k) {
            const sCityPoint at = road.At(shared[i].t + gap * k / pieces);
            stops.push_back({shared[i].t + gap * k / pieces, SpotOf(plan, at.x, at.y)});
        }
    }
    return stops;
}

uint16_t AngledRoadFlags(const sCityAngledRoad& road) {
    uint16_t flags = LaneFlags(road.lanesEachWay, road.laneWidth);
    if (!road.oneWay && road.lanesEachWay >= 2) flags |= kMarkedLink;
    return flags;
}

void AddRoads(const cCityPlan& plan, cNetwork& roads) {
    const std::set<tSpot> crossings = CrossingSpots(plan);
    for (const sCityStreet& street : plan.Streets()) {
        const std::vector<double> stops = RoadStops(plan, street);
        for (size_t i = 0; i < stops.size(); ++i) {
            const tSpot spot = StreetSpot(plan, street, stops[i]);
            const uint16_t node = roads.NodeAt(spot, 0);
            roads.Node(node).flags |= RoadNodeFlags(street, spot, crossings);
            if (i > 0) LinkAlong(roads, street, *roads.Find(StreetSpot(plan, street, stops[i - 1])), node);
        }
    }
    for (const sCityAngledRoad& road : plan.AngledRoads()) {
        std::optional<uint16_t> previous;
        for (const sAngledStop& stop : AngledRoadStops(plan, road)) {
            const uint16_t node = roads.NodeAt(stop.spot, 0);
            roads.Node(node).flags |= AngledRoadFlags(road);
            if (previous) roads.Link(*previous, node, !road.oneWay);
            previous = node;
        }
    }
}

// One node in the middle of each water block of a district, linked to the
// water blocks north and east of it where water lies between them; a grid
// of nodes over all the water (rivers through the districts, bays, lakes
// and the sea, under bridges too), each linked to its neighbours north and
// east and the harbour nodes beside it where the way between is water.
void AddHarbour(const cCityPlan& plan, cNetwork& water) {
    const auto wetBetween = [&](double x0, double y0, double x1, double y1) {
        constexpr int32_t kSamples = 8;
        for (int32_t i = 0; i <= kSamples; ++i) {
            const double t = static_cast<double>(i) / kSamples;
            const double x = x0 + (x1 - x0) * t;
            const double y = y0 + (y1 - y0) * t;
            if (!plan.Extent().Contains(x, y) || !plan.SurfaceAt(x, y).Wet()) return false;
        }
        return true;
    };
    std::vector<std::pair<sCityPoint, uint16_t>> harbour;
    for (size_t d = 0; d < plan.Districts().size(); ++d) {
        const sCityDistrict& district = plan.Districts()[d];
        const auto isWater = [&](int32_t column, int32_t row) {
            return column < district.Columns() && row < district.Rows() &&
                   plan.BlockAt(d, column, row).use == eBlockUse::kWater;
        };
        const auto nodeOf = [&](const sCityBlock& block) {
            const sPlanRect& area = block.land;
            const double across = std::min(area.Width(), area.Depth());
            uint16_t flags = 0;
            if (across >= 2 * kWideWaterLane) flags |= kWideLanes;
            if (across >= 4 * kWideWaterLane) flags |= kTwoLanes;
            const uint16_t node = water.NodeAt(SpotOf(plan, area.CentreX(), area.CentreY()), kWaterZ);
            water.Node(node).flags |= flags;
            return node;
        };
        for (int32_t row = 0; row < district.Rows(); ++row) {
            for (int32_t column = 0; column < district.Columns(); ++column) {
                if (!isWater(column, row)) continue;
                const sCityBlock& block = plan.BlockAt(d, column, row);
                const uint16_t node = nodeOf(block);
                harbour.push_back({{block.land.CentreX(), block.land.CentreY()}, node});
                for (const auto& [c, r] : {std::pair{column + 1, row}, std::pair{column, row + 1}}) {
                    if (!isWater(c, r)) continue;
                    const sCityBlock& next = plan.BlockAt(d, c, r);
                    const double midX = (block.land.CentreX() + next.land.CentreX()) / 2;
                    const double midY = (block.land.CentreY() + next.land.CentreY()) / 2;
                    if (plan.SurfaceAt(midX, midY).Wet()) water.Link(node, nodeOf(next), true);
                }
            }
        }
    }
    if (plan.Districts().size() < 2 && !plan.HasSea()) return;

    const auto columns = static_cast<int32_t>(plan.Width() / kOpenWaterSpacing);
    const auto rows = static_cast<int32_t>(plan.Depth() / kOpenWaterSpacing);
    const auto centre = [&](int32_t c, int32_t r) {
        return sCityPoint{(c + 0.5) * kOpenWaterSpacing, (r + 0.5) * kOpenWaterSpacing};
    };
    // Boats keep to the water round the land: the open sea far out has no
    // nodes.
    sPlanRect land = plan.Districts().front().area;
    for (const sCityDistrict& d : plan.Districts()) {
        land = {std::min(land.minX, d.area.minX), std::min(land.minY, d.area.minY), std::max(land.maxX, d.area.maxX),
                std::max(land.maxY, d.area.maxY)};
    }
    for (const sCityGroundRect& g : plan.GroundRects()) {
        if (g.kind != eCityGround::kLand) continue;
        land = {std::min(land.minX, g.area.minX), std::min(land.minY, g.area.minY), std::max(land.maxX, g.area.maxX),
                std::max(land.maxY, g.area.maxY)};
    }
    const sPlanRect coast = {land.minX - kCoastReach, land.minY - kCoastReach, land.maxX + kCoastReach,
                             land.maxY + kCoastReach};
    std::vector<std::optional<uint16_t>> grid(static_cast<size_t>(columns * rows));
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const sCityPoint p = centre(c, r);
            if (!coast.Contains(p.x, p.y) || !plan.SurfaceAt(p.x, p.y).Wet()) continue;
            const uint16_t node = water.NodeAt(SpotOf(plan, p.x, p.y), kWaterZ);
            water.Node(node).flags |= kWideLanes;
            grid[static_cast<size_t>(r * columns + c)] = node;
        }
    }
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const std::optional<uint16_t> node = grid[static_cast<size_t>(r * columns + c)];
            if (!node) continue;
            const sCityPoint p = centre(c, r);
            for (const auto& [nc, nr] : {std::pair{c + 1, r}, std::pair{c, r + 1}}) {
                if (nc >= columns || nr >= rows) continue;
                const std::optional<uint16_t> next = grid[static_cast<size_t>(nr * columns + nc)];
                const sCityPoint q = centre(nc, nr);
                // A grid point may fall on a water block's own node, which
                // its block links already crowd.
                if (next && wetBetween(p.x, p.y, q.x, q.y) && water.Node(*node).links.size() < kMaxLinks &&
                    water.Node(*next).links.size() < kMaxLinks) {
                    water.Link(*node, *next, true);
                }
            }
            for (const auto& [at, dock] : harbour) {
                if (std::hypot(at.x - p.x, at.y - p.y) <= kHarbourReach && wetBetween(p.x, p.y, at.x, at.y) &&
                    water.Node(dock).links.size() < kMaxLinks && water.Node(*node).links.size() < kMaxLinks) {
                    water.Link(*node, dock, true);
                }
            }
        }
    }
}

// Both pavements of every street, along their middles: a node at every
// corner where another street's pavement meets it, and at the street's
// ends on the district's edge. Consecutive nodes are linked, which crosses
// the other street's carriageway beside the junction.
void AddPavements(const cCityPlan& plan, cNetwork& peds) {
    for (const sCityStreet& street : plan.Streets()) {
        std::vector<double> stops;
        std::vector<const sCityStreet*> across;
        for (const sCityStreet& other : plan.Streets()) {
            if (&other == &street || !plan.Junction(street, other)) continue;
            across.push_back(&other);
            const double offset = other.CarriagewayHalf() + other.pavementWidth / 2;
            for (const double corner : {other.centre - offset, other.centre + offset}) {
                if (corner > street.from && corner < street.to) stops.push_back(corner);
            }
        }
        for (const double end : {street.from, street.to}) {
            const bool inAnother = std::any_of(across.begin(), across.end(), [&](const sCityStreet* other) {
                return std::abs(end - other->centre) < other->HalfWidth();
            });
            if (!inAnother) stops.push_back(end == street.from ? end + kEdgeInset : end - kEdgeInset);
        }
        std::sort(stops.begin(), stops.end());
        stops.erase(std::unique(stops.begin(), stops.end()), stops.end());

        const double offset = street.CarriagewayHalf() + street.pavementWidth / 2;
        for (const double side : {street.centre - offset, street.centre + offset}) {
            std::optional<uint16_t> previous;
            for (const double along : stops) {
                const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
                const double x = northSouth ? side : along;
                const double y = northSouth ? along : side;
                const sSurfaceAt surface = plan.SurfaceAt(x, y);
                if (surface.kind != eSurface::kPavement) {
                    previous.reset();
                    continue;
                }
                const uint16_t node = peds.NodeAt(SpotOf(plan, x, y), static_cast<int8_t>(std::floor(surface.height * 2)));
                if (previous) peds.Link(*previous, node, true);
                previous = node;
            }
        }
    }
}

// A footpath's two ends, linked: a node already on the spot (a pavement's
// corner) takes the path on.
void AddFootpaths(const cCityPlan& plan, cNetwork& peds) {
    for (const sCityFootpath& path : plan.Footpaths()) {
        const auto node = [&](const sCityPoint& p) {
            return peds.NodeAt(SpotOf(plan, p.x, p.y), static_cast<int8_t>(std::floor(plan.SurfaceAt(p.x, p.y).height * 2)));
        };
        peds.Link(node(path.from), node(path.to), true);
    }
}

bool CheckNodes(const std::vector<sNode>& nodes, std::string* error) {
    for (const sNode& node : nodes) {
        if (node.links.size() > kMaxLinks) {
            SetError(error, "more than seven links at one node");
            return false;
        }
        if (node.spot.first < INT16_MIN || node.spot.first > INT16_MAX || node.spot.second < INT16_MIN ||
            node.spot.second > INT16_MAX) {
            SetError(error, "a node lies outside the node grid");
            return false;
        }
    }
    return true;
}

void AppendNodeRecord(std::vector<uint8_t>& out, const sNode& node, uint32_t firstLink, uint16_t extraFlags = 0) {
    AppendLittleEndian(out, firstLink, 2);
    AppendLittleEndian(out, static_cast<uint16_t>(node.flags | extraFlags | node.links.size() << kLinkCountShift), 2);
    AppendLittleEndian(out, static_cast<uint16_t>(node.spot.first), 2);
    AppendLittleEndian(out, static_cast<uint16_t>(node.spot.second), 2);
    out.push_back(static_cast<uint8_t>(node.z));
    out.push_back(0);  // no lanes claimed
}

// Every node of the static network in ai.bin order: roads, harbour, then
// pavements; count of the vehicle (road and harbour) nodes.
std::vector<sNode> StaticNodes(const cCityPlan& plan, uint32_t& vehicleNodes) {
    cNetwork roads, water, peds;
    AddRoads(plan, roads);
    AddHarbour(plan, water);
    AddPavements(plan, peds);
    AddFootpaths(plan, peds);
    std::vector<sNode> nodes;
    for (const cNetwork* part : {&roads, &water, &peds}) {
        const auto base = static_cast<uint16_t>(nodes.size());
        for (sNode node : part->Nodes()) {
            for (uint16_t& link : node.links) link = static_cast<uint16_t>(link + base);
            nodes.push_back(std::move(node));
        }
        if (part == &water) vehicleNodes = static_cast<uint32_t>(nodes.size());
    }
    return nodes;
}

// --- sector node blocks ----------------------------------------------------

int32_t SectorColumnOf(int32_t x8) { return static_cast<int32_t>(std::floor((x8 / 8.0 - kSectorMinX) / kSectorSide)); }
int32_t SectorRowOf(int32_t y8) { return static_cast<int32_t>(std::floor((y8 / 8.0 - kSectorMinY) / kSectorSide)); }
uint32_t SectorNumberOf(tSpot spot) {
    return static_cast<uint32_t>(SectorColumnOf(spot.first)) + kSectorColumns * static_cast<uint32_t>(SectorRowOf(spot.second));
}

struct sBoundary {
    uint16_t node;
    uint32_t neighbour;
};

struct sSectorNodes {
    cNetwork roads;
    std::vector<sBoundary> boundary;
};

// The edges of sectors that a street crosses, as distances along it.
std::vector<double> SectorEdgesAlong(const cCityPlan& plan, const sCityStreet& street, double from, double to) {
    const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
    const double origin = northSouth ? plan.WorldY(0) : plan.WorldX(0);
    const double gridMin = northSouth ? kSectorMinY : kSectorMinX;
    std::vector<double> edges;
    for (double edge = gridMin + kSectorSide * std::ceil((origin + from - gridMin) / kSectorSide); edge - origin < to;
         edge += kSectorSide) {
        if (edge - origin > from) edges.push_back(edge - origin);
    }
    return edges;
}

// A run of stops along a street or an angled road, sector edges included:
// each stretch between two stops belongs to the sector its middle lies in;
// a stop on an edge gets a node on each side, the twins naming each other's
// sector. flags(spot) gives a node's flags, link(network, low, high) links
// two nodes that follow each other.
template <typename Flags, typename Link>
void AddRunToSectors(const std::vector<tSpot>& stops, const std::vector<tSpot>& middles, Flags flags, Link link,
                     std::map<uint32_t, sSectorNodes>& sectors) {
    std::optional<uint32_t> previousSector;
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        const uint32_t number = SectorNumberOf(middles[i]);
        sSectorNodes& sector = sectors[number];
        uint16_t ends[2];
        for (size_t k = 0; k < 2; ++k) {
            ends[k] = sector.roads.NodeAt(stops[i + k], 0);
            sector.roads.Node(ends[k]).flags |= flags(stops[i + k]);
        }
        link(sector.roads, ends[0], ends[1]);
        if (previousSector && *previousSector != number) {
            sSectorNodes& before = sectors[*previousSector];
            before.boundary.push_back({*before.roads.Find(stops[i]), number});
            sector.boundary.push_back({ends[0], *previousSector});
        }
        previousSector = number;
    }
}

void AddStreetToSectors(const cCityPlan& plan, const sCityStreet& street, const std::set<tSpot>& crossings,
                        std::map<uint32_t, sSectorNodes>& sectors) {
    std::vector<double> stops = RoadStops(plan, street);
    if (stops.size() < 2) return;
    for (const double edge : SectorEdgesAlong(plan, street, stops.front(), stops.back())) {
        if (std::find(stops.begin(), stops.end(), edge) == stops.end()) stops.push_back(edge);
    }
    std::sort(stops.begin(), stops.end());
    std::vector<tSpot> spots, middles;
    for (size_t i = 0; i < stops.size(); ++i) {
        spots.push_back(StreetSpot(plan, street, stops[i]));
        if (i + 1 < stops.size()) middles.push_back(StreetSpot(plan, street, (stops[i] + stops[i + 1]) / 2));
    }
    AddRunToSectors(
        spots, middles, [&](tSpot spot) { return RoadNodeFlags(street, spot, crossings); },
        [&](cNetwork& roads, uint16_t low, uint16_t high) { LinkAlong(roads, street, low, high); }, sectors);
}

// The fractions of the way along an angled road at which it crosses a
// sector edge, either way.
std::vector<double> AngledSectorEdges(const cCityPlan& plan, const sCityAngledRoad& road) {
    std::vector<double> edges;
    const auto cross = [&](double from, double to, double gridMin) {
        const double low = std::min(from, to), high = std::max(from, to);
        for (double edge = gridMin + kSectorSide * std::ceil((low - gridMin) / kSectorSide); edge < high;
             edge += kSectorSide) {
            if (edge > low) edges.push_back((edge - from) / (to - from));
        }
    };
    cross(plan.WorldX(road.from.x), plan.WorldX(road.to.x), kSectorMinX);
    cross(plan.WorldY(road.from.y), plan.WorldY(road.to.y), kSectorMinY);
    return edges;
}

void AddAngledRoadToSectors(const cCityPlan& plan, const sCityAngledRoad& road,
                            std::map<uint32_t, sSectorNodes>& sectors) {
    std::vector<sAngledStop> stops = AngledRoadStops(plan, road);
    for (const double edge : AngledSectorEdges(plan, road)) {
        if (std::none_of(stops.begin(), stops.end(), [&](const sAngledStop& s) { return s.t == edge; })) {
            const sCityPoint at = road.At(edge);
            stops.push_back({edge, SpotOf(plan, at.x, at.y)});
        }
    }
    std::sort(stops.begin(), stops.end(), [](const sAngledStop& a, const sAngledStop& b) { return a.t < b.t; });
    std::vector<tSpot> spots, middles;
    for (size_t i = 0; i < stops.size(); ++i) {
        spots.push_back(stops[i].spot);
        if (i + 1 < stops.size()) {
            const sCityPoint middle = road.At((stops[i].t + stops[i + 1].t) / 2);
            middles.push_back(SpotOf(plan, middle.x, middle.y));
        }
    }
    const uint16_t flags = AngledRoadFlags(road);
    AddRunToSectors(
        spots, middles, [&](tSpot) { return flags; },
        [&](cNetwork& roads, uint16_t low, uint16_t high) { roads.Link(low, high, !road.oneWay); }, sectors);
}

// A twin offers the boundary link when the node across the edge has a link
// to lead on by (on a oneway street only the twin behind the edge does).
// Only a node's first boundary entry counts.
uint16_t BoundaryFlags(const std::map<uint32_t, sSectorNodes>& sectors, uint32_t number, uint16_t node) {
    const sSectorNodes& sector = sectors.at(number);
    const auto entry = std::find_if(sector.boundary.begin(), sector.boundary.end(),
                                    [&](const sBoundary& b) { return b.node == node; });
    if (entry == sector.boundary.end()) return 0;
    const sSectorNodes& across = sectors.at(entry->neighbour);
    const std::optional<uint16_t> twin = across.roads.Find(sector.roads.Nodes()[node].spot);
    return twin && !across.roads.Nodes()[*twin].links.empty() ? kBoundaryLink : 0;
}

bool EncodeNodeBlock(uint32_t number, const std::map<uint32_t, sSectorNodes>& sectors,
                     const std::vector<uint16_t>& staticIndices, std::vector<uint8_t>& out, std::string* error) {
    const sSectorNodes& sector = sectors.at(number);
    const std::vector<sNode>& nodes = sector.roads.Nodes();
    if (!CheckNodes(nodes, error)) return false;
    size_t linkCount = 0;
    for (const sNode& node : nodes) linkCount += node.links.size();
    if (nodes.size() > UINT16_MAX || linkCount > UINT16_MAX || staticIndices.size() > UINT16_MAX ||
        sector.boundary.size() > UINT8_MAX) {
        SetError(error, "sector " + std::to_string(number) + " has more nodes than its node block holds");
        return false;
    }
    const auto nodesAt = static_cast<uint32_t>(kBlockHeaderBytes + 2 * staticIndices.size());
    const auto linksAt = static_cast<uint32_t>(nodesAt + 10 * nodes.size());
    const auto boundaryAt = static_cast<uint32_t>(linksAt + 2 * linkCount);
    out.clear();
    AppendLittleEndian(out, number, 2);
    AppendLittleEndian(out, nodes.size(), 2);
    AppendLittleEndian(out, linksAt, 4);
    AppendLittleEndian(out, boundaryAt, 4);
    out.resize(kBlockEntriesOffset, 0);
    AppendLittleEndian(out, nodesAt, 4);
    AppendLittleEndian(out, staticIndices.size(), 2);
    AppendLittleEndian(out, nodes.size(), 2);
    AppendLittleEndian(out, linkCount, 2);
    out.push_back(static_cast<uint8_t>(sector.boundary.size()));
    out.push_back(0);
    for (const uint16_t index : staticIndices) AppendLittleEndian(out, index, 2);
    uint32_t firstLink = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        AppendNodeRecord(out, nodes[i], firstLink, BoundaryFlags(sectors, number, static_cast<uint16_t>(i)));
        firstLink += static_cast<uint32_t>(nodes[i].links.size());
    }
    for (const sNode& node : nodes) {
        for (const uint16_t link : node.links) AppendLittleEndian(out, link, 2);
    }
    for (const sBoundary& entry : sector.boundary) {
        AppendLittleEndian(out, entry.node, 2);
        AppendLittleEndian(out, entry.neighbour, 2);
    }
    return true;
}

}  // namespace

bool EncodeCityAINodes(const cCityPlan& plan, std::vector<uint8_t>& out, std::string* error) {
    uint32_t vehicleNodes = 0;
    const std::vector<sNode> nodes = StaticNodes(plan, vehicleNodes);
    if (!CheckNodes(nodes, error)) return false;
    std::vector<uint16_t> links;
    for (const sNode& node : nodes) links.insert(links.end(), node.links.begin(), node.links.end());
    if (links.size() > UINT16_MAX || nodes.size() > UINT16_MAX) {
        SetError(error, "too many nodes or links");
        return false;
    }

    out.clear();
    AppendLittleEndian(out, links.size(), 4);
    AppendLittleEndian(out, nodes.size(), 4);
    AppendLittleEndian(out, vehicleNodes, 4);
    AppendLittleEndian(out, kFileHeaderBytes + 2 * links.size(), 4);
    for (const uint16_t link : links) AppendLittleEndian(out, link, 2);
    uint32_t firstLink = 0;
    for (const sNode& node : nodes) {
        AppendNodeRecord(out, node, firstLink);
        firstLink += static_cast<uint32_t>(node.links.size());
    }
    return true;
}

bool AddCityNodeBlocks(const cCityPlan& plan, std::vector<sWorldSector>& sectors, std::string* error) {
    const std::set<tSpot> crossings = CrossingSpots(plan);
    std::map<uint32_t, sSectorNodes> blocks;
    for (const sCityStreet& street : plan.Streets()) AddStreetToSectors(plan, street, crossings, blocks);
    for (const sCityAngledRoad& road : plan.AngledRoads()) AddAngledRoadToSectors(plan, road, blocks);

    uint32_t vehicleNodes = 0;
    const std::vector<sNode> staticNodes = StaticNodes(plan, vehicleNodes);
    std::map<uint32_t, std::vector<uint16_t>> staticIndices;
    for (size_t i = 0; i < staticNodes.size(); ++i) {
        staticIndices[SectorNumberOf(staticNodes[i].spot)].push_back(static_cast<uint16_t>(i));
    }

    // A sector with ai.bin nodes but no roads still lists them.
    for (const auto& [number, indices] : staticIndices) blocks.try_emplace(number);

    std::map<uint32_t, sWorldSector*> byNumber;
    for (sWorldSector& sector : sectors) {
        byNumber[static_cast<uint32_t>(sector.column) + kSectorColumns * static_cast<uint32_t>(sector.row)] = &sector;
    }
    for (const auto& [number, nodes] : blocks) {
        const auto sector = byNumber.find(number);
        if (sector == byNumber.end()) {
            SetError(error, "road nodes in sector " + std::to_string(number) + ", which is not the city's");
            return false;
        }
        if (!EncodeNodeBlock(number, blocks, staticIndices[number], sector->second->blocks[kWorldNodeBlock], error)) {
            return false;
        }
    }
    return true;
}
