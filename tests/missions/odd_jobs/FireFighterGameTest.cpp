// The fire-fighter job in the headless game on the sample city, launched
// through the director with the player in a fire truck, the probe watching:
// scenes by level, pay and medals, the station, the truck left and
// regained, the arrival circle, and every end with its report. One game for
// the program.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/audio/SoundManager.h"
#include "engine/core/GameStats.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/core/ProgressRecord.h"
#include "engine/peds/AINodes.h"
#include "engine/renderer/PlayerCamManager.h"
#include "gui/map/Radar.h"
#include "missions/main/PlayerCarPreserver.h"
#include "missions/odd_jobs/FireResponseClock.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/odd_jobs/FireFighterTestWorld.h"

namespace {

using namespace firefigher;

constexpr const char* kIsland2Start = "fire-start-island-2";
constexpr const char* kOtherStation = "fire-station-other-0";

class FireFighterGameTest : public cFireFighterTestWorld {
protected:
    static uint32_t Earnings() {
        uint32_t value = 0;
        std::memcpy(&value, cProgressRecord::GetStatsSection() + stats::kOddJobEarnings, sizeof(value));
        return value;
    }
    static int32_t Level() { return cProgressRecord::GetFireFighterValue(); }
    // Handles the emergency and waits for the next one's set-up.
    bool HandleAndAwaitNext() {
        HandleEmergency();
        return RunUntilEntered(Job(), "firefigher::cFireFighter::DoSetup", kPassedFrames + 10);
    }
    // The clock's time: the scene's base time and the distance allowance
    // from where the player stood at the set-up.
    static void ExpectClock(int32_t baseFrames) {
        const cResponseTimer& clock = Job().director.responseTimer;
        const int32_t distance = SceneDistance(Player().GetPosition(), clock.scenePosition);
        EXPECT_EQ(clock.distanceSteps, distance >> 16);
        EXPECT_EQ(clock.timeLeft, baseFrames + 32 * (distance >> 16));
    }
    // The newest entry of the objective log is the text.
    static bool IsObjective(uint16_t id) {
        const uint16_t* text = ScriptTextById(id);
        const MessageLog::sNode* head = HUDText::Log().Head();
        if (text == nullptr || head == nullptr || head->Text() == nullptr || head->Text()->GetString() == nullptr) {
            return false;
        }
        return std::u16string(reinterpret_cast<const char16_t*>(text)) ==
               reinterpret_cast<const char16_t*>(head->Text()->GetString());
    }
    // The GPS routes to the scene with the label.
    static bool IsRoutedTo(const sFixedVector& scene, int32_t label) {
        const Gui::cGpsRoute& route = Radar().Route();
        if (!route.IsActive()) return false;
        for (const Gui::sGpsTarget& target : route.Targets()) {
            const bool there = target.position.x == scene.x && target.position.y == scene.y;
            if (there && target.labelTextId == label) return true;
        }
        return false;
    }
    static bool SceneMarkerShown() {
        const cEvent& director = Job().director;
        switch (director.kind) {
            case kKindCars:
            case kKindCarsAndVehicles: return director.carEvent.approach.sceneMarker.IsValid();
            case kKindBuilding: return director.buildingEvent.approach.sceneMarker.IsValid();
            default: return director.protestEvent.approach.sceneMarker.IsValid();
        }
    }
    // The clock run out at once: the emergency fails behind the fade.
    bool RunOutOfTime() {
        cResponseTimer& clock = Job().director.responseTimer;
        if (!FireWait(clock, "firefigher::cResponseTimer::MakeTimer")) return false;
        Runner().RunFrames(1);
        return FireWait(clock, "firefigher::cResponseTimer::DoFail");
    }
    // The launch's run sent exactly one report, this one.
    void ExpectEnd(uint32_t kind, uint32_t text) {
        if (ReportCount() == mReportsAtLaunch) Runner().RunUntilMissionEnd(30 * (kOutOfTruckSeconds + 3));
        Runner().RunFrames(2);
        ASSERT_EQ(ReportCount(), mReportsAtLaunch + 1);
        const sReport report = LastReport();
        EXPECT_FALSE(report.passed);
        EXPECT_EQ(report.kind, kind);
        EXPECT_EQ(report.text, text);
        SettleAfterEnd();
    }
    // The intro's fade given back: once the end has settled and the fade-in
    // has run, the screen is clear.
    void ExpectScreenClear() {
        const PlayerIndexHandle player = GetPlayer(0);
        for (int32_t i = 0; i < 60 && IsFading(player, true, true); ++i) Runner().RunFrames(1);
        EXPECT_FALSE(IsFadedOut(player, true, true));
        EXPECT_FALSE(IsFading(player, true, true));
        EXPECT_EQ(GetFadeLevel(player), 16);
    }
};

// A fresh job on island 2 plays scene 0 (three burning cars, 900 frames and
// the allowance), then scene 1 (seven fires of a building), then scene 2
// (five protesters); each handled emergency is a level, pays 50 to the
// money and the earnings word and shows 1362.
TEST_F(FireFighterGameTest, AFreshJobOnIsland2PlaysTheScenesInOrderAndPaysEach) {
    ASSERT_TRUE(LaunchToScene(kIsland2Start));
    EXPECT_EQ(Job().island, 2);
    EXPECT_EQ(Job().station, NearestStation(2, Player().GetPosition()));
    EXPECT_EQ(Job().eventIndex, 0);
    EXPECT_EQ(Job().director.kind, kKindCars);
    EXPECT_EQ(Job().director.carEvent.carsAdded, 3);
    ExpectClock(900);
    EXPECT_TRUE(SceneMarkerShown());
    const int32_t money = Player().GetMoney();
    const uint32_t earnings = Earnings();
    const uint32_t messages = BigMessageCount();
    Mark(Job());
    HandleEmergency();
    ASSERT_TRUE(RunUntilEntered(Job(), "firefigher::cFireFighter::Passed", 2, false));
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(Player().GetMoney(), money + kPay);
    EXPECT_EQ(Earnings(), earnings + kPay);
    EXPECT_EQ(BigMessageCount(), messages + 1);
    EXPECT_EQ(LastBigMessage().textId, kTextEmergencyHandled);
    ASSERT_TRUE(RunUntilEntered(Job(), "firefigher::cFireFighter::DoSetup", kPassedFrames + 10));
    EXPECT_EQ(Job().lastEventIndex, 0);
    EXPECT_EQ(Job().eventIndex, 1);
    EXPECT_EQ(Job().director.kind, kKindBuilding);
    EXPECT_EQ(Job().director.buildingEvent.firesAdded, 7);
    ExpectClock(900);
    ASSERT_TRUE(HandleAndAwaitNext());
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(Job().eventIndex, 2);
    EXPECT_EQ(Job().director.kind, kKindProtest);
    EXPECT_EQ(Job().director.protestEvent.protestersAdded, 5);
    ExpectClock(1200);
}

// On any other island scene 0 has 600 frames; the station is the nearest of
// the two-station table.
TEST_F(FireFighterGameTest, OnAnotherIslandSceneZeroHas600Frames) {
    ASSERT_TRUE(LaunchToScene(kOtherStation));
    EXPECT_NE(Job().island, 2);
    EXPECT_EQ(Job().station, 0);
    EXPECT_EQ(Job().eventIndex, 0);
    EXPECT_EQ(Job().director.kind, kKindCars);
    ExpectClock(600);
}

// The island of the start picks the stations and the scenes: anywhere in
// the west they are island 2's, the nearest station its own; in the north
// the other islands'.
TEST_F(FireFighterGameTest, TheStationAndTheScenesAreThoseOfTheStartsIsland) {
    const struct {
        const char* spot;
        int32_t island;
        int32_t station;
        int32_t baseFrames;
    } cases[] = {
        {"fire-station-2-1", 2, 1, 900},
        {"fire-station-2-2", 2, 2, 900},
        {"fire-station-other-1", 1, 1, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spot);
        ASSERT_TRUE(LaunchToScene(c.spot));
        EXPECT_EQ(Job().island, c.island);
        EXPECT_EQ(Job().station, c.station);
        ASSERT_EQ(Job().director.kind, kKindCars);
        const sFixedVector scene = SceneFor(c.island, 0).position;
        EXPECT_EQ(Job().director.carEvent.approach.scenePosition.x, scene.x);
        EXPECT_EQ(Job().director.carEvent.approach.scenePosition.y, scene.y);
        ExpectClock(c.baseFrames);
        EndJob();
    }
}

// Medals at levels 3, 6 and 10, never lowered; a level of 255 stays 255;
// from level 10 the scene is drawn.
TEST_F(FireFighterGameTest, MedalsRiseAtThreeSixAndTenAndTheLevelStopsAt255) {
    // The game's first medals of the job (the tests run in their order).
    ASSERT_EQ(GetActivityMedalLevel(kMedalActivity), 0);
    cProgressRecord::SetFireFighterValue(2);
    ASSERT_TRUE(LaunchToScene(kOtherStation));
    EXPECT_EQ(Job().eventIndex, 2);
    ASSERT_TRUE(HandleAndAwaitNext());
    EXPECT_EQ(Level(), 3);
    EXPECT_EQ(GetActivityMedalLevel(kMedalActivity), 1);
    cProgressRecord::SetFireFighterValue(5);
    ASSERT_TRUE(HandleAndAwaitNext());
    EXPECT_EQ(GetActivityMedalLevel(kMedalActivity), 2);
    cProgressRecord::SetFireFighterValue(9);
    ASSERT_TRUE(HandleAndAwaitNext());
    EXPECT_EQ(Level(), 10);
    EXPECT_EQ(GetActivityMedalLevel(kMedalActivity), 3);
    // Drawn now: never the scene just handled unless every draw hits it.
    const int32_t drawn = Job().eventIndex;
    EXPECT_GE(drawn, 0);
    EXPECT_LT(drawn, kScenesPerGroup);
    cProgressRecord::SetFireFighterValue(2);
    ASSERT_TRUE(HandleAndAwaitNext());
    EXPECT_EQ(Level(), 3);
    EXPECT_EQ(GetActivityMedalLevel(kMedalActivity), 3);
    EXPECT_EQ(Job().lastEventIndex, drawn);
    cProgressRecord::SetFireFighterValue(255);
    ASSERT_TRUE(HandleAndAwaitNext());
    EXPECT_EQ(Level(), 255);
}

// En route: leaving the truck hides the marker and route and starts the
// countdown; getting back shows them again. The arrival circle counts only
// in the truck.
TEST_F(FireFighterGameTest, TheTruckLeftAndRegainedAndTheArrivalCircle) {
    ASSERT_TRUE(LaunchToScene(kOtherStation));
    ASSERT_TRUE(SceneMarkerShown());
    LeaveTruck();
    ASSERT_TRUE(RunUntilEntered(Job(), "firefigher::cFireFighter::LeftFiretruck", 5));
    EXPECT_FALSE(SceneMarkerShown());
    EXPECT_EQ(Job().inTruck, 0);
    EXPECT_EQ(Job().outOfTruck.active, 1);
    // On foot inside the circle: not on scene.
    const sFixedVector scene = Job().director.carEvent.approach.scenePosition;
    Player().SetPosition({scene.x + Fixed(20.0), scene.y, scene.z}, 1);
    Runner().RunFrames(5);
    EXPECT_EQ(Job().director.carEvent.approach.onScene, 0);
    Player().SetPosition(PlanPoint(kOtherStation), 1);
    Runner().RunFrames(2);
    EnterTruck();
    ASSERT_TRUE(RunUntilEntered(Job(), "firefigher::cFireFighter::BackInTruck", 2, false));
    EXPECT_EQ(Job().inTruck, 1);
    EXPECT_TRUE(SceneMarkerShown());
    // In the truck into the circle: on scene, the marker gone.
    Mark(Job().director.carEvent);
    Job().fireTruck.SetPosition({scene.x + Fixed(30.0), scene.y, scene.z}, 0, 1);
    ASSERT_TRUE(RunUntilEntered(Job().director.carEvent, "firefigher::cBurningCarEvent::BlipCars", 10, false));
    EXPECT_EQ(Job().director.carEvent.approach.onScene, 1);
    EXPECT_FALSE(SceneMarkerShown());
}

// On foot when an emergency is due: the countdown, and the scene once the
// player is back in the truck.
TEST_F(FireFighterGameTest, OnFootAtTheSetUpTheCountdownRunsAndGettingInSetsTheSceneUp) {
    ASSERT_TRUE(Launch(kOtherStation));
    ASSERT_TRUE(RunUntilEntered(Job(), "firefigher::cFireFighter::DoPreSetupWait", 100));
    LeaveTruck();
    ASSERT_TRUE(RunUntilEntered(Job(), "firefigher::cFireFighter::DoSetup", kIntroFrames + 5));
    EXPECT_EQ(Job().outOfTruck.active, 1);
    EXPECT_FALSE(SceneMarkerShown());
    EnterTruck();
    ASSERT_TRUE(RunUntilEntered(Job(), "firefigher::cFireFighter::DoSetup", 2, false));
    EXPECT_EQ(Job().inTruck, 1);
    EXPECT_EQ(Job().director.kind, kKindCars);
    EXPECT_TRUE(SceneMarkerShown());
}

// En route: the scene's marker, the route labelled by the kind and the
// scene's text as the objective.
TEST_F(FireFighterGameTest, EnRouteEveryKindShowsItsMarkerRouteAndText) {
    struct sCase {
        int32_t level;
        int32_t kind;
        int32_t routeText;
    };
    constexpr sCase kCases[] = {
        {0, kKindCars, kTextRouteCars},
        {1, kKindBuilding, kTextRouteBuilding},
        {2, kKindProtest, kTextRouteProtest},
        {3, kKindCarsAndVehicles, kTextRouteVehicles},
    };
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.level);
        cProgressRecord::SetFireFighterValue(static_cast<uint8_t>(c.level));
        ASSERT_TRUE(LaunchToScene(kOtherStation));
        const sScene& scene = SceneFor(Job().island, c.level);
        EXPECT_EQ(Job().director.kind, c.kind);
        EXPECT_TRUE(SceneMarkerShown());
        EXPECT_TRUE(IsRoutedTo(scene.position, c.routeText));
        EXPECT_TRUE(IsObjective(scene.text));
        EndJob();
        EXPECT_FALSE(Radar().Route().IsActive());
    }
}

