// HES_A04 through the mission kit on the sample city: the e-mail read, the
// toll booth reached, attackers 0 to 3 and the cop killer killed, the hole,
// the midtro, the leader killed and Vedezo reached for the pass; the runs
// derived from it; and the mission's own turns (its fail rows, the trip
// skip of a relaunch, the battle's checks and schedule, the fighters and the
// leader in cover).

#include "missions/hes/hesa04.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/Entity.h"
#include "engine/peds/Player.h"
#include "gui/worldapps/EmailStore.h"
#include "missions/ambient/EmergService.h"
#include "missions/ambient/TollBoothManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using hesa04::cHES_A04;
using hesa04::Point;

constexpr uint32_t kSeed = 28;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1200;
constexpr int32_t kSettleFrames = 600;
constexpr int32_t kBattleCheck = hesa04::kBattleCheckFrames;

// Far from the booth, the yard and Vedezo's door: where every run starts.
constexpr sFixedVector kLaunchSpot{-1000 * kFixedOne, 1700 * kFixedOne, 0};
// On the road north of the booth, within 150 of the ambush point and
// outside the hole.
constexpr sFixedVector kBoothApproach = Point(333.0, 905.0);
// Inside the hole, west of the booth.
constexpr sFixedVector kInHole = Point(300.0, 840.0);
// Inside the leader area, at the yard's gate.
constexpr sFixedVector kInLeaderArea = Point(274.85, 857.98);
// Beside Vedezo's body.
constexpr sFixedVector kBesideVedezo = Point(229.0, 858.0);

cHES_A04* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(hesa04::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cHES_A04*>(script->MainProcess());
}

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

sFixedVector PlayerAt() {
    const cPlayer* player = PlayerTable().Get(0);
    return player != nullptr ? player->GetPosition() : sFixedVector{};
}

int64_t FlatDistance(const sFixedVector& a, const sFixedVector& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

// The mail opened on the mail screen: its first copy marked read (the
// mission asks about the first of its subject), then the screen's read
// call.
bool ReadMail() {
    const int32_t n = cProgressRecord::FindEmail(hesa04::kMailSubject);
    if (n < 0) return false;
    const sEmail mail = cProgressRecord::GetEmail(static_cast<uint32_t>(n));
    cProgressRecord::SetEmailFlags(static_cast<uint32_t>(n), static_cast<uint8_t>(mail.flags & ~kEmailUnread));
    return true;
}

// A replay's mailbox takes no mail: the mission then goes on without one.
bool ReadMailIfSent() { return ReadMail() || GetEmailStore().IsMuted(); }

void KillPed(Ped& ped) {
    if (ped.IsValid() && ped.IsAlive()) ped.SetHealth(0);
}

// Attackers 0 to 3 and the cop killer shot, as the player does.
bool KillRequiredFighters() {
    cHES_A04* mission = Mission();
    if (mission == nullptr) return false;
    for (size_t i = 0; i < 4; ++i) KillPed(mission->attackers[i].ped);
    KillPed(mission->copKiller.ped);
    return true;
}

bool KillTheLeader() {
    cHES_A04* mission = Mission();
    if (mission == nullptr || !mission->leader.leader.IsValid()) return false;
    KillPed(mission->leader.leader);
    return true;
}

// The player out of the fight's reach: no stray shot ends the pass early.
bool ShieldPlayer() {
    return GetScriptPlayer(0).SetProofs(true, true, true, true, true, false, true, false, false);
}

bool UnshieldPlayer() {
    return GetScriptPlayer(0).SetProofs(false, false, false, false, false, false, false, false, false);
}

std::vector<sKitStep> PassSteps() {
    return {
        {.kind = eKitStep::kAwaitState, .state = "cHES_A04::SendEmail", .limit = 900},
        {.kind = eKitStep::kAct, .act = ReadMailIfSent},
        {.kind = eKitStep::kMail},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A04::GetToAmbush", .limit = 60},
        {.kind = eKitStep::kAct, .act = ShieldPlayer},
        {.kind = eKitStep::kTeleport, .point = kBoothApproach},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A04::KillAttackers", .limit = 30},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kAct, .act = KillRequiredFighters},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A04::RescuedVedezosMen", .limit = 90},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A04::GetToHole", .limit = 90},
        {.kind = eKitStep::kTeleport, .point = kInHole},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A04::GetToLeader", .limit = 30},
        {.kind = eKitStep::kTeleport, .point = kInLeaderArea},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A04::KillLeader", .limit = 1200},
        {.kind = eKitStep::kAct, .act = KillTheLeader},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A04::GetToVedezo", .limit = 60},
        {.kind = eKitStep::kTeleport, .point = kBesideVedezo},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A04::DoOutro", .limit = 30},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A04::MissionPassed", .limit = 1200},
        {.kind = eKitStep::kAct, .act = UnshieldPlayer},
    };
}

