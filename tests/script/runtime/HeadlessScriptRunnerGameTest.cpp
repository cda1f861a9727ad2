// The headless runner's ways into a mission in the game on the sample data:
// a mission's row of the module table started through the director (with
// and without the world's tables), a request on a new game whose first
// story mission would be forced, and a game continued from a save that the
// game's own save path wrote; its frames as the shell's ticks.

#include "tests/script/runtime/HeadlessScriptRunner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gui/controls/InputState.h"

#include "engine/peds/Player.h"
#include "missions/main/MissionDirector.h"
#include "platform/base/Clock.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "shell/MoviePlayer.h"
#include "shell/TouchEntry.h"
#include "tests/shell/MovieTestHelpers.h"

namespace {

// The rows of the game's table that these tests build modules for.
constexpr int32_t kTimeTrialRow = 11;  // CTimeTrial05, odd job 830
constexpr uint32_t kTimeTrial = 830;
constexpr int32_t kFirstStoryRow = 43;  // CKEN_A01, story mission 945
constexpr uint32_t kFirstStory = 945;
// The sample data's movie: three seconds (tools/sample/movies), about 91
// frames on the runner's clock.
constexpr const char* kSampleMovie = "MVK_iPhone_intro.mp4";
constexpr int32_t kSampleMovieFrames = 91;

// Waits three frames, then fails with kind 2 and a second line.
class cEndingJob : public cScriptProcess<cEndingJob, 4> {
public:
    void Begin() { WaitFrames(3, MakeCallback(MVK_SCRIPT_FN(cEndingJob::Callback_End))); }
    void Callback_End() { EndMission(false, 2, 55); }
};

// Named as the rows they take, so the game's tables find them there.
cScriptModule<cEndingJob, &cEndingJob::Begin> gTimeTrial("CTimeTrial05");

class cIdleMission final : public Script {
public:
    constexpr explicit cIdleMission(const char* name) : Script(name) {}
    bool Start() override { return true; }
};
constinit cIdleMission gFirstStory("CKEN_A01");

class HeadlessScriptRunnerGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mRunner.StartGame(11, error)) << error;
        ScriptProbe().ClearMissionEnds();
    }

    // Runs to the time trial's end report and checks it came from there.
    void ExpectTheTimeTrialsEndReport() {
        const cHeadlessScriptRunner::sRun run = mRunner.RunUntilMissionEnd(20);
        ASSERT_EQ(run.stop, cHeadlessScriptRunner::eStop::kMissionEnded) << run.report;
        const sProbeMissionEnd& report = ScriptProbe().MissionEnds().back();
        EXPECT_FALSE(report.passed);
        EXPECT_EQ(report.kind, 2u);
        EXPECT_EQ(report.textId, 55u);
        mRunner.RunFrames(2);
        EXPECT_NE(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gTimeTrial) << "reaped";
    }

    // The rows live longer than the runner: its game stops their modules
    // while they are still registered.
    cRowModule mTimeTrialRow{kTimeTrialRow, gTimeTrial};
    cHeadlessScriptRunner mRunner;
};

TEST_F(HeadlessScriptRunnerGameTest, AMissionsRowStartsThroughTheDirectorWhichTakesItsEndReport) {
    for (const bool worldStarted : {false, true}) {
        SCOPED_TRACE(worldStarted ? "in a started world" : "before the world start");
        if (worldStarted) {
            std::string error;
            ASSERT_TRUE(mRunner.StartGame(11, error)) << error;
            ASSERT_GT(mRunner.RunUntilWorldStart(20), 0);
        }
        ASSERT_TRUE(mRunner.StartModule(*GetOverlayDescriptor(kTimeTrialRow)));
        EXPECT_EQ(MissionDirector().ActiveRecord().missionId, kTimeTrial);
        EXPECT_TRUE(MissionDirector().IsMissionRunning());
        ExpectTheTimeTrialsEndReport();
        EXPECT_FALSE(MissionDirector().IsMissionRunning());
    }
}

TEST_F(HeadlessScriptRunnerGameTest, ARowWhoseModuleIsNotBuiltIsRefusedAsInTheGame) {
    ASSERT_GT(mRunner.RunUntilWorldStart(20), 0);
    // The first row that still holds its placeholder, whichever that is as
    // the modules land.
    int32_t row = 1;
    while (row < kOverlayDescriptorCount && !GetOverlayDescriptor(row)->module->IsStandIn()) ++row;
    ASSERT_LT(row, kOverlayDescriptorCount) << "every row holds a built module";
    EXPECT_FALSE(mRunner.StartModule(*GetOverlayDescriptor(row)));
    EXPECT_FALSE(MissionDirector().IsMissionRunning());
    EXPECT_FALSE(GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot)) << "slot 3 stays free";
}

TEST_F(HeadlessScriptRunnerGameTest, AForcedFirstMissionDoesNotTakeTheRequestedOnesPlace) {
    const cRowModule firstStory(kFirstStoryRow, gFirstStory);
    ASSERT_GT(mRunner.RunUntilWorldStart(20), 0);
    cMissionDirector& director = MissionDirector();
    ASSERT_TRUE(director.StoryStart()) << "with its module built the new game starts the story";
    ASSERT_FALSE(director.IsMission954Unlocked());
    mRunner.RequestMission(kTimeTrial);
    EXPECT_EQ(director.ActiveRecord().missionId, kTimeTrial);
    EXPECT_FALSE(director.IsFirstMissionForced());
    ExpectTheTimeTrialsEndReport();
    // Once it is over, the new game's first mission is forced as ever.
    EXPECT_TRUE(director.IsFirstMissionForced());
    EXPECT_EQ(director.ActiveRecord().missionId, kFirstStory);
}

