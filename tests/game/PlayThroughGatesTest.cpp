// The car park's gate beside MOB_B03's lock, played from a new game by the
// player's own keys: held shut it stops him where he walks at it, and held
// open he walks through the opening it filled. The gate and the fence
// beside it are the world's own; the test only asks the gate manager for
// the modes a mission asks for.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/peds/Player.h"
#include "missions/ambient/GateManager.h"
#include "missions/ken_a/kena01.h"
#include "missions/main/MainScript.h"
#include "script/library/Gate.h"
#include "tests/game/PlayThrough.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr sFixedVector kGatePoint{static_cast<int32_t>(-2164.98 * kUnit), 944 * kUnit + kUnit / 2, 0};
// Half the panel's length (7.3) and its thickness (0.3) about the gate's
// point.
constexpr int32_t kHalfLength = 3 * kUnit + 2662;
constexpr int32_t kHalfThickness = 614;
// He walks a line through the opening's east half, well off the gate's
// point and clear of the fence's end: north of the gate, beyond its areas,
// and into the car park behind it.
constexpr int32_t kLineX = kGatePoint.x + 5 * kUnit / 2;
constexpr sFixedVector kOutside{kLineX, kGatePoint.y + 20 * kUnit, 0};
constexpr sFixedVector kInside{kLineX, kGatePoint.y - 10 * kUnit, 0};

std::string Where(const sFixedVector& at) {
    return std::to_string(at.x / 4096.0) + ", " + std::to_string(at.y / 4096.0) + ", " + std::to_string(at.z / 4096.0);
}

cGateManager& Gates() { return gScriptMain.GateManager(); }
int32_t GateFour() { return Gates().FindGate(kGatePoint); }
const cGate& GateFourGate() { return *Gates().Gate(GateFour()); }

TEST(PlayThroughGatesTest, TheCarParksGateHeldShutStopsHimAndHeldOpenLetsHimIn) {
    cPlayThrough play;
    std::string error;
    const uint32_t firstMission[] = {kena01::kMissionId};
    ASSERT_TRUE(play.StartAfterMissions(firstMission, error)) << error;
    ASSERT_TRUE(gScriptMain.HasGateManager());
    ASSERT_EQ(GateFour(), 4);

    play.Player().SetPosition(kOutside);
    ASSERT_TRUE(play.Until(90, [] { return Gates().IsPlaced(GateFour()); })) << "the gate is built as he comes near";
    ASSERT_TRUE(Gates().SetGateModeAt(kGatePoint, cGate::kHeldClosed));
    play.Frames(3);
    ASSERT_EQ(GateFourGate().openState, cGate::kClosed);

    // Straight at the car park: the shut panel stops him on its north side.
    constexpr int32_t kStoppedFrames = 5;
    int32_t lastY = play.PlayerPosition().y;
    int32_t still = 0;
    ASSERT_TRUE(play.WalkUntil(kInside, 600, [&play, &lastY, &still] {
        const int32_t y = play.PlayerPosition().y;
        still = y < lastY || y > kGatePoint.y + 2 * kUnit ? 0 : still + 1;
        lastY = y;
        return still >= kStoppedFrames;
    })) << "stopped at the gate: " << Where(play.PlayerPosition());
    EXPECT_GT(play.PlayerPosition().y, kGatePoint.y + kHalfThickness) << "still outside: " << Where(play.PlayerPosition());
    EXPECT_LT(std::abs(play.PlayerPosition().x - kGatePoint.x), kHalfLength) << "before the panel, not at its end";
    play.Frames(60);
    EXPECT_GT(play.PlayerPosition().y, kGatePoint.y + kHalfThickness) << "and he stays out";

    // Opened, the gate slides away west behind the fence and the way in is
    // clear: he walks through where the panel stood.
    ASSERT_TRUE(Gates().SetGateModeAt(kGatePoint, cGate::kHeldOpen));
    ASSERT_TRUE(play.Until(60, [] { return GateFourGate().openState == cGate::kOpen; })) << "the gate slides open";
    int32_t crossedAtX = 0;
    bool crossed = false;
    ASSERT_TRUE(play.WalkUntil(kInside, 600, [&play, &crossed, &crossedAtX] {
        const sFixedVector at = play.PlayerPosition();
        if (!crossed && at.y < kGatePoint.y) {
            crossed = true;
            crossedAtX = at.x;
        }
        return play.IsNear(kInside, kUnit);
    })) << "walked into the car park: " << Where(play.PlayerPosition());
    ASSERT_TRUE(crossed);
    EXPECT_LT(std::abs(crossedAtX - kGatePoint.x), kHalfLength) << "through the opening";
}

}  // namespace
