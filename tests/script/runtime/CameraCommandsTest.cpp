// The camera, fade and input-lock commands on a player index handle: the
// faders' steps and the callback after frames + 1, the fade level and the
// faded-out and fading tests by fader selection, the camera kinds the
// sequence and entity cameras build, and the end of a script shot with and
// without the game camera rebuilt.

#include "script/runtime/CameraCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/CinematicCamTopDown.h"
#include "engine/renderer/DollyCam.h"
#include "engine/renderer/FollowBoatCam.h"
#include "engine/renderer/FollowCarCam2.h"
#include "engine/renderer/FollowPedCam.h"
#include "engine/renderer/LampostCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/SequenceCameras.h"
#include "engine/renderer/StaticCam.h"
#include "engine/renderer/ViewportManager.h"
#include "engine/core/HudCounters.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HudBars.h"
#include "script/runtime/ScriptProcess.h"
#include "tests/gui/hud/HudOverlayFixture.h"

namespace {

// Turns world units into fixed-point numbers with 4096 to the unit, cutting off any remainder:
// U(0.5) is 2048 and U(10) is 40960.
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

// Stands in for a script that waits for a fade. It notes the frame counter at each call, so a test
// sees both whether the callback came and in which frame.
class cFadeWaiter : public cScriptProcess<cFadeWaiter, 2> {
public:
    void Faded() { calledAt.push_back(ScriptFrameCounter()); }
    sCallbackHandle OnFaded() { return MakeCallback(MVK_SCRIPT_FN(cFadeWaiter::Faded)); }
    std::vector<uint32_t> calledAt;
};

// The HUD's counters and bars as a shot shows and hides them all.
class cShownHudElements final : public iHudCounters, public iHudBars {
public:
    // Keeps the whole history and not just the last state, so a shot that hid or showed the
    // elements twice would be noticed.
    void SetAllVisible(bool on) override { shown.push_back(on); }
    std::vector<bool> shown;
};

// Gives the commands a player with a camera manager and two faders, and puts time in the test's
// hands: faders move only through StepFaders, and callbacks run only when events are dispatched.
// Both have to be driven for a fade to finish and report.
class CameraCommandsTest : public HudOverlayTest {
protected:
    void SetUp() override {
        HudOverlayTest::SetUp();
        CreateCameraPool();
        ResetDispatcher();
        // Callback frames are compared with exact numbers, so the counter starts from 0 in each
        // test.
        SetScriptFrameCounter(0);
        // Level 0 is an uncovered screen. GetFadeLevel runs the other way: it answers 16 for a
        // clear screen and 0 for a covered one.
        for (int32_t which = 0; which < 2; ++which) mPlayer->ScreenFade(which).SetLevel(0);
        mHandle = GetPlayer(0);
    }
    void TearDown() override {
        // Drops the camera the test left current before the rest of the fixture is taken down.
        mPlayer->CamManager().Init();
        ReleaseDispatcher();
        ClearFrameCounters();
        HudOverlayTest::TearDown();
    }

    // The counter moves first and the dispatch follows, so a callback due in the new frame runs in
    // it and reads that frame's number.
    static void RunFrame() {
        AdvanceScriptFrameCounter();
        DispatchEvents();
    }
    // Steps the faders as the game's frame does, frames times.
    void StepFaders(int32_t frames) {
        // Both faders step even when only one was asked to fade, so a fader that was not asked has
        // to stay still by itself.
        for (int32_t i = 0; i < frames; ++i) {
            mPlayer->ScreenFade(0).Step();
            mPlayer->ScreenFade(1).Step();
        }
    }
    // Commands replace the current camera, so ask again after each one rather than keep the
    // pointer. It is null when the manager has no camera.
    cBaseCam* Current() const { return mPlayer->CamManager().GetCamera(); }

