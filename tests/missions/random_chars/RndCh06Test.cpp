// CRND_CH06 (the bus depot) through the mission kit on the sample world:
// the escort to the depot with its outro at the bus, the bus stood there
// once as the player nears the depot, the fail rows, the outro's skip path,
// the depot's car generators after the end, and the runs derived from the
// pass. One game serves the program (or its shard).

#include "missions/random_chars/RndCh06.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "engine/core/SectorGrid.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using rndch06::cRND_CH06;

constexpr uint32_t kSeed = 61;
constexpr uint32_t kMissionId = 897;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 900;
constexpr uint32_t kStoryMission = 947;
constexpr int32_t kUnit = 4096;
constexpr uint32_t kProgressIndex = 5;
// The ped task kind of an attack.
constexpr int32_t kKillTask = 0;

cRND_CH06* Mission() { return rndch06::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sFixedVector Offset(const sFixedVector& at, int32_t dx, int32_t dy) {
    return {at.x + dx * kUnit, at.y + dy * kUnit, at.z};
}
sFixedVector LaunchSpot() { return Offset(rndch06::kContactPoint, 4, 0); }

sKitStep Await(std::string_view state, int32_t limit = 600) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }

bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

const Ped& Contact() {
    static const Ped kNone;
    cRND_CH06* mission = Mission();
    return mission != nullptr ? mission->contact : kNone;
}

// 40 units north of the depot (inside the bus trigger's 75), the contact
// beside the player so that he is not left behind.
sFixedVector NearTheDepot() { return Offset(rndch06::kDepot, 0, 40); }
bool WalkToNearTheDepot() {
    if (!Contact().IsValid()) return false;
    Player().SetPosition(NearTheDepot());
    return Contact().SetPosition(Offset(NearTheDepot(), 2, 0), 1);
}
bool WalkToFromTheDepot(int32_t units) {
    if (!Contact().IsValid()) return false;
    Player().SetPosition(Offset(rndch06::kDepot, 0, units));
    return Contact().SetPosition(Offset(rndch06::kDepot, 2, units), 1);
}
// The contact 6 units from the depot (inside the raised 7, outside the
// escort's own 5), the player beside him.
bool BringContactToTheDepot() {
    if (!Contact().IsValid()) return false;
    Player().SetPosition(Offset(rndch06::kDepot, 8, 0));
    return Contact().SetPosition(Offset(rndch06::kDepot, 6, 0), 1);
}
bool KillContact() { return Contact().IsValid() && Contact().Kill(false); }
bool RunFromContact() {
    if (!Contact().IsValid()) return false;
    return Player().SetPosition(Offset(Contact().GetPosition(), 160, 0));
}

std::vector<sKitStep> EscortSteps() {
    return {Await("cRND_CH06::State_Mission", kLaunchFrames),
            Frames(10),
            Act(WalkToNearTheDepot),
            Frames(5),
            Act(BringContactToTheDepot),
            Await("cRND_CH06::MissionPassed", kLaunchFrames)};
}
std::vector<sKitStep> ContactDead() {
    return {Await("cRND_CH06::State_Mission", kLaunchFrames), Frames(10), Act(KillContact), Frames(20)};
}
std::vector<sKitStep> ContactLost() {
    return {Await("cRND_CH06::State_Mission", kLaunchFrames), Frames(10), Act(RunFromContact), Frames(20)};
}

bool CarGeneratorsOffAt(const sFixedVector& point) {
    return SectorGrid().IsSwitchedOff(cSectorGrid::kSwitchCarGenerators, WorldToSector(point.x, point.y));
}

class RndCh06Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        MissionDirector().SetMissionDone(kStoryMission);
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        MissionDirector().RefreshWorld();
        RestPlayerAt(*sRunner, LaunchSpot(), kNeutralFrames);
        cProgressRecord::SetRandomCharResult(kProgressIndex, 0);
    }
    static sKitMission MissionOf(std::vector<sKitStep> steps, const sKitReport& report) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }
    static bool Launch() {
        SetLaunchParam(0);
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames && Mission() == nullptr; ++i) sRunner->RunFrames(1);
        return Mission() != nullptr;
    }
    // The mission entered the state count times within the frames, still
    // running (it is looked up each frame: an end reaps it).
    static bool Reached(std::string_view state, int32_t frames, uint32_t count = 1) {
        for (int32_t i = 0; i <= frames; ++i) {
            if (Mission() == nullptr) return false;
            if (StateEntries(*Mission(), state) >= count) return true;
            sRunner->RunFrames(1);
        }
        return false;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
};

std::unique_ptr<cHeadlessScriptRunner> RndCh06Test::sRunner;
std::vector<sKitStep> RndCh06Test::sSteps;

// The contact 6 units from the depot passes the escort; the outro plays at
// the bus; one pass raises the byte, and the director pays its 10.
TEST_F(RndCh06Test, TheEscortToTheDepotPassesOncePaying10) {
    Neutral();
    const int32_t money = Player().GetMoney();
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(MissionOf(EscortSteps(), {true, 0, 0}), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(kProgressIndex), 1);
    EXPECT_EQ(Player().GetMoney() - money, 10);
    for (const char* scene : {"CSS_RND_CH06_1_INTRO.seq", "CSS_RND_CH06_1_OUTRO.seq"}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
    EXPECT_NE(std::ranges::find(trace.states, "cOutro::EndOfCutscene"), trace.states.end());
}

struct sFailRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    sKitReport report;
};

class RndCh06FailTest : public RndCh06Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(RndCh06FailTest, EndsWithItsReportAndKeepsTheByte) {
    const sFailRow& row = GetParam();
    Neutral();
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(MissionOf(row.steps(), row.report));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(kProgressIndex), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, RndCh06FailTest,
                         ::testing::Values(sFailRow{"ContactDead", ContactDead, {false, 3, 1333}},
                                           sFailRow{"ContactLost", ContactLost, {false, 3, 1334}}),
                         [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// The bus stands at its stand once the player comes within 75 units of the
// depot, and only once: leaving and coming back places no second one. A
// bus destroyed before the outro leaves the contact nothing to attack, and
// the encounter still passes; the depot's car generators, off while the bus
// stood there, work again afterwards.
TEST_F(RndCh06Test, TheBusIsPlacedOnceAndTheDepotGetsItsCarsBack) {
    Neutral();
    ASSERT_FALSE(CarGeneratorsOffAt(rndch06::kBusStand));
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(Reached("cRND_CH06::State_Mission", kLaunchFrames));
    sRunner->RunFrames(10);
    ASSERT_NE(Mission(), nullptr);
    ASSERT_TRUE(WalkToFromTheDepot(80));
    sRunner->RunFrames(10);
    EXPECT_FALSE(Mission()->busPlaced) << "80 units out is not near";
    ASSERT_TRUE(WalkToNearTheDepot());
    sRunner->RunFrames(10);
    ASSERT_TRUE(Mission()->busPlaced);
    ASSERT_TRUE(Mission()->bus.IsValid());
    const cEntity* first = Mission()->bus.GetEntity();
    EXPECT_LT(DistanceSquared(Mission()->bus.GetPosition(), rndch06::kBusStand), int64_t{kUnit} * kUnit);
    EXPECT_TRUE(CarGeneratorsOffAt(rndch06::kBusStand));
    ASSERT_TRUE(WalkToFromTheDepot(120));
    sRunner->RunFrames(10);
    ASSERT_TRUE(WalkToNearTheDepot());
    sRunner->RunFrames(10);
    EXPECT_EQ(Mission()->bus.GetEntity(), first) << "a second approach places no second bus";

    ASSERT_TRUE(Mission()->bus.Explode());
    sRunner->RunFrames(5);
    ASSERT_TRUE(BringContactToTheDepot());
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, kLaunchFrames);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{true, 0, 0}));
    for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
    sRunner->RunFrames(kNeutralFrames);
    EXPECT_FALSE(CarGeneratorsOffAt(rndch06::kBusStand));
}

// The played outro walks the contact from his mark towards the bus and
// sets him on it (the bus is his only target).
TEST_F(RndCh06Test, TheOutroSetsTheContactOnTheBus) {
    Neutral();
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(Reached("cRND_CH06::State_Mission", kLaunchFrames));
    sRunner->RunFrames(10);
    ASSERT_TRUE(WalkToNearTheDepot());
    sRunner->RunFrames(5);
    ASSERT_TRUE(Mission()->bus.IsValid());
    ASSERT_TRUE(BringContactToTheDepot());
    int64_t nearest = DistanceSquared(rndch06::kContactMark, rndch06::kByTheBus);
    const int64_t start = nearest;
    bool attacked = false;
    for (int32_t i = 0; i < kLaunchFrames && Mission() != nullptr; ++i) {
        const rndch06::cOutro& outro = Mission()->outro;
        if (Up(outro.contact)) {
            nearest = std::min(nearest, DistanceSquared(outro.contact.GetPosition(), rndch06::kByTheBus));
            attacked = attacked || (Up(outro.bus) && outro.contact.HasTask(kKillTask, true));
        }
        sRunner->RunFrames(1);
    }
    EXPECT_LT(nearest, start);
    EXPECT_TRUE(attacked);
    sRunner->RunFrames(kNeutralFrames);
}

// The outro ends a played scene through 27 or 28 into EndOfCutscene, and a
// tapped, held or missing one through 29 into SkipCutscene, whose fade
// ends it without that state; each passes.
TEST_F(RndCh06Test, TheOutrosSkipPathTakesTapsAndMissingFiles) {
    for (const cMissionKit::eRun kind : {cMissionKit::eRun::kPass, cMissionKit::eRun::kSceneTapped,
                                         cMissionKit::eRun::kSceneHeld, cMissionKit::eRun::kSceneMissing}) {
        SCOPED_TRACE(static_cast<int32_t>(kind));
        Neutral();
        const sKitMission mission = MissionOf(EscortSteps(), {true, 0, 0});
        cMissionKit::sRun run;
        run.kind = kind;
        run.subject = "CSS_RND_CH06_1_OUTRO.seq";
        cMissionKit::sPassTrace trace;
        const std::vector<std::string> failures = cMissionKit(*sRunner).Run(mission, run, &trace);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        const bool ended = std::ranges::find(trace.states, "cOutro::EndOfCutscene") != trace.states.end();
        EXPECT_EQ(ended, kind == cMissionKit::eRun::kPass);
        EXPECT_NE(std::ranges::find(trace.states, "cRND_CH06::MissionPassed"), trace.states.end());
    }
}

// Every run the pass gives (deaths and arrests after each state, the
// scenes tapped, held and missing, the random waits), in chunks that the
// shards share.
class RndCh06RunsTest : public RndCh06Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 8;

TEST_P(RndCh06RunsTest, TheDerivedRunsEndCleanly) {
    Neutral();
    const sKitMission mission = MissionOf(EscortSteps(), {true, 0, 0});
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> pass = cMissionKit(*sRunner).RunPass(mission, &trace);
    ASSERT_TRUE(pass.empty()) << JoinedFailures(pass);
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, trace);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    Neutral();
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(mission, runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, RndCh06RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
