/*
 * Drives one mini-game in a headless session, from starting the world to reading back what was
 * drawn. Start must succeed before anything else, because it makes the recorder that the callback
 * handles point to. A test then places the player, opens a game through a starter or a task, and
 * alternates posted input with frames. Posting input runs no frame by itself, so its effect shows
 * only after the next one. Each callback fired on the way is kept by the recorder, and a frame
 * counter tells when the cached pixels are stale.
 */
#include "tests/gui/minigames/MiniGameHarness.h"
#include "tests/gui/minigames/MiniGameHands.h"

#include <algorithm>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/controls/InputState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "platform/base/Clock.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PdaScreenCommands.h"
#include "shell/GameControllers.h"
#include "shell/GlView.h"
#include "shell/TouchEntry.h"

namespace {

constexpr int32_t kWorldStartFrames = 60;
// The sample city's car.
constexpr int32_t kCarModel = 0;
constexpr int32_t kDriverSeat = 0;

}  // namespace

// The result queries are read inside the firing itself, so a record keeps what a script would have
// seen then, whatever later frames do to that state. The record is stored before the hook runs, so
// a hook can find its own call at the back of Calls().
class cMiniGameHarness::cRecorder final : public cEventHandler {
public:
    void HandleEvent(uint32_t index) override {
        calls.push_back({FrameCounter(), index, Pda().GetCurrentAppId(), IsMiniGamePassed(), IsMiniGameQuit(),
                         IsMiniGameFailed()});
        if (hook) hook();
    }
    sCallbackHandle Handle(uint32_t index) const { return sCallbackHandle(WeakProxy(), index, 0); }

    std::vector<sCall> calls;
    std::function<void()> hook;
};

cMiniGameHarness::cMiniGameHarness(eDrawing drawing) : mRunner(drawing) {}

// The player's task lets go of the handle before the recorder goes.
cMiniGameHarness::~cMiniGameHarness() {
    if (cPlayer* player = PlayerTable().Current()) player->GetTaskList()->AbortAll();
    // The leading :: is needed because the member function Vehicle() hides the type of that name
    // inside the class.
    mVehicle = ::Vehicle();
    mRecorder.reset();
    // Taken back before mControllers is destroyed with the members, or the shell would be left
    // polling a freed source.
    if (mControllers != nullptr) SetControllerSourceForTest(nullptr);
}

bool cMiniGameHarness::Start(uint32_t seed, std::string& error) { return Start(seed, error, kViewWidth, kViewHeight); }

bool cMiniGameHarness::Start(uint32_t seed, std::string& error, int32_t viewWidth, int32_t viewHeight) {
    // Calls and the hook of an earlier game go with its recorder, so a hook has to be set again
    // after each Start.
    mRecorder.reset();
    return mRunner.StartGame(seed, error, viewWidth, viewHeight) && StartWorld(error);
}

bool cMiniGameHarness::StartWorld(std::string& error) {
    // Its weak proxy comes from the pools the game's start made.
    mRecorder = std::make_unique<cRecorder>();
    ResetTouches();
    // The counter is moved on and not reset, so a frame number remembered from an earlier game
    // cannot match the new one.
    ++mFramesRun;
    mPixels.clear();
    // A negative result means the limit ran out before the world started.
    if (mRunner.RunUntilWorldStart(kWorldStartFrames) < 0) {
        error = "the world did not start";
        return false;
    }
    return true;
}

bool cMiniGameHarness::PlacePlayer(ePlace place) {
    const ScriptPlayer& player = GetScriptPlayer(0);
    if (!player.IsValid()) return false;
    if (place == ePlace::kOnFoot) {
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(player.GetPosition(), 1, 0);
        return !player.GetVehicle().IsValid();
    }
    if (!mCarModel.Request(kCarModel)) return false;
    // The model's read has to finish here, since the vehicle is created from it on the next line
    // with no frame between.
    ResourceManager().Flush();
    mVehicle = creation::CreateVehicle(mCarModel, 0, -1, 0);
    if (!mVehicle.IsValid()) return false;
    return player.WarpIntoVehicle(mVehicle, kDriverSeat, 0) && player.GetVehicle().IsValid();
}

