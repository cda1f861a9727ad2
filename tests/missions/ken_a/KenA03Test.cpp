// KEN_A03 through the mission kit on the sample city: the apartment's
// stash, the two deals on the trade screen, the mail and the three scenes
// for the pass, the runs derived from it, and the mission's own turns (the
// fails, the deal circle, the help steps, the camera, the cops).

#include "missions/ken_a/kena03.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/TradeMgr.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Car.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/worldapps/TradeApp.h"
#include "missions/ambient/AmbDealerHandler.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/SafehouseHandler.h"
#include "missions/main/SafehouseManager.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/TradeCommands.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr uint32_t kSeed = 3;
constexpr uint32_t kMissionId = kena03::kMissionId;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 900;
constexpr int32_t kSettleFrames = 600;
// A model any test car is made of.
constexpr int32_t kTestCarModel = 2;
// The pass's trades: five units sold at the base price of 25, five bought
// at 5.
constexpr int32_t kSalePrice = 25;
constexpr int32_t kTradeEarnings = 5 * kSalePrice - 5 * 5;


sFixedVector Fixed(double x, double y, double z) {
    return {static_cast<int32_t>(std::lround(x * kFixedOne)), static_cast<int32_t>(std::lround(y * kFixedOne)),
            static_cast<int32_t>(std::lround(z * kFixedOne))};
}

sFixedVector PlanPoint(const cCityPlan& plan, eCityPlaceRole role, const std::string& name) {
    const sCityPlace* place = plan.Places().Find(role, name);
    if (place == nullptr) {
        ADD_FAILURE() << "the plan has no place " << name;
        return {};
    }
    return Fixed(place->x, place->y, place->z);
}

struct sPlaces {
    sFixedVector apartment{};   // the apartment's street side
    sFixedVector deal0{};
    sFixedVector deal1{};
    sFixedVector introDoor{};
};
sPlaces sPlaces_;

sFixedVector ApartmentPoint() { return sPlaces_.apartment; }
// On the way to the apartment, near enough for the safehouse to watch its
// door (which is when it takes the mission's exit handle), outside the
// mission's circle.
sFixedVector ApproachPoint() { return {sPlaces_.apartment.x - 60 * kFixedOne, sPlaces_.apartment.y, 0}; }
sFixedVector Deal0Point() { return sPlaces_.deal0; }
sFixedVector Deal1Point() { return sPlaces_.deal1; }

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// What the apartment's stash screen does and then the door: the goods
// moved between the stash and the player, and the walk out heard.
bool LeaveApartment() {
    if (!HasSafehouseManager()) return false;
    cHeldCallbackHandle& exit = SafehouseManager().Handler().ExitHandle();
    if (!exit.IsLive()) return false;
    cTradeMgr& trade = TradeMgr();
    int32_t amount = 0;
    int32_t price = 0;
    GetStashedGoods(kena03::kSoldGoods, amount, price);
    if (amount > 0) {
        trade.RemoveStored(kena03::kSoldGoods, static_cast<uint16_t>(amount));
        trade.AdjustCarried(kena03::kSoldGoods, static_cast<uint16_t>(amount), static_cast<uint16_t>(price));
    }
    GetCarriedGoods(kena03::kBoughtGoods, amount, price);
    if (amount > 0) {
        trade.RemoveCarried(kena03::kBoughtGoods, static_cast<uint16_t>(amount));
        trade.AdjustStored(kena03::kBoughtGoods, static_cast<uint16_t>(amount), static_cast<uint16_t>(price));
    }
    exit.Fire();
    return true;
}

Gui::cTradeApp* TradeScreen() { return dynamic_cast<Gui::cTradeApp*>(CurrentScreen().GetCurrentApp()); }

// The player on the trade screen: all he carries of the first deal's goods
// sold, or all the dealer has of the second's bought; the screen closed.
bool SellAll() {
    Gui::cTradeApp* screen = TradeScreen();
    if (screen == nullptr) return false;
    const uint16_t units = Gui::cTradeApp::PlayerUnits(kena03::kSoldGoods);
    const int32_t price = Gui::cTradeApp::PlayerPrice(kena03::kSoldGoods);
    if (screen->Sell(kena03::kSoldGoods, units) != Gui::cTradeApp::eTrade::kDone) return false;
    // The market may have moved the price since the launch set it; the
    // pass counts the launch's price, so the rest is handed back.
    if (cPlayer* player = PlayerTable().Get(0); player != nullptr && price > kSalePrice) {
        player->SubtractMoney(units * (price - kSalePrice));
    }
    screen->Close();
    return true;
}

bool BuyAll() {
    Gui::cTradeApp* screen = TradeScreen();
    if (screen == nullptr) return false;
    const uint16_t units = Gui::cTradeApp::DealerUnits(kena03::kBoughtGoods);
    if (screen->Buy(kena03::kBoughtGoods, units) != Gui::cTradeApp::eTrade::kDone) return false;
    screen->Close();
    return true;
}