// A scene's dressing: its area's path nodes off while it runs (and the
// network's as before after it), a scene without an area touching none; the parked vehicles, the
// random car of damage state 2 at health 50.
TEST_F(FireFighterGameTest, TheDressingSwitchesTheAreasNodesOffAndParksItsVehicles) {
    const auto nodesOff = [] {
        int32_t count = 0;
        AINodeData& nodes = StaticAINodes();
        for (int32_t i = 0; i < nodes.NodeCount(); ++i) {
            count += nodes.Node(static_cast<uint32_t>(i)).IsSwitchedOff() ? 1 : 0;
        }
        return count;
    };
    const int32_t before = nodesOff();
    cProgressRecord::SetFireFighterValue(0);
    ASSERT_TRUE(LaunchToScene(kOtherStation));
    EXPECT_EQ(nodesOff(), before);
    EndJob();
    cProgressRecord::SetFireFighterValue(4);
    ASSERT_TRUE(LaunchToScene(kOtherStation));
    ASSERT_TRUE(SceneFor(Job().island, 4).nodesOff);
    const auto* area = dynamic_cast<const sAreaPrimitive*>(Job().director.scene.area.GetPrimitive());
    ASSERT_NE(area, nullptr);
    EXPECT_NE(area->shape & sAreaPrimitive::kNodesOff, 0);
    EXPECT_GE(nodesOff(), before);
    EndJob();
    EXPECT_EQ(nodesOff(), before);
    cProgressRecord::SetFireFighterValue(3);
    ASSERT_TRUE(LaunchToScene(kOtherStation));
    const cSceneSetting& dressing = Job().director.scene;
    // The two service vehicles; the random car when the zone gave one.
    ASSERT_GE(dressing.vehicleCount, 2);
    if (dressing.vehicleCount == 3) {
        Vehicle random;
        random.Assign(dressing.vehicles[2]);
        EXPECT_EQ(random.GetHealth(), 50);
    }
    EndJob();
}

