// The mini-game frame in the game on the sample data: the test screen
// played through a mini-game task to its hand-back, what the screens of
// ids 58 to 88 do to the HUD as they open and close, and the depth shape
// an app writes in the PDA's post pass of a layer.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "engine/ai/AppTask.h"
#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/core/HelpBox.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/InputState.h"
#include "gui/hud/HudBar.h"
#include "gui/hud/HudOverlay.h"
#include "gui/hud/HudTexts.h"
#include "gui/minigames/DummyApp.h"
#include "gui/minigames/EmptyTheBootApp.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/window/Button.h"
#include "platform/host/ControllerSource.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/PdaScreenCommands.h"
#include "shell/GameControllers.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

// Runs the mini-game screens inside a whole game that the harness starts with a fixed seed and the
// player on foot. The tests push it along with tasks, taps, keys and controller readings, let
// frames pass, and then read the PDA, the HUD, the script queries or pixels of the drawn picture.
// Harness calls and PDA changes take effect over frames, so most checks wait a bounded number of
// them. Tests that load or set apps by hand load the HUD's app again before they end.
constexpr uint32_t kSeed = 165;
constexpr int32_t kHudId = Gui::cPda::kHudAppId;
constexpr int32_t kTestScreenId = Gui::cDummyApp::kAppId;
// The GL interface's vertex format of cGlVtx2dPC.
constexpr int32_t kFormatColour = 5;

// The help text functions take 16-bit units while a u"" literal is made of char16_t. The two have
// the same size, so only the pointer type changes; no text is copied.
const uint16_t* Units(const char16_t* text) { return reinterpret_cast<const uint16_t*>(text); }

// The help texts queued and the one up.
int32_t HelpCount() { return TheHelpText().QueuedCount() + (TheHelpText().IsShowing() ? 1 : 0); }

class MiniGameFrameGameTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may count on a started
    // game and a placed player.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mGame.Start(kSeed, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
    }

    cMiniGameHarness mGame;
};

TEST_F(MiniGameFrameGameTest, TheTestScreensButtonsHandTheirResultToTheTaskWhichEndsOnTheHud) {
    struct sCase {
        const char* button;
        int32_t x;
        int32_t result;
    };
    // The buttons stand 126 points apart from left to right, but their results do not follow that
    // order: 1, 2, 0.
    const sCase cases[] = {{"Pass", 114, 1}, {"Quit", 240, 2}, {"Fail", 366, 0}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.button);
        // One harness serves all three cases, so the calls of the case before must go for the
        // count of exactly one to hold.
        mGame.ClearCalls();
        ASSERT_TRUE(mGame.GiveTask(kTestScreenId, cGenericPlayerMiniGameTask::kAnyState, true));
        ASSERT_TRUE(mGame.RunUntilApp(kTestScreenId, 60));
        EXPECT_TRUE(mGame.Calls().empty()) << "undecided";
        mGame.Tap(c.x, 160);
        bool sawEnded = false;
        // Stepped one frame at a time, because the ended state can be seen only while the task
        // still exists. Once the task is gone, the loop goes on until the HUD is current and no
        // switch is under way, for at most 60 frames in all.
        for (int32_t frame = 0; frame < 60; ++frame) {
            mGame.RunFrames(1);
            if (const cGenericPlayerMiniGameTask* task = mGame.Task()) {
                sawEnded = sawEnded || task->State() == iAppTask::kStateEnded;
            } else if (Pda().GetCurrentAppId() == kHudId && !Pda().IsAppSwitching()) {
                break;
            }
        }
        // Has to stop the test on a mismatch, as front() on an empty list is undefined.
        ASSERT_EQ(mGame.Calls().size(), 1u) << "a one-shot task tells its script once";
        const cMiniGameHarness::sCall& call = mGame.Calls().front();
        EXPECT_EQ(call.appId, kTestScreenId) << "heard while the test screen is up";
        EXPECT_EQ(call.passed, c.result == 1);
        EXPECT_EQ(call.quit, c.result == 2);
        EXPECT_EQ(call.failed, c.result == 0);
        EXPECT_TRUE(sawEnded) << "ended whatever the result";
        EXPECT_EQ(mGame.Task(), nullptr);
        EXPECT_EQ(Pda().GetCurrentAppId(), kHudId);
        // With the task gone, all three queries answer no, even for the result just given. The
        // result can be read only around the call, which is why the checks above use what the
        // harness recorded then.
        EXPECT_FALSE(IsMiniGamePassed());
        EXPECT_FALSE(IsMiniGameQuit());
        EXPECT_FALSE(IsMiniGameFailed());
    }
}

