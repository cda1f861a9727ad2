// CRND_CH08 (the alley ambush) through the mission kit on the sample world:
// the intro with the six attackers, ten counted deaths or the escape from
// the alley, the respawns out of the player's view, two deaths in one
// frame, the first woman's count, a pass turned failure for a wasted or
// busted player, a start with the player dead, and the runs derived from
// the pass. One game serves the program (or its shard).

#include "missions/random_chars/RndCh08.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ai/AITask.h"
#include "engine/core/ProgressRecord.h"
#include "engine/peds/Player.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "script/runtime/WorldProbes.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using rndch08::cRND_CH08;

// Whether the pause screen's message list holds the text.
bool IsLogged(uint32_t textId) {
    const uint16_t* text = ScriptTextById(textId);
    return text != nullptr && FindBriefEntry(text) != nullptr;
}

constexpr uint32_t kSeed = 83;
constexpr uint32_t kMissionId = 899;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 900;
constexpr uint32_t kStoryMission = 945;
constexpr int32_t kUnit = 4096;
constexpr uint32_t kProgressIndex = 7;
// The ped task kind of an attack.
constexpr int32_t kKillTask = 0;
// Frames after a death for the fallen attacker to come back: the retries
// of 10 frames find a point out of view.
constexpr int32_t kRespawnFrames = 200;

cRND_CH08* Mission() { return rndch08::RunningMission(); }
const ScriptPlayer& Player() { return GetScriptPlayer(0); }

sFixedVector Offset(const sFixedVector& at, int32_t dx, int32_t dy) {
    return {at.x + dx * kUnit, at.y + dy * kUnit, at.z};
}
sFixedVector LaunchSpot() { return Offset(rndch08::kContactPoint, 4, 0); }

sKitStep Await(std::string_view state, int32_t limit = 600) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }

bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The first attacker standing, killed.
bool KillAnAttacker() {
    cRND_CH08* mission = Mission();
    if (mission == nullptr) return false;
    for (rndch08::cHooker& attacker : mission->attackers) {
        if (Up(attacker.ped)) return attacker.ped.Kill(false);
    }
    return false;
}
// Out of the fight: the player stays where the respawns can reach him but
// is proof against the attackers.
bool ProofThePlayer() { return Player().SetProofs(true, true, true, true, true, false, true, true, false); }
// 16 units south of where she met him: out of the alley's box, in reach
// of the street's spawn points out of the camera's view.
bool StepOutOfTheAlley() { return Player().SetPosition(Offset(rndch08::kContactPoint, 0, -16)); }
// 110 units from the escape point.
sFixedVector OutOfTheAlley() { return Offset(rndch08::kEscapePoint, 110, 0); }

std::vector<sKitStep> TenDeaths() {
    std::vector<sKitStep> steps{Await("cRND_CH08::MonitorDeaths", kLaunchFrames), Act(ProofThePlayer),
                                Act(StepOutOfTheAlley)};
    for (int32_t i = 0; i < rndch08::kPassCount; ++i) {
        steps.insert(steps.end(), {Act(KillAnAttacker), Frames(2)});
        if (i >= rndch08::kAttackers - 1) steps.push_back(Frames(kRespawnFrames));
    }
    steps.back() = Await("cRND_CH08::Passed", 120);
    return steps;
}
std::vector<sKitStep> Escape() {
    return {Await("cRND_CH08::MonitorDeaths", kLaunchFrames), {.kind = eKitStep::kTeleport, .pointOf = OutOfTheAlley},
            Await("cRND_CH08::WaitBeforePassed", 10), Await("cRND_CH08::Passed", 60)};
}

// Counted: waiting for a spawn point, or back in the world.
bool Handled(const rndch08::cHooker& attacker) { return attacker.respawning || Up(attacker.ped); }

enum class SpawnKind { kNone, kAlley, kStreet, kElsewhere };

