// BIK_B02 through the mission kit on the sample city: ten quick trades with
// the customers, the drop-off and the outro for the pass, the runs derived
// from it, and the race's own turns (the rivals' win, the bars, the
// trades' break-offs and refusals, the rivals' timing).

#include "missions/bik_b/bikb02.h"

#include "engine/core/Game.h"
#include "missions/ken_a/KenAFrame.h"
#include "missions/ken_a/kena01.h"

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

#include "engine/core/CurrentScreen.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "gui/minigames/QuickTradingApp.h"
#include "gui/pda/PdaApp.h"
#include "gui/window/Wnd.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionTables.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr uint32_t kSeed = 17;
constexpr uint32_t kMissionId = 997;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1200;
constexpr int32_t kSettleFrames = 600;
// The quick trade's screen slides in before it offers its items.
constexpr int32_t kOfferFrames = 50;

sFixedVector PlanPoint(const cCityPlan& plan, const std::string& name) {
    const sCityPlace* place = plan.Places().Find(eCityPlaceRole::kSpot, name);
    if (place == nullptr) {
        ADD_FAILURE() << "the plan has no place " << name;
        return {};
    }
    const auto fixed = [](double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); };
    return {fixed(place->x), fixed(place->y), fixed(place->z)};
}

struct sPlaces {
    std::array<sFixedVector, 13> ring{};
    std::array<sFixedVector, 8> rivals{};
    sFixedVector dropOff{};
    sFixedVector introStart{};
};

sPlaces gPlaces;

// A customer waiting for the player: live, open and in none of the trade's
// states.
const bikb02::cCokeHead* WaitingCustomer() {
    const bikb02::cBIK_B02* main = gBIK_B02.Process();
    if (main == nullptr) return nullptr;
    for (const bikb02::cCokeHead& customer : main->unitHandler.customers) {
        if (!customer.free && customer.IsOpenForRival() && !customer.inPlayerDeal) return &customer;
    }
    return nullptr;
}

// Two units beside a waiting customer; where the player stands when none
// waits.
sFixedVector BesideACustomer() {
    const bikb02::cCokeHead* customer = WaitingCustomer();
    if (customer == nullptr) return GetScriptPlayer(0).GetPosition();
    const sFixedVector at = customer->ped.GetPosition();
    return {at.x + 2 * kFixedOne, at.y, at.z};
}

sFixedVector DropOff() { return gPlaces.dropOff; }

// The process waits for a frame timer that calls the member.
bool AwaitsFrame(const cScriptProcessBase& process, std::string_view member) {
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        if (wait.receiver == &process && wait.callback != nullptr && member == wait.callback) return true;
    }
    return false;
}

// The intro waits for its fade-in before it plays.
bool AwaitsFadeIn() {
    const bikb02::cBIK_B02* mission = gBIK_B02.Process();
    if (mission == nullptr) return false;
    for (const sScriptWait& wait : ScriptProbe().ListWaits()) {
        if (wait.callback != nullptr && std::string_view(wait.callback) == "cIntro::ReadyToPlaySequence") return true;
    }
    return false;
}

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// The quick trade's item handed over, as the player lets it go on the
// customer; false while the screen offers none.
bool HandOver() {
    auto* trade = dynamic_cast<Gui::cQuickTradingApp*>(CurrentScreen().GetCurrentApp());
    if (trade == nullptr || trade->GameState() != Gui::cQuickTradingApp::kChoosing || trade->IsTaken()) return false;
    trade->TakeItem(0, 0);
    Gui::GuiEvent release(Gui::kGuiEventRelease, trade);
    trade->OnRelease(release);
    return true;
}