    PlayerIndexHandle mHandle;
};

TEST_F(CameraCommandsTest, TheHandleReadsItsPlayerThroughItsSlot) {
    EXPECT_EQ(mHandle.Player(), mPlayer);
    // The handle holds a pointer to a slot with the player's index, not the player. Index 1 finds
    // no player here, and index 2 does not even get a slot.
    EXPECT_EQ(*mHandle.slot, 0);
    EXPECT_EQ(GetPlayer(1).Player(), nullptr) << "no second player";
    EXPECT_EQ(GetPlayer(2).slot, nullptr);
    // An empty handle does nothing and answers the neutral values.
    const PlayerIndexHandle empty;
    // For a script that waits, the neutral answers mean "nothing to wait for": the instant fade
    // answers 1, and level 16 is a clear screen.
    EXPECT_EQ(FadeOutNow(empty, 5, true, true), 1);
    EXPECT_EQ(GetFadeLevel(empty), 16);
    EXPECT_FALSE(IsFadedOut(empty, true, true));
    EXPECT_FALSE(IsPlayerInputLocked(empty));
}

TEST_F(CameraCommandsTest, AFadeOutOf0FramesCoversInOneStepAndCallsBackAfterOneFrame) {
    cFadeWaiter waiter;
    // Mind the order of the last two arguments. The fade commands take the second fader's flag
    // before the first's, while IsFading and IsFadedOut take the first before the second. This
    // call therefore fades only the first.
    FadeOut(mHandle, 0, waiter.OnFaded(), false, true);
    EXPECT_TRUE(IsFading(mHandle, true, false));
    EXPECT_FALSE(IsFading(mHandle, false, true)) << "the second was not asked";
    StepFaders(1);
    EXPECT_TRUE(IsFadedOut(mHandle, true, false));
    EXPECT_EQ(GetFadeLevel(mHandle), 0);
    // The counter still stands at 0 and the callback is due at 0 + 1, so dispatching again in the
    // same frame must not run it.
    DispatchEvents();
    EXPECT_TRUE(waiter.calledAt.empty()) << "not in the frame it was asked in";
    RunFrame();
    EXPECT_EQ(waiter.calledAt, std::vector<uint32_t>{1});

    FadeIn(mHandle, 0, waiter.OnFaded(), false, true);
    StepFaders(1);
    EXPECT_EQ(GetFadeLevel(mHandle), 16);
    EXPECT_FALSE(IsFadedOut(mHandle, true, true));
}

TEST_F(CameraCommandsTest, AFadeOverNFramesIsDoneBeforeItsCallback) {
    // 100000 exceeds the 65536 levels of a full fade, so a plain division would give a step of 0.
    // The case shows that such a fade still ends covered.
    for (const int32_t frames : {1, 7, 30, 100000}) {
        SCOPED_TRACE(frames);
        // The round before left the fader covered, and a fade out has to start from a clear
        // screen.
        mPlayer->ScreenFade(0).SetLevel(0);
        cFadeWaiter waiter;
        FadeOut(mHandle, frames, waiter.OnFaded(), false, true);
        const uint32_t start = ScriptFrameCounter();
        int32_t steps = 0;
        while (waiter.calledAt.empty()) {
            // Stepping before the frame runs is what lets the callback see the finished fade. With
            // 7 frames the fader has stepped 8 times when the callback arrives in frame start + 8.
            StepFaders(1);
            ++steps;
            RunFrame();
            if (waiter.calledAt.empty()) continue;
            EXPECT_TRUE(IsFadedOut(mHandle, true, false)) << "the callback sees the finished fade";
        }
        // Measured from the frame the fade was asked in, because the counter runs on from one
        // round to the next.
        EXPECT_EQ(waiter.calledAt.front() - start, static_cast<uint32_t>(frames + 1));
        EXPECT_EQ(GetFadeLevel(mHandle), 0);
        if (frames > 1000) break;  // the long one only checks that it ends covered
    }
}

TEST_F(CameraCommandsTest, FaderSelectionForTheTests) {
    struct sCase {
        bool firstCovered;
        bool secondCovered;
        bool first;
        bool second;
        bool expected;
    };
    // The columns are the state of the two faders, which of them are asked about, and the answer.
    // When both are asked about, one covered fader is enough for true.
    const sCase cases[] = {
        {true, true, false, false, false},  // neither asked: false whatever the faders
        {true, false, true, false, true},   {false, true, true, false, false},
        {false, true, true, true, true},    // the first is not faded: the second decides
        {true, false, false, true, false},  {false, true, false, true, true},
    };
    for (const sCase& c : cases) {
        mPlayer->ScreenFade(0).SetLevel(c.firstCovered ? cScreenFade::kFullLevel : 0);
        mPlayer->ScreenFade(1).SetLevel(c.secondCovered ? cScreenFade::kFullLevel : 0);
        EXPECT_EQ(IsFadedOut(mHandle, c.first, c.second), c.expected)
            << c.firstCovered << c.secondCovered << c.first << c.second;
    }
    // Covered is a band of levels with an upper end, so a level just above kCoveredLast no longer
    // counts.
    mPlayer->ScreenFade(0).SetLevel(cScreenFade::kCoveredLast + 1);
    EXPECT_FALSE(IsFadedOut(mHandle, true, false)) << "past the covered band";
}

TEST_F(CameraCommandsTest, FadeToWhiteWhitensOnlyTheFirstFader) {
    // A black fade comes first, so the white found afterwards on the first fader must come from
    // FadeOutToWhite.
    FadeOutNow(mHandle, 10, true, true);
    EXPECT_EQ(mPlayer->ScreenFade(0).Colour(), cScreenFade::kBlack);
    FadeOutToWhite(mHandle, 10, sCallbackHandle{}, true, true);
    EXPECT_EQ(mPlayer->ScreenFade(0).Colour(), cScreenFade::kWhite);
    EXPECT_EQ(mPlayer->ScreenFade(1).Colour(), cScreenFade::kBlack);
    EXPECT_EQ(mPlayer->ScreenFade(0).StepValue(), 65536 / 10);
    // 65536 / 10 is cut to 6553, and ten such steps make 65530, 6 short of the full level. The
    // fader must still count as covered after the tenth step.
    StepFaders(10);
    EXPECT_TRUE(IsFadedOut(mHandle, false, true));
    // The flags again name the second fader first, so only that one starts back, at -16384 a step.
    // The first has finished its fade and rests at step 0.
    FadeInNow(mHandle, 4, true, false);
    EXPECT_EQ(mPlayer->ScreenFade(1).StepValue(), -65536 / 4);
    EXPECT_EQ(mPlayer->ScreenFade(0).StepValue(), 0) << "the first was not asked";
}

TEST_F(CameraCommandsTest, SequenceCameraKindsPickTheirBlend) {
    struct sCase {
        int32_t kind;
        eSequenceStyle style;
    };
    // The kinds do not run in order: 0 and 2 ease at both ends, 3 and 4 are linear, 1, 5 and 6
    // only ease in, and 7 and 8 only ease out.
    const sCase cases[] = {{0, eSequenceStyle::kEase},   {2, eSequenceStyle::kEase},
                           {3, eSequenceStyle::kLinear}, {4, eSequenceStyle::kLinear},
                           {1, eSequenceStyle::kEaseIn}, {5, eSequenceStyle::kEaseIn},
                           {6, eSequenceStyle::kEaseIn}, {7, eSequenceStyle::kEaseOut},
                           {8, eSequenceStyle::kEaseOut}};
    const Entity target(mPlayer);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // Both commands must map a kind to the same blend, so each kind is tried with a fixed
        // target and with an entity.
        for (const bool onEntity : {false, true}) {
            if (onEntity) {
                SetSequenceCameraOnEntity(mHandle, {U(1), U(2), U(3)}, target, 10, c.kind, 0, 0);
            } else {
                SetSequenceCamera(mHandle, {U(1), U(2), U(3)}, {U(5), 0, 0}, {}, 10, c.kind);
            }
            cBaseCam* camera = Current();
            ASSERT_NE(camera, nullptr);
            EXPECT_TRUE(camera->IsSequenceCamera());
            // Easing in and easing out share one class and differ only in IsEaseOut, so the cast
            // alone cannot tell these two styles apart.
            const auto* easeIn = dynamic_cast<const cSequenceEaseInNotOutCamera*>(camera);
            switch (c.style) {
                case eSequenceStyle::kEase:
                    EXPECT_NE(dynamic_cast<const cSequenceEaseCamera*>(camera), nullptr);
                    break;
                case eSequenceStyle::kLinear:
                    EXPECT_NE(dynamic_cast<const cSequenceLinCamera*>(camera), nullptr);
                    break;
                case eSequenceStyle::kEaseIn:
                    ASSERT_NE(easeIn, nullptr);
                    EXPECT_FALSE(easeIn->IsEaseOut()) << "kind 5 eases in and does not ease out";
                    break;
                case eSequenceStyle::kEaseOut:
                    ASSERT_NE(easeIn, nullptr);
                    EXPECT_TRUE(easeIn->IsEaseOut());
                    break;
            }
        }
    }
}

TEST_F(CameraCommandsTest, EntityCameraTypesAndTheStaticCameras) {
    const Entity target(mPlayer);
    struct sCase {
        int32_t type;
        eCamType kind;
    };
    for (const sCase c : {sCase{2, CAM_TYPE_IN_BOAT}, sCase{3, CAM_TYPE_FOLLOW_PED}, sCase{4, CAM_TYPE_CINEMATIC},
                          sCase{5, CAM_TYPE_LAMPPOST}, sCase{6, CAM_TYPE_DOLLY}, sCase{7, CAM_TYPE_USJ}}) {
        // Set to 1 before every type, so the 0 read afterwards is the work of this call and not
        // left over from the last.
        mPlayer->SetCameraFollow(1);
        SetCameraTypeOnEntity(mHandle, c.type, target, 0);
        ASSERT_NE(Current(), nullptr) << c.type;
        EXPECT_EQ(Current()->GetType(), c.kind) << c.type;
        EXPECT_EQ(mPlayer->CameraFollow(), 0) << "stops following the player: " << c.type;
    }
    // A type outside the table falls back to the car camera. It is checked by class, as the table
    // checks only the types it names.
    SetCameraTypeOnEntity(mHandle, 0, target, 0);
    EXPECT_NE(dynamic_cast<const cFollowCarCam2*>(Current()), nullptr) << "any other type";

    SetStaticCamera(mHandle, {U(10), U(0), U(2)}, {U(0), U(0), 0}, 5, 0);
    const auto* fixed = dynamic_cast<const cStaticCam*>(Current());
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->GetAnchor().x, U(10));
    // The position and back vector commands answer what the current camera holds at that moment,
    // so they are compared with the camera itself.
    EXPECT_EQ(GetCameraPosition(mHandle).x, Current()->GetPosition().x);
    const sFixedVector back = GetCameraBackVector(mHandle);
    EXPECT_EQ(back.x, Current()->GetBackAxis().x);

    mPlayer->SetCameraFollow(1);
    SetStaticCameraOnEntity(mHandle, {U(4), U(4), U(4)}, target, 0, 0);
    EXPECT_EQ(mPlayer->CameraFollow(), 0);
    fixed = dynamic_cast<const cStaticCam*>(Current());
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->GetAnchor().y, U(4)) << "its stored position is the position";
    EXPECT_EQ(fixed->GetTarget(), mPlayer);
}

TEST_F(CameraCommandsTest, AShotTakesTheControlsAndItsEndWithoutRebuildKeepsTheScriptsCamera) {
    cShownHudElements counters;
    cShownHudElements bars;
    // While these stand, the commands reach the test's elements. They are declared after the
    // elements and so are destroyed first, which keeps a registration from outliving what it
    // points to.
    const cSeamRegistration<iHudCounters> counterRegistration(counters);
    const cSeamRegistration<iHudBars> barRegistration(bars);

    BeginScriptCameraShot(mHandle, true, 0);
    EXPECT_TRUE(IsPlayerInputLocked(mHandle));
    EXPECT_FALSE(mPlayer->IsControlsEnabled());
    EXPECT_EQ(counters.shown, std::vector<bool>{false});
    EXPECT_EQ(bars.shown, std::vector<bool>{false});
    // A positive direction brings the letterbox bars in, a negative one takes them away again.
    EXPECT_GT(mPlayer->CamManager().GetLetterboxDirection(), 0);
    EXPECT_EQ(mPlayer->CameraFollow(), 0) << "the camera stops following the player";

    SetStaticCamera(mHandle, {U(10), 0, U(2)}, {0, 0, 0}, 0, 0);
    const cBaseCam* script = Current();
    ASSERT_NE(script, nullptr) << "a shot's camera goes in while the input is locked";

    // The last argument asks for a rebuild. With 0 the lock, the HUD, the bars and the follow flag
    // all go back, but the camera object stays the same one.
    EndScriptCameraShot(mHandle, 20, 0);
    EXPECT_EQ(Current(), script) << "rebuild 0 leaves the script's camera current";
    EXPECT_FALSE(IsPlayerInputLocked(mHandle));
    EXPECT_TRUE(mPlayer->IsControlsEnabled());
    EXPECT_EQ(counters.shown, (std::vector<bool>{false, true}));
    EXPECT_EQ(bars.shown, (std::vector<bool>{false, true}));
    EXPECT_EQ(HudOverlay::LockMode(), 0u);
    EXPECT_LT(mPlayer->CamManager().GetLetterboxDirection(), 0);
    EXPECT_EQ(mPlayer->CameraFollow(), 1);

    BeginScriptCameraShot(mHandle, false, 0);
    // The static camera from the first shot is still current here, so any other type afterwards
    // shows that the rebuild replaced it.
    EndScriptCameraShot(mHandle, 20, 1);
    ASSERT_NE(Current(), nullptr);
    EXPECT_NE(Current()->GetType(), CAM_TYPE_STATIC) << "rebuild puts the game camera behind the player";
}

TEST_F(CameraCommandsTest, TheGameCameraComesBackUnderTheLockWithTheOldZoom) {
    SetPlayerInputLocked(mHandle, true, 0);
    SetStaticCamera(mHandle, {U(10), 0, U(2)}, {0, 0, 0}, 0, 0);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(mPlayer->CameraFollow(), 0) << "a fixed camera leaves the lock's hold";
    // Gives the camera a zoom that can be recognised, since the rebuilt camera has to take it over
    // from the one it replaces.
    Current()->SetZoom(U(2));
    RestoreGameCamera(mHandle, 30, 1, 90, 0);
    ASSERT_NE(Current(), nullptr);
    EXPECT_NE(Current()->GetType(), CAM_TYPE_STATIC) << "rebuilt although the input is locked";
    EXPECT_EQ(Current()->GetZoom(), U(2)) << "the replaced camera's zoom";
    EXPECT_EQ(mPlayer->CameraFollow(), 1) << "the game camera follows the player again";
    EXPECT_EQ(GetCameraBackVector(mHandle).z, Current()->GetBackAxis().z);

    // With no camera left there is no zoom to take over, and the new camera must get the default
    // instead of reading a null one.
    mPlayer->CamManager().Init();
    RestoreGameCamera(mHandle, 0, 0, 0, 1);
    ASSERT_NE(Current(), nullptr) << "without an old camera";
    EXPECT_EQ(Current()->GetZoom(), cBaseCam::kDefaultZoom);
    SetPlayerInputLocked(mHandle, false, 0);
}

TEST_F(CameraCommandsTest, TargetAngleAndQueuedModeGoToTheCurrentCamera) {
    QueuePlayerCameraMode(mHandle, 1);
    EXPECT_EQ(mPlayer->CamManager().GetPendingViewReset(), cPlayerCamManager::kNoViewReset)
        << "a manager without a camera is not active";
    // There is no camera yet, so this call and the next have nothing to act on and must simply
    // return.
    SetCameraAngle(mHandle, 20);
    SetCameraTarget(mHandle, Entity(mPlayer));

    SetStaticCamera(mHandle, {U(10), 0, U(2)}, {0, 0, 0}, 0, 0);
    ASSERT_NE(Current(), nullptr);
    SetCameraAngle(mHandle, 20);
    // The angle comes in degrees and is stored in units of 65536 to a full turn, about 182 to a
    // degree: 20 becomes 3640.
    EXPECT_EQ(Current()->GetHalfFov(), 20 * 182);
    SetCameraTarget(mHandle, Entity(mPlayer));
    EXPECT_EQ(Current()->GetTarget(), mPlayer);
    SetCameraTarget(mHandle, Entity());
    EXPECT_EQ(Current()->GetTarget(), mPlayer) << "an empty handle changes nothing";
    for (const int32_t mode : {0, 1}) {
        QueuePlayerCameraMode(mHandle, mode);
        // A queued mode is stored one higher, so mode 0 is pending as 1 and mode 1 as 2.
        EXPECT_EQ(mPlayer->CamManager().GetPendingViewReset(), mode + 1);
    }
}

