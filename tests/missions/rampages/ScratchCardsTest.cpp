// The scratch-card kiosks in the game on the sample city, launched through
// the director at kiosk 5: the kinds its shop gets before and after the
// story mission that opens card kind 3, the walk in ended once by the
// door or by the timer, one end report whatever the shop's result, the
// start away from every kiosk, the camera's switches given back, and the
// kiosk table against the sample world's kiosks and doors.

#include "missions/rampages/ScratchCards.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/core/FrameCounters.h"
#include "engine/renderer/BaseCam.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/pda/Pda.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr int32_t kShopApp = 60;
constexpr int32_t kLaunchFrames = 300;
constexpr int32_t kShopFrames = 600;
constexpr int32_t kEndFrames = 600;
constexpr uint32_t kCardThreeMission = 959;
// The director's status of a mission passed.
constexpr uint32_t kDone = 3;
const sKitReport kEndReport{false, 5, 0};

scratchcards::cScratchCards* Visit() {
    return static_cast<scratchcards::cScratchCards*>(scratchcards::ScratchCardsModule().MainProcess());
}

// A few units from the kiosk, so that the kiosk is the nearest one.
sFixedVector NearKiosk(int32_t kiosk) {
    sFixedVector at = scratchcards::Kiosks()[static_cast<size_t>(kiosk)].position;
    at.x += 2 * 4096;
    return at;
}

class ScratchCardsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartKitGame(sRunner, 11)); }
    static void TearDownTestSuite() { sRunner.reset(); }

    // Launched at the point; the visit's process once it runs, or null.
    static scratchcards::cScratchCards* Launch(const sFixedVector& at) {
        RestPlayerAt(*sRunner, at, 30, true);
        sRunner->RequestMission(scratchcards::kMissionId);
        for (int32_t frame = 0; frame < kLaunchFrames && Visit() == nullptr; ++frame) sRunner->RunFrames(1);
        return Visit();
    }
    static bool AwaitShop() {
        for (int32_t frame = 0; frame < kShopFrames; ++frame) {
            if (GetCurrentPdaApp() == kShopApp) return true;
            sRunner->RunFrames(1);
        }
        return false;
    }
    // The shop closes with the result, as the player leaves it.
    static bool CloseShop(int32_t result) {
        auto* app = dynamic_cast<Gui::cMiniGameApp*>(CurrentScreen().GetCurrentApp());
        if (app == nullptr || app->Task() == nullptr) return false;
        app->Finish(result);
        return true;
    }
    // A whole visit at kiosk 5: the kinds its shop got and the report.
    static std::array<int32_t, 4> VisitKioskFive(int32_t result, std::optional<sKitReport>& report) {
        scratchcards::cScratchCards* visit = Launch(NearKiosk(5));
        if (visit == nullptr) return {};
        EXPECT_EQ(visit->kiosk, 5);
        EXPECT_TRUE(AwaitShop());
        const std::array<int32_t, 4> kinds = visit->offered;
        const size_t before = ScriptProbe().MissionEnds().size();
        EXPECT_TRUE(CloseShop(result));
        report = AwaitEndReport(*sRunner, kEndFrames);
        sRunner->RunFrames(5);
        EXPECT_EQ(ScriptProbe().MissionEnds().size(), before + 1) << "one report a visit";
        return kinds;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};

std::unique_ptr<cHeadlessScriptRunner> ScratchCardsTest::sRunner;

TEST(ScratchCardKiosks, KindThreeWaitsForItsStoryMission) {
    struct sCase {
        int32_t kiosk;
        bool sold;
        std::array<int32_t, 4> kinds;
    };
    const std::array<sCase, 6> cases{{
        {5, false, {4, 0, 5, 2}},
        {5, true, {4, 0, 3, 2}},
        {0, false, {0, 5, 2, 5}},
        {1, true, {0, 1, 5, 3}},
        {37, false, {4, 5, 5, 0}},
        {38, true, {0, 0, 0, 0}},
    }};
    for (const sCase& c : cases) EXPECT_EQ(scratchcards::CardKinds(c.kiosk, c.sold), c.kinds) << c.kiosk;
}

TEST(ScratchCardKiosks, TheFirstKioskInReachServes) {
    const sFixedVector five = scratchcards::Kiosks()[5].position;
    EXPECT_EQ(scratchcards::FindKiosk(five), 5);
    EXPECT_EQ(scratchcards::FindKiosk({five.x + 20479, five.y, five.z}), 5);
    EXPECT_EQ(scratchcards::FindKiosk({five.x + 20480, five.y, five.z}), -1);
    // The height counts: the reach is a sphere.
    EXPECT_EQ(scratchcards::FindKiosk({five.x + 16384, five.y, five.z + 16384}), -1);
    EXPECT_EQ(scratchcards::FindKiosk({0, 0, 0}), -1);
}