// The mail opened on the PDA.
bool ReadMail() {
    const int32_t n = cProgressRecord::FindEmail(kena03::kTextEmailSubject);
    if (n < 0) return false;
    const sEmail mail = cProgressRecord::GetEmail(static_cast<uint32_t>(n));
    cProgressRecord::SetEmailFlags(static_cast<uint32_t>(n), static_cast<uint8_t>(mail.flags & ~kEmailUnread));
    return true;
}


class KenA03Test : public ::testing::Test {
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
        sPlaces_.apartment = PlanPoint(plan, eCityPlaceRole::kSafehouseStart, "safehouse-0");
        sPlaces_.deal0 = PlanPoint(plan, eCityPlaceRole::kSpot, "dealer-site-18");
        sPlaces_.deal1 = PlanPoint(plan, eCityPlaceRole::kSpot, "dealer-site-2");
        const sFixedVector door = PlanPoint(plan, eCityPlaceRole::kContact, "931-0-door");
        sPlaces_.introDoor = {door.x, door.y - 3 * kFixedOne, 0};

        MissionDirector().Titler();
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
        // The world's refresh after the first pass goes on for a while (the
        // safehouses' markers come back late): a short run judged before it
        // is over would count them as the mission's.
        sRunner->RunFrames(kSettleFrames);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(sPlaces_.introDoor, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(sPlaces_.introDoor);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Steps() {
        static const std::vector<sKitStep> steps = {
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A03::GoToApartment", .limit = 900},
            {.kind = eKitStep::kFrames, .value = cDoorHandler::kWalkThroughLimit + 60},
            {.kind = eKitStep::kTeleport, .pointOf = ApproachPoint},
            {.kind = eKitStep::kFrames, .value = 30},
            {.kind = eKitStep::kTeleport, .pointOf = ApartmentPoint},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A03::NearSafehouse", .limit = 60},
            {.kind = eKitStep::kAct, .act = LeaveApartment},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A03::GoToDeal", .limit = 120},
            {.kind = eKitStep::kTeleport, .pointOf = Deal0Point},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A03::ArrivedAtDeal", .limit = 60},
            // The help is dismissed once it shows.
            {.kind = eKitStep::kFrames, .value = 40},
            {.kind = eKitStep::kFireWait, .state = "cKEN_A03::SetStateToStartTrade"},
            {.kind = eKitStep::kAwaitApp, .value = Gui::cTradeApp::kAppId, .limit = 120},
            {.kind = eKitStep::kAct, .act = SellAll},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A03::MidtroFinished", .limit = 1200},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A03::WaitForEmailToBeRead", .limit = 300},
            {.kind = eKitStep::kAct, .act = ReadMail},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A03::EmailNowRead", .limit = 120},
            {.kind = eKitStep::kTeleport, .pointOf = Deal1Point},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A03::ArrivedAtDeal", .value = 2, .limit = 120},
            // The help is dismissed once it shows.
            {.kind = eKitStep::kFrames, .value = 40},
            {.kind = eKitStep::kFireWait, .state = "cKEN_A03::SetStateToStartTrade"},
            {.kind = eKitStep::kAwaitApp, .value = Gui::cTradeApp::kAppId, .limit = 120},
            {.kind = eKitStep::kAct, .act = BuyAll},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A03::GotoSafehouse", .limit = 1200},
            {.kind = eKitStep::kWantedLevel, .value = 0},
            {.kind = eKitStep::kTeleport, .pointOf = ApproachPoint},
            {.kind = eKitStep::kFrames, .value = 30},
            {.kind = eKitStep::kTeleport, .pointOf = ApartmentPoint},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A03::EnterSafehouse", .limit = 60},
            {.kind = eKitStep::kAct, .act = LeaveApartment},
            {.kind = eKitStep::kAwaitState, .state = "cKEN_A03::Passed", .limit = 120},
        };
        sKitMission mission;
        mission.missionId = kMissionId;
        mission.pass = steps;
        mission.passReport = {true, 0, 0};
        mission.earnings = kTradeEarnings;
        // The mission has no time limit: a wait fired out of turn (the
        // apartment's circle left) leaves it waiting for a player the steps
        // have taken elsewhere, which the kit would take for a hang.
        mission.randomRuns = 0;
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


    // The derived runs whose subject is one of the states named, or lies
    // in one of the classes named ("cMidtro1::").
    static std::vector<cMissionKit::sRun> RunsAfter(std::initializer_list<std::string_view> subjects) {
        std::vector<cMissionKit::sRun> runs;
        for (const cMissionKit::sRun& run : cMissionKit::Derive(Steps(), sTrace)) {
            if (run.kind != cMissionKit::eRun::kDeath && run.kind != cMissionKit::eRun::kArrest) continue;
            for (const std::string_view subject : subjects) {
                const bool inClass = subject.ends_with("::") && run.subject.starts_with(subject);
                if (inClass || run.subject == subject) {
                    runs.push_back(run);
                    break;
                }
            }
        }
        return runs;
    }

    // --- the mission's own turns, run by hand ---
    static uint32_t Entries(const cScriptProcessBase& process, std::string_view state) {
        return StateEntries(process, state);
    }
    // Frames until the process entered the state (once more than before).
    static bool AwaitEntry(const cScriptProcessBase& process, std::string_view state, int32_t frames) {
        const uint32_t before = Entries(process, state);
        for (int32_t i = 0; i < frames; ++i) {
            if (Entries(process, state) > before) return true;
            sRunner->RunFrames(1);
        }
        return Entries(process, state) > before;
    }
    // Launched, and on until the process entered the state.
    static kena03::cKEN_A03* LaunchTo(std::string_view state) {
        sRunner->RequestMission(kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            kena03::cKEN_A03* process = KenA03Process();
            if (process != nullptr && Entries(*process, state) > 0) return process;
        }
        return nullptr;
    }
    // Launched and taken to the first deal's point, the stash's goods
    // carried.
    static kena03::cKEN_A03* LaunchToFirstDeal() {
        kena03::cKEN_A03* mission = LaunchTo("cKEN_A03::GoToApartment");
        if (mission == nullptr) return nullptr;
        sRunner->RunFrames(cDoorHandler::kWalkThroughLimit + 60);
        GetScriptPlayer(0).SetPosition(ApproachPoint());
        sRunner->RunFrames(30);
        GetScriptPlayer(0).SetPosition(ApartmentPoint());
        if (!AwaitEntry(*mission, "cKEN_A03::NearSafehouse", 60) || !LeaveApartment()) return nullptr;
        if (!AwaitEntry(*mission, "cKEN_A03::GoToDeal", 120)) return nullptr;
        GetScriptPlayer(0).SetPosition(Deal0Point());
        return AwaitEntry(*mission, "cKEN_A03::ArrivedAtDeal", 60) ? mission : nullptr;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    // The mission ended (by a report sent in its place if it did not), the
    // restart offer turned down, the world left to settle.
    static void EndByHand() {
        if (KenA03Process() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && KenA03Process() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kSettleFrames / 2);
        MissionRestarter().Cancel();
        Neutral();
    }
    static bool KillPed(const Ped& ped) {
        if (!ped.IsValid() || !ped.IsAlive()) return false;
        ped.GetEntity()->Kill();
        return true;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static cMissionKit::sPassTrace sTrace;
};
std::unique_ptr<cHeadlessScriptRunner> KenA03Test::sRunner;
cMissionKit::sPassTrace KenA03Test::sTrace;

// The kit's pass: the stash, the sale, the mail, the purchase and the goods
// stashed at the apartment: (1, 0, 0), with the three scenes played.
TEST_F(KenA03Test, ThePassTradesBothDealsAndStashesTheGoods) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(trace.scenes, (std::vector<std::string>{kena03::cIntro::kScene, kena03::cMidtro1::kScene,
                                                      kena03::cMidtro2::kScene}));
}


// After the pass the world holds nothing of the mission: the mail gone, the
// dealer's offers cleared, none of the three goods carried, the police
// flags and the dealer camera off.
TEST_F(KenA03Test, AfterTheEndTheMailOffersGoodsAndFlagsAreGone) {
    int32_t stashed = 0;
    int32_t price = 0;
    GetStashedGoods(kena03::kBoughtGoods, stashed, price);
    cMissionKit kit(*sRunner);
    ASSERT_TRUE(kit.RunPass(Steps()).empty());
    EXPECT_FALSE(IsEmailPresent(kena03::kTextEmailSubject));
    EXPECT_EQ(TradeMgr().GetOffer(kena03::kBoughtGoods).units, 0);
    for (const int32_t goods : {kena03::kGoodsA, kena03::kSoldGoods, kena03::kBoughtGoods}) {
        EXPECT_EQ(TradeMgr().GetCarried(static_cast<uint32_t>(goods)), 0) << goods;
    }
    int32_t amount = 0;
    GetStashedGoods(kena03::kBoughtGoods, amount, price);
    EXPECT_EQ(amount, stashed + 5) << "the bought goods stashed";
    const cPlayer* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ((player->PedFlags2() & 3), 3) << "both police flags off";
}

// The scene tapped, held and missing.
TEST_F(KenA03Test, TheIntroSkippedOrMissingEndsCleanly) {
    const std::vector<cMissionKit::sRun> runs = Runs(std::string("scene ") + kena03::cIntro::kScene + " ");
    ASSERT_EQ(runs.size(), 3u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The scene tapped, held and missing.
TEST_F(KenA03Test, TheFirstMidtroSkippedOrMissingEndsCleanly) {
    const std::vector<cMissionKit::sRun> runs = Runs(std::string("scene ") + kena03::cMidtro1::kScene + " ");
    ASSERT_EQ(runs.size(), 3u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The scene tapped, held and missing.
TEST_F(KenA03Test, TheSecondMidtroSkippedOrMissingEndsCleanly) {
    const std::vector<cMissionKit::sRun> runs = Runs(std::string("scene ") + kena03::cMidtro2::kScene + " ");
    ASSERT_EQ(runs.size(), 3u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA03Test, DeathAndArrestInTheOpeningFail) {
    const std::vector<cMissionKit::sRun> runs = RunsAfter({
        "cIntro::", "cDoorHandler::", "cKEN_A03::WaitDoIntro", "cKEN_A03::DoIntro", "cKEN_A03::LoadResources"});
    ASSERT_GE(runs.size(), 4u);
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA03Test, DeathAndArrestInTheApartmentFail) {
    const std::vector<cMissionKit::sRun> runs = RunsAfter({
        "cKEN_A03::GoToApartment", "cKEN_A03::NearSafehouse", "cKEN_A03::PlayerExitingSafehouse",
        "cKEN_A03::CheckPlayerHasTheDrugs"});
    ASSERT_GE(runs.size(), 4u);
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA03Test, DeathAndArrestInTheDealsFail) {
    const std::vector<cMissionKit::sRun> runs = RunsAfter({
        "cKEN_A03::SetupDrugDeal", "cKEN_A03::GoToDeal", "cKEN_A03::ArrivedAtDeal", "cKEN_A03::StartTrade",
        "cKEN_A03::CheckWhetherTradingDone", "cMissionDealer::", "cHelpTextManager::"});
    ASSERT_GE(runs.size(), 10u);
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA03Test, DeathAndArrestInTheFirstSceneFail) {
    const std::vector<cMissionKit::sRun> runs = RunsAfter({
        "cKEN_A03::DoMidtro1", "cMidtro1::", "cSecCamera::", "cKEN_A03::MidtroFinished"});
    ASSERT_GE(runs.size(), 6u);
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA03Test, DeathAndArrestInTheMailFail) {
    const std::vector<cMissionKit::sRun> runs = RunsAfter({
        "cKEN_A03::ShowEmail", "cKEN_A03::WaitForEmailToBeRead", "cKEN_A03::EmailNowRead"});
    ASSERT_GE(runs.size(), 4u);
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA03Test, DeathAndArrestInTheSecondSceneFlowFail) {
    const std::vector<cMissionKit::sRun> runs = RunsAfter({"cKEN_A03::DoMidtro2", "cKEN_A03::EndMidtro2"});
    ASSERT_GE(runs.size(), 4u);
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA03Test, DeathAndArrestInTheSecondScenePlayerFail) {
    const std::vector<cMissionKit::sRun> runs = RunsAfter({"cMidtro2::"});
    ASSERT_GE(runs.size(), 2u);
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA03Test, DeathAndArrestInTheCopsDriveFail) {
    const std::vector<cMissionKit::sRun> runs = RunsAfter(
        {"cMissionCop::DriveCar", "cMissionCop::BrakeCar", "cMissionCop::StopCar", "cMissionCop::CopGotoPosition"});
    ASSERT_GE(runs.size(), 2u);
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA03Test, DeathAndArrestInTheCopsPointingFail) {
    const std::vector<cMissionKit::sRun> runs = RunsAfter({
        "cMissionCop::CopPointAtPlayer", "cMissionCop::CutsceneFinished"});
    ASSERT_GE(runs.size(), 2u);
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA03Test, DeathAndArrestInTheCopsAttackFail) {
    const std::vector<cMissionKit::sRun> runs = RunsAfter({"cMissionCop::AttackPlayer", "cMissionCop::Cleanup"});
    ASSERT_GE(runs.size(), 2u);
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA03Test, DeathAndArrestInTheWayBackFail) {
    const std::vector<cMissionKit::sRun> runs = RunsAfter({"cKEN_A03::GotoSafehouse", "cKEN_A03::NearSafehouseAtEnd"});
    ASSERT_GE(runs.size(), 4u);
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA03Test, DeathAndArrestInTheApartmentAtTheEndFail) {
    const std::vector<cMissionKit::sRun> runs = RunsAfter({"cKEN_A03::EnterSafehouse", "cMissionIgnoreManager::"});
    ASSERT_GE(runs.size(), 2u);
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(KenA03Test, DeathAndArrestInTheEndFail) {
    const std::vector<cMissionKit::sRun> runs = RunsAfter({
        "cKEN_A03::PlayerExitingSafehouseAtEnd", "cKEN_A03::CheckPlayerHasStashedTheDrugs", "cKEN_A03::Passed"});
    ASSERT_GE(runs.size(), 4u);
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Dead or arrested in the opening scene: (0, 0, 0) at once, the player's
// control given back.
TEST_F(KenA03Test, DeathAndArrestInTheIntroFailAtOnce) {
    for (const bool death : {true, false}) {
        kena03::cKEN_A03* mission = LaunchTo("cKEN_A03::WaitDoIntro");
        ASSERT_NE(mission, nullptr);
        ASSERT_TRUE(AwaitEntry(mission->intro, "cIntro::Begin", 60));
        sRunner->RunFrames(5);
        ScriptProbe().ClearMissionEnds();
        cPlayer* player = PlayerTable().Get(0);
        ASSERT_NE(player, nullptr);
        if (death) {
            player->SetHealth(0);
            player->Kill();
        } else {
            player->Bust();
        }
        sRunner->RunFrames(2);
        const std::span<const sProbeMissionEnd> ends = ScriptProbe().MissionEnds();
        EXPECT_EQ(ends.size(), 1u) << death;
        if (!ends.empty()) {
            EXPECT_EQ((sKitReport{ends[0].passed, ends[0].kind, ends[0].textId}), (sKitReport{false, 0, 0})) << death;
        }
        EXPECT_FALSE(IsPlayerControlTaken());
        EndByHand();
    }
}

// A dealer killed, or hit, during the deal: everything of the deal goes at
// once and the mission fails 30 frames later with its text; the first
// reason wins. A killed dealer is let go, not deleted.
TEST_F(KenA03Test, ADealerKilledOrAttackedFailsThirtyFramesLater) {
    struct sCase {
        bool kill;
        sKitReport report;
    };
    for (const sCase& c : {sCase{true, {false, 3, kena03::kTextDealerKilled}},
                           sCase{false, {false, 3, kena03::kTextDealerAttacked}}}) {
        kena03::cKEN_A03* mission = LaunchToFirstDeal();
        ASSERT_NE(mission, nullptr);
        const Ped dealer = mission->dealers[0].ped;
        ASSERT_TRUE(dealer.IsValid());
        ScriptProbe().ClearMissionEnds();
        if (c.kill) {
            ASSERT_TRUE(KillPed(dealer));
        } else {
            dealer.GetEntity()->OnDamaged(
                {.attacker = GetScriptPlayer(0).GetEntity(), .amount = 1, .damageKind = kDamageFists});
        }
        sRunner->RunFrames(2);
        EXPECT_FALSE(mission->dealers[0].ped.IsValid()) << "let go at once";
        EXPECT_FALSE(mission->dealerCam.IsActive());
        // Killed while the attacked wait runs: the attack's reason holds.
        if (!c.kill) KillPed(dealer);
        sRunner->RunFrames(kena03::cKEN_A03::kFailWaitFrames - 5);
        EXPECT_TRUE(ScriptProbe().MissionEnds().empty()) << "not before 30 frames";
        const std::optional<sKitReport> report = AwaitReport(30);
        ASSERT_TRUE(report.has_value());
        EXPECT_EQ(*report, c.report);
        EndByHand();
    }
}

// Too little money when the second trade would open: 30 frames, text 92
// over the 1010 line for 90 frames, then (0, 4, 0); with enough, the offer
// is 5 units at 25 money or more, else 1.
TEST_F(KenA03Test, TheSecondDealWantsMoneyAndOffersByIt) {
    struct sCase {
        int32_t money;
        int32_t offered;  // 0: the mission fails
    };
    for (const sCase& c : {sCase{4, 0}, sCase{5, 1}, sCase{24, 1}, sCase{25, 5}}) {
        kena03::cKEN_A03* mission = LaunchToFirstDeal();
        ASSERT_NE(mission, nullptr);
        cPlayer* player = PlayerTable().Get(0);
        ASSERT_NE(player, nullptr);
        player->SubtractMoney(player->Cash());
        player->AddMoney(c.money);
        mission->dealers[0].Cleanup();
        mission->dealIndex = 1;
        mission->dealers[1].Create(1);
        ScriptProbe().ClearMissionEnds();
        mission->SetState(MVK_SCRIPT_FN(kena03::cKEN_A03::StartTrade));
        if (c.offered == 0) {
            EXPECT_EQ(Entries(*mission, "cKEN_A03::WaitBeforeNoMoneyFail"), 1u);
            EXPECT_NE(CurrentScreen().GetCurrentAppId(), Gui::cTradeApp::kAppId);
            const std::optional<sKitReport> report = AwaitReport(40);
            ASSERT_TRUE(report.has_value());
            EXPECT_EQ(*report, (sKitReport{false, 4, 0}));
            EXPECT_TRUE(IsBigMessageOnScreen());
        } else {
            EXPECT_EQ(TradeMgr().GetOffer(kena03::kBoughtGoods).units, c.offered) << c.money;
            EXPECT_EQ(TradeMgr().GetOffer(kena03::kBoughtGoods).price, 5);
        }
        EndByHand();
    }
}

// Out of play, the pass and the delayed fails take the death path: (0, 0, 0).
TEST_F(KenA03Test, ThePassAndTheDelayedFailsOfAWastedPlayerReportTheDeathPath) {
    for (const auto state : {MVK_SCRIPT_FN(kena03::cKEN_A03::Passed), MVK_SCRIPT_FN(kena03::cKEN_A03::DealerDead),
                             MVK_SCRIPT_FN(kena03::cKEN_A03::DealerAttacked),
                             MVK_SCRIPT_FN(kena03::cKEN_A03::NoMoneyFail)}) {
        kena03::cKEN_A03* mission = LaunchTo("cKEN_A03::GoToApartment");
        ASSERT_NE(mission, nullptr);
        mission->ClearCallbacks();
        cPlayer* player = PlayerTable().Get(0);
        ASSERT_NE(player, nullptr);
        player->SetHealth(0);
        player->Kill();
        sRunner->RunFrames(2);
        ASSERT_TRUE(GetScriptPlayer(0).IsWastedOrBusted());
        ScriptProbe().ClearMissionEnds();
        mission->SetState(state);
        const std::span<const sProbeMissionEnd> ends = ScriptProbe().MissionEnds();
        ASSERT_EQ(ends.size(), 1u) << state.name;
        EXPECT_EQ((sKitReport{ends[0].passed, ends[0].kind, ends[0].textId}), (sKitReport{false, 0, 0})) << state.name;
        EndByHand();
    }
}

// The first arrival: text 1337 and objective 1340; later ones 1353. Near
// the apartment: 1342 at exactly 20 units, 1341 beyond.
TEST_F(KenA03Test, TheApartmentsTextsFollowTheVisitAndTheDistance) {
    kena03::cKEN_A03* mission = LaunchTo("cKEN_A03::GoToApartment");
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->firstVisitDone, 1);
    ClearAllObjectives();
    mission->SetState(MVK_SCRIPT_FN(kena03::cKEN_A03::GoToApartment));
    sRunner->RunFrames(2);
    EXPECT_TRUE(IsObjectiveShown(kena03::kTextApartmentAgain));

    const sFixedVector centre = kena03::kApartmentPoint;
    for (const auto& [offset, text] : {std::pair{20 * kFixedOne, kena03::kTextApartmentNear},
                                       std::pair{20 * kFixedOne + 1, kena03::kTextApartmentFar}}) {
        GetScriptPlayer(0).SetPosition({centre.x + offset, centre.y, centre.z});
        const sFixedVector at = GetScriptPlayer(0).GetPosition();
        // The ground may lift him: the distance in 3D decides.
        if (at.z != centre.z) continue;
        ClearAllObjectives();
        mission->SetState(MVK_SCRIPT_FN(kena03::cKEN_A03::NearSafehouse));
        sRunner->RunFrames(2);
        EXPECT_TRUE(IsObjectiveShown(text)) << offset;
    }
    EndByHand();
}

// At the deal: the screen closed with goods left opens the deal again; a
// vehicle entered gives LeaveCar and getting out the deal; the circle of 8
// left goes back to GoToDeal.
TEST_F(KenA03Test, TheDealCircleTheCarAndAnUnfinishedTradeReturnToTheDeal) {
    kena03::cKEN_A03* mission = LaunchToFirstDeal();
    ASSERT_NE(mission, nullptr);
    EXPECT_GE(Entries(*mission, "cKEN_A03::GoToDeal"), 2u) << "the near deal's tail ran once more";

    const uint32_t arrivals = Entries(*mission, "cKEN_A03::ArrivedAtDeal");
    mission->SetState(MVK_SCRIPT_FN(kena03::cKEN_A03::StartTrade));
    for (int32_t i = 0; i < 120 && TradeScreen() == nullptr; ++i) sRunner->RunFrames(1);
    Gui::cTradeApp* screen = TradeScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->Sell(kena03::kSoldGoods, 2), Gui::cTradeApp::eTrade::kDone);
    EXPECT_EQ(screen->Sell(kena03::kSoldGoods, 9), Gui::cTradeApp::eTrade::kTooMany);
    screen->Close();
    ASSERT_TRUE(AwaitEntry(*mission, "cKEN_A03::ArrivedAtDeal", 60) ||
                Entries(*mission, "cKEN_A03::ArrivedAtDeal") > arrivals);
    EXPECT_EQ(Entries(*mission, "cKEN_A03::DoMidtro1"), 0u) << "three units still carried";

    // A car entered at the deal: out of it first.
    cCar* car = cCar::Create(kTestCarModel);
    ASSERT_NE(car, nullptr);
    const sFixedVector at = GetScriptPlayer(0).GetPosition();
    car->SetPosition({at.x + 3 * kFixedOne, at.y, at.z});
    Vehicle vehicle = Vehicle::Delivered(car);
    ASSERT_TRUE(EnterAsAPlayerGetsIn(vehicle.GetEntity()));
    EXPECT_TRUE(AwaitEntry(*mission, "cKEN_A03::LeaveCar", 10));
    GetScriptPlayer(0).WarpOutOfVehicleTo(at, 1, 0);
    PlayerTable().Get(0)->OnExitVehicle(*car, true);
    EXPECT_TRUE(AwaitEntry(*mission, "cKEN_A03::ArrivedAtDeal", 10)) << "out of the car";
    vehicle.Delete(0);

    const sFixedVector deal = kena03::kDealPoints[0];
    GetScriptPlayer(0).SetPosition({deal.x + 12 * kFixedOne, deal.y, deal.z});
    EXPECT_TRUE(AwaitEntry(*mission, "cKEN_A03::GoToDeal", 10));
    EndByHand();
}

// The dealer's fled handle, which no rule fires: the flee objectives, and
// the deal set up again once the player is 100 units from the deal point.
TEST_F(KenA03Test, ADealerFledSetsTheDealUpAgainOnceThePlayerLeaves) {
    kena03::cKEN_A03* mission = LaunchToFirstDeal();
    ASSERT_NE(mission, nullptr);
    // Out of the deal's circle of 8 (whose leave trigger would go first),
    // back on the way to the deal, where the handles are armed again.
    const sFixedVector deal = kena03::kDealPoints[0];
    GetScriptPlayer(0).SetPosition({deal.x + 12 * kFixedOne, deal.y, 0});
    ASSERT_TRUE(AwaitEntry(*mission, "cKEN_A03::GoToDeal", 5));
    const uint32_t setups = Entries(*mission, "cKEN_A03::SetupDrugDeal");
    ClearAllObjectives();
    mission->dealers[0].fledHandle.Fire();
    EXPECT_FALSE(mission->dealerCam.IsActive());
    EXPECT_TRUE(mission->fleeArea.IsValid());
    sRunner->RunFrames(1);
    EXPECT_TRUE(IsObjectiveShown(kena03::kTextDealerFled));
    GetScriptPlayer(0).SetPosition({deal.x + 90 * kFixedOne, deal.y, 0});
    sRunner->RunFrames(3);
    EXPECT_EQ(Entries(*mission, "cKEN_A03::SetupDrugDeal"), setups) << "still within 100";
    GetScriptPlayer(0).SetPosition({deal.x + 110 * kFixedOne, deal.y, 0});
    EXPECT_TRUE(AwaitEntry(*mission, "cKEN_A03::SetupDrugDeal", 5));
    EndByHand();
}

// A help step outside the six, or one already shown, stops at once:
// nothing is retried.
TEST_F(KenA03Test, AHelpStepOutsideTheSixOrShownStops) {
    kena03::cKEN_A03* mission = LaunchTo("cKEN_A03::GoToApartment");
    ASSERT_NE(mission, nullptr);
    kena03::cHelpTextManager& help = mission->help;
    const auto waits = [&] {
        int32_t count = 0;
        for (const sScriptWait& wait : ScriptProbe().ListWaits(help)) count += wait.callback != nullptr;
        return count;
    };
    for (const int32_t step : {-1, 6, 99}) {
        help.step = step;
        help.SetState(MVK_SCRIPT_FN(kena03::cHelpTextManager::ShowHelpText));
        EXPECT_EQ(waits(), 0) << "step " << step;
        EXPECT_EQ(help.step, step);
    }
    help.shown.fill(1);
    help.step = 3;
    help.SetState(MVK_SCRIPT_FN(kena03::cHelpTextManager::ShowHelpText));
    EXPECT_EQ(waits(), 0) << "shown";
    EXPECT_EQ(help.step, 3);
    EndByHand();
}

// The police officers: cop 0 drives off 1 frame after its set-up (the
// scene's dark), reversing; cop 1 after 30, not reversing. After the scene
// an officer attacks after 60 frames at the latest, and is let go 30
// frames later.
TEST_F(KenA03Test, TheCopsLeaveAtTheirDelaysAndAttackWhenSetOn) {
    ModelRequest model;
    ASSERT_TRUE(model.Request(kena03::cKEN_A03::kModels[kena03::cKEN_A03::kPoliceModelSlot]));
    for (int32_t i = 0; i < 120 && !model.IsLoaded(); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(model.IsLoaded());
    std::array<std::unique_ptr<kena03::cMissionCop>, 2> cops;
    for (int32_t i = 0; i < 2; ++i) {
        cops[static_cast<size_t>(i)] = std::make_unique<kena03::cMissionCop>();
        cops[static_cast<size_t>(i)]->Setup(i, model);
    }
    kena03::cMissionCop& first = *cops[0];
    kena03::cMissionCop& second = *cops[1];
    EXPECT_EQ(first.delay, 1);
    EXPECT_EQ(first.reverseFlag, 1);
    EXPECT_EQ(second.delay, 30);
    EXPECT_EQ(second.reverseFlag, 0);
    ASSERT_TRUE(first.officer.IsValid() && second.officer.IsValid());
    sRunner->RunFrames(2);
    EXPECT_EQ(Entries(first, "cMissionCop::DriveCar"), 1u);
    EXPECT_EQ(Entries(second, "cMissionCop::DriveCar"), 0u);
    sRunner->RunFrames(29);
    EXPECT_EQ(Entries(second, "cMissionCop::DriveCar"), 1u);

    const Ped officer0 = first.officer;
    const Ped officer1 = second.officer;
    const Vehicle car0 = first.car;
    const Vehicle car1 = second.car;
    for (kena03::cMissionCop* cop : {&first, &second}) {
        cop->SetState(MVK_SCRIPT_FN(kena03::cMissionCop::CutsceneFinished));
    }
    sRunner->RunFrames(kena03::cMissionCop::kAttackFrames - 5);
    EXPECT_EQ(Entries(second, "cMissionCop::AttackPlayer"), 0u) << "not before 60 frames";
    sRunner->RunFrames(10);
    EXPECT_EQ(Entries(first, "cMissionCop::AttackPlayer"), 1u);
    EXPECT_EQ(Entries(second, "cMissionCop::AttackPlayer"), 1u);
    // Their handles go 30 frames after the attack.
    sRunner->RunFrames(kena03::cMissionCop::kReleaseFrames + 5);
    EXPECT_FALSE(first.officer.IsValid());
    EXPECT_FALSE(second.officer.IsValid());
    for (Ped ped : {officer0, officer1}) {
        if (ped.IsValid()) ped.Delete(0);
    }
    for (Vehicle car : {car0, car1}) {
        if (car.IsValid()) car.Delete(0);
    }
    model.Release();
    Neutral();
}

// A killed dealer is let go where he lies (his body stays); a live one
// leaves the mission with his markers.
TEST_F(KenA03Test, ADealerKilledIsReleasedAndALiveOneLeavesWithHisMarkers) {
    auto dealer = std::make_unique<kena03::cMissionDealer>();
    dealer->Create(0);
    ASSERT_TRUE(dealer->ped.IsValid() && dealer->ped.IsAlive());
    Ped body = dealer->ped;
    ASSERT_TRUE(KillPed(dealer->ped));
    sRunner->RunFrames(2);
    EXPECT_FALSE(dealer->ped.IsValid()) << "let go by his death";
    EXPECT_TRUE(body.IsValid()) << "not deleted";
    body.Delete(0);

    dealer->Create(0);
    ASSERT_TRUE(dealer->ped.IsValid());
    dealer->Cleanup();
    sRunner->RunFrames(2);
    EXPECT_FALSE(dealer->ped.IsValid()) << "gone from the mission";
    EXPECT_FALSE(dealer->markerA.IsValid());
    EXPECT_FALSE(dealer->markerB.IsValid());
}

// Inside the apartment's circle both police flags are set, outside both
// are cleared, on every entry and exit.
TEST_F(KenA03Test, TheIgnoreManagerSwitchesThePoliceFlagsAtTheApartment) {
    auto ignore = std::make_unique<kena03::cMissionIgnoreManager>();
    const cPlayer* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    ignore->StartIgnoreManager();
    EXPECT_EQ((player->PedFlags2() & 3), 3);
    for (int32_t round = 0; round < 2; ++round) {
        GetScriptPlayer(0).SetPosition(ApartmentPoint());
        sRunner->RunFrames(3);
        EXPECT_EQ((player->PedFlags2() & 3), 0) << round;
        GetScriptPlayer(0).SetPosition(sPlaces_.introDoor);
        sRunner->RunFrames(3);
        EXPECT_EQ((player->PedFlags2() & 3), 3) << round;
    }
    ignore->ClearCallbacks();
}

// The camera's heading from its angle to the walker.
TEST(KenA03SecCameraTest, TheHeadingFollowsTheAngle) {
    struct sCase {
        int32_t a;
        int32_t heading;
    };
    for (const sCase& c : {sCase{-32768, 0}, sCase{0, 180}, sCase{16384, 90}, sCase{-16384, 270},
                           sCase{-32594, 359}, sCase{-1, 180}}) {
        EXPECT_EQ(kena03::cSecCamera::HeadingOfAngle(c.a), c.heading) << c.a;
    }
}

// The player's death and arrest inside the pass's longest stretches
// without a state entry: each heard, with one report.
TEST_F(KenA03Test, DeathAndArrestBetweenStatesFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const cMissionKit::sRun& run : cMissionKit::Derive(Steps(), sTrace)) {
        if (run.frame >= 0) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 2u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace
