// The toll booths in the game on the sample city: the six lanes where the
// plan puts them, the box that wakes a lane, a paid pass, a dodge by speed,
// by the wrong way or without the money, the exempt vehicles, the player on
// foot, and the switch that puts every lane to sleep.

#include "missions/ambient/TollBoothManager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/peds/Player.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "missions/rampages/RampageManager.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/game/PlayerSeat.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr uint32_t kSeed = 43;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kCarModel = 0;
constexpr int32_t kExemptModel = 18;
// The lane along y, driven north.
constexpr int32_t kLane = 4;

// The cast cuts towards zero, so half a step is added away from zero first to round to the
// nearest. A product of 2.6 gives 3 and one of -2.6 gives -3.
int32_t Units(double v) { return static_cast<int32_t>(v * kFixedOne + (v < 0 ? -0.5 : 0.5)); }

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Formats the expected text and compares it with the one on screen, unit by unit. An empty
// expected text counts as a failure, so a blank line can't match a blank objective.
bool IsObjective(uint16_t textId, std::vector<int32_t> values) {
    const uint16_t* expected = FormatText(textId, values);
    const uint16_t* shown = GetCurrentObjectiveText();
    if (expected == nullptr || shown == nullptr || *expected == 0) return false;
    // The loop runs until both texts have ended. If one is shorter, its zero meets a non-zero unit
    // and the comparison returns false, so neither pointer moves past its terminator: "AB" against
    // "ABC" stops at the third unit.
    for (; *expected != 0 || *shown != 0; ++expected, ++shown) {
        if (*expected != *shown) return false;
    }
    return true;
}

// One game is started for the whole suite and shared through the static runner, so whatever a test
// changes in the world is still there for the next. SetUp and TearDown therefore both bring the
// manager, the player and the wanted state back to a known point.
class TollBoothTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartKitGame(sRunner, kSeed)); }
    // The game is ended here and not left to the destruction of static objects, whose order across
    // source files is not fixed.
    static void TearDownTestSuite() { sRunner.reset(); }

    void SetUp() override {
        // Enabled before the player is moved, in case an earlier test stopped while the booths
        // were switched off.
        Manager().SetEnabled(true);
        RestPlayerAt(*sRunner, Far(), kNeutralFrames, true);
        ClearWanted();
        SetMoney(100);
    }
    void TearDown() override {
        // The player is rested away from the lane before the car is deleted, so that the car is
        // empty when it goes. Tests without a car skip this.
        if (mCar.IsValid()) {
            RestPlayerAt(*sRunner, Far(), kNeutralFrames, true);
            mCar.Delete(0);
        }
        Manager().SetEnabled(true);
        ClearWanted();
        sRunner->RunFrames(kNeutralFrames);
    }

    static cTollBoothManager& Manager() { return gScriptMain.TollBooths(); }
    static cTollBoothHandler& Lane() { return Manager().Lane(kLane); }
    // Out of every lane's box, south of the lane.
    static sFixedVector Far() {
        // The start of each test: 80 units south of the entry, against the 20 to 30 units from
        // which the tests expect the lane to wake.
        const sFixedVector entry = Lane().EntryPoint();
        return {entry.x, entry.y - Units(80), 0};
    }
    // The player only takes a change in money, so the difference is added: with 100 held and 10
    // wanted, -90 is added.
    static void SetMoney(int32_t amount) { Player().AddMoney(amount - Player().GetMoney()); }

    // The player at the wheel of a new car of the model, standing on the
    // lane's axis the distance south of its entry.
    void DriveFrom(int32_t model, double south) {
        ModelRequest request;
        ASSERT_TRUE(request.Request(model));
        // Loading takes a varying number of frames, so the wait ends as soon as the model is there
        // and gives up after 60.
        for (int32_t i = 0; i < 60 && !request.IsLoaded(); ++i) sRunner->RunFrames(1);
        mCar = creation::CreateVehicle(request, 0, -1, 0);
        ASSERT_TRUE(mCar.IsValid());
        const sFixedVector entry = Lane().EntryPoint();
        mCar.SetPosition({entry.x, entry.y - Units(south), 0}, 0, 1);
        mCar.SetHeading(0);
        ASSERT_TRUE(SeatPlayerIn(mCar.GetEntity()));
        AwaitActive();
    }
    // Polls instead of waiting a fixed time, because the lane wakes on the manager's own schedule
    // and not in the frame in which the player arrives.
    static void AwaitActive() {
        for (int32_t i = 0; i < 30 && !Lane().IsActive(); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(Lane().IsActive());
    }
    // The car driven north along the lane at the speed (units per second)
    // for the distance; negative distances drive south.
    void Drive(double speed, double distance) {
        const double step = speed / 30.0 * (distance < 0 ? -1 : 1);
        const int32_t frames = static_cast<int32_t>(std::abs(distance) * 30.0 / speed);
        // The velocity is in units per second while the step is per frame. Both carry the sign of
        // the distance and have to agree, so that the car's reported speed fits the way it moves.
        const int32_t velocity = Units(speed) * (distance < 0 ? -1 : 1);
        for (int32_t i = 0; i < frames; ++i) {
            // Read afresh in each frame, so the step is added to wherever the last frame left the
            // car, its height included.
            const sFixedVector at = mCar.GetPosition();
            mCar.SetPosition({at.x, at.y + Units(step), at.z}, 0, 0);
            mCar.SetVelocity({0, velocity, 0});
            sRunner->RunFrames(1);
        }
        // Without this the car would keep its speed into the frames a test runs afterwards.
        mCar.SetVelocity({0, 0, 0});
    }
    // As a new life leaves it: no level, no points.
    static void ClearWanted() { PlayerTable().Get(0)->Wanted().ClearLevel(); }
    // Points are compared rather than the wanted level, since a single report may be too small to
    // raise the level.
    static uint32_t WantedPoints() { return PlayerTable().Get(0)->Wanted().Points(); }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    Vehicle mCar;
};

