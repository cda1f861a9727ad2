// CRND_CH01 (Selma) through the mission kit on the sample world: the walk
// of the first encounter to her place and its outro, the follower of the
// second shaken off or killed, the runs derived from each, the fail rows,
// the chatter's rules, and the encounter frame seen through this module:
// the scene of each encounter, an encounter she lacks, the progress byte
// and the character adopted or made. One game serves the program (or its
// shard).

#include "missions/random_chars/RndCh01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProgressRecord.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using rndch01::cRND_CH01;

constexpr uint32_t kSeed = 43;
constexpr uint32_t kMissionId = 892;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 900;
constexpr uint32_t kStoryMission = 945;
constexpr int32_t kUnit = 4096;
// A byte never written.
constexpr uint8_t kNotMet = 0x80;

cRND_CH01* Mission() { return rndch01::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sFixedVector Start(int32_t encounter) { return rndchar::EncounterStart(rndch01::kModule, encounter); }
sFixedVector Offset(const sFixedVector& at, int32_t dx, int32_t dy) {
    return {at.x + dx * kUnit, at.y + dy * kUnit, at.z};
}
// Where each encounter is launched from: 4 units east of her start, as the
// encounter manager walks the player up.
sFixedVector LaunchSpot(int32_t encounter) { return Offset(Start(encounter), 4, 0); }

sKitStep Await(std::string_view state, int32_t limit = 600) {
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

// Whether the pause screen's message list holds the text: the objectives go
// there, the characters' spoken lines do not.
bool IsLogged(const uint16_t* text) { return text != nullptr && FindBriefEntry(text) != nullptr; }
bool IsLogged(uint32_t textId) { return IsLogged(ScriptTextById(textId)); }

const Ped& Selma() {
    static const Ped kNone;
    cRND_CH01* mission = Mission();
    return mission != nullptr ? mission->character : kNone;
}

// The walk done at once: she stands at her place with the player beside her.
bool BringSelmaHome() {
    if (!Selma().IsValid()) return false;
    Player().SetPosition(Offset(rndch01::kDestination, 3, 0));
    return Selma().SetPosition(rndch01::kDestination, 1);
}
bool KillSelma() { return Selma().IsValid() && Selma().Kill(false); }
// More than 150 units from her.
bool RunFromSelma() {
    if (!Selma().IsValid()) return false;
    return Player().SetPosition(Offset(Selma().GetPosition(), 160, 0));
}
// More than 40 units from her, with the camera following the player away.
bool ShakeOffSelma() {
    if (!Selma().IsValid()) return false;
    return Player().SetPosition(Offset(Selma().GetPosition(), 70, 0));
}

std::vector<sKitStep> WalkSteps() {
    return {Await("cRND_CH01::Start_Mission_0", kLaunchFrames), Frames(10), Act(BringSelmaHome),
            Await("cRND_CH01::Passed", kLaunchFrames)};
}
std::vector<sKitStep> FollowerShakenOff() {
    return {Await("cRND_CH01::Start_Mission_1", kLaunchFrames), Frames(10), Act(ShakeOffSelma),
            Await("cRND_CH01::LOST", 60), Await("cRND_CH01::Passed", 300)};
}
std::vector<sKitStep> FollowerKilled() {
    return {Await("cRND_CH01::Start_Mission_1", kLaunchFrames), Frames(10), Act(KillSelma),
            Await("cRND_CH01::Passed", 5)};
}
std::vector<sKitStep> WalkLost() {
    return {Await("cRND_CH01::Start_Mission_0", kLaunchFrames), Frames(10), Act(RunFromSelma), Frames(10)};
}
std::vector<sKitStep> WalkDead() {
    return {Await("cRND_CH01::Start_Mission_0", kLaunchFrames), Frames(10), Act(KillSelma), Frames(10)};
}
std::vector<sKitStep> NoSuchEncounter() { return {Frames(10)}; }

class RndCh01Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        MissionDirector().SetMissionDone(kStoryMission);
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    // On foot, not wanted, at the encounter's launch spot, no restart
    // offered, Selma's byte as given.
    static void Neutral(int32_t encounter, uint8_t progress) {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        MissionDirector().RefreshWorld();
        RestPlayerAt(*sRunner, LaunchSpot(encounter), kNeutralFrames);
        cProgressRecord::SetRandomCharResult(0, progress);
    }

    static sKitMission MissionOf(std::vector<sKitStep> steps, int32_t encounter, const sKitReport& report) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        mission.launchParam = encounter;
        return mission;
    }

    // The module started through the director for the encounter.
    static bool Launch(int32_t encounter) {
        SetLaunchParam(encounter);
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames && Mission() == nullptr; ++i) sRunner->RunFrames(1);
        return Mission() != nullptr;
    }
    static bool Reached(std::string_view state, int32_t frames) {
        cRND_CH01* mission = Mission();
        return mission != nullptr && AwaitStateEntries(*sRunner, *mission, state, frames);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
};

