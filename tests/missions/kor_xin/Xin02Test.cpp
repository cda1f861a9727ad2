// XIN_02 through the mission kit on the sample world: the car taken by the
// contact's yard, the police lost, the car driven to the marker by Kenzo's
// and the outro; the runs derived from it; the fail rows; the wanted
// message's once-per-entry rule, the car lost in the intro and in the
// outro, and the reward. One game serves the program (or its shard).

#include "missions/kor_xin/XIN02.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/peds/Player.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using xin02::cXIN_02;

constexpr uint32_t kSeed = 41;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1500;
constexpr std::array<uint32_t, 2> kPrerequisites{945, 1006};

// On foot south of the contact's yard, clear of the intro's area.
constexpr sFixedVector kLaunchSpot = xin02::At(380.0, -300.0);

cXIN_02* Mission() { return xin02::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sKitStep Await(std::string_view state, int32_t limit = 60) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// 20 units west of the car, within its leash.
sFixedVector BesideCar() {
    cXIN_02* mission = Mission();
    sFixedVector at = mission != nullptr && mission->car.IsValid() ? mission->car.GetPosition() : xin02::kCarPoint;
    return {at.x - 20 * kFixedOne, at.y, 0};
}
// West of it by the units given: 80 beyond the leash, 70 within.
sFixedVector WestOfCar(int32_t units) {
    cXIN_02* mission = Mission();
    sFixedVector at = mission != nullptr && mission->car.IsValid() ? mission->car.GetPosition() : xin02::kCarPoint;
    return {at.x - units * kFixedOne, at.y, 0};
}
sFixedVector FarFromCar() { return WestOfCar(80); }
sFixedVector WithinLeashOfCar() { return WestOfCar(70); }

bool ExplodeCar() {
    cXIN_02* mission = Mission();
    return mission != nullptr && mission->car.IsValid() && mission->car.Explode();
}
// The car's death without a blast, so that the player sitting in it lives.
bool KillCar() {
    cXIN_02* mission = Mission();
    if (mission == nullptr || !mission->car.IsValid()) return false;
    cEntity* car = mission->car.GetEntity();
    return car != nullptr && car->Kill();
}
// The car dies under the player, who is then put beside the wreck (a
// player left sitting in a wreck is no world the kit compares): the car's
// report comes first.
bool KillCarUnderThePlayer() {
    if (!KillCar()) return false;
    const sFixedVector at = Player().GetPosition();
    return Player().WarpOutOfVehicleTo({at.x - 4 * kFixedOne, at.y, 0}, 1, 0);
}
// The car lost while the player is dead: the car's report comes with the
// player already wasted.
bool KillPlayerThenLoseCar() {
    cXIN_02* mission = Mission();
    if (mission == nullptr || !Player().Kill(false)) return false;
    mission->Fail_XinDead();
    return true;
}

std::vector<sKitStep> ToGetInCar() { return {Await("cXIN_02::GetInCar", kLaunchFrames)}; }

std::vector<sKitStep> ToDrive() {
    std::vector<sKitStep> steps = ToGetInCar();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kEnterVehicleAt, .point = xin02::kCarPoint},
                                  Await("cXIN_02::LoseWantedLevel"),
                                  {.kind = eKitStep::kWantedLevel, .value = 0},
                                  Await("cXIN_02::DriveToKenzos"),
                              });
    return steps;
}

std::vector<sKitStep> ToOutro() {
    std::vector<sKitStep> steps = ToDrive();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kDriveTo, .point = xin02::kDestination},
                                  Await("cXIN_02::PlayOutro"),
                              });
    return steps;
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = ToOutro();
    steps.push_back(Await("cOutro::Over", kLaunchFrames));
    return steps;
}

