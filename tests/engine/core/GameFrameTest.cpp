// The game object started on the sample data set, the way the platform
// starts it: the builder writes the data, a headless GL surface stands in
// for the view, and every test runs whole frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/peds/Players.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/world/PhysicalIntegrator.h"
#include "gui/controls/Keyboard.h"
#include "gui/controls/PadControlMap.h"
#include "gui/pda/Pda.h"
#include "platform/host/MediaClock.h"
#include "platform/ios/EnginePlatform.h"
#include "platform/ios/ServicesBridge.h"
#include "script/runtime/EventHandler.h"
#include "tests/engine/core/SampleGameSession.h"

namespace {

namespace fs = std::filesystem;

// The surface size also sets the amount of pixel data compared further down: 256 x 192 x 4 =
// 196608 bytes.
constexpr int32_t kWidth = 256;
constexpr int32_t kHeight = 192;
constexpr int32_t kHudApp = Gui::cPda::kHudAppId;

// Kept at file level because RecordStep is a free function with no object to write to.
// StepsOfOneFrame empties it before each recording.
std::vector<std::string> gSteps;
void RecordStep(std::string_view step) { gSteps.emplace_back(step); }

// Records the callback indices it is called with.
class cTimerReceiver : public cEventHandler {
public:
    void HandleEvent(uint32_t index) override { calls.push_back(index); }
    sCallbackHandle Handle(uint32_t index) const { return sCallbackHandle(WeakProxy(), index); }
    std::vector<uint32_t> calls;
};

// Preparing the data and starting the game are separate steps, so a test can alter the prepared
// data before the start, as the one on the missing package does. Tests that run frames call Start
// themselves.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        ASSERT_TRUE(mSession.Prepare(info->name(), kWidth, kHeight, error)) << error;
    }

    void Start() {
        std::string error;
        ASSERT_TRUE(mSession.Start(error)) << error;
    }

    void RunFrames(int32_t frames) { mSession.RunFrames(frames); }

    // The steps one process and render step run, by name.
    std::vector<std::string> StepsOfOneFrame() {
        gSteps.clear();
        // The observer is attached for this frame alone; frames run outside this method leave
        // gSteps as it is.
        SetGameStepObserver(RecordStep);
        RunFrames(1);
        SetGameStepObserver(nullptr);
        return gSteps;
    }

    static bool Ran(const std::vector<std::string>& steps, std::string_view step) {
        return std::ranges::find(steps, step) != steps.end();
    }

    // Presses the pause control for one process step.
    void PressPause() {
        // The press is taken back after the step, or the next process step would see the trigger
        // again.
        cPadControlMap::SetJustPressed(PlayerControlLayout(0), kPauseControl, true);
        RunProcessStep();
        cPadControlMap::SetJustPressed(PlayerControlLayout(0), kPauseControl, false);
    }

    // SwitchNow carries out the change that LoadApp asks for, so the app is current when the call
    // returns and the next press is judged against it.
    static void ShowApp(int32_t app) {
        Pda().LoadApp(app);
        Pda().SwitchNow();
    }

    cSampleGameSession mSession;
    // Refers into mSession and so has to be declared after it: members are initialised in the
    // order of declaration.
    cTestMediaClock& mClock = mSession.Clock();
};

TEST_F(GameTest, StartsWithThePlayerAtTheFirstStartAndTheHudOpen) {
    Start();
    const sFixedVector* position = GetPlayerPosition(0);
    ASSERT_NE(position, nullptr);
    // Positions are fixed-point numbers with kFixedOne for one unit.
    EXPECT_EQ(position->x, -695 * kFixedOne);
    EXPECT_EQ(position->y, -445 * kFixedOne);
    ASSERT_NE(GetPlayer(0), nullptr);
    EXPECT_EQ(GetPlayer(1), nullptr);
    EXPECT_EQ(CurrentPlayerIndex(), 0);
    ASSERT_NE(GetPlayerCamera(0), nullptr);
    EXPECT_EQ(Pda().GetCurrentAppId(), kHudApp);
    EXPECT_FALSE(Pda().IsMenuOnly());
    for (int32_t which = 0; which < 2; ++which) {
        EXPECT_EQ(GetPlayerScreenFade(0, which)->Level(), 0u);
        EXPECT_FALSE(GetPlayerScreenFade(0, which)->IsActive());
    }
    EXPECT_FALSE(Game().IsPaused());
    EXPECT_EQ(Game().FreezeState(), cGame::kFreezeRunning);
    EXPECT_EQ(Game().RealTimerDuration(), 0u);
    EXPECT_EQ(LastLocalePriority(), "en");
}

