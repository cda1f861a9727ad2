// CRND_CH04 (the limo ride) through the mission kit on the sample world:
// the ride to the club with its outro through the bookend, the clock and
// its warnings, the fail rows, the outro's girls, the runs derived from
// the pass. One game serves the program (or its shard).

#include "missions/random_chars/RndCh04.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/TimeOfDay.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using rndch04::cRND_CH04;

// Plays the limo mission in a headless game, partly through step lists handed to the mission kit
// and partly by hand, one frame at a time. The step lists share a start in which the player gets
// into the limo and the man is seated beside him, then branch into the ride or one of the
// failures. Tests by hand go through Launch and Reached, read the mission's members directly and
// finish with EndByHand. All of them use one static game, so each begins with Neutral, which also
// sets the progress byte back to 0.
constexpr uint32_t kSeed = 61;
constexpr uint32_t kMissionId = 895;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 900;
constexpr uint32_t kStoryMission = 945;
constexpr int32_t kUnit = 4096;
constexpr int32_t kProgressIndex = 3;

// Null whenever the mission is not running. Tests that keep a reference to it may use that only
// until the mission has ended.
cRND_CH04* Mission() { return rndch04::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Shifts by whole units of 4096 and keeps the height.
sFixedVector Offset(const sFixedVector& at, int32_t dx, int32_t dy) {
    return {at.x + dx * kUnit, at.y + dy * kUnit, at.z};
}

// Compares the texts character by character and not by pointer, so a copy held by the HUD still
// matches. The loop stops at the first difference or at the end of the shown text, and the two
// characters there decide: "AB" against "ABC" stops at the terminator against "C" and is false. A
// null on either side is false as well.
bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// Whether the pause screen's message list holds the text.
bool IsLogged(const uint16_t* text) { return text != nullptr && FindBriefEntry(text) != nullptr; }
// Looks the text up by id. Texts with numbers filled in have no id of their own and go to the
// pointer version.
bool IsLogged(uint32_t textId) { return IsLogged(ScriptTextById(textId)); }

sKitStep Await(std::string_view state, int32_t limit = 600) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }

// Read when the step runs, because there is no mission yet when the list is built; the origin
// stands for no limo.
sFixedVector LimoPosition() {
    cRND_CH04* mission = Mission();
    return mission != nullptr && mission->limo.IsValid() ? mission->limo.GetPosition() : sFixedVector{0, 0, 0};
}
// The man in the seat the escort asks for, as its buddy takes it.
bool SeatTheMan() {
    cRND_CH04* mission = Mission();
    return mission != nullptr && mission->contact.IsValid() && mission->limo.IsValid() &&
           mission->contact.WarpIntoVehicle(mission->limo, 2, 0);
}
bool Respray() {
    // Posts only the event that a respray would raise, so no garage visit is needed and the car is
    // left as it is.
    PlayerTable().Get(0)->PostPlayerEvent(kPlayerEventResprayed);
    return true;
}
bool ClockToDeadline() {
    cRND_CH04* mission = Mission();
    if (mission == nullptr) return false;
    // A local copy goes to the clock, so the mission's deadline cannot be altered by the call and
    // stays what the mission compares with.
    int32_t time = mission->clock.deadline;
    SetTimeOfDay(time);
    return true;
}
bool WreckTheLimo() {
    cRND_CH04* mission = Mission();
    return mission != nullptr && mission->limo.IsValid() && mission->limo.Explode();
}
// Both happen within one action, so the mission finds the man dead and the limo wrecked at its
// next look and has to choose which to report. If the kill fails, the limo is left whole.
bool WreckTheLimoAndKillTheMan() {
    cRND_CH04* mission = Mission();
    return mission != nullptr && mission->contact.IsValid() && mission->contact.Kill(false) && WreckTheLimo();
}
// Puts the player 160 units from the man along x, which the mission takes as having lost him.
bool RunFromTheMan() {
    cRND_CH04* mission = Mission();
    return mission != nullptr && mission->contact.IsValid() &&
           Player().SetPosition(Offset(mission->contact.GetPosition(), 160, 0));
}