class Xin02Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        for (uint32_t id : kPrerequisites) MissionDirector().SetMissionDone(id);
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, at the launch spot, no restart offered.
    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        const ScriptPlayer& player = Player();
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        MissionDirector().RefreshWorld();
        MissionDirector().RefreshLaunchers(true);
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames);
    }

    static sKitMission Steps() { return MissionOf(PassSteps(), {true, 0, 0}); }
    static sKitMission MissionOf(std::vector<sKitStep> steps, const sKitReport& report) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(xin02::kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }
    static std::vector<std::string> RunSteps(std::vector<sKitStep> steps, const sKitReport& report) {
        return cMissionKit(*sRunner).RunPass(MissionOf(std::move(steps), report));
    }

    static cXIN_02* LaunchTo(std::string_view state) {
        sRunner->RequestMission(xin02::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cXIN_02* mission = Mission();
            if (mission != nullptr && StateEntries(*mission, state) > 0) return mission;
        }
        return nullptr;
    }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        ClearGpsRouteNow();
        Neutral();
    }
    static bool EnterTheCar(cXIN_02& mission) {
        auto* car = dynamic_cast<cVehicle*>(mission.car.GetEntity());
        if (car == nullptr || !EnterAsAPlayerGetsIn(car)) return false;
        sRunner->RunFrames(3);
        return true;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> Xin02Test::sRunner;
std::vector<sKitStep> Xin02Test::sSteps;
cMissionKit::sPassTrace Xin02Test::sTrace;

// The pass: one report (1, 0, 0), both scenes played, the drive begun once.
TEST_F(Xin02Test, ThePassDeliversTheCar) {
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    EXPECT_EQ(count("cXIN_02::DriveToKenzos"), 1) << ::testing::PrintToString(trace.states);
    EXPECT_EQ(count("cXIN_02::IntroOver"), 1);
    for (const char* scene : {xin02::kIntroScene, xin02::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// Objective 1329 comes once per entry into the car: a later rise of the
// wanted level in the car goes back to losing it without the message, and
// getting out and in again shows it once more. Out of the car the marker
// is on it with objective 1328; at level 0 in the car the drive begins.
TEST_F(Xin02Test, TheWantedMessageComesOncePerEntry) {
    cXIN_02* mission = LaunchTo("cXIN_02::GetInCar");
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->destinationMarker.IsValid()) << "the car is marked";
    ASSERT_TRUE(EnterTheCar(*mission));
    EXPECT_EQ(StateEntries(*mission, "cXIN_02::LoseWantedLevel"), 1u);
    EXPECT_TRUE(IsObjectiveShown(1329));
    EXPECT_EQ(mission->wantedMessagePending, 0);
    ClearAllObjectives();
    Player().SetWantedLevel(3, false, true, true);
    sRunner->RunFrames(3);
    EXPECT_GE(StateEntries(*mission, "cXIN_02::LoseWantedLevel"), 2u);
    EXPECT_FALSE(IsObjectiveShown(1329)) << "not again without a new entry";
    Player().WarpOutOfVehicleTo(BesideCar(), 1, 0);
    sRunner->RunFrames(3);
    EXPECT_TRUE(mission->destinationMarker.IsValid());
    EXPECT_TRUE(IsObjectiveShown(1328));
    ASSERT_TRUE(EnterTheCar(*mission));
    EXPECT_TRUE(IsObjectiveShown(1329)) << "a new entry shows it again";
    const uint32_t drives = StateEntries(*mission, "cXIN_02::DriveToKenzos");
    Player().SetWantedLevel(0, false, false, true);
    sRunner->RunFrames(5);
    EXPECT_EQ(StateEntries(*mission, "cXIN_02::DriveToKenzos"), drives + 1) << "the level dropped in the car";
    EndByHand();
}

// The outro's end finds the player on foot: the pass goes out at once;
// seated, it goes out as he leaves his vehicle.
TEST_F(Xin02Test, TheOutroEndedOnFootPassesAtOnce) {
    cXIN_02* mission = LaunchTo("cXIN_02::GetInCar");
    ASSERT_NE(mission, nullptr);
    ASSERT_FALSE(Player().GetVehicle().IsValid());
    const size_t before = ScriptProbe().MissionEnds().size();
    mission->OutroOver();
    ASSERT_EQ(ScriptProbe().MissionEnds().size(), before + 1) << "in the same call";
    const sProbeMissionEnd& end = ScriptProbe().MissionEnds().back();
    EXPECT_EQ((sKitReport{end.passed, end.kind, end.textId}), (sKitReport{true, 0, 0}));
    EndByHand();
}

TEST_F(Xin02Test, TheOutroEndedSeatedPassesAsHeLeaves) {
    cXIN_02* mission = LaunchTo("cXIN_02::GetInCar");
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(EnterTheCar(*mission));
    mission->OutroOver();
    EXPECT_FALSE(AwaitEndReport(*sRunner, 1).has_value()) << "not while he sits in the car";
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 12);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{true, 0, 0}));
    EndByHand();
}