class RndCh08Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        MissionDirector().SetMissionDone(kStoryMission);
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    static void Neutral() {
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
        MissionDirector().RefreshWorld();
        RestPlayerAt(*sRunner, LaunchSpot(), kNeutralFrames, true);
        cProgressRecord::SetRandomCharResult(kProgressIndex, 0);
    }
    static sKitMission MissionOf(std::vector<sKitStep> steps, const sKitReport& report) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }
    // The mission entered the state within the frames, still running (it
    // is looked up each frame: an end reaps it).
    static bool Reached(std::string_view state, int32_t frames) {
        for (int32_t i = 0; i <= frames; ++i) {
            if (Mission() == nullptr) return false;
            if (StateEntries(*Mission(), state) >= 1) return true;
            sRunner->RunFrames(1);
        }
        return false;
    }
    static cRND_CH08* LaunchToTheFight() {
        SetLaunchParam(0);
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames && Mission() == nullptr; ++i) sRunner->RunFrames(1);
        if (!Reached("cRND_CH08::MonitorDeaths", kLaunchFrames)) return nullptr;
        ProofThePlayer();
        return Mission();
    }
    static void AfterTheEnd() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        for (int32_t i = 0; i < 1200 && !cMissionFrame::IsPlayerInPlay(); ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        if (MissionRestarter().IsOffered()) MissionRestarter().Cancel();
    }

    // Frames until the attacker stands in the world again; the kind of
    // spawn point she stands at, checked within 60 units of the player.
    static SpawnKind SpawnedAt(const rndch08::cHooker& attacker) {
        for (int32_t i = 0; i < kRespawnFrames && attacker.respawning; ++i) sRunner->RunFrames(1);
        if (attacker.respawning || !Up(attacker.ped) || !attacker.marker.IsValid()) return SpawnKind::kNone;
        const sFixedVector at = attacker.ped.GetPosition();
        const auto spawn = std::ranges::find_if(rndch08::kSpawnPoints, [&](const sFixedVector& point) {
            return DistanceSquared(point, at) < int64_t{2 * kUnit} * (2 * kUnit);
        });
        if (spawn == rndch08::kSpawnPoints.end() ||
            DistanceSquared(*spawn, Player().GetPosition()) > int64_t{rndch08::kSpawnReach} * rndch08::kSpawnReach) {
            return SpawnKind::kElsewhere;
        }
        const auto index = static_cast<size_t>(spawn - rndch08::kSpawnPoints.begin());
        if (index < rndch08::kFirstStreetPoint) return SpawnKind::kAlley;
        return index < rndch08::kFirstIntroPoint ? SpawnKind::kStreet : SpawnKind::kElsewhere;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
};

std::unique_ptr<cHeadlessScriptRunner> RndCh08Test::sRunner;
std::vector<sKitStep> RndCh08Test::sSteps;

// Ten attackers' deaths, or the player 110 units from the alley with none,
// pass 50 frames after everyone flees: the byte raised, nothing paid.
struct sPassRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
};

class RndCh08PassTest : public RndCh08Test, public ::testing::WithParamInterface<sPassRow> {};

TEST_P(RndCh08PassTest, PassesPayingNothing) {
    Neutral();
    const int32_t money = Player().GetMoney();
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunPass(MissionOf(GetParam().steps(), {true, 0, 0}), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(cProgressRecord::GetRandomCharResult(kProgressIndex), 1);
    EXPECT_EQ(Player().GetMoney(), money);
    EXPECT_NE(std::ranges::find(trace.scenes, "CSS_RND_CH08_1_INTRO.seq"), trace.scenes.end());
}

INSTANTIATE_TEST_SUITE_P(Rows, RndCh08PassTest,
                         ::testing::Values(sPassRow{"TenDeaths", TenDeaths}, sPassRow{"Escape", Escape}),
                         [](const ::testing::TestParamInfo<sPassRow>& info) { return std::string(info.param.name); });

// The intro makes the six attackers at their alley points and walks the
// first two in from the intro points; the attack marks them all.
TEST_F(RndCh08Test, TheIntroMakesTheSixAndWalksTwoIn) {
    Neutral();
    SetLaunchParam(0);
    sRunner->RequestMission(kMissionId);
    for (int32_t i = 0; i < kLaunchFrames && Mission() == nullptr; ++i) sRunner->RunFrames(1);
    ASSERT_NE(Mission(), nullptr);
    for (int32_t i = 0; i < 30 && !Mission()->attackers[5].ped.IsValid(); ++i) sRunner->RunFrames(1);
    cRND_CH08* mission = Mission();
    for (size_t i = 0; i < mission->attackers.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Up(mission->attackers[i].ped));
        EXPECT_EQ(mission->attackers[i].ped.GetPedType(), rndch08::kAttackerType);
        const sFixedVector expected =
            i < 2 ? rndch08::kSpawnPoints[rndch08::kFirstIntroPoint + i] : rndch08::kSpawnPoints[i];
        EXPECT_LT(DistanceSquared(mission->attackers[i].ped.GetPosition(), expected), int64_t{3 * kUnit} * (3 * kUnit));
    }
    ASSERT_TRUE(Reached("cRND_CH08::MonitorDeaths", kLaunchFrames));
    for (const rndch08::cHooker& attacker : mission->attackers) EXPECT_TRUE(attacker.marker.IsValid());
    EXPECT_EQ(mission->deathCount, 0);
    AfterTheEnd();
}