class BikB02Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        ScriptProbe().ClearMissionEnds();

        std::string text;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
        cCityPlan plan;
        ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
        for (size_t i = 0; i < gPlaces.ring.size(); ++i) {
            gPlaces.ring[i] = PlanPoint(plan, "bikb02-ring-" + std::to_string(i));
        }
        for (size_t i = 0; i < gPlaces.rivals.size(); ++i) {
            gPlaces.rivals[i] = PlanPoint(plan, "bikb02-rival-" + std::to_string(i));
        }
        gPlaces.dropOff = PlanPoint(plan, "bikb02-drop-off");
        gPlaces.introStart = PlanPoint(plan, "bikb02-intro-start");

        MissionDirector().Titler();
        // The main script's bookend makes its fade at its first fall-back
        // and keeps it: made now, a run whose scene falls back finds it as
        // every later one does.
        CutsceneBookend().Reset();
        CutsceneBookend().SetState(MVK_SCRIPT_FN(cCutsceneBookend::FailCheck));
        sRunner->RunFrames(120);
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(gPlaces.introStart, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(gPlaces.introStart);
        sRunner->RunFrames(kNeutralFrames);
    }

    // One sale: beside a waiting customer, the trade's game passed.
    static void AddSale(int32_t n) {
        sSteps.push_back({.kind = eKitStep::kTeleport, .pointOf = BesideACustomer});
        sSteps.push_back({.kind = eKitStep::kAwaitApp, .value = bikb02::cDealMiniGame::kApp, .limit = 300});
        sSteps.push_back({.kind = eKitStep::kFrames, .value = kOfferFrames});
        sSteps.push_back({.kind = eKitStep::kAct, .act = HandOver});
        sSteps.push_back(
            {.kind = eKitStep::kAwaitState, .state = "cCokeHead::State_PreDealComplete", .value = n, .limit = 200});
    }

    static sKitMission Steps() {
        sSteps.clear();
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cBIK_B02::State_Main", .limit = kLaunchFrames});
        for (int32_t n = 1; n <= bikb02::kSalesToWin; ++n) AddSale(n);
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cBIK_B02::State_DropOff", .limit = 60});
        sSteps.push_back({.kind = eKitStep::kTeleport, .pointOf = DropOff});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cBIK_B02::State_PlayOutro", .limit = 60});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "cBIK_B02::Passed", .limit = 1800});
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }

    static std::vector<cMissionKit::sRun> Runs(std::string_view part) {
        return cMissionKit::DeriveMatching(Steps(), sTrace, {part});
    }
    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }

    // Launched and on to the dealing.
    static bikb02::cBIK_B02* Launch() {
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            bikb02::cBIK_B02* process = gBIK_B02.Process();
            if (process != nullptr && StateEntries(*process, "cBIK_B02::State_Main") > 0 &&
                process->unitHandler.playerBar.IsValid()) {
                return process;
            }
        }
        return nullptr;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static void EndByHand() {
        if (gBIK_B02.Process() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && gBIK_B02.Process() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames);
        MissionRestarter().Cancel();
        Neutral();
    }

    // Beside a waiting customer until its trade runs; that customer, or
    // none.
    static const bikb02::cCokeHead* StartTrade(bikb02::cBIK_B02& mission) {
        const bikb02::cCokeHead* customer = WaitingCustomer();
        if (customer == nullptr) return nullptr;
        GetScriptPlayer(0).SetPosition(BesideACustomer());
        for (int32_t i = 0; i < 200 && !mission.dealMiniGame.active; ++i) sRunner->RunFrames(1);
        return mission.dealMiniGame.active ? customer : nullptr;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> BikB02Test::sRunner;
std::vector<sKitStep> BikB02Test::sSteps;
cMissionKit::sPassTrace BikB02Test::sTrace;

// The pass: ten trades, the drop-off, the outro and the report 90 frames
// after it, the wanted level 0 and the reward of 10 of item 1106.
TEST_F(BikB02Test, TenSalesTheDropOffAndTheOutroPass) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(trace.scenes, (std::vector<std::string>{bikb02::cIntro::kScene, bikb02::cOutro::kScene}));
    EXPECT_EQ(GetScriptPlayer(0).GetWantedLevel(), 0);
    sMissionReward reward{};
    ASSERT_TRUE(FindMissionReward(kMissionId, reward));
    EXPECT_EQ(reward.amount, 10u);
    EXPECT_EQ(reward.item, 1106u);
}

