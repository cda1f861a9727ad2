#include "tests/engine/renderer/CameraTestSupport.h"

namespace camera_test {
TEST_F(cCameraTest, FakeWorldSweepStopsAtABox) {
    world.AddBox({U(-1), U(4), U(-5)}, {U(1), U(6), U(5)});
    EXPECT_TRUE(CollisionWorld().SweepAgainstWorld({0, 0, 0}, {0, U(10), 0}, U(1), ~0u));
    EXPECT_EQ(CollisionWorld().Hit().normal.y, -4096);
    EXPECT_EQ(CollisionWorld().Hit().point.y, U(4));
}
}  // namespace camera_test