std::unique_ptr<cHeadlessScriptRunner> TollBoothTest::sRunner;

// Needs no running game: it compares the static lane table with the plan file, so that moving a
// lane in only one of the two is caught. Places are found by name, such as "lane-4-entry".
TEST(TollBoothLanes, TheTableStandsWhereThePlanPutsTheLanes) {
    std::string text;
    std::string error;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
    cCityPlan plan;
    ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
    for (int32_t lane = 0; lane < cTollBoothManager::kLaneCount; ++lane) {
        const sTollLane& row = cTollBoothManager::Lanes()[static_cast<size_t>(lane)];
        const std::string name = "lane-" + std::to_string(lane);
        const sCityPlace* entry = plan.Places().Find(eCityPlaceRole::kTollBooth, name + "-entry");
        const sCityPlace* exit = plan.Places().Find(eCityPlaceRole::kTollBooth, name + "-exit");
        ASSERT_NE(entry, nullptr) << name;
        ASSERT_NE(exit, nullptr) << name;
        EXPECT_NEAR(entry->x, row.entryX, 0.01) << name;
        EXPECT_NEAR(entry->y, row.entryY, 0.01) << name;
        EXPECT_NEAR(exit->x, row.exitX, 0.01) << name;
        EXPECT_NEAR(exit->y, row.exitY, 0.01) << name;
    }
}

