// The side activities' quit prompt in the headless game on the sample data,
// as the player sees it: while the prompt is armed the HUD's weapon wheel
// shows its quit button; the prompt's stop takes the button away, and so
// does the player's own quit through it (the button, then yes to the
// question).
#include "missions/main/AmbientMissions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/hud/HudApp.h"
#include "gui/hud/HudWeaponSelect.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/MessageBox.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/PdaScriptCommands.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using W = Gui::cHudWeaponSelect;

// The controller button that presses the wheel's activity or quit button.
constexpr int32_t kActivityButton = 11;

class AmbientQuitGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(5, error)) << error;
        ASSERT_GT(mRunner.RunUntilWorldStart(60), 0);
        mRunner.RunFrames(2);
        ASSERT_EQ(MissionDirector().HudButtonMode(), 0u) << "no job's own button beside the wheel";
    }
    void TearDown() override {
        CloseWheel();
        Prompt().Stop();
        EXPECT_EQ(mRunner.UnknownHolders(), std::vector<std::string>{});
    }

    // The vehicle starter's prompt, the one a side activity arms.
    static cAmbientQuit& Prompt() { return MissionDirector().AmbientCar().QuitWatcher(); }
    static W* Wheel() { return dynamic_cast<W*>(Gui::CurrentHudElement()); }

    // The wheel as the HUD's weapon control opens it; null when it did not
    // come up.
    W* OpenWheel() {
        W::RequestOpen();
        for (int32_t frame = 0; frame < 30; ++frame) {
            mRunner.RunFrames(1);
            if (W* wheel = Wheel(); wheel != nullptr && wheel->State() == W::kOpen) return wheel;
        }
        return nullptr;
    }
    // Shut at once; the game its opening paused runs again.
    void CloseWheel() {
        if (W* wheel = Wheel(); wheel != nullptr && wheel->State() != W::kClosed) wheel->Close();
        if (Game().IsPaused()) Game().SetPaused(false, true);
        mRunner.RunFrames(1);
    }
    // Whether the wheel, opened afresh, shows the quit button.
    bool WheelShowsQuit() {
        W* wheel = OpenWheel();
        if (wheel == nullptr) {
            ADD_FAILURE() << "the wheel did not open";
            return false;
        }
        const bool shown = wheel->QuitId() != 0;
        CloseWheel();
        return shown;
    }

    cHeadlessScriptRunner mRunner;
};

TEST_F(AmbientQuitGameTest, TheWheelShowsTheQuitButtonOnlyWhileThePromptIsArmed) {
    EXPECT_FALSE(WheelShowsQuit()) << "nothing armed at the world's start";

    Prompt().Setup(sCallbackHandle());
    EXPECT_TRUE(WheelShowsQuit()) << "armed";
    Prompt().Stop();
    EXPECT_FALSE(MissionDirector().QuitButton());
    EXPECT_FALSE(WheelShowsQuit()) << "a stopped prompt leaves no button that reaches nothing";

    // The player's own quit: the button asks, yes quits.
    Prompt().Setup(sCallbackHandle());
    W* wheel = OpenWheel();
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(wheel->QuitId(), 0);
    GetGameControllerState().inUse = 1;
    cMainPad::Get(0)->State().justPressed = static_cast<uint16_t>(1u << kActivityButton);
    wheel->Update();
    cMainPad::Get(0)->State().justPressed = 0;
    GetGameControllerState().inUse = 0;
    ASSERT_TRUE(Pda().IsMessageBoxShown()) << "the question comes first";
    EXPECT_TRUE(Prompt().IsWatching()) << "nothing quits before a yes";
    Gui::cMessageBox* box = TaskBar().MessageBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->ResultCallback(), nullptr);
    box->mResult = Gui::cMessageBox::kResultLeft;
    box->ResultCallback()(box->ResultUser());
    box->Hide(true);
    EXPECT_FALSE(Prompt().IsWatching());
    EXPECT_FALSE(MissionDirector().QuitButton());
    EXPECT_FALSE(HasHudQuitCallback());
    CloseWheel();
    mRunner.RunFrames(5);
    EXPECT_FALSE(WheelShowsQuit()) << "gone after the quit";
}

}  // namespace