// In replay the pass pays nothing; once the player has backed out of the
// replay screen the same game launches the story's first mission, which
// runs and reports its death, and BIK_B02 again, which passes.
TEST_F(BikB02Test, AReplayLeavesLaterLaunchesToRunAndReport) {
    ASSERT_TRUE(MissionDirector().IsComplete(kMissionId)) << "the warm-up's pass";
    const std::vector<cMissionKit::sRun> derived = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_FALSE(derived.empty());
    EXPECT_EQ(derived.front().Name(), "replay") << "the derived runs begin with the replay of the story mission";
    const int32_t cash = PlayerTable().Get(0)->Cash();
    sKitMission replay = Steps();
    replay.replay = true;
    cMissionKit kit(*sRunner);
    std::vector<std::string> failures = kit.RunPass(replay);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(CurrentScreen().GetCurrentAppId(), iCurrentScreen::kHudAppId) << "the replay screen is left";
    EXPECT_FALSE(Game().IsPauseBlocked()) << "the game may be paused again";
    EXPECT_TRUE(MissionDirector().IsComplete(kMissionId)) << "the real game came back";
    EXPECT_EQ(PlayerTable().Get(0)->Cash(), cash) << "the real game's cash came back";

    // The story's first mission, its own module in its row for the launch.
    const cRowModule kenA01(kena::kModules[0].descriptor, gKEN_A01);
    sRunner->RequestMission(kena01::kMissionId);
    for (int32_t i = 0; i < kLaunchFrames && gKEN_A01.Process() == nullptr; ++i) sRunner->RunFrames(1);
    ASSERT_NE(gKEN_A01.Process(), nullptr) << "KEN_A01 started";
    sRunner->RunFrames(30);
    PlayerTable().Get(0)->SetHealth(0);
    PlayerTable().Get(0)->Kill();
    const std::optional<sKitReport> report = AwaitReport(2400);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, (sKitReport{false, 0, 0}));
    sRunner->RunFrames(kSettleFrames);
    MissionRestarter().Cancel();
    Neutral();

    failures = kit.RunPass(Steps());
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The derived runs in chunks, apart from the hand tests: the player's death
// and arrest after each state of the pass, the scenes tapped, held and
// missing, and the armed waits fired at random.
class BikB02RunsTest : public BikB02Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 48;

TEST_P(BikB02RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 40u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, BikB02RunsTest, ::testing::Range(0, kRunChunks));

// --- the race's own turns, run by hand ---

// Bars show n x 128 / 10 sales, truncated; the rivals' texts: 1337 at
// their first sale, 1338 while they are not ahead, else 1338 on an odd
// and 1339 on an even count, none at ten.
TEST_F(BikB02Test, TheBarsAndTheRivalSaleTexts) {
    using bikb02::cUnitHandler;
    const std::array<int32_t, 11> bars{0, 12, 25, 38, 51, 64, 76, 89, 102, 115, 128};
    for (int32_t n = 0; n <= 10; ++n) EXPECT_EQ(cUnitHandler::BarValue(n), bars[static_cast<size_t>(n)]) << n;
    struct sCase {
        int32_t rivals, players;
        uint16_t text;
    };
    for (const sCase& c : {sCase{1, 0, 1337}, sCase{1, 5, 1337}, sCase{2, 2, 1338}, sCase{3, 1, 1338},
                           sCase{4, 1, 1339}, sCase{4, 4, 1338}, sCase{9, 8, 1338}, sCase{8, 2, 1339},
                           sCase{10, 0, 0}}) {
        EXPECT_EQ(cUnitHandler::RivalSaleText(c.rivals, c.players), c.text) << c.rivals << " " << c.players;
    }
}

// The rivals' tenth sale fails the mission with 1342; the player's tenth
// wins in a frame the rivals also reach ten.
TEST_F(BikB02Test, TheRivalsTenthSaleFailsButThePlayersTenthWinsTheTie) {
    bikb02::cBIK_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    mission->unitHandler.rivalSales = 9;
    mission->unitHandler.Event_RivalDealComplete();
    EXPECT_EQ(mission->unitHandler.rivalSales, 10);
    EXPECT_EQ(AwaitReport(10), (sKitReport{false, 3, 1342}));
    EndByHand();

    mission = Launch();
    ASSERT_NE(mission, nullptr);
    mission->unitHandler.playerSales = 10;
    mission->unitHandler.rivalSales = 10;
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(*mission, "cBIK_B02::State_DropOff"), 1u);
    EXPECT_EQ(StateEntries(*mission, "cBIK_B02::Failed"), 0u);
    EndByHand();
}

// Death during a trade reports 60 frames later, else 5.
TEST_F(BikB02Test, DeathDuringATradeWaitsSixtyFrames) {
    for (const bool trading : {false, true}) {
        SCOPED_TRACE(trading);
        bikb02::cBIK_B02* mission = Launch();
        ASSERT_NE(mission, nullptr);
        mission->dealMiniGame.active = trading;
        const uint32_t start = ScriptFrameCounter();
        cPlayer* player = PlayerTable().Get(0);
        ASSERT_NE(player, nullptr);
        player->SetHealth(0);
        player->Kill();
        const std::optional<sKitReport> report = AwaitReport(200);
        EXPECT_EQ(report, (sKitReport{false, 0, 0}));
        const uint32_t waited = ScriptFrameCounter() - start;
        if (trading) {
            EXPECT_GE(waited, 60u);
        } else {
            EXPECT_LT(waited, 60u);
        }
        EndByHand();
    }
}