// A building scene whose tanker still burns finishes only with the tanker.
TEST_F(FireFighterGameTest, ABuildingWithABurningTankerFinishesWithTheTankersLastFire) {
    cProgressRecord::SetFireFighterValue(9);
    ASSERT_TRUE(LaunchToScene(kIsland2Start));
    cBurningBuildingEvent& building = Job().director.buildingEvent;
    ASSERT_EQ(Job().director.kind, kKindBuilding);
    ASSERT_EQ(building.tankersAdded, 1);
    for (cFireObject& fire : building.fires) {
        if (fire.burning != 0) fire.FireOut();
    }
    Runner().RunFrames(2);
    EXPECT_EQ(building.approach.finished, 0);
    EXPECT_EQ(Level(), 9);
    Mark(Job());
    for (cFireObject& fire : building.tankers[0].fires) {
        if (fire.burning != 0) fire.FireOut();
    }
    ASSERT_TRUE(RunUntilEntered(Job(), "firefigher::cFireFighter::Passed", 2, false));
    EXPECT_EQ(Level(), 10);
}

// The ends by their table.
TEST_F(FireFighterGameTest, OutOfTimeAtACarSceneEndsBehindTheFadeAtTheStation) {
    ASSERT_TRUE(LaunchToScene(kOtherStation));
    const sFixedVector station = StationsFor(Job().island)[static_cast<size_t>(Job().station)].position;
    ASSERT_TRUE(RunOutOfTime());
    PreserveCar(Job().fireTruck);
    ASSERT_TRUE(PreservedCar().Equals(Job().fireTruck));
    ASSERT_TRUE(RunUntilEntered(Job(), "firefigher::cFireFighter::EventHasCleanedUp", 60));
    // The truck let go by the keeper of the player's car.
    EXPECT_FALSE(PreservedCar().Equals(Job().fireTruck));
    EXPECT_FALSE(Player().GetVehicle().IsValid());
    EXPECT_LE(SceneDistance(Player().GetPosition(), station), Fixed(3.0));
    EXPECT_EQ(Job().director.failReason, kFailOutOfTime);
    ExpectEnd(3, kTextOutOfTimeAtFire);
}