cVehicle* cMiniGameHarness::Vehicle() const { return dynamic_cast<cVehicle*>(mVehicle.GetEntity()); }

sCallbackHandle cMiniGameHarness::Callback(uint32_t index) const {
    return mRecorder != nullptr ? mRecorder->Handle(index) : sCallbackHandle{};
}

// Callback() uses its default index, so calls from a game started here are recorded with index 1.
bool cMiniGameHarness::StartGame(const tStarter& starter) { return starter(GetScriptPlayer(0), Callback()); }

bool cMiniGameHarness::GiveTask(int32_t appId, int32_t requiredState, bool oneShot,
                                const std::array<int32_t, 4>& params) {
    cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return false;
    auto* task = new cGenericPlayerMiniGameTask(appId, requiredState, Callback(), oneShot, params);
    if (task == nullptr) return false;
    // The player owns the task only once he accepts it; a refused one is still ours to delete.
    if (!player->GiveTask(task, cTaskManager::kPrimarySlot, true)) {
        delete task;
        return false;
    }
    return true;
}

// Null covers two cases: no current player, or a primary task of another kind.
cGenericPlayerMiniGameTask* cMiniGameHarness::Task() const {
    const cPlayer* player = PlayerTable().Current();
    return player != nullptr ? dynamic_cast<cGenericPlayerMiniGameTask*>(player->GetPrimaryAppTask()) : nullptr;
}

void cMiniGameHarness::RunFrames(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        // The runner's frame is the shell's: the controllers polled, the
        // input forwarded before the game's steps and moved on after them.
        mRunner.RunFrames(1);
        ++mFramesRun;
        // What the frame asked the package for arrives before the next one,
        // as on a machine whose reads keep up: the frame's own reads have a
        // wall-clock budget, which a busy machine must not turn into other
        // frames. A test that holds the reader back keeps its reads waiting.
        if (ResourceManager().IsThreadRunning()) ResourceManager().Flush();
    }
}

void cMiniGameHarness::DrawFrames(int32_t frames) {
    const eDrawing was = mRunner.Session().Drawing();
    SetDrawing(eDrawing::kDrawn);
    RunFrames(frames);
    SetDrawing(was);
}

// A frame runs before each check, so an app already up still costs one frame, and a limit of 0
// returns false at once.
bool cMiniGameHarness::RunUntilApp(int32_t appId, int32_t frameLimit) {
    for (int32_t i = 0; i < frameLimit; ++i) {
        RunFrames(1);
        const Gui::cPdaApp* app = Pda().GetCurrentApp();
        if (app != nullptr && Pda().GetCurrentAppId() == appId && app->State() == Gui::cPdaApp::kRunning &&
            !Pda().IsAppSwitching() && Pda().InputDelay() == 0) {
            return true;
        }
    }
    return false;
}

// The mapping follows the app current at the moment of posting, so one layout point may land on
// different pixels before and after an app switch.
void cMiniGameHarness::PostTouch(int32_t phase, int32_t x, int32_t y) {
    // Half a pixel in, so the pixel's position maps back onto the point.
    float sx = 0.0f;
    float sy = 0.0f;
    LayoutPointOnScreen(static_cast<float>(x), static_cast<float>(y), sx, sy);
    HandleTouch(phase, sx, sy, GetSystemUptime(), 0.0f);
}

void cMiniGameHarness::TouchDown(int32_t x, int32_t y) { PostTouch(kTouchPhaseBegan, x, y); }
void cMiniGameHarness::TouchMove(int32_t x, int32_t y) { PostTouch(kTouchPhaseMoved, x, y); }
void cMiniGameHarness::TouchUp(int32_t x, int32_t y) { PostTouch(kTouchPhaseEnded, x, y); }

// The release is still waiting when this returns; run a frame before the next tap, or that tap's
// press joins it in the same frame.
void cMiniGameHarness::Tap(int32_t x, int32_t y) {
    TouchDown(x, y);
    RunFrames(1);
    TouchUp(x, y);
}

// The hands keep a pointer to this harness and must not outlive it. Their positions are cut to
// whole units, so 511.9 is posted as 511.
cMiniGameHands cMiniGameHarness::Hands() {
    return cMiniGameHands(
        [this](cMiniGameHands::ePhase phase, float x, float y) {
            const auto ix = static_cast<int32_t>(x);
            const auto iy = static_cast<int32_t>(y);
            if (phase == cMiniGameHands::ePhase::kDown) {
                TouchDown(ix, iy);
            } else if (phase == cMiniGameHands::ePhase::kMove) {
                TouchMove(ix, iy);
            } else {
                TouchUp(ix, iy);
            }
        },
        [this](int32_t frames) { RunFrames(frames); });
}

void cMiniGameHarness::KeyDown(int32_t key) {
    const sKeyEvent event{key, 0};
    InputState::OnEvent(kInputKeyDown, &event);
}

void cMiniGameHarness::KeyUp(int32_t key) {
    const sKeyEvent event{key, 0};
    InputState::OnEvent(kInputKeyUp, &event);
}

// Made on the first call and kept, so later calls return the same source with its connected
// controllers.
cFakeControllers& cMiniGameHarness::Controllers() {
    if (mControllers == nullptr) {
        mControllers = std::make_unique<cFakeControllers>();
        SetControllerSourceForTest(mControllers.get());
    }
    return *mControllers;
}

// The shared empty list gives a valid reference before Start. Otherwise the reference lasts only
// until the recorder is replaced.
const std::vector<cMiniGameHarness::sCall>& cMiniGameHarness::Calls() const {
    static const std::vector<sCall> none;
    return mRecorder != nullptr ? mRecorder->calls : none;
}

// Before Start there is no recorder, and the hook is dropped without notice.
void cMiniGameHarness::OnCall(std::function<void()> hook) {
    if (mRecorder != nullptr) mRecorder->hook = std::move(hook);
}

void cMiniGameHarness::ClearCalls() {
    if (mRecorder != nullptr) mRecorder->calls.clear();
}

const std::vector<uint8_t>& cMiniGameHarness::FramePixels() {
    // Reading many points of one frame costs a single read of the surface; the next frame run
    // makes the copy stale.
    if (mPixels.empty() || mPixelsFrame != mFramesRun) {
        mPixels = mRunner.Session().ReadPixels();
        mPixelsFrame = mFramesRun;
    }
    return mPixels;
}

std::array<uint8_t, 4> cMiniGameHarness::PixelAt(int32_t x, int32_t y) {
    const std::vector<uint8_t>& pixels = FramePixels();
    const auto width = static_cast<int32_t>(GetScreenWidth());
    const auto height = static_cast<int32_t>(GetScreenHeight());
    float sx = 0.0f;
    float sy = 0.0f;
    LayoutPointOnScreen(static_cast<float>(x), static_cast<float>(y), sx, sy);
    // A point mapped outside the view reads the nearest edge pixel.
    const int32_t px = std::clamp(static_cast<int32_t>(sx), 0, width - 1);
    const int32_t py = std::clamp(static_cast<int32_t>(sy), 0, height - 1);
    // Four bytes a pixel, rows from the top: on a 1024 wide view, pixel (512, 384) starts at (384
    // * 1024 + 512) * 4 = 1574912.
    const size_t at = (static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4;
    // A buffer too short for the point gives four zeros, which look the same as a transparent
    // black pixel.
    if (pixels.size() < at + 4) return {};
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}