std::unique_ptr<cHeadlessScriptRunner> RndCh01Test::sRunner;
std::vector<sKitStep> RndCh01Test::sSteps;

// The walk: the first encounter's scene, the one pass, her byte 0 to 1 and
// the director's 50 (the kit checks the pay against the table).
TEST_F(RndCh01Test, TheWalkPassesOnceAndPays) {
    Neutral(0, kNotMet);
    const int32_t money = Player().GetMoney();
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunPass(MissionOf(WalkSteps(), 0, {true, 0, 0}), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(0), 1);
    EXPECT_EQ(Player().GetMoney() - money, 50);
    for (const char* scene : {"CSS_RND_CH01_1_INTRO.seq", "CSS_RND_CH01_1_OUTRO.seq"}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
    EXPECT_EQ(std::ranges::find(trace.scenes, "CSS_RND_CH01_2_INTRO.seq"), trace.scenes.end());
}

// The second encounter passes as she is shaken off (150 frames after the
// line that says so) or at once when she dies; her byte 1 to 2 and
// nothing paid. There is no outro.
struct sFollowerRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
};

class RndCh01FollowerTest : public RndCh01Test, public ::testing::WithParamInterface<sFollowerRow> {};

TEST_P(RndCh01FollowerTest, PassesWithoutPay) {
    Neutral(1, 1);
    const int32_t money = Player().GetMoney();
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunPass(MissionOf(GetParam().steps(), 1, {true, 0, 0}), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(0), 2);
    EXPECT_EQ(Player().GetMoney(), money);
    EXPECT_NE(std::ranges::find(trace.scenes, "CSS_RND_CH01_2_INTRO.seq"), trace.scenes.end());
    EXPECT_EQ(std::ranges::find(trace.scenes, "CSS_RND_CH01_1_OUTRO.seq"), trace.scenes.end());
}

INSTANTIATE_TEST_SUITE_P(Rows, RndCh01FollowerTest,
                         ::testing::Values(sFollowerRow{"ShakenOff", FollowerShakenOff},
                                           sFollowerRow{"Killed", FollowerKilled}),
                         [](const ::testing::TestParamInfo<sFollowerRow>& info) { return std::string(info.param.name); });

// The shaken-off pass waits 150 frames after the line.
TEST_F(RndCh01Test, TheShakenOffPassWaits150Frames) {
    Neutral(1, 1);
    ASSERT_TRUE(Launch(1));
    ASSERT_TRUE(Reached("cRND_CH01::Start_Mission_1", kLaunchFrames));
    sRunner->RunFrames(10);
    ASSERT_TRUE(ShakeOffSelma());
    ASSERT_TRUE(Reached("cRND_CH01::LOST", 60));
    EXPECT_TRUE(IsObjectiveShown(1347));
    EXPECT_FALSE(IsLogged(1347)) << "her parting line is not an objective";
    EXPECT_FALSE(AwaitEndReport(*sRunner, 140).has_value()) << "not before the wait is over";
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 40);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{true, 0, 0}));
    sRunner->RunFrames(kNeutralFrames);
}

// The fail rows: the escort's kinds and an encounter she does not have.
// Each leaves her byte as it was.
struct sFailRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    int32_t encounter;
    sKitReport report;
};