TEST_F(MiniGameFrameGameTest, TheTestScreenBuildsItsButtonsFromTheIconSet) {
    ASSERT_TRUE(mGame.GiveTask(kTestScreenId, cGenericPlayerMiniGameTask::kAnyState, true));
    ASSERT_TRUE(mGame.RunUntilApp(kTestScreenId, 60));
    auto* screen = dynamic_cast<Gui::cDummyApp*>(Pda().GetCurrentApp());
    ASSERT_NE(screen, nullptr);
    // The frame's index must lie below the count, or the Frames() lookup in the loop would read
    // past the set.
    ASSERT_GT(screen->IconSet().Count(), Gui::cDummyApp::kButtonFrame) << "the sample set has frame 6";
    for (int32_t i = 0; i < Gui::cDummyApp::kButtonCount; ++i) {
        SCOPED_TRACE(i);
        const Gui::cButton* button = screen->Button(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Id(), i == 0 ? 89 : 89 + i) << "89, then the first free ids";
        EXPECT_EQ(button->PressSound(), 325);
        EXPECT_EQ(button->ClickSound(), -1);
        ASSERT_NE(button->GetSprite(), nullptr);
        // Compares addresses: the sprite has to point at the frame in this screen's own icon set,
        // and an equal copy would not do.
        EXPECT_EQ(button->GetSprite()->frame, &screen->IconSet().Frames()[Gui::cDummyApp::kButtonFrame]);
        EXPECT_EQ(button->GetSprite()->layer, Gui::cDummyApp::kButtonLayer);
    }
    // Pass is tapped and given 30 frames, so that the test does not end with its task still
    // waiting for a decision.
    mGame.Tap(114, 160);
    mGame.RunFrames(30);
}

TEST_F(MiniGameFrameGameTest, TheMiniGameScreensHideTheHudAsTheyOpenAndShowItAsTheyClose) {
    // A real bar is needed, since the visibility of the bars is read from a bar's window.
    HudBar bar;
    ASSERT_TRUE(bar.Create(100, 100, 0, 0, 10, -1));
    const auto* barWindow = dynamic_cast<const Gui::cHudBar*>(bar.Get());
    ASSERT_NE(barWindow, nullptr);
    for (int32_t id = 58; id <= 88; ++id) {
        // A negative memory model marks an id to pass over, so the loop tests only those from 58
        // to 88 that have one.
        if (Gui::cPda::AppMemoryModel(id) < 0) continue;
        SCOPED_TRACE(testing::Message() << "app " << id);
        // Overlay, bars and a help text are all put up anew for each id, so whatever is hidden
        // afterwards was hidden by this screen opening.
        HudOverlay::SetVisible(true);
        Gui::cHudBar::SetAllVisible(true);
        ShowHelpText(Units(u"the help"), 300, false, false, 0, 0);
        ASSERT_GT(HelpCount(), 0);

        Pda().LoadApp(id);
        Pda().CreateAppNow(true, false);
        ASSERT_EQ(Pda().GetCurrentAppId(), id);
        EXPECT_FALSE(HudOverlay::IsVisible());
        // Not every screen in this range has to be a cMiniGameApp; the pointer word is checked
        // only on those that are.
        if (dynamic_cast<const Gui::cMiniGameApp*>(Pda().GetCurrentApp()) != nullptr) {
            EXPECT_EQ(Pda().GetCurrentApp()->NoPointerWord(), 1) << "no controller pointer over a game";
        }
        // Ids 58 and 59 hide the overlay but must leave the bars and the help alone; from 60 on,
        // all three go.
        const bool game = id >= 60;
        EXPECT_EQ(barWindow->IsVisible(), !game) << "the bars are left alone by the sequence screen";
        // A game may put up its own help (by id, or a text of its own that
        // waits in the queue) once the HUD's is gone.
        const bool ownHelp = GetCurrentHelpText() != kNoHelpText ||
                             (TheHelpText().QueuedCount() == 1 && !TheHelpText().Contains(Units(u"the help")));
        // No text left means the HUD's help is gone, and so does a single text that is the game's
        // own. One text that is still "the help", or two texts of any kind, means it is not.
        const bool hudHelpGone = HelpCount() == 0 || (HelpCount() == 1 && ownHelp);
        EXPECT_EQ(hudHelpGone, game);

        Pda().UnloadApp();
        EXPECT_TRUE(HudOverlay::IsVisible()) << "shown again as the screen goes";
        EXPECT_TRUE(barWindow->IsVisible());
        // Clears both the HUD's help and one the game may have put up, as either would spoil the
        // count for the next id.
        TheHelpText().ClearAll();
    }
    Pda().LoadApp(kHudId);
    Pda().CreateAppNow(true, false);
}

