// A player arrested beside a police station whose respawn point stands on a
// raised forecourt comes back up there and walks down its slipway to the
// ground, on the direction keys as a person at the screen does: he goes
// down the slope, not off the forecourt's edge. His first arrest in a game
// loaded after the first mission shows the release scene on the tutorial
// screen, which goes by itself and gives him back to the world.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "missions/ken_a/kena01.h"
#include "tests/game/PlayThrough.h"

namespace {

// A station's respawn point on its forecourt and the slipway down from it,
// which runs along x at the point's y: its top at the forecourt's edge, its
// foot at the kerb-high step, and the ground beyond the step that the
// player, arrested a few steps along from it, walks back to.
struct sRaisedStation {
    const char* name;
    double x, y, floor;
    double slipwayTopX, slipwayFootX;
    double topHeight, footHeight;
    double groundX;
};

// The progress flag that the arrest tutorial was seen, and its screen.
constexpr uint32_t kSeenArrestTutorial = 15;
constexpr int32_t kTutorialScreen = 58;
constexpr int32_t kHudScreen = 16;

const sRaisedStation kStations[] = {
    {"police station 4", 340.29, 146.5, 2.5, 335.25, 330.75, 2.5, 0.5, 327},
    {"police station 7", -1822.84, -889.98, 2.5, -1817.75, -1812.25, 2.5, 0.5, -1808},
    {"police station 10", -1263.39, 345.32, 1, -1268.5, -1272.5, 1, 0.5, -1277},
};

constexpr int32_t Fixed(double units) { return static_cast<int32_t>(units * kFixedOne); }
double Units(int32_t fixed) { return static_cast<double>(fixed) / kFixedOne; }

// The frames the world takes to stream a place in round the player.
constexpr int32_t kStreamFrames = 60;
constexpr int32_t kBackInPlayWithin = 600;
constexpr int32_t kWalkFrames = 600;
constexpr int32_t kSettleFrames = 30;
constexpr int32_t kArrestAside = 8;
// His height above his feet's ground, measured on the forecourt, is taken
// off every reading; a reading this far below the slope is a drop.
constexpr double kHeightSlack = 0.15;

TEST(PlayThroughRespawnTest, AnArrestedPlayerWalksDownFromTheRaisedForecourtsToTheGround) {
    cPlayThrough play;
    std::string error;
    ASSERT_TRUE(play.StartAfterMissions(std::vector<uint32_t>{kena01::kMissionId}, error)) << error;
    // The game is loaded straight into play: the first arrest comes before
    // the tutorial's first look round.
    ASSERT_FALSE(GetProgressFlag(kSeenArrestTutorial));
    bool first = true;
    for (const sRaisedStation& station : kStations) {
        SCOPED_TRACE(station.name);
        bool tutorialShown = false;
        const auto watchScreen = [&tutorialShown] {
            tutorialShown = tutorialShown || CurrentScreen().GetCurrentAppId() == kTutorialScreen;
        };
        const sFixedVector ground{Fixed(station.groundX), Fixed(station.y), 0};
        // Arrested a few steps along from there.
        play.Player().SetPosition({ground.x, ground.y + kArrestAside * kFixedOne, 0});
        play.Frames(kStreamFrames);
        play.Player().Bust();
        ASSERT_TRUE(play.Until(kBackInPlayWithin, [&play] { return play.Player().IsOutOfPlay(); }));
        ASSERT_TRUE(play.Until(kBackInPlayWithin, [&] {
            watchScreen();
            return !play.Player().IsOutOfPlay() && play.HasControl() &&
                   CurrentScreen().GetCurrentAppId() != kTutorialScreen;
        })) << "his controls back, on screen " << CurrentScreen().GetCurrentAppId();
        // Only the first arrest shows the tutorial; it has gone by itself
        // once he has his controls back, and it is not shown again.
        EXPECT_EQ(tutorialShown, first) << "the tutorial screen";
        EXPECT_TRUE(GetProgressFlag(kSeenArrestTutorial));
        EXPECT_EQ(CurrentScreen().GetCurrentAppId(), kHudScreen);
        first = false;

        const sFixedVector back = play.PlayerPosition();
        ASSERT_LT(std::hypot(Units(back.x) - station.x, Units(back.y) - station.y), 2.0) << "back at its point";
        // Standing there a moment: his height over the ground he stands on.
        play.Frames(kSettleFrames);
        const double aboveFeet = Units(play.PlayerPosition().z) - station.floor;
        ASSERT_GE(aboveFeet, -kHeightSlack) << "on the forecourt, not below it";

        // All the way down the slipway he stands on its slope, never below
        // it: off the forecourt's edge he would drop to the ground beside it.
        const auto slope = [&station](double x) {
            return station.footHeight + (station.topHeight - station.footHeight) * (x - station.slipwayFootX) /
                                            (station.slipwayTopX - station.slipwayFootX);
        };
        const double lowX = std::min(station.slipwayTopX, station.slipwayFootX);
        const double highX = std::max(station.slipwayTopX, station.slipwayFootX);
        int32_t framesOnTheSlope = 0;
        double deepestBelow = 0;
        const bool walked = play.WalkUntil(ground, kWalkFrames, [&] {
            const sFixedVector at = play.PlayerPosition();
            const double x = Units(at.x);
            if (x > lowX && x < highX) {
                ++framesOnTheSlope;
                deepestBelow = std::max(deepestBelow, slope(x) - (Units(at.z) - aboveFeet));
            }
            return play.IsNear(ground, kFixedOne);
        });
        ASSERT_TRUE(walked) << "did not come down to the ground beside it: at (" << Units(play.PlayerPosition().x)
                            << ", " << Units(play.PlayerPosition().y) << ", " << Units(play.PlayerPosition().z)
                            << ")";
        EXPECT_GT(framesOnTheSlope, 0) << "he came down another way";
        EXPECT_LE(deepestBelow, kHeightSlack) << "below the slope";
        // Down off it: a walker come off the kerb-high step keeps its
        // height for a while before he settles to the ground.
        play.Frames(kSettleFrames);
        EXPECT_LE(Units(play.PlayerPosition().z) - aboveFeet, station.footHeight + kHeightSlack)
            << "down from the forecourt, at (" << Units(play.PlayerPosition().x) << ", "
            << Units(play.PlayerPosition().y) << ")";
    }
}

}  // namespace