TEST_F(CameraCommandsTest, AligningRunsTheCameraHeadingCatchUpCountTimes) {
    EXPECT_EQ(AlignCameraBehindPlayer(PlayerIndexHandle(), 3), 1) << "no player";
    // The game camera behind the player, turned a quarter away from him.
    RestoreGameCamera(mHandle, 0, 1, 90, 0);
    ASSERT_NE(Current(), nullptr);
    const auto playerHeading = static_cast<uint16_t>(mPlayer->GetHeading());
    // Headings wrap at 65536, so the difference is cut to a signed 16-bit number to get the short
    // way round. A camera at 100 and a player at 65500 are 136 apart, not 65400.
    const auto off = [&] { return std::abs(static_cast<int16_t>(Current()->GetHeading() - playerHeading)); };
    const int32_t start = off();
    // A quarter turn is 16384, so the camera starts well off and there is room to see each step
    // bring it closer.
    ASSERT_GT(start, 10000);

    // A count of 0 takes no step and answers 1, as a handle without a player does; the calls below
    // that turn the camera answer 0.
    EXPECT_EQ(AlignCameraBehindPlayer(mHandle, 0), 1);
    EXPECT_EQ(off(), start) << "no step";
    EXPECT_EQ(AlignCameraBehindPlayer(mHandle, 1), 0);
    const int32_t afterOne = off();
    EXPECT_LT(afterOne, start) << "one step turns it towards his heading";
    // Goes on from where the first step left the camera, so three steps have been taken in all.
    EXPECT_EQ(AlignCameraBehindPlayer(mHandle, 2), 0);
    const int32_t afterThree = off();
    EXPECT_LT(afterThree, afterOne);
    AlignCameraBehindPlayer(mHandle, 60);
    EXPECT_LT(off(), afterThree);
    EXPECT_LT(off(), 182) << "behind him within a degree";
}

TEST_F(CameraCommandsTest, TheLockWidescreenShakeAndSplitScreen) {
    SetPlayerInputLocked(mHandle, true, 2);
    EXPECT_TRUE(IsPlayerInputLocked(mHandle));
    EXPECT_EQ(HudOverlay::LockMode(), 2u);
    EXPECT_EQ(mPlayer->CameraFollow(), 0);
    // The mode is passed as 3 but must not be kept: unlocking clears it whatever the caller gives.
    SetPlayerInputLocked(mHandle, false, 3);
    EXPECT_EQ(HudOverlay::LockMode(), 0u) << "unlocking stores mode 0";
    EXPECT_EQ(mPlayer->CameraFollow(), 1) << "following again once unlocked";

    SetWidescreen(mHandle, true, 1);
    EXPECT_GT(mPlayer->CamManager().GetLetterboxDirection(), 0);
    SetWidescreen(mHandle, false, -1);
    EXPECT_LT(mPlayer->CamManager().GetLetterboxDirection(), 0);

    // The shake is stored on the current camera, so one has to be there first.
    SetCameraTypeOnEntity(mHandle, 3, Entity(mPlayer), 0);
    ShakeCamera(mHandle, U(1), U(0.5));
    EXPECT_EQ(Current()->GetShakeAmplitude(), U(1));
    ShakeCamera(mHandle, 0, 0);
    EXPECT_EQ(Current()->GetShakeAmplitude(), 0) << "amplitude 0 stops it";

    ViewportManager().Reset();
    // Without the split-screen switch the call must not start the wipe; once the switch is on, the
    // same call sets the full number of frames.
    UnsplitScreen();
    EXPECT_EQ(ViewportManager().GetFramesLeft(), 0) << "the switch is off";
    EnableSplitScreen(1);
    EXPECT_EQ(ViewportManager().GetEnabled(), 1);
    UnsplitScreen();
    EXPECT_EQ(ViewportManager().GetFramesLeft(), cViewportManager::kWipeFrames);
    // The viewport manager is not part of the fixture's teardown, so the switch and the running
    // wipe are cleared here.
    ViewportManager().Reset();
}

}  // namespace
