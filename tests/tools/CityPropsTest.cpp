// The sample city's props: where its plan places them, against what is
// drawn and collided with there and against its garages; the sample's prop
// definitions and class table, decoded here from their layouts; and the
// writers' refusals of malformed sources.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/SampleBytes.h"
#include "tools/sampledata/CityPlaces.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/CityProps.h"
#include "tools/sampledata/CityScene.h"
#include "tools/sampledata/CityWorld.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/PropDataWriter.h"
#include "tests/tools/SharedSamplePak.h"

namespace {

class CityPropsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string text, error;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        sPlan = new cCityPlan;
        ASSERT_TRUE(ParseCityPlan(text, *sPlan, &error)) << error;
        sScene = new sCityScene(BuildCityScene(*sPlan));
        sPlacements = new std::vector<sCityPropPlacement>(CityPropPlacements(*sPlan));
    }
    static void TearDownTestSuite() {
        delete sPlacements;
        delete sScene;
        delete sPlan;
    }

    static const cCityPlan& Plan() { return *sPlan; }
    static const std::vector<sCityPropPlacement>& Placements() { return *sPlacements; }

    static inline cCityPlan* sPlan = nullptr;
    static inline sCityScene* sScene = nullptr;
    static inline std::vector<sCityPropPlacement>* sPlacements = nullptr;
};

TEST_F(CityPropsTest, EveryGarageHasItsDoorWhereItStandsSoThatTheDoorBindsToIt) {
    size_t doors = 0;
    for (const sCityGarageAt& garage : CityGaragesInWorld(Plan())) {
        if (!PlanReaches(Plan(), garage.x, garage.y)) continue;
        const double x = Plan().PlanX(garage.x);
        const double y = Plan().PlanY(garage.y);
        SCOPED_TRACE(std::to_string(garage.x) + ", " + std::to_string(garage.y));
        const auto door = std::find_if(Placements().begin(), Placements().end(), [&](const sCityPropPlacement& p) {
            return p.kind == kCityGarageDoorKind && p.x == x && p.y == y;
        });
        ASSERT_NE(door, Placements().end());
        EXPECT_EQ(door->definition, garage.doorType);
        EXPECT_EQ(door->degrees, garage.degrees) << "it faces the way the garage opens";
        EXPECT_EQ(door->z, Plan().SurfaceAt(x, y).height) << "on its lot";
        ++doors;
    }
    EXPECT_GE(doors, 1u);
    EXPECT_EQ(std::count_if(Placements().begin(), Placements().end(),
                            [](const sCityPropPlacement& p) { return p.kind == kCityGarageDoorKind; }),
              static_cast<std::ptrdiff_t>(doors));
}

// The plan's workbenches (the molotov stations'), each a bench of the
// furniture the sectors always place, on the ground its line names, turned
// that way, and clear of what is collided with.
TEST_F(CityPropsTest, EachWorkbenchOfThePlanIsABenchWhereItsLineSays) {
    ASSERT_EQ(Plan().Workbenches().size(), 9u) << "the nine molotov stations'";
    for (const sCityBench& bench : Plan().Workbenches()) {
        SCOPED_TRACE(std::to_string(Plan().WorldX(bench.x)) + ", " + std::to_string(Plan().WorldY(bench.y)));
        const auto placed = std::count_if(Placements().begin(), Placements().end(), [&](const sCityPropPlacement& p) {
            return p.x == bench.x && p.y == bench.y && p.definition == kCityBenchDefinition &&
                   p.kind == kCityFurnitureKind && p.degrees == bench.degrees &&
                   p.z == Plan().SurfaceAt(bench.x, bench.y).height;
        });
        EXPECT_EQ(placed, 1);
        for (const sCityBox& b : sScene->boxes) {
            EXPECT_FALSE(bench.x > b.minX && bench.x < b.maxX && bench.y > b.minY && bench.y < b.maxY)
                << "a box at " << b.minX << ", " << b.minY;
        }
    }
}

