// CRND_CH05 (the escort and the keys) through the mission kit on the
// sample world: the two escorts against the clock with their outros, the
// jump with its safehouse, the pays, the fail rows, the scenes' skip
// bindings, the runs derived from each pass. One game serves the program
// (or its shard).

#include "missions/random_chars/RndCh05.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/SafehouseManager.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/TimeOfDay.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using rndch05::cRND_CH05;

constexpr uint32_t kSeed = 67;
constexpr uint32_t kMissionId = 896;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 900;
constexpr uint32_t kStoryMission = 945;
constexpr int32_t kUnit = 4096;
constexpr int32_t kProgressIndex = 4;

cRND_CH05* Mission() { return rndch05::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sFixedVector Start(int32_t encounter) { return rndchar::EncounterStart(rndch05::kModule, encounter); }
sFixedVector Offset(const sFixedVector& at, int32_t dx, int32_t dy) {
    return {at.x + dx * kUnit, at.y + dy * kUnit, at.z};
}
// East of the contact: the second encounter's contact stands by a
// safehouse door, whose handler would take a player standing there.
sFixedVector LaunchSpot(int32_t encounter) {
    const sFixedVector at = Offset(Start(encounter), 12, 0);
    return {at.x, at.y, 0};
}

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// Whether the pause screen's message list holds the text.
bool IsLogged(const uint16_t* text) { return text != nullptr && FindBriefEntry(text) != nullptr; }
bool IsLogged(uint32_t textId) { return IsLogged(ScriptTextById(textId)); }

sKitStep Await(std::string_view state, int32_t limit = 600) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }

// The player and the contact a few units short of the destination.
bool BringTheContact() {
    cRND_CH05* mission = Mission();
    if (mission == nullptr || !mission->contact.IsValid()) return false;
    Player().SetPosition(Offset(rndch05::kDestination, 4, 0));
    return mission->contact.SetPosition(Offset(rndch05::kDestination, 2, 0), 1);
}
bool KillTheContact() {
    cRND_CH05* mission = Mission();
    return mission != nullptr && mission->contact.IsValid() && mission->contact.Kill(false);
}
bool Respray() {
    PlayerTable().Get(0)->PostPlayerEvent(kPlayerEventResprayed);
    return true;
}
bool ClockToDeadline() {
    cRND_CH05* mission = Mission();
    if (mission == nullptr) return false;
    int32_t time = mission->clock.deadline;
    SetTimeOfDay(time);
    return true;
}
bool RunFromTheContact() {
    cRND_CH05* mission = Mission();
    return mission != nullptr && mission->contact.IsValid() &&
           Player().SetPosition(Offset(mission->contact.GetPosition(), 160, 0));
}

std::vector<sKitStep> EscortSteps(std::string_view start) {
    return {Await(start, kLaunchFrames), Frames(10), Act(BringTheContact), Await("cRND_CH05::DoOutro", 30),
            Await("cRND_CH05::Passed", kLaunchFrames)};
}
std::vector<sKitStep> FirstEscort() { return EscortSteps("cRND_CH05::Start_Mission_0"); }
std::vector<sKitStep> SecondEscort() { return EscortSteps("cRND_CH05::Start_Mission_1"); }
std::vector<sKitStep> TheJump() { return {Await("cRND_CH05::Passed", kLaunchFrames)}; }
std::vector<sKitStep> EscortThen(bool (*act)(), int32_t frames) {
    return {Await("cRND_CH05::Start_Mission_0", kLaunchFrames), Frames(10), Act(act), Frames(frames)};
}
std::vector<sKitStep> ContactDead() { return EscortThen(KillTheContact, 10); }
std::vector<sKitStep> Resprayed() { return EscortThen(Respray, 10); }
std::vector<sKitStep> OutOfTime() { return EscortThen(ClockToDeadline, 40); }
std::vector<sKitStep> Lost() { return EscortThen(RunFromTheContact, 10); }
std::vector<sKitStep> NoSuchEncounter() { return {Frames(10)}; }

std::vector<sKitStep> StepsOf(int32_t encounter) {
    return encounter == 0 ? FirstEscort() : encounter == 1 ? SecondEscort() : TheJump();
}

const sSafehouse* SafehouseNear(const sFixedVector& point) {
    const sSafehouse* nearest = nullptr;
    int64_t best = 0;
    for (int32_t i = 0; i < SafehouseManager().SafehouseCount(); ++i) {
        const sSafehouse* record = SafehouseManager().Safehouse(i);
        if (record == nullptr) continue;
        const int64_t d2 = DistanceSquared(record->doorPoint, point);
        if (nearest == nullptr || d2 < best) {
            nearest = record;
            best = d2;
        }
    }
    return nearest;
}

