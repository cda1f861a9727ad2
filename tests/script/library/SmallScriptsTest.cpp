// The small shared scripts: the step walker's arrival and tick and its
// walker's death; the escape run's stops (stopBefore 2 runs through the
// watch point to the jetty, a higher value still halts at the jetty), the
// unseen stuck runner put on his point after 300 frames while a seen one
// stays; the anchored boat keeping x, y and heading while its height
// follows the water; and the staging list's entries and its refusal when
// full.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Trace.h"
#include "engine/foundation/WeakRef.h"
#include "script/library/AnchorBoat.h"
#include "script/library/CutsceneStaging.h"
#include "script/library/MoveStep.h"
#include "script/library/VedezoChase.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

class cStepOwner : public cScriptProcess<cStepOwner, 10u> {
public:
    void Tick() { log.push_back("tick " + std::to_string(ScriptFrameCounter())); }
    void Arrive() { log.push_back("arrive"); }
    void Dead() { log.push_back("dead"); }
    std::vector<std::string> log;
};

using SmallScriptsTest = cLibraryWorldTest;

TEST_F(SmallScriptsTest, AStepReportsArrivalThroughTheAreaAndTicksEveryThirtyFrames) {
    auto* walker = new cLibraryPed(At(4.0, 4.0));
    cStepOwner owner;
    {
        cMoveStep step;
        step.walker = Ped(walker);
        step.destination = At(4.0, 4.0);
        step.onArrive = owner.MakeCallback(MVK_SCRIPT_FN(cStepOwner::Arrive));
        step.onTick = owner.MakeCallback(MVK_SCRIPT_FN(cStepOwner::Tick));
        const uint32_t start = ScriptFrameCounter();
        step.SetState(MVK_SCRIPT_FN(cMoveStep::STEP));
        EXPECT_TRUE(owner.log.empty()) << "a walker already there waits for the area trigger";
        EXPECT_TRUE(step.arrivalArea.IsValid());
        int32_t held = 0;
        for (const sScriptWait& wait : ScriptProbe().ListWaits(owner)) {
            held += wait.holder == &step ? 1 : 0;
        }
        EXPECT_EQ(held, 2) << "onTick and onArrive are waits held by the step";
        RunFrames(2);
        ASSERT_EQ(owner.log.size(), 1u);
        EXPECT_EQ(owner.log[0], "arrive");
        RunFrames(40);
        ASSERT_EQ(owner.log.size(), 2u);
        const std::string tick = owner.log[1];
        EXPECT_EQ(tick.rfind("tick ", 0), 0u);
        EXPECT_NEAR(std::stoi(tick.substr(5)) - static_cast<int>(start), 30, 1);

        // The walker dies: the step lets go of both peds and stops.
        walker->Kill();
        RunFrames(2);
        EXPECT_FALSE(step.walker.IsValid());
        EXPECT_EQ(step.CallbackCount(), 0);
        RunFrames(40);
        EXPECT_EQ(owner.log.size(), 2u);
    }
}

class VedezoChaseTest : public cLibraryWorldTest {
protected:
    void SetUp() override {
        cLibraryWorldTest::SetUp();
        // The escape path lies far from the origin.
        for (const sFixedVector& point : cVedezoChase::kPath) SectorGrid().MakeResident(WorldToSector(point.x, point.y));
        SectorGrid().MakeResident(WorldToSector(Units(-430.0), Units(640.0)));
        mRunner = new cLibraryPed(cVedezoChase::kPath[0]);
        mChase = std::make_unique<cVedezoChase>();
        mChase->runner = Ped(mRunner);
    }
    void TearDown() override {
        mChase.reset();
        cLibraryWorldTest::TearDown();
    }
    void Advance() { mChase->SetState(MVK_SCRIPT_FN(cVedezoChase::ADVANCE)); }
    // Puts the runner on each point he is sent to until he halts.
    void RunToStop() {
        for (int32_t step = 0; step < 40 && mChase->advancing != 0; ++step) {
            mRunner->SetPosition(cVedezoChase::kPath[static_cast<size_t>(mChase->pathIndex)]);
            RunFrames(2);
        }
    }

    cLibraryPed* mRunner = nullptr;
    std::unique_ptr<cVedezoChase> mChase;
};

TEST_F(VedezoChaseTest, StopsHaltTheRunnerUnlessTheyRankBelowStopBefore) {
    struct sCase {
        int32_t stopBefore;
        int32_t index, lastStop;
    };
    // Without stopBefore the watch point halts him; 2 runs through it to the
    // jetty; 3 would run past the jetty, where the path ends, so he halts.
    for (const sCase c : {sCase{0, 2, 1}, sCase{2, 7, 2}, sCase{3, 7, 2}}) {
        SCOPED_TRACE(c.stopBefore);
        mRunner->SetPosition(cVedezoChase::kPath[0]);
        mChase->pathIndex = 0;
        mChase->lastStop = 0;
        mChase->stopBefore = c.stopBefore;
        Advance();
        EXPECT_EQ(mChase->advancing, 1);
        RunToStop();
        EXPECT_EQ(mChase->advancing, 0);
        EXPECT_EQ(mChase->pathIndex, c.index);
        EXPECT_EQ(mChase->lastStop, c.lastStop);
        EXPECT_EQ(mChase->stopBefore, 0) << "a stop clears stopBefore";
    }
    // Told to run on from the jetty, he stays at its end.
    Advance();
    RunToStop();
    EXPECT_EQ(mChase->pathIndex, cVedezoChase::kPathLength - 1);
    EXPECT_EQ(mChase->lastStop, cVedezoChase::kStopJetty);
}

TEST_F(VedezoChaseTest, AnUnseenStuckRunnerIsPutOnHisPointAfterThreeHundredFrames) {
    const sFixedVector stuckAt = At(-430.0, 640.0);
    for (const bool seen : {true, false}) {
        SCOPED_TRACE(seen ? "seen" : "unseen");
        mChase->pathIndex = 0;
        mRunner->SetPosition(stuckAt);
        Advance();
        // The renderer marks what a camera saw, frame by frame.
        for (int32_t frame = 0; frame < 420; ++frame) {
            if (frame < 290) mRunner->SetPosition(stuckAt);
            if (seen) mRunner->MarkSeen();
            RunFrame();
        }
        if (seen) {
            EXPECT_EQ(mChase->pathIndex, 1) << "a runner in sight is never moved";
            EXPECT_EQ(mRunner->GetPosition().x, stuckAt.x);
            EXPECT_EQ(mChase->advancing, 1);
        } else {
            // Put on point 1, which is no stop: he runs on to point 2.
            EXPECT_EQ(mChase->pathIndex, 2);
            EXPECT_EQ(mRunner->GetPosition().x, cVedezoChase::kPath[1].x);
            EXPECT_EQ(mRunner->GetPosition().y, cVedezoChase::kPath[1].y);
        }
        RunFrame();
    }
}

TEST_F(VedezoChaseTest, TheRunnersDeathStopsTheChaseAndTellsTheOwnerLast) {
    cStepOwner owner;
    mChase->onDeath = owner.MakeCallback(MVK_SCRIPT_FN(cStepOwner::Dead));
    Advance();
    mRunner->Kill();
    RunFrames(2);
    EXPECT_EQ(owner.log, std::vector<std::string>({"dead"}));
    EXPECT_FALSE(mChase->runner.IsValid()) << "the runner was let go, not deleted";
    EXPECT_FALSE(mChase->pathArea.IsValid());
    EXPECT_EQ(mChase->CallbackCount(), 0);
}

TEST_F(VedezoChaseTest, StoppingTakesTheRunnerOutOfHisGroupAndDeletesHimOnlyWhenAsked) {
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "deleted" : "let go");
        // Near the player, where the world keeps a ped that no script holds.
        auto* runner = new cLibraryPed(At(5.0, 5.0));
        Collective group;
        ASSERT_TRUE(group.Create());
        ASSERT_TRUE(group.AddMember(Ped(runner)));
        cWeakRef alive;
        alive.Assign(runner);
        cVedezoChase chase;
        chase.runner = Ped(runner);
        chase.SetState(MVK_SCRIPT_FN(cVedezoChase::ADVANCE));
        ASSERT_TRUE(chase.pathArea.IsValid());
        chase.Stop(remove);
        EXPECT_EQ(group.GetMemberCount(), 0);
        EXPECT_FALSE(chase.runner.IsValid());
        EXPECT_FALSE(chase.pathArea.IsValid());
        EXPECT_EQ(chase.CallbackCount(), 0);
        RunFrames(2);
        EXPECT_EQ(alive.Target() == nullptr, remove);
    }
}

TEST_F(SmallScriptsTest, AnAnchoredBoatKeepsItsPlaceAndHeadingAndRidesTheWater) {
    auto* boat = new cLibraryCar(2, 41);
    boat->SetPosition(At(10.0, 20.0, 1.0));
    cAnchorBoat anchor;
    const Vehicle handle(boat);
    handle.SetHeading(90);
    anchor.Start(handle);
    EXPECT_EQ(anchor.AnchorHeading(), 90);
    for (const double height : {1.5, 0.5, -0.25}) {
        SCOPED_TRACE(height);
        boat->SetPosition(At(14.0, 25.0, height));
        handle.SetHeading(30);
        RunFrames(2);
        EXPECT_EQ(boat->GetPosition().x, Units(10.0));
        EXPECT_EQ(boat->GetPosition().y, Units(20.0));
        EXPECT_EQ(boat->GetPosition().z, Units(height)) << "the height is the water's";
        EXPECT_EQ(handle.GetHeading(), 90);
    }
    // A destroyed boat ends the process.
    boat->Kill();
    RunFrames(2);
    EXPECT_EQ(anchor.CallbackCount(), 0);
    boat->SetPosition(At(14.0, 25.0, 0.0));
    RunFrames(2);
    EXPECT_EQ(boat->GetPosition().x, Units(14.0));

    // A dead boat is dropped at once; a null boat only clears the callbacks.
    cAnchorBoat second;
    second.Start(handle);
    EXPECT_FALSE(second.Boat().IsValid());
    EXPECT_EQ(second.CallbackCount(), 0);
    second.Start(Vehicle());
    EXPECT_EQ(second.CallbackCount(), 0);
}

TEST_F(SmallScriptsTest, TheStagingListRecordsTheWalksAndRefusesWhenFull) {
    auto* ped = new cLibraryPed(At(0.0, 0.0));
    const SimpleMover mover(ped);
    cCutsceneStagingList list;
    // Walking north to (0, 10) and facing east from there.
    EXPECT_EQ(CutsceneStagingAddEntry(list, mover, At(0.0, 10.0), At(5.0, 10.0), 3), 0);
    const sCutsceneStagingEntry& entry = list.Entry(0);
    EXPECT_EQ(entry.mover.GetEntity(), ped);
    EXPECT_EQ(entry.destination.y, Units(10.0));
    EXPECT_EQ(entry.approach.x, 0);
    EXPECT_NEAR(entry.approach.y, Units(11.0), 8) << "one unit on past the destination";
    EXPECT_EQ(entry.heading, GetHeadingBetweenPoints(At(0.0, 10.0), At(5.0, 10.0)));
    EXPECT_EQ(entry.flags, 3);
    EXPECT_EQ(entry.cue, -1);
    EXPECT_EQ(entry.frames, 30);

    for (int32_t index = 1; index < cCutsceneStagingList::kCapacity; ++index) {
        EXPECT_EQ(CutsceneStagingAddEntry(list, mover, At(index, 0.0), At(0.0, 0.0), 0), index);
    }
    cTraceCapture trace;
    EXPECT_EQ(CutsceneStagingAddEntry(list, mover, At(1.0, 1.0), At(0.0, 0.0), 0), -1);
    EXPECT_TRUE(trace.Contains("CutsceneStagingAddEntry")) << trace.Lines();
    EXPECT_EQ(list.Count(), cCutsceneStagingList::kCapacity);
    EXPECT_EQ(ped->ScriptRefs(), 1u + cCutsceneStagingList::kCapacity);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(ped->ScriptRefs(), 1u) << "clearing let go of every mover";
}

}  // namespace
