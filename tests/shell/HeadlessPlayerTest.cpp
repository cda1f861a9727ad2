// The headless player on the game run by the shell's headless frame on the
// sample data: it declines the auto-save slot picker with the back key.
#include "shell/HeadlessPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Game.h"
#include "gui/frontend/FrontendApps.h"
#include "gui/pda/Pda.h"
#include "platform/host/HostEvents.h"
#include "tests/gui/frontend/AutoSavePickerSession.h"

namespace {

using Gui::cPda;

class HeadlessPlayerTest : public cAutoSavePickerSession {};

// The window's key events into the harness, as the shell's key handler
// posts them; nothing else reaches the game.
class cHarnessKeys final : public iHostEventTarget {
public:
    explicit cHarnessKeys(cShellHarness& shell) : mShell(shell) {}
    void OnTouches(eHostTouchPhase, std::span<const sHostTouch>) override { ++others; }
    void OnPointerButton(int32_t, bool, const sHostTouch&) override { ++others; }
    void OnKey(int32_t key, int32_t, bool down) override {
        keys.push_back(down ? key : -1 - key);
        if (down) {
            mShell.KeyDown(key);
        } else {
            mShell.KeyUp(key);
        }
    }
    void OnMinimised() override { ++others; }
    void OnRestored() override { ++others; }
    void OnResized() override { ++others; }
    void OnQuit() override { ++others; }
    void OnAudioRouteChanged() override { ++others; }

    std::vector<int32_t> keys;  // a press as the key, a release as -1 - key
    int32_t others = 0;

private:
    cShellHarness& mShell;
};

TEST_F(HeadlessPlayerTest, TheHeadlessPlayerDeclinesThePickerWithTheBackKeyOnceItIsUp) {
    cHarnessKeys target(mShell);
    cHeadlessPlayer player;
    // On the HUD it does nothing.
    for (int32_t frame = 0; frame < 5; ++frame) {
        player.Step(target);
        mShell.RunFrames(1);
    }
    EXPECT_TRUE(target.keys.empty());

    FreshLaunchRecord();
    Pda().LoadApp(Gui::cAutoSaveSelectApp::kAppId);
    player.Step(target);
    EXPECT_TRUE(target.keys.empty()) << "not while the picker is only asked for";
    int32_t frames = 0;
    for (; frames < kFrameLimit && Pda().RequestedAppId() != cPda::kHudAppId; ++frames) {
        mShell.RunFrames(1);
        player.Step(target);
    }
    ASSERT_LT(frames, kFrameLimit) << Where();
    EXPECT_TRUE(BackToTheHudThroughTheWorldStartFade()) << Where();
    for (int32_t frame = 0; frame < 5; ++frame) {
        player.Step(target);
        mShell.RunFrames(1);
    }
    EXPECT_EQ(target.keys, (std::vector<int32_t>{cHeadlessPlayer::kBackKey, -1 - cHeadlessPlayer::kBackKey}))
        << "one press and its release";
    EXPECT_EQ(target.others, 0);
    EXPECT_FALSE(player.IsKeyHeld());
    EXPECT_FALSE(Game().IsPaused());
    EXPECT_EQ(SavedSettingsWord() & kAutoSaveBits, 0u) << "declined";
}

}  // namespace
