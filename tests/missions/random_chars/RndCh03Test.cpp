// CRND_CH03 (Tommy) through the mission kit on the sample world: the car
// stolen from its driver and delivered, with Tommy's drive-off through the
// bookend or behind the fade; the wanted level shaken off; the fail rows,
// the runs derived from each pass. One game serves the program (or its
// shard).

#include "missions/random_chars/RndCh03.h"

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
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using rndch03::cRND_CH03;

// Drives one mission in a headless game and checks how it ends. Builder functions put together
// lists of steps, which the row tables pair with an encounter and an expected result. The fixture
// turns a list into a kit mission and the kit plays it, so the test bodies only compare the
// report, the progress byte, the money and the scenes. The game is static and shared, so Neutral
// has to run before each launch to undo what the last run left. The small actions look the mission
// up afresh each time, since it exists only while it runs.
constexpr uint32_t kSeed = 59;
constexpr uint32_t kMissionId = 894;
constexpr int32_t kNeutralFrames = 30;
// An upper limit for the launch and for the long waits, not a fixed wait: the loops stop as soon
// as their condition holds.
constexpr int32_t kLaunchFrames = 900;
constexpr uint32_t kStoryMission = 945;
// Positions are fixed point with 4096 to the unit, so an offset of 4 units adds 16384 to a
// coordinate.
constexpr int32_t kUnit = 4096;
constexpr int32_t kProgressIndex = 2;

// Null until the launched mission is up and again once it has gone, so the actions below test it
// before they touch a member.
cRND_CH03* Mission() { return rndch03::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sFixedVector Start(int32_t encounter) { return rndchar::EncounterStart(rndch03::kModule, encounter); }
// Takes whole units and leaves the height as it was; the product must fit in 32 bits.
sFixedVector Offset(const sFixedVector& at, int32_t dx, int32_t dy) {
    return {at.x + dx * kUnit, at.y + dy * kUnit, at.z};
}
sFixedVector LaunchSpot(int32_t encounter) { return Offset(Start(encounter), 4, 0); }

sKitStep Await(std::string_view state, int32_t limit = 600) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
// Takes a plain function pointer, which can carry no values. That is why each action finds the
// mission by itself and why fixed arguments get small wrappers such as FirstHit.
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }

// Sends a one-point hit with the player as attacker. False means that the handle no longer leads
// to an entity, so the calling action reports failure too.
bool Damage(const Entity& entity) {
    cEntity* target = entity.GetEntity();
    if (target == nullptr) return false;
    sDamageInfo damage;
    damage.amount = 1;
    damage.attacker = Player().GetEntity();
    target->OnDamaged(damage);
    return true;
}

// Close behind the car, as a chase keeps him.
sFixedVector BehindTheTarget() {
    // Given to a step as a function, not as a point: the list is built before the mission exists,
    // and the car moves between one step and the next. Without a valid target the origin comes
    // back.
    cRND_CH03* mission = Mission();
    if (mission == nullptr || !mission->hijack.target.IsValid()) return {0, 0, 0};
    return Offset(mission->hijack.target.GetPosition(), 6, 0);
}
sFixedVector TargetPosition() {
    cRND_CH03* mission = Mission();
    return mission != nullptr && mission->hijack.target.IsValid() ? mission->hijack.target.GetPosition()
                                                                  : sFixedVector{0, 0, 0};
}

// Whether the pause screen's message list holds the text.
bool IsLogged(uint32_t textId) {
    // Ids resolve to text pointers first; an id with no text counts as not logged.
    const uint16_t* text = ScriptTextById(textId);
    return text != nullptr && FindBriefEntry(text) != nullptr;
}

// Changes nothing: as an action it only makes the step list notice a car that was not created.
bool TargetMade() {
    cRND_CH03* mission = Mission();
    return mission != nullptr && mission->car.IsValid();
}
bool KillTommy() {
    cRND_CH03* mission = Mission();
    return mission != nullptr && mission->tommy.IsValid() && mission->tommy.Kill(false);
}
bool HitTheCar() {
    cRND_CH03* mission = Mission();
    return mission != nullptr && Damage(mission->car);
}
// The hit comes first, and if it fails the player stays where he is. Only then is he put 300 units
// away along x, measured from where the car stands after the hit.
bool RunFromTheCar() {
    cRND_CH03* mission = Mission();
    if (mission == nullptr || !mission->car.IsValid() || !Damage(mission->car)) return false;
    return Player().SetPosition(Offset(mission->car.GetPosition(), 300, 0));
}
// The hits that make the driver speed up, then bail out.
bool HitTheCarTo(int32_t health) {
    // The health is set directly and the one-point hit follows, so the mission gets a damage event
    // with the health already near the wanted value. Wearing the car down by hits alone would take
    // many more steps.
    cRND_CH03* mission = Mission();
    return mission != nullptr && mission->car.IsValid() && mission->car.SetHealth(health) && Damage(mission->car);
}
bool FirstHit() { return HitTheCarTo(250); }
bool SecondHit() { return HitTheCarTo(190); }
bool ThirdHit() { return HitTheCarTo(140); }
bool ExplodeTheCar() {
    cRND_CH03* mission = Mission();
    return mission != nullptr && mission->car.IsValid() && mission->car.Explode();
}
// Into the harbour by the fifth character's jump: the hijack fails with the
// car still whole.
bool SinkTheCar() {
    cRND_CH03* mission = Mission();
    // The point is in raw fixed-point values: -30720 / 4096 puts the car 7.5 units below height
    // zero.
    return mission != nullptr && mission->car.IsValid() &&
           mission->car.SetPosition({1422254, 4297441, -30720}, 0, 1);
}
bool HeadTheCar(int32_t heading) {
    // Turns the vehicle the player sits in, not the mission's car handle, so it returns false
    // until he has got in.
    const Vehicle car = Player().GetVehicle();
    return car.IsValid() && car.SetHeading(heading);
}
bool LinedUp() { return HeadTheCar(265); }
bool Across() { return HeadTheCar(90); }

// The bookend's records while the outro begins: the player and Tommy when
// the scene was in place, none behind the fade.
int32_t gBookendRecords = -1;
bool NoteBookend() {
    // Keeps the highest count of all the samples. With readings of 2, 0 and 0 it stays 2, so
    // records that are cleared while the outro plays on are not lost. It also lifts the starting
    // -1 to 0, which tells "looked and found none" from "did not look".
    gBookendRecords = std::max(gBookendRecords, CutsceneBookend().RecordCount());
    return true;
}

// The common start of the car runs. The five frames after the state is entered come before the
// check that the car exists, and the teleport needs that car for its point.
std::vector<sKitStep> ToTheCar() {
    return {Await("cRND_CH03::Start_Mission_0", kLaunchFrames), Frames(5), Act(TargetMade),
            {.kind = eKitStep::kTeleport, .pointOf = BehindTheTarget}};
}
// The driver worn out of his car, which the player then takes.
std::vector<sKitStep> IntoTheCar() {
    // The three hits go down through 250, 190 and 140. Each of the first two is followed by two
    // frames for the mission to react and by a new teleport, because the car drives on and would
    // leave the player behind. The player gets in only after the driver has reached his attack
    // state and had 30 more frames.
    std::vector<sKitStep> steps = ToTheCar();
    steps.insert(steps.end(), {Act(FirstHit), Frames(2), {.kind = eKitStep::kTeleport, .pointOf = BehindTheTarget},
                               Act(SecondHit), Frames(2), {.kind = eKitStep::kTeleport, .pointOf = BehindTheTarget},
                               Act(ThirdHit), Await("cHijack::State_AttackPlayer", 90), Frames(30),
                               {.kind = eKitStep::kEnterVehicleAt, .pointOf = TargetPosition}});
    return steps;
}
// The heading is the only thing that differs between the two car passes. It is set once the player
// has the car and before the drive to the drop-off, so that it is in place when the outro begins.
// The bookend is sampled about 2, 32 and 92 frames into the outro.
std::vector<sKitStep> CarSteps(bool (*heading)()) {
    std::vector<sKitStep> steps = IntoTheCar();
    steps.insert(steps.end(), {
                               Await("cRND_CH03::Start_Mission_0A", 30), Act(heading),
                               {.kind = eKitStep::kDriveTo, .point = rndch03::kDropOff},
                               Await("cRND_CH03::PlayOutro", 30), Frames(2), Act(NoteBookend), Frames(30), Act(NoteBookend), Frames(60), Act(NoteBookend),
                               Await("cRND_CH03::Passed", kLaunchFrames)});
    return steps;
}
std::vector<sKitStep> CarLinedUp() { return CarSteps(LinedUp); }
std::vector<sKitStep> CarAcross() { return CarSteps(Across); }
// The limit of 400 leaves room for the more than 150 frames at level 0 that the mission wants
// before it passes.
std::vector<sKitStep> WantedSteps() {
    return {Await("cRND_CH03::Start_Mission_1", kLaunchFrames), Frames(5), {.kind = eKitStep::kWantedLevel, .value = 0},
            Await("cRND_CH03::Passed", 400)};
}
// Tommy's death fails the first encounter but not this one: he is killed before the level is
// cleared, and the pass must still come.
std::vector<sKitStep> WantedTommyDead() {
    return {Await("cRND_CH03::Start_Mission_1", kLaunchFrames), Act(KillTommy), Frames(10),
            {.kind = eKitStep::kWantedLevel, .value = 0}, Await("cRND_CH03::Passed", 400)};
}
std::vector<sKitStep> TommyDead() {
    return {Await("cRND_CH03::Start_Mission_0", kLaunchFrames), Act(KillTommy), Frames(10)};
}
std::vector<sKitStep> CarLost() {
    std::vector<sKitStep> steps = ToTheCar();
    steps.insert(steps.end(), {Act(RunFromTheCar), Frames(5)});
    return steps;
}
// The car is hit once by the player and given two frames before it blows up, so the loss comes
// during a chase already begun.
std::vector<sKitStep> CarDestroyed() {
    std::vector<sKitStep> steps = ToTheCar();
    steps.insert(steps.end(), {Act(HitTheCar), Frames(2), Act(ExplodeTheCar), Frames(10)});
    return steps;
}
std::vector<sKitStep> CarSunk() {
    std::vector<sKitStep> steps = ToTheCar();
    steps.insert(steps.end(), {Act(SinkTheCar), Frames(20)});
    return steps;
}
// Here the player has already taken the car. He is put out of it before the explosion, so that the
// run ends over the car and not over him.
std::vector<sKitStep> CarDestroyedOnTheWay() {
    std::vector<sKitStep> steps = IntoTheCar();
    steps.insert(steps.end(), {Await("cRND_CH03::Start_Mission_0A", 30), {.kind = eKitStep::kVehicleOut},
                               Frames(5), Act(ExplodeTheCar), Frames(10)});
    return steps;
}
// Waits for no state, since an encounter outside 0 and 1 has none to enter; the kit is left to see
// the report.
std::vector<sKitStep> NoSuchEncounter() { return {Frames(10)}; }

// Base of every suite in this file. Its members are static, so the tests of a suite work on the
// same game and see each other's leftovers unless Neutral clears them.
class RndCh03Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // On failure ASSERT_TRUE returns at once, so the lines below do not run without a started
        // game.
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        MissionDirector().SetMissionDone(kStoryMission);
        WarmUpTheBookend();
    }
    // The bookend makes its fade the first time it falls back on it and
    // keeps it: a run whose bookend falls back first would find one more
    // process than its launch did. One fallback here, before any run.
    static void WarmUpTheBookend() {
        cCutsceneBookend& bookend = CutsceneBookend();
        bookend.Reset();
        // The record wants the player 200 units from where he stands, which the bookend cannot
        // match, so it takes the fade.
        bookend.AddRecord(Player(), Offset(Player().GetPosition(), 200, 0), 0, true);
        bookend.Start(sCallbackHandle{}, 1, true, -1, false, false, false);
        // Waits for the fade to close, at most 120 frames, then gives it 90 more to finish before
        // the record is dropped. Without the last Reset the first test would start with a record
        // in the bookend.
        for (int32_t i = 0; i < 120 && !bookend.IsFaded(); ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(90);
        bookend.Reset();
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    // The order matters: an offered restart is withdrawn first, then the world is refreshed, then
    // the player rests near the encounter's start. The progress byte is written after those frames
    // have run, so the launch finds exactly this value.
    static void Neutral(int32_t encounter, uint8_t progress) {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        MissionDirector().RefreshWorld();
        RestPlayerAt(*sRunner, LaunchSpot(encounter), kNeutralFrames);
        cProgressRecord::SetRandomCharResult(kProgressIndex, progress);
        gBookendRecords = -1;
    }
    static sKitMission MissionOf(std::vector<sKitStep> steps, int32_t encounter, const sKitReport& report) {
        // The list is moved into a static member so that it outlives this call. The next call
        // replaces it, so only the mission built last has its steps here.
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(kMissionId, sSteps, report);
        mission.launchParam = encounter;
        return mission;
    }
    // For tests that drive the mission themselves instead of through the kit. The parameter has to
    // be set before the request, as it chooses the encounter.
    static bool Launch(int32_t encounter) {
        SetLaunchParam(encounter);
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames && Mission() == nullptr; ++i) sRunner->RunFrames(1);
        return Mission() != nullptr;
    }
    // The count is the total number of entries since the mission began, so waiting for a second
    // visit to a state means asking for 2, not 1.
    static bool Reached(std::string_view state, int32_t frames, uint32_t count = 1) {
        cRND_CH03* mission = Mission();
        return mission != nullptr && AwaitStateEntries(*sRunner, *mission, state, frames, count);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
};

std::unique_ptr<cHeadlessScriptRunner> RndCh03Test::sRunner;
std::vector<sKitStep> RndCh03Test::sSteps;

// Each pass raises the byte once: the first pays the director's 100, the
// second nothing; the car's outro comes through the bookend when Tommy and
// the car are lined up, else behind the fade.
struct sPassRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    int32_t encounter;
    // Money the run must add, compared as a difference, so the player's balance beforehand does
    // not matter.
    int32_t paid;
    const char* intro;
    // Null for a pass that has no outro; the scene check then skips it.
    const char* outro;
    int32_t bookendRecords;
};

