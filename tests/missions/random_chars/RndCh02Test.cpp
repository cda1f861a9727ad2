// CRND_CH02 (Giorgio) through the mission kit on the sample world: the bug
// planted by the parked car with its outro through the bookend, the ride to
// his corner with its outro, the runs derived from each, the fail rows, and
// the spot's rules (the heading, driving onto it). One game serves the
// program (or its shard).

#include "missions/random_chars/RndCh02.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/ProgressRecord.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using rndch02::cRND_CH02;

constexpr uint32_t kSeed = 53;
constexpr uint32_t kMissionId = 893;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 900;
constexpr uint32_t kStoryMission = 945;
// World positions are fixed point with 4096 to the unit, so the bare 2048 used in the nudge and in
// the drive onto the spot is half a unit.
constexpr int32_t kUnit = 4096;
constexpr int32_t kCarModel = 2;

// Null while the mission is not running, so the helpers below check it before they touch the car
// or Giorgio.
cRND_CH02* Mission() { return rndch02::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sFixedVector Start(int32_t encounter) { return rndchar::EncounterStart(rndch02::kModule, encounter); }
// Takes dx and dy in whole units and keeps z: an offset of 10 adds 40960 to x. Half units cannot
// be asked for here, which is why NudgeTheCar writes its position out by hand.
sFixedVector Offset(const sFixedVector& at, int32_t dx, int32_t dy) {
    return {at.x + dx * kUnit, at.y + dy * kUnit, at.z};
}
sFixedVector LaunchSpot(int32_t encounter) { return Offset(Start(encounter), 4, 0); }

sKitStep Await(std::string_view state, int32_t limit = 600) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
// The action is a plain function pointer and can capture nothing, so each one looks the mission up
// again at the moment it is called.
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }

// Compares the text on screen with the text of the id by content, not by pointer. The walk stops
// at the first difference or at the end of the shown text, and the last comparison is true only if
// both ended together, so a text that is merely the start of the other does not count.
bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// Whether the pause screen's message list holds the text.
bool IsLogged(const uint16_t* text) { return text != nullptr && FindBriefEntry(text) != nullptr; }
// An id without a text gives null, which the overload above turns into false.
bool IsLogged(uint32_t textId) { return IsLogged(ScriptTextById(textId)); }

// 10 units east of the spot: inside the car's 30-unit round, off the spot.
sFixedVector NearTheCar() { return Offset(rndch02::kSpot, 10, 0); }

// Both the place and the heading count on the spot, so a refused move returns false before the
// heading is touched.
bool StandOnTheSpot(int32_t heading) {
    if (!Player().SetPosition(rndch02::kSpot)) return false;
    return Player().SetHeading(heading);
}
bool StandFacingTheCar() { return StandOnTheSpot(275); }
// Hands the damage straight to the entity with the player as attacker, so no weapon or aim is
// involved. False means there was no entity to hurt.
bool Damage(const Entity& entity, int32_t amount) {
    cEntity* target = entity.GetEntity();
    if (target == nullptr) return false;
    sDamageInfo damage;
    damage.amount = amount;
    damage.attacker = Player().GetEntity();
    target->OnDamaged(damage);
    return true;
}
// Two whole units from the parking point, which the CarPushed rows expect to end the mission.
// Compare NudgeTheCar, a quarter of that distance, which must not.
bool PushTheCar() {
    cRND_CH02* mission = Mission();
    return mission != nullptr && mission->car.IsValid() &&
           mission->car.SetPosition(Offset(rndch02::kCarPoint, 2, 0), 0, 1);
}
bool NudgeTheCar() {
    cRND_CH02* mission = Mission();
    return mission != nullptr && mission->car.IsValid() &&
           mission->car.SetPosition({rndch02::kCarPoint.x + 2048, rndch02::kCarPoint.y, 0}, 0, 1);
}
bool ExplodeTheCar() {
    cRND_CH02* mission = Mission();
    return mission != nullptr && mission->car.IsValid() && mission->car.Explode();
}
// One point of damage is enough: the GiorgioHurt row expects a fail from being hurt, not from his
// death.
bool HurtGiorgio() {
    cRND_CH02* mission = Mission();
    return mission != nullptr && Damage(mission->giorgio, 1);
}
// Giorgio and the player 20 units short of his corner: within the raised
// radius of 25.
bool BringGiorgioNear() {
    // The player goes to 22 units from the corner and Giorgio to 20, so they stand 2 units apart
    // and the move does not part them.
    cRND_CH02* mission = Mission();
    if (mission == nullptr || !mission->giorgio.IsValid()) return false;
    Player().SetPosition(Offset(rndch02::kDestination, 22, 0));
    return mission->giorgio.SetPosition(Offset(rndch02::kDestination, 20, 0), 1);
}
// Measured from where Giorgio stands at that moment, so the gap is 160 units wherever the ride has
// taken him.
bool RunFromGiorgio() {
    cRND_CH02* mission = Mission();
    if (mission == nullptr || !mission->giorgio.IsValid()) return false;
    return Player().SetPosition(Offset(mission->giorgio.GetPosition(), 160, 0));
}