// Offsets are single fixed-point steps around the limits: one step inside is in, the limit itself
// is out. Under orientations 0 and 1 the long side lies along x, under 2 and 3 along y. The last
// case, nearly the full length along x under orientation 3, fails because x is then the narrow
// side.
TEST(TollBoothLanes, TheBoxIsStrictOnBothSides) {
    const sFixedVector entry{0, 0, 0};
    struct sCase {
        int32_t orientation;
        int32_t dx;
        int32_t dy;
        bool inside;
    };
    constexpr int32_t kLong = cTollBoothManager::kBoxLength;
    constexpr int32_t kWide = cTollBoothManager::kBoxWidth;
    const std::array<sCase, 10> cases{{
        {0, kLong - 1, kWide - 1, true},
        {1, -(kLong - 1), -(kWide - 1), true},
        {0, kLong, 0, false},
        {1, -kLong, 0, false},
        {0, 0, kWide, false},
        {1, 0, -kWide, false},
        {2, kWide - 1, kLong - 1, true},
        {3, kWide, 0, false},
        {2, 0, -kLong, false},
        {3, kLong - 1, 0, false},
    }};
    for (const sCase& c : cases) {
        EXPECT_EQ(cTollBoothManager::IsInLaneBox(entry, c.orientation, {c.dx, c.dy, 0}), c.inside)
            << "orientation " << c.orientation << " at (" << c.dx << ", " << c.dy << ")";
    }
}

TEST_F(TollBoothTest, ALaneWakesInItsBoxWithBothMarkersAndSleepsOutsideIt) {
    EXPECT_FALSE(Lane().IsActive());
    const sFixedVector entry = Lane().EntryPoint();
    Player().SetPosition({entry.x, entry.y - Units(30), 0});
    AwaitActive();
    EXPECT_TRUE(Lane().EntryMarker().IsValid());
    EXPECT_TRUE(Lane().ExitMarker().IsValid());
    EXPECT_TRUE(Manager().IsNearALane());
    Player().SetPosition(Far());
    // The lane goes back to sleep in a later check by the manager, not in the frame of the move,
    // so some frames have to pass first.
    sRunner->RunFrames(15);
    EXPECT_FALSE(Lane().IsActive());
    EXPECT_FALSE(Lane().EntryMarker().IsValid());
    EXPECT_FALSE(Lane().ExitMarker().IsValid());
    EXPECT_FALSE(Manager().IsNearALane());
}

TEST_F(TollBoothTest, ASlowDriverWithTheMoneyPaysFiveAndSeesTheToll) {
    SetMoney(10);
    DriveFrom(kCarModel, 25);
    // Taken once the player is seated, so that only what the passage itself adds is measured.
    const uint32_t points = WantedPoints();
    // From 25 units south to 25 north of the entry, which takes the car past the exit as well.
    Drive(10, 50);
    EXPECT_EQ(Player().GetMoney(), 5);
    EXPECT_TRUE(IsObjective(cTollBoothHandler::kPaidText, {5}));
    EXPECT_EQ(WantedPoints(), points);
    EXPECT_FALSE(Lane().HasFlashed());
    EXPECT_EQ(Manager().CurrentLane(), -1) << "the exit ends the lane's claim";
}

// Each case breaks just one condition of a paid pass: speed with enough money, four dollars
// against a toll of five at a slow pace, or the direction with both in order.
TEST_F(TollBoothTest, DodgesAreReportedAndFlashedOncePerVisit) {
    struct sCase {
        const char* what;
        int32_t money;
        double speed;
        bool wrongWay;
    };
    const std::array<sCase, 3> cases{{
        {"too fast", 100, 25, false},
        {"four dollars", 4, 10, false},
        {"the wrong way", 100, 10, true},
    }};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole test, not for each case, so money and wanted state are set
        // again here.
        SetMoney(c.money);
        ClearWanted();
        // For the wrong way the car starts 45 units north of the entry and moves 50 south. It ends
        // 5 units south of the entry, having met the exit first.
        const double start = c.wrongWay ? -45 : 25;
        DriveFrom(kCarModel, start);
        const uint32_t points = WantedPoints();
        Drive(c.speed, c.wrongWay ? -50 : 50);
        EXPECT_GT(WantedPoints(), points) << "crime reported";
        EXPECT_TRUE(IsObjective(cTollBoothHandler::kDodgedText, {})) << "shown while not wanted";
        EXPECT_TRUE(Lane().HasFlashed());
        EXPECT_EQ(Player().GetMoney(), c.money) << "nothing taken";
        if (!c.wrongWay) {
            // Back and through again within the box: reported again, the
            // flash already spent for this visit.
            Drive(c.speed, -50);
            // Taken after the way back, which may itself add points, so that the comparison covers
            // only the second pass north.
            const uint32_t again = WantedPoints();
            Drive(c.speed, 50);
            EXPECT_GE(WantedPoints(), again);
            EXPECT_TRUE(Lane().HasFlashed());
        }
        RestPlayerAt(*sRunner, Far(), kNeutralFrames, true);
        mCar.Delete(0);
        sRunner->RunFrames(15);
        // HasFlashed is cleared when the lane goes to sleep, which is why the car is removed and
        // frames are run before this check. The next case needs it false at its start.
        EXPECT_FALSE(Lane().HasFlashed()) << "leaving the box ends the visit";
    }
}