// No sale for 3600 frames: rivals are allowed and the first comes 30
// frames later, with the rival bar; none comes while a trade runs.
TEST_F(BikB02Test, WithoutASaleTheFirstRivalComesAfterTheLongWait) {
    bikb02::cBIK_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    bikb02::cUnitHandler& units = mission->unitHandler;
    EXPECT_EQ(units.firstRivalTime - static_cast<int32_t>(ScriptFrameCounter()) <= 3600, true);
    EXPECT_EQ(units.rivalsAllowed, 0);
    EXPECT_FALSE(units.rivalBar.IsValid());
    units.firstRivalTime = static_cast<int32_t>(ScriptFrameCounter());
    mission->dealMiniGame.active = true;
    sRunner->RunFrames(12);
    EXPECT_EQ(units.rivalsAllowed, 1);
    const int32_t due = units.nextRivalTime;
    sRunner->RunFrames(60);
    EXPECT_EQ(units.rivalsPresent, 0) << "no rival while a trade runs";
    mission->dealMiniGame.active = false;
    sRunner->RunFrames(12);
    EXPECT_GE(static_cast<int32_t>(ScriptFrameCounter()), due);
    EXPECT_EQ(units.rivalsPresent, 1);
    EXPECT_TRUE(units.rivalBar.IsValid());
    EXPECT_EQ(units.rivalBarUses, 1);
    // A dead dealer holds the next one back 450 frames.
    units.Event_DealerDead();
    EXPECT_EQ(units.rivalsPresent, 0);
    EXPECT_EQ(units.nextRivalTime, static_cast<int32_t>(ScriptFrameCounter()) + 450);
    EndByHand();
}

// A second trade is refused while one runs; the first opens at level 10
// with the first-game flag.
TEST_F(BikB02Test, ASecondTradeIsRefusedWhileOneRuns) {
    bikb02::cBIK_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    bikb02::cDealMiniGame& deal = mission->dealMiniGame;
    EXPECT_EQ(deal.level, 10);
    EXPECT_TRUE(deal.firstGame);
    const bikb02::cCokeHead& first = mission->unitHandler.customers[0];
    ASSERT_TRUE(first.ped.IsValid());
    deal.active = true;
    EXPECT_FALSE(deal.StartDeal(first.ped, sCallbackHandle(), sCallbackHandle()));
    deal.active = false;
    // A dead customer is refused too.
    const bikb02::cCokeHead& second = mission->unitHandler.customers[1];
    ASSERT_TRUE(second.ped.IsValid());
    second.ped.Kill(true);
    sRunner->RunFrames(1);
    EXPECT_FALSE(deal.StartDeal(second.ped, sCallbackHandle(), sCallbackHandle()));
    EndByHand();
}

