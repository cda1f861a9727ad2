// The sample city's navigation nodes, read back from the layouts of
// "ai.bin" and of the sector node blocks.

#include "tools/sampledata/CityNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/NodeBlockBytes.h"
#include "tests/tools/OpenLandPlan.h"
#include "tools/sampledata/CityPlan.h"

namespace {

using record_bytes::Get16;
using record_bytes::Get32;

constexpr uint16_t kMarked = 1u << 5;
constexpr uint16_t kBoundary = 1u << 7;
constexpr uint16_t kTwoLanes = 1u << 9;
constexpr uint16_t kWide = 1u << 10;
constexpr uint16_t kLight = 1u << 15;

using sReadNode = node_block_bytes::sNode;

uint32_t LinkCount(const sReadNode& node) { return (node.flags >> 2) & 7u; }

sReadNode ReadNode(const std::vector<uint8_t>& bytes, size_t at) {
    return {Get16(bytes, at),
            Get16(bytes, at + 2),
            static_cast<int16_t>(Get16(bytes, at + 4)),
            static_cast<int16_t>(Get16(bytes, at + 6)),
            static_cast<int8_t>(bytes.at(at + 8)),
            bytes.at(at + 9)};
}

// A north-south street crossing a narrow oneway street at y = 150 and met
// at y = 40 by a two-lane street that ends at it; harbour water north of
// the crossing on both sides of the north-south street.
constexpr const char* kPlan =
    "district -3420 -2400 120 240\n"
    "street ns-street ns 60 lanes=1 lane=3.5 pavement=3\n"
    "street ew-street ew 40 to ns-street lanes=2 lane=3.5 pavement=4\n"
    "street top ew 150 lanes=1 lane=3 pavement=3 oneway\n"
    "block 0 0 buildings 2x1 10/brick parking\n"
    "block 1 0 square trees=4 stalls=2\n"
    "block 0 1 buildings 1x2\n"
    "    lots 12/stone\n"
    "    lots 20/glass\n"
    "block 1 1 park trees=3\n"
    "block 0 2 water\n"
    "block 1 2 water\n"
    "start 65 100\n";

constexpr double kWorldX = -3420;
constexpr double kWorldY = -2400;

// "ai.bin" as its layout stands.
class cAIFile {
public:
    explicit cAIFile(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}
    uint32_t Links() const { return Get32(mBytes, 0); }
    uint32_t Nodes() const { return Get32(mBytes, 4); }
    uint32_t VehicleNodes() const { return Get32(mBytes, 8); }
    uint32_t NodeOffset() const { return Get32(mBytes, 12); }
    size_t Size() const { return mBytes.size(); }
    sReadNode Node(uint32_t i) const { return ReadNode(mBytes, NodeOffset() + 10u * i); }
    uint16_t Link(uint32_t i) const { return Get16(mBytes, 16 + 2 * i); }
    std::vector<uint32_t> LinksOf(uint32_t i) const {
        std::vector<uint32_t> out;
        for (uint32_t l = 0; l < LinkCount(Node(i)); ++l) out.push_back(Link(Node(i).firstLink + l));
        return out;
    }
    bool Leads(uint32_t from, uint32_t to) const {
        for (const uint32_t link : LinksOf(from)) {
            if (link == to) return true;
        }
        return false;
    }
    // The node at a plan point, by the record's eighths of a unit.
    uint32_t At(double x, double y) const {
        for (uint32_t i = 0; i < Nodes(); ++i) {
            if (Node(i).x == static_cast<int16_t>((kWorldX + x) * 8) &&
                Node(i).y == static_cast<int16_t>((kWorldY + y) * 8)) {
                return i;
            }
        }
        ADD_FAILURE() << "no node at " << x << ", " << y;
        return 0;
    }

private:
    std::vector<uint8_t> mBytes;
};

cCityPlan ParsePlan(const std::string& text) {
    cCityPlan plan;
    std::string error;
    EXPECT_TRUE(ParseCityPlan(text, plan, &error)) << error << "\n" << text;
    return plan;
}

TEST(CityNodesTest, RoadsHarbourAndPavementsMakeTheStaticNetwork) {
    const cCityPlan plan = ParsePlan(kPlan);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeCityAINodes(plan, bytes, &error)) << error;
    const cAIFile file(std::move(bytes));