TEST_F(FireFighterGameTest, OutOfTimeAtAProtestAndAProtesterKilled) {
    cProgressRecord::SetFireFighterValue(2);
    ASSERT_TRUE(LaunchToScene(kOtherStation));
    ASSERT_EQ(Job().director.kind, kKindProtest);
    ASSERT_TRUE(RunOutOfTime());
    ExpectEnd(3, kTextOutOfTimeAtProtest);

    cProgressRecord::SetFireFighterValue(2);
    ASSERT_TRUE(LaunchToScene(kOtherStation));
    Job().director.protestEvent.protesters[0].OnDead();
    ExpectEnd(3, kTextProtesterKilled);
}

TEST_F(FireFighterGameTest, OutOfTheTruckTooLong) {
    ASSERT_TRUE(LaunchToScene(kOtherStation));
    LeaveTruck();
    // Ten shown seconds, the report at once after them.
    ExpectEnd(3, kTextOutOfTruckTooLong);
}

TEST_F(FireFighterGameTest, DeathArrestTheTrucksLossAndQuit) {
    ASSERT_TRUE(LaunchToScene(kOtherStation));
    KillPlayer();
    ExpectEnd(0, 0);
    ASSERT_TRUE(LaunchToScene(kOtherStation));
    BustPlayer();
    ExpectEnd(0, 0);
    ASSERT_TRUE(LaunchToScene(kOtherStation));
    Job().fireTruck.Explode();
    ExpectEnd(0, 0);
    ASSERT_TRUE(LaunchToScene(kOtherStation));
    Quit();
    ExpectEnd(1, 0);
}

