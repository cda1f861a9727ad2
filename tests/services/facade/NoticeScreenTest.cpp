// The notice dialog end to end: showDialog puts it up in an engine running
// the real UI library App, the host draws the library's windows over the
// game's frame on a headless surface, and pointer events in window pixels
// reach it. Where the App places its controls comes from the same App run in
// the test's own process at the same size and state.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/HeadlessGlSurface.h"
#include "platform/host/PngWriter.h"
#include "platform/host/ui/Window.h"
#include "services/facade/AudioLogic.h"
#include "services/facade/VellumNoticeScreen.h"
#include "services/facade/VellumScreenHost.h"
#include "tests/platform/host/vellum/PixelColour.h"
#include "tests/services/ServicesTestHost.h"
#include "tests/ui/AppHarness.h"

namespace {

using Map = cDynamicValue::Map;

// With the scale of 1.0 set in the fixture, layout units and window pixels are the same, so
// rectangles from the App's layout serve directly as tap and pixel positions.
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 360;
// The game's frame below the library's windows.
constexpr sRgba kGameColour{0, 0, 160, 255};
constexpr sRgba kPrimaryFill{0xFC, 0xAF, 0x17, 0xFF};

// Holds the whole stack for one notice: engines, windows, a headless surface and a clock that
// moves only when a test asks. Tests change something, run frames, then look at the pixels of the
// last frame and at the list of happenings.
class NoticeScreenTest : public testing::Test {
protected:
    NoticeScreenTest()
        : mEngines("zentrikvellumengines", {std::filesystem::absolute(MVK_APP_LIBRARY), MVK_APP_ASSETS}),
          mWindows(host.mainQueue, MVK_APP_ASSETS) {
        std::string error;
        // A constructor cannot use the ASSERT macros, which return from the function, so the
        // failure is recorded and the surface is checked before use.
        mSurface = cHeadlessGlSurface::Create(kWidth, kHeight, error);
        EXPECT_NE(mSurface, nullptr) << error;
        if (mSurface) mSurface->MakeCurrent();
        sZentrikHostLayers layers;
        layers.vellumEngines = &mEngines;
        layers.windows = &mWindows;
        // The layers hold plain pointers to mEngines and mWindows, so the override has to end
        // before either of them does.
        mOverride.emplace(layers);
        ZentrikHost::SetMainScreen(kWidth, kHeight, 1.0);
        // Each volume callback notes whether gameplay should be paused at that moment, which puts
        // the pause and the resume in the same ordered list as the dialog's completion.
        Zentrik::audioLogic().setVolumeCallback([this] {
            happenings.push_back(Zentrik::pauseGameplay() ? "state: paused" : "state: running");
        });
        // The game's shell: its window, key and visible, with its own root.
        mGameWindow = mWindows.MakeWindow();
        mGameWindow->SetRootViewController(std::make_shared<cViewController>());
        mGameWindow->MakeKeyAndVisible();
    }
    ~NoticeScreenTest() override {
        // Engines end with the context they drew in current.
        if (mSurface) mSurface->MakeCurrent();
        mGameWindow.reset();
        // The stack is global and would carry its screens into the next test. It is emptied while
        // the surface is current and before the override and the engines go.
        Zentrik::uiStack.clear();
        mOverride.reset();
        mWindows.ReleaseDrawing();
    }

    // The note made on completion also says whether the stack still had a screen, so a test can
    // tell which of the two happened first.
    void ShowNotice(Map state) {
        Zentrik::showDialog("notice", state, [this](const std::string& result) {
            happenings.push_back("complete: " + result + (Zentrik::uiStack.empty() ? "" : ", still up"));
        });
    }

    // Null when the stack is empty, and also when the top screen is of another type.
    std::shared_ptr<VellumScreenHost> TopHost() const {
        return Zentrik::uiStack.empty()
                   ? nullptr
                   : std::dynamic_pointer_cast<VellumScreenHost>(Zentrik::uiStack.back().viewController);
    }