class RndCh01FailTest : public RndCh01Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(RndCh01FailTest, EndsWithItsReportAndKeepsTheByte) {
    const sFailRow& row = GetParam();
    const uint8_t before = static_cast<uint8_t>(row.encounter > 1 ? 2 : row.encounter);
    Neutral(row.encounter > 1 ? 0 : row.encounter, before);
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunPass(MissionOf(row.steps(), row.encounter, row.report));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(0), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, RndCh01FailTest,
                         ::testing::Values(sFailRow{"Lost", WalkLost, 0, {false, 3, 1378}},
                                           sFailRow{"Dead", WalkDead, 0, {false, 3, 1377}},
                                           sFailRow{"NoSuchEncounter", NoSuchEncounter, 2, {false, 0, 0}},
                                           sFailRow{"NegativeEncounter", NoSuchEncounter, -1, {false, 0, 0}}),
                         [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// The character: one standing at the start is adopted; with none there
// one is made at the start point and heading.
TEST_F(RndCh01Test, AFoundCharacterIsAdoptedAMissingOneMade) {
    Neutral(0, 0);
    Ped standing = creation::CreatePed(6, rndch01::kVariant, 0);
    ASSERT_TRUE(standing.IsValid());
    standing.SetPosition(Offset(Start(0), 1, 1), 1);
    // Left to the world, as the encounter manager leaves her at the launch.
    const cEntity* entity = standing.GetEntity();
    standing.Reset();
    ASSERT_TRUE(Launch(0));
    ASSERT_NE(Mission(), nullptr);
    EXPECT_EQ(Mission()->character.GetEntity(), entity);
    EndMission(false, 0, 0);
    sRunner->RunFrames(kNeutralFrames);

    Neutral(1, 1);
    ASSERT_TRUE(Launch(1));
    ASSERT_NE(Mission(), nullptr);
    const Ped& made = Mission()->character;
    ASSERT_TRUE(made.IsValid());
    EXPECT_EQ(made.GetPedType(), 6);
    EXPECT_EQ(made.GetPedVariant(), rndch01::kVariant);
    EXPECT_LE(DistanceSquared(made.GetPosition(), Start(1)), int64_t{kUnit} * kUnit);
    EXPECT_EQ(made.GetHeading(), 90);
    EndMission(false, 0, 0);
    sRunner->RunFrames(kNeutralFrames);
}

// Chatter in the walk: a line once the time has come, within 20 units,
// both on foot; a line over 130 characters holds 300 frames (the next one
// 360 on), a short one 210 (270 on); nothing farther off or with only one
// of them seated.
TEST_F(RndCh01Test, ChatterKeepsItsDistanceAndItsTimes) {
    Neutral(0, 0);
    ASSERT_TRUE(Launch(0));
    ASSERT_TRUE(Reached("cRND_CH01::Start_Mission_0", kLaunchFrames));
    cRND_CH01* mission = Mission();
    ASSERT_NE(mission, nullptr);
    ASSERT_GT(GetTextLength(1364), 130);
    ASSERT_LE(GetTextLength(1363), 130);
    // Far off (25 units) nothing is said, however long one waits.
    const auto keepAt = [&](int32_t dx, int32_t frames) {
        for (int32_t i = 0; i < frames; ++i) {
            Player().SetPosition(Offset(mission->character.GetPosition(), dx, 0));
            sRunner->RunFrames(1);
        }
    };
    keepAt(25, 240);
    EXPECT_EQ(mission->cursorA, 1363);
    // Near her the first line comes, short: the next 270 frames on.
    const int32_t cursor = mission->cursorA;
    for (int32_t i = 0; i < 30 && mission->cursorA == cursor; ++i) keepAt(3, 1);
    ASSERT_EQ(mission->cursorA, 1364);
    EXPECT_TRUE(IsObjectiveShown(1363));
    EXPECT_FALSE(IsLogged(1363)) << "her lines are not objectives";
    EXPECT_TRUE(IsLogged(1331)) << "the escort's take text is";
    EXPECT_EQ(mission->nextChatter - static_cast<int32_t>(ScriptFrameCounter()), 270);
    keepAt(3, 280);
    ASSERT_EQ(mission->cursorA, 1365) << "the long line came";
    EXPECT_GT(mission->nextChatter - static_cast<int32_t>(ScriptFrameCounter()), 300);
    EXPECT_LE(mission->nextChatter - static_cast<int32_t>(ScriptFrameCounter()), 360);
    EndMission(false, 0, 0);
    sRunner->RunFrames(kNeutralFrames);
}

// Every run each pass gives (deaths, arrests, scenes tapped, held and
// missing, waits fired at random), in chunks that the shards share.
class RndCh01RunsTest : public RndCh01Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 8;

TEST_P(RndCh01RunsTest, TheDerivedRunsEndCleanly) {
    for (const int32_t encounter : {0, 1}) {
        Neutral(encounter, static_cast<uint8_t>(encounter));
        const sKitMission mission =
            MissionOf(encounter == 0 ? WalkSteps() : FollowerShakenOff(), encounter, {true, 0, 0});
        cMissionKit::sPassTrace trace;
        const std::vector<std::string> pass = cMissionKit(*sRunner).RunPass(mission, &trace);
        ASSERT_TRUE(pass.empty()) << JoinedFailures(pass);
        const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, trace);
        const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
        Neutral(encounter, static_cast<uint8_t>(encounter));
        const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(mission, runs);
        EXPECT_TRUE(failures.empty()) << "encounter " << encounter << "\n" << JoinedFailures(failures);
    }
}

INSTANTIATE_TEST_SUITE_P(Chunks, RndCh01RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
