#pragma once
// The mini-games' test harness: one mini-game played in the headless game
// on the sample data, as a script plays it.
//
//   cMiniGameHarness game;
//   ASSERT_TRUE(game.Start(kSeed, error)) << error;    // world started, streams seeded
//   ASSERT_TRUE(game.PlacePlayer(cMiniGameHarness::ePlace::kOnFoot));
//   ASSERT_TRUE(game.StartGame([](const ScriptPlayer& p, const sCallbackHandle& h) {
//       return p.StartLockSmashGame(h);                // the game's real starter
//   }));
//   ASSERT_TRUE(game.RunUntilApp(76, 10));
//   game.Tap(512, 384);                                // layout units, as the shell posts it
//   game.RunFrames(3);
//   game.Calls();                                      // each callback: frame, app, the queries
//   game.PixelAt(512, 384);                            // what the last frame drew there
//
// A game without a script starter gets its task from GiveTask. Touches and
// keys go in through the shell's entries and reach the game through the
// shell's forwarding at the start of each frame (touches, then the game
// controller and the keys into the pad), which then runs whole (process
// and render step) as the runner runs it; the input state moves on after
// it. Controllers are a fake source (Controllers()) that the shell's poll
// reads before each frame once a test has asked for it:
//
//   sControllerReading& pad = game.Controllers().Connect(eControllerProfile::Extended);
//   pad.buttons[kControllerA] = 1.0f;                  // seen by the next frame
//
// Positions are in the 1024 x 768 layout (y down), put on the screen as
// the shell maps the current app's fit back (its width less the margin, or
// its height). Each callback records the
// frame it fired in, the current app and the three result queries of the
// scripts at that moment. A screen's own drawing can be checked against the
// pixels it leaves; an app a test builds itself is shown with
// Pda().SetCurrentApp and the HUD put back with LoadApp(16) and
// CreateAppNow (see MiniGameFrameGameTest).
//
// Its frames run undrawn unless the test asks for drawing, as a test that
// reads pixels does (tests/game/FrameDrawing.h): for the frames it reads
// (DrawFrames), or from then on (SetDrawing).
//
// Game thread only; one harness at a time (it holds the process's game).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/EventHandler.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/game/FrameDrawing.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tests/shell/FakeControllers.h"

class cGenericPlayerMiniGameTask;
class cMiniGameHands;
class cVehicle;

class cMiniGameHarness {
public:
    // Where the player stands when the game starts.
    enum class ePlace : uint8_t { kOnFoot, kInVehicle };
    // One firing of the harness's callback handle.
    struct sCall {
        uint32_t frame;
        uint32_t index;
        int32_t appId;
        bool passed;
        bool quit;
        bool failed;
    };
    using tStarter = std::function<bool(const ScriptPlayer&, const sCallbackHandle&)>;

    explicit cMiniGameHarness(eDrawing drawing = eDrawing::kUndrawn);
    ~cMiniGameHarness();
    cMiniGameHarness(const cMiniGameHarness&) = delete;
    cMiniGameHarness& operator=(const cMiniGameHarness&) = delete;

    // The view a harness game is drawn on unless a test asks for another:
    // the layout's own size, so that a layout unit is one pixel and a touch
    // or a pixel read lands on the very unit it names.
    static constexpr int32_t kViewWidth = 1024;
    static constexpr int32_t kViewHeight = 768;

    // The game started and its world started on a new game, the random
    // streams seeded; false with the reason.
    bool Start(uint32_t seed, std::string& error);
    // The same on a view of that many pixels.
    bool Start(uint32_t seed, std::string& error, int32_t viewWidth, int32_t viewHeight);

    // On foot: out of any vehicle. In a vehicle: one the harness creates
    // (the sample car model) with the player warped into the driver's seat.
    bool PlacePlayer(ePlace place);
    // The vehicle PlacePlayer made; null on foot.
    cVehicle* Vehicle() const;

    // A handle whose firing the harness records with index (empty before
    // Start).
    sCallbackHandle Callback(uint32_t index = 1) const;
    // The game's own starter with the harness's handle; false when it
    // refused.
    bool StartGame(const tStarter& starter);
    // For an app no script starts: the player's mini-game task built as a
    // starter builds it, with the harness's handle.
    bool GiveTask(int32_t appId, int32_t requiredState, bool oneShot, const std::array<int32_t, 4>& params = {});
    // The player's mini-game task, null when he has none.
    cGenericPlayerMiniGameTask* Task() const;

    // Whole frames, the shell's input forwarded at the start of each.
    void RunFrames(int32_t frames);
    // Frames until the app is current and running and the PDA takes
    // touches again; false past the limit.
    bool RunUntilApp(int32_t appId, int32_t frameLimit);

    // A finger down at the point, posted now and seen by the next frame.
    void TouchDown(int32_t x, int32_t y);
    void TouchMove(int32_t x, int32_t y);
    void TouchUp(int32_t x, int32_t y);
    // Down, one frame, up: the tap the next frame's update sees.
    void Tap(int32_t x, int32_t y);
    // Hands that play a screen through this harness's fingers and frames.
    cMiniGameHands Hands();
    // A hardware key (the input state's key numbers) as the shell posts it;
    // the next frame's pad and key states see it.
    void KeyDown(int32_t key);
    void KeyUp(int32_t key);
    // The controllers the shell polls from now on (none connected at
    // first); the game's own source comes back with the harness's end.
    cFakeControllers& Controllers();

    const std::vector<sCall>& Calls() const;
    // Run inside each firing after it is recorded, as a script's callback
    // runs (until the next Start).
    void OnCall(std::function<void()> hook);
    void ClearCalls();

    // For the frames run from now on.
    void SetDrawing(eDrawing drawing) { mRunner.Session().SetDrawing(drawing); }
    // Frames run drawn for the pixels a test reads next, the drawing then
    // put back as it was: a drawn frame of the layout's size costs many
    // undrawn ones, so the frames a test reads nothing of stay undrawn.
    void DrawFrames(int32_t frames);
    // The RGBA of the layout point in the last frame, which must have been
    // drawn.
    std::array<uint8_t, 4> PixelAt(int32_t x, int32_t y);
    // The last frame's RGBA rows from the top, read off the surface once
    // for all the points a test reads in it.
    const std::vector<uint8_t>& FramePixels();
    cHeadlessScriptRunner& Runner() { return mRunner; }

private:
    class cRecorder;
    // The recorder made and the world started on the started game.
    bool StartWorld(std::string& error);
    void PostTouch(int32_t phase, int32_t x, int32_t y);

    cHeadlessScriptRunner mRunner;
    std::unique_ptr<cRecorder> mRecorder;
    ModelRequest mCarModel;
    ::Vehicle mVehicle;
    std::unique_ptr<cFakeControllers> mControllers;
    // Frames run since the start, and the one whose pixels were read last.
    uint64_t mFramesRun = 0;
    uint64_t mPixelsFrame = 0;
    std::vector<uint8_t> mPixels;
};