// A car wrecked while the intro plays fails nothing: the intro's end makes
// a new one, and only then do the watchers arm.
bool CarReplaced();
std::vector<sKitStep> CarWreckedInIntro() {
    return {
        Await("cIntro::IntroSetupFinished", kLaunchFrames),
        Act(ExplodeCar),
        Await("cXIN_02::GetInCar", kLaunchFrames),
        Act(CarReplaced),
        {.kind = eKitStep::kKill},
    };
}
bool CarReplaced() {
    cXIN_02* mission = Mission();
    return mission != nullptr && mission->car.IsValid() && mission->car.IsAlive() &&
           StateEntries(*mission, "cXIN_02::Fail_XinDead") == 0;
}

// The fail rows, each its own run to its one report.
struct sFailRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    sKitReport report;
};

std::vector<sKitStep> CarDestroyed() {
    std::vector<sKitStep> steps = ToGetInCar();
    steps.insert(steps.end(), {{.kind = eKitStep::kTeleport, .pointOf = BesideCar}, Frames(2), Act(ExplodeCar), Frames(5)});
    return steps;
}
std::vector<sKitStep> BeyondTheLeash() {
    std::vector<sKitStep> steps = ToGetInCar();
    steps.insert(steps.end(), {{.kind = eKitStep::kTeleport, .pointOf = FarFromCar}, Frames(10)});
    return steps;
}
std::vector<sKitStep> WithinTheLeash() {
    std::vector<sKitStep> steps = ToGetInCar();
    steps.insert(steps.end(),
                 {{.kind = eKitStep::kTeleport, .pointOf = WithinLeashOfCar}, Frames(30), {.kind = eKitStep::kKill}});
    return steps;
}
std::vector<sKitStep> CarLostWhileWasted() {
    std::vector<sKitStep> steps = ToGetInCar();
    steps.insert(steps.end(), {Act(KillPlayerThenLoseCar), Frames(5)});
    return steps;
}
// The car dies under the player as the outro plays, once its screen is up:
// the run ends with the outro's hold on the controls, which the give-back
// at the reap returns (the kit judges the world after it).
std::vector<sKitStep> CarLostInOutro() {
    std::vector<sKitStep> steps = ToOutro();
    steps.insert(steps.end(), {{.kind = eKitStep::kAwaitApp, .value = cCutsceneBookend::kSequenceScreenApp, .limit = 30},
                               Act(KillCarUnderThePlayer),
                               Frames(5)});
    return steps;
}

class Xin02FailTest : public Xin02Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(Xin02FailTest, EndsWithItsOneReport) {
    const std::vector<std::string> failures = RunSteps(GetParam().steps(), GetParam().report);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Xin02FailTest,
    ::testing::Values(sFailRow{"CarDestroyed", CarDestroyed, {false, 3, 1333}},
                      sFailRow{"BeyondTheLeash", BeyondTheLeash, {false, 3, 1333}},
                      sFailRow{"WithinTheLeash", WithinTheLeash, {false, 0, 0}},
                      sFailRow{"CarLostWhileWasted", CarLostWhileWasted, {false, 0, 0}},
                      sFailRow{"CarWreckedInIntro", CarWreckedInIntro, {false, 0, 0}},
                      sFailRow{"CarLostInOutro", CarLostInOutro, {false, 3, 1333}}),
    [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// Every run the pass gives, in chunks that the shards share.
class Xin02RunsTest : public Xin02Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 12;

TEST_P(Xin02RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kRunChunks));
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, Xin02RunsTest, ::testing::Range(0, kRunChunks));

// The pass pays its reward of 200 once; in replay it pays nothing. Its own
// suite: a replay's end starts the world again from the game it kept.
class Xin02ReplayTest : public Xin02Test {};

TEST_F(Xin02ReplayTest, ThePassPays200AndNothingInReplay) {
    EXPECT_EQ(MissionRewardCash(xin02::kMissionId), 200u);
    sKitMission mission = Steps();
    mission.replay = true;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace
