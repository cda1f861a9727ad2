// The pursuit monitor: the target leaving and coming back notifies out of
// range and in range every time; coming back before the lost delay never
// counts as lost; a lost delay of 0 waits one frame; a target that starts
// out of range is first reported in range; a death ends the watch
// silently; the finished monitor lets its target go; an owner may let go
// of the monitor, or start it on a new target, when it hears of the loss.

#include "script/library/PursuitMonitor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "script/runtime/ScriptProbe.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

// The mission that embeds the monitor and logs what it is told.
class cMonitorOwner : public cScriptProcess<cMonitorOwner, 10u> {
public:
    void Lost() {
        log.push_back("lost");
        if (onLost) onLost();
    }
    void Out() { log.push_back("out"); }
    void In() { log.push_back("in"); }

    void Attach(cPursuitMonitor& monitor) {
        monitor.onTargetLost = MakeCallback(MVK_SCRIPT_FN(cMonitorOwner::Lost));
        monitor.onOutOfRange = MakeCallback(MVK_SCRIPT_FN(cMonitorOwner::Out));
        monitor.onInRange = MakeCallback(MVK_SCRIPT_FN(cMonitorOwner::In));
    }

    std::vector<std::string> log;
    // What the owner does with the monitor when it hears it lost the target.
    std::function<void()> onLost;
};

class PursuitMonitorTest : public cLibraryWorldTest {
protected:
    void SetUp() override {
        cLibraryWorldTest::SetUp();
        mTarget = new cLibraryPed(At(5.0, 0.0));
        mMonitor = std::make_unique<cPursuitMonitor>();
        mMonitor->target = SimpleMover(mTarget);
        mMonitor->range = 20;
        mMonitor->lostDelay = 60;
        mOwner = std::make_unique<cMonitorOwner>();
        mOwner->Attach(*mMonitor);
    }
    void TearDown() override {
        mMonitor.reset();
        mOwner.reset();
        cLibraryWorldTest::TearDown();
    }

    void Start() { mMonitor->SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_InRange)); }
    void MoveTarget(double x) { mTarget->SetPosition(At(x, 0.0)); }

    std::unique_ptr<cMonitorOwner> mOwner;
    cLibraryPed* mTarget = nullptr;
    std::unique_ptr<cPursuitMonitor> mMonitor;
};

using tLog = std::vector<std::string>;

TEST_F(PursuitMonitorTest, ATargetBackInRangeBeforeTheDelayIsNeverLost) {
    Start();
    RunFrames(3);
    EXPECT_EQ(mOwner->log, tLog({"in"}));
    for (int round = 0; round < 3; ++round) {
        MoveTarget(30.0);
        RunFrames(40);
        MoveTarget(10.0);
        RunFrames(5);
    }
    EXPECT_EQ(mOwner->log, tLog({"in", "out", "in", "out", "in", "out", "in"})) << "every crossing notifies again";
    RunFrames(200);
    EXPECT_EQ(mOwner->log.back(), "in") << "coming back cancelled the lost timer";

    MoveTarget(30.0);
    RunFrames(80);
    EXPECT_EQ(mOwner->log, tLog({"in", "out", "in", "out", "in", "out", "in", "out", "lost"}));
    EXPECT_FALSE(mMonitor->target.IsValid()) << "the finished monitor let its target go";
    EXPECT_EQ(mMonitor->CallbackCount(), 0);
}

TEST_F(PursuitMonitorTest, ALostDelayOfZeroWaitsOneFrame) {
    mMonitor->lostDelay = 0;
    Start();
    MoveTarget(30.0);
    // The far trigger is tested in the target's step; the out-of-range
    // state's timer then needs one more frame.
    int32_t frames = 0;
    while (mOwner->log.size() < 2 && frames < 10) {
        RunFrame();
        ++frames;
    }
    ASSERT_EQ(mOwner->log, tLog({"in", "out"}));
    EXPECT_EQ(mMonitor->CallbackCount(), 3u) << "both deaths share OnDeath; the near trigger; the timer";
    RunFrame();
    RunFrame();
    EXPECT_EQ(mOwner->log, tLog({"in", "out", "lost"}));
}

TEST_F(PursuitMonitorTest, StartingOutOfRangeReportsInRangeFirst) {
    MoveTarget(50.0);
    Start();
    EXPECT_EQ(mOwner->log, tLog({"in"})) << "the target is taken to be in range at the start";
    RunFrames(3);
    EXPECT_EQ(mOwner->log, tLog({"in", "out"}));
}

TEST_F(PursuitMonitorTest, ADeathEndsTheWatchSilentlyAndKeepsTheTarget) {
    struct sCase {
        const char* name;
        bool player;
    };
    for (const sCase c : {sCase{"the target dies", false}, sCase{"the player dies", true}}) {
        SCOPED_TRACE(c.name);
        cLibraryPed* target = new cLibraryPed(At(5.0, 0.0));
        cPursuitMonitor monitor;
        monitor.target = SimpleMover(target);
        monitor.range = 20;
        monitor.lostDelay = 10;
        cMonitorOwner owner;
        owner.Attach(monitor);
        monitor.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_InRange));
        if (c.player) {
            mPlayer->Kill();
        } else {
            target->Kill();
        }
        RunFrames(2);
        target->SetPosition(At(50.0, 0.0));
        RunFrames(30);
        EXPECT_EQ(owner.log, tLog({"in"})) << "nothing after the death";
        EXPECT_EQ(monitor.CallbackCount(), 0);
        EXPECT_TRUE(monitor.target.IsValid());
        if (c.player) mPlayer->SetAlive();
    }
}

TEST_F(PursuitMonitorTest, TheOwnerMayLetGoOfTheMonitorWhenTheTargetIsLost) {
    mMonitor->lostDelay = 5;
    mOwner->onLost = [this] { mMonitor.reset(); };
    Start();
    MoveTarget(30.0);
    RunFrames(20);
    EXPECT_EQ(mOwner->log, tLog({"in", "out", "lost"}));
    EXPECT_EQ(mMonitor, nullptr);
}

TEST_F(PursuitMonitorTest, AMonitorStartedAgainOnANewTargetWhenTheTargetIsLostKeepsWatching) {
    mMonitor->lostDelay = 5;
    cLibraryPed* next = new cLibraryPed(At(5.0, 0.0));
    mOwner->onLost = [this, next] {
        mMonitor->target = SimpleMover(next);
        mMonitor->SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_InRange));
    };
    Start();
    MoveTarget(30.0);
    RunFrames(20);
    EXPECT_EQ(mOwner->log, tLog({"in", "out", "lost", "in"}));
    EXPECT_TRUE(mMonitor->target.Equals(SimpleMover(next)));
    EXPECT_GT(mMonitor->CallbackCount(), 0) << "watching the new target";
}

TEST_F(PursuitMonitorTest, TheOwnersThreeHandlesAreWaitsHeldByTheMonitor) {
    Start();
    int32_t held = 0;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(*mOwner)) {
        if (std::string(ScriptProbe().WaitKindName(wait.kind)) != "held handle") continue;
        ++held;
        EXPECT_EQ(wait.holder, mMonitor.get()) << "the monitor gets the owner on";
    }
    EXPECT_EQ(held, 3);
}

}  // namespace
