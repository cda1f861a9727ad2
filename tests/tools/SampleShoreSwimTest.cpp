// The swim of the new game's first mission over the built sample world: a
// ped dropped in the harbour where the plunge leaves the player, steered
// as his controls steer him (his heading, his own swimming and walking
// speeds) into the inlet at the landing stage of the shore marker, climbs
// out of the water there and walks up the slipway onto the quay.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/SectorGrid.h"
#include "engine/foundation/RomArchive.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"
#include "platform/host/HostFolders.h"
#include "tests/tools/SampleDataSet.h"
#include "tests/tools/WorldCheckFixture.h"

namespace {

class cSwimmer final : public cPed {
public:
    cSwimmer() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
    // Every frame runs the full ground step, as the player's does.
    bool ShouldRunHeavyUpdate() const override { return true; }
};

struct sWaypoint {
    double x, y;
};

class SampleShoreSwimTest : public WorldCheckTest {
protected:
    // Where the plunge leaves the player, and the shore marker's circle.
    static constexpr sWaypoint kPlunge{-339.43, 27.48};
    static constexpr double kPlungeZ = -7.5;
    static constexpr sWaypoint kShore{-307.74, -40.05};
    static constexpr double kShoreRadius = 5;
    static constexpr int32_t kFrames = 30 * 60;

    static void SetUpTestSuite() {
        const std::string previous(GetBundleFolder());
        SetBundleFolder(SampleDataSet().string());
        RomArchive().InitWithoutResourceManager();
        sBuilt = std::make_unique<sBuiltWorld>();
        uint32_t size = 0;
        const std::unique_ptr<uint8_t[]> world(RomArchive().LoadFile("world.bin", &size));
        if (world != nullptr) sBuilt->world.assign(world.get(), world.get() + size);
        const std::unique_ptr<uint8_t[]> nodes(RomArchive().LoadFile("ai.bin", &size));
        if (nodes != nullptr) sBuilt->nodes.assign(nodes.get(), nodes.get() + size);
        SetBundleFolder(previous);
    }
    static void TearDownTestSuite() { sBuilt.reset(); }

    void SetUp() override {
        WorldCheckTest::SetUp();
        ASSERT_FALSE(sBuilt->world.empty()) << "no world.bin in the sample data set at " << SampleDataSet();
        InstallWorld(*sBuilt);
        // The sectors the swim and the walk pass through, and those round
        // them that the ped's sphere reaches into.
        for (double y = -100; y <= 50; y += 50) {
            for (double x = -400; x <= -250; x += 50) {
                const sSectorCell cell = WorldToSector(Fixed(x), Fixed(y));
                ASSERT_TRUE(SectorGrid().LoadSectorNow(cell.column, cell.row).loaded) << x << ", " << y;
            }
        }
    }

    static int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); }
    static double Units(int32_t fixed) { return fixed / static_cast<double>(kFixedOne); }

    // One frame of the ped's control and movement: turned towards the
    // point, moving at his pace when he has ground under him or swims, as
    // his velocity step moves him, then his own integration.
    static void Step(cSwimmer& ped, const sWaypoint& to) {
        const sFixedVector& at = ped.GetMatrix().t;
        const double dx = to.x - Units(at.x);
        const double dy = to.y - Units(at.y);
        ped.SetHeading(static_cast<int32_t>(std::lround(std::atan2(dx, dy) * 32768 / std::numbers::pi)) & 0xFFFF);
        if (ped.IsOnGround() || ped.IsInWater()) {
            const sProcessContext context(sProcessContext::kTopSpeedIndex);
            const int64_t speed = ped.GetMoveSpeed(context);
            const sShortVector forward = ped.GetForward();
            ped.SetVelocity({static_cast<int32_t>(forward.x * speed / kFixedOne),
                             static_cast<int32_t>(forward.y * speed / kFixedOne), ped.GetVelocity().z});
        }
        ped.Integrate(kFixedOne);
    }

    static inline std::unique_ptr<sBuiltWorld> sBuilt;
};

TEST_F(SampleShoreSwimTest, ThePlungesSwimmerClimbsOutAtTheShoreMarkerAndWalksUpOntoTheQuay) {
    cSwimmer ped;
    ped.SetPosition({Fixed(kPlunge.x), Fixed(kPlunge.y), Fixed(kPlungeZ)});
    ped.SetInWater(true);
    ped.SetSpeedIndex(2);
    // Out of the harbour basin into the inlet's mouth, then along it at the
    // stage, across it to the foot of the slipway from its north side and
    // up that to the quay.
    const std::array<sWaypoint, 4> route{{{-334, -40}, {kShore.x, kShore.y}, {-307.5, -37}, {-307.5, -10}}};
    size_t leg = 0;
    bool ashoreInCircle = false;
    int32_t ashoreFrame = -1;
    double lowestAshore = 0;
    for (int32_t frame = 0; frame < kFrames && leg < route.size(); ++frame) {
        const bool swimming = ped.IsInWater();
        Step(ped, route[leg]);
        const sFixedVector& at = ped.GetMatrix().t;
        const double x = Units(at.x), y = Units(at.y), z = Units(at.z);
        if (swimming && !ped.IsInWater() && ashoreFrame < 0) {
            ashoreFrame = frame;
            lowestAshore = z;
            ashoreInCircle = std::hypot(x - kShore.x, y - kShore.y) <= kShoreRadius;
            ped.SetSpeedIndex(1);
        }
        // A point is passed within a unit; the last lies on the quay past
        // the slipway's head.
        if (std::hypot(x - route[leg].x, y - route[leg].y) < 1 || (leg == 1 && ashoreFrame >= 0)) ++leg;
    }
    const sFixedVector& end = ped.GetMatrix().t;
    ASSERT_GE(ashoreFrame, 0) << "still in the water at (" << Units(end.x) << ", " << Units(end.y) << ", "
                              << Units(end.z) << ")";
    EXPECT_TRUE(ashoreInCircle) << "he climbs out inside the shore marker's circle";
    EXPECT_LT(lowestAshore, -6) << "onto the landing stage a unit above the water";
    EXPECT_EQ(leg, route.size()) << "up the slipway and onto the quay; at (" << Units(end.x) << ", " << Units(end.y)
                                 << ", " << Units(end.z) << ")";
    EXPECT_FALSE(ped.IsInWater());
    EXPECT_TRUE(ped.IsOnGround());
    EXPECT_NEAR(Units(end.z), 0.25, 0.05) << "on the quay's ground";
}

}  // namespace