TEST_F(MiniGameFrameGameTest, TheHarnessPostsKeysAndControllersAsTheShellDoes) {
    // The key is posted between frames and read after the next one, where 2 stands for just
    // pressed. After the release, the test asks only that the state is no longer 2.
    mGame.KeyDown(Gui::cPdaApp::kBackKey);
    mGame.RunFrames(1);
    EXPECT_EQ(GetKeyState(Gui::cPdaApp::kBackKey), 2) << "just pressed for the next frame";
    mGame.KeyUp(Gui::cPdaApp::kBackKey);
    mGame.RunFrames(2);
    EXPECT_NE(GetKeyState(Gui::cPdaApp::kBackKey), 2);

    // The reading is kept by reference: a value written to it counts from the next frame on, first
    // 1.0 for the button down and then 0.0 for up.
    sControllerReading& pad = mGame.Controllers().Connect(eControllerProfile::Extended);
    pad.buttons[kControllerA] = 1.0f;
    mGame.RunFrames(1);
    EXPECT_TRUE(IOS::IsPadButtonDown(0, kPadBitA));
    pad.buttons[kControllerA] = 0.0f;
    mGame.RunFrames(1);
    EXPECT_FALSE(IOS::IsPadButtonDown(0, kPadBitA));
}

// Fills the screen behind every layer and, in the post pass of its layer,
// writes a rectangle into the depth buffer and leaves the comparison at
// equal, as an app clips a layer's sprites to a shape.
class cDepthShapeApp final : public Gui::cPdaApp {
public:
    static constexpr int32_t kClippedLayer = 3;
    // x from 300 to 500, y from 200 to 600 in the layout.
    static constexpr int16_t kLeft = 300;
    static constexpr int16_t kRight = 500;
    static constexpr int16_t kTop = 200;
    static constexpr int16_t kBottom = 600;

    cDepthShapeApp() : cPdaApp(59, 8) {}

    void Draw(int32_t pass) override {
        // Filled in the first pass only. The quad runs from -512 to 1536, half a layout width
        // beyond each side, so a screen wider than the 1024-point layout is covered too.
        if (pass != 0) return;
        cGlInterface& gl = GetGlInterface();
        const cGlVtx2dPC quad[4] = {{-512, 768, 0, 0, 96, 255},
                                    {1536, 768, 0, 0, 96, 255},
                                    {-512, 0, 0, 0, 96, 255},
                                    {1536, 0, 0, 0, 96, 255}};
        gl.BindTexture(0, true);
        gl.DrawQuadTEMP(quad, kFormatColour, 0);
    }
    void DrawPost(int32_t layer) override {
        if (layer != kClippedLayer) return;
        cGlInterface& gl = GetGlInterface();
        // With the comparison at always, the quad writes its depth whatever is there already, and
        // with the colour mask off it leaves no visible trace.
        gl.SetDepthTest(true);
        gl.SetDepthFunc(GL_ALWAYS);
        gl.SetColorMask(false);
        gl.SetDepthMask(true);
        // GL's y grows upwards.
        const int16_t top = 768 - kTop;
        // For kTop 200 and kBottom 600 the quad spans y 568 down to 168.
        const int16_t bottom = 768 - kBottom;
        const cGlVtx2dPC quad[4] = {{kLeft, top, 0, 0, 0, 255},
                                    {kRight, top, 0, 0, 0, 255},
                                    {kLeft, bottom, 0, 0, 0, 255},
                                    {kRight, bottom, 0, 0, 0, 255}};
        gl.BindTexture(0, true);
        gl.DrawQuadTEMP(quad, kFormatColour, 0);
        // Colour has to be back on before the layer's sprites are drawn, or they would not show,
        // and depth writing off, so that they cannot alter the shape. At equal, a sprite's pixel
        // passes only where its depth matches what the quad wrote.
        gl.SetColorMask(true);
        gl.SetDepthMask(false);
        gl.SetDepthFunc(GL_EQUAL);
    }
};

TEST_F(MiniGameFrameGameTest, ADepthShapeOfTheLayersPostPassClipsThatLayersSpritesOnly) {
    mGame.SetDrawing(eDrawing::kDrawn);
    cDepthShapeApp app;
    Pda().SetCurrentApp(&app);
    // One bit for each layer: bit 3, the value 8, asks for the post pass of the clipped layer.
    Pda().SetDrawPostMask(1u << cDepthShapeApp::kClippedLayer);
    // A solid frame, 200 x 100, over the shape's right edge: one sprite of
    // the clipped layer, one of the layer drawn next.
    const sSpriteFrame solid{0, 0, 0, 0, 0, 0, 200, 100};
    cSpriteManager& sprites = SpriteManager();
    // At 400, 250 the frame covers x 400 to 600 and y 250 to 350, so the shape's edge at 500 cuts
    // it in half. The other sprite has the same x and lies 200 lower, still within the shape's
    // height.
    cSprite* clipped = sprites.CreateSprite(&solid, nullptr, nullptr, nullptr, 400, 250, 3, 0, nullptr, nullptr);
    cSprite* later = sprites.CreateSprite(&solid, nullptr, nullptr, nullptr, 400, 450, 3, 0, nullptr, nullptr);
    ASSERT_NE(clipped, nullptr);
    ASSERT_NE(later, nullptr);
    sprites.MoveToLayer(*clipped, cDepthShapeApp::kClippedLayer);
    // One layer lower is drawn later, so this sprite shows whether the equal comparison reaches
    // beyond the layer it was set for.
    sprites.MoveToLayer(*later, cDepthShapeApp::kClippedLayer - 1);

    mGame.RunFrames(2);
    // The points at x 450 lie in both sprite and shape, those at 550 in the sprite only, and 700,
    // 700 in neither.
    const std::array<uint8_t, 4> background = mGame.PixelAt(700, 700);
    const std::array<uint8_t, 4> clippedInside = mGame.PixelAt(450, 300);
    const std::array<uint8_t, 4> clippedOutside = mGame.PixelAt(550, 300);
    const std::array<uint8_t, 4> laterInside = mGame.PixelAt(450, 500);
    const std::array<uint8_t, 4> laterOutside = mGame.PixelAt(550, 500);

    sprites.DestroySprite(clipped, false);
    sprites.DestroySprite(later, false);
    Pda().SetDrawPostMask(0);
    // The app is a local of this test, so the PDA must drop it before the test returns.
    Pda().SetCurrentApp(nullptr);
    Pda().LoadApp(kHudId);
    Pda().CreateAppNow(true, false);

    EXPECT_EQ(background[2], 96) << "the app's fill behind the layers";
    EXPECT_NE(clippedInside, background) << "inside the shape the sprite shows";
    EXPECT_EQ(clippedOutside, background) << "outside it the background";
    // Both sprites use the same frame, so inside the shape they must show the same colour.
    EXPECT_EQ(laterInside, clippedInside);
    EXPECT_EQ(laterOutside, laterInside) << "a later layer's sprite is whole";
}

}  // namespace
