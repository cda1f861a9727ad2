// The end game in the flow world: the credit screens in order (the
// sections alone in the centre, steps of 4 after a four-line screen and 2
// after the others, the end on the first id above the last), the skipping
// speed and pause, the lines' moves, and the whole module from its start
// through the overlay manager to the pass report and the switch-off.

#include "missions/main/EndGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <memory>
#include <vector>

#include "engine/peds/AINodes.h"
#include "gui/controls/TouchState.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/engine/peds/AIFileBytes.h"
#include "tests/missions/main/FlowTestWorld.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/TextTableWriter.h"

namespace {

struct sScreen {
    int32_t id;
    int32_t lines;
    bool centred;
};

class EndGameTest : public cFlowWorldTest {
protected:
    void TearDown() override {
        TouchState().Reset();
        mCredits.reset();
        StopOverlay(&GetOverlayDescriptor(kEndGameDescriptor));
        GetOverlayManager().ReapStopped();
        ResetMissionWorldCalls();
        cFlowWorldTest::TearDown();
    }

    cCreditHandler& StartCredits() {
        mCredits = std::make_unique<cCreditHandler>();
        mCredits->SetTables(cEndGame::kPairEntries, cEndGame::kHeadingEntries);
        mCredits->Start("CREDLE", cEndGame::kFirstCredit, cEndGame::kLastCredit, 1, 0);
        return *mCredits;
    }

    static int32_t LinesUp(const cCreditHandler& credits) {
        int32_t up = 0;
        for (int32_t n = 0; n < 4; ++n) up += credits.Line(n).done == 0 ? 1 : 0;
        return up;
    }

    // Runs the credits to their end, noting each screen as it is set up.
    std::vector<sScreen> RunScreens(cCreditHandler& credits, int32_t limit) {
        std::vector<sScreen> screens;
        int32_t seen = -1;
        for (int32_t frame = 0; frame < limit && !credits.IsFinished(); ++frame) {
            Frame();
            if (credits.started == 0 || credits.IsFinished() || credits.screens == seen) continue;
            seen = credits.screens;
            const cTextHandler& b = credits.Line(cCreditHandler::kLineB);
            screens.push_back({credits.CurrentId(), LinesUp(credits),
                               b.x == cCreditHandler::kCentreX && b.y == cCreditHandler::kCentreY});
        }
        return screens;
    }

    // A finger down on the screen, taken in by the touch state's update.
    static void Touch() {
        TouchState().OnTouchBegin(7, 500, 400);
        TouchState().Update();
    }

    std::unique_ptr<cCreditHandler> mCredits;
};

TEST_F(EndGameTest, TheCreditsRunScreenByScreenAndEndPastTheLastId) {
    cCreditHandler& credits = StartCredits();
    const std::vector<sScreen> screens = RunScreens(credits, 60000);
    ASSERT_TRUE(credits.IsFinished());
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.front().id, 1327) << "the first screen";
    for (size_t i = 0; i < screens.size(); ++i) {
        const sScreen& s = screens[i];
        const bool heading = s.id == 1327 || s.id == 1383 || s.id == 1411 || s.id == 1467;
        const bool pair = s.id == 1337 || s.id == 1341 || s.id == 1351 || s.id == 1367;
        EXPECT_EQ(s.centred, heading) << s.id;
        EXPECT_EQ(s.lines, heading ? 1 : pair ? 4 : 2) << s.id;
        if (i + 1 < screens.size()) {
            EXPECT_EQ(screens[i + 1].id - s.id, pair ? 4 : 2) << s.id;
        }
    }
    for (const int32_t id : {1327, 1383, 1411, 1467, 1337, 1341, 1351, 1367}) {
        EXPECT_TRUE(std::any_of(screens.begin(), screens.end(), [id](const sScreen& s) { return s.id == id; })) << id;
    }
    EXPECT_LE(screens.back().id, 1497);
    EXPECT_GT(screens.back().id + 2, 1497) << "the next entry is past the last";
    EXPECT_EQ(credits.CurrentId(), screens.back().id + 2);
}

TEST_F(EndGameTest, LinesMoveTwelveAStepAndStopOnTheirTargetThenPauseNinetyFrames) {
    cCreditHandler& credits = StartCredits();
    // The first screen comes after the opening pause of 90 frames.
    int32_t frames = 0;
    while (credits.started == 0 && frames < 200) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, cCreditHandler::kPause);
    ASSERT_EQ(credits.CurrentId(), 1327);
    // Heading: no move, 90 frames, then it flies out to the right.
    const cTextHandler& b = credits.Line(cCreditHandler::kLineB);
    frames = 0;
    while (b.x == cCreditHandler::kCentreX && frames < 200) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, cCreditHandler::kPause);
    EXPECT_EQ(b.x - cCreditHandler::kCentreX, cCreditHandler::kFlyStep);
    const int32_t before = b.x;
    Frame();
    EXPECT_EQ(b.x - before, cCreditHandler::kFlyStep);
    // Wait for the next screen: a title and a name from the top and bottom.
    for (int32_t i = 0; i < 200 && credits.CurrentId() == 1327; ++i) Frame();
    ASSERT_EQ(credits.CurrentId(), 1329);
    const cTextHandler& title = credits.Line(cCreditHandler::kLineA);
    const cTextHandler& name = credits.Line(cCreditHandler::kLineB);
    EXPECT_EQ(title.targetY, name.targetY - cCreditHandler::kTitleAboveName);
    EXPECT_EQ(name.targetX, cCreditHandler::kTargetX);
    int32_t moves = 0;
    int32_t lastY = name.y;
    while (name.active != 0 && moves < 200) {
        Frame();
        EXPECT_LE(lastY - name.y, cCreditHandler::kMoveStep);
        lastY = name.y;
        ++moves;
    }
    EXPECT_EQ(name.x, name.targetX);
    EXPECT_EQ(name.y, name.targetY) << "exactly on it";
}