class RndCh05Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        MissionDirector().SetMissionDone(kStoryMission);
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    static void Neutral(int32_t encounter, uint8_t progress) {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        MissionDirector().RefreshWorld();
        RestPlayerAt(*sRunner, LaunchSpot(encounter), kNeutralFrames);
        cProgressRecord::SetRandomCharResult(kProgressIndex, progress);
    }
    static sKitMission MissionOf(std::vector<sKitStep> steps, int32_t encounter, const sKitReport& report) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(kMissionId, sSteps, report);
        mission.launchParam = encounter;
        return mission;
    }
    static bool Launch(int32_t encounter) {
        SetLaunchParam(encounter);
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames && Mission() == nullptr; ++i) sRunner->RunFrames(1);
        return Mission() != nullptr;
    }
    static bool Reached(std::string_view state, int32_t frames) {
        cRND_CH05* mission = Mission();
        return mission != nullptr && AwaitStateEntries(*sRunner, *mission, state, frames);
    }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
};

std::unique_ptr<cHeadlessScriptRunner> RndCh05Test::sRunner;
std::vector<sKitStep> RndCh05Test::sSteps;

// The three passes one after the other: 250, then 500, then nothing; only
// the jump hands over the safehouse, though the contact dies in it.
TEST_F(RndCh05Test, ThePassesPayAndTheJumpHandsOverTheSafehouse) {
    const int32_t pays[] = {250, 500, 0};
    for (int32_t encounter = 0; encounter < 3; ++encounter) {
        SCOPED_TRACE(encounter);
        Neutral(encounter, static_cast<uint8_t>(encounter));
        const sSafehouse* safehouse = SafehouseNear(rndch05::kSafehouse);
        ASSERT_NE(safehouse, nullptr);
        const uint32_t stateBefore = safehouse->state;
        const int32_t money = Player().GetMoney();
        cMissionKit::sPassTrace trace;
        const std::vector<std::string> failures =
            cMissionKit(*sRunner).RunPass(MissionOf(StepsOf(encounter), encounter, {true, 0, 0}), &trace);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_EQ(cProgressRecord::GetRandomCharResult(kProgressIndex), encounter + 1);
        EXPECT_EQ(Player().GetMoney() - money, pays[encounter]);
        if (encounter == 2) {
            EXPECT_EQ(safehouse->state, sSafehouse::kOwned);
        } else {
            EXPECT_EQ(safehouse->state, stateBefore);
        }
        const std::string intro = "CSS_RND_CH05_" + std::to_string(encounter + 1) + "_INTRO.seq";
        EXPECT_NE(std::ranges::find(trace.scenes, intro), trace.scenes.end());
    }
}

struct sFailRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    int32_t encounter;
    sKitReport report;
};

class RndCh05FailTest : public RndCh05Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(RndCh05FailTest, EndsWithItsReportAndKeepsTheByte) {
    const sFailRow& row = GetParam();
    const auto before = static_cast<uint8_t>(row.encounter);
    Neutral(std::clamp(row.encounter, 0, 2), before);
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunPass(MissionOf(row.steps(), row.encounter, row.report));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(kProgressIndex), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, RndCh05FailTest,
                         ::testing::Values(sFailRow{"ContactDead", ContactDead, 0, {false, 3, 1338}},
                                           sFailRow{"Resprayed", Resprayed, 0, {false, 3, 1339}},
                                           sFailRow{"OutOfTime", OutOfTime, 0, {false, 3, 1339}},
                                           sFailRow{"Lost", Lost, 0, {false, 3, 1340}},
                                           sFailRow{"NoSuchEncounter", NoSuchEncounter, 3, {false, 0, 0}}),
                         [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// Four hours from the next quarter hour with the warning after three; a
// respray fails 90 frames later.
TEST_F(RndCh05Test, TheClockAndTheRespray) {
    Neutral(0, 0);
    ASSERT_TRUE(Launch(0));
    ASSERT_TRUE(Reached("cRND_CH05::Start_Mission_0", kLaunchFrames));
    cRND_CH05& mission = *Mission();
    EXPECT_EQ(mission.clock.start % cScriptClock::kQuarterHour, 0);
    EXPECT_EQ((mission.clock.deadline - mission.clock.start + cScriptClock::kDay) % cScriptClock::kDay,
              rndch05::kTimeLimit);
    // Past the deadline's objective, which clears the queue as it comes.
    sRunner->RunFrames(40);
    const int32_t minutes = (mission.clock.deadline % 4096) * 60 / 4096;
    const std::vector<int32_t> deadline{mission.clock.deadline / 4096, minutes / 10, minutes % 10};
    EXPECT_TRUE(IsLogged(FormatText(1336, deadline))) << "the deadline, as hours and minutes";
    EXPECT_TRUE(IsLogged(1333)) << "the escort's take text";
    int32_t time = (mission.clock.start + rndch05::kWarningAfter + 64) % cScriptClock::kDay;
    SetTimeOfDay(time);
    bool shown = false;
    for (int32_t i = 0; i < 500 && !shown; ++i) {
        sRunner->RunFrames(1);
        shown = IsObjectiveShown(1335);
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(IsLogged(1335));
    ASSERT_EQ(Mission(), &mission) << "still running";
    Respray();
    sRunner->RunFrames(85);
    EXPECT_EQ(StateEntries(mission, "cRND_CH05::Failed"), 0u) << "the respray waits 90 frames";
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 10);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{false, 3, 1339}));
    EndByHand();
}