// The drive in hops of at most 100 units a frame: a seated passenger's
// place follows his car a frame late, and a longer jump would leave him
// lost for that frame.
void AddDrive(std::vector<sKitStep>& steps, const sFixedVector& from, const sFixedVector& to) {
    // In floating point because the squares do not fit in 32 bits: 100 units are 409600, and its
    // square is about 168 thousand million.
    const double dx = static_cast<double>(to.x - from.x);
    const double dy = static_cast<double>(to.y - from.y);
    // Rounds down and adds one, so a hop is always under 100 units: 250 units give 3 hops of about
    // 83, and 300 give 4 of 75. A distance of zero still gives one hop, which keeps the division
    // below valid.
    const int32_t hops = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy) / (100.0 * kUnit)) + 1;
    for (int32_t i = 1; i <= hops; ++i) {
        // Each point is worked out from the start and not from the hop before, so rounding does
        // not add up and the last one, with i equal to hops, is the destination itself.
        const sFixedVector at{from.x + static_cast<int32_t>(dx * i / hops), from.y + static_cast<int32_t>(dy * i / hops), 0};
        steps.push_back({.kind = eKitStep::kDriveTo, .point = at});
        // The one frame in which the passenger's place catches up with the car.
        steps.push_back(Frames(1));
    }
}

// The drive is laid out from the limo's spawn point, not from where it is when the steps run, so
// the limo must not have been moved before. Arriving at the destination is what starts the outro.
std::vector<sKitStep> RideSteps() {
    std::vector<sKitStep> steps{Await("cRND_CH04::State_Mission", kLaunchFrames),
                                {.kind = eKitStep::kEnterVehicleAt, .pointOf = LimoPosition}, Act(SeatTheMan),
                                Frames(5)};
    AddDrive(steps, rndch04::kLimoSpawn, rndch04::kDestination);
    steps.insert(steps.end(), {Await("cRND_CH04::Outro", 60), Await("cRND_CH04::MissionPassed", kLaunchFrames)});
    return steps;
}
// Common frame for failures that need the player and the man in the limo. The five frames let the
// mission take note of both before the action comes.
std::vector<sKitStep> InTheLimoThen(bool (*act)(), int32_t frames) {
    return {Await("cRND_CH04::State_Mission", kLaunchFrames),
            {.kind = eKitStep::kEnterVehicleAt, .pointOf = LimoPosition},
            Act(SeatTheMan),
            Frames(5),
            Act(act),
            Frames(frames)};
}
// Ten frames end the steps before the failure, which a respray delays by about 90; the report
// arrives after the last step.
std::vector<sKitStep> Resprayed() { return InTheLimoThen(Respray, 10); }
std::vector<sKitStep> OutOfTime() { return InTheLimoThen(ClockToDeadline, 40); }
// Nobody has got in yet, so the explosion takes neither the player nor the man with it, and the
// report is about the limo alone.
std::vector<sKitStep> Wrecked() {
    return {Await("cRND_CH04::State_Mission", kLaunchFrames), Act(WreckTheLimo), Frames(10)};
}
std::vector<sKitStep> WreckedAndDead() {
    return {Await("cRND_CH04::State_Mission", kLaunchFrames), Act(WreckTheLimoAndKillTheMan), Frames(10)};
}
std::vector<sKitStep> Lost() {
    return {Await("cRND_CH04::State_Mission", kLaunchFrames), Frames(10), Act(RunFromTheMan), Frames(10)};
}

// Base of every suite in this file; the game and the current step list are static and shared by
// the tests of a suite.
class RndCh04Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        MissionDirector().SetMissionDone(kStoryMission);
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    // Withdraws a restart offered after an earlier failure before the world is refreshed and the
    // player rests 4 units from the contact point. The byte is written last, after the resting
    // frames.
    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        MissionDirector().RefreshWorld();
        RestPlayerAt(*sRunner, Offset(rndch04::kContactPoint, 4, 0), kNeutralFrames);
        cProgressRecord::SetRandomCharResult(kProgressIndex, 0);
    }
    static sKitMission MissionOf(std::vector<sKitStep> steps, const sKitReport& report) {
        // Kept in a static member so that the list lives on after this call, until the next call
        // replaces it.
        sSteps = std::move(steps);
        return StoryKitMission(kMissionId, sSteps, report);
    }
    // Sets the launch parameter before the request and returns as soon as the mission shows up, or
    // false after 900 frames.
    static bool Launch() {
        SetLaunchParam(0);
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames && Mission() == nullptr; ++i) sRunner->RunFrames(1);
        return Mission() != nullptr;
    }
    static bool Reached(std::string_view state, int32_t frames) {
        cRND_CH04* mission = Mission();
        return mission != nullptr && AwaitStateEntries(*sRunner, *mission, state, frames);
    }
    // Ends a mission still running as a failure without a text and waits for it to go. The offer
    // to restart is looked for only after the resting frames, as it may come up during them; left
    // standing, it would reach into the next test. Harmless when the mission has already ended.
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
};