TEST_F(GameTest, RunsThreeHundredFramesOfTheSampleCity) {
    Start();
    RunFrames(300);
    EXPECT_EQ(FrameCounter(), 300u);
    EXPECT_EQ(ScriptFrameCounter(), 300u);
    ASSERT_NE(PhysicalIntegrator(), nullptr);
    EXPECT_EQ(PhysicalIntegrator()->Steps(), 300u);
    EXPECT_TRUE(RenderWorld().IsStarted());
    EXPECT_GT(RenderWorld().PlacementsInUse(), 0u);
}

TEST_F(GameTest, OneRunningFrameRunsEverySubsystemInOrder) {
    Start();
    RunFrames(1);
    // The debug line is drawn by the next render step only.
    Game().SetDebugLine({0, 0, 0}, {kFixedOne, kFixedOne, 0});
    // The recorded frame uses the line up: it is pending here and no longer so afterwards.
    EXPECT_TRUE(Game().IsDebugLinePending());
    // The comparison is exact, so a step that is added, dropped or moved needs a change here.
    // UpdateHudPaused and UpdatePlayerCamera are absent because a running frame takes neither; the
    // test on paused and frozen frames looks for them.
    const std::vector<std::string> expected = {
        // process
        "UpdateAudio", "UpdateFreeze", "SaveGameUpdate", "TimeCycle", "RealTimer", "UpdateLights",
        "UpdateTouchPoints", "UpdateSoundEffects", "Update2D", "PdaUpdate",
        "UpdateSequences", "UpdateWeapons", "UpdateVehicles", "DispatchEvents", "OverlayManagerUpdate",
        "RunProcesses", "AttachmentsUpdate", "UpdateGarages", "UpdateProps", "UpdateCarGenerators",
        "Spawners", "UpdateRunwayPlane", "UpdatePickups", "UpdatePositions", "UpdateSectorStreaming",
        "UpdateHud", "RunDeferredDeletes", "SkidMarksUpdate", "TrailsUpdate", "VehicleTableUpdate",
        "WaterCannonsUpdate", "BoltsUpdate",
        "UpdateScriptHudMarker", "ReplayProcess", "UpdateTouchLayer", "UpdateGestureRecognizer", "PadUpdate",
        "CheatEntry", "PdaPendingRequest", "Pause", "ViewportUpdate", "ResourceRequests",
        // render
        "BeginFrame", "ApplyCamera", "UpdateWorldStreaming", "BeginWorld", "PrepareVehicleDrawing",
        "PlayerFades", "RenderWorld", "DrawChain", "DrawBuckets0-1", "RenderPositions", "SkidMarksDraw",
        "DrawSectorEntities", "DrawWaterPass", "DrawPeds", "DrawBuckets2-7", "DrawEffectPass",
        "DrawCollisionDebug", "DrawPlayerWeapon", "DrawDebugLine", "DrawGpsRoute", "DrawBuckets8-11",
        "RenderLights", "PhysicsStep", "EndWorld", "EvictUnreferencedSectors", "Begin2D", "DrawTouchLayer",
        "DrawScriptHud", "PdaDraw", "DrawScreenFade",
    };
    EXPECT_EQ(StepsOfOneFrame(), expected);
    EXPECT_FALSE(Game().IsDebugLinePending());
}

TEST_F(GameTest, PausedAndFrozenFramesLeaveTheWorldAlone) {
    Start();
    RunFrames(1);

    // A paused frame runs UpdateHudPaused and leaves out the world's processes and the player
    // camera, yet still steps the physics. In the freeze tested below it is the other way round:
    // the camera keeps updating and the physics stops.
    Game().SetPaused(true, true);
    std::vector<std::string> steps = StepsOfOneFrame();
    EXPECT_TRUE(Ran(steps, "UpdateHudPaused"));
    for (const char* step : {"UpdateSequences", "RunProcesses", "UpdatePlayerCamera"}) {
        EXPECT_FALSE(Ran(steps, step)) << step;
    }
    EXPECT_TRUE(Ran(steps, "PhysicsStep"));  // a paused world still gets its physics step
    Game().SetPaused(false, true);

    Game().FreezeWorld(false, cGame::kFreezeUntilUnfrozen);
    // Both counts are taken after the freeze starts and before the frozen frame, which must leave
    // them unchanged.
    const uint32_t scriptFrames = ScriptFrameCounter();
    const uint32_t steps0 = PhysicalIntegrator()->Steps();
    steps = StepsOfOneFrame();
    EXPECT_TRUE(Ran(steps, "UpdatePlayerCamera"));
    for (const char* step : {"UpdateSequences", "DispatchEvents", "RunProcesses", "UpdateTouchPoints",
                             "PhysicsStep", "UpdateHudPaused"}) {
        EXPECT_FALSE(Ran(steps, step)) << step;
    }
    EXPECT_TRUE(Ran(steps, "DrawChain"));  // rendering goes on
    EXPECT_EQ(ScriptFrameCounter(), scriptFrames);
    EXPECT_EQ(PhysicalIntegrator()->Steps(), steps0);
}

TEST_F(GameTest, AFreezeRunsThroughItsStates) {
    Start();
    struct sCase {
        bool withCamera;
        int32_t frames;
        std::vector<int32_t> states;  // after each process step
    };
    // The steps spent in state 2 are the frame count plus one, then come one step in 3 and the end
    // in 4: with 2 frames that gives 2, 2, 2, 3, 4. A count of -5 behaves like 0.
    const sCase cases[] = {
        {false, 0, {2, 3, 4}},
        {true, 0, {2, 3, 4}},
        {false, 2, {2, 2, 2, 3, 4}},
        {false, -5, {2, 3, 4}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.withCamera << ", frames " << c.frames);
        Game().FreezeWorld(c.withCamera, c.frames);
        // The camera choice shows in the state before the first process step, 0 with it and 1
        // without it; the states after that are the same for both.
        EXPECT_EQ(Game().FreezeState(), c.withCamera ? 0 : 1);
        for (int32_t state : c.states) {
            RunFrames(1);
            EXPECT_EQ(Game().FreezeState(), state);
        }
    }

    Game().FreezeWorld(false, cGame::kFreezeUntilUnfrozen);
    // A freeze without an end is still in place after 20 frames. Once UnfreezeWorld is called, one
    // process step is enough to be running again.
    RunFrames(20);
    EXPECT_EQ(Game().FreezeState(), cGame::kFreezeFrozen);
    Game().UnfreezeWorld();
    RunFrames(1);
    EXPECT_EQ(Game().FreezeState(), cGame::kFreezeRunning);
}

TEST_F(GameTest, AFreezeWithCameraCirclesThePlayerUntilItEnds) {
    Start();
    RunFrames(1);
    Game().FreezeWorld(true, 1);
    RunFrames(1);
    ASSERT_NE(GetPlayerCamera(0), nullptr);
    EXPECT_EQ(GetPlayerCamera(0)->GetType(), CAM_TYPE_MATRIX);
    // With 1 frame the states run 2, 2, 3, 4, so the frame above and these three reach the running
    // state. The camera is looked at two frames later, when it must have left the matrix type.
    RunFrames(3);
    EXPECT_EQ(Game().FreezeState(), cGame::kFreezeRunning);
    RunFrames(2);
    EXPECT_NE(GetPlayerCamera(0)->GetType(), CAM_TYPE_MATRIX);
}

// What a press does depends on the app that is current, and the app a press asks for is at first
// merely requested. ShowApp therefore makes each change real before the next press.
TEST_F(GameTest, ThePauseControlPausesAndLeavesThePause) {
    Start();
    RunFrames(1);
    PressPause();
    EXPECT_TRUE(Game().IsPaused());
    EXPECT_EQ(Pda().RequestedAppId(), 0);  // the pause screen

    // In the pause screen the trigger goes back to the HUD screen.
    ShowApp(0);
    PressPause();
    EXPECT_EQ(Pda().RequestedAppId(), kHudApp);
    ShowApp(kHudApp);

    // Paused on the HUD screen, the trigger does nothing.
    PressPause();
    EXPECT_TRUE(Game().IsPaused());

    // In a mini-game it unpauses without changing the app.
    ShowApp(60);
    PressPause();
    EXPECT_FALSE(Game().IsPaused());
    EXPECT_EQ(Pda().GetCurrentAppId(), 60);

    // Hardware key 0 in state 2 is a trigger too.
    ShowApp(kHudApp);
    // The key is put back to 0 right after the step so that no later step takes it as another
    // trigger.
    SetKeyState(0, 2);
    RunProcessStep();
    SetKeyState(0, 0);
    EXPECT_TRUE(Game().IsPaused());
}

TEST_F(GameTest, ThePauseTriggerIsIgnoredWhileSomethingHoldsIt) {
    Start();
    RunFrames(1);
    struct sCase {
        const char* what;
        void (*hold)();
        void (*release)();
    };
    const sCase cases[] = {
        {"pause blocked", [] { Game().SetPauseBlocked(true); }, [] { Game().SetPauseBlocked(false); }},
        {"app switching", [] { Pda().SetAppSwitching(true); }, [] { Pda().SetAppSwitching(false); }},
        {"app 74", [] { ShowApp(74); }, [] { ShowApp(kHudApp); }},
        {"pause not allowed", [] { Pda().SetPauseAllowed(false); }, [] { Pda().SetPauseAllowed(true); }},
        {"scripted task", [] { GetPlayer(0)->SetTaskLock(0); }, [] { GetPlayer(0)->SetTaskLock(-1); }},
        {"input locked", [] { SetPlayerInputLocked(0, true); }, [] { SetPlayerInputLocked(0, false); }},
        {"screen fade running", [] { GetPlayerScreenFade(0, 1)->FadeIn(30, true, false); },
         [] { GetPlayerScreenFade(0, 1)->SetLevel(0); GetPlayerScreenFade(0, 1)->FadeOut(0, true, false); }},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.hold();
        PressPause();
        EXPECT_FALSE(Game().IsPaused());
        c.release();
    }
    // This press shows what the loop can't: the trigger works when nothing holds it, and the
    // releases really undid their holds.
    PressPause();
    EXPECT_TRUE(Game().IsPaused());
}

TEST_F(GameTest, TheRealTimeTimerFiresOnceAfterItsMilliseconds) {
    Start();
    cTimerReceiver receiver;
    Game().StartRealTimer();
    EXPECT_EQ(Game().RealTimerStart(), RealTimeMilliseconds());
    Game().SetRealTimer(100, receiver.Handle(7));
    mClock.Advance(0.1);  // exactly due: the timer waits for a later millisecond
    RunProcessStep();
    EXPECT_TRUE(receiver.calls.empty());
    // 100 ms plus 2 ms is past the due time. Two steps follow but one call is recorded, as firing
    // sets the duration back to 0.
    mClock.Advance(0.002);
    RunProcessStep();
    RunProcessStep();
    EXPECT_EQ(receiver.calls, std::vector<uint32_t>{7});
    EXPECT_EQ(Game().RealTimerDuration(), 0u);

    // A duration of 0 never fires.
    Game().StartRealTimer();
    Game().SetRealTimer(0, receiver.Handle(8));
    mClock.Advance(10.0);
    RunProcessStep();
    EXPECT_EQ(receiver.calls.size(), 1u);

    // A receiver that has gone is cleared without a call.
    {
        // The receiver dies at the end of the block with its timer still running. The weak handle
        // lets the next due step notice that and clear the duration.
        cTimerReceiver gone;
        Game().StartRealTimer();
        Game().SetRealTimer(50, gone.Handle(9));
    }
    mClock.Advance(1.0);
    RunProcessStep();
    EXPECT_EQ(Game().RealTimerDuration(), 0u);

    Game().CancelRealTimer();
    // A cancelled timer is marked by a start value of its own; a duration of 0 alone would look
    // the same as a timer that has fired.
    EXPECT_EQ(Game().RealTimerStart(), cGame::kRealTimerCancelled);
    EXPECT_EQ(Game().RealTimerDuration(), 0u);
}

TEST_F(GameTest, EachResetStartsAtTheNextStartPosition) {
    Start();
    // The start goes from x = -695 to -650 and back to -695, so two resets return to the start
    // they began with. The test that compares two runs of the city counts on this.
    Game().Reset(cGame::kNoApp);
    ASSERT_NE(GetPlayerPosition(0), nullptr);
    EXPECT_EQ(GetPlayerPosition(0)->x, -650 * kFixedOne);
    EXPECT_EQ(Pda().GetCurrentAppId(), kHudApp);  // no app was asked for
    Game().Reset(kHudApp);
    EXPECT_EQ(GetPlayerPosition(0)->x, -695 * kFixedOne);
    EXPECT_EQ(Pda().GetCurrentAppId(), kHudApp);
    EXPECT_EQ(FrameCounter(), 0u);
}

TEST_F(GameTest, ASecondShutdownFindsNothingLeftToTearDown) {
    Start();
    RunFrames(2);
    Game().Shutdown();
    EXPECT_EQ(GetPlayer(0), nullptr);
    EXPECT_EQ(GetPlayerPosition(0), nullptr);
    Game().Shutdown();
    EXPECT_EQ(GetPlayer(0), nullptr);
    Game().Reset(kHudApp);
    RunFrames(2);
    EXPECT_NE(GetPlayer(0), nullptr);
}

TEST_F(GameTest, TwoRunsOfThreeHundredFramesDrawTheSameCity) {
    Start();
    RunFrames(300);
    const std::vector<uint8_t> first = mSession.Surface().ReadPixels();
    ASSERT_EQ(first.size(), static_cast<size_t>(kWidth * kHeight * 4));
    bool varied = false;
    // Compares the first three bytes of each pixel with those of the first pixel and leaves the
    // fourth out. Two images of one single colour would be equal without showing anything about
    // the city.
    for (size_t i = 4; i < first.size() && !varied; i += 4) {
        varied = first[i] != first[0] || first[i + 1] != first[1] || first[i + 2] != first[2];
    }
    EXPECT_TRUE(varied) << "the last frame is one colour";

    // Two resets bring the rotation back to the same start.
    Game().Reset(kHudApp);
    Game().Reset(kHudApp);
    // Random draws have to repeat for the images to match, so the streams get a fixed seed after
    // the resets and before the first frame.
    SeedRandomStreams(0);
    RunFrames(300);
    EXPECT_TRUE(mSession.Surface().ReadPixels() == first);
}

TEST_F(GameTest, LanguageCodesMapToIdsAndOnlyKnownCodesGoOut) {
    // The code passed on can differ from the device's: jp goes out as ja. A code outside the known
    // ones, such as pt or ../x, isn't passed on as given but becomes en with id 1.
    const struct {
        const char* device;
        int32_t id;
        const char* passedOn;
    } cases[] = {
        {"en", 1, "en"}, {"fr", 2, "fr"}, {"it", 4, "it"}, {"de", 3, "de"},
        {"es", 5, "es"}, {"jp", 0, "ja"}, {"pt", 1, "en"}, {"", 1, "en"}, {"../x", 1, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        Game().SetLanguage(c.device);
        EXPECT_EQ(Game().LanguageId(), c.id);
        EXPECT_EQ(LastLocalePriority(), c.passedOn);
    }
}

TEST_F(GameTest, AMissingResourcePackageStopsTheStartNamingIt) {
    // The package is removed after SetUp has prepared it. StartGame is called directly because the
    // fixture's Start would fail the test on the very error wanted here.
    fs::remove(mSession.Folder() / "data" / "game.pak");
    Game().SetLanguage("en");
    std::string error;
    EXPECT_FALSE(StartGame(error));
    EXPECT_NE(error.find("game.pak"), std::string::npos) << error;
}

TEST(GameScreenShapeTest, AspectTestsAndTheWideScreenBlend) {
    // The blend is (aspect - 1.8) / 0.45, held between 0 and 1. 1136 / 640 is 1.775, below 1.8, so
    // it gives 0; 2436 / 1125 is about 2.165 and gives 0.81; 3000 / 1000 would come to 2.67 and is
    // held at 1.
    const struct {
        uint32_t width, height;
        bool over134, over180, over190;
        float blend;
    } cases[] = {
        {1024, 768, false, false, false, 0.0f},
        {1136, 640, true, false, false, 0.0f},
        {2436, 1125, true, true, true, (2436.0f / 1125.0f - 1.8f) / 0.45f},
        {3000, 1000, true, true, true, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        SetViewSize(c.width, c.height);
        EXPECT_EQ(IsAspectOver134(), c.over134);
        EXPECT_EQ(IsAspectOver180(), c.over180);
        EXPECT_EQ(IsAspectOver190(), c.over190);
        EXPECT_NEAR(WideScreenBlend(), c.blend, 1e-5f);
    }
    // The view size is program-wide state; clearing it keeps it from reaching tests that run
    // later.
    ClearView();
}

}  // namespace