class RndCh03PassTest : public RndCh03Test, public ::testing::WithParamInterface<sPassRow> {};

TEST_P(RndCh03PassTest, PassesOnceAndPaysTheFirstTime) {
    const sPassRow& row = GetParam();
    // The byte starts equal to the encounter, the value at which that encounter is next: encounter
    // 1 starts from 1 and must leave 2.
    Neutral(row.encounter, static_cast<uint8_t>(row.encounter));
    // Read after Neutral, so that anything the reset does to the balance stays out of the
    // difference.
    const int32_t money = Player().GetMoney();
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunPass(MissionOf(row.steps(), row.encounter, {true, 0, 0}), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(kProgressIndex), row.encounter + 1);
    EXPECT_EQ(Player().GetMoney() - money, row.paid);
    for (const char* scene : {row.intro, row.outro}) {
        if (scene != nullptr) {
            EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
        }
    }
    // The wanted rows expect -1 because their steps have no NoteBookend, so the value set by
    // Neutral must still stand.
    EXPECT_EQ(gBookendRecords, row.bookendRecords);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RndCh03PassTest,
    ::testing::Values(
        sPassRow{"CarLinedUp", CarLinedUp, 0, 100, "CSS_RND_CH03_1_INTRO.seq", "CSS_RND_CH03_1_OUTRO.seq", 2},
        sPassRow{"CarAcross", CarAcross, 0, 100, "CSS_RND_CH03_1_INTRO.seq", "CSS_RND_CH03_1_OUTRO.seq", 0},
        sPassRow{"Wanted", WantedSteps, 1, 0, "CSS_RND_CH03_2_INTRO.seq", nullptr, -1},
        sPassRow{"WantedTommyDead", WantedTommyDead, 1, 0, "CSS_RND_CH03_2_INTRO.seq", nullptr, -1}),
    [](const ::testing::TestParamInfo<sPassRow>& info) { return std::string(info.param.name); });

struct sFailRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    int32_t encounter;
    // Whether the mission passed, then how it ended, with the id of the fail text last; 0 there
    // means no text.
    sKitReport report;
};

class RndCh03FailTest : public RndCh03Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(RndCh03FailTest, EndsWithItsReportAndKeepsTheByte) {
    const sFailRow& row = GetParam();
    // Encounter 2 does not exist, so it is clamped for the set-up only: the byte becomes 2 and the
    // player rests at the start of encounter 1. The launch itself still gets the unclamped 2.
    const auto before = static_cast<uint8_t>(std::clamp(row.encounter, 0, 2));
    Neutral(std::clamp(row.encounter, 0, 1), before);
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunPass(MissionOf(row.steps(), row.encounter, row.report));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(kProgressIndex), before);
}

