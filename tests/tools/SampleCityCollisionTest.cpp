// The sample city's collision against what is drawn: "world.bin" (its
// meshes, boxes, cylinders and water maps) and the render blocks of
// "game.pak" as the builder writes them, each decoded here by offset from
// its layout, probed over the whole district.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/tools/SampleBytes.h"
#include "tests/tools/SharedSamplePak.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/CityScene.h"
#include "tools/sampledata/CityWorld.h"
#include "tools/sampledata/PakSources.h"

namespace {

struct sPoint {
    double x, y, z;
};

struct sTriangle {
    std::array<sPoint, 3> p;
};

// The height of a triangle's plane at (x, y), when (x, y) lies in it seen
// from above; none for triangles seen edge-on.
std::optional<double> HeightIn(const sTriangle& t, double x, double y) {
    const sPoint& a = t.p[0];
    const sPoint& b = t.p[1];
    const sPoint& c = t.p[2];
    const double area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::abs(area) < 1e-6) return std::nullopt;
    const double u = ((b.x - x) * (c.y - y) - (c.x - x) * (b.y - y)) / area;
    const double v = ((c.x - x) * (a.y - y) - (a.x - x) * (c.y - y)) / area;
    const double w = 1 - u - v;
    constexpr double kEdge = -1e-9;
    if (u < kEdge || v < kEdge || w < kEdge) return std::nullopt;
    return u * a.z + v * b.z + w * c.z;
}

// Triangles binned by 2-unit squares of the world, for the topmost one
// over a point. The bins are one index array cut at offsets, made once all
// triangles are in: millions of small lists cost more than the probes.
class cTriangleBins {
public:
    cTriangleBins(double minX, double minY, double width, double depth)
        : mMinX(minX), mMinY(minY), mColumns(static_cast<int32_t>(width / kBin) + 1),
          mRows(static_cast<int32_t>(depth / kBin) + 1) {}

    void Add(const sTriangle& t) {
        double x0 = t.p[0].x, x1 = x0, y0 = t.p[0].y, y1 = y0;
        for (const sPoint& p : t.p) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        if (x1 - x0 < 1e-9 || y1 - y0 < 1e-9) return;  // seen edge-on from above
        mTriangles.push_back(t);
        mReach.push_back({Column(x0), Row(y0), Column(x1), Row(y1)});
    }

    // After the last Add, before the first Top.
    void Bin() {
        mStart.assign(static_cast<size_t>(mColumns) * static_cast<size_t>(mRows) + 1, 0);
        ForEachReach([this](size_t bin, uint32_t) { ++mStart[bin + 1]; });
        for (size_t i = 1; i < mStart.size(); ++i) mStart[i] += mStart[i - 1];
        mIndex.resize(mStart.back());
        std::vector<uint32_t> next(mStart.begin(), mStart.end() - 1);
        ForEachReach([&](size_t bin, uint32_t triangle) { mIndex[next[bin]++] = triangle; });
    }

    std::optional<double> Top(double x, double y) const {
        std::optional<double> top;
        const size_t bin = static_cast<size_t>(Row(y)) * static_cast<size_t>(mColumns) + static_cast<size_t>(Column(x));
        for (uint32_t k = mStart[bin]; k < mStart[bin + 1]; ++k) {
            const std::optional<double> z = HeightIn(mTriangles[mIndex[k]], x, y);
            if (z && (!top || *z > *top)) top = z;
        }
        return top;
    }

private:
    static constexpr double kBin = 2;
    int32_t Column(double x) const { return std::clamp(static_cast<int32_t>((x - mMinX) / kBin), 0, mColumns - 1); }
    int32_t Row(double y) const { return std::clamp(static_cast<int32_t>((y - mMinY) / kBin), 0, mRows - 1); }
    template <class tVisit>
    void ForEachReach(tVisit visit) const {
        for (size_t t = 0; t < mReach.size(); ++t) {
            const std::array<int32_t, 4>& reach = mReach[t];
            for (int32_t r = reach[1]; r <= reach[3]; ++r) {
                for (int32_t c = reach[0]; c <= reach[2]; ++c) {
                    visit(static_cast<size_t>(r) * static_cast<size_t>(mColumns) + static_cast<size_t>(c),
                          static_cast<uint32_t>(t));
                }
            }
        }
    }

