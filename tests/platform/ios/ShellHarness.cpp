/*
 * Runs the whole game shell inside a test, on an offscreen GL surface and with sample data in a
 * folder of its own. Start makes the folder and the surface first, then the drawable, view and
 * controller, each handed an earlier piece, and draws one frame, in which the game starts up.
 * Pointer and key calls go straight to InputState, RunFrames advances the game and ReadPixels
 * captures the drawable. The destructor takes everything down, the game first and the folder last,
 * after a failed Start too.
 */
#include "tests/platform/ios/ShellHarness.h"

#include <system_error>

#include "engine/core/Game.h"
#include "engine/renderer/ShaderProgram.h"
#include "gui/controls/InputState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "platform/host/HostFolders.h"
#include "platform/ios/Clock.h"
#include "platform/ios/GameControllers.h"
#include "tests/engine/core/SampleGameSession.h"

cShellHarness::~cShellHarness() {
    if (mGameStarted) {
        // The task bar's sprite sets live for a whole run and hold
        // references into this harness's resources.
        TaskBar().DeInit();
        TaskBar().LoadPdaSprites(false);
        // The screen shown last and the help pop-ups hold sprite sets of
        // this run too.
        Pda().SetCurrentApp(nullptr);
        Pda().DeleteHelpManager();
        Game().Shutdown();
    }
    // The programs belong to this harness's context.
    if (mGl != nullptr && mGl->MakeCurrent()) DestroyShaderPrograms();
    // The controller was built on the view, so it goes first.
    mController.reset();
    mView.reset();
    SetControllerSourceForTest(nullptr);
    SetPlatformEventObserver(nullptr);
    ResetShellState();
    std::error_code ignored;
    // A failed removal is ignored rather than thrown out of the destructor. An empty path, as
    // before any Start, removes nothing.
    if (!mFolder.empty()) std::filesystem::remove_all(mFolder, ignored);
}

bool cShellHarness::Start(const std::string& tag, int32_t width, int32_t height, std::string& error) {
    ResetShellState();
    if (!BuildSampleDataFolder(tag, mFolder, error)) return false;
    SetBundleFolder((mFolder / "data").string());
    SetDocumentsFolder((mFolder / "documents").string());
    mGl = cHeadlessGlSurface::Create(width, height, error);
    if (mGl == nullptr) return false;
    mWidth = width;
    mHeight = height;
    mPacer.emplace(true);
    SetControllerSourceForTest(&mControllers);

    mDrawable.emplace(*mGl, sSurfaceSize{width, height}, sSurfaceSize{width, height});
    mView = std::make_unique<EAGLView>(&*mDrawable);
    mController = std::make_unique<IOSViewController>(*mView, *mPacer, GameObjectSteps());
    mController->AwakeFromNib(&*mDrawable);
    mController->StartAnimation();
    Game().SetLanguage("en");
    // Set before the first frame, so that a startup failing in that frame is still shut down by
    // the destructor.
    mGameStarted = true;
    mController->DrawFrame();
    if (mController->StartupFailed()) {
        error = mController->StartupError();
        return false;
    }
    SetKeyboardPadSetting(false);
    return true;
}

void cShellHarness::PointerMove(int32_t pointer, int32_t x, int32_t y) {
    const sPointerMoveEvent move{pointer, x, y, 0.0f};
    InputState::OnEvent(kInputPointerMove, &move);
}

// Moves the pointer to the spot first, so that InputState has heard of the position before the
// button changes there.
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
    for (int32_t i = 0; i < frames; ++i) mController->DrawFrame();
}

// The result stays empty when Start gave up before making the drawable.
std::vector<uint8_t> cShellHarness::ReadPixels() const {
    std::vector<uint8_t> rgba;
    if (mDrawable.has_value()) mDrawable->CaptureRgba(rgba);
    return rgba;
}
