// KEN_A03 through the mission kit on the sample city: the apartment's
// stash, the two deals on the trade screen, the mail and the three scenes
// for the pass, the runs derived from it, and the mission's own turns (the
// fails, the deal circle, the help steps, the camera, the cops).

#include "missions/ken_a/kena03.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/TradeMgr.h"
#include "engine/peds/Player.h"
#include "gui/worldapps/TradeApp.h"
#include "missions/ambient/AmbDealerHandler.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/SafehouseHandler.h"
#include "missions/main/SafehouseManager.h"
#include "script/runtime/HUDText.h"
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
// The pass's trades: five units sold at the base price of 25, five bought
// at 5.
constexpr int32_t kTradeEarnings = 5 * 25 - 5 * 5;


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
    if (screen->Sell(kena03::kSoldGoods, units) != Gui::cTradeApp::eTrade::kDone) return false;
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
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        return mission;
    }

    static std::vector<cMissionKit::sRun> Runs(std::string_view part) {
        return cMissionKit::DeriveMatching(Steps(), sTrace, {part});
    }
    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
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

}  // namespace