    double mMinX, mMinY;
    int32_t mColumns, mRows;
    std::vector<sTriangle> mTriangles;
    // Each triangle's first and last column and row.
    std::vector<std::array<int32_t, 4>> mReach;
    std::vector<uint32_t> mStart;
    std::vector<uint32_t> mIndex;
};

// world.bin: 14,000 u32 descriptors (offset bits 0-16, packed size 17-23,
// inflated less packed 24-30, in 64-byte units) and zlib streams of 12
// blocks, each a u32 length and its bytes.
std::array<tBytes, 12> SectorBlocks(const tBytes& world, int32_t column, int32_t row) {
    const uint32_t descriptor = U32(world.data() + 4 * static_cast<size_t>(column * 100 + row));
    const size_t offset = (descriptor & 0x1FFFF) * size_t{64};
    const size_t packed = ((descriptor >> 17) & 0x7F) * size_t{64};
    uLongf size = static_cast<uLongf>(packed + ((descriptor >> 24) & 0x7F) * size_t{64});
    tBytes data(size);
    EXPECT_EQ(uncompress(data.data(), &size, world.data() + offset, static_cast<uLong>(packed)), Z_OK);
    std::array<tBytes, 12> blocks;
    size_t at = 0;
    for (tBytes& block : blocks) {
        const uint32_t length = U32(data.data() + at);
        block.assign(data.begin() + static_cast<std::ptrdiff_t>(at + 4),
                     data.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
        at += 4 + length;
    }
    return blocks;
}

class SampleCityCollisionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string plan;
        std::string world;
        std::string error;
        sReady = ReadTextFile(MVK_SAMPLE_PLAN, plan, &error) && ParseCityPlan(plan, sPlan, &error) &&
                 ReadTextFile(MVK_SAMPLE_WORLD_SOURCE, world, &error) &&
                 EncodeCityWorld(sPlan, BuildCityScene(sPlan), world, sWorld, &error) && SharedSamplePak().built;
        if (sReady) sResources = SharedSamplePak().resources;
        sError = error.empty() ? SharedSamplePak().error : error;
    }

    void SetUp() override { ASSERT_TRUE(sReady) << sError; }

    // A box record of block 0, in world units.
    struct sBox {
        double x, y, z, hx, hy, hz;
        int16_t heading;
        uint16_t flags;
    };
    // A cylinder record of block 1, in world units.
    struct sCylinder {
        double x, y, base, radius, height;
    };

    // Block 0: a u32 count, then 28-byte records: centre and half extents
    // as i32 4.12, heading i16, flags u16.
    static std::vector<sBox> Boxes(const tBytes& block) {
        std::vector<sBox> boxes;
        if (block.empty()) return boxes;
        EXPECT_EQ(block.size(), 4 + 28 * size_t{U32(block.data())});
        for (size_t at = 4; at + 28 <= block.size(); at += 28) {
            const uint8_t* b = block.data() + at;
            boxes.push_back({I32(b) / 4096.0, I32(b + 4) / 4096.0, I32(b + 8) / 4096.0, I32(b + 12) / 4096.0,
                             I32(b + 16) / 4096.0, I32(b + 20) / 4096.0, I16(b + 24), U16(b + 26)});
        }
        return boxes;
    }

    // Block 1: a u32 count, then 24-byte records: axis x, y, base, radius,
    // height and a spare word, as i32 4.12.
    static std::vector<sCylinder> Cylinders(const tBytes& block) {
        std::vector<sCylinder> cylinders;
        if (block.empty()) return cylinders;
        EXPECT_EQ(block.size(), 4 + 24 * size_t{U32(block.data())});
        for (size_t at = 4; at + 24 <= block.size(); at += 24) {
            const uint8_t* c = block.data() + at;
            cylinders.push_back(
                {I32(c) / 4096.0, I32(c + 4) / 4096.0, I32(c + 8) / 4096.0, I32(c + 12) / 4096.0, I32(c + 16) / 4096.0});
        }
        return cylinders;
    }

    // Collision surfaces of every sector under the district, in world
    // units: the mesh triangles and the box tops.
    static cTriangleBins Collision() {
        cTriangleBins bins(sPlan.WorldX(0), sPlan.WorldY(0), sPlan.Width(), sPlan.Depth());
        ForEachSector([&](int32_t column, int32_t row) {
            const std::array<tBytes, 12> blocks = SectorBlocks(sWorld, column, row);
            for (const sBox& b : Boxes(blocks[0])) {
                EXPECT_EQ(b.heading, 0);
                const double top = b.z + b.hz;
                const sPoint corners[4] = {{b.x - b.hx, b.y - b.hy, top}, {b.x + b.hx, b.y - b.hy, top},
                                           {b.x + b.hx, b.y + b.hy, top}, {b.x - b.hx, b.y + b.hy, top}};
                bins.Add({{corners[0], corners[1], corners[2]}});
                bins.Add({{corners[0], corners[2], corners[3]}});
            }
            const tBytes& block = blocks[2];
            if (block.empty()) return;
            // A u32 mesh count; a mesh is a 20-byte header (u16 vertex and
            // triangle counts at 16 and 18), vertices of 3 x i32 4.12 and
            // triangles of 40 bytes with their corner indices at 12.
            size_t at = 4;
            for (uint32_t mesh = U32(block.data()); mesh > 0; --mesh) {
                const size_t vertices = U16(block.data() + at + 16);
                const size_t triangles = U16(block.data() + at + 18);
                const uint8_t* vertex = block.data() + at + 20;
                const uint8_t* triangle = vertex + 12 * vertices;
                for (size_t t = 0; t < triangles; ++t, triangle += 40) {
                    sTriangle out;
                    for (size_t k = 0; k < 3; ++k) {
                        const uint8_t* v = vertex + 12 * triangle[12 + k];
                        out.p[k] = {I32(v) / 4096.0, I32(v + 4) / 4096.0, I32(v + 8) / 4096.0};
                    }
                    bins.Add(out);
                }
                at += 20 + 12 * vertices + 40 * triangles;
            }
        });
        bins.Bin();
        return bins;
    }

    // Opaque lit geometry of every render block, in world units; the sea
    // tiles' boxes beside it.
    static cTriangleBins Drawn(std::vector<std::array<double, 4>>& seaTiles) {
        cTriangleBins bins(sPlan.WorldX(0), sPlan.WorldY(0), sPlan.Width(), sPlan.Depth());
        const tBytes& index = sResources.at(U16(sResources[0].data()));
        const int16_t sea = I16(index.data());
        for (size_t entry = 0; entry < 59 * 42; ++entry) {
            const uint16_t id = U16(index.data() + 8 + 2 * entry);
            if (id == 0xFFFF) continue;
            const tBytes& block = sResources.at(id);
            const double ox = I32(block.data() + 20) / 4096.0;
            const double oy = I32(block.data() + 24) / 4096.0;
            const double oz = I32(block.data() + 28) / 4096.0;
            for (size_t q = 0; q < 4; ++q) {
                // A quarter: counts A, B, G at 42, 44, 46; G 16-byte groups
                // from 52, then A 16-byte instance records (kind at 2, model
                // at 4, mesh image offset at 8).
                const uint8_t* quarter = block.data() + U16(block.data() + 32 + 2 * q);
                const size_t instances = U16(quarter + 42);
                const uint8_t* record = quarter + 52 + 16 * size_t{U16(quarter + 46)};
                for (size_t i = 0; i < instances; ++i, record += 16) {
                    const uint8_t* image = block.data() + I32(record + 8);
                    if (I16(record + 4) == sea) {
                        // The image's box, min at 16 and max at 28.
                        seaTiles.push_back({ox + I32(image + 16) / 4096.0, oy + I32(image + 20) / 4096.0,
                                            ox + I32(image + 28) / 4096.0, oy + I32(image + 32) / 4096.0});
                        continue;
                    }
                    if (record[2] != 0) continue;
                    // Mesh image: N nodes at 4, M meshes at 5, U units at 6,
                    // vertices of 16 bytes from 48, meshes of 12 bytes after
                    // the nodes (vertex count at 2, render flags at 4).
                    const size_t units = U16(image + 6);
                    const uint8_t* mesh = image + 16 + 16 * units + 32 * size_t{image[4]};
                    const uint8_t* vertex = image + 48;
                    for (size_t m = 0; m < image[5]; ++m, mesh += 12) {
                        const size_t count = U16(mesh + 2);
                        const bool opaque = (mesh[4] & 8) == 0;
                        const auto point = [&](size_t k) {
                            const uint8_t* v = vertex + 16 * k;
                            return sPoint{ox + I16(v) / 64.0, oy + I16(v + 2) / 64.0, oz + I16(v + 4) / 64.0};
                        };
                        for (size_t k = 0; opaque && k + 2 < count; ++k) bins.Add({{point(k), point(k + 1), point(k + 2)}});
                        vertex += 16 * count;
                    }
                }
            }
        }
        bins.Bin();
        return bins;
    }

    template <typename Visit>
    static void ForEachSector(Visit visit) {
        for (int32_t row = SectorRow(sPlan.WorldY(0)); row <= SectorRow(sPlan.WorldY(sPlan.Depth()) - 0.01); ++row) {
            for (int32_t column = SectorColumn(sPlan.WorldX(0)); column <= SectorColumn(sPlan.WorldX(sPlan.Width()) - 0.01);
                 ++column) {
                visit(column, row);
            }
        }
    }
    static std::pair<int32_t, int32_t> TileBin(double x, double y) {
        return {static_cast<int32_t>(std::floor(x / 60)), static_cast<int32_t>(std::floor(y / 60))};
    }
    static int32_t SectorColumn(double x) { return static_cast<int32_t>(std::floor((x + 3500) / 50)); }
    static int32_t SectorRow(double y) { return static_cast<int32_t>(std::floor((y + 2500) / 50)); }

    static inline cCityPlan sPlan;
    static inline tBytes sWorld;
    static inline std::vector<tBytes> sResources;
    static inline bool sReady = false;
    static inline std::string sError;
};