    // Seven road nodes and the two harbour nodes are the vehicle nodes;
    // the rest walk.
    ASSERT_GE(file.Size(), 16u);
    EXPECT_EQ(file.VehicleNodes(), 9u);
    EXPECT_GT(file.Nodes(), file.VehicleNodes());
    ASSERT_EQ(file.NodeOffset(), 16u + 2 * file.Links());
    ASSERT_EQ(file.Size(), file.NodeOffset() + 10u * file.Nodes());
    for (uint32_t i = 0; i < file.Links(); ++i) ASSERT_LT(file.Link(i), file.Nodes());

    const uint32_t crossing = file.At(60, 150);
    const uint32_t tee = file.At(60, 40);
    EXPECT_NE(file.Node(crossing).flags & kLight, 0);
    EXPECT_EQ(file.Node(tee).flags & kLight, 0);  // a T junction has no lights
    // The two-way street of two lanes each way is marked, so that its ways
    // keep a lane each apart; the two-way street of one lane is not.
    constexpr uint16_t kLanes = kMarked | kTwoLanes | kWide;
    EXPECT_EQ(file.Node(tee).flags & kLanes, kLanes);
    // Ends on the district's edge stay half a unit inside it.
    EXPECT_EQ(file.Node(file.At(0.5, 40)).flags & kLanes, kLanes);
    EXPECT_EQ(file.Node(file.At(60, 0.5)).flags & kLanes, kWide);
    EXPECT_EQ(file.LinksOf(tee).size(), 3u);

    // The oneway street runs east only, unmarked, with narrow lanes.
    const uint32_t west = file.At(0.5, 150);
    const uint32_t east = file.At(119.5, 150);
    EXPECT_EQ(file.LinksOf(west), std::vector<uint32_t>{crossing});
    EXPECT_TRUE(file.Leads(crossing, east));
    EXPECT_FALSE(file.Leads(crossing, west));
    EXPECT_TRUE(file.LinksOf(east).empty());
    for (const uint32_t node : {west, east}) EXPECT_EQ(file.Node(node).flags & kLanes, 0);
    EXPECT_EQ(file.LinksOf(crossing).size(), 3u);  // north, south and east

    // Every node in a kind's range: roads at height 0, the harbour's nodes
    // at -2.5 with wide lanes, peds on pavements; links stay inside the
    // kind and, off the oneway street, go both ways.
    const std::set<uint32_t> oneWay = {west, crossing, east};
    uint32_t water = 0;
    for (uint32_t i = 0; i < file.Nodes(); ++i) {
        SCOPED_TRACE(i);
        const sReadNode node = file.Node(i);
        EXPECT_EQ(node.laneBits, 0);
        const double x = node.x / 8.0 - kWorldX;
        const double y = node.y / 8.0 - kWorldY;
        if (i >= file.VehicleNodes()) {
            EXPECT_EQ(plan.SurfaceAt(x, y).kind, eSurface::kPavement) << x << ", " << y;
            EXPECT_EQ(node.z, 0);
        } else if (node.z == -5) {
            ++water;
            EXPECT_EQ(plan.SurfaceAt(x, y).kind, eSurface::kWater);
            EXPECT_NE(node.flags & kWide, 0);
        } else {
            EXPECT_EQ(node.z, 0);
            const eSurface surface = plan.SurfaceAt(x, y).kind;
            EXPECT_TRUE(surface == eSurface::kRoad || surface == eSurface::kJunction) << x << ", " << y;
        }
        for (const uint32_t to : file.LinksOf(i)) {
            EXPECT_EQ(to >= file.VehicleNodes(), i >= file.VehicleNodes());
            EXPECT_EQ(file.Node(to).z == -5, node.z == -5);
            if (!(oneWay.contains(i) && oneWay.contains(to))) {
                EXPECT_TRUE(file.Leads(to, i)) << i << " -> " << to;
            }
        }
    }
    // The two harbour blocks lie either side of the north-south street,
    // which bridges the water between them: boats pass under it.
    EXPECT_EQ(water, 2u);
    EXPECT_EQ(file.LinksOf(file.VehicleNodes() - 1), std::vector<uint32_t>{file.VehicleNodes() - 2});

    // The pavement corner north-east of the crossing: along both pavements
    // and over both crossings beside the junction.
    const uint32_t corner = file.At(65, 154.5);
    EXPECT_GE(corner, file.VehicleNodes());
    const std::vector<uint32_t> links = file.LinksOf(corner);
    const std::set<uint32_t> around(links.begin(), links.end());
    EXPECT_EQ(around, (std::set<uint32_t>{file.At(65, 239.5), file.At(65, 145.5), file.At(119.5, 154.5),
                                          file.At(55, 154.5)}));
}

// A footpath into the park from the pavement's corner by the crossing
// takes the pavement on: its far end is a ped node linked both ways to the
// corner, which keeps its pavement and crossing links.
TEST(CityNodesTest, AFootpathFromAPavementCornerJoinsThePedestrians) {
    std::vector<uint8_t> plain;
    std::vector<uint8_t> withPath;
    std::string error;
    ASSERT_TRUE(EncodeCityAINodes(ParsePlan(kPlan), plain, &error)) << error;
    ASSERT_TRUE(EncodeCityAINodes(ParsePlan(std::string(kPlan) + "footpath -3355 -2254.5 -3335 -2270\n"), withPath,
                                  &error))
        << error;
    const cAIFile before(std::move(plain));
    const cAIFile file(std::move(withPath));
    EXPECT_EQ(file.Nodes(), before.Nodes() + 1);
    EXPECT_EQ(file.VehicleNodes(), before.VehicleNodes());
    const uint32_t corner = file.At(65, 145.5);
    const uint32_t end = file.At(85, 130);
    EXPECT_GE(end, file.VehicleNodes());
    EXPECT_EQ(file.LinksOf(end), std::vector<uint32_t>{corner});
    EXPECT_TRUE(file.Leads(corner, end));
    EXPECT_EQ(file.LinksOf(corner).size(), before.LinksOf(before.At(65, 145.5)).size() + 1);
    // A kerb up, in the half units rounded down that the pavements' nodes keep.
    EXPECT_EQ(file.Node(end).z, 0);
}