// A fallen attacker comes back at a spawn point out of view within 60
// units of the player, of the alley while he stood in it at her fall, of
// the street otherwise, looked for every 10 frames; while she waits,
// another count passes her over. Two deaths in one frame count one now and
// the other at the next death.
TEST_F(RndCh08Test, RespawnsAndDeathsInOneFrame) {
    Neutral();
    cRND_CH08* mission = LaunchToTheFight();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(KillAnAttacker());
    sRunner->RunFrames(1);
    EXPECT_EQ(mission->deathCount, 1);
    rndch08::cHooker& first = mission->attackers[0];
    EXPECT_TRUE(first.respawning);
    EXPECT_FALSE(first.ped.IsValid());
    mission->CountDeaths();
    EXPECT_EQ(mission->deathCount, 1) << "a waiting attacker is not counted again";
    // In the alley, where the camera sees every alley point, she waits,
    // trying again every 10 frames.
    const bool alleyInView = std::ranges::all_of(std::span(rndch08::kSpawnPoints).first(rndch08::kFirstStreetPoint),
                                                 [](const sFixedVector& p) { return IsPointVisible(p, rndch08::kViewRadius, 0); });
    if (alleyInView) {
        sRunner->RunFrames(35);
        EXPECT_TRUE(first.respawning);
        EXPECT_EQ(FrameTimersOf(first), 1u);
    }
    ASSERT_TRUE(StepOutOfTheAlley());
    EXPECT_EQ(SpawnedAt(first), SpawnKind::kAlley);

    // Out of the alley now: attackers 2 and 3 in the same frame.
    ASSERT_TRUE(Up(mission->attackers[2].ped) && Up(mission->attackers[3].ped));
    mission->attackers[2].ped.Kill(false);
    mission->attackers[3].ped.Kill(false);
    sRunner->RunFrames(2);
    EXPECT_EQ(mission->deathCount, 2);
    EXPECT_TRUE(Handled(mission->attackers[2]));
    EXPECT_FALSE(Handled(mission->attackers[3])) << "counted at the next death";
    ASSERT_TRUE(Up(mission->attackers[4].ped));
    mission->attackers[4].ped.Kill(false);
    sRunner->RunFrames(2);
    EXPECT_EQ(mission->deathCount, 3);
    EXPECT_TRUE(Handled(mission->attackers[3]));
    EXPECT_EQ(SpawnedAt(mission->attackers[2]), SpawnKind::kStreet);
    AfterTheEnd();
}