TEST_F(CityPropsTest, FurnitureAndTrafficLightsStandOnPavementsClearOfWhatIsCollidedWith) {
    size_t benches = 0, bins = 0, lights = 0;
    const std::vector<sCityPoint> lamps = Plan().Lamps();
    const auto workbench = [&](const sCityPropPlacement& p) {
        return std::any_of(Plan().Workbenches().begin(), Plan().Workbenches().end(),
                           [&](const sCityBench& b) { return b.x == p.x && b.y == p.y; });
    };
    for (const sCityPropPlacement& p : Placements()) {
        if (p.kind == kCityGarageDoorKind || p.definition == kCityLampPostDefinition || workbench(p)) continue;
        SCOPED_TRACE(std::to_string(p.definition) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
        const bool light = p.definition >= kCityTrafficLightDefinition && p.definition < kCityTrafficLightDefinition + 4;
        if (light) {
            ++lights;
            EXPECT_EQ(p.kind, kCityTrafficLightKind);
        } else {
            EXPECT_EQ(p.kind, kCityFurnitureKind);
            (p.definition == kCityBenchDefinition ? benches : bins) += 1;
            EXPECT_TRUE(p.definition == kCityBenchDefinition || p.definition == kCityLitterBinDefinition);
        }
        const sSurfaceAt at = Plan().SurfaceAt(p.x, p.y);
        EXPECT_EQ(at.kind, eSurface::kPavement);
        EXPECT_EQ(p.z, at.height) << "on the ground";
        // Nothing the world collides with stands there: the footprint
        // turned to the way the prop faces.
        const bool facingAcrossX = p.degrees == 90 || p.degrees == -90;
        const double along = light ? 0.2 : kCityFurnitureHalfAlong;
        const double across = light ? 0.2 : kCityFurnitureHalfAcross;
        const double reachX = facingAcrossX ? across : along;
        const double reachY = facingAcrossX ? along : across;
        for (const sCityBox& b : sScene->boxes) {
            const bool overlaps = p.x + reachX > b.minX && p.x - reachX < b.maxX && p.y + reachY > b.minY &&
                                  p.y - reachY < b.maxY && b.maxZ > p.z;
            EXPECT_FALSE(overlaps) << "a box at " << b.minX << ", " << b.minY;
        }
        for (const sCityCylinder& c : sScene->cylinders) {
            EXPECT_GT(std::hypot(c.x - p.x, c.y - p.y), c.radius + std::max(reachX, reachY));
        }
        for (const sCityPoint& lamp : lamps) EXPECT_GT(std::hypot(lamp.x - p.x, lamp.y - p.y), 2.0);
        for (const sCityPoint& start : Plan().Starts()) EXPECT_GT(std::hypot(start.x - p.x, start.y - p.y), 3.0);
    }
    EXPECT_GT(benches, 50u);
    EXPECT_GT(bins, 50u);
    EXPECT_GT(lights, 20u);
}

// Every street lamp has its post, whose model's +x, turned by the heading
// the sector record carries (65536 a turn, clockwise from north: +x runs
// (cos, -sin)), leads from the pole to the lamp: the arm's head holds the
// light the render blocks draw there. The pole stands on the pavement,
// clear of what is collided with and of the player's starts (a ped's
// collision radius of 1.25 and the pole's 0.15).
TEST_F(CityPropsTest, EveryLampHasAPostWhoseArmReachesIt) {
    const std::vector<sCityPoint> lamps = Plan().Lamps();
    ASSERT_GT(lamps.size(), 50u);
    std::vector<const sCityPropPlacement*> posts;
    for (const sCityPropPlacement& p : Placements()) {
        if (p.definition == kCityLampPostDefinition) posts.push_back(&p);
    }
    EXPECT_EQ(posts.size(), lamps.size());
    for (const sCityPoint& lamp : lamps) {
        SCOPED_TRACE(std::to_string(lamp.x) + ", " + std::to_string(lamp.y));
        size_t found = 0;
        for (const sCityPropPlacement* post : posts) {
            const auto heading = static_cast<uint16_t>(post->degrees * 65536 / 360);
            const double turn = heading * 2 * 3.14159265358979323846 / 65536;
            const double x = post->x + kCityLampPostReach * std::cos(turn);
            const double y = post->y - kCityLampPostReach * std::sin(turn);
            if (std::hypot(x - lamp.x, y - lamp.y) > 1e-6) continue;
            ++found;
            EXPECT_EQ(post->kind, kCityLampPostKind);
            const sSurfaceAt at = Plan().SurfaceAt(post->x, post->y);
            EXPECT_EQ(at.kind, eSurface::kPavement);
            EXPECT_EQ(post->z, at.height) << "on the ground";
            for (const sCityBox& b : sScene->boxes) {
                const bool overlaps = post->x + 0.15 > b.minX && post->x - 0.15 < b.maxX && post->y + 0.15 > b.minY &&
                                      post->y - 0.15 < b.maxY && b.maxZ > post->z;
                EXPECT_FALSE(overlaps) << "a box at " << b.minX << ", " << b.minY;
            }
            for (const sCityPoint& start : Plan().Starts()) {
                EXPECT_GT(std::hypot(start.x - post->x, start.y - post->y), 1.25 + 0.15);
            }
        }
        EXPECT_EQ(found, 1u);
    }
}

TEST_F(CityPropsTest, EachSectorHoldsThePlacementsOfThePropsStandingInIt) {
    std::vector<sWorldSector> sectors;
    std::string error;
    ASSERT_TRUE(MakeCitySectors(Plan(), *sScene, sectors, &error)) << error;
    size_t total = 0;
    for (const sWorldSector& sector : sectors) {
        const tBytes& block = sector.blocks[kWorldPropBlock];
        if (block.empty()) continue;
        ASSERT_GE(block.size(), 4u);
        const uint32_t count = U32(block.data());
        ASSERT_EQ(block.size(), 4 + 20 * static_cast<size_t>(count));
        EXPECT_LE(count, 256u) << "numbers past 255 would not be queued";
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* record = block.data() + 4 + 20 * i;
            EXPECT_EQ(U16(record + 6), 0) << "made only in memory";
            const int32_t x = I32(record + 8) >> 12;
            const int32_t y = I32(record + 12) >> 12;
            EXPECT_EQ((x + 3500) / 50, sector.column);
            EXPECT_EQ((y + 2500) / 50, sector.row);
        }
        total += count;
    }
    EXPECT_EQ(total, Placements().size());
}