// A oneway street runs the way its plan line names: north or east as
// the street's axis goes, or back.
TEST(CityNodesTest, AOnewayStreetRunsTheWayItsPlanNames) {
    const struct {
        const char* option;
        bool eastwards;
    } cases[] = {{" oneway", true}, {" oneway=east", true}, {" oneway=west", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        std::string text = kPlan;
        text.replace(text.find(" oneway"), 7, c.option);
        const cCityPlan plan = ParsePlan(text);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(EncodeCityAINodes(plan, bytes, &error)) << error;
        const cAIFile file(std::move(bytes));
        const uint32_t west = file.At(0.5, 150);
        const uint32_t crossing = file.At(60, 150);
        const uint32_t east = file.At(119.5, 150);
        EXPECT_EQ(file.Leads(west, crossing), c.eastwards);
        EXPECT_EQ(file.Leads(crossing, east), c.eastwards);
        EXPECT_EQ(file.Leads(east, crossing), !c.eastwards);
        EXPECT_EQ(file.Leads(crossing, west), !c.eastwards);
    }
}

// A sector's node block as its layout stands.
struct sReadBlock {
    uint32_t number;
    std::vector<uint16_t> staticIndices;
    std::vector<sReadNode> nodes;
    std::vector<uint16_t> links;
    std::vector<std::pair<uint16_t, uint16_t>> boundary;
};

sReadBlock ReadBlock(const std::vector<uint8_t>& block) {
    sReadBlock out;
    out.number = Get16(block, 0);
    const uint32_t m = Get16(block, 38);
    EXPECT_EQ(Get16(block, 2), m);
    const uint32_t nodesAt = Get32(block, 32);
    const uint32_t linksAt = Get32(block, 4);
    const uint32_t boundaryAt = Get32(block, 8);
    for (uint32_t i = 0; i < Get16(block, 36); ++i) out.staticIndices.push_back(Get16(block, 44 + 2 * i));
    for (uint32_t i = 0; i < m; ++i) out.nodes.push_back(ReadNode(block, nodesAt + 10 * i));
    for (uint32_t i = 0; i < Get16(block, 40); ++i) out.links.push_back(Get16(block, linksAt + 2 * i));
    for (uint32_t i = 0; i < block.at(42); ++i) {
        out.boundary.emplace_back(Get16(block, boundaryAt + 4 * i), Get16(block, boundaryAt + 4 * i + 2));
    }
    return out;
}

TEST(CityNodesTest, SectorBlocksCutTheRoadsAtTheEdgesWithTwins) {
    // Two-way streets only, so that every twin leads on.
    std::string text = kPlan;
    text.erase(text.find(" oneway"), 7);
    const cCityPlan plan = ParsePlan(text);
    std::vector<uint8_t> aiBytes;
    std::string error;
    ASSERT_TRUE(EncodeCityAINodes(plan, aiBytes, &error)) << error;
    const cAIFile file(std::move(aiBytes));

    // The district covers columns 1 to 3 and rows 2 to 6.
    std::vector<sWorldSector> sectors;
    for (int32_t row = 2; row <= 6; ++row) {
        for (int32_t column = 1; column <= 3; ++column) sectors.push_back({column, row, {}});
    }
    ASSERT_TRUE(AddCityNodeBlocks(plan, sectors, &error)) << error;

    std::map<uint32_t, sReadBlock> blocks;
    std::multiset<uint32_t> listed;
    for (const sWorldSector& sector : sectors) {
        if (sector.blocks[kWorldNodeBlock].empty()) continue;
        const uint32_t number = static_cast<uint32_t>(sector.column + 140 * sector.row);
        SCOPED_TRACE(number);
        const sReadBlock block = ReadBlock(sector.blocks[kWorldNodeBlock]);
        EXPECT_EQ(block.number, number);
        for (const sReadNode& node : block.nodes) EXPECT_LE(node.firstLink + LinkCount(node), block.links.size());
        for (const uint16_t link : block.links) EXPECT_LT(link, block.nodes.size());
        // The ai.bin nodes listed lie in the sector.
        for (const uint16_t index : block.staticIndices) {
            ASSERT_LT(index, file.Nodes());
            EXPECT_EQ(static_cast<int32_t>((file.Node(index).x / 8.0 + 3500) / 50), sector.column);
            EXPECT_EQ(static_cast<int32_t>((file.Node(index).y / 8.0 + 2500) / 50), sector.row);
            listed.insert(index);
        }
        blocks[number] = block;
    }
    EXPECT_EQ(listed.size(), file.Nodes());
    EXPECT_EQ(std::set<uint32_t>(listed.begin(), listed.end()).size(), file.Nodes());

    // Where a street crosses an edge, each side has a node on the same spot
    // naming the other side; each offers the boundary link and leads away
    // from the edge by its own link.
    std::set<std::pair<double, double>> twinSpots;
    for (const auto& [number, block] : blocks) {
        for (const auto& [local, code] : block.boundary) {
            ASSERT_LT(local, block.nodes.size());
            const sReadNode& node = block.nodes[local];
            ASSERT_TRUE(blocks.contains(code)) << code;
            const sReadBlock& across = blocks.at(code);
            int twins = 0;
            for (const auto& [otherLocal, otherCode] : across.boundary) {
                const sReadNode& twin = across.nodes.at(otherLocal);
                if (otherCode == number && twin.x == node.x && twin.y == node.y) ++twins;
            }
            EXPECT_EQ(twins, 1);
            EXPECT_NE(node.flags & kBoundary, 0);
            EXPECT_GE(LinkCount(node), 1u);
            twinSpots.insert({node.x / 8.0 - kWorldX, node.y / 8.0 - kWorldY});
        }
        for (uint32_t i = 0; i < block.nodes.size(); ++i) {
            const bool listedAsBoundary = std::any_of(block.boundary.begin(), block.boundary.end(),
                                                      [&](const auto& entry) { return entry.first == i; });
            EXPECT_EQ((block.nodes[i].flags & kBoundary) != 0, listedAsBoundary);
        }
    }
    // Sector edges at plan x 20 and 70 and y 50, 100, 150 and 200: the
    // north-south street crosses four, the two-lane street one and the top
    // street, which lies along the edge at y 150, two.
    EXPECT_EQ(twinSpots, (std::set<std::pair<double, double>>{
                             {60, 50}, {60, 100}, {60, 150}, {60, 200}, {20, 40}, {20, 150}, {70, 150}}));

    // The crossing on the edge: the node above it keeps the lights and the
    // links north, west and east; the twin below leads south.
    const uint32_t above = 2 + 140 * 5;
    const uint32_t below = 2 + 140 * 4;
    auto nodeAt = [&](uint32_t number, double x, double y) {
        const sReadBlock& block = blocks.at(number);
        for (const sReadNode& node : block.nodes) {
            if (node.x == static_cast<int16_t>((kWorldX + x) * 8) && node.y == static_cast<int16_t>((kWorldY + y) * 8)) {
                return node;
            }
        }
        ADD_FAILURE() << "no node at " << x << ", " << y << " in " << number;
        return sReadNode{};
    };
    EXPECT_EQ(LinkCount(nodeAt(above, 60, 150)), 3u);
    EXPECT_NE(nodeAt(above, 60, 150).flags & kLight, 0);
    EXPECT_EQ(LinkCount(nodeAt(below, 60, 150)), 1u);
}

}  // namespace

