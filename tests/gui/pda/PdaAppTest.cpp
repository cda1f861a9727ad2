/*
 * Drives a PDA app through its life by hand and checks what is left after each step. An app goes
 * from built through initialised, running and closing to closed; a test moves it by StepState, by
 * the slide calls, by SetState, or through the PDA's own Update once the app is made current. The
 * PDA, touch, key, HUD and view size state is global, so the fixture resets the PDA and input
 * parts around each test, and tests that change the view size or the global click list put them
 * right themselves. The PDA is handed a bare pointer, so an app stops being current before it goes
 * out of scope or is deleted. Titles need sprites and text memory and get a fixture of their own.
 */
#include "gui/pda/PdaApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/PrintingText.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "gui/controls/InputState.h"
#include "gui/controls/TouchState.h"
#include "gui/hud/HudOverlay.h"
#include "gui/pda/Pda.h"
#include "gui/window/GuiMemory.h"
#include "gui/window/SpriteWindow.h"
#include "gui/worldapps/EmailStore.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"
#include "tests/engine/renderer/GridFontTest.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using Gui::cPdaApp;

// The PDA's update steps the e-mail store, which holds empty callback
// handles from its first use on: it is made before the fixture counts the
// null proxy's references.
class PdaAppTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        GetEmailStore();
        cSystemPoolsTest::SetUp();
        Pda().SetCurrentApp(nullptr);
        Pda().StartTransition(Gui::cPda::kNoTransition);
        // A delay or a disabled input left by an earlier test would hold touches back from the app
        // and shift the frame counts below.
        Pda().SetInputDelay(0);
        Pda().SetInputEnabled(true);
        TouchState().Reset();
        TouchState().CancelAllTouches();
        InputState::Reset();
    }
    void TearDown() override {
        // Drops the current app before the pools go, so that nothing later in the run steps it.
        Pda().SetCurrentApp(nullptr);
        TouchState().Reset();
        TouchState().CancelAllTouches();
        InputState::Reset();
        cSystemPoolsTest::TearDown();
    }
};

// An app that takes a number of frames to animate in and counts the touch
// updates that reach it.
class cCountingApp : public cPdaApp {
public:
    explicit cCountingApp(int32_t id, int32_t framesIn = 0) : cPdaApp(id), mFramesIn(framesIn) {}
    void OnStart() override {
        // The count is tested before it is lowered: with 3 the calls see 3, 2 and 1 and do
        // nothing, and the fourth sees 0 and lets the base start the app. The default 0 starts on
        // the first call.
        if (mFramesIn-- <= 0) cPdaApp::OnStart();
    }
    void InputUpdate(int32_t slot) override {
        // Counted before the base handles the touch, so an update is noted whatever the base does
        // with it.
        ++inputs;
        cPdaApp::InputUpdate(slot);
    }
    int32_t inputs = 0;

private:
    int32_t mFramesIn;
};

TEST_F(PdaAppTest, ABuiltAppStandsHiddenAboveTheScreenWithNothingOfItsOwn) {
    // Set before the app is built, since the constructor is what takes the creation frame.
    SetFrameCounter(321);
    cPdaApp app(33, 12);
    EXPECT_EQ(app.AppId(), 33);
    EXPECT_EQ(app.Id(), 33);
    EXPECT_EQ(app.State(), cPdaApp::kBuilt);
    EXPECT_EQ(app.CreationFrame(), 321u);
    EXPECT_EQ(app.DragOwnerId(), cPdaApp::kNoDragOwner);
    EXPECT_EQ(app.Offset(), (Gui::sWndPoint{0, -320}));
    EXPECT_EQ(app.Width(), 1024);
    EXPECT_EQ(app.Height(), 768);
    EXPECT_EQ(app.Capacity(), 12);
    EXPECT_EQ(app.BackButtonId(), 0);
    EXPECT_FALSE(app.HasHeader());
    EXPECT_EQ(app.WidgetBar(), nullptr);
    EXPECT_EQ(app.HelpTextLine(), 40);
    EXPECT_EQ(app.NoPointerWord(), 0);
    // An app that has never been started already counts as finished, so a caller can't take this
    // to mean that it has run.
    EXPECT_TRUE(app.IsFinished());
    EXPECT_EQ(app.GetResult(), cPdaApp::kResultPass);
}

TEST_F(PdaAppTest, TheLifeCycleRunsThroughItsFiveStates) {
    cPdaApp app(33);
    ASSERT_TRUE(app.Init());
    EXPECT_EQ(app.State(), cPdaApp::kInitialised);
    // One step is enough here because no slide is armed and the base OnStart doesn't wait.
    app.StepState();
    EXPECT_EQ(app.State(), cPdaApp::kRunning);
    app.StepState();
    EXPECT_EQ(app.State(), cPdaApp::kRunning);
    // The request changes the state at once, but the app is closed only by the step after it.
    // Further steps leave a closed app as it is.
    app.RequestClose();
    EXPECT_EQ(app.State(), cPdaApp::kClosing);
    EXPECT_FALSE(app.IsClosed());
    app.StepState();
    EXPECT_TRUE(app.IsClosed());
    app.StepState();
    EXPECT_TRUE(app.IsClosed());
    app.DeInit();
}

TEST_F(PdaAppTest, AnAppAnimatingInHoldsTheInputDelayAndItsFirstInputComesTwoFramesAfterItRuns) {
    auto* app = new cCountingApp(33, 3);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->Init());
    Gui::cPda& pda = Pda();
    pda.SetCurrentApp(app);
    app->SetState(cPdaApp::kInitialised);
    TouchState().OnTouchBegin(7, 500, 400);
    // The touch begins before the first frame and is never ended, so there is input to deliver in
    // each frame and a zero count can only come from the delay.
    TouchState().Update();
    ASSERT_NE(TouchState().Slot(0).inUse, 0);

    std::vector<int32_t> statesAfter;
    std::vector<int32_t> inputsAfter;
    // Entry n of both lists is the value after frame n. The start falls in frame 3 with the delay
    // at 2, frames 4 and 5 use it up, and frame 6 delivers.
    for (int32_t frame = 0; frame < 8; ++frame) {
        pda.Update();
        statesAfter.push_back(app->State());
        inputsAfter.push_back(app->inputs);
        if (app->State() == cPdaApp::kInitialised) {
            EXPECT_EQ(pda.InputDelay(), 2u) << "frame " << frame;
        }
    }
    // Three frames in state 1, the fourth step starts it.
    EXPECT_EQ(statesAfter, (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 2, 2}));
    // Frames 4 and 5 count the delay down; frame 6 is the first input.
    EXPECT_EQ(inputsAfter, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 1, 2}));
    // Taken away from the PDA before the delete, or the PDA would be left with a dangling pointer.
    pda.SetCurrentApp(nullptr);
    app->DeInit();
    delete app;
}

TEST_F(PdaAppTest, TheSlideReachesItsTargetOnThe21stCallAndRunsOnThe22nd) {
    cPdaApp app(33);
    // The slide starts at the hidden place above the screen and ends at (100, 0), so both
    // coordinates have to move.
    app.SetSlide(cPdaApp::PackPoint(0, -320), cPdaApp::PackPoint(100, 0));
    app.SetState(cPdaApp::kInitialised);
    for (int32_t call = 1; call <= 20; ++call) {
        app.SlideIn();
        EXPECT_NE(app.SlideCurrent(), (Gui::sWndPoint{100, 0})) << "call " << call;
        EXPECT_EQ(app.State(), cPdaApp::kInitialised);
    }
    // Arriving and starting are separate calls: call 21 puts the app on its target while it is
    // still initialised, and only call 22 makes it run.
    app.SlideIn();
    EXPECT_EQ(app.SlideCurrent(), (Gui::sWndPoint{100, 0}));
    EXPECT_EQ(app.X(), 100);
    EXPECT_EQ(app.Y(), 0);
    EXPECT_EQ(app.State(), cPdaApp::kInitialised);
    app.SlideIn();
    EXPECT_EQ(app.State(), cPdaApp::kRunning);

    // Out again: back to the start, then closed and disarmed.
    app.SetState(cPdaApp::kClosing);
    int32_t calls = 0;
    // The limit of 40 keeps a slide that never closes from hanging the run; the last check then
    // reports it.
    while (app.State() != cPdaApp::kClosed && calls < 40) {
        app.SlideOut();
        ++calls;
    }
    EXPECT_EQ(app.SlideCurrent(), (Gui::sWndPoint{0, -320}));
    // A slide serves one way in and one way out. It has to be set again before the app can animate
    // once more.
    EXPECT_FALSE(app.IsSlideArmed());
    EXPECT_LT(calls, 40);
}

TEST_F(PdaAppTest, TheSmoothstepEndsExactlyOnOneAtTwentySteps) {
    EXPECT_EQ(Gui::SlideEase(0), 0);
    // 4096 stands for one. A twentieth of it is 204.8, which no whole step can hit, yet the end
    // must be exact because the slide's target is compared for equality.
    EXPECT_EQ(Gui::SlideEase(20 * cPdaApp::kSlideStep), 4096);
    // Smoothstep is 3t² - 2t³, so one half gives 0.75 - 0.25 and maps to itself.
    EXPECT_EQ(Gui::SlideEase(2048), 2048);
}

TEST_F(PdaAppTest, WithoutASlideSlideInRunsAndSlideOutClosesAtOnce) {
    cPdaApp app(33);
    app.SetState(cPdaApp::kInitialised);
    // With nothing armed, both slide calls change the state on their first call, so an app without
    // an animation can use the same path.
    app.SlideIn();
    EXPECT_EQ(app.State(), cPdaApp::kRunning);
    app.SetState(cPdaApp::kClosing);
    app.SlideOut();
    EXPECT_EQ(app.State(), cPdaApp::kClosed);
}

// The header's slide with the offset and player 0's fade as the game leaves
// them: no player, so no fade stands in the way.
TEST_F(PdaAppTest, TheHeaderTakesFiveFramesEachWayButOnlyOnceTheAppIsInPlace) {
    cPdaApp app(33);
    app.CreateHeader(nullptr, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(app.HeaderAnimation(), 1);
    // Ten steps are more than the six that the slide needs below, so it is the app's offset that
    // holds the header back, not a lack of time.
    for (int32_t frame = 0; frame < 10; ++frame) app.StepState();
    EXPECT_EQ(app.HeaderAnimation(), 1) << "the app still stands at (0, -320)";

    // The packed offset 0 is the point (0, 0), where the app is in place.
    app.SetOffset(0);
    for (int32_t frame = 0; frame < 5; ++frame) {
        app.StepState();
        EXPECT_EQ(app.HeaderAnimation(), 1) << "frame " << frame;
    }
    // Five steps leave the animation at 1, and the sixth ends it and marks the header as shown.
    // The way out, animation 2, counts the same.
    app.StepState();
    EXPECT_EQ(app.HeaderAnimation(), 0);
    EXPECT_TRUE(app.IsHeaderShown());

    app.HideHeader();
    EXPECT_EQ(app.HeaderAnimation(), 2);
    for (int32_t frame = 0; frame < 5; ++frame) app.StepState();
    EXPECT_EQ(app.HeaderAnimation(), 2);
    app.StepState();
    EXPECT_EQ(app.HeaderAnimation(), 0);
    EXPECT_FALSE(app.IsHeaderShown());
    // Hiding a header that is not shown does nothing.
    app.HideHeader();
    EXPECT_EQ(app.HeaderAnimation(), 0);
}

// Titles in the grid font (font 7, no drop shadow).
class PdaAppTitleTest : public GridFontTest {
protected:
    static constexpr int32_t kPlainFont = 7;

    void SetUp() override {
        GridFontTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // asked for here before pools are built on a failed base.
        if (HasFatalFailure()) return;
        CreateSpritePool();
        CreatePrintingTextPool();
        Init2DHeap(k2DHeapSize);
    }
    void TearDown() override {
        // Checked while the pools and the 2D heap still stand. A test must therefore call DeInit
        // on its app, and have its title sprite returned, before it ends.
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize) << "the title went with the app";
        mScope.ExpectGuiHeapBack();
        Shutdown2DHeap();
        GridFontTest::TearDown();
    }

    // As a member it is built before SetUp runs and outlives TearDown.
    window_test::cWindowTestScope mScope;
};

TEST_F(PdaAppTitleTest, ANewTitleKeepsTheAlignmentTheHeaderWasMadeWith) {
    static const font_test::tText kFirst = u"AB";
    static const font_test::tText kSecond = u"ABAB";
    cPdaApp app(33);
    ASSERT_TRUE(app.Init());
    app.CreateHeader(font_test::Units(kFirst), nullptr, 0, 1, kPlainFont, 240);
    ASSERT_NE(app.TitleSprite(), nullptr);
    ASSERT_NE(app.TitleSprite()->ShownTextBlock(), nullptr);
    EXPECT_EQ(app.TitleSprite()->ShownTextBlock()->Alignment(), kTextAlignCentre);

    // SetTitle is given only the text, so the alignment and the x of 240 must carry over from
    // CreateHeader. The sprite is fetched again afterwards, so the checks don't lean on the
    // earlier pointer.
    app.SetTitle(font_test::Units(kSecond));
    ASSERT_NE(app.TitleSprite(), nullptr);
    ASSERT_NE(app.TitleSprite()->ShownTextBlock(), nullptr);
    EXPECT_EQ(app.TitleSprite()->ShownTextBlock()->Alignment(), kTextAlignCentre);
    EXPECT_EQ(app.TitleSprite()->x, 240);
    app.DeInit();
}

// A callback is a plain function pointer with no room for a context, so the clicks go into a
// global, which each case must empty first. Events are stored as copies and can be read after the
// callback has returned.
std::vector<Gui::GuiEvent> gClicks;
void RecordClick(Gui::GuiEvent* event) { gClicks.push_back(*event); }

// Key 0 is the hardware back key; a key-down event makes it just pressed
// at the next advance.
void PressBackKey() {
    InputState::Advance();
    const sKeyEvent down{0, 0};
    InputState::OnEvent(kInputKeyDown, &down);
    InputState::Advance();
}

TEST_F(PdaAppTest, TheBackKeyClicksTheBackButtonChildAsAPlainClick) {
    struct sCase {
        const char* name;
        bool makeChild;
        uint8_t backId;  // 0xFF: the child's own id
    };
    for (const sCase c : {sCase{"the back child", true, 0xFF}, sCase{"id 0", true, 0},
                          sCase{"no such child", true, 200}, sCase{"no children", false, 0xFF}}) {
        SCOPED_TRACE(c.name);
        gClicks.clear();
        InputState::Reset();
        cPdaApp app(33);
        ASSERT_TRUE(app.Init());
        uint8_t id = 0;
        if (c.makeChild) {
            id = app.AddSpriteWindow(nullptr, 10, 10, 0, 20, 20, 0);
            ASSERT_NE(id, 0);
            app.GetChildById(id)->SetCallback(Gui::kGuiEventClick, &RecordClick);
        }
        // The four cases set the child's own id, 0, 200 and 150. Only the first names a child that
        // exists; the others must be ignored without a click.
        app.SetBackButtonId(c.backId == 0xFF ? (c.makeChild ? id : 150) : c.backId);
        PressBackKey();
        // 2 is the just pressed state. Checking it here keeps a case that expects no click from
        // passing merely because the key never went down.
        ASSERT_EQ(GetKeyState(0), 2);
        app.SetState(cPdaApp::kRunning);
        app.StepState();
        const bool expected = c.makeChild && c.backId == 0xFF;
        ASSERT_EQ(gClicks.size(), expected ? 1u : 0u);
        if (expected) {
            EXPECT_EQ(gClicks[0].code, Gui::kGuiEventClick);
            // A click made by the back key has no sender and a touch at (0, 0), so a handler on
            // the back button must not follow the sender unchecked.
            EXPECT_EQ(gClicks[0].sender, nullptr);
            EXPECT_EQ(gClicks[0].touch.x, 0);
            EXPECT_EQ(gClicks[0].touch.y, 0);
        }
        app.DeInit();
    }
}

TEST_F(PdaAppTest, TheQuitButtonBecomesTheBackButtonAndFadesIn) {
    cPdaApp app(33);
    ASSERT_TRUE(app.Init());
    const uint8_t id = app.CreateQuitButton(500, 300, &RecordClick);
    ASSERT_NE(id, 0);
    EXPECT_EQ(app.BackButtonId(), id);
    const Gui::cWnd* button = app.GetChildById(id);
    ASSERT_NE(button, nullptr);
    // The position given is the button's centre: half of 84 is 42, so 500 - 42 = 458 and 300 - 42
    // = 258.
    EXPECT_EQ(button->X(), 458);
    EXPECT_EQ(button->Y(), 258);
    EXPECT_EQ(button->Width(), 84);
    EXPECT_EQ(button->Height(), 84);
    EXPECT_EQ(button->GetCallback(Gui::kGuiEventClick), &RecordClick);
    app.FadeOutCloseButton();
    app.DeInit();
}

TEST_F(PdaAppTest, AStillStickTurnsNothing) {
    cPdaApp app(79);
    // Repeated so that an angle remembered from one call can't show up as a turn in the next.
    for (int32_t call = 0; call < 3; ++call) {
        const cPdaApp::sStickTurn turn = app.GetStickRotation();
        EXPECT_EQ(turn.step, 0.0f);
        EXPECT_EQ(turn.angle, 0.0f);
    }
}

TEST_F(PdaAppTest, AMiniGameHidesTheHudOverlayAndLeavingFrom52OnShowsItAgain) {
    struct sCase {
        int32_t currentId;
        bool hiddenByInit;
        bool shownByDeInit;
    };
    for (const sCase c : {sCase{16, false, false}, sCase{51, false, false}, sCase{52, false, true},
                          sCase{59, false, true}, sCase{60, true, true}, sCase{88, true, true}}) {
        SCOPED_TRACE(c.currentId);
        cPdaApp current(c.currentId);
        Pda().SetCurrentApp(&current);
        // The overlay is put into the opposite state before Init, and again before DeInit, so that
        // a call which leaves it alone can be told from one that sets it.
        HudOverlay::SetVisible(true);
        cPdaApp app(c.currentId);
        ASSERT_TRUE(app.Init());
        EXPECT_EQ(HudOverlay::IsVisible(), !c.hiddenByInit);
        HudOverlay::SetVisible(false);
        app.DeInit();
        EXPECT_EQ(HudOverlay::IsVisible(), c.shownByDeInit);
        Pda().SetCurrentApp(nullptr);
    }
    // With no app current the HUD overlay comes back too.
    cPdaApp helper(37);
    ASSERT_TRUE(helper.Init());
    HudOverlay::SetVisible(false);
    // 37 is below 52, so the app's own id would not bring the overlay back; having no current app
    // is what does it.
    helper.DeInit();
    EXPECT_TRUE(HudOverlay::IsVisible());
}

TEST_F(PdaAppTest, AViewPointMapsThroughTheCurrentAppsScreenFitToTheLayout) {
    struct sCase {
        const char* name;
        uint32_t width;
        uint32_t height;
        int32_t flags;
        int32_t x;
        int32_t y;
        int32_t wantX;
        int32_t wantY;
    };
    // The height sets the scale unless the fit is stretched or raw. At 1366 x 768 the view is 342
    // units wider than the layout, 171 a side when centred; stretched, 8 * 1024 / 1366 rounds to
    // 6. In the last case 8 * 768 / 1125 rounds to 5, the extra width is 1662 - 1024 = 638, and
    // the 50 unit inset gives 5 - 638 + 50 = -583.
    const sCase cases[] = {
        {"the layout's own size", 1024, 768, 0, 8, 8, 8, 8},
        {"twice the layout", 2048, 1536, 0, 16, 16, 8, 8},
        {"wide, centred: the corner left of the layout", 1366, 768, 0, 8, 8, 8 - 171, 8},
        {"wide, centred: the far corner", 1366, 768, 0, 1366, 768, 1024 + 171, 768},
        {"wide, right-aligned", 1366, 768, cPdaApp::kRightAligned, 8, 8, 8 - 342, 8},
        {"wide, left-aligned", 1366, 768, cPdaApp::kLeftAligned, 8, 8, 8, 8},
        {"wide, stretched", 1366, 768, cPdaApp::kStretched, 8, 8, 6, 8},
        {"raw pixels", 2048, 1536, cPdaApp::kRawPixels, 1000, 500, 1000, 500},
        // Past 1.9:1 the fits keep 50 units in: 768 * 2436 / 1125 = 1662.
        {"very wide, right-aligned with the inset", 2436, 1125, cPdaApp::kRightAligned | 0x800, 8, 8, -583, 5},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetViewSize(c.width, c.height);
        cCountingApp app(60);
        app.SetProjectionFlags(c.flags);
        Pda().SetCurrentApp(&app);
        int32_t x = c.x;
        int32_t y = c.y;
        // Both coordinates are converted in place, so they are copied from the case first.
        Gui::ScreenToLayout(x, y);
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
        Pda().SetCurrentApp(nullptr);
    }
    // The view size is global and the fixture doesn't reset it, so the layout's own size is put
    // back for later tests.
    SetViewSize(1024, 768);
    int32_t x = 8;
    int32_t y = 8;
    Gui::ScreenToLayout(x, y);
    EXPECT_EQ(x, 8) << "no current app: the plain fit";
}

}  // namespace