// The sample package's resource that a fixed-id entry names.
class SamplePropDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sResources = new std::vector<tBytes>;
        sKinds = new std::vector<ePakResourceKind>;
        const sSharedSamplePak& pak = SharedSamplePak();
        ASSERT_TRUE(pak.built) << pak.error;
        *sResources = pak.resources;
        *sKinds = pak.kinds;
    }
    static void TearDownTestSuite() {
        delete sResources;
        delete sKinds;
    }
    static const tBytes& Named(int32_t entry) { return (*sResources)[U16((*sResources)[0].data() + 2 * entry)]; }

    static inline std::vector<tBytes>* sResources = nullptr;
    static inline std::vector<ePakResourceKind>* sKinds = nullptr;
};

struct sReadDefinition {
    uint16_t model = 0;
    uint16_t broken = 0;
    int8_t classIndex = 0;
    std::vector<int32_t> types;
    // Each primitive's words after its type, 4.12.
    std::vector<std::vector<int32_t>> words;
};

std::vector<sReadDefinition> ReadDefinitions(const tBytes& block, bool& ended) {
    static constexpr uint32_t kWords[7] = {0, 7, 6, 5, 4, 4, 4};
    std::vector<sReadDefinition> out;
    size_t at = 0;
    ended = false;
    while (at + 4 <= block.size()) {
        if (U32(block.data() + at) == 0xDEADBEEF) {
            ended = true;
            break;
        }
        sReadDefinition d;
        d.model = U16(block.data() + at);
        d.broken = U16(block.data() + at + 2);
        d.classIndex = static_cast<int8_t>(block[at + 6]);
        const uint8_t count = block[at + 7];
        at += 8;
        for (uint8_t i = 0; i < count; ++i) {
            const int32_t type = I32(block.data() + at);
            if (type < 1 || type > 6) return out;
            d.types.push_back(type);
            std::vector<int32_t>& words = d.words.emplace_back();
            for (uint32_t w = 1; w < kWords[type] && at + 4 * (w + 1) <= block.size(); ++w) {
                words.push_back(I32(block.data() + at + 4 * w));
            }
            at += 4 * kWords[type];
        }
        out.push_back(d);
    }
    return out;
}