// Every kiosk and door of the table stands where the sample city's plan
// puts "kiosk-N" and "kiosk-N-door", the door turned as the plan has it.
TEST(ScratchCardKiosks, TheTableIsTheSampleCitysKiosks) {
    std::string plan;
    std::string error;
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, plan, &error)) << error;
    std::istringstream lines(plan);
    std::string line;
    int32_t kiosks = 0;
    int32_t doors = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string place, kind, name;
        double x = 0, y = 0;
        if (!(words >> place >> kind >> name >> x >> y) || place != "place" || kind != "kiosk") continue;
        const bool door = name.ends_with("-door");
        const int32_t n = std::stoi(name.substr(6));
        ASSERT_GE(n, 0);
        ASSERT_LT(n, scratchcards::kKioskCount);
        const scratchcards::sKiosk& row = scratchcards::Kiosks()[static_cast<size_t>(n)];
        const sFixedVector& at = door ? row.door : row.position;
        EXPECT_NEAR(at.x / 4096.0, x, 0.01) << name;
        EXPECT_NEAR(at.y / 4096.0, y, 0.01) << name;
        if (door) {
            std::string rest;
            words >> rest;
            EXPECT_EQ(rest, "heading=" + std::to_string(row.doorHeading)) << name;
        }
        ++(door ? doors : kiosks);
    }
    EXPECT_EQ(kiosks, scratchcards::kKioskCount);
    EXPECT_EQ(doors, scratchcards::kKioskCount);
}

TEST_F(ScratchCardsTest, KioskFiveSellsKindThreeOnlyAfterItsMissionAndEndsTheSameEitherWay) {
    cMissionDirector& director = MissionDirector();
    const int32_t record = director.FindRecord(kCardThreeMission);
    ASSERT_GE(record, 0);
    const auto status = director.Record(record)->status;
    ASSERT_FALSE(IsMissionComplete(kCardThreeMission));

    std::optional<sKitReport> report;
    EXPECT_EQ(VisitKioskFive(Gui::cMiniGameApp::kResultQuit, report), (std::array<int32_t, 4>{4, 0, 5, 2}));
    EXPECT_EQ(report, kEndReport);

    director.SetMissionStatus(kCardThreeMission, kDone);
    EXPECT_EQ(VisitKioskFive(Gui::cMiniGameApp::kResultPass, report), (std::array<int32_t, 4>{4, 0, 3, 2}));
    EXPECT_EQ(report, kEndReport);
    director.SetMissionStatus(kCardThreeMission, status);

    // What the visit took is back.
    sRunner->RunFrames(30);
    EXPECT_TRUE(IsCameraTrackingEnabled());
    EXPECT_TRUE(IsCameraLineOfSightEnabled());
    EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, true));
}

TEST_F(ScratchCardsTest, TheWalkInGoesOnOnceByTheDoorOrByTheTimer) {
    for (const bool doorStalls : {false, true}) {
        SCOPED_TRACE(doorStalls ? "the timer first" : "the door first");
        scratchcards::cScratchCards* visit = Launch(NearKiosk(5));
        ASSERT_NE(visit, nullptr);
        ASSERT_TRUE(AwaitStateEntries(*sRunner, *visit, "scratchcards::cScratchCards::WalkIn", 60));
        const uint32_t entered = ScriptFrameCounter();
        // A door that never calls back leaves the walk to the timer.
        if (doorStalls) visit->door.finished.Clear();
        ASSERT_TRUE(AwaitStateEntries(*sRunner, *visit, "scratchcards::cScratchCards::HandleBuy", 120));
        const uint32_t took = ScriptFrameCounter() - entered;
        if (doorStalls) {
            EXPECT_GE(took, 90u);
        } else {
            EXPECT_LT(took, 90u);
        }
        // The other one of the two is gone: nothing enters the shop again.
        sRunner->RunFrames(120);
        EXPECT_EQ(StateEntries(*visit, "scratchcards::cScratchCards::HandleBuy"), 1u);
        EXPECT_EQ(StateEntries(*visit, "scratchcards::cScratchCards::WalkOut"), 0u);
        EXPECT_EQ(GetCurrentPdaApp(), kShopApp);
        ASSERT_TRUE(CloseShop(Gui::cMiniGameApp::kResultQuit));
        EXPECT_EQ(AwaitEndReport(*sRunner, kEndFrames), kEndReport);
        sRunner->RunFrames(5);
    }
}

TEST_F(ScratchCardsTest, AwayFromEveryKioskTheVisitEndsAtOnce) {
    // The taxi rank, far from every kiosk.
    RestPlayerAt(*sRunner, {238 * 4096, 17 * 4096, 0}, 30, true);
    ASSERT_EQ(scratchcards::FindKiosk(GetScriptPlayer(0).GetPosition()), -1);
    sRunner->RequestMission(scratchcards::kMissionId);
    EXPECT_EQ(AwaitEndReport(*sRunner, 30), kEndReport);
    sRunner->RunFrames(30);
    EXPECT_NE(GetCurrentPdaApp(), kShopApp);
    EXPECT_FALSE(IsFadedOut(GetPlayer(0), true, true));
    EXPECT_TRUE(IsCameraTrackingEnabled());
}

}  // namespace