// Wherever a road, a pavement or a roof is drawn and level, the collision's
// topmost surface lies at its height.
TEST_F(SampleCityCollisionTest, CollisionLiesAtTheDrawnRoadPavementAndRoofHeights) {
    const cTriangleBins collision = Collision();
    std::vector<std::array<double, 4>> seaTiles;
    const cTriangleBins drawn = Drawn(seaTiles);
    std::map<std::string, int32_t> compared;
    int32_t mismatches = 0;
    constexpr double kStep = 2.9;
    constexpr double kAround = 0.6;
    for (double py = 0.7; py < sPlan.Depth(); py += kStep) {
        for (double px = 0.7; px < sPlan.Width(); px += kStep) {
            const eSurface kind = sPlan.SurfaceAt(px, py).kind;
            const char* what = kind == eSurface::kRoad || kind == eSurface::kJunction || kind == eSurface::kCrossing
                                   ? "road"
                                   : kind == eSurface::kPavement || kind == eSurface::kKerb ? "pavement"
                                   : kind == eSurface::kBuilding                           ? "roof"
                                                                                           : nullptr;
            if (what == nullptr) continue;
            const double x = sPlan.WorldX(px);
            const double y = sPlan.WorldY(py);
            const std::optional<double> top = drawn.Top(x, y);
            ASSERT_TRUE(top.has_value()) << "nothing drawn at " << px << ", " << py;
            // Only where the drawn surface is level round the point: kerbs,
            // walls and parapets step.
            bool level = true;
            for (const auto& [dx, dy] : {std::pair{kAround, 0.0}, {-kAround, 0.0}, {0.0, kAround}, {0.0, -kAround}}) {
                const std::optional<double> near = drawn.Top(x + dx, y + dy);
                level = level && near && std::abs(*near - *top) < 1e-3;
            }
            if (!level) continue;
            const std::optional<double> ground = collision.Top(x, y);
            ++compared[what];
            if (!ground || std::abs(*ground - *top) > 1.0 / 32) {
                if (++mismatches <= 10) {
                    ADD_FAILURE() << what << " at " << px << ", " << py << ": drawn at " << *top << ", collision at "
                                  << (ground ? std::to_string(*ground) : std::string("none"));
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    for (const char* what : {"road", "pavement", "roof"}) EXPECT_GE(compared[what], 2000) << what;
}

// Every water cell of the sectors' water maps lies under a sea tile, above
// the drawn seabed; every point of the plan's harbour is a water cell.
TEST_F(SampleCityCollisionTest, WaterCellsLieUnderDrawnWater) {
    std::vector<std::array<double, 4>> seaTiles;
    const cTriangleBins drawn = Drawn(seaTiles);
    ASSERT_FALSE(seaTiles.empty());
    // The tiles by the 60-unit bins they reach, so each cell asks a few.
    std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> tilesNear;
    for (size_t i = 0; i < seaTiles.size(); ++i) {
        const auto& t = seaTiles[i];
        const auto [c0, r0] = TileBin(t[0], t[1]);
        const auto [c1, r1] = TileBin(t[2], t[3]);
        for (int32_t r = r0; r <= r1; ++r) {
            for (int32_t c = c0; c <= c1; ++c) tilesNear[{c, r}].push_back(i);
        }
    }
    int32_t waterCells = 0;
    std::map<std::pair<int32_t, int32_t>, tBytes> maps;
    ForEachSector([&](int32_t column, int32_t row) {
        const tBytes map = SectorBlocks(sWorld, column, row)[10];
        ASSERT_EQ(map.size(), 400u);
        maps[{column, row}] = map;
        for (int32_t cell = 0; cell < 1600; ++cell) {
            if (((map[static_cast<size_t>(cell / 4)] >> ((cell % 4) * 2)) & 3) != 2) continue;
            ++waterCells;
            // 40 x 40 cells of 1.25 units from the sector's south-west corner.
            const double x = column * 50.0 - 3500 + (cell % 40 + 0.5) * 1.25;
            const double y = row * 50.0 - 2500 + (cell / 40 + 0.5) * 1.25;
            const auto near = tilesNear.find(TileBin(x, y));
            const bool underTile = near != tilesNear.end() && std::any_of(near->second.begin(), near->second.end(), [&](size_t i) {
                const auto& t = seaTiles[i];
                return t[0] <= x && x <= t[2] && t[1] <= y && y <= t[3];
            });
            EXPECT_TRUE(underTile) << "no sea over " << x << ", " << y;
            // Under a bridge the deck is drawn above the water; a floor
            // awash (a slipway's top) just below the road's height.
            const std::optional<double> top = drawn.Top(x, y);
            const sSurfaceAt at = sPlan.SurfaceAt(sPlan.PlanX(x), sPlan.PlanY(y));
            const bool awash = at.awash && top && *top >= cCityPlan::kAwashFrom - 1.0 / 32 && *top < 0;
            EXPECT_TRUE(top && (*top < -7.5 || (at.overWater && *top >= 0) || awash))
                << "the drawn ground at " << x << ", " << y << " is not under the sea";
        }
    });
    EXPECT_GT(waterCells, 1000);
    // The other way: the plan's harbour is water in the maps.
    for (double py = 0.3; py < sPlan.Depth(); py += 3.1) {
        for (double px = 0.3; px < sPlan.Width(); px += 3.1) {
            if (sPlan.SurfaceAt(px, py).kind != eSurface::kWater) continue;
            const double x = sPlan.WorldX(px);
            const double y = sPlan.WorldY(py);
            const int32_t column = SectorColumn(x);
            const int32_t row = SectorRow(y);
            const int32_t cell = static_cast<int32_t>((y - (row * 50.0 - 2500)) / 1.25) * 40 +
                                 static_cast<int32_t>((x - (column * 50.0 - 3500)) / 1.25);
            const tBytes& map = maps.at({column, row});
            EXPECT_EQ((map[static_cast<size_t>(cell / 4)] >> ((cell % 4) * 2)) & 3, 2) << px << ", " << py;
        }
    }
}

// Each building, stair housing and stall is a box of its sector and of
// every other sector its footprint reaches, standing on the ground it is
// drawn on; each tree the plan places is a cylinder there too, its trunk's
// height over the ground.
// Block 8: a u32 count, then 16-byte records (kind u8, 3 bytes, x, y, z
// as i32 4.12).
TEST_F(SampleCityCollisionTest, WorldEffectsStandOnTheGroundInTheSectorUnderThem) {
    struct sEffect {
        uint8_t kind;
        double x, y, z;
        int32_t column, row;
    };
    std::vector<sEffect> found;
    ForEachSector([&](int32_t column, int32_t row) {
        const tBytes block = SectorBlocks(sWorld, column, row)[8];
        if (block.empty()) return;
        ASSERT_GE(block.size(), 4u);
        const uint32_t count = U32(block.data());
        ASSERT_EQ(block.size(), 4 + 16 * size_t{count});
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* record = block.data() + 4 + 16 * i;
            found.push_back({record[0], I32(record + 4) / 4096.0, I32(record + 8) / 4096.0, I32(record + 12) / 4096.0,
                             column, row});
        }
    });
    const std::vector<sCityEffect>& planned = sPlan.Effects();
    ASSERT_EQ(found.size(), planned.size());
    bool fountainInPark = false;
    for (const sCityEffect& effect : planned) {
        const double x = sPlan.WorldX(effect.x);
        const double y = sPlan.WorldY(effect.y);
        const uint8_t kind = effect.kind == eCityEffect::kSteamVent ? 0 : 1;
        const auto it = std::find_if(found.begin(), found.end(), [&](const sEffect& f) {
            return f.kind == kind && std::abs(f.x - x) < 1e-3 && std::abs(f.y - y) < 1e-3;
        });
        ASSERT_NE(it, found.end()) << effect.x << ", " << effect.y;
        EXPECT_EQ(it->column, SectorColumn(x));
        EXPECT_EQ(it->row, SectorRow(y));
        const sSurfaceAt at = sPlan.SurfaceAt(effect.x, effect.y);
        EXPECT_NEAR(it->z, at.height, 1e-3);
        const bool inPark = at.block >= 0 && sPlan.Blocks()[static_cast<size_t>(at.block)].use == eBlockUse::kPark;
        if (kind == 1 && inPark) fountainInPark = true;
    }
    EXPECT_TRUE(fountainInPark);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](const sEffect& f) { return f.kind == 0; }));
}