// The escorts' intros have no skip binding: tapped they end through
// EndOfCutscene; the jump's goes down its skip path instead. The outros
// take the skip path on a tap or a missing file.
TEST_F(RndCh05Test, OnlyTheJumpsIntroAndTheOutrosTakeTheSkipPath) {
    const struct {
        int32_t encounter;
        const char* scene;
        bool endsThroughEndOfCutscene;
        const char* endState;
    } rows[] = {
        {0, "CSS_RND_CH05_1_INTRO.seq", true, "cIntro::EndOfCutscene"},
        {1, "CSS_RND_CH05_2_INTRO.seq", true, "cIntro::EndOfCutscene"},
        {2, "CSS_RND_CH05_3_INTRO.seq", false, "cIntro::EndOfCutscene"},
        {0, "CSS_RND_CH05_1_OUTRO.seq", false, "cOutro::EndOfCutscene"},
        {1, "CSS_RND_CH05_2_OUTRO.seq", false, "cOutro::EndOfCutscene"},
    };
    for (const auto& row : rows) {
        for (const cMissionKit::eRun kind : {cMissionKit::eRun::kSceneTapped, cMissionKit::eRun::kSceneMissing}) {
            SCOPED_TRACE(std::string(row.scene) + " run " + std::to_string(static_cast<int32_t>(kind)));
            Neutral(row.encounter, static_cast<uint8_t>(row.encounter));
            const sKitMission mission = MissionOf(StepsOf(row.encounter), row.encounter, {true, 0, 0});
            cMissionKit::sRun run;
            run.kind = kind;
            run.subject = row.scene;
            cMissionKit::sPassTrace trace;
            const std::vector<std::string> failures = cMissionKit(*sRunner).Run(mission, run, &trace);
            EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
            const bool ended = std::ranges::find(trace.states, row.endState) != trace.states.end();
            EXPECT_EQ(ended, row.endsThroughEndOfCutscene);
            EXPECT_NE(std::ranges::find(trace.states, "cRND_CH05::Passed"), trace.states.end());
        }
    }
}

// Arrived with the scene box free and the screen lit, the outro plays
// where they stand: nobody is put anywhere.
TEST_F(RndCh05Test, AnOutroWithTheBoxFreeAndTheScreenLitMovesNobody) {
    Neutral(0, 0);
    ASSERT_TRUE(Launch(0));
    ASSERT_TRUE(Reached("cRND_CH05::Start_Mission_0", kLaunchFrames));
    sRunner->RunFrames(10);
    ASSERT_TRUE(BringTheContact());
    const sFixedVector arrived = Player().GetPosition();
    ASSERT_TRUE(Reached("cRND_CH05::DoOutro", 30));
    sRunner->RunFrames(2);
    const int64_t moved = DistanceSquared(Player().GetPosition(), arrived);
    EXPECT_LT(moved, int64_t{2 * kUnit} * (2 * kUnit)) << "not put at his outro place";
    EXPECT_GT(DistanceSquared(Player().GetPosition(), rndch05::kOutroPlayerSpot), int64_t{kUnit} * kUnit);
    EndByHand();
}

// Every run each pass gives, in chunks that the shards share.
class RndCh05RunsTest : public RndCh05Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 8;

TEST_P(RndCh05RunsTest, TheDerivedRunsEndCleanly) {
    for (const int32_t encounter : {0, 2}) {
        Neutral(encounter, static_cast<uint8_t>(encounter));
        sKitMission mission = MissionOf(StepsOf(encounter), encounter, {true, 0, 0});
        // A death or an arrest inside the outros' long stretches, where a
        // pass would otherwise come for a player out of play.
        mission.stretchRuns = 2;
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

INSTANTIATE_TEST_SUITE_P(Chunks, RndCh05RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