TEST_F(SamplePropDataTest, TheDefinitionsCoverEveryIndexTheGameNamesWithModelsTheyCanShow) {
    const tBytes& block = Named(16);
    ASSERT_EQ((*sKinds)[U16((*sResources)[0].data() + 32)], ePakResourceKind::kPropDefinitions);
    bool ended = false;
    const std::vector<sReadDefinition> definitions = ReadDefinitions(block, ended);
    EXPECT_TRUE(ended);
    ASSERT_EQ(definitions.size(), 214u) << "the game's 213 and the city's lamp post";
    std::set<int32_t> types;
    for (size_t i = 0; i < definitions.size(); ++i) {
        const sReadDefinition& d = definitions[i];
        SCOPED_TRACE(i);
        EXPECT_GE(d.classIndex, 0);
        EXPECT_LT(d.classIndex, 64);
        ASSERT_FALSE(d.types.empty());
        types.insert(d.types.begin(), d.types.end());
        if (d.model != 0xFFFF) {
            ASSERT_LT(d.model, sKinds->size());
            EXPECT_EQ((*sKinds)[d.model], ePakResourceKind::kModel);
        }
    }
    EXPECT_EQ(types, (std::set<int32_t>{1, 2, 3, 4, 5, 6})) << "boxes, cylinders, spheres and a mesh";
    // What the city places can be drawn.
    for (const uint16_t placed : {kCityBenchDefinition, kCityLitterBinDefinition, uint16_t{24}, uint16_t{25},
                                  uint16_t{75}, uint16_t{76}, uint16_t{77}, uint16_t{78}, kCityLampPostDefinition}) {
        EXPECT_NE(definitions[placed].model, 0xFFFF) << placed;
    }
    EXPECT_EQ(definitions[55].broken, 0xFFFE) << "the camera dies at zero health";
}

// The lamp post's model, from its bounding box (4.12 minimum at 16 and
// maximum at 28 of the model data): it stands on its foot at the origin and
// rises to the lamp's height above the pavement, its arm reaching past the
// lamp along +x; its definition is one fixed upright cylinder at the pole.
TEST_F(SamplePropDataTest, TheLampPostRisesToItsLampAndReachesPastIt) {
    bool ended = false;
    const std::vector<sReadDefinition> definitions = ReadDefinitions(Named(16), ended);
    ASSERT_GT(definitions.size(), kCityLampPostDefinition);
    const sReadDefinition& post = definitions[kCityLampPostDefinition];
    EXPECT_EQ(post.types, std::vector<int32_t>{2}) << "a cylinder";
    ASSERT_LT(post.model, sResources->size());
    ASSERT_EQ((*sKinds)[post.model], ePakResourceKind::kModel);
    const tBytes& model = (*sResources)[post.model];
    ASSERT_GE(model.size(), 40u);
    const auto units = [&](size_t at) { return I32(model.data() + at) / 4096.0; };
    const double lampAbovePavement = cCityPlan::kLampHeight - cCityPlan::kKerbHeight;
    EXPECT_NEAR(units(16 + 8), 0.0, 1e-3) << "its foot on the ground";
    EXPECT_NEAR(units(28 + 8), lampAbovePavement, 0.25) << "as high as the lamp";
    EXPECT_LE(units(16), -0.05) << "the pole round the origin";
    EXPECT_GT(units(28), kCityLampPostReach) << "the head round the lamp";
    EXPECT_LT(units(28), kCityLampPostReach + 0.5);
    // The class keeps it standing.
    const tBytes& table = Named(17);
    ASSERT_GE(table.size(), 1024u);
    ASSERT_GE(post.classIndex, 0);
    EXPECT_EQ(static_cast<int16_t>(U16(table.data() + 16 * post.classIndex + 8)), -4096) << "immovable";
}