TEST_F(HeadlessScriptRunnerGameTest, AGameContinuedFromItsSaveKeepsItsMissionRecords) {
    const cRowModule firstStory(kFirstStoryRow, gFirstStory);
    ASSERT_GT(mRunner.RunUntilWorldStart(20), 0);
    MissionDirector().SetMissionDone(kFirstStory);
    ASSERT_TRUE(mRunner.SaveGame(0));

    ASSERT_GT(mRunner.RunUntilWorldStartFromSave(0, 20), 0);
    cMissionDirector& director = MissionDirector();
    EXPECT_TRUE(director.IsComplete(kFirstStory)) << "loaded from the save";
    EXPECT_TRUE(director.IsMission954Unlocked());
    EXPECT_EQ(director.PendingId(), kNoMissionId) << "no new game's first mission";
    // Nothing is forced: the request waits for the director's next update.
    mRunner.RequestMission(kTimeTrial);
    EXPECT_EQ(director.PendingId(), kTimeTrial);
    ExpectTheTimeTrialsEndReport();
    EXPECT_FALSE(director.IsFirstMissionForced());
    EXPECT_FALSE(director.IsMissionRunning());
}

// A frame is the shell's tick: a movie plays on the runner's clock and its
// end fires the armed callback once, at the same frame in every run, and a
// finger put down between frames goes in as the window takes touches: the
// frame after it sees the press, the next one the hold.
TEST_F(HeadlessScriptRunnerGameTest, AFrameIsTheShellsTickAMovieEndsByItsClockAndATouchGoesIn) {
    ASSERT_GT(mRunner.RunUntilWorldStart(20), 0);
    std::vector<int32_t> endFrames;
    for (int32_t run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        cCountingReceiver receiver;
        PlayMovie(kSampleMovie, 0, 0, 0, 0, false, false, 1.0f);
        SetMovieDoneCallback(sCallbackHandle(receiver.WeakProxy(), 3));
        int32_t frames = 0;
        while (receiver.calls == 0 && frames < 2 * kSampleMovieFrames) {
            mRunner.RunFrames(1);
            ++frames;
        }
        EXPECT_EQ(receiver.calls, 1);
        EXPECT_EQ(receiver.lastIndex, 3u);
        EXPECT_FALSE(IsMoviePlaying());
        endFrames.push_back(frames);
        mRunner.RunFrames(3);
        EXPECT_EQ(receiver.calls, 1) << "fired once";
    }
    EXPECT_EQ(endFrames[0], endFrames[1]) << "the fixed clock repeats";
    EXPECT_NEAR(endFrames[0], kSampleMovieFrames, 2);

    struct sTouchCase {
        int32_t phase;
        int32_t firstFrame;
        int32_t secondFrame;
    };
    for (const sTouchCase& c : {sTouchCase{kTouchPhaseBegan, kKeyStateJustPressed, kKeyStateHeld},
                                sTouchCase{kTouchPhaseEnded, kKeyStateJustReleased, kKeyStateUp}}) {
        SCOPED_TRACE(c.phase);
        const int32_t before = GetPointerButtonState(0, 0);
        HandleTouch(c.phase, 40.0f, 30.0f, GetSystemUptime(), 0.0f);
        EXPECT_EQ(GetPointerButtonState(0, 0), before) << "nothing before the frame";
        mRunner.RunFrames(1);
        EXPECT_EQ(GetPointerButtonState(0, 0), c.firstFrame);
        mRunner.RunFrames(1);
        EXPECT_EQ(GetPointerButtonState(0, 0), c.secondFrame);
    }
}

// The on-screen answers come from the runner's camera by the frame's own
// cull, drawn or not: the player held in view reads on screen, the camera
// turned away from him off screen, and with the follow camera given back
// behind him he is on screen again.
TEST_F(HeadlessScriptRunnerGameTest, TheOnScreenAnswersComeFromTheRunnersCameraDrawnOrNot) {
    ASSERT_GT(mRunner.RunUntilWorldStart(20), 0);
    mRunner.RunFrames(30);
    cPlayer* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    for (const eDrawing drawing : {eDrawing::kUndrawn, eDrawing::kDrawn}) {
        SCOPED_TRACE(drawing == eDrawing::kDrawn ? "drawn" : "undrawn");
        mRunner.Session().SetDrawing(drawing);
        const sFixedVector at = player->GetPosition();
        mRunner.ViewPoint(at, true);
        EXPECT_TRUE(cHeadlessScriptRunner::IsInView(at, kFixedOne));
        EXPECT_TRUE(player->IsOnScreen()) << "held in view";
        mRunner.ViewPoint(at, false);
        EXPECT_FALSE(cHeadlessScriptRunner::IsInView(at, kFixedOne));
        EXPECT_FALSE(player->IsOnScreen()) << "the camera turned away";
        mRunner.ReleaseView();
        mRunner.RunFrames(3);
        EXPECT_TRUE(player->IsOnScreen()) << "the follow camera behind him";
    }
    mRunner.Session().SetDrawing(eDrawing::kUndrawn);
}

}  // namespace