class HesA04Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, at the launch spot, the follow camera behind him.
    static void Neutral() {
        sRunner->ReleaseView();
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true);
    }

    static sKitMission Steps() {
        sSteps = PassSteps();
        sKitMission mission = StoryKitMission(hesa04::kMissionId, sSteps, {true, 0, 0});
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }
    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }

    // --- the mission's own turns, run by hand ---
    // Launched and on to the state: the e-mail read on the way, and, once
    // the drive is open, the player put by the booth when walkUp is set.
    static cHES_A04* LaunchTo(std::string_view state, bool walkUp = true) {
        sRunner->RequestMission(hesa04::kMissionId);
        bool read = false;
        bool walkedUp = false;
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cHES_A04* mission = Mission();
            if (mission == nullptr) continue;
            if (StateEntries(*mission, state) > 0) return mission;
            if (!read && StateEntries(*mission, "cHES_A04::WaitReadEmail") > 0) read = ReadMail();
            if (walkUp && !walkedUp && StateEntries(*mission, "cHES_A04::GetToAmbush") > 0) {
                ShieldPlayer();
                GetScriptPlayer(0).SetPosition(kBoothApproach);
                walkedUp = true;
            }
        }
        return nullptr;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static bool RunUntil(const cScriptProcessBase& process, std::string_view state, int32_t frames,
                         uint32_t count = 1) {
        return AwaitStateEntries(*sRunner, process, state, frames, count);
    }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        MissionRestarter().Cancel();
        Neutral();
    }
    // The battle over at its next check: the required fighters dead.
    static void WinBattle(cHES_A04& mission) {
        for (size_t i = 0; i < 4; ++i) KillPed(mission.attackers[i].ped);
        KillPed(mission.copKiller.ped);
        ASSERT_TRUE(RunUntil(mission, "cHES_A04::RescuedVedezosMen", 60));
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> HesA04Test::sRunner;
std::vector<sKitStep> HesA04Test::sSteps;
cMissionKit::sPassTrace HesA04Test::sTrace;

// The pass: one report (1, 0, 0); every scene played; controls held from
// the intro until the mail was read; the trip skip's point stored once; the
// world's switches back after the clean-up.
TEST_F(HesA04Test, ThePassDefendsTheBoothKillsTheLeaderAndReachesVedezo) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto at = [&](std::string_view state) {
        return std::ranges::find(trace.states, state) - trace.states.begin();
    };
    EXPECT_LT(at("cHES_A04::SendEmail"), at("cHES_A04::WaitReadEmail"));
    EXPECT_LT(at("cHES_A04::RescuedVedezosMen"), at("cHES_A04::ReleaseAmbushSetUpLeader"));
    EXPECT_LT(at("cHES_A04::StartLeaderCutscene"), at("cHES_A04::KillLeader"));
    EXPECT_EQ(std::ranges::count(trace.states, "cHES_A04::MissionPassed"), 1);
    EXPECT_EQ(std::ranges::count(trace.states, "cHES_A04::MissionFailed"), 0);
    for (const char* scene : {hesa04::cIntro::kScene, hesa04::cMidtro::kScene, hesa04::cOutro::kScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
    EXPECT_TRUE(IsEmailPresent(hesa04::kMailSubject)) << "the pass keeps the mail";
}

// Every run the pass gives, in chunks that the shards share: the player's
// death and arrest one frame after each state any process of the mission
// entered, each scene tapped, held and with its file missing, and the
// mission's waits fired at random. Each ends with one report and the world
// given back (the road's nodes, toll booths, taxis, criminals and trucks
// on again).
class HesA04RunsTest : public HesA04Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 32;

TEST_P(HesA04RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 60u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, HesA04RunsTest, ::testing::Range(0, kRunChunks));


uint32_t MailCount() {
    uint32_t count = 0;
    for (uint32_t n = 0; n < cProgressRecord::GetEmailCount(); ++n) {
        const sEmail mail = cProgressRecord::GetEmail(n);
        if (mail.second == hesa04::kMailSubject && mail.first == hesa04::kMailSender &&
            mail.third == hesa04::kMailBody) {
            ++count;
        }
    }
    return count;
}

// The fail rows: leaving the men, losing all five, Vedezo's double dying
// on the way or gone at the leader fight, and both causes at once; each
// report once, each taking the mission's mail away.
TEST_F(HesA04Test, TheFailRowsReportTheirTextsAndTakeTheMailAway) {
    struct sCase {
        const char* what;
        const char* state;
        void (*act)(cHES_A04&);
        sKitReport report;
    };
    const sCase cases[] = {
        {"the player more than 200 from the ambush", "cHES_A04::KillAttackers",
         [](cHES_A04&) { GetScriptPlayer(0).SetPosition(Point(330.0, 1100.0)); }, {false, 3, 1344}},
        {"all five defenders dead", "cHES_A04::KillAttackers",
         [](cHES_A04& m) {
             for (hesa04::cDefender& d : m.defenders) KillPed(d.ped);
         },
         {false, 3, 1344}},
        {"Vedezo's double dying on the way to the hole", "cHES_A04::GetToHole",
         [](cHES_A04& m) { KillPed(m.leader.vedezoDouble); }, {false, 3, 1345}},
        {"both causes: the abandoned flag wins", "cHES_A04::GetToHole",
         [](cHES_A04& m) {
             m.abandoned = 1;
             KillPed(m.leader.vedezoDouble);
         },
         {false, 3, 1344}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cHES_A04* mission = LaunchTo("cHES_A04::KillAttackers");
        ASSERT_NE(mission, nullptr);
        if (std::string_view(c.state) == "cHES_A04::GetToHole") {
            WinBattle(*mission);
            ASSERT_TRUE(RunUntil(*mission, c.state, 90));
        }
        const uint32_t mails = MailCount();
        ASSERT_GT(mails, 0u);
        c.act(*mission);
        EXPECT_EQ(AwaitReport(60), c.report);
        EXPECT_EQ(MailCount(), mails - 1) << "the fail takes the mail away";
        EXPECT_FALSE(AwaitReport(40).has_value()) << "one report";
        EndByHand();
    }
}

// Four defenders dead: 1343 once, no fail; the fifth fails at the next check.
TEST_F(HesA04Test, FourDeadDefendersWarnOnceAndTheFifthFails) {
    cHES_A04* mission = LaunchTo("cHES_A04::KillAttackers");
    ASSERT_NE(mission, nullptr);
    for (size_t i = 0; i < 4; ++i) KillPed(mission->defenders[i].ped);
    sRunner->RunFrames(kBattleCheck + 2);
    EXPECT_EQ(mission->oneLeft, 1);
    EXPECT_TRUE(IsObjectiveShown(hesa04::kTextOneLeft));
    ClearAllObjectives();
    sRunner->RunFrames(kBattleCheck + 2);
    EXPECT_FALSE(IsObjectiveShown(hesa04::kTextOneLeft)) << "shown once";
    EXPECT_EQ(Mission(), mission) << "no fail with one man left";
    KillPed(mission->defenders[4].ped);
    EXPECT_EQ(AwaitReport(kBattleCheck + 2), (sKitReport{false, 3, 1344}));
    EndByHand();
}

// A double that is gone fails the first check of the leader fight.
TEST_F(HesA04Test, ADoubleGoneFailsTheLeaderFightsCheck) {
    cHES_A04* mission = LaunchTo("cHES_A04::KillAttackers");
    ASSERT_NE(mission, nullptr);
    WinBattle(*mission);
    ASSERT_TRUE(RunUntil(*mission, "cHES_A04::GetToHole", 90));
    GetScriptPlayer(0).SetPosition(kInHole);
    ASSERT_TRUE(RunUntil(*mission, "cHES_A04::GetToLeader", 30));
    GetScriptPlayer(0).SetPosition(kInLeaderArea);
    ASSERT_TRUE(RunUntil(*mission, "cHES_A04::KillLeader", 1200));
    mission->leader.vedezoDouble.Delete(0);
    EXPECT_EQ(AwaitReport(kBattleCheck + 2), (sKitReport{false, 3, 1345}));
    EndByHand();
}

// The hole ends the battle at the next check, before the defender test:
// all five dead in the same check is no fail.
TEST_F(HesA04Test, TheHoleEndsTheBattleEvenWithEveryDefenderDead) {
    cHES_A04* mission = LaunchTo("cHES_A04::KillAttackers");
    ASSERT_NE(mission, nullptr);
    for (hesa04::cDefender& defender : mission->defenders) KillPed(defender.ped);
    GetScriptPlayer(0).SetPosition(kInHole);
    ASSERT_TRUE(RunUntil(*mission, "cHES_A04::ReleaseAmbushSetUpLeader", kBattleCheck + 2));
    EXPECT_EQ(mission->reachedHole, 1);
    EXPECT_TRUE(RunUntil(*mission, "cHES_A04::GetToLeader", 5));
    EXPECT_EQ(StateEntries(*mission, "cHES_A04::GetToHole"), 0u);
    EXPECT_EQ(StateEntries(*mission, "cHES_A04::MissionFailed"), 0u);
    EXPECT_EQ(mission->abandonWatch, 0);
    EndByHand();
}

// The relaunch after a fail offers the skip while the drive waits: taken,
// the player stands at the skip point facing 180 and is told 1336 again,
// the title not shown a second time.
TEST_F(HesA04Test, TheTripSkipOfARelaunchTakesThePlayerUpTheRoad) {
    cHES_A04* mission = LaunchTo("cHES_A04::KillAttackers");
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(TripSkip().SkipState(), 0) << "the battle's set-up selects the first point";
    GetScriptPlayer(0).SetPosition(Point(330.0, 1100.0));
    EXPECT_EQ(AwaitReport(60), (sKitReport{false, 3, 1344}));
    EndByHand();

    const uint32_t points = TripSkip().SkipPointCount();
    mission = LaunchTo("cHES_A04::GetToAmbush", false);
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(TripSkip().IsSkipAvailable());
    EXPECT_EQ(TripSkip().SkipPointCount(), points) << "the point is not stored twice";
    EXPECT_EQ(mission->titleShown, 1);
    TripSkip().DoSkip();
    ASSERT_TRUE(RunUntil(*mission, "cHES_A04::TripSkipTriggered", 40));
    EXPECT_LT(FlatDistance(PlayerAt(), hesa04::kTripSkipPoint), kFixedOne);
    EXPECT_EQ(GetScriptPlayer(0).GetHeading(), hesa04::kTripSkipHeading);
    ASSERT_TRUE(RunUntil(*mission, "cHES_A04::GetToAmbush", 120, 2));
    EXPECT_EQ(mission->titleShown, 1);
    EXPECT_TRUE(IsObjectiveShown(hesa04::kTextGetToAmbush));
    EXPECT_FALSE(mission->tripSkipCorpse.IsValid()) << "the roadside's dead man is the world's";
    EXPECT_FALSE(mission->tripSkipWreck.IsValid()) << "and so is the wreck";
    EndByHand();
}

// The loss schedule: defender 0 weakened after 150 frames; defender 1 shot
// before his turn holds it, so no later man is weakened.
TEST_F(HesA04Test, TheLossScheduleWeakensInTurnAndStopsAtADeadMan) {
    cHES_A04* mission = LaunchTo("cHES_A04::KillAttackers");
    ASSERT_NE(mission, nullptr);
    const int32_t start = mission->defenderLossTimes[0] - hesa04::kDefenderLossDelays[0];
    for (size_t i = 0; i < hesa04::kDefenderLossDelays.size(); ++i) {
        EXPECT_EQ(mission->defenderLossTimes[i], start + hesa04::kDefenderLossDelays[i]);
    }
    while (static_cast<int32_t>(ScriptFrameCounter()) <= mission->defenderLossTimes[0] + kBattleCheck + 1) {
        sRunner->RunFrames(1);
    }
    EXPECT_EQ(mission->defenderLossIndex, 1);
    KillPed(mission->defenders[1].ped);
    while (static_cast<int32_t>(ScriptFrameCounter()) <= mission->defenderLossTimes[4] + kBattleCheck + 1) {
        sRunner->RunFrames(1);
    }
    EXPECT_EQ(mission->defenderLossIndex, 1) << "the schedule waits at the dead man";
    for (size_t i = 2; i < 5; ++i) {
        const Ped& ped = mission->defenders[i].ped;
        if (ped.IsValid()) {
            EXPECT_GT(ped.GetHealth(), 1) << i;
        }
    }
    EndByHand();
}

// Attackers 4 to 7 are never needed; one that leaves the defence area dies.
TEST_F(HesA04Test, TheSouthAttackersAreNotNeededAndLeavingTheAreaKills) {
    cHES_A04* mission = LaunchTo("cHES_A04::KillAttackers");
    ASSERT_NE(mission, nullptr);
    Ped leaver = mission->attackers[5].ped;
    ASSERT_TRUE(leaver.IsValid());
    leaver.SetPosition(Point(360.0, 796.0));
    sRunner->RunFrames(3);
    EXPECT_FALSE(mission->attackers[5].ped.IsValid()) << "counted dead";
    EXPECT_FALSE(leaver.IsAlive());
    leaver.Reset();
    for (size_t i = 4; i < 8; ++i) {
        if (i != 5) {
            EXPECT_TRUE(mission->attackers[i].ped.IsValid()) << i;
        }
    }
    WinBattle(*mission);
    ASSERT_TRUE(RunUntil(*mission, "cHES_A04::ReleaseAmbushSetUpLeader", 90));
    for (size_t i = 4; i < 8; ++i) {
        const Ped& ped = mission->attackers[i].ped;
        if (ped.IsValid() && ped.IsAlive()) {
            EXPECT_LE(ped.GetHealth(), 10) << "weakened at the release";
        }
    }
    EndByHand();
}

// At the release every defender flees: one in view walks to the first flee
// point, one out of view there is deleted where he stands. The camera is
// held on the first of them through the battle's end, or turned away from
// him.
TEST_F(HesA04Test, AFleeingDefenderWalksOnInViewAndIsDeletedOutOfView) {
    for (const bool inView : {true, false}) {
        SCOPED_TRACE(inView ? "in view" : "out of view");
        cHES_A04* mission = LaunchTo("cHES_A04::KillAttackers");
        ASSERT_NE(mission, nullptr);
        hesa04::cDefender& defender = mission->defenders[0];
        ASSERT_TRUE(defender.ped.IsValid());
        Ped man;
        man.Assign(defender.ped);
        sRunner->ViewEntity(man, inView);
        ASSERT_EQ(man.IsOnScreen(), inView);
        WinBattle(*mission);
        ASSERT_TRUE(RunUntil(*mission, "cHES_A04::ReleaseAmbushSetUpLeader", 90));
        EXPECT_EQ(StateEntries(defender, "cDefender::GetToFleeTarget"), 1u);
        if (inView) {
            EXPECT_TRUE(defender.ped.IsValid()) << "walks on";
            EXPECT_EQ(StateEntries(defender, "cDefender::CheckFleeProgress"), 1u);
        } else {
            EXPECT_FALSE(defender.ped.IsValid()) << "deleted where he stood";
            EXPECT_EQ(StateEntries(defender, "cDefender::CheckFleeProgress"), 0u);
        }
        man.Reset();
        EndByHand();
    }
}

// The cop stays hurt by the player alone while he is out of view; the frame
// he comes into view he can be hurt by anyone, harder, and goes after the
// cop killer.
TEST_F(HesA04Test, TheCopIsMadeVulnerableOnlyOnceHeIsSeen) {
    cHES_A04* mission = LaunchTo("cHES_A04::GetToAmbush", false);
    ASSERT_NE(mission, nullptr);
    // Turned away from the booth before the player gets there.
    sRunner->ViewPoint(hesa04::kAmbushPoint, false);
    ShieldPlayer();
    GetScriptPlayer(0).SetPosition(kBoothApproach);
    ASSERT_TRUE(RunUntil(*mission, "cHES_A04::KillAttackers", 30));
    hesa04::cCop& cop = mission->cop;
    ASSERT_TRUE(cop.ped.IsValid());
    ASSERT_EQ(StateEntries(cop, "cCop::WaitForPlayer"), 1u);
    Ped seen;
    seen.Assign(cop.ped);
    sRunner->ViewPoint(seen.GetPosition(), false);
    sRunner->RunFrames(30);
    EXPECT_FALSE(seen.IsOnScreen());
    EXPECT_EQ(StateEntries(cop, "cCop::SetCopVunerable"), 0u) << "unseen, he waits";
    sRunner->ViewEntity(seen, true);
    EXPECT_TRUE(RunUntil(cop, "cCop::SetCopVunerable", 5)) << "seen";
    seen.Reset();
    EndByHand();
}

// The leader: his first wait of 0 fires after one frame; the player close
// by draws his fire and, leaving, sends him back to his attack order; a hit
// in cover sends him to the attack point.
TEST_F(HesA04Test, TheLeaderWaitsFightsThePlayerCloseAndLeavesCoverWhenHit) {
    cHES_A04* mission = LaunchTo("cHES_A04::KillAttackers");
    ASSERT_NE(mission, nullptr);
    WinBattle(*mission);
    ASSERT_TRUE(RunUntil(*mission, "cHES_A04::GetToHole", 90));
    hesa04::cLeader& leader = mission->leader;
    ASSERT_TRUE(leader.leader.IsValid());
    ASSERT_TRUE(leader.ghost.IsValid());
    EXPECT_EQ(leader.wait, 0);
    leader.leader.SetPosition(Point(236.0, 855.0));
    leader.SetState(MVK_SCRIPT_FN(hesa04::cLeader::GetToAttackPoint));
    sRunner->RunFrames(2);
    EXPECT_EQ(StateEntries(leader, "cLeader::AttackPlayerForABit"), 1u) << "a wait of 0 is one frame";

    GetScriptPlayer(0).SetPosition(Point(230.0, 850.0));
    ASSERT_TRUE(RunUntil(leader, "cLeader::WaitForPlayerToRetreat", 10));
    const uint32_t orders = StateEntries(leader, "cLeader::GiveAttackOrder");
    GetScriptPlayer(0).SetPosition(Point(280.0, 830.0));
    EXPECT_TRUE(RunUntil(leader, "cLeader::GiveAttackOrder", 10, orders + 1));

    leader.ClearCallbacks();
    leader.coverIndex = 0;
    leader.leader.SetPosition(hesa04::cLeader::kCoverPoints[0]);
    leader.SetStateGotToCover();
    sRunner->RunFrames(1);
    ASSERT_EQ(StateEntries(leader, "cLeader::GotToCover"), 1u);
    const uint32_t runs = StateEntries(leader, "cLeader::GetToAttackPoint");
    leader.leader.GetEntity()->OnDamaged({.amount = 1, .damageKind = kDamageFists});
    EXPECT_TRUE(RunUntil(leader, "cLeader::GetToAttackPoint", 3, runs + 1));
    EndByHand();
}

// The intro over, controls stay off until the mail is read; the drive
// ends within 150 units of the ambush point, not before.
TEST_F(HesA04Test, TheControlsWaitForTheMailAndTheBoothIsReachedAt150) {
    // The copies earlier passes left, read, would answer for this one.
    for (uint32_t n = cProgressRecord::GetEmailCount(); n-- > 0;) {
        const sEmail mail = cProgressRecord::GetEmail(n);
        if (mail.second == hesa04::kMailSubject && (mail.flags & kEmailUnread) == 0) cProgressRecord::RemoveEmailAt(n);
    }
    sRunner->RequestMission(hesa04::kMissionId);
    cHES_A04* mission = nullptr;
    const auto waiting = [&] { return mission != nullptr && StateEntries(*mission, "cHES_A04::WaitReadEmail") > 0; };
    for (int32_t i = 0; i < kLaunchFrames && !waiting(); ++i) {
        sRunner->RunFrames(1);
        mission = Mission();
    }
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(StateEntries(*mission, "cHES_A04::WaitReadEmail"), 1u);
    sRunner->RunFrames(40);
    EXPECT_EQ(StateEntries(*mission, "cHES_A04::GetToAmbush"), 0u);
    EXPECT_FALSE(PlayerTable().Get(0)->IsControlsEnabled()) << "held until the mail is read";
    ASSERT_TRUE(ReadMail());
    ASSERT_TRUE(RunUntil(*mission, "cHES_A04::GetToAmbush", 15));
    EXPECT_TRUE(PlayerTable().Get(0)->IsControlsEnabled());
    EXPECT_TRUE(IsObjectiveShown(hesa04::kTextGetToAmbush));

    GetScriptPlayer(0).SetPosition({hesa04::kAmbushPoint.x, hesa04::kAmbushPoint.y + 160 * kFixedOne, 0});
    sRunner->RunFrames(10);
    EXPECT_EQ(StateEntries(*mission, "cHES_A04::GotToAmbush"), 0u) << "160 units off";
    GetScriptPlayer(0).SetPosition({hesa04::kAmbushPoint.x, hesa04::kAmbushPoint.y + 140 * kFixedOne, 0});
    EXPECT_TRUE(RunUntil(*mission, "cHES_A04::GotToAmbush", 10)) << "140 units off";
    EndByHand();
}

// An ambush car blown up in view is held until it leaves the screen; one
// out of view is let go at once. The cover cars, never made before the
// release, take their release as empty handles.
TEST_F(HesA04Test, AWreckInViewIsHeldUntilItLeavesTheScreen) {
    cHES_A04* mission = LaunchTo("cHES_A04::KillAttackers");
    ASSERT_NE(mission, nullptr);
    for (hesa04::cCoverCar& car : mission->coverCars) {
        car.Release();
        EXPECT_FALSE(car.vehicle.IsValid());
    }
    // The first car and the one farthest from it, so that the first's
    // blast leaves the other standing.
    std::vector<hesa04::cAmbushCar*> cars;
    for (hesa04::cAmbushCar& car : mission->ambushCars) {
        if (car.vehicle.IsValid()) cars.push_back(&car);
    }
    ASSERT_GE(cars.size(), 2u);
    const sFixedVector first = cars.front()->vehicle.GetPosition();
    const auto far = std::max_element(cars.begin() + 1, cars.end(), [&](const auto* a, const auto* b) {
        return FlatDistance(a->vehicle.GetPosition(), first) < FlatDistance(b->vehicle.GetPosition(), first);
    });
    const auto blowUp = [](Vehicle& wreck) {
        wreck.SetProofs(false, false, false, false, false, false, false, false, false);
        wreck.Explode();
        sRunner->RunFrames(2);
    };

    hesa04::cAmbushCar& held = *cars.front();
    Vehicle seen = held.vehicle;
    sRunner->ViewEntity(seen, true);
    ASSERT_TRUE(seen.IsOnScreen());
    blowUp(seen);
    EXPECT_TRUE(held.vehicle.IsValid()) << "held while in view";
    EXPECT_EQ(StateEntries(held, "cAmbushCar::ReleaseWhenOffScreen"), 1u);
    sRunner->ViewPoint(seen.GetPosition(), false);
    sRunner->RunFrames(2);
    EXPECT_FALSE(held.vehicle.IsValid()) << "let go once off screen";
    seen.Reset();

    hesa04::cAmbushCar& unseen = **far;
    Vehicle wreck = unseen.vehicle;
    sRunner->ViewPoint(wreck.GetPosition(), false);
    ASSERT_FALSE(wreck.IsOnScreen());
    blowUp(wreck);
    EXPECT_FALSE(unseen.vehicle.IsValid()) << "let go out of view";
    EXPECT_EQ(StateEntries(unseen, "cAmbushCar::ReleaseWhenOffScreen"), 0u);
    wreck.Reset();
    EndByHand();
}

struct sWorldSwitches {
    uint32_t services = 0;
    bool tollBooths = false;
    bool trucks = false;
};

sWorldSwitches Switches() {
    return {gScriptMain.EmergService().Options(), gScriptMain.TollBooths().IsEnabled(),
            MissionWorldCalls().ambientTrucks};
}

// While the mission runs the road's services are off; the pass and a death
// in the battle give taxis, criminals, trucks and toll booths back.
TEST_F(HesA04Test, TheWorldsSwitchesComeBackAfterThePassAndAFail) {
    ASSERT_TRUE(gScriptMain.HasEmergService());
    const sWorldSwitches before = Switches();
    EXPECT_TRUE(before.tollBooths);
    cHES_A04* mission = LaunchTo("cHES_A04::KillAttackers");
    ASSERT_NE(mission, nullptr);
    EXPECT_FALSE(gScriptMain.TollBooths().IsEnabled());
    EXPECT_FALSE(MissionWorldCalls().ambientTrucks);
    EXPECT_NE(Switches().services, before.services);
    GetScriptPlayer(0).SetPosition(Point(330.0, 1100.0));
    EXPECT_EQ(AwaitReport(60), (sKitReport{false, 3, 1344}));
    EXPECT_TRUE(gScriptMain.TollBooths().IsEnabled());
    EXPECT_TRUE(MissionWorldCalls().ambientTrucks);
    EndByHand();

    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(Steps());
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(gScriptMain.TollBooths().IsEnabled());
    EXPECT_TRUE(MissionWorldCalls().ambientTrucks);
}

// The mission gives the ambient services back as its launch found them,
// not all on: here the fourth switch was off before the launch.
TEST_F(HesA04Test, TheAmbientServicesComeBackAsTheLaunchFoundThem) {
    // The switches as the report finds them: the world refresh after it
    // puts every one on again in its own right.
    struct cReportWatch final : iMissionEndReports {
        iMissionEndReports* next = cSeam<iMissionEndReports>::Find();
        std::optional<sAmbientServices> seen;
        void OnMissionEnd(bool passed, uint32_t kind, uint32_t textId) override {
            seen = GetAmbientTaxisEnabled();
            if (next != nullptr) next->OnMissionEnd(passed, kind, textId);
        }
    } watch;
    const cSeamRegistration<iMissionEndReports> registration(watch);
    const sAmbientServices found{true, true, true, false};
    SetAmbientTaxisEnabled(found);
    cHES_A04* mission = LaunchTo("cHES_A04::KillAttackers");
    ASSERT_NE(mission, nullptr);
    EXPECT_NE(GetAmbientTaxisEnabled(), found);
    GetScriptPlayer(0).SetPosition(Point(330.0, 1100.0));
    EXPECT_EQ(AwaitReport(60), (sKitReport{false, 3, 1344}));
    EXPECT_EQ(watch.seen, std::optional<sAmbientServices>(found));
    EndByHand();
    SetAmbientTaxisEnabled(sAmbientServices{});
}

// In replay the pass pays nothing. Last of the program's tests: a replay's
// end starts the world again from the game it kept.
TEST_F(HesA04Test, ZzInReplayThePassPaysNothing) {
    sKitMission mission = Steps();
    mission.replay = true;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace

