// Emptying the boot in the game on the sample data, opened by the script
// command with its three handles: the swipe that opens the boot, the six
// items dragged out, the arm bringing the lighter, the flick that lights
// it, the burn handle when it has fallen in and the completion handle as
// the screen goes back to the HUD.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/hud/HudOverlay.h"
#include "gui/minigames/EmptyTheBootApp.h"
#include "gui/pda/Pda.h"
#include "gui/window/InteractiveSpriteWindow.h"
#include "script/runtime/DumpsterStash.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using Gui::cEmptyTheBootApp;

constexpr uint32_t kSeed = 176;
constexpr int32_t kHudId = Gui::cPda::kHudAppId;
constexpr uint32_t kCompletion = 1;
constexpr uint32_t kItemDropped = 2;
constexpr uint32_t kBurn = 3;
// Frames until the app's touch handlers have seen a touch posted now.
constexpr int32_t kSeen = 3;
// Frames after a lift before the next touch is no double tap.
constexpr int32_t kApart = 20;

class EmptyTheBootAppGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
    }
    void TearDown() override { DumpsterStash::Reset(); }

    cEmptyTheBootApp* Open() {
        OpenEvidenceDropMiniGame(mGame.Callback(kCompletion), mGame.Callback(kItemDropped), mGame.Callback(kBurn));
        if (!mGame.RunUntilApp(cEmptyTheBootApp::kAppId, 90)) return nullptr;
        return dynamic_cast<cEmptyTheBootApp*>(Pda().GetCurrentApp());
    }
    // A finger from one point to another in steps of at most step units,
    // each seen by the app, still down at the end.
    void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step) {
        mGame.TouchDown(x0, y0);
        mGame.RunFrames(kSeen);
        const int32_t steps = std::max(1, std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / step);
        for (int32_t i = 1; i <= steps; ++i) {
            mGame.TouchMove(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
            mGame.RunFrames(kSeen);
        }
    }
    void Lift(int32_t x, int32_t y) {
        mGame.TouchUp(x, y);
        mGame.RunFrames(kApart);
    }
    // Opens the boot with a swipe up and lifts the finger.
    bool OpenBoot(cEmptyTheBootApp& boot) {
        Drag(400, 600, 400, 540, 20);
        Lift(400, 540);
        return boot.GameState() == cEmptyTheBootApp::kThrowing;
    }
    // The top item dragged along its line to its drop point.
    void ThrowTopItem(cEmptyTheBootApp& boot) {
        const Gui::cInteractiveSpriteWindow* item = boot.Item(boot.ItemsLeft() - 1);
        ASSERT_NE(item, nullptr);
        const Gui::sWndPoint from = item->SpritePosition();
        const Gui::sWndPoint to = boot.ItemTarget();
        Drag(from.x + 20, from.y + 16, to.x + 20, to.y + 24, 8);
        Lift(to.x + 20, to.y + 24);
    }
    std::vector<uint32_t> Indices() const {
        std::vector<uint32_t> out;
        for (const cMiniGameHarness::sCall& call : mGame.Calls()) out.push_back(call.index);
        return out;
    }

    cMiniGameHarness mGame;
};

TEST_F(EmptyTheBootAppGameTest, OnlyAnUpwardSwipeLongEnoughOnTheLeftOpensTheBoot) {
    cEmptyTheBootApp* boot = Open();
    ASSERT_NE(boot, nullptr);
    struct sSwipe {
        const char* what;
        int32_t x;
        int32_t fromY;
        int32_t toY;
        bool opens;
    };
    // Each a unit past what opens it: 41 units up at x 511 or less.
    const sSwipe swipes[] = {
        {"a unit too short", 400, 600, 560, false},
        {"downwards", 400, 500, 560, false},
        {"a unit right of the boot", 512, 600, 540, false},
        {"up, just long enough, at the boot's right edge", 511, 600, 559, true},
    };
    for (const sSwipe& s : swipes) {
        SCOPED_TRACE(s.what);
        Drag(s.x, s.fromY, s.x, s.toY, 8);
        EXPECT_EQ(boot->GameState() != cEmptyTheBootApp::kClosed, s.opens);
        if (s.opens) {
            mGame.RunFrames(5);
            EXPECT_EQ(boot->GameState(), cEmptyTheBootApp::kOpening) << "not while the finger stays down";
        }
        Lift(s.x, s.toY);
    }
    EXPECT_EQ(boot->GameState(), cEmptyTheBootApp::kThrowing) << "throwing starts once no finger is down";
}

TEST_F(EmptyTheBootAppGameTest, AnItemLetGoShortOfItsDropPointGoesBackAndItsGlowPulsesAgain) {
    cEmptyTheBootApp* boot = Open();
    ASSERT_NE(boot, nullptr);
    ASSERT_TRUE(OpenBoot(*boot));
    const int32_t top = boot->ItemsLeft() - 1;
    const Gui::cInteractiveSpriteWindow* item = boot->Item(top);
    ASSERT_NE(item, nullptr);
    const Gui::sWndPoint home = item->SpritePosition();
    Drag(home.x + 20, home.y + 16, home.x + 20, home.y + 64, 8);
    EXPECT_NE(item->SpritePosition(), home) << "it slides along its line";
    ASSERT_NE(boot->Glow(top), nullptr);
    EXPECT_EQ(boot->Glow(top)->visible, 0) << "no glow while it is held";
    Lift(home.x + 20, home.y + 64);
    EXPECT_EQ(item->SpritePosition(), home);
    EXPECT_EQ(boot->ItemsLeft(), cEmptyTheBootApp::kItemCount);
    EXPECT_NE(boot->Glow(top)->visible, 0);
    EXPECT_NE(boot->Glow(top)->pulsing, 0);
}

TEST_F(EmptyTheBootAppGameTest, TheBootIsEmptiedTheLighterLitByAFlickAndTheBurnAndCompletionFireOnce) {
    cEmptyTheBootApp* boot = Open();
    ASSERT_NE(boot, nullptr);
    ASSERT_TRUE(OpenBoot(*boot));

    for (int32_t thrown = 1; thrown <= cEmptyTheBootApp::kItemCount; ++thrown) {
        SCOPED_TRACE(thrown);
        ThrowTopItem(*boot);
        ASSERT_EQ(boot->ItemsLeft(), cEmptyTheBootApp::kItemCount - thrown);
    }
    ASSERT_EQ(boot->GameState(), cEmptyTheBootApp::kArmComing);

    // The arm comes in 8 a frame until it is in place.
    ASSERT_NE(boot->Arm(), nullptr);
    const int32_t armX = boot->Arm()->x;
    mGame.RunFrames(1);
    ASSERT_EQ(boot->GameState(), cEmptyTheBootApp::kArmComing);
    EXPECT_EQ(boot->Arm()->x, armX + 8);
    mGame.RunFrames(40);
    ASSERT_EQ(boot->GameState(), cEmptyTheBootApp::kLighter);
    EXPECT_EQ(boot->Arm()->x, 0);

    // Pushed slowly along its line it stays unlit; flicked back fast, with
    // the finger going left, it lights.
    const Gui::cInteractiveSpriteWindow* lighter = boot->Lighter();
    ASSERT_NE(lighter, nullptr);
    const Gui::sWndPoint at = lighter->SpritePosition();
    const int32_t downX = at.x + 60;
    const int32_t downY = at.y + 80;
    Drag(downX, downY, downX + 40, downY, 8);
    EXPECT_FALSE(boot->IsLit()) << "a slow push";
    EXPECT_NE(lighter->SpritePosition(), at) << "the lighter moved along its line";
    const uint32_t soundsBefore = SoundEffectCount();
    mGame.TouchMove(downX - 20, downY);
    mGame.RunFrames(kSeen);
    ASSERT_TRUE(boot->IsLit());
    // The light's click, then the lit lighter's loop, which the sound
    // record keeps last.
    EXPECT_EQ(SoundEffectCount(), soundsBefore + 2);
    EXPECT_EQ(LastSoundEffect().soundId, 602);
    mGame.TouchMove(downX + 40, downY);
    mGame.RunFrames(1);
    mGame.TouchMove(downX - 20, downY);
    mGame.RunFrames(kSeen);
    EXPECT_EQ(SoundEffectCount(), soundsBefore + 2) << "lit once";
    Lift(downX - 20, downY);

    // The carrier takes it into the boot; the burn handle fires there and
    // the screen goes back to the HUD, whose switch fires the completion.
    bool backOnHud = false;
    for (int32_t frame = 0; frame < 200 && !backOnHud; ++frame) {
        mGame.RunFrames(1);
        backOnHud = Pda().GetCurrentAppId() == kHudId && !Pda().IsAppSwitching();
    }
    ASSERT_TRUE(backOnHud);
    EXPECT_TRUE(HudOverlay::IsVisible());
    EXPECT_EQ(Indices(), (std::vector<uint32_t>{kBurn, kCompletion})) << "never the item-dropped handle";
}

}  // namespace
