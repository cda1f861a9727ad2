#include "engine/peds/ObstacleDetour.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <optional>

#include "engine/vehicles/Vehicle.h"
#include "tests/engine/core/EntityTestSupport.h"

// Found by argument lookup for the global vector type; file-local.
static bool operator==(const sFixedVector& a, const sFixedVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
static void PrintTo(const sFixedVector& v, std::ostream* out) { *out << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

namespace {

constexpr int32_t kUnit = 4096;

class cTestVehicle : public cVehicle {
public:
    explicit cTestVehicle(int32_t typeId) : cVehicle(4, 0, typeId) {}
    void Render(const cBaseCam&) override {}
};

class ObstacleDetourTest : public cEntityWorldTest {
protected:
    // An own entity standing at position, with the obstacle a plain ped.
    cTestEntity& Own(const sFixedVector& position) {
        auto* own = new cTestEntity(53);
        own->SetPosition(position);
        return *own;
    }

    sDetour mDetour{};
};

// Own at (100, 50, 2) units; the destination 20 units along +x at the same
// height, so the path direction is (4096, 0, 0) and its length 81,920.
constexpr sFixedVector kStart{409600, 204800, 8192};
constexpr sFixedVector At(int32_t x, int32_t y) { return {kStart.x + x * kUnit, kStart.y + y * kUnit, kStart.z}; }

TEST_F(ObstacleDetourTest, PrepareStoresTheGeometry) {
    cTestEntity& own = Own(kStart);
    auto* obstacle = new cTestEntity(53);
    obstacle->SetPosition({1, 2, 3});
    // Target 3 right and 4 up: distance exactly 5 units, unit direction
    // (3 x 4096 / 5, 4 x 4096 / 5) = (2457.6, 3276.8) truncated.
    PrepareDetour(mDetour, own, obstacle, 1000, 2000, At(3, 4), 77, {kStart.x, kStart.y + 10 * kUnit, 0});

    EXPECT_EQ(mDetour.own, &own);
    EXPECT_EQ(mDetour.obstacle, obstacle);
    EXPECT_EQ(mDetour.target, At(3, 4));
    EXPECT_EQ(mDetour.extra, 77);
    EXPECT_EQ(mDetour.ownRadius, 1000);
    EXPECT_EQ(mDetour.obstacleRadius, 2000);
    EXPECT_EQ(mDetour.combinedRadius, 3000);
    EXPECT_EQ(mDetour.obstaclePosition, (sFixedVector{1, 2, 3}));
    EXPECT_EQ(mDetour.start, kStart);
    EXPECT_EQ(mDetour.toTarget, (sFixedVector{12288, 16384, 0}));
    EXPECT_EQ(mDetour.targetDistance, 20480);
    EXPECT_EQ(mDetour.targetDirection, (sFixedVector{2457, 3276, 0}));
    // To the destination: (0, 40960, -8192); |.|² = 1,744,830,464, whose
    // root is 41771.17; 40960 x 4096 / 41771 = 4016.5, -8192 x 4096 / 41771
    // = -803.3, both truncated toward zero.
    EXPECT_EQ(mDetour.toDestination, (sFixedVector{0, 40960, -8192}));
    EXPECT_EQ(mDetour.pathLength, 41771);
    EXPECT_EQ(mDetour.pathDirection, (sFixedVector{0, 4016, -803}));
    EXPECT_EQ(mDetour.destination, (sFixedVector{kStart.x, kStart.y + 10 * kUnit, 0}));
}

TEST_F(ObstacleDetourTest, AStartInsideTheCircleIsPulledBackOutOfIt) {
    // Target 1 unit ahead, combined radius 2 units: b = 8192 - 4096 + 409
    // = 4505 along (4096, 0, 0).
    cTestEntity& own = Own({0, 0, 0});
    PrepareDetour(mDetour, own, nullptr, kUnit, kUnit, {kUnit, 0, 0}, 0, {20 * kUnit, 0, 0});
    EXPECT_EQ(mDetour.start, (sFixedVector{-4505, 0, 0}));
    EXPECT_EQ(mDetour.toTarget, (sFixedVector{8601, 0, 0}));
    EXPECT_EQ(mDetour.targetDistance, 8192 + 409);
    EXPECT_EQ(mDetour.targetDirection, (sFixedVector{kUnit, 0, 0}));
    EXPECT_EQ(mDetour.toDestination, (sFixedVector{86425, 0, 0}));
    EXPECT_EQ(mDetour.pathLength, 86425);
    EXPECT_EQ(mDetour.obstaclePosition, (sFixedVector{0, 0, 0}));

    // The target now lies on the path (cross product 0: side 1). c = floor(
    // sqrt(8601² - 8192²)) = 2620, x 2^32 / 8601 x 4096 >> 32 = 1247;
    // θ = atan of (3901 x 2^32 / 1247 >> 20 = 12813) = 13156; φ = 0; the
    // tangent of 13156 is 3901 x 4096 / 1247 = 12813 again, L = 8601 x 12813
    // = 110,204,613, n = 26905.
    int32_t side = -1;
    EXPECT_EQ(ComputeDetourPoint(mDetour, nullptr, side), (sFixedVector{kUnit, 26905, 0}));
    EXPECT_EQ(side, 1);
}

TEST_F(ObstacleDetourTest, DirectionsOfZeroLengthStayZero) {
    // Target and destination at the start itself: a = 0 and G = 0.
    cTestEntity& own = Own({kUnit, 2 * kUnit, 3 * kUnit});
    PrepareDetour(mDetour, own, nullptr, kUnit, kUnit, own.GetPosition(), 0, own.GetPosition());
    EXPECT_EQ(mDetour.start, own.GetPosition());
    EXPECT_EQ(mDetour.targetDirection, (sFixedVector{0, 0, 0}));
    EXPECT_EQ(mDetour.targetDistance, 8192 + 409);
    EXPECT_EQ(mDetour.pathLength, 0);
    EXPECT_EQ(mDetour.pathDirection, (sFixedVector{0, 0, 0}));
}

TEST_F(ObstacleDetourTest, VehiclesUseTheirRadiusAdjustment) {
    struct sCase {
        const char* name;
        int32_t typeId;
        bool vehicle;
        int32_t adjustment;  // -1: not set, the bounding radius counts
        int32_t expected;
    };
    const sCase cases[] = {
        {"prop below the vehicle range", 39, false, -1, 1111},
        {"first vehicle class", 40, true, 6000, 6000},
        {"car", 47, true, 7000, 7000},
        {"car without an adjustment", 47, true, -1, 5000},
        {"last vehicle class", 52, true, 8000, 8000},
        {"ped", 53, false, -1, 1111},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cEntity* entity = nullptr;
        if (c.vehicle) {
            auto* vehicle = new cTestVehicle(c.typeId);
            vehicle->SetRadius(5000);
            if (c.adjustment >= 0) vehicle->SetRadiusAdjustment(c.adjustment);
            entity = vehicle;
        } else {
            entity = new cTestEntity(c.typeId);
            entity->SetRadius(5000);
        }
        cTestEntity& plain = Own({0, 0, 0});
        PrepareDetour(mDetour, *entity, &plain, 1111, 2222, {9 * kUnit, 0, 0}, 0, {20 * kUnit, 0, 0});
        EXPECT_EQ(mDetour.ownRadius, c.expected);
        EXPECT_EQ(mDetour.obstacleRadius, 2222);
        EXPECT_EQ(mDetour.combinedRadius, c.expected + 2222);
        PrepareDetour(mDetour, plain, entity, 2222, 1111, {9 * kUnit, 0, 0}, 0, {20 * kUnit, 0, 0});
        EXPECT_EQ(mDetour.ownRadius, 2222);
        EXPECT_EQ(mDetour.obstacleRadius, c.expected);
    }
}

// Detour points worked through by hand; radii 1 unit each (h = 8192).
// Target (8, 1): a = floor(sqrt(32768² + 4096²)) = 33023; c = floor(sqrt(
// a² - h²)) x 2^32 / a x 4096 >> 32 = 3967, θ = 2622; D = 32768, cos φ =
// 32768 x 4096 / 33023 = 4064, φ = 1302. Natural turn 1320: sin x 4096 /
// cos = 520, L = 32768 x 520 = 17,039,360, n = 4160; P = start + 8 units.
// Against it: 3924, tan 1617, n = 12936.
// Target (8, 4): θ = 2352 < φ = 4836, natural side passes; the other side
// turns 7188, tan 3374, n = 26992.
// Target (2, 3): the other side turns 6135 + 10250 = 16385: capped.
// Target (40, 90), destination 200 units on: θ = 229, φ = 12023, turn 12252,
// tan 9794, L = 163840 x 9794 = 1,604,648,960 (under the cap), n = 391760.
// Target (40, 100): turn 12644, tan 10931 and L over 0x64000000: capped.
// Target (8, 9) with the destination at (20, 20): u = (2896, 2896, 0), G =
// 115852, D = 49232, θ = 1738, φ = 648, turn 1090, tan 429, n = 5156,
// P = start + (34808, 34808): (444408, 239608) + (2896 x 5156 >> 12 = 3645,
// -3646) since the negative product floors.
TEST_F(ObstacleDetourTest, DetourPointsByCase) {
    struct sCase {
        const char* name;
        int32_t targetX, targetY;
        int32_t destinationX, destinationY;
        std::optional<int32_t> preferred;
        sFixedVector expected;
        int32_t expectedSide;  // -1: the destination, side untouched
    };
    constexpr sFixedVector kDestination = At(20, 0);
    const sCase cases[] = {
        {"obstacle left, natural side 0", 8, 1, 20, 0, std::nullopt, {442368, 204800 - 4160, 8192}, 0},
        {"preferred natural side", 8, 1, 20, 0, 0, {442368, 204800 - 4160, 8192}, 0},
        {"preferred other side turns θ + φ", 8, 1, 20, 0, 1, {442368, 204800 + 12936, 8192}, 1},
        {"obstacle right, natural side 1", 8, -1, 20, 0, std::nullopt, {442368, 204800 + 4160, 8192}, 1},
        {"obstacle right, other side", 8, -1, 20, 0, 0, {442368, 204800 - 12936, 8192}, 0},
        {"obstacle behind the start", -3, 1, 20, 0, std::nullopt, kDestination, -1},
        {"obstacle beyond the destination", 25, 1, 20, 0, 1, kDestination, -1},
        {"cone clear of the path", 8, 4, 20, 0, std::nullopt, kDestination, -1},
        {"cone clear, preferred natural side", 8, 4, 20, 0, 0, kDestination, -1},
        {"cone clear, other side", 8, 4, 20, 0, 1, {442368, 204800 + 26992, 8192}, 1},
        {"turn of a quarter or more", 2, 3, 20, 0, 1, {409600, 204800 + 409600, 8192}, 1},
        {"wide turn under the cap", 40, 90, 200, 0, 1, {573440, 204800 + 391760, 8192}, 1},
        {"wide turn over the cap", 40, 100, 200, 0, 1, {409600, 204800 + 409600, 8192}, 1},
        {"diagonal path", 8, 9, 20, 20, std::nullopt, {444408 + 3645, 239608 - 3646, 8192}, 0},
    };
    cTestEntity& own = Own(kStart);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        const sFixedVector destination = At(c.destinationX, c.destinationY);
        PrepareDetour(mDetour, own, nullptr, kUnit, kUnit, At(c.targetX, c.targetY), 0, destination);
        int32_t side = -1;
        const sFixedVector point = ComputeDetourPoint(mDetour, c.preferred ? &*c.preferred : nullptr, side);
        EXPECT_EQ(point, c.expected == kDestination ? destination : c.expected);
        EXPECT_EQ(side, c.expectedSide);
    }
}

TEST_F(ObstacleDetourTest, TurnsWhoseCosineTruncatesToZeroAreCapped) {
    // Own radius 1 unit, no obstacle radius, target 1 unit ahead and y to the
    // left; passing on the right-hand side 1 turns θ + φ: 7802 + 8580 = 16382
    // for y = 4414 and 6245 + 10138 = 16383 for y = 6004. Both cosines
    // truncate to 0, so the side offset is capped at 100 units from start.
    for (const int32_t y : {4414, 6004}) {
        SCOPED_TRACE(y);
        cTestEntity& own = Own({0, 0, 0});
        PrepareDetour(mDetour, own, nullptr, kUnit, 0, {kUnit, y, 0}, 0, {40 * kUnit, 0, 0});
        const int32_t preferred = 1;
        int32_t side = -1;
        EXPECT_EQ(ComputeDetourPoint(mDetour, &preferred, side), (sFixedVector{0, 409600, 0}));
        EXPECT_EQ(side, 1);
    }
}

TEST_F(ObstacleDetourTest, NoRadiusNeedsNoDetour) {
    // An obstacle right on the path; with no radius at all there is no circle
    // to pass, at any distance including none.
    cTestEntity& own = Own({0, 0, 0});
    for (const sFixedVector target : {sFixedVector{8 * kUnit, 0, 0}, sFixedVector{0, 0, 0}}) {
        PrepareDetour(mDetour, own, nullptr, 0, 0, target, 0, {20 * kUnit, 0, 0});
        int32_t side = -1;
        EXPECT_EQ(ComputeDetourPoint(mDetour, nullptr, side), (sFixedVector{20 * kUnit, 0, 0}));
        EXPECT_EQ(side, -1);
    }
}

}  // namespace