// The first woman brings the count to ten without passing; the next
// attacker's death passes.
TEST_F(RndCh08Test, TheFirstWomansDeathCountsButDoesNotPass) {
    Neutral();
    cRND_CH08* mission = LaunchToTheFight();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(StepOutOfTheAlley());
    EXPECT_TRUE(IsLogged(1330)) << "the fight's objective";
    for (int32_t i = 0; i < rndch08::kPassCount - 1; ++i) {
        SCOPED_TRACE(i);
        for (int32_t f = 0; f < kRespawnFrames && !KillAnAttacker(); ++f) sRunner->RunFrames(1);
        sRunner->RunFrames(2);
    }
    ASSERT_EQ(mission->deathCount, rndch08::kPassCount - 1);
    ASSERT_TRUE(Up(mission->woman));
    mission->woman.Kill(false);
    sRunner->RunFrames(2);
    EXPECT_EQ(mission->deathCount, rndch08::kPassCount);
    EXPECT_FALSE(mission->woman.IsValid());
    EXPECT_FALSE(mission->womanMarker.IsValid());
    sRunner->RunFrames(30);
    EXPECT_EQ(StateEntries(*mission, "cRND_CH08::WaitBeforePassed"), 0u);
    for (int32_t f = 0; f < kRespawnFrames && !KillAnAttacker(); ++f) sRunner->RunFrames(1);
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, 120);
    EXPECT_EQ(report, (sKitReport{true, 0, 0}));
    AfterTheEnd();
}

// Out of the alley with nobody killed: everyone flees, markers gone, and
// the pass comes 50 frames on.
TEST_F(RndCh08Test, TheEscapeMakesEveryoneFleeAndPasses50FramesLater) {
    Neutral();
    cRND_CH08* mission = LaunchToTheFight();
    ASSERT_NE(mission, nullptr);
    Player().SetPosition(OutOfTheAlley());
    ASSERT_TRUE(Reached("cRND_CH08::WaitBeforePassed", 10));
    EXPECT_EQ(mission->deathCount, 0);
    EXPECT_FALSE(mission->woman.IsValid());
    EXPECT_FALSE(mission->womanMarker.IsValid());
    for (const rndch08::cHooker& attacker : mission->attackers) {
        EXPECT_FALSE(attacker.marker.IsValid());
        if (!Up(attacker.ped)) continue;
        EXPECT_FALSE(attacker.ped.HasTask(kKillTask, true));
        EXPECT_TRUE(attacker.ped.HasTask(kTaskTypeOther, true)) << "running from him";
    }
    EXPECT_FALSE(AwaitEndReport(*sRunner, 45).has_value()) << "not before 50 frames";
    EXPECT_EQ(AwaitEndReport(*sRunner, 10), (sKitReport{true, 0, 0}));
    AfterTheEnd();
}

// The player killed or arrested inside the wait before the pass, and the
// mission started with the player dead: each a plain failure.
TEST_F(RndCh08Test, APassForALostPlayerAndAStartWithHimDeadAreFailures) {
    for (const bool arrest : {false, true}) {
        SCOPED_TRACE(arrest);
        Neutral();
        cRND_CH08* mission = LaunchToTheFight();
        ASSERT_NE(mission, nullptr);
        Player().SetPosition(OutOfTheAlley());
        ASSERT_TRUE(Reached("cRND_CH08::WaitBeforePassed", 10));
        sRunner->RunFrames(10);
        cPlayer* player = PlayerTable().Get(0);
        ASSERT_NE(player, nullptr);
        if (arrest) {
            player->Bust();
        } else {
            Player().SetProofs(false, false, false, false, false, false, false, false, false);
            Player().Kill(false);
        }
        EXPECT_EQ(AwaitEndReport(*sRunner, 300), (sKitReport{false, 0, 0}));
        EXPECT_EQ(cProgressRecord::GetRandomCharResult(kProgressIndex), 0);
        AfterTheEnd();
    }

    Neutral();
    Player().Kill(false);
    SetLaunchParam(0);
    sRunner->RequestMission(kMissionId);
    const std::optional<sKitReport> report = AwaitEndReport(*sRunner, kLaunchFrames);
    EXPECT_EQ(report, (sKitReport{false, 0, 0}));
    AfterTheEnd();
}

// Every run the escape pass gives, in chunks that the shards share.
class RndCh08RunsTest : public RndCh08Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 8;

TEST_P(RndCh08RunsTest, TheDerivedRunsEndCleanly) {
    Neutral();
    const sKitMission mission = MissionOf(Escape(), {true, 0, 0});
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> pass = cMissionKit(*sRunner).RunPass(mission, &trace);
    ASSERT_TRUE(pass.empty()) << JoinedFailures(pass);
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, trace);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    Neutral();
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(mission, runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, RndCh08RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