TEST_F(TollBoothTest, ExemptVehiclesAndPlayersOnFootPassFree) {
    SetMoney(10);
    DriveFrom(kExemptModel, 25);
    const uint32_t points = WantedPoints();
    // This speed is a dodge for the ordinary car in the test above, so the free pass here rests on
    // the model alone.
    Drive(25, 50);
    EXPECT_EQ(Player().GetMoney(), 10);
    EXPECT_EQ(WantedPoints(), points);
    EXPECT_FALSE(Lane().HasFlashed());
    RestPlayerAt(*sRunner, Far(), kNeutralFrames, true);
    mCar.Delete(0);

    // On foot, walked through either way.
    const sFixedVector entry = Lane().EntryPoint();
    const sFixedVector exit = Lane().ExitPoint();
    // Walks the lane in both directions. The first round goes from 20 south of the entry over
    // entry and exit to 15 north of the exit; the second mirrors it. The direction is told by
    // comparing y, which works because this lane runs along y.
    for (const sFixedVector& first : {entry, exit}) {
        const sFixedVector& second = first.y == entry.y ? exit : entry;
        Player().SetPosition({first.x, first.y - Units(first.y == entry.y ? 20 : -20), 0});
        AwaitActive();
        Player().SetPosition(first);
        sRunner->RunFrames(3);
        Player().SetPosition(second);
        sRunner->RunFrames(3);
        Player().SetPosition({second.x, second.y + Units(second.y == exit.y ? 15 : -15), 0});
        sRunner->RunFrames(3);
    }
    EXPECT_EQ(Player().GetMoney(), 10);
    // The count was taken before the exempt drive, so it covers that drive and both walks
    // together.
    EXPECT_EQ(WantedPoints(), points);
}

TEST_F(TollBoothTest, TheTollHelpComesOnceAVisitToADriverWhoseStateWordIsSet) {
    cPlayer& player = *PlayerTable().Get(0);
    // One complete visit: drive in, wait for the help, read the last text shown, then leave and
    // delete the car. The text is read before leaving, and the help is dismissed at the end so
    // that it does not stand in the way of the next visit.
    const auto visit = [&]() {
        DriveFrom(kCarModel, 25);
        for (int32_t i = 0; i < 30 && !Manager().IsHelpShown(); ++i) sRunner->RunFrames(1);
        // Expected even on the visit with a clear state word, where no new text appears. The flag
        // therefore says that the manager has dealt with the help for this visit, not that a line
        // was displayed.
        EXPECT_TRUE(Manager().IsHelpShown());
        sRunner->RunFrames(5);
        const uint16_t shown = ContextHelp().LastShownText();
        RestPlayerAt(*sRunner, Far(), kNeutralFrames, true);
        mCar.Delete(0);
        EXPECT_FALSE(Manager().IsHelpShown()) << "away from every lane";
        ContextHelp().DismissHelp();
        return shown;
    };
    // A clear state word keeps the help away.
    EXPECT_TRUE(Player().IsStateWordClear());
    const uint16_t before = ContextHelp().LastShownText();
    EXPECT_EQ(visit(), before);
    player.SetStateWord(-1);
    EXPECT_FALSE(Player().IsStateWordClear());
    EXPECT_EQ(visit(), 311) << "the first time";
    EXPECT_EQ(visit(), 312) << "then the short line while not wanted";
    // The player belongs to the shared game, so a state word left set would change what later
    // tests see.
    player.SetStateWord(0);
}