// The sunk car ends without a fail text, unlike the two exploded ones, because there the hijack
// fails before the car counts as destroyed.
INSTANTIATE_TEST_SUITE_P(Rows, RndCh03FailTest,
                         ::testing::Values(sFailRow{"TommyDead", TommyDead, 0, {false, 3, 1341}},
                                           sFailRow{"CarLost", CarLost, 0, {false, 3, 1343}},
                                           sFailRow{"CarDestroyed", CarDestroyed, 0, {false, 3, 1342}},
                                           sFailRow{"CarDestroyedOnTheWay", CarDestroyedOnTheWay, 0, {false, 3, 1342}},
                                           sFailRow{"CarSunk", CarSunk, 0, {false, 0, 0}},
                                           sFailRow{"NoSuchEncounter", NoSuchEncounter, 2, {false, 0, 0}}),
                         [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// The wanted level back to 0: 150 frames are not yet enough, and a new
// level sets it to 2 again; only more than 150 frames at 0 with the screen
// lit pass.
TEST_F(RndCh03Test, TheWantedLevelMustStayAtZeroForMoreThan150Frames) {
    Neutral(1, 1);
    ASSERT_TRUE(Launch(1));
    ASSERT_TRUE(Reached("cRND_CH03::Start_Mission_1", kLaunchFrames));
    sRunner->RunFrames(2);
    EXPECT_TRUE(IsLogged(1338)) << "the encounter's objective";
    EXPECT_EQ(Player().GetWantedLevel(), rndch03::kWantedLevel);
    Player().SetWantedLevel(0, false, false, false);
    ASSERT_TRUE(Reached("cRND_CH03::State_WaitSomeTime", 10));
    sRunner->RunFrames(140);
    EXPECT_EQ(StateEntries(*Mission(), "cRND_CH03::Passed"), 0u);
    // Breaks the wait after about 140 frames at zero, shortly before it would have passed.
    Player().SetWantedLevel(1, false, false, true);
    // The second entry to the state shows that the mission went back and did not merely raise the
    // level.
    ASSERT_TRUE(Reached("cRND_CH03::Start_Mission_1", 5, 2));
    sRunner->RunFrames(2);
    EXPECT_EQ(Player().GetWantedLevel(), rndch03::kWantedLevel) << "set back to 2";
    Player().SetWantedLevel(0, false, false, false);
    ASSERT_TRUE(Reached("cRND_CH03::State_WaitSomeTime", 10, 2));
    // If the count had gone on from the first wait, 140 + 148 = 288 frames would have passed long
    // ago. No pass after 148 shows that it started again from nothing.
    sRunner->RunFrames(148);
    EXPECT_EQ(StateEntries(*Mission(), "cRND_CH03::Passed"), 0u);
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 20);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{true, 0, 0}));
    // Lets the mission go away by itself, so that the next test does not find it still running.
    for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
}

// Every run each pass gives, in chunks that the shards share.
class RndCh03RunsTest : public RndCh03Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 8;

// Each chunk plays the whole pass itself, because the runs are derived from its trace, and then
// takes only its own share of them.
TEST_P(RndCh03RunsTest, TheDerivedRunsEndCleanly) {
    for (const int32_t encounter : {0, 1}) {
        Neutral(encounter, static_cast<uint8_t>(encounter));
        sKitMission mission = MissionOf(encounter == 0 ? CarLinedUp() : WantedSteps(), encounter, {true, 0, 0});
        // A death or an arrest inside the outros' long stretches, where a
        // pass would otherwise come for a player out of play.
        mission.stretchRuns = 2;
        cMissionKit::sPassTrace trace;
        const std::vector<std::string> pass = cMissionKit(*sRunner).RunPass(mission, &trace);
        // Without a clean pass the trace is no basis for further runs, so the test stops here,
        // leaving out any encounter still to come.
        ASSERT_TRUE(pass.empty()) << JoinedFailures(pass);
        const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, trace);
        const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
        // The pass raised the byte and moved the player, so both are put back before the derived
        // runs.
        Neutral(encounter, static_cast<uint8_t>(encounter));
        const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(mission, runs);
        EXPECT_TRUE(failures.empty()) << "encounter " << encounter << "\n" << JoinedFailures(failures);
    }
}

// Range leaves out its upper end, giving chunks 0 to 7, one for each share that ShardOf makes.
INSTANTIATE_TEST_SUITE_P(Chunks, RndCh03RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
