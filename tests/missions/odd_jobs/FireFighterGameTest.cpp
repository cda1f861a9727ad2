// The fire-fighter job in the headless game on the sample city, launched
// through the director with the player in a fire truck, the probe watching:
// scenes by level, pay and medals, the station, the truck left and
// regained, and every end with its report. One game for the program.

#include <gtest/gtest.h>

#include <string>

#include "missions/odd_jobs/FireResponseClock.h"
#include "tests/missions/odd_jobs/FireFighterTestWorld.h"

namespace {

using namespace firefigher;

class FireFighterGameTest : public cFireFighterTestWorld {};

TEST_F(FireFighterGameTest, TheClockFailsTheEmergency) {
    ASSERT_TRUE(LaunchToScene("fire-station-other-0"));
    cResponseTimer& clock = Job().director.responseTimer;
    EXPECT_TRUE(FireWait(clock, "firefigher::cResponseTimer::MakeTimer"));
    Runner().RunFrames(2);
    EXPECT_TRUE(clock.counter.Exists());
    EXPECT_TRUE(FireWait(clock, "firefigher::cResponseTimer::DoFail")) << ScriptProbe().Report().substr(0, 3000);
}

}  // namespace