// The common start of the steps of the first encounter that need the car. NearCarMission0 has to
// be entered before a step stands on the spot or touches the car.
std::vector<sKitStep> ToTheSpot() {
    return {Await("cRND_CH02::StartMission0", kLaunchFrames), {.kind = eKitStep::kTeleport, .pointOf = NearTheCar},
            Await("cRND_CH02::NearCarMission0", 30)};
}
// The bug game is not played: once its state has been entered and 10 frames have run, the
// kMiniGameResult step supplies 1 as the result, and the mission must then go on to Passed.
std::vector<sKitStep> BugSteps() {
    std::vector<sKitStep> steps = ToTheSpot();
    steps.insert(steps.end(), {Act(StandFacingTheCar), Await("cRND_CH02::StartBugMiniGame", 30), Frames(10),
                               {.kind = eKitStep::kMiniGameResult, .value = 1},
                               Await("cRND_CH02::Passed", kLaunchFrames)});
    return steps;
}
std::vector<sKitStep> RideSteps() {
    return {Await("cRND_CH02::StartMission1", kLaunchFrames), Frames(10), Act(BringGiorgioNear),
            Await("cRND_CH02::Passed", kLaunchFrames)};
}
// The 40 frames after the push give the mission time to notice it. The harmless nudge is watched
// for the same 40 frames, so the two outcomes can be compared.
std::vector<sKitStep> CarPushed() {
    std::vector<sKitStep> steps = ToTheSpot();
    steps.insert(steps.end(), {Act(PushTheCar), Frames(40)});
    return steps;
}
// Pushes the car while the bug game is running, and expects the same report as a push before it:
// the car must be watched in both states.
std::vector<sKitStep> CarPushedInGame() {
    std::vector<sKitStep> steps = ToTheSpot();
    steps.insert(steps.end(), {Act(StandFacingTheCar), Await("cRND_CH02::StartBugMiniGame", 30), Frames(10),
                               Act(PushTheCar), Frames(40)});
    return steps;
}
std::vector<sKitStep> CarDestroyed() {
    std::vector<sKitStep> steps = ToTheSpot();
    steps.insert(steps.end(), {Act(ExplodeTheCar), Frames(40)});
    return steps;
}
// He is hurt as soon as StartMission0 is entered, with the player not yet near the car, so this
// fail must not depend on reaching it.
std::vector<sKitStep> GiorgioHurt() {
    return {Await("cRND_CH02::StartMission0", kLaunchFrames), Act(HurtGiorgio), Frames(40)};
}
std::vector<sKitStep> GiorgioLost() {
    return {Await("cRND_CH02::StartMission1", kLaunchFrames), Frames(10), Act(RunFromGiorgio), Frames(10)};
}
// Awaits no state, because an encounter he does not have is expected to end with {false, 0, 0}
// without starting a mission state.
std::vector<sKitStep> NoSuchEncounter() { return {Frames(10)}; }