// A passed trade counts the sale, lowers the next level by one and lets
// the first rival come 150 to 299 frames later.
TEST_F(BikB02Test, APassedTradeCountsLowersTheLevelAndAllowsARival) {
    bikb02::cBIK_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    ASSERT_NE(StartTrade(*mission), nullptr);
    for (int32_t i = 0; i < 120 && CurrentScreen().GetCurrentAppId() != bikb02::cDealMiniGame::kApp; ++i) {
        sRunner->RunFrames(1);
    }
    EXPECT_FALSE(mission->dealMiniGame.firstGame) << "the first game's flag goes with its opening";
    bool handed = false;
    for (int32_t i = 0; i < 120 && !handed; ++i) {
        sRunner->RunFrames(1);
        handed = HandOver();
    }
    ASSERT_TRUE(handed);
    for (int32_t i = 0; i < 200 && mission->unitHandler.playerSales == 0; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(mission->unitHandler.playerSales, 1);
    EXPECT_TRUE(mission->firstSaleMade);
    EXPECT_EQ(mission->dealMiniGame.level, 9);
    EXPECT_EQ(mission->unitHandler.rivalsAllowed, 1);
    const int32_t wait = mission->unitHandler.nextRivalTime - static_cast<int32_t>(ScriptFrameCounter());
    EXPECT_GE(wait, 150 - 2);
    EXPECT_LE(wait, 300);
    EndByHand();
}

// Walking more than 7.0 from the customer breaks the trade off as a
// failure, and the customer is let go.
TEST_F(BikB02Test, WalkingAwayBreaksTheTradeOff) {
    bikb02::cBIK_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    const bikb02::cCokeHead* customer = StartTrade(*mission);
    ASSERT_NE(customer, nullptr);
    const sFixedVector at = customer->ped.GetPosition();
    GetScriptPlayer(0).SetPosition({at.x + 12 * kFixedOne, at.y, at.z});
    for (int32_t i = 0; i < 30 && mission->dealMiniGame.active; ++i) sRunner->RunFrames(1);
    EXPECT_FALSE(mission->dealMiniGame.active);
    EXPECT_TRUE(mission->dealMiniGame.failed);
    sRunner->RunFrames(40);
    EXPECT_GE(StateEntries(*customer, "cCokeHead::Cleanup"), 1u);
    EXPECT_EQ(mission->unitHandler.playerSales, 0);
    EndByHand();
}

// Damage to a customer above 31 health breaks the trade off at once; at 31
// or below it survives five events and the sixth ends it.
TEST_F(BikB02Test, DamageToTheCustomerBreaksOffByItsHealth) {
    for (const int32_t health : {60, 31}) {
        SCOPED_TRACE(health);
        bikb02::cBIK_B02* mission = Launch();
        ASSERT_NE(mission, nullptr);
        const bikb02::cCokeHead* customer = StartTrade(*mission);
        ASSERT_NE(customer, nullptr);
        bikb02::cDealMiniGame& deal = mission->dealMiniGame;
        customer->ped.SetHealth(health);
        const int32_t tolerated = health > 31 ? 0 : 5;
        for (int32_t i = 0; i < tolerated; ++i) {
            deal.Event_CrackHeadDamaged();
            EXPECT_TRUE(deal.active) << i;
        }
        deal.Event_CrackHeadDamaged();
        EXPECT_FALSE(deal.active);
        EXPECT_TRUE(deal.failed);
        EndByHand();
    }
}

// A customer killed where the player sees it shows 1331; one that
// catches fire is let go at once.
TEST_F(BikB02Test, ACustomerKilledInViewShowsTheTextAndOneOnFireIsLetGo) {
    bikb02::cBIK_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    const bikb02::cCokeHead& victim = mission->unitHandler.customers[0];
    ASSERT_TRUE(victim.IsLive());
    const sFixedVector at = victim.ped.GetPosition();
    GetScriptPlayer(0).SetPosition({at.x + 15 * kFixedOne, at.y, at.z});
    sRunner->RunFrames(5);
    victim.ped.Kill(true);
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(victim, "cCokeHead::State_Dead"), 1u);
    EXPECT_TRUE(IsObjectiveShown(bikb02::kTextSell));
    EXPECT_GE(StateEntries(victim, "cCokeHead::Cleanup"), 1u);

    const bikb02::cCokeHead& burning = mission->unitHandler.customers[1];
    ASSERT_TRUE(burning.IsLive());
    burning.ped.SetOnFire(true);
    sRunner->RunFrames(3);
    EXPECT_FALSE(burning.ped.IsValid()) << "released";
    EXPECT_EQ(burning.spawnIndex, -1);
    EndByHand();
}

// A rival whose car burns: its crew flee, and attack 60 frames later.
// The player taking the rival's car sets the crew on him on foot; once
// none of them is alive on screen the rival is gone, counted as a dead
// dealer (the next one 450 frames later).
TEST_F(BikB02Test, ARivalsBurningOrTakenCarTurnsItsCrewOnThePlayer) {
    bikb02::cBIK_B02* mission = Launch();
    ASSERT_NE(mission, nullptr);
    bikb02::cUnitHandler& units = mission->unitHandler;
    bikb02::cRival& burning = units.rivals[0];
    const bikb02::sSpawnPoint& spawn = bikb02::kRivalPoints[0];
    ASSERT_TRUE(burning.Create(units.rivalCarModel, spawn.point, spawn.heading, 15));
    EXPECT_EQ(burning.crewAlive, 2);
    burning.Event_StateCarOnFire();
    sRunner->RunFrames(2);
    EXPECT_EQ(StateEntries(burning, "cRival::State_CarOnFire"), 1u);
    EXPECT_TRUE(AwaitsFrame(burning, "cRival::Event_AttackPlayer"));
    sRunner->RunFrames(62);
    EXPECT_FALSE(AwaitsFrame(burning, "cRival::Event_AttackPlayer")) << "the attack came";
    burning.Dismiss();
    sRunner->RunFrames(3);
    EXPECT_TRUE(burning.free);

    bikb02::cRival& taken = units.rivals[1];
    const bikb02::sSpawnPoint& other = bikb02::kRivalPoints[2];
    ASSERT_TRUE(taken.Create(units.rivalCarModel, other.point, other.heading, 15));
    taken.dealerDead = units.MakeCallback(MVK_SCRIPT_FN(bikb02::cUnitHandler::Event_DealerDead));
    units.rivalsPresent = 1;
    GetScriptPlayer(0).SetPosition({other.point.x + 6 * kFixedOne, other.point.y, other.point.z});
    sRunner->RunFrames(2);
    ASSERT_TRUE(EnterAsAPlayerGetsIn(taken.car.GetEntity(), 2));
    const uint32_t taking = ScriptFrameCounter();
    sRunner->RunFrames(3);
    EXPECT_GE(StateEntries(taken, "cRival::State_NoCar"), 1u);
    // No crew member on screen (the test's camera sees none): the rival
    // is gone at once, a dead dealer for the unit handler.
    EXPECT_EQ(units.rivalsPresent, 0);
    const int32_t wait = units.nextRivalTime - static_cast<int32_t>(taking);
    EXPECT_GE(wait, 450);
    EXPECT_LE(wait, 453);
    sRunner->RunFrames(3);
    EXPECT_TRUE(taken.free);
    EndByHand();
}