TEST_F(EndGameTest, HoldingTheScreenSkipsSixteenTimesFasterWithAFiveFramePause) {
    const auto framesForScreens = [this](bool touch, int32_t count) {
        mCredits.reset();
        if (touch) Touch();
        cCreditHandler& credits = StartCredits();
        int32_t frames = 0;
        while (credits.screens < count && frames < 20000) {
            Frame();
            ++frames;
        }
        TouchState().Reset();
        return frames;
    };
    const int32_t normal = framesForScreens(false, 6);
    const int32_t skipping = framesForScreens(true, 6);
    // Moves 16 times faster, pauses of 5 instead of 90, fly-outs 8 times.
    EXPECT_LT(skipping * 8, normal) << normal << " against " << skipping;
    // While skipping a pause lasts 5 frames.
    mCredits.reset();
    Touch();
    cCreditHandler& credits = StartCredits();
    Frames(6);
    EXPECT_EQ(credits.started, 1) << "the opening pause cut short";
    EXPECT_TRUE(credits.IsSkipping());
}

// A straight road along y = 0 from x -40 to 60, in "ai.bin" node units of
// 1/8 unit.
void LoadStraightRoad() {
    std::vector<ai_file_bytes::sNode> nodes;
    for (int32_t n = 0; n < 6; ++n) {
        std::vector<uint16_t> links;
        if (n > 0) links.push_back(static_cast<uint16_t>(n - 1));
        if (n < 5) links.push_back(static_cast<uint16_t>(n + 1));
        nodes.push_back({.x = static_cast<int16_t>((-40 + 20 * n) * 8), .y = 0, .z = 0, .flags = 0,
                         .links = std::move(links)});
    }
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(nodes), "ai.bin"));
}

TEST_F(EndGameTest, ASpawnPointFarFromTheCurrentCarKeepsTheCamera) {
    LoadStraightRoad();
    mPlayer->SetPosition(At(0, 2));
    auto camera = std::make_unique<cCameraProcess>();
    cLibraryCar* far = new cLibraryCar();
    far->SetPosition(At(0, 75));
    camera->currentCar = Vehicle(far);
    camera->Update();
    EXPECT_EQ(camera->currentCar.GetEntity(), far) << "the point lies more than 70 units from the car";
    EXPECT_FALSE(camera->nextCar.IsValid()) << "no car is made";
    Frames(cCameraProcess::kSpawnDelay + 1);
    EXPECT_EQ(camera->riding, 0);
    EXPECT_EQ(camera->currentCar.GetEntity(), far);
    camera->ClearCallbacks();
    camera.reset();
    StaticAINodes().Clear();
}

TEST_F(EndGameTest, TheModuleRunsTheCreditsAndEndsWithThePassAndItsSwitchOff) {
    ResetMissionWorldCalls();
    mPlayer->SetPosition(At(5, 5));
    OverlayDescriptor& row = GetOverlayDescriptor(kEndGameDescriptor);
    ASSERT_TRUE(StartOverlay(&row));
    cEndGame* game = gEndGame.Process();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(MissionDirector().IsBusy()) << "the mission is marked busy";
    Frames(16);
    EXPECT_EQ(mPlayer->GetPosition().y, Units(15)) << "10 units ahead for the camera";
    Frames(15);
    EXPECT_TRUE(ContextHelp().IsHold()) << "no help over the credits";
    int32_t frames = 0;
    while (MissionWorldCalls().endGameToggles == 0 && frames < 80000) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(MissionWorldCalls().endGameToggles, 1u) << "the end came";
    EXPECT_FALSE(MissionWorldCalls().endGameOverlay) << "switched off";
    EXPECT_TRUE(game->credits.IsFinished());
    EXPECT_EQ(LastBigMessage().textId, cEndGame::kResultMessage);
    EXPECT_FALSE(MissionDirector().IsBusy());
    EXPECT_FALSE(ContextHelp().IsHold());
    EXPECT_EQ(mPlayer->GetPosition().x, Units(5)) << "back where he stood";
    EXPECT_EQ(mPlayer->GetPosition().y, Units(5));
    StopOverlay(&row);
    GetOverlayManager().ReapStopped();
    EXPECT_EQ(gEndGame.Process(), nullptr);
    EXPECT_FALSE(GetOverlayManager().IsSlotUsed(row.managerSlot));
}

}  // namespace

namespace {

// The sample data's credits hold a text for every entry a screen shows
// (the last title's name one past the last id), and the finale's table
// that the end loads again is there.
TEST(EndGameSampleText, TheSampleCreditsCoverEveryLineTheScreensShow) {
    const std::filesystem::path folder = MVK_SAMPLE_TEXT;
    std::string text;
    std::string error;
    ASSERT_TRUE(ReadTextFile(folder / "E_CREDLE.txt", text, &error)) << error;
    std::vector<tTextEntry> entries;
    ASSERT_TRUE(ParseTextTableSource(text, entries, &error)) << error;
    const size_t needed = static_cast<size_t>(cEndGame::kLastCredit + 1 - cEndGame::kFirstCredit + 1);
    ASSERT_GE(entries.size(), needed);
    for (const int32_t id : cEndGame::kHeadingEntries) {
        EXPECT_FALSE(entries[static_cast<size_t>(id - cEndGame::kFirstCredit)].empty()) << id;
    }
    ASSERT_TRUE(ReadTextFile(folder / "E_HES_C01.txt", text, &error)) << error;
    entries.clear();
    EXPECT_TRUE(ParseTextTableSource(text, entries, &error)) << error;
    EXPECT_FALSE(entries.empty());
}

}  // namespace