// The tests of a suite share one running game through the static runner, so what one leaves behind
// is still there for the next. Each test therefore starts from Neutral and does not count on the
// order in which they run.
class RndCh02Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        MissionDirector().SetMissionDone(kStoryMission);
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    // Puts back what an earlier run may have changed: a restart on offer, the world, the player's
    // place and the progress byte. Giorgio's byte is at index 1. The encounter must be 0 or 1
    // here, since it also picks the launch spot.
    static void Neutral(int32_t encounter, uint8_t progress) {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        MissionDirector().RefreshWorld();
        RestPlayerAt(*sRunner, LaunchSpot(encounter), kNeutralFrames);
        cProgressRecord::SetRandomCharResult(1, progress);
    }
    // The steps move into the static sSteps so that they live on after this call. The next call
    // overwrites them, so build one mission, finish its runs and only then build another.
    static sKitMission MissionOf(std::vector<sKitStep> steps, int32_t encounter, const sKitReport& report) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        mission.launchParam = encounter;
        return mission;
    }
    // The parameter is set before the request, so that it is in place when the module starts.
    // Frames then run one at a time until the mission exists, or until 900 have passed, which
    // gives false.
    static bool Launch(int32_t encounter) {
        SetLaunchParam(encounter);
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames && Mission() == nullptr; ++i) sRunner->RunFrames(1);
        return Mission() != nullptr;
    }
    static bool Reached(std::string_view state, int32_t frames) {
        cRND_CH02* mission = Mission();
        return mission != nullptr && AwaitStateEntries(*sRunner, *mission, state, frames);
    }
    // Ending is not immediate, so frames run until the mission is gone, 600 at most, before the
    // usual rest. A restart offered by the fail is cancelled last, once it has had time to appear.
    // If the mission has already ended, only the rest and the cancelling are left.
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
};

std::unique_ptr<cHeadlessScriptRunner> RndCh02Test::sRunner;
std::vector<sKitStep> RndCh02Test::sSteps;

// Each encounter passes once: its byte raised, the director's 20 paid
// each time (the kit checks the pay), its scenes played.
struct sPassRow {
    const char* name;
    // A function rather than a ready list, so the steps are built when the test runs and the table
    // of rows stays plain data.
    std::vector<sKitStep> (*steps)();
    int32_t encounter;
    const char* intro;
    const char* outro;
};

class RndCh02PassTest : public RndCh02Test, public ::testing::WithParamInterface<sPassRow> {};

// The byte before the run equals the encounter number and must end one higher: 0 becomes 1 for the
// bug, 1 becomes 2 for the ride. The money is read after Neutral, so the difference covers the run
// alone.
TEST_P(RndCh02PassTest, PassesOncePaying20) {
    const sPassRow& row = GetParam();
    Neutral(row.encounter, static_cast<uint8_t>(row.encounter));
    const int32_t money = Player().GetMoney();
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunPass(MissionOf(row.steps(), row.encounter, {true, 0, 0}), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(1), row.encounter + 1);
    EXPECT_EQ(Player().GetMoney() - money, 20);
    for (const char* scene : {row.intro, row.outro}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RndCh02PassTest,
    ::testing::Values(sPassRow{"Bug", BugSteps, 0, "CSS_RND_CH02_1_INTRO.seq", "CSS_RND_CH02_1_OUTRO.seq"},
                      sPassRow{"Ride", RideSteps, 1, "CSS_RND_CH02_2_INTRO.seq", "CSS_RND_CH02_2_OUTRO.seq"}),
    [](const ::testing::TestParamInfo<sPassRow>& info) { return std::string(info.param.name); });

struct sFailRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    int32_t encounter;
    sKitReport report;
};