TEST_F(SamplePropDataTest, TheClassTableHasItsSixtyFourRowsAndClassZeroGivesNewPropsHealth) {
    const tBytes& table = Named(17);
    ASSERT_EQ((*sKinds)[U16((*sResources)[0].data() + 34)], ePakResourceKind::kPropClasses);
    ASSERT_GE(table.size(), 1024u);
    EXPECT_GT(table[2], 0) << "a new prop takes class 0's health before its own";
    for (int32_t row = 0; row < 64; ++row) {
        EXPECT_LE(table[16 * row + 2], 127) << "health is a signed byte";
        EXPECT_LE(table[16 * row], 6) << "a material of 1 to 6, or none: row " << row;
    }
    // Benches: wood that burns and breaks.
    const uint8_t* bench = table.data() + 16 * 2;
    EXPECT_EQ(bench[0], 2);
    EXPECT_EQ(bench[5], 1);
    EXPECT_EQ(static_cast<int16_t>(U16(bench + 8)), 4 * 4096);
}

// The missions' goods crates (class 8 on a definition without a broken
// model) burn and are wrecked at no health, which kills them; the buoys
// keep a class of their own that neither burns nor breaks.
TEST_F(SamplePropDataTest, GoodsCratesBurnOutAndBuoysKeepAClassOfTheirOwn) {
    const tBytes& table = Named(17);
    ASSERT_GE(table.size(), 1024u);
    bool ended = false;
    const std::vector<sReadDefinition> definitions = ReadDefinitions(Named(16), ended);
    ASSERT_GT(definitions.size(), 117u);
    const int8_t buoyClass = definitions[117].classIndex;
    ASSERT_GE(buoyClass, 0);
    EXPECT_NE(buoyClass, 8);
    const struct {
        const char* what;
        int32_t row;
        uint8_t material;
        uint8_t smash;
        uint8_t flammable;
    } rows[] = {
        {"goods crates: wood, wrecked by the crate smash, burning", 8, 2, 11, 1},
        {"buoys: plastic, never smashed, not burning", buoyClass, 4, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const uint8_t* c = table.data() + 16 * r.row;
        EXPECT_EQ(c[0], r.material);
        EXPECT_EQ(c[1], r.smash);
        EXPECT_EQ(c[5], r.flammable);
    }
    // The crate prop the missions make of definition 6 breaks into nothing.
    EXPECT_EQ(definitions[6].broken, 0);
}

// The city's gates, as the gate manager defines them: the prop number, the
// heading and how far the gate slides from shut to open (world units). A
// gate's definition is one box, a panel along its x about the prop's point
// that the heading turns onto the line the gate slides along: as long as
// the slide, so that shut it fills the opening and open it clears it (one
// number serves a gate sliding 12 and one sliding 10), thin, and too high
// for a walker to step over; a barrier that never moves is an arm at a
// car's and a walker's waist height. Nothing but its gate moves it.
TEST_F(SamplePropDataTest, EachGatesPropIsAPanelAsLongAsItsSlideOrABarriersArm) {
    const tBytes& table = Named(17);
    ASSERT_GE(table.size(), 1024u);
    bool ended = false;
    const std::vector<sReadDefinition> definitions = ReadDefinitions(Named(16), ended);
    const struct {
        int32_t gate;
        int32_t prop;
        int32_t heading;
        double slideX, slideY;
    } gates[] = {
        {0, 7, 0, 18, 0},     {1, 14, 90, 0, -10}, {2, 7, 0, -18, 0},   {3, 45, 0, 0, 0},
        {4, 81, 0, -7.3, 0},  {5, 65, 90, 0, 0},   {6, 7, 90, 0, 18},   {7, 7, 90, 0, 18},
        {8, 7, 0, 18, 0},     {9, 101, -90, 0, 7}, {10, 3, -90, 0, -12}, {11, 3, 90, 0, -10},
    };
    const auto units = [](int32_t fixed) { return fixed / 4096.0; };
    for (const auto& g : gates) {
        SCOPED_TRACE("gate " + std::to_string(g.gate));
        ASSERT_LT(static_cast<size_t>(g.prop), definitions.size());
        const sReadDefinition& d = definitions[static_cast<size_t>(g.prop)];
        ASSERT_EQ(d.types, std::vector<int32_t>{1}) << "one box";
        ASSERT_EQ(d.words[0].size(), 6u);
        const double cx = units(d.words[0][0]), cy = units(d.words[0][1]), base = units(d.words[0][2]);
        const double length = units(d.words[0][3]), thickness = units(d.words[0][4]), height = units(d.words[0][5]);
        EXPECT_EQ(cx, 0.0);
        EXPECT_EQ(cy, 0.0) << "about the gate's point";
        EXPECT_LE(thickness, 0.5);
        EXPECT_NE(d.model, 0xFFFF) << "drawn";
        const double slide = std::hypot(g.slideX, g.slideY);
        if (slide == 0) {
            EXPECT_GE(length, 4.0) << "a barrier's arm across a lane";
            EXPECT_GE(base, 0.5);
            EXPECT_LE(base + height, 1.5);
        } else {
            // The box's x, turned by the heading (clockwise from north),
            // lies along the slide.
            const double radians = g.heading * 3.14159265358979 / 180;
            const double alongX = std::cos(radians), alongY = -std::sin(radians);
            EXPECT_NEAR(std::abs(alongX * g.slideX + alongY * g.slideY), slide, 1e-6) << "x along the slide";
            EXPECT_GE(length, slide - 1e-6) << "fills the opening";
            EXPECT_LE(length, slide + 2.0);
            EXPECT_EQ(base, 0.0) << "on the ground";
            EXPECT_GE(height, 2.5) << "above the walker's reach";
        }
        ASSERT_GE(d.classIndex, 0);
        const uint8_t* row = table.data() + 16 * d.classIndex;
        EXPECT_EQ(static_cast<int16_t>(U16(row + 8)), -4096) << "immovable";
        EXPECT_LT(static_cast<int16_t>(U16(row + 10)), 0) << "never smashed";
        EXPECT_EQ(static_cast<int16_t>(U16(row + 12)), -4096) << "never knocked loose";
    }
}

// A loose prop weighs itself every frame: a force of its mass times the
// rigid bodies' gravity of 29 units, of kind 1, which counts against the
// smash threshold like any other force (its length x 273 / 4096). Below
// that figure a prop would break under its own weight as soon as it was
// knocked loose.
TEST_F(SamplePropDataTest, NoClassBreaksUnderItsOwnWeight) {
    const tBytes& table = Named(17);
    ASSERT_GE(table.size(), 1024u);
    for (int32_t row = 0; row < 64; ++row) {
        const uint8_t* c = table.data() + 16 * row;
        const int16_t mass = static_cast<int16_t>(U16(c + 8));
        const int16_t smashSpeed = static_cast<int16_t>(U16(c + 10));
        if (mass <= 0 || smashSpeed < 0) continue;
        const int64_t weight = int64_t{29} * mass;  // 4.12
        const int64_t speedFigure = weight * 273 >> 12;
        EXPECT_GT(smashSpeed, speedFigure) << "class " << row;
    }
}

TEST(PropDataWriterTest, RefusesWhatTheGameCouldNotRead) {
    const auto noModels = [](std::string_view) -> std::optional<uint16_t> { return std::nullopt; };
    const struct {
        const char* text;
        const char* reason;
    } definitions[] = {
        {"definition 1 model=none class=0\n", "numbered in order"},
        {"box 0 0 0 1 1 1\n", "before the first definition"},
        {"definition 0 model=models/x.txt class=0\n", "is none of"},
        {"definition 0 model=none class=64\n", "is none of"},
        {"definition 0 model=none\n", "needs its model and its class"},
        {"definition 0 model=none class=1\nbox 0 0 0 1 1\n", "takes 6 numbers"},
        {"definition 0 model=none class=1\nmesh-triangle 0 1 2\n", "vertex number"},
        {"definition 0 model=none class=1\ncone 0 0 0\n", "a primitive"},
    };
    for (const auto& c : definitions) {
        SCOPED_TRACE(c.text);
        tBytes out;
        std::string error;
        EXPECT_FALSE(ConvertPropDefinitionText(c.text, noModels, out, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    const struct {
        const char* text;
        const char* reason;
    } classes[] = {
        {"class 64 health=1\n", "expected"},
        {"class 1 health=128\n", "is none of"},
        {"class 1 material=7\n", "is none of"},
        {"class 1 mass=8\n", "is none of"},
        {"class 1 health=1\nclass 1 health=2\n", "given twice"},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.text);
        tBytes out;
        std::string error;
        EXPECT_FALSE(ConvertPropClassText(c.text, out, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(PropDataWriterTest, WritesTheLayoutsThatTheGameReads) {
    const auto models = [](std::string_view file) -> std::optional<uint16_t> {
        if (file == "models/box.txt") return uint16_t{42};
        return std::nullopt;
    };
    tBytes out;
    std::string error;
    ASSERT_TRUE(ConvertPropDefinitionText("definition 0-1 model=models/box.txt broken=dies class=3\n"
                                          "sphere 0 0 0.5 1.25\n",
                                          models, out, &error))
        << error;
    ASSERT_EQ(out.size(), 2 * (8 + 20) + 4u);
    for (size_t d = 0; d < 2; ++d) {
        const uint8_t* head = out.data() + d * 28;
        EXPECT_EQ(U16(head), 42);
        EXPECT_EQ(U16(head + 2), 0xFFFE);
        EXPECT_EQ(head[6], 3);
        EXPECT_EQ(head[7], 1);
        EXPECT_EQ(I32(head + 8), 3);
        EXPECT_EQ(I32(head + 20), 2048);
        EXPECT_EQ(I32(head + 24), 5120);
    }
    EXPECT_EQ(U32(out.data() + 56), 0xDEADBEEFu);

    ASSERT_TRUE(ConvertPropClassText("class 5 material=2 smash=11 health=30 collisions flammable mass=immovable "
                                     "smashspeed=never loosespeed=0.5\n",
                                     out, &error))
        << error;
    ASSERT_EQ(out.size(), 1024u);
    const uint8_t* row = out.data() + 80;
    EXPECT_EQ(row[0], 2);
    EXPECT_EQ(row[1], 11);
    EXPECT_EQ(row[2], 30);
    EXPECT_EQ(row[3], 1);
    EXPECT_EQ(row[4], 0);
    EXPECT_EQ(row[5], 1);
    EXPECT_EQ(static_cast<int16_t>(U16(row + 8)), -4096);
    EXPECT_EQ(static_cast<int16_t>(U16(row + 10)), -1);
    EXPECT_EQ(static_cast<int16_t>(U16(row + 12)), 2048);
    EXPECT_EQ(out[0], 0) << "rows not given are zero";
}

// Prop definitions may name a model that a later line of resources.txt
// makes, as the city's generated props need; a model no line makes is
// still refused.
TEST(PropDataWriterTest, TheDefinitionsNameModelsOfLaterLinesToo) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mvk-propdefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    {
        std::ofstream ids(folder / "fixed-ids.txt");
        for (int32_t i = 0; i < 28; ++i) ids << (i == 16 ? 1 : 0) << "\n";
        std::ofstream(folder / "resources.txt") << "propdefs defs.txt\nmodel m.txt\n";
        std::ofstream(folder / "m.txt") << "node 0 0 0\nmesh texture=1\nvertex 0 0 0  0 0 1  0 0\n"
                                           "vertex 1 0 0  0 0 1  1 0\nvertex 0 1 0  0 0 1  0 1\n";
    }
    const struct {
        const char* definitions;
        bool builds;
    } cases[] = {{"definition 0 model=m.txt class=0\nbox 0 0 0 1 1 1\n", true},
                 {"definition 0 model=gone.txt class=0\nbox 0 0 0 1 1 1\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definitions);
        std::ofstream(folder / "defs.txt") << c.definitions;
        std::vector<tBytes> resources;
        std::string error;
        ASSERT_EQ(BuildPakResources(folder, resources, &error), c.builds) << error;
        if (!c.builds) {
            EXPECT_NE(error.find("defs.txt"), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(resources.size(), 3u);
        ASSERT_GE(resources[1].size(), 8u);
        EXPECT_EQ(U16(resources[1].data()), 2) << "the model of the line after";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
