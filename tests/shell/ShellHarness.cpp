#include "tests/shell/ShellHarness.h"

#include "engine/core/Game.h"
#include "engine/renderer/ShaderProgram.h"
#include "gui/controls/InputState.h"
#include "platform/base/Clock.h"
#include "shell/GameControllers.h"
#include "tests/game/FirstMissionStandIn.h"
#include "tests/game/SharedGame.h"

// The shell's view, its view controller on the fixed clock and the headless
// context under them, from the shell's wake-up until its game is shut down.
class cShellHarness::cHolder final : public cSharedGame::cHolder {
public:
    cHolder() = default;
    ~cHolder() override {
        ShutDown();
        // The programs belong to this context.
        if (gl != nullptr && gl->MakeCurrent()) DestroyShaderPrograms();
        controller.reset();
        view.reset();
    }

    std::optional<cFramePacer> pacer;
    std::unique_ptr<cHeadlessGlSurface> gl;
    std::optional<cFakeDrawable> drawable;
    std::unique_ptr<EAGLView> view;
    std::unique_ptr<IOSViewController> controller;

private:
    // The first tick of the woken view runs the start-up; a restart runs
    // that tick's start-up again, after the shell's process-wide state was
    // put back (the view's size with it). The clock runs on, as it does for
    // the view controller's frames.
    bool StartGame(std::string& error) override {
        Game().SetLanguage("en");
        if (!mWoken) {
            mWoken = true;
            controller->DrawFrame();
        } else {
            controller->SetViewSizes(controller->ViewSizes());
            controller->GameStartup();
        }
        if (!controller->StartupFailed()) return true;
        error = controller->StartupError();
        return false;
    }

    bool mWoken = false;
};

cShellHarness::~cShellHarness() {
    // The game ends while what this test made still lives; the view and
    // its context stay for the next harness.
    if (mHolder != nullptr) mHolder->ShutDown();
    SetControllerSourceForTest(nullptr);
    SetPlatformEventObserver(nullptr);
    ResetShellState();
}

bool cShellHarness::Start(int32_t width, int32_t height, std::string& error, eFirstMission firstMission) {
    const cFrameDrawingScope drawing(mDrawing);
    mLastFrameDrawn = drawing.Draws();
    ResetShellState();
    mWidth = width;
    mHeight = height;
    SetControllerSourceForTest(&mControllers);
    cSharedGame& shared = cSharedGame::Get();
    mHolder = static_cast<cHolder*>(shared.Find({cSharedGame::eWay::kShell, width, height}));
    if (mHolder != nullptr) {
        if (!shared.Restart(error)) {
            mHolder = nullptr;
            return false;
        }
    } else if (!Wake(width, height, error)) {
        return false;
    }
    // The start-up has wired the layers; the world starts in later frames.
    if (firstMission == eFirstMission::kStandIn) KeepFirstMissionStandIn();
    SetKeyboardPadSetting(false);
    return true;
}

// The shell's wake-up on a new view, and its first frame, which starts the
// game; the holder becomes the process's.
bool cShellHarness::Wake(int32_t width, int32_t height, std::string& error) {
    cSharedGame& shared = cSharedGame::Get();
    shared.UseSampleDataSet();
    auto holder = std::make_unique<cHolder>();
    holder->gl = cHeadlessGlSurface::Create(width, height, error);
    if (holder->gl == nullptr) return false;
    holder->pacer.emplace(true);
    holder->drawable.emplace(*holder->gl, sSurfaceSize{width, height}, sSurfaceSize{width, height});
    holder->view = std::make_unique<EAGLView>(&*holder->drawable);
    holder->controller = std::make_unique<IOSViewController>(*holder->view, *holder->pacer, GameObjectSteps());
    holder->controller->AwakeFromNib(&*holder->drawable);
    holder->controller->StartAnimation();
    if (!holder->Start(error)) return false;
    mHolder = holder.get();
    shared.Keep({cSharedGame::eWay::kShell, width, height}, std::move(holder));
    return true;
}

void cShellHarness::PointerMove(int32_t pointer, int32_t x, int32_t y) {
    const sPointerMoveEvent move{pointer, x, y, 0.0f};
    InputState::OnEvent(kInputPointerMove, &move);
}

void cShellHarness::PostButton(int32_t pointer, int32_t x, int32_t y, int32_t newState) {
    PointerMove(pointer, x, y);
    const sPointerButtonEvent button{pointer, 0, x, y, GetClockSeconds(), 0.0f, newState};
    InputState::OnEvent(kInputPointerButton, &button);
}

void cShellHarness::PointerDown(int32_t pointer, int32_t x, int32_t y) {
    PostButton(pointer, x, y, kKeyStateJustPressed);
}

void cShellHarness::PointerUp(int32_t pointer, int32_t x, int32_t y) {
    PostButton(pointer, x, y, kKeyStateJustReleased);
}

void cShellHarness::KeyDown(int32_t key) {
    const sKeyEvent event{key, 0};
    InputState::OnEvent(kInputKeyDown, &event);
}

void cShellHarness::KeyUp(int32_t key) {
    const sKeyEvent event{key, 0};
    InputState::OnEvent(kInputKeyUp, &event);
}

void cShellHarness::RunFrames(int32_t frames) {
    const cFrameDrawingScope drawing(mDrawing);
    if (frames > 0) mLastFrameDrawn = drawing.Draws();
    for (int32_t i = 0; i < frames; ++i) mHolder->controller->DrawFrame();
}

std::vector<uint8_t> cShellHarness::ReadPixels() const {
    if (!mLastFrameDrawn) ThrowUndrawnPixels("cShellHarness::ReadPixels");
    std::vector<uint8_t> rgba;
    if (mHolder != nullptr) mHolder->drawable->CaptureRgba(rgba);
    return rgba;
}

IOSViewController& cShellHarness::Controller() { return *mHolder->controller; }

const iGlViewSurface& cShellHarness::Drawable() const { return *mHolder->drawable; }

// As the application's own handlers take the window's events, less the
// services library's screens, which these games do not show.
void cShellHarness::cWindowEvents::OnTouches(eHostTouchPhase phase, std::span<const sHostTouch> touches) {
    EAGLView& view = mShell.Controller().View();
    for (const sHostTouch& touch : touches) {
        const std::span<const sHostTouch> one(&touch, 1);
        switch (phase) {
            case eHostTouchPhase::Began:
                view.TouchesBegan(one);
                break;
            case eHostTouchPhase::Moved:
                view.TouchesMoved(one);
                break;
            case eHostTouchPhase::Ended:
                view.TouchesEnded(one);
                break;
        }
    }
}

void cShellHarness::cWindowEvents::OnPointerButton(int32_t button, bool down, const sHostTouch& at) {
    const sPointerButtonEvent event{0,
                                    button,
                                    static_cast<int32_t>(at.x),
                                    static_cast<int32_t>(at.y),
                                    UptimeToClockSeconds(at.uptime),
                                    0.0f,
                                    down ? kKeyStateJustPressed : kKeyStateJustReleased};
    InputState::OnEvent(kInputPointerButton, &event);
}

void cShellHarness::cWindowEvents::OnKey(int32_t key, int32_t character, bool down) {
    const sKeyEvent event{key, character};
    InputState::OnEvent(down ? kInputKeyDown : kInputKeyUp, &event);
}