// A walk through the lanes and past the rampage spots, on foot and at the
// wheel, with deaths and arrests on the way: neither world manager is ever
// left without a wait to run it again.
TEST_F(TollBoothTest, TheWorldManagersAlwaysWaitOnThroughAWalkWithDeathsAndArrests) {
    // The check is made after each step and not just at the end: a manager whose last timer is
    // gone would not run again, and the step number shows which event caused it.
    cRampageManager& rampages = gScriptMain.Rampages();
    std::vector<sFixedVector> places;
    for (const sTollLane& lane : cTollBoothManager::Lanes()) {
        places.push_back({Units(lane.entryX), Units(lane.entryY), 0});
        places.push_back({Units(lane.exitX), Units(lane.exitY), 0});
    }
    // Near a spot, never on it: the pickup comes and is left lying.
    for (const int32_t spot : {0, 14, 17, 21}) {
        const sFixedVector at = cRampageManager::SpotPosition(spot);
        // 30 units to the east of the spot, at the spot's own height.
        places.push_back({at.x + Units(30), at.y, at.z});
    }
    places.push_back(Far());
    for (const uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // The sequence of mt19937 is fixed by the C++ standard and is reduced here by plain
        // remainders, so a seed gives the same draws with any library and a failing step can be
        // repeated.
        std::mt19937 draw(seed);
        for (int32_t step = 0; step < 24; ++step) {
            cPlayer& player = *PlayerTable().Get(0);
            // Of ten values, 0 is a death, 1 an arrest and the other eight a move to one of the
            // places.
            const int32_t choice = static_cast<int32_t>(draw() % 10);
            if (choice == 0) {
                player.SetHealth(0);
                player.Kill();
            } else if (choice == 1) {
                player.Bust();
            } else {
                // The place is drawn even when the player is dead or arrested and can't be moved.
                // The draws that follow thus do not depend on the state of the game.
                const sFixedVector& at = places[draw() % places.size()];
                if (!Player().IsWastedOrBusted()) Player().SetPosition(at);
            }
            // Between 5 and 44 frames, so that some events fall into the middle of a death or an
            // arrest still being played out.
            sRunner->RunFrames(static_cast<int32_t>(5 + draw() % 40));
            ASSERT_GE(FrameTimersOf(Manager()), 1u) << "toll booths, step " << step;
            ASSERT_GE(FrameTimersOf(rampages), 1u) << "rampage spots, step " << step;
        }
        // Waits for the player's new life, at most 600 frames, before he is moved and the next
        // seed begins.
        for (int32_t i = 0; i < 600 && Player().IsWastedOrBusted(); ++i) sRunner->RunFrames(1);
        RestPlayerAt(*sRunner, Far(), kNeutralFrames, true);
    }
}

TEST_F(TollBoothTest, SwitchingOffPutsEveryLaneToSleepAndStopsTheCharge) {
    SetMoney(10);
    DriveFrom(kCarModel, 25);
    // Switched off while the lane is awake and the player in its box. The checks below follow
    // without a frame in between, so the sleep has to take effect within the call.
    Manager().SetEnabled(false);
    EXPECT_FALSE(Lane().IsActive());
    EXPECT_FALSE(Lane().EntryMarker().IsValid());
    EXPECT_EQ(Manager().CurrentLane(), -1);
    Drive(10, 50);
    EXPECT_EQ(Player().GetMoney(), 10);
    EXPECT_FALSE(Lane().IsActive());

    // Switched on again the booths charge.
    Drive(10, -60);
    Manager().SetEnabled(true);
    sRunner->RunFrames(70);
    AwaitActive();
    Drive(10, 60);
    // One toll from 10 leaves 5, which also shows that the passes made while switched off were not
    // charged later.
    EXPECT_EQ(Player().GetMoney(), 5);
}

}  // namespace
