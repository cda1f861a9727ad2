// The pair round a mini-game or cut-scene without the game: the taken
// flag, the camera at the restore and the help layout; and the molotov
// stations' switches. What the pair does to the whole game is the game
// test's (PlayerControlGameTest).

#include "gui/minigames/touch/PlayerControl.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/ProgressRecord.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "gui/hud/DynamicHudLayout.h"
#include "gui/hud/HudTexts.h"
#include "gui/pda/Pda.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "tests/engine/core/MissionStateDouble.h"
#include "tests/gui/pda/AppTaskTestSupport.h"

namespace {

class PlayerControlTest : public AppTaskWorldTest {
protected:
    void SetUp() override {
        AppTaskWorldTest::SetUp();
        BindScriptPlayerHandles();
        Pda().SetInputEnabled(true);
    }
    void TearDown() override {
        ResetScriptPlayerHandles();
        AppTaskWorldTest::TearDown();
    }

    cMissionStateDouble mMissions;
    // The help layout reaches the HUD texts through the scripts' seam.
    cHudTextBoxAnswers mTextBoxes;
    cSeamRegistration<iHudTextBoxes> mTextBoxesWired{mTextBoxes};
};

TEST_F(PlayerControlTest, TheTakenFlagFollowsTheLastCallOfThePair) {
    RestorePlayerControl(0, 1);
    ASSERT_FALSE(IsPlayerControlTaken());
    TakePlayerControl(0, 0);
    EXPECT_TRUE(IsPlayerControlTaken());
    TakePlayerControl(1, 0);
    EXPECT_TRUE(IsPlayerControlTaken()) << "not counted";
    RestorePlayerControl(0, 1);
    EXPECT_FALSE(IsPlayerControlTaken()) << "one restore undoes two takes";
    RestorePlayerControl(0, 1);
    EXPECT_FALSE(IsPlayerControlTaken());
    mPlayer->GetTaskList()->AbortAll();
}

TEST_F(PlayerControlTest, RestoringRebuildsTheFollowCameraOverTheBlendOrKeepsTheScriptsCamera) {
    cPlayerCamManager& cameras = mPlayer->CamManager();
    struct sCase {
        int32_t blendFrames;
        int32_t rebuild;
    };
    for (const sCase c : {sCase{0, 1}, sCase{30, 1}, sCase{12, 0}}) {
        SCOPED_TRACE(testing::Message() << "restore (" << c.blendFrames << ", " << c.rebuild << ")");
        TakePlayerControl(1, 0);
        const cBaseCam* scripted = cameras.GetCamera();
        RestorePlayerControl(c.blendFrames, c.rebuild);
        ASSERT_NE(cameras.GetCamera(), nullptr);
        if (c.rebuild == 0) {
            EXPECT_EQ(cameras.GetCamera(), scripted) << "the script's camera stays";
            continue;
        }
        EXPECT_NE(cameras.GetCamera(), scripted) << "a new follow camera behind the player";
        EXPECT_EQ(cameras.GetCamera()->GetBlendFrames(), c.blendFrames);
    }
    mPlayer->GetTaskList()->AbortAll();
}

TEST_F(PlayerControlTest, ATakeWithoutTheLetterboxMovesTheHelpTextsAndTheRestorePutsThemBack) {
    Gui::cDynamicHudLayout& layout = DynamicHudLayout();
    layout.ResetMode();
    TakePlayerControl(1, 0);
    EXPECT_EQ(layout.RequestedHorizontalMode(), 0) << "the letterbox take leaves the layout";
    TakePlayerControl(0, 0);
    // Place 3, justification 2 as a mini-game's help pair asks for it.
    EXPECT_EQ(layout.RequestedHorizontalMode(), 3);
    EXPECT_EQ(layout.RequestedVerticalMode(), 1);
    RestorePlayerControl(0, 0);
    EXPECT_EQ(layout.RequestedHorizontalMode(), 0);
    EXPECT_EQ(layout.RequestedVerticalMode(), 0);
    mPlayer->GetTaskList()->AbortAll();
}

}  // namespace
