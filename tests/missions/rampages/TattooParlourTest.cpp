// The tattoo parlours in the game on the sample city, launched through the
// director at each parlour's starter point: the parlour chosen by the
// player's place, the pay and medal of the score the tattooing game
// returns, the report of a higher medal and of one already held, and the
// best score that only grows.

#include "missions/rampages/TattooParlour.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/audio/SoundEffects.h"
#include "engine/core/ProgressRecord.h"
#include "gui/minigames/TattooingApp.h"
#include "gui/pda/Pda.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr int32_t kLaunchFrames = 300;
constexpr int32_t kGameFrames = 600;
constexpr int32_t kEndFrames = 900;
// The sound of the medal's message.
constexpr int32_t kMedalHelpSound = 486;

// Requests of the sound since request number from.
int32_t SoundsSince(uint32_t from, int32_t soundId) {
    int32_t count = 0;
    for (uint32_t n = from + 1; n <= SoundEffectCount(); ++n) {
        const sSoundEffectRequest* request = SoundEffectRequestAt(n);
        count += request != nullptr && request->soundId == soundId ? 1 : 0;
    }
    return count;
}
// Parlour A's circle and parlour B's starter point, where the director
// starts the parlours.
constexpr sFixedVector kAtParlourA{1651097, 10035, 0};
constexpr sFixedVector kAtParlourB{-4981309, -4604559, 0};

tattooparlour::cTattooParlour* Visit() {
    return static_cast<tattooparlour::cTattooParlour*>(tattooparlour::TattooParlourModule().MainProcess());
}

class TattooParlourTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartKitGame(sRunner, 13)); }
    static void TearDownTestSuite() { sRunner.reset(); }

    static tattooparlour::cTattooParlour* Launch(const sFixedVector& at) {
        RestPlayerAt(*sRunner, at, 30, true);
        sRunner->RequestMission(tattooparlour::kMissionId);
        for (int32_t frame = 0; frame < kLaunchFrames && Visit() == nullptr; ++frame) sRunner->RunFrames(1);
        return Visit();
    }
    static Gui::cTattooingApp* AwaitGame() {
        for (int32_t frame = 0; frame < kGameFrames; ++frame) {
            if (auto* app = dynamic_cast<Gui::cTattooingApp*>(Pda().GetCurrentApp())) return app;
            sRunner->RunFrames(1);
        }
        return nullptr;
    }
    struct sVisit {
        std::optional<sKitReport> report;
        int32_t paid = 0;
        int32_t multiplier = 0;
        int32_t medalMessages = 0;
    };
    // A whole visit at parlour A whose game ends with that many tattoos.
    static sVisit Tattoo(int32_t score) {
        sVisit visit;
        tattooparlour::cTattooParlour* process = Launch(kAtParlourA);
        EXPECT_NE(process, nullptr);
        if (process == nullptr) return visit;
        Gui::cTattooingApp* game = AwaitGame();
        EXPECT_NE(game, nullptr);
        if (game == nullptr) return visit;
        const int32_t money = GetScriptPlayer(0).GetMoney();
        game->SetTattoosDone(static_cast<uint32_t>(score));
        game->Gui::cMiniGameApp::Finish(Gui::cPdaApp::kResultPass);
        const uint32_t sounds = SoundEffectCount();
        visit.report = AwaitEndReport(*sRunner, kEndFrames);
        visit.medalMessages = SoundsSince(sounds, kMedalHelpSound);
        visit.paid = GetScriptPlayer(0).GetMoney() - money;
        visit.multiplier = process == Visit() ? process->multiplier : 0;
        sRunner->RunFrames(5);
        return visit;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};

std::unique_ptr<cHeadlessScriptRunner> TattooParlourTest::sRunner;

TEST(TattooParlourPay, TheScoresTiersGiveMedalMultiplierAndCash) {
    struct sCase {
        int32_t score;
        int32_t medal;
        int32_t multiplier;
        int32_t cash;
    };
    const std::array<sCase, 8> cases{{
        {0, 0, 1, 0},
        {1, 0, 1, 5},
        {9, 0, 1, 45},
        {10, 1, 2, 100},
        {14, 1, 2, 140},
        {15, 2, 3, 225},
        {20, 3, 4, 400},
        {25, 3, 4, 500},
    }};
    for (const sCase& c : cases) {
        const tattooparlour::sTattooPay pay = tattooparlour::PayFor(c.score);
        EXPECT_EQ(pay.medal, c.medal) << c.score;
        EXPECT_EQ(pay.multiplier, c.multiplier) << c.score;
        EXPECT_EQ(pay.cash, c.cash) << c.score;
    }
}

TEST(TattooParlourPay, OneTattooHasItsOwnLine) {
    EXPECT_EQ(tattooparlour::PayTextFor(0), 1327);
    EXPECT_EQ(tattooparlour::PayTextFor(1), 1327);
    EXPECT_EQ(tattooparlour::PayTextFor(2), 1328);
    EXPECT_EQ(tattooparlour::PayTextFor(25), 1328);
}

TEST_F(TattooParlourTest, TheParlourIsChosenByWhereThePlayerIs) {
    for (const bool atA : {true, false}) {
        tattooparlour::cTattooParlour* visit = Launch(atA ? kAtParlourA : kAtParlourB);
        ASSERT_NE(visit, nullptr);
        EXPECT_EQ(visit->parlour, atA ? &tattooparlour::kParlourA : &tattooparlour::kParlourB);
        Gui::cTattooingApp* game = AwaitGame();
        ASSERT_NE(game, nullptr);
        game->SetTattoosDone(0);
        game->Gui::cMiniGameApp::Finish(Gui::cPdaApp::kResultQuit);
        EXPECT_EQ(AwaitEndReport(*sRunner, kEndFrames), (sKitReport{false, 5, 0}));
        sRunner->RunFrames(5);
    }
}

// One game of visits, in order: each medal's report comes once, the same
// medal again reports as a plain visit, and the best score never falls.
TEST_F(TattooParlourTest, MedalsReportOnceAndTheBestScoreOnlyGrows) {
    ASSERT_EQ(GetActivityMedalLevel(tattooparlour::kActivity), 0);
    struct sStep {
        int32_t score;
        int32_t paid;
        sKitReport report;
        int32_t medalAfter;
        int32_t bestAfter;
    };
    const std::array<sStep, 5> steps{{
        {10, 100, {true, 4, 0}, 1, 10},
        {12, 120, {false, 5, 0}, 1, 12},
        {9, 45, {false, 5, 0}, 1, 12},
        {15, 225, {true, 4, 0}, 2, 15},
        {25, 500, {true, 4, 0}, 3, 25},
    }};
    for (const sStep& step : steps) {
        SCOPED_TRACE(step.score);
        const sVisit visit = Tattoo(step.score);
        EXPECT_EQ(visit.report, step.report);
        EXPECT_EQ(visit.paid, step.paid);
        EXPECT_EQ(visit.medalMessages, step.report.passed ? 1 : 0);
        EXPECT_EQ(GetActivityMedalLevel(tattooparlour::kActivity), step.medalAfter);
        EXPECT_EQ(cProgressRecord::GetTattooResult(), step.bestAfter);
    }
}

}  // namespace