    // One frame of the game: the main queue runs, the game draws its frame
    // and the library's windows are drawn over it.
    void Frames(int count = 1) {
        // Time moves one engine turn per frame here, whereas RunTo jumps to an absolute time in a
        // single frame.
        for (int i = 0; i < count; ++i) {
            mNow += cVellumViewController::kTurnSeconds;
            RunTo(mNow);
        }
    }
    // The main queue runs before anything is drawn, so what its work changes can show in the same
    // frame. The clear stands for the game's drawing and must come before the windows, or it would
    // wipe them out.
    void RunTo(double now) {
        mNow = now;
        mSurface->MakeCurrent();
        ZentrikHost::RunMainQueue(mNow);
        glClearColor(kGameColour.r / 255.0f, kGameColour.g / 255.0f, kGameColour.b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ZentrikHost::DrawWindows(kWidth, kHeight);
        mPixels = mSurface->ReadPixels();
    }
    double Now() const { return mNow; }

    // Reads the last frame drawn by RunTo, four bytes a pixel with the top row first: the point
    // (2, 1) starts at byte (1 * 640 + 2) * 4 = 2568. Past the end of the buffer, or before any
    // frame, it answers -1 in each channel, which no real pixel holds.
    sRgba Pixel(sPoint at) const {
        const size_t index = (static_cast<size_t>(at.y) * kWidth + static_cast<size_t>(at.x)) * 4;
        if (index + 4 > mPixels.size()) return {-1, -1, -1, -1};
        return {mPixels[index], mPixels[index + 1], mPixels[index + 2], mPixels[index + 3]};
    }
    // Counts by red, green and blue, each within 2 of the wanted value; alpha is not compared.
    size_t PixelsNear(const sRgba& colour) const {
        const auto near = [](int a, int b) { return a - b <= 2 && b - a <= 2; };
        size_t count = 0;
        for (size_t i = 0; i + 4 <= mPixels.size(); i += 4) {
            if (near(mPixels[i], colour.r) && near(mPixels[i + 1], colour.g) && near(mPixels[i + 2], colour.b)) ++count;
        }
        return count;
    }
    void SaveDrawing(const std::string& name) const {
        const std::filesystem::path file = std::filesystem::path(MVK_SERVICES_SCREENSHOTS) / name;
        // The folder error is not looked at here, because a folder that could not be made shows up
        // as a failed write below.
        std::error_code failure;
        std::filesystem::create_directories(file.parent_path(), failure);
        std::string error;
        if (!WritePng(file, kWidth, kHeight, mPixels, eRowOrder::TopFirst, error)) ADD_FAILURE() << error;
    }

    // A tap of the player's in window pixels; true when a screen took both
    // halves.
    bool Tap(sPoint at) {
        // Both halves are sent before the results are combined. Joining the two calls directly
        // with && would skip the Up whenever the Down was not taken.
        const bool down = ZentrikHost::PointerEvent({sWindowPointer::eKind::Down, 1, at.x, at.y});
        const bool up = ZentrikHost::PointerEvent({sWindowPointer::eKind::Up, 1, at.x, at.y});
        return down && up;
    }

    // Declared ahead of the private members and therefore destroyed after them: callbacks write to
    // this list, and mWindows is built from the host's main queue.
    std::vector<std::string> happenings;
    cServicesTestHost host;

private:
    std::unique_ptr<cHeadlessGlSurface> mSurface;
    cVellumEngineGroup mEngines;
    cWindowSystem mWindows;
    std::optional<cZentrikHostOverride> mOverride;
    std::shared_ptr<cWindow> mGameWindow;
    std::vector<uint8_t> mPixels;
    // Starts at zero, so a notice shown before any frame has its fade measured from time 0.
    double mNow = 0.0;
};

// The notice as the App lays it out in the test's own process.
struct sNoticeLayout {
    // Give it the state held by the shown screen, not the map passed to showDialog: the two can
    // differ, and a layout from another state could put controls elsewhere.
    explicit sNoticeLayout(const Map& state) : app("/notice", kWidth, kHeight) {
        app.SetState("NoticeScreen", state);
    }
    // Empty when the App shows no close picture, as for a notice that is not dismissable.
    std::optional<sRect> Close() const {
        const cNode* close = app.FindPicture("assets/images/close.png");
        return close ? std::optional<sRect>(close->RectIn()) : std::nullopt;
    }
    cAppHarness app;
};

Map NoticeState() {
    return {{"heading", "Server notice"},
            {"subheading", "The servers will be down for an hour tonight."},
            {"button1", "Understood"},
            {"button1style", "primary"},
            {"button1action", "acknowledged"},
            {"dismissable", true},
            {"logo", "assets/images/zentrik.png"},
            {"background", "assets/images/zentrikbg.png"}};
}

TEST_F(NoticeScreenTest, ANoticeShowsBlackThenItselfAndItsCloseControlDismissesItOnce) {
    ShowNotice(NoticeState());
    // Keeps the host alive after it leaves the stack, so that its presenting controller can still
    // be checked at the end.
    const std::shared_ptr<VellumScreenHost> shown = TopHost();
    ASSERT_NE(shown, nullptr);
    // The screen holds other picture paths than the ones passed in: zentrik.png has become
    // logo.png, and the background path now has an orientation placeholder.
    EXPECT_EQ(shown->Screen()->state.at("logo"), cDynamicValue("assets/images/logo.png"));
    EXPECT_EQ(shown->Screen()->state.at("background"), cDynamicValue("assets/images/bg.[orientation].png"));
    EXPECT_EQ(happenings, (std::vector<std::string>{"state: paused"}));

    // Half way through its fade the screen is the black view over the game.
    RunTo(cViewController::kFadeSeconds / 2.0);
    // Black at half opacity halves the game's blue, 160 / 2 = 80, with a tolerance of 3 for
    // rounding and blending.
    const sRgba middle = Pixel({kWidth / 2.0, kHeight / 2.0});
    EXPECT_TRUE(RgbaNear(middle, {0, 0, kGameColour.b / 2, 255}, 3)) << "black at half opacity over the game";

    // One millisecond past the end of the fade, then three more turns before the pixels are read.
    RunTo(cViewController::kFadeSeconds + 0.001);
    Frames(3);
    SaveDrawing("notice.png");
    const sNoticeLayout layout(shown->Screen()->state);
    const sRect button = layout.app.Rect("button1");
    const cNode* label = layout.app.FindText("Understood");
    ASSERT_NE(label, nullptr);
    // Beside the label, inside the button: the primary fill.
    const sRect text = label->RectIn();
    // Halfway between the left edges of button and label: a button at x 100 with its label at 140
    // is sampled at 120, clear of both the letters and the border.
    EXPECT_TRUE(RgbaNear(Pixel({(button.x + text.x) / 2.0, text.y + text.height / 2.0}), kPrimaryFill, 2));
    EXPECT_FALSE(RgbaNear(Pixel({button.x + button.width + 20.0, text.y}), kGameColour, 2)) << "the game is hidden";

    // The button's own action only leaves a breadcrumb.
    EXPECT_TRUE(Tap(button.Center()));
    Frames(3);
    // The last part of the category is the action's name from the state, which ties the breadcrumb
    // to this button.
    EXPECT_EQ(host.crashReporter.Breadcrumbs().back().category, "ui.screen.screen.method.acknowledged");
    EXPECT_EQ(Zentrik::uiStack.size(), 1u);

    const std::optional<sRect> close = layout.Close();
    ASSERT_TRUE(close);
    // No frame runs between the two taps, so the screen is still up and takes both, yet only one
    // completion may follow.
    EXPECT_TRUE(Tap(close->Center()));
    EXPECT_TRUE(Tap(close->Center())) << "a second tap before the first is handled";
    Frames(3);
    EXPECT_EQ(happenings, (std::vector<std::string>{"state: paused", "complete: dismissed, still up"}))
        << "the completion runs before the host leaves the stack";
    EXPECT_TRUE(Zentrik::uiStack.empty());
    // The stack is already empty at this point, but gameplay resumes only once the closing fade
    // has run.
    RunTo(Now() + cViewController::kFadeSeconds + 0.001);
    Frames(2);
    EXPECT_EQ(happenings,
              (std::vector<std::string>{"state: paused", "complete: dismissed, still up", "state: running"}));
    EXPECT_TRUE(RgbaNear(Pixel({kWidth / 2.0, kHeight / 2.0}), kGameColour, 1)) << "the game's frame again";
    EXPECT_FALSE(Tap({10.0, 10.0})) << "with no screen up the game takes the pointer";
    EXPECT_EQ(shown->PresentingViewController(), nullptr);
}

TEST_F(NoticeScreenTest, ANoticeThatIsNotDismissableCannotBeClosedAndAnEmptyLabelShowsNoButton) {
    Map state = NoticeState();
    state["dismissable"] = false;
    state["button1"] = "";
    state["button1action"] = "dismiss";
    state["button2"] = "Later";
    state["button2action"] = "later";
    ShowNotice(state);
    RunTo(cViewController::kFadeSeconds + 0.001);
    Frames(3);
    SaveDrawing("notice-without-button1.png");
    // The logo has a little of the primary colour; the button, once it has
    // a label, far more.
    Map labelled = TopHost()->Screen()->state;
    // Adding the label to a copy of the state gives the rectangle the button would fill, which
    // sets the limit for the count below. For a button of 200 by 40 that is 8000 / 4 = 2000
    // pixels.
    labelled["button1"] = "Understood";
    const sRect button1 = sNoticeLayout(labelled).app.Rect("button1");
    EXPECT_LT(PixelsNear(kPrimaryFill), button1.width * button1.height / 4.0) << "no primary button without its label";

    const sNoticeLayout layout(TopHost()->Screen()->state);
    EXPECT_FALSE(layout.Close());
    EXPECT_FALSE(layout.app.Has("button1"));
    // Where a close control would be, and the one button there is.
    EXPECT_TRUE(Tap({kWidth - 20.0, 20.0}));
    // Both taps return true because the screen takes pointers even where it has no control, so the
    // results alone do not show that a button was hit. The breadcrumb checked at the end does.
    EXPECT_TRUE(Tap(layout.app.Rect("button2").Center()));
    // Twice the fade time is enough for a wrongly started dismissal to finish and show itself in
    // the stack or the happenings.
    RunTo(Now() + 2.0 * cViewController::kFadeSeconds);
    EXPECT_EQ(Zentrik::uiStack.size(), 1u);
    EXPECT_EQ(happenings, (std::vector<std::string>{"state: paused"}));
    EXPECT_EQ(host.crashReporter.Breadcrumbs().back().category, "ui.screen.screen.method.later");
}

TEST_F(NoticeScreenTest, ADismissThatArrivesAfterItsHostIsGoneDoesNothing) {
    bool completed = false;
    Map state = NoticeState();
    // Built without showDialog, so the host never enters the stack and this test holds the only
    // handle it uses to end it.
    auto screen = std::make_shared<VellumNoticeScreen>(state, [&] { completed = true; });
    std::shared_ptr<VellumScreenHost> alone = VellumScreenHost::Init(screen, true, true, kOrientationAll);
    Frames(4);
    const std::optional<sRect> close = sNoticeLayout(screen->state).Close();
    ASSERT_TRUE(close);
    // The host is in no window, so the pointer goes straight to it instead of through
    // ZentrikHost::PointerEvent.
    alone->Pointer({VELLUM_POINTER_DOWN, 1, close->Center().x, close->Center().y, 0.0, 0.0, Now()});
    alone->Pointer({VELLUM_POINTER_UP, 1, close->Center().x, close->Center().y, 0.0, 0.0, Now()});
    EXPECT_GT(alone->Engine().PendingMessages(), 0u) << "the UI side has sent its dismiss";
    // No turn has run since the tap, so the dismiss is still waiting when the host goes away; the
    // frames that follow give it the chance to arrive.
    alone.reset();
    Frames(4);
    EXPECT_FALSE(completed);
    EXPECT_EQ(screen->Host(), nullptr);
    EXPECT_TRUE(host.crashReporter.Breadcrumbs().empty());
}

TEST_F(NoticeScreenTest, AnotherKindShowsNothingAndNeverCallsBack) {
    // The state is a valid one, so the kind alone makes the difference. It is compared with case,
    // which is why "Notice" fails too.
    for (const char* kind : {"othergames", "Notice", ""}) {
        Zentrik::showDialog(kind, NoticeState(), [this](const std::string& result) { happenings.push_back(result); });
    }
    // An empty list after this wait also means that gameplay was never reported as paused.
    RunTo(Now() + 2.0 * cViewController::kFadeSeconds);
    EXPECT_TRUE(Zentrik::uiStack.empty());
    EXPECT_TRUE(happenings.empty());
    EXPECT_TRUE(host.analytics.Events().empty()) << "no screen view";
    EXPECT_TRUE(RgbaNear(Pixel({kWidth / 2.0, kHeight / 2.0}), kGameColour, 1));
}

TEST_F(NoticeScreenTest, SoundEffectsAreSilentWhileTheNoticeIsUp) {
    Zentrik::setGameSoundFxVolume(0.8f);
    EXPECT_FLOAT_EQ(Zentrik::gameSoundFxVolume(), 0.8f);
    ShowNotice(NoticeState());
    // Silence starts within the showDialog call, before any frame has run.
    EXPECT_EQ(Zentrik::gameSoundFxVolume(), 0.0f);
    RunTo(Now() + 2.0 * cViewController::kFadeSeconds);
    EXPECT_EQ(Zentrik::gameSoundFxVolume(), 0.0f);
    // Removes the screen from the game's side, without the close control. The earlier volume of
    // 0.8 comes back by itself, so showing a notice must not overwrite the stored setting.
    Zentrik::removeUI(TopHost(), true, {});
    RunTo(Now() + 2.0 * cViewController::kFadeSeconds);
    EXPECT_FLOAT_EQ(Zentrik::gameSoundFxVolume(), 0.8f);
}

}  // namespace