// A long road out of the districts gets nodes along it no further apart
// than a car placed on it may stray from one; a district's street keeps
// only its ends and junctions.
TEST(CityNodesTest, ALongRoadOutOfTheDistrictsHasNodesAlongIt) {
    const cCityPlan plan =
        ParsePlan(std::string(open_land_plan::kOpenLand) + "road far ew -2220 -3300 -2980 lanes=2 lane=3.5 pavement=3\n");
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeCityAINodes(plan, bytes, &error)) << error;
    const cAIFile file(std::move(bytes));

    std::map<int16_t, uint32_t> road;  // by x, the nodes on the road's centre line
    int32_t inner = 0;
    for (uint32_t i = 0; i < file.VehicleNodes(); ++i) {
        const sReadNode node = file.Node(i);
        if (node.z != 0) continue;  // the sea's nodes round the land
        if (node.y == -2220 * 8) road[node.x] = i;
        if (node.x == -3360 * 8) ++inner;
    }
    EXPECT_EQ(inner, 2);
    ASSERT_GE(road.size(), 7u);
    EXPECT_EQ(road.begin()->first, static_cast<int16_t>(-3299.5 * 8));
    EXPECT_EQ(road.rbegin()->first, static_cast<int16_t>(-2980.5 * 8));
    for (auto at = road.begin(); std::next(at) != road.end(); ++at) {
        const auto next = std::next(at);
        EXPECT_LE(next->first - at->first, 50 * 8) << "after x " << at->first / 8.0;
        EXPECT_TRUE(file.Leads(at->second, next->second) && file.Leads(next->second, at->second))
            << "between x " << at->first / 8.0 << " and " << next->first / 8.0;
    }
}

// A fence along the far road's north pavement, off it, with a house's
// footpath north of it: the pavement's ped nodes run along its south side
// and the footpath's on its north, and no ped link crosses it.
TEST(CityNodesTest, NoPedLinkCrossesAFence) {
    constexpr double kFenceX0 = -3200, kFenceX1 = -3100, kFenceY0 = -2209.75, kFenceY1 = -2209.5;
    const cCityPlan plan = ParsePlan(std::string(open_land_plan::kOpenLand) +
                                     "road far ew -2220 -3300 -2980 lanes=2 lane=3.5 pavement=3\n"
                                     "fence -3200 -2209.75 -3100 -2209.5 3\n"
                                     "footpath -3150 -2208 -3150 -2190\n");
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeCityAINodes(plan, bytes, &error)) << error;
    const cAIFile file(std::move(bytes));

    int32_t south = 0, north = 0;
    for (uint32_t i = file.VehicleNodes(); i < file.Nodes(); ++i) {
        const sReadNode a = file.Node(i);
        const double ax = a.x / 8.0, ay = a.y / 8.0;
        if (ax > kFenceX0 && ax < kFenceX1 && ay > kFenceY1) ++north;
        for (const uint32_t j : file.LinksOf(i)) {
            const sReadNode b = file.Node(j);
            const double bx = b.x / 8.0, by = b.y / 8.0;
            if (std::min(ax, bx) < kFenceX1 && std::max(ax, bx) > kFenceX0 && std::max(ay, by) < kFenceY0) ++south;
            const double length = std::hypot(bx - ax, by - ay);
            for (double t = 0; t <= 1; t += 0.05 / std::max(length, 0.05)) {
                const double x = ax + (bx - ax) * t, y = ay + (by - ay) * t;
                EXPECT_FALSE(x > kFenceX0 && x < kFenceX1 && y > kFenceY0 && y < kFenceY1)
                    << "the link from (" << ax << ", " << ay << ") to (" << bx << ", " << by << ") crosses it";
            }
        }
    }
    EXPECT_GT(south, 0) << "the pavement's links along it";
    EXPECT_EQ(north, 2) << "the footpath's ends";
}

// A district street's nodes lie on its junctions; a node the plan gives it
// between them joins the links along it in the street's way.
TEST(CityNodesTest, ADistrictStreetTakesTheNodesItsPlanGivesBetweenJunctions) {
    const cCityPlan plan = ParsePlan(
        "district -3420 -2400 120 240\n"
        "street inner ns 60 lanes=1 lane=3.5 pavement=3 oneway=south node=80 node=200.25\n"
        "block 0 0 buildings 1x1 10/brick\n"
        "block 1 0 buildings 1x1 10/brick\n"
        "start 60 60\n");
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeCityAINodes(plan, bytes, &error)) << error;
    const cAIFile file(std::move(bytes));
    const std::vector<double> along = {239.5, 200.25, 80, 0.5};  // the way its traffic runs
    for (size_t i = 0; i + 1 < along.size(); ++i) {
        const uint32_t from = file.At(60, along[i]);
        const uint32_t to = file.At(60, along[i + 1]);
        EXPECT_TRUE(file.Leads(from, to)) << "from y " << along[i];
        EXPECT_FALSE(file.Leads(to, from)) << "to y " << along[i];
    }
}

TEST(CityNodesTest, AStreetNodeOffItsStreetOrOnARoadIsRefused) {
    struct sCase {
        const char* street;
        const char* fault;
    };
    const sCase cases[] = {
        {"street inner ns 60 lanes=1 lane=3.5 pavement=3 node=240", "off the street"},
        {"street inner ns 60 lanes=1 lane=3.5 pavement=3 node=-5", "off the street"},
        {"street inner ns 60 lanes=1 lane=3.5 pavement=3 node=80.1", "bad street option"},
        {"road far ew -2220 -3300 -2980 lanes=2 lane=3.5 pavement=3 node=-3100", "bad street option"},
    };
    for (const sCase& c : cases) {
        const std::string text = std::string("world -3420 -2400 -2940 -2160\n"
                                             "district -3420 -2400 120 240\n") +
                                 c.street + "\n";
        cCityPlan plan;
        std::string error;
        EXPECT_FALSE(ParseCityPlan(text, plan, &error)) << c.street;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.street << ": " << error;
    }
}