// A player who stops his car by a customer who greeted him is
// approached by its class (a car boarded); one whose vehicle is below 30
// health sends the customer away.
TEST_F(BikB02Test, AStoppedCarIsApproachedAndAWreckSendsTheCustomerAway) {
    for (const int32_t health : {1000, 29}) {
        SCOPED_TRACE(health);
        bikb02::cBIK_B02* mission = Launch();
        ASSERT_NE(mission, nullptr);
        const bikb02::cCokeHead& customer = mission->unitHandler.customers[0];
        ASSERT_TRUE(customer.IsLive());
        Vehicle car = creation::CreateVehicle(mission->models[2], 0, 0, 0);
        ASSERT_TRUE(car.IsValid());
        const sFixedVector at = customer.ped.GetPosition();
        car.SetPosition({at.x + 10 * kFixedOne, at.y, at.z});
        car.SetHealth(health);
        ASSERT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(car, 0, 0));
        for (int32_t i = 0; i < 20 && StateEntries(customer, "cCokeHead::State_ApproachPlayer") == 0; ++i) {
            sRunner->RunFrames(1);
        }
        EXPECT_EQ(StateEntries(customer, "cCokeHead::State_ApproachPlayer"), 1u);
        sRunner->RunFrames(2);
        if (health >= 30) {
            const uint32_t boarding = StateEntries(customer, "cCokeHead::State_EnterPlayerCar") +
                                      StateEntries(customer, "cCokeHead::State_EnterPlayerBike");
            EXPECT_EQ(boarding, 1u);
            EXPECT_TRUE(customer.ped.IsValid());
        } else {
            EXPECT_FALSE(customer.ped.IsValid()) << "sent away";
        }
        GetScriptPlayer(0).WarpOutOfVehicleTo(gPlaces.introStart, 1, 0);
        car.Delete(0);
        EndByHand();
    }
}

// The intro on a clear screen faces the player 90 and plays at once; on a
// faded one it faces him -90 and plays after a 15-frame fade-in.
TEST_F(BikB02Test, TheIntroFacesByTheScreensFade) {
    for (const bool faded : {false, true}) {
        SCOPED_TRACE(faded);
        if (faded) {
            FadeOutNow(GetPlayer(0), 1, false, true);
            sRunner->RunFrames(3);
        }
        sRunner->RequestMission(kMissionId);
        const bikb02::cBIK_B02* mission = nullptr;
        bool begun = false;
        for (int32_t i = 0; i < kLaunchFrames && !begun; ++i) {
            sRunner->RunFrames(1);
            mission = gBIK_B02.Process();
            begun = mission != nullptr && StateEntries(mission->intro, "cIntro::Begin") > 0;
        }
        ASSERT_TRUE(begun);
        const int32_t heading = (GetScriptPlayer(0).GetHeading() % 360 + 360) % 360;
        EXPECT_EQ(heading, faded ? 270 : 90);
        EXPECT_EQ(AwaitsFadeIn(), faded);
        EndByHand();
        FadeInNow(GetPlayer(0), 1, false, true);
        sRunner->RunFrames(3);
    }
}

}  // namespace