class RndCh02FailTest : public RndCh02Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(RndCh02FailTest, EndsWithItsReportAndKeepsTheByte) {
    const sFailRow& row = GetParam();
    // The byte follows the encounter up to 2, while the launch spot stops at 1, the last encounter
    // with a start. For NoSuchEncounter, 2 gives byte 2 at the spot of encounter 1; for encounter
    // 1 both are 1.
    const auto before = static_cast<uint8_t>(std::clamp(row.encounter, 0, 2));
    Neutral(std::clamp(row.encounter, 0, 1), before);
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunPass(MissionOf(row.steps(), row.encounter, row.report));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(1), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, RndCh02FailTest,
                         ::testing::Values(sFailRow{"CarPushed", CarPushed, 0, {false, 3, 1341}},
                                           sFailRow{"CarPushedInTheGame", CarPushedInGame, 0, {false, 3, 1341}},
                                           sFailRow{"CarDestroyed", CarDestroyed, 0, {false, 3, 1340}},
                                           sFailRow{"GiorgioHurt", GiorgioHurt, 0, {false, 3, 1339}},
                                           sFailRow{"GiorgioLost", GiorgioLost, 1, {false, 3, 1342}},
                                           sFailRow{"NoSuchEncounter", NoSuchEncounter, 2, {false, 0, 0}}),
                         [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// On the spot the game starts only facing within 60 degrees of 275; the
// car nudged less than a unit fails nothing; driving onto the spot asks
// him to get out first.
TEST_F(RndCh02Test, TheSpotWantsHimOnFootFacingTheCar) {
    Neutral(0, 0);
    ASSERT_TRUE(Launch(0));
    ASSERT_TRUE(Reached("cRND_CH02::StartMission0", kLaunchFrames));
    Player().SetPosition(NearTheCar());
    ASSERT_TRUE(Reached("cRND_CH02::NearCarMission0", 30));
    // All three lie outside the 60 degrees either side of 275, which run from 215 to 335: 340 is
    // 65 off, 200 is 75 off, and 90 is 175 off the short way round.
    for (const int32_t heading : {90, 200, 340}) {
        SCOPED_TRACE(heading);
        for (int32_t i = 0; i < 20; ++i) {
            // Place and heading are set again before every frame, so the player cannot drift off
            // the spot or turn, and a missing game can only be due to the heading.
            StandOnTheSpot(heading);
            sRunner->RunFrames(1);
        }
        EXPECT_EQ(StateEntries(*Mission(), "cRND_CH02::StartBugMiniGame"), 0u);
        EXPECT_FALSE(IsPdaAppOpen(rndch02::kBugApp));
    }
    // The player was last left facing 340, so the game does not start during these 40 frames and
    // the nudge is judged in the near-car state.
    ASSERT_TRUE(NudgeTheCar());
    sRunner->RunFrames(40);
    EXPECT_EQ(StateEntries(*Mission(), "cRND_CH02::Failed"), 0u) << "half a unit is no push";
    // 45 degrees from 275 and so inside the window: the same spot that refused the other headings
    // now starts the game.
    StandOnTheSpot(230);
    ASSERT_TRUE(Reached("cRND_CH02::StartBugMiniGame", 10));
    // The state is entered before the app is on the screen, so up to 90 frames are allowed for it
    // to open.
    for (int32_t i = 0; i < 90 && GetCurrentPdaApp() != rndch02::kBugApp; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(GetCurrentPdaApp(), rndch02::kBugApp);
    EndByHand();

    // Seated, beside the car: he is asked to get out.
    Neutral(0, 0);
    ASSERT_TRUE(Launch(0));
    ASSERT_TRUE(Reached("cRND_CH02::StartMission0", kLaunchFrames));
    ModelRequest model;
    model.Request(kCarModel);
    // The car is created from the requested model, so the loading has to finish first.
    for (int32_t i = 0; i < 60 && !model.IsLoaded(); ++i) sRunner->RunFrames(1);
    Vehicle own = creation::CreateVehicle(model, 0, -1, 0);
    ASSERT_TRUE(own.IsValid());
    // The car is placed clear of the spot before the player gets in. From then on he is moved by
    // moving the car.
    own.SetPosition(Offset(rndch02::kSpot, 12, 6), 0, 1);
    ASSERT_TRUE(EnterAsAPlayerGetsIn(own.GetEntity()));
    sRunner->RunFrames(2);
    // Two moves, in this order: first 4 units from the spot, near enough for NearCarMission0 but
    // not on it, then half a unit from it, which must lead to ExitVehicleMission0 and not to the
    // game.
    own.SetPosition(Offset(rndch02::kSpot, 0, 4), 0, 1);
    ASSERT_TRUE(Reached("cRND_CH02::NearCarMission0", 30));
    own.SetPosition({rndch02::kSpot.x, rndch02::kSpot.y + 2048, 0}, 0, 1);
    ASSERT_TRUE(Reached("cRND_CH02::ExitVehicleMission0", 30));
    EXPECT_TRUE(IsObjectiveShown(1336));
    // The list keeps earlier objectives, so the two given before must still be there beside the
    // one now shown.
    for (const uint32_t text : {1332u, 1333u, 1336u}) EXPECT_TRUE(IsLogged(text)) << text;
    // The player is put out, away from the spot, before the car is deleted, so that it is not
    // removed with him inside.
    Player().WarpOutOfVehicleTo(Offset(rndch02::kSpot, 8, 8), 1, 0);
    own.Delete(0);
    EndByHand();
}

// The outros end a played scene through 27 or 28 into EndSequence, and a
// tapped, held or missing one through 29 into SkippedEnd, which passes
// without EndSequence.
TEST_F(RndCh02Test, TheOutrosSkipPathTakesTapsAndMissingFiles) {
    const struct {
        int32_t encounter;
        const char* outro;
    } rows[] = {{0, "CSS_RND_CH02_1_OUTRO.seq"}, {1, "CSS_RND_CH02_2_OUTRO.seq"}};
    for (const auto& row : rows) {
        for (const cMissionKit::eRun kind :
             {cMissionKit::eRun::kPass, cMissionKit::eRun::kSceneTapped, cMissionKit::eRun::kSceneMissing}) {
            SCOPED_TRACE(std::string(row.outro) + " run " + std::to_string(static_cast<int32_t>(kind)));
            // Needed for each of the six runs, as a pass raises the byte and leaves the player
            // elsewhere.
            Neutral(row.encounter, static_cast<uint8_t>(row.encounter));
            const sKitMission mission =
                MissionOf(row.encounter == 0 ? BugSteps() : RideSteps(), row.encounter, {true, 0, 0});
            cMissionKit::sRun run;
            run.kind = kind;
            // The subject names the scene that the run's kind is about, here the outro and not the
            // intro.
            run.subject = row.outro;
            cMissionKit::sPassTrace trace;
            const std::vector<std::string> failures = cMissionKit(*sRunner).Run(mission, run, &trace);
            EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
            // The trace holds the outro's own states as well as the mission's, so the path taken
            // can be read from it. Only the plain pass may contain EndSequence, but all three
            // kinds must reach Passed.
            const bool ended = std::ranges::find(trace.states, "cOutro::EndSequence") != trace.states.end();
            EXPECT_EQ(ended, kind == cMissionKit::eRun::kPass);
            EXPECT_NE(std::ranges::find(trace.states, "cRND_CH02::Passed"), trace.states.end());
        }
    }
}

// Every run each pass gives, in chunks that the shards share.
class RndCh02RunsTest : public RndCh02Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 8;

// Each chunk plays the plain pass itself to get the trace, derives the full list of runs from it
// and takes its own share, so no chunk needs another to have run, even in a different shard. The
// pass is asserted because a broken trace would give meaningless runs.
TEST_P(RndCh02RunsTest, TheDerivedRunsEndCleanly) {
    for (const int32_t encounter : {0, 1}) {
        Neutral(encounter, static_cast<uint8_t>(encounter));
        const sKitMission mission = MissionOf(encounter == 0 ? BugSteps() : RideSteps(), encounter, {true, 0, 0});
        cMissionKit::sPassTrace trace;
        const std::vector<std::string> pass = cMissionKit(*sRunner).RunPass(mission, &trace);
        ASSERT_TRUE(pass.empty()) << JoinedFailures(pass);
        const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, trace);
        const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
        // The pass above raised the byte and moved the player, so the start is restored before the
        // derived runs.
        Neutral(encounter, static_cast<uint8_t>(encounter));
        const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(mission, runs);
        EXPECT_TRUE(failures.empty()) << "encounter " << encounter << "\n" << JoinedFailures(failures);
    }
}

// The end of the range is not included, giving chunks 0 to 7. It must use the same constant as
// ShardOf, or some runs would be left out.
INSTANTIATE_TEST_SUITE_P(Chunks, RndCh02RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