// A boat anywhere on open water, a course's checkpoint or a patrol's turn,
// has a water node near enough to join the network by.
TEST(CityNodesTest, OpenWaterHasAWaterNodeNearEveryPoint) {
    const cCityPlan plan = ParsePlan(open_land_plan::kOpenLand);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeCityAINodes(plan, bytes, &error)) << error;
    const cAIFile file(std::move(bytes));

    // The sea north of the district, between the grid's rows and columns.
    const std::pair<double, double> kOnWater[] = {{-3360, -2220}, {-3400, -2180}, {-3320, -2260}, {-3302, -2162}};
    for (const auto& [x, y] : kOnWater) {
        double nearest = 1e9;
        for (uint32_t i = 0; i < file.VehicleNodes(); ++i) {
            const sReadNode node = file.Node(i);
            if (node.z >= 0) continue;
            nearest = std::min(nearest, std::hypot(node.x / 8.0 - x, node.y / 8.0 - y));
        }
        EXPECT_LE(nearest, 30) << "at " << x << ", " << y;
    }
}

// The nodes of the angled road's line, from its first point to its last.
std::vector<uint32_t> AngledRoadNodes(const cAIFile& file) {
    using namespace open_land_plan;
    const double length = std::hypot(kToX - kFromX, kToY - kFromY);
    std::vector<std::pair<double, uint32_t>> along;
    for (uint32_t i = 0; i < file.VehicleNodes(); ++i) {
        const double x = file.Node(i).x / 8.0 - kWorldX;
        const double y = file.Node(i).y / 8.0 - kWorldY;
        const double across = ((y - kFromY) * (kToX - kFromX) - (x - kFromX) * (kToY - kFromY)) / length;
        const double at = ((x - kFromX) * (kToX - kFromX) + (y - kFromY) * (kToY - kFromY)) / length;
        if (std::abs(across) < 0.25 && at > -0.25 && at < length + 0.25) along.emplace_back(at, i);
    }
    std::sort(along.begin(), along.end());
    std::vector<uint32_t> nodes;
    for (const auto& [at, node] : along) nodes.push_back(node);
    return nodes;
}

// An angled road shares its end nodes with the streets it joins and a node
// with the street it crosses, whose links are split there; out on the land
// it has nodes no further apart than a long road's, linked the ways it is
// driven.
TEST(CityNodesTest, AnAngledRoadSharesItsNodesWithTheStreetsItJoinsAndCrosses) {
    using namespace open_land_plan;
    for (const bool oneWay : {false, true}) {
        SCOPED_TRACE(oneWay ? "oneway" : "two-way");
        std::string text = open_land_plan::kAngledRoad;
        if (oneWay) text.insert(text.size() - 1, " oneway");
        const cCityPlan plan = ParsePlan(text);
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(EncodeCityAINodes(plan, bytes, &error)) << error;
        const cAIFile file(std::move(bytes));

        const uint32_t west = file.At(kFromX, kFromY);
        const uint32_t cross = file.At(kCrossX, kCrossY);
        const uint32_t east = file.At(kToX, kToY);
        const std::vector<uint32_t> line = AngledRoadNodes(file);
        ASSERT_GE(line.size(), 7u);
        EXPECT_EQ(line.front(), west);
        EXPECT_EQ(line.back(), east);
        EXPECT_NE(std::find(line.begin(), line.end(), cross), line.end());
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const sReadNode a = file.Node(line[i]), b = file.Node(line[i + 1]);
            EXPECT_LE(std::hypot(b.x - a.x, b.y - a.y) / 8.0, 50.01) << "after node " << line[i];
            EXPECT_TRUE(file.Leads(line[i], line[i + 1]));
            EXPECT_EQ(file.Leads(line[i + 1], line[i]), !oneWay);
            EXPECT_NE(a.flags & kTwoLanes, 0);
            EXPECT_EQ((a.flags & kMarked) != 0, !oneWay || line[i] == west || line[i] == cross);
        }
        // Each street keeps its own way on through the shared node: two
        // links along it besides the angled road's.
        EXPECT_EQ(LinkCount(file.Node(cross)), oneWay ? 3u : 4u);
        EXPECT_EQ(LinkCount(file.Node(west)), 3u);
        const auto onStreet = [&](uint32_t node, double x) {
            const std::vector<uint32_t> links = file.LinksOf(node);
            return std::count_if(links.begin(), links.end(),
                                 [&](uint32_t l) { return file.Node(l).x == static_cast<int16_t>((kWorldX + x) * 8); });
        };
        EXPECT_EQ(onStreet(cross, kCrossX), 2);
        EXPECT_EQ(onStreet(west, kFromX), 2);
    }
}

// An angled road over a district's car park shares its end nodes with the
// district's streets, whose links are split there, and is driven its one
// way.
TEST(CityNodesTest, AnAngledRoadOverACarParkJoinsTheDistrictsStreets) {
    const cCityPlan plan = ParsePlan(open_land_plan::kCarParkCut);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodeCityAINodes(plan, bytes, &error)) << error;
    const cAIFile file(std::move(bytes));
    const uint32_t from = file.At(100, 60);
    const uint32_t middle = file.At(80, 40);  // the 57-unit road halved, as out on the land
    const uint32_t to = file.At(60, 20);
    EXPECT_TRUE(file.Leads(from, middle));
    EXPECT_TRUE(file.Leads(middle, to));
    EXPECT_FALSE(file.Leads(middle, from));
    EXPECT_FALSE(file.Leads(to, middle));
    // East along the east-west street through the road's first node, north
    // along the north-south street through its last: each street's link is
    // split there.
    EXPECT_TRUE(file.Leads(file.At(60, 60), from));
    EXPECT_TRUE(file.Leads(from, file.At(119.5, 60)));
    EXPECT_TRUE(file.Leads(file.At(60, 0.5), to));
    EXPECT_TRUE(file.Leads(to, file.At(60, 60)));
    EXPECT_EQ(file.LinksOf(from).size(), 2u);
    EXPECT_EQ(file.LinksOf(to).size(), 1u);
}

// The sector blocks cut the angled road at every sector edge it crosses,
// either way, with twins on the edge naming each other's sector.
TEST(CityNodesTest, SectorBlocksCutAnAngledRoadAtTheEdgesItCrosses) {
    using namespace open_land_plan;
    const cCityPlan plan = ParsePlan(open_land_plan::kAngledRoad);
    std::vector<sWorldSector> sectors;
    for (int32_t row = 2; row <= 6; ++row) {
        for (int32_t column = 1; column <= 11; ++column) sectors.push_back({column, row, {}});
    }
    std::string error;
    ASSERT_TRUE(AddCityNodeBlocks(plan, sectors, &error)) << error;
    const double length = std::hypot(kToX - kFromX, kToY - kFromY);
    std::map<std::pair<int16_t, int16_t>, std::set<uint32_t>> twins;  // by spot, the sectors holding one
    for (const sWorldSector& sector : sectors) {
        if (sector.blocks[kWorldNodeBlock].empty()) continue;
        const sReadBlock block = ReadBlock(sector.blocks[kWorldNodeBlock]);
        for (const auto& [local, code] : block.boundary) {
            const sReadNode& node = block.nodes.at(local);
            const double x = node.x / 8.0 - kWorldX;
            const double y = node.y / 8.0 - kWorldY;
            const double across = ((y - kFromY) * (kToX - kFromX) - (x - kFromX) * (kToY - kFromY)) / length;
            if (std::abs(across) > 0.25) continue;
            EXPECT_GE(LinkCount(node), 1u);
            twins[{node.x, node.y}].insert(block.number);
            twins[{node.x, node.y}].insert(code);
        }
    }
    // World x edges at -3250, -3200, -3150, -3100 and -3050, y edges at
    // -2300 and -2250.
    EXPECT_EQ(twins.size(), 7u);
    for (const auto& [spot, numbers] : twins) EXPECT_EQ(numbers.size(), 2u) << spot.first / 8.0 << ", " << spot.second / 8.0;
}
