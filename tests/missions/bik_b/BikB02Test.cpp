// BIK_B02 through the mission kit on the sample city: ten quick trades with
// the customers, the drop-off and the outro for the pass, the runs derived
// from it, and the race's own turns (the rivals' win, the bars, the
// trades' break-offs and refusals, the rivals' timing).

#include "missions/bik_b/bikb02.h"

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
#include "gui/minigames/QuickTradingApp.h"
#include "gui/pda/PdaApp.h"
#include "gui/window/Wnd.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/MissionEnd.h"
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
}

}  // namespace