std::unique_ptr<cHeadlessScriptRunner> RndCh04Test::sRunner;
std::vector<sKitStep> RndCh04Test::sSteps;

// The ride passes: the byte raised, the director's 75 paid, both scenes
// played.
TEST_F(RndCh04Test, TheRidePassesPaying75) {
    Neutral();
    // Taken after Neutral, so the difference holds only what the ride paid.
    const int32_t money = Player().GetMoney();
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(MissionOf(RideSteps(), {true, 0, 0}), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(kProgressIndex), 1);
    EXPECT_EQ(Player().GetMoney() - money, 75);
    for (const char* scene : {"CSS_RND_CH04_1_INTRO.seq", "CSS_RND_CH04_1_OUTRO.seq"}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// One way to fail: the steps that lead there and the report expected, with the id of the fail text
// as its last number.
struct sFailRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    sKitReport report;
};

class RndCh04FailTest : public RndCh04Test, public ::testing::WithParamInterface<sFailRow> {};

// The respray and the deadline give the same text; the man dead wins over
// the wreck.
TEST_P(RndCh04FailTest, EndsWithItsReportAndKeepsTheByte) {
    const sFailRow& row = GetParam();
    Neutral();
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(MissionOf(row.steps(), row.report));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(kProgressIndex), 0);
}

// In Wrecked and WreckedAndDead the limo blows up alike, but the dead man turns text 1338 into
// 1337.
INSTANTIATE_TEST_SUITE_P(Rows, RndCh04FailTest,
                         ::testing::Values(sFailRow{"Resprayed", Resprayed, {false, 3, 1339}},
                                           sFailRow{"OutOfTime", OutOfTime, {false, 3, 1339}},
                                           sFailRow{"Wrecked", Wrecked, {false, 3, 1338}},
                                           sFailRow{"WreckedAndDead", WreckedAndDead, {false, 3, 1337}},
                                           sFailRow{"Lost", Lost, {false, 3, 1340}}),
                         [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// 2.5 hours from the next quarter hour, the warnings after 1.5 and 2
// hours; a respray fails 90 frames after the deadline's would.
TEST_F(RndCh04Test, TheClockAndTheRespray) {
    Neutral();
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(Reached("cRND_CH04::State_Mission", kLaunchFrames));
    cRND_CH04& mission = *Mission();
    EXPECT_EQ(mission.clock.start % cScriptClock::kQuarterHour, 0);
    // Adding a day before the remainder covers a deadline past midnight: from 23:00 to 1:30 the
    // plain difference is -21.5 hours, and with a day added it is the right 2.5.
    EXPECT_EQ((mission.clock.deadline - mission.clock.start + cScriptClock::kDay) % cScriptClock::kDay,
              rndch04::kTimeLimit);
    // An hour is 4096, so the remainder is the part of the hour: 2048 * 60 / 4096 gives 30
    // minutes. The text takes the two minute digits separately, so 1:30 becomes 1, 3, 0.
    const int32_t minutes = (mission.clock.deadline % 4096) * 60 / 4096;
    const std::vector<int32_t> deadline{mission.clock.deadline / 4096, minutes / 10, minutes % 10};
    EXPECT_TRUE(IsLogged(FormatText(1331, deadline))) << "the deadline, as hours and minutes";
    const struct {
        int32_t after;
        // Offsets from the start in the same scale: 6144 is 1.5 hours and 8192 is 2.
        uint32_t text;
    } warnings[] = {{6144, 1335}, {8192, 1336}};
    for (const auto& warning : warnings) {
        SCOPED_TRACE(warning.text);
        // Lands 64, just under a minute, past the warning's mark, and wraps round if that falls on
        // the next day. The deadline is still at least half an hour away, so the jump itself
        // cannot fail the mission.
        int32_t time = (mission.clock.start + warning.after + 64) % cScriptClock::kDay;
        SetTimeOfDay(time);
        bool shown = false;
        // Polls each frame, since the objective may be on screen for a while only or have to wait
        // for another text; the loop ends at the first sight of it.
        for (int32_t i = 0; i < 500 && !shown; ++i) {
            sRunner->RunFrames(1);
            shown = IsObjectiveShown(warning.text);
        }
        EXPECT_TRUE(shown);
        EXPECT_TRUE(IsLogged(warning.text));
    }
    EXPECT_EQ(StateEntries(mission, "cRND_CH04::Failed"), 0u);
    Respray();
    // No failure after 85 frames and one within the next 10 brackets the delay between 86 and 95
    // frames, without tying the test to the exact one.
    sRunner->RunFrames(85);
    EXPECT_EQ(StateEntries(mission, "cRND_CH04::Failed"), 0u) << "the respray waits 90 frames";
    ASSERT_TRUE(Reached("cRND_CH04::Failed", 10));
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 60);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{false, 3, 1339}));
    EndByHand();
}

// With the man in the limo the escort keeps its hands off his blip and
// holds him; the outro lets out at most eight girls and deletes at most
// eight.
TEST_F(RndCh04Test, TheManStaysInTheLimoAndANinthGirlDoesNothing) {
    Neutral();
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(Reached("cRND_CH04::State_Mission", kLaunchFrames));
    cRND_CH04& mission = *Mission();
    ASSERT_TRUE(mission.limo.IsValid());
    // He has to stand by the limo first, because the helper gets him in the way a player would get
    // in.
    Player().SetPosition(Offset(mission.limo.GetPosition(), 3, 0));
    ASSERT_TRUE(EnterAsAPlayerGetsIn(mission.limo.GetEntity()));
    ASSERT_TRUE(SeatTheMan());
    sRunner->RunFrames(3);
    EXPECT_EQ(mission.escort.keepBuddyBlip, 1);
    EXPECT_FALSE(mission.escort.buddy.actor.blip.IsValid());
    // The start is fixed once, so that each of the 25 steps is measured from the same point and
    // not from the car's latest place.
    const sFixedVector from = Player().GetVehicle().GetPosition();
    for (int32_t i = 1; i <= 25; ++i) {
        Player().GetVehicle().SetPosition({from.x + (rndch04::kDestination.x - from.x) / 25 * i,
                                           from.y + (rndch04::kDestination.y - from.y) / 25 * i, 0},
                                          0, 1);
        sRunner->RunFrames(1);
    }
    // The division by 25 comes before the multiplication and can lose up to 24 raw units in all,
    // so the last step may fall just short. This puts the car exactly on the destination.
    Player().GetVehicle().SetPosition(rndch04::kDestination, 0, 1);
    ASSERT_TRUE(Reached("cRND_CH04::Outro", 30));
    // Called directly, one time more than there are places; the count must stop at the limit and
    // not run past the hookers array.
    for (int32_t i = 0; i < 9; ++i) mission.outro.SpawnGirl();
    EXPECT_EQ(mission.outro.spawned, rndch04::kGirls);
    for (int32_t i = 0; i < 9; ++i) mission.outro.DeleteGirl();
    EXPECT_EQ(mission.outro.deleted, rndch04::kGirls);
    for (const rndch04::cHooker& hooker : mission.outro.hookers) EXPECT_FALSE(hooker.girl.IsValid());
    // With every girl already let out and deleted, the outro must still run to its end and pass
    // the mission.
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, kLaunchFrames);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{true, 0, 0}));
    EndByHand();
}