// A second failure while the first is handled changes nothing: the fade
// clean-up goes on to its one report.
TEST_F(FireFighterGameTest, ASecondFailureChangesNothing) {
    ASSERT_TRUE(LaunchToScene(kOtherStation));
    ASSERT_TRUE(RunOutOfTime());
    ASSERT_TRUE(RunUntilEntered(Job().director, "firefigher::cEvent::FadeOutThenClean", 30));
    Job().LeftForTooLong();
    Job().PlayerDead();
    EXPECT_EQ(Job().failKind, kFailOutOfTime);
    ExpectEnd(3, kTextOutOfTimeAtFire);
}

// Death during the intro reports at once and gives back the state flags,
// the PDA option byte, the vehicle sound hold and the fade.
TEST_F(FireFighterGameTest, DeathDuringTheIntroGivesBackWhatTheIntroTook) {
    ASSERT_TRUE(Launch(kOtherStation));
    ASSERT_TRUE(RunUntilEntered(Job(), "firefigher::cFireFighter::DoPreSetupWait", 100));
    EXPECT_EQ(PdaOptionByte(), 0);
    EXPECT_FALSE(SoundManager().IsEngineSoundOn());
    KillPlayer();
    Runner().RunFrames(1);
    EXPECT_EQ(PdaOptionByte(), 1);
    EXPECT_TRUE(SoundManager().IsEngineSoundOn());
    ExpectEnd(0, 0);
    ExpectScreenClear();
}

// The truck lost early in the intro: the report at once, and the intro's
// bars gone with it (a slide would stop with them up where the end puts
// the player under the still covering fade), and its fade.
TEST_F(FireFighterGameTest, TheTrucksLossDuringTheIntroTakesTheBarsDown) {
    ASSERT_TRUE(Launch(kOtherStation, true));
    ASSERT_TRUE(RunUntilEntered(Job(), "firefigher::cFireFighter::DoPreSetupWait", 100));
    Runner().RunFrames(50);
    const cPlayerCamManager& cameras = PlayerTable().Get(0)->CamManager();
    EXPECT_GT(cameras.GetLetterboxAmount(), 0.0f);
    ASSERT_TRUE(FireWait(Job(), "firefigher::cFireFighter::FiretruckDead"));
    ExpectEnd(0, 0);
    EXPECT_EQ(cameras.GetLetterboxAmount(), 0.0f);
    ExpectScreenClear();
}

}  // namespace
