// The side activities' quit watcher on the script library alone, the
// mission flow's part played by doubles: a watch takes over from the
// starters' watchers and puts the HUD's quit button up, the hint follows
// after its delay; a stop takes the button down and ends nothing; a quit
// tells its owner and ends the running mission as a quit (kind 1) unless
// the activity ends itself.

#include "script/library/AmbientQuit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MissionState.h"
#include "engine/foundation/Seam.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionHelp.h"
#include "script/runtime/PdaScriptCommands.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

class cFlowDouble final : public iAmbientQuitAsks, public iMissionHelp, public iMissionState {
public:
    void SetQuitButton(bool shown) override { button = shown; }
    void StopStarterWatchers(const cAmbientQuit* keep) override { stopsKeeping.push_back(keep); }

    bool ShowHelp(uint16_t textId, bool now, int32_t duration, bool force,
                  std::shared_ptr<cPersistentCallBack_Base> /*callback*/) override {
        hints.push_back({textId, now, duration, force});
        return true;
    }

    bool IsMissionRunning() const override { return running; }
    uint32_t ActiveMissionId() const override { return missionId; }

    struct sHint {
        uint16_t textId;
        bool now;
        int32_t duration;
        bool force;
    };
    bool button = false;
    std::vector<const cAmbientQuit*> stopsKeeping;
    std::vector<sHint> hints;
    bool running = false;
    uint32_t missionId = kNoMissionId;
};

class cActivity : public cScriptProcess<cActivity, 10u> {
public:
    void Quitted() { ++quits; }
    int32_t quits = 0;
};

class AmbientQuitTest : public cLibraryWorldTest {
protected:
    void SetUp() override {
        cLibraryWorldTest::SetUp();
        mActivityProcess = std::make_unique<cActivity>();
        mQuitProcess = std::make_unique<cAmbientQuit>();
    }
    void TearDown() override {
        // The HUD's quit callback outlives the world's pools unless the
        // watch lets go of it.
        Watcher().Stop();
        mQuitProcess.reset();
        mActivityProcess.reset();
        cLibraryWorldTest::TearDown();
    }

    cActivity& Activity() { return *mActivityProcess; }
    cAmbientQuit& Watcher() { return *mQuitProcess; }
    sCallbackHandle OwnerHandle() { return Activity().MakeCallback(MVK_SCRIPT_FN(cActivity::Quitted)); }

    cFlowDouble mFlow;
    cSeamRegistration<iAmbientQuitAsks> mAsks{mFlow};
    cSeamRegistration<iMissionHelp> mHelp{mFlow};
    cSeamRegistration<iMissionState> mState{mFlow};

private:
    std::unique_ptr<cActivity> mActivityProcess;
    std::unique_ptr<cAmbientQuit> mQuitProcess;
};

TEST_F(AmbientQuitTest, AWatchTakesOverFromTheStartersAndShowsTheButtonThenTheHint) {
    Watcher().Setup(OwnerHandle());
    ASSERT_EQ(mFlow.stopsKeeping.size(), 1u) << "the starters' watchers are asked to stop";
    EXPECT_EQ(mFlow.stopsKeeping[0], &Watcher()) << "all but the one taking over";
    EXPECT_TRUE(Watcher().IsWatching());
    EXPECT_TRUE(mFlow.button);
    EXPECT_TRUE(HasHudQuitCallback()) << "the HUD's quit button reaches the watcher";

    RunFrames(cAmbientQuit::kHintDelay - 2);
    EXPECT_TRUE(mFlow.hints.empty()) << "the hint waits its delay";
    // The button taken down meanwhile (a job's own prompt) goes up again
    // with the hint.
    mFlow.button = false;
    RunFrames(4);
    ASSERT_EQ(mFlow.hints.size(), 1u);
    EXPECT_EQ(mFlow.hints[0].textId, cAmbientQuit::kQuitHint);
    EXPECT_TRUE(mFlow.hints[0].now);
    EXPECT_EQ(mFlow.hints[0].duration, cAmbientQuit::kHintFrames);
    EXPECT_FALSE(mFlow.hints[0].force);
    EXPECT_TRUE(mFlow.button);
    EXPECT_EQ(Activity().quits, 0) << "nothing quits until the player does";
}

TEST_F(AmbientQuitTest, AStopTakesTheButtonDownAndEndsNothing) {
    mFlow.running = true;
    mFlow.missionId = 822;
    const uint32_t ends = MissionEndCount();
    Watcher().Setup(OwnerHandle());
    Watcher().Stop();
    EXPECT_FALSE(Watcher().IsWatching());
    EXPECT_FALSE(mFlow.button);
    EXPECT_FALSE(HasHudQuitCallback()) << "a tap would reach nothing";
    RunFrames(cAmbientQuit::kHintDelay + 10);
    EXPECT_TRUE(mFlow.hints.empty()) << "the stopped watch's hint never comes";
    EXPECT_EQ(Activity().quits, 0);
    EXPECT_EQ(MissionEndCount(), ends);
}

TEST_F(AmbientQuitTest, AQuitTellsTheActivityAndEndsTheMissionUnlessTheActivityEndsItself) {
    struct sCase {
        bool running;
        uint32_t missionId;
        bool ends;
    };
    const sCase cases[] = {
        {false, 822, false},  // no mission runs
        {true, 822, true},    {true, 825, true}, {true, 832, true}, {true, 836, true},
        // The activities that end themselves on a quit.
        {true, 823, false},   {true, 826, false}, {true, 831, false}, {true, 837, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.missionId << (c.running ? " running" : " not running"));
        mFlow.running = c.running;
        mFlow.missionId = c.missionId;
        Activity().quits = 0;
        const uint32_t ends = MissionEndCount();
        Watcher().Setup(OwnerHandle());
        Watcher().Quit();
        EXPECT_EQ(Activity().quits, 1);
        EXPECT_FALSE(Watcher().IsWatching());
        EXPECT_FALSE(mFlow.button);
        EXPECT_FALSE(HasHudQuitCallback());
        if (c.ends) {
            ASSERT_EQ(MissionEndCount(), ends + 1);
            EXPECT_FALSE(LastMissionEnd().passed);
            EXPECT_EQ(LastMissionEnd().failKind, 1) << "a quit, which counts as no failure";
        } else {
            EXPECT_EQ(MissionEndCount(), ends);
        }
        RunFrames(cAmbientQuit::kHintDelay + 10);
        EXPECT_TRUE(mFlow.hints.empty()) << "no hint after the quit";
    }
}

}  // namespace