// The man killed: by his point his body goes with the mission, more than
// 60 units off it stays where he fell, only let go.
TEST_F(RndCh04Test, TheDeadManIsDeletedOnlyByHisPoint) {
    const struct {
        const char* name;
        // Distance from the contact point in units along x; 4 and 70 lie on either side of the 60
        // at which the outcome changes.
        int32_t east;
        bool stays;
    } cases[] = {{"by his point", 4, false}, {"70 units off", 70, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Neutral();
        ASSERT_TRUE(Launch());
        ASSERT_TRUE(Reached("cRND_CH04::State_Mission", kLaunchFrames));
        cRND_CH04& mission = *Mission();
        // Watched without a hold of the test's own, which would keep him.
        cWeakRef man;
        man.Assign(mission.contact.GetEntity());
        // Needed for the result below: a reference empty from the start would look like a deleted
        // body.
        ASSERT_NE(man.Target(), nullptr);
        const sFixedVector at = Offset(rndch04::kContactPoint, c.east, 0);
        // The player is moved along to within 3 units of the man, so that the mission ends over
        // his death and not because he was lost.
        Player().SetPosition(Offset(at, 3, 0));
        ASSERT_TRUE(mission.contact.SetPosition(at));
        sRunner->RunFrames(1);
        ASSERT_TRUE(mission.contact.Kill(false));
        const std::optional<sKitReport> report = AwaitEndReport(*sRunner, kLaunchFrames);
        ASSERT_TRUE(report.has_value());
        EXPECT_FALSE(report->passed);
        // Gives the clean-up up to 60 frames after the report. In the row where the body stays,
        // the loop runs its full length.
        for (int32_t i = 0; i < 60 && man.Target() != nullptr; ++i) sRunner->RunFrames(1);
        EXPECT_EQ(man.Target() != nullptr, c.stays);
        // A body left lying is removed by the test itself, so that it is not in the world for the
        // next one.
        if (auto* body = man.Get<cEntity>()) Ped(body).Delete(0);
        EndByHand();
    }
}

// The outro's skip path takes a tap and a missing file: its played end
// (EndOfCutscene straight from 27 or 28) comes only when it plays.
TEST_F(RndCh04Test, TheOutrosSkipPathTakesTapsAndMissingFiles) {
    // The plain pass comes along as the comparison: it must reach the played end, which the other
    // two must miss while still passing the mission.
    for (const cMissionKit::eRun kind :
         {cMissionKit::eRun::kPass, cMissionKit::eRun::kSceneTapped, cMissionKit::eRun::kSceneMissing}) {
        SCOPED_TRACE(static_cast<int32_t>(kind));
        Neutral();
        const sKitMission mission = MissionOf(RideSteps(), {true, 0, 0});
        cMissionKit::sRun run;
        run.kind = kind;
        // The run's change applies to the outro alone; the intro plays as in the pass.
        run.subject = "CSS_RND_CH04_1_OUTRO.seq";
        cMissionKit::sPassTrace trace;
        const std::vector<std::string> failures = cMissionKit(*sRunner).Run(mission, run, &trace);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        const bool ended = std::ranges::find(trace.states, "cOutro::EndOfCutscene") != trace.states.end();
        EXPECT_EQ(ended, kind == cMissionKit::eRun::kPass);
        EXPECT_NE(std::ranges::find(trace.states, "cRND_CH04::MissionPassed"), trace.states.end());
    }
}

// Every run the pass gives, in chunks that the shards share.
class RndCh04RunsTest : public RndCh04Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 8;

// The pass is played again in each chunk, since its trace is what the runs are derived from; the
// parameter then picks this chunk's share of the list.
TEST_P(RndCh04RunsTest, TheDerivedRunsEndCleanly) {
    Neutral();
    sKitMission mission = MissionOf(RideSteps(), {true, 0, 0});
    // A death or an arrest inside the outro's long stretches, where a pass
    // would otherwise come for a player out of play.
    mission.stretchRuns = 2;
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> pass = cMissionKit(*sRunner).RunPass(mission, &trace);
    // Stops here on a failed pass, as runs derived from a broken trace would say nothing.
    ASSERT_TRUE(pass.empty()) << JoinedFailures(pass);
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, trace);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    // The pass has raised the byte to 1 and left the player elsewhere, so the starting state is
    // restored before the derived runs.
    Neutral();
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(mission, runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, RndCh04RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