TEST_F(SampleCityCollisionTest, BoxesAndCylindersStandInEverySectorTheyReach) {
    std::map<std::pair<int32_t, int32_t>, std::vector<sBox>> boxes;
    std::map<std::pair<int32_t, int32_t>, std::vector<sCylinder>> cylinders;
    std::vector<sBox> every;
    ForEachSector([&](int32_t column, int32_t row) {
        const std::array<tBytes, 12> blocks = SectorBlocks(sWorld, column, row);
        boxes[{column, row}] = Boxes(blocks[0]);
        cylinders[{column, row}] = Cylinders(blocks[1]);
        for (const sBox& b : boxes[{column, row}]) every.push_back(b);
    });
    ASSERT_GT(every.size(), 300u);
    // A box's sectors: all it overlaps.
    const auto reaches = [](double minX, double minY, double maxX, double maxY, int32_t column, int32_t row) {
        const double x0 = column * 50.0 - 3500, y0 = row * 50.0 - 2500;
        return minX < x0 + 50 && maxX > x0 && minY < y0 + 50 && maxY > y0;
    };
    for (const auto& [cell, list] : boxes) {
        for (const sBox& b : every) {
            const bool listed = std::any_of(list.begin(), list.end(), [&](const sBox& o) {
                return o.x == b.x && o.y == b.y && o.z == b.z && o.hx == b.hx && o.hy == b.hy && o.hz == b.hz;
            });
            EXPECT_EQ(listed, reaches(b.x - b.hx, b.y - b.hy, b.x + b.hx, b.y + b.hy, cell.first, cell.second))
                << b.x << ", " << b.y << " in sector " << cell.first << ", " << cell.second;
        }
    }
    // Buildings and stalls stand on the kerb-high ground of their block;
    // stair housings on a roof.
    for (const sBox& b : every) {
        const double bottom = b.z - b.hz;
        const sSurfaceAt at = sPlan.SurfaceAt(b.x - sPlan.WorldX(0), b.y - sPlan.WorldY(0));
        if (at.kind == eSurface::kBuilding && bottom > cCityPlan::kKerbHeight) {
            EXPECT_TRUE(std::any_of(every.begin(), every.end(), [&](const sBox& o) {
                return std::abs(o.z + o.hz - bottom) < 1e-6 && std::abs(o.x - b.x) < o.hx && std::abs(o.y - b.y) < o.hy;
            })) << "a housing at " << b.x << ", " << b.y << " stands on no roof";
        } else {
            EXPECT_DOUBLE_EQ(bottom, cCityPlan::kKerbHeight) << b.x << ", " << b.y;
        }
    }

    // Trees: one cylinder at each in the sector of its axis, and in any
    // other sector its trunk reaches.
    size_t trees = 0;
    for (const sCityBlock& block : sPlan.Blocks()) {
        for (const sCityPoint& tree : sPlan.Trees(block)) {
            ++trees;
            const double x = sPlan.WorldX(tree.x), y = sPlan.WorldY(tree.y);
            const std::vector<sCylinder>& list = cylinders.at({SectorColumn(x), SectorRow(y)});
            const auto found = std::find_if(list.begin(), list.end(), [&](const sCylinder& c) {
                return std::abs(c.x - x) < 1e-3 && std::abs(c.y - y) < 1e-3;
            });
            ASSERT_NE(found, list.end()) << "no trunk at " << x << ", " << y;
            EXPECT_DOUBLE_EQ(found->base, cCityPlan::kKerbHeight);
            EXPECT_GT(found->height, 2.0);
            EXPECT_GT(found->radius, 0.0);
        }
    }
    size_t listed = 0;
    for (const auto& [cell, list] : cylinders) {
        for (const sCylinder& c : list) {
            listed += SectorColumn(c.x) == cell.first && SectorRow(c.y) == cell.second;
            EXPECT_TRUE(reaches(c.x - c.radius, c.y - c.radius, c.x + c.radius, c.y + c.radius, cell.first, cell.second));
        }
    }
    EXPECT_EQ(listed, trees);
    EXPECT_GT(trees, 20u);
}

}  // namespace
