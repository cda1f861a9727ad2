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
#include "engine/peds/Player.h"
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

[[maybe_unused]] bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

[[maybe_unused]] sFixedVector PlayerAt() {
    const cPlayer* player = PlayerTable().Get(0);
    return player != nullptr ? player->GetPosition() : sFixedVector{};
}

[[maybe_unused]] int64_t FlatDistance(const sFixedVector& a, const sFixedVector& b) {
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
        {.kind = eKitStep::kAwaitState, .state = "cHES_A04::WaitReadEmail", .limit = 900},
        {.kind = eKitStep::kAct, .act = ReadMail},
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
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        ResetGarageMarkers(0, 0, 0);
        ScriptProbe().ClearMissionEnds();
        MissionDirector().Titler();
        Neutral();
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, at the launch spot.
    static void Neutral() {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetProofs(false, false, false, false, false, false, false, false, false);
        player.SetPosition(kLaunchSpot);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Steps() {
        sSteps = PassSteps();
        sKitMission mission;
        mission.missionId = hesa04::kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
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

constexpr int32_t kRunChunks = 24;

TEST_P(HesA04RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 60u);
    std::vector<cMissionKit::sRun> runs;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != cMissionKit::eRun::kPass && static_cast<int32_t>(i % kRunChunks) == GetParam()) {
            runs.push_back(all[i]);
        }
    }
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, HesA04RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace

