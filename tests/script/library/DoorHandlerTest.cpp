// The door handler: the walk from the stand point through the door and its
// frame counts, the snap of a ped coming out, the door's make-up, and that
// an empty, dead or dying ped or a missing door still ends the walk with
// the owner's callback.

#include "script/library/DoorHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/world/DynDoorProp.h"
#include "engine/world/EntityPools.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/engine/peds/PedWorldTestSupport.h"
#include "tests/engine/world/PropTestSupport.h"

namespace {

// Positions here are fixed point with 12 fraction bits, so 1.0 is 4096: U(2.5) gives 10240 and
// U(-3.0) gives -12288. The cast drops any remainder toward zero; the values the tests pass are
// whole or binary fractions, so they convert exactly and can be compared with EXPECT_EQ.
constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

// A ped with an empty Render, enough to stand in the world and run triggers. Passing alive as
// false skips SetAlive, which is how the tests get a ped that is dead from the start.
class cDoorPed : public cPed {
public:
    explicit cDoorPed(const sFixedVector& at, bool alive = true) : cPed(0, 0) {
        if (alive) SetAlive();
        SetPosition(at);
    }
    void Render(const cBaseCam&) override {}
};

// The owner: counts the handler's finished calls and the frame of the last.
class cDoorOwner : public cScriptProcess<cDoorOwner, 2> {
public:
    // The callback is bound to this owner, so calls and frame tell how often and when this one
    // owner was notified.
    sCallbackHandle OnFinished() { return MakeCallback(MVK_SCRIPT_FN(cDoorOwner::Done)); }
    void Done() {
        ++calls;
        // Tests compare this with a counter value read before the walk, so it must be taken inside
        // the callback and not after Frames returns.
        frame = ScriptFrameCounter();
    }
    int32_t calls = 0;
    uint32_t frame = 0;
};

// Shared world for the door tests. It steps frames by hand, so a test decides exactly how many
// pass between two checks.
class DoorHandlerTest : public cPedWorldTest {
protected:
    void SetUp() override {
        cPedWorldTest::SetUp();
        // A fatal failure here keeps the test body from running, so no test goes on without the
        // prop definitions that Create needs.
        ASSERT_TRUE(mProps.loaded);
    }
    void TearDown() override {
        // The lists are cleared first, which gives up the peds made by AddPed, then the deferred
        // deletes are flushed, and both happen before the base class takes the world down.
        ProcessLists().ClearProcessLists();
        ProcessLists().FlushDeferredDeletes();
        cPedWorldTest::TearDown();
    }

    // One frame as the door walk sees it: the peds' triggers, the next
    // frame number, then the posted events and the timers now due.
    void Frame() {
        // Triggers look at positions as they stand before the counter moves on, so a ped moved by
        // a test is noticed in the next Frame, and what its trigger posts is handled under the new
        // frame number.
        for (cDoorPed* ped : mPeds) ped->UpdateTriggers();
        AdvanceScriptFrameCounter();
        DispatchEvents();
    }
    void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) Frame();
    }
    cDoorPed& AddPed(const sFixedVector& at, bool alive = true) {
        // The world's process lists own it and delete it at the tear-down.
        auto* ped = new cDoorPed(at, alive);
        // Peds stay in this list for the whole test, so in the tests that loop over cases the peds
        // of earlier cases go on updating their triggers too.
        mPeds.push_back(ped);
        return *ped;
    }
    // The handler's last state, "" before the first.
    static std::string State(const cDoorHandler& handler) {
        // A handler without a record and a record without a state both give "", so a test can
        // check that no state was entered without telling the two apart.
        const sScriptProcessRecord* record = ScriptProbe().Record(handler);
        return record != nullptr && record->state != nullptr ? record->state : "";
    }
    // The frame the handler first entered the state; -1 when it never did.
    static int64_t FirstEntry(const cDoorHandler& handler, const std::string& state) {
        // The result is 64 bits and signed so that every 32-bit frame number fits beside the -1
        // for a state that was not entered.
        const sScriptProcessRecord* record = ScriptProbe().Record(handler);
        if (record == nullptr) return -1;
        for (const sScriptStateVisit& visit : record->visits) {
            if (state == visit.state) return visit.firstFrame;
        }
        return -1;
    }
    // Measures along the door's own y axis, so the point follows the door's position and heading.
    // It needs a valid door and must be called before the walk ends, since the handler then drops
    // its door.
    static sFixedVector DoorPoint(const cDoorHandler& handler, double forward) {
        return handler.door.GetOffsetPosition({0, U(forward), 0});
    }

    // Definitions up to the door's, all unit boxes.
    proptest::cScopedPropData mProps{creation::kDoorPropClass + 1};
    // Plain pointers without ownership, kept so that Frame can reach the peds.
    std::vector<cDoorPed*> mPeds;
};

TEST_F(DoorHandlerTest, CreateMakesAClosedUntargetableDoorAtThePointAndReplacesTheEarlierOne) {
    cDoorOwner owner;
    cDoorHandler handler;
    handler.doorSize = {U(2.5), U(5.0)};
    handler.doorOption = 7;
    handler.Create({U(10.0), U(-4.0), 0}, 90);
    ASSERT_TRUE(handler.door.IsValid());
    const auto* door = dynamic_cast<const cDynDoorProp*>(handler.door.GetEntity());
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->GetDoorState(), cDynDoorProp::kClosed);
    // The prop holds half of each doorSize value: 2.5 becomes 1.25 here and 5.0 becomes 2.5 below.
    EXPECT_EQ(door->GetWidth(), U(1.25));
    EXPECT_EQ(door->GetHeight(), U(2.5));
    EXPECT_EQ(door->GetHoldCount(), 7);
    EXPECT_EQ(door->GetPosition().x, U(10.0));
    EXPECT_EQ(door->GetPosition().y, U(-4.0));
    EXPECT_EQ(handler.door.GetHeading(), 90);
    EXPECT_FALSE(handler.door.IsTargetable());
    EXPECT_TRUE(handler.door.GetFirstProof());
    // The damage-immunity word: the eight proofs (bits 0, 1, 3, 6, 8, 10,
    // 11, 13) and no collision (bit 2) set; the aim's second exemption
    // (bit 15) is no proof and stays clear.
    const uint16_t proofs = handler.door.GetEntity()->ProofFlags();
    for (const int bit : {0, 1, 2, 3, 6, 8, 10, 11, 13}) {
        EXPECT_NE(proofs & (1u << bit), 0u) << "bit " << bit;
    }
    EXPECT_EQ(proofs & (1u << 15), 0u);

    // This copy holds a reference of its own, so the first door can still be read after the second
    // Create. The count of 1 checked below is this copy, which shows the handler's reference is
    // gone.
    const DynamicProp first = handler.door;
    handler.Create({0, 0, 0}, 0);
    EXPECT_FALSE(handler.door.Equals(first)) << "each walk makes its own door";
    EXPECT_EQ(first.GetEntity()->ScriptRefs(), 1u) << "the handler let go of the earlier door";
}

TEST_F(DoorHandlerTest, APedAtTheStandPointTurnsAtOnceAndTheDoorClosesAfterTheWalkLimit) {
    cDoorPed& walker = AddPed({0, U(2.0), 0});
    cDoorOwner owner;
    cDoorHandler handler;
    handler.Create({0, 0, 0}, 0);
    handler.ped = Ped(&walker);
    handler.finished = owner.OnFinished();
    // The handler's own door handle is empty once the walk ends, so the test keeps a copy to look
    // at the prop afterwards.
    const DynamicProp door = handler.door;
    const uint32_t start = ScriptFrameCounter();

    handler.StartWalkThrough(cDoorHandler::kEnter, false);
    // No Frame has run yet, so this state was entered inside StartWalkThrough itself.
    EXPECT_EQ(State(handler), "cDoorHandler::DoTurn") << "already inside: the turn starts in this frame";
    EXPECT_EQ(FirstEntry(handler, "cDoorHandler::DoTurn"), start);

    // One frame for each step of the turn brings the door's opening to start + 2.
    Frames(2);
    EXPECT_EQ(State(handler), "cDoorHandler::OpenDoor");
    EXPECT_EQ(LastSoundEffect().soundId, cDoorHandler::kOpenSound);
    const auto* prop = dynamic_cast<const cDynDoorProp*>(door.GetEntity());
    ASSERT_NE(prop, nullptr);
    EXPECT_NE(prop->GetDoorState(), cDynDoorProp::kClosed);
    EXPECT_EQ(prop->GetDoorSpeed(), 2);
    const int64_t opened = FirstEntry(handler, "cDoorHandler::OpenDoor");

    // The ped never gets to the exit point: the walk limit closes the door.
    Frames(5 + cDoorHandler::kWalkThroughLimit);
    EXPECT_EQ(State(handler), "cDoorHandler::CloseDoor");
    // Opening takes 5 frames and the walk limit counts from there, so closing begins at start + 2
    // + 5 + kWalkThroughLimit, the very frame the loop above stopped on.
    EXPECT_EQ(FirstEntry(handler, "cDoorHandler::CloseDoor"), opened + 5 + cDoorHandler::kWalkThroughLimit);
    EXPECT_EQ(owner.calls, 0);

    Frames(15);
    EXPECT_EQ(State(handler), "cDoorHandler::Finished");
    EXPECT_EQ(LastSoundEffect().soundId, cDoorHandler::kCloseSound);
    EXPECT_EQ(owner.calls, 1);
    // The whole timetable: 1 + 1 for the turn, 5 for opening, the walk limit, and 15 for closing.
    // A change to any of these lengths in the handler shows up here.
    EXPECT_EQ(owner.frame, start + 1 + 1 + 5 + cDoorHandler::kWalkThroughLimit + 15);
    EXPECT_FALSE(handler.door.IsValid());
    EXPECT_FALSE(handler.ped.IsValid());
    EXPECT_EQ(door.GetEntity()->ScriptRefs(), 1u) << "only the test's handle holds the door";

    Frames(200);
    EXPECT_EQ(owner.calls, 1) << "nothing is left armed";
}

TEST_F(DoorHandlerTest, APedThatReachesTheExitClosesTheDoorEarly) {
    cDoorPed& walker = AddPed({0, U(2.0), 0});
    cDoorOwner owner;
    cDoorHandler handler;
    handler.Create({0, 0, 0}, 0);
    handler.ped = Ped(&walker);
    handler.finished = owner.OnFinished();
    const uint32_t start = ScriptFrameCounter();
    handler.StartWalkThrough(cDoorHandler::kEnter, false);
    // Seven frames are the 2 of the turn and the 5 of the opening, so the ped is now walking and
    // its exit trigger can be tested.
    Frames(7);
    ASSERT_EQ(State(handler), "cDoorHandler::FinishWalking");
    EXPECT_EQ(handler.exitPoint.y, U(-3.0)) << "entering walks to the door's -y side";

    // Nothing in the test walks the ped, so it is put on the exit point by hand; the trigger sees
    // it in the next Frame.
    walker.SetPosition(handler.exitPoint);
    Frame();
    EXPECT_EQ(State(handler), "cDoorHandler::CloseDoor");
    Frames(15);
    EXPECT_EQ(owner.calls, 1);
    // The exact path is 7 frames, 1 to notice the arrival and 15 to close, so the call comes no
    // later than start + 23. The lower bound of start + 22 leaves out the noticing frame.
    EXPECT_GE(owner.frame, start + 1 + 1 + 5 + 15) << "the callback waits the turn, the opening and the closing";
    EXPECT_LT(owner.frame, start + 1 + 1 + 5 + cDoorHandler::kWalkThroughLimit + 15);
    Frames(100);
    EXPECT_EQ(owner.calls, 1) << "the walk limit that lost the race is dead";
}

TEST_F(DoorHandlerTest, APedOutsideTheArrivalCircleTurnsWhenItGetsNearTheStandPoint) {
    cDoorPed& walker = AddPed({U(20.0), U(20.0), 0});
    cDoorOwner owner;
    cDoorHandler handler;
    handler.Create({0, 0, 0}, 0);
    handler.ped = Ped(&walker);
    handler.finished = owner.OnFinished();
    handler.StartWalkThrough(cDoorHandler::kLeave, false);
    // Waiting for the ped to come near is not a recorded state, so the text stays empty until the
    // turn begins.
    EXPECT_EQ(State(handler), "");
    EXPECT_EQ(walker.GetPosition().x, U(20.0)) << "without snap the ped walks from where it is";
    Frames(50);
    EXPECT_EQ(State(handler), "") << "no time limit before the stand point";

    // For a ped coming out the stand point lies 2 units on the door's -y side, the mirror of the
    // +2 used when entering.
    walker.SetPosition(DoorPoint(handler, -2.0));
    Frame();
    EXPECT_EQ(State(handler), "cDoorHandler::DoTurn");
    EXPECT_EQ(handler.exitPoint.y, U(3.0)) << "coming out walks to the door's +y side";
}

TEST_F(DoorHandlerTest, SnapPutsAPedComingOutBehindTheDoorAndIsIgnoredWhenEntering) {
    struct sCase {
        int32_t direction;
        bool snap;
        bool moved;
    };
    // The moved column is the expected result: the position changes when the ped is coming out and
    // snap is set, and in neither of the other two rows.
    const sCase cases[] = {
        {cDoorHandler::kLeave, true, true},
        {cDoorHandler::kLeave, false, false},
        {cDoorHandler::kEnter, true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.direction * 10 + (c.snap ? 1 : 0));
        const sFixedVector away{U(30.0), U(-30.0), 0};
        cDoorPed& walker = AddPed(away);
        cDoorHandler handler;
        handler.Create({U(4.0), U(4.0), 0}, 0);
        handler.ped = Ped(&walker);
        handler.StartWalkThrough(c.direction, c.snap);
        // The snap lands 3 units behind the door, one unit further back than the stand point at
        // -2. No Frame runs in this test, so any move comes from StartWalkThrough alone.
        const sFixedVector behind = DoorPoint(handler, -3.0);
        if (c.moved) {
            EXPECT_EQ(walker.GetPosition().x, behind.x);
            EXPECT_EQ(walker.GetPosition().y, behind.y);
        } else {
            EXPECT_EQ(walker.GetPosition().x, away.x);
            EXPECT_EQ(walker.GetPosition().y, away.y);
        }
    }
}

TEST_F(DoorHandlerTest, AnUnknownDirectionDoesNothing) {
    // The ped is placed on the stand point for entering, so a direction wrongly taken as entering
    // would start the turn at once and show in State.
    cDoorPed& walker = AddPed({0, U(2.0), 0});
    cDoorOwner owner;
    cDoorHandler handler;
    handler.Create({0, 0, 0}, 0);
    handler.ped = Ped(&walker);
    handler.finished = owner.OnFinished();
    handler.StartWalkThrough(2, false);
    handler.StartWalkThrough(-1, true);
    Frames(150);
    EXPECT_EQ(State(handler), "");
    EXPECT_EQ(owner.calls, 0);
    // The door is still held, so the call did not end a walk either: it left the handler as Create
    // and the test had set it up.
    EXPECT_TRUE(handler.door.IsValid());
}

TEST_F(DoorHandlerTest, AWalkThatCannotStartEndsInTheNextFrameWithTheCallback) {
    enum class eKind { kEmptyPed, kDeadPed, kNoDoor };
    struct sCase {
        const char* name;
        eKind kind;
    };
    const sCase cases[] = {
        {"empty ped", eKind::kEmptyPed},
        {"dead ped", eKind::kDeadPed},
        {"no door", eKind::kNoDoor},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cDoorPed& walker = AddPed({0, U(2.0), 0}, c.kind != eKind::kDeadPed);
        cDoorOwner owner;
        cDoorHandler handler;
        // With the prop pool full no door can be made.
        std::vector<void*> taken;
        // Takes elements until the pool returns null. They go back right after Create, so the
        // later cases and the tear-down find the pool as it was.
        if (c.kind == eKind::kNoDoor) {
            while (void* element = AllocEntity(kDynPropPool, 16)) taken.push_back(element);
        }
        handler.Create({0, 0, 0}, 0);
        for (void* element : taken) FreeEntityElement(kDynPropPool, element);
        EXPECT_EQ(handler.door.IsValid(), c.kind != eKind::kNoDoor);
        // In the empty ped case the walker still exists in the world but the handler is not told
        // of it, so the position check below holds for every case.
        if (c.kind != eKind::kEmptyPed) handler.ped = Ped(&walker);
        handler.finished = owner.OnFinished();
        const uint32_t start = ScriptFrameCounter();
        // Coming out with snap is the one combination that moves a ped, so it is the one that
        // could show a wrong move here.
        handler.StartWalkThrough(cDoorHandler::kLeave, true);
        // The callback must not run inside StartWalkThrough, so an owner can finish its own step
        // before it hears of the end; it comes with the next Frame.
        EXPECT_EQ(owner.calls, 0);
        EXPECT_EQ(walker.GetPosition().y, U(2.0)) << "nobody is moved to the origin";
        Frame();
        EXPECT_EQ(owner.calls, 1);
        EXPECT_EQ(owner.frame, start + 1);
        EXPECT_EQ(State(handler), "cDoorHandler::Finished");
        EXPECT_FALSE(handler.door.IsValid());
        EXPECT_FALSE(handler.ped.IsValid());
        Frames(120);
        EXPECT_EQ(owner.calls, 1);
    }
}

TEST_F(DoorHandlerTest, APedThatDiesOnItsWayEndsTheWalk) {
    cDoorPed& walker = AddPed({U(20.0), 0, 0});
    cDoorOwner owner;
    cDoorHandler handler;
    handler.Create({0, 0, 0}, 0);
    handler.ped = Ped(&walker);
    handler.finished = owner.OnFinished();
    handler.StartWalkThrough(cDoorHandler::kEnter, false);
    Frames(3);
    ASSERT_EQ(owner.calls, 0);
    ASSERT_TRUE(Ped(&walker).Kill(true));
    // Read after the kill and before the next Frame, so killed + 1 is the first frame in which the
    // handler can react.
    const uint32_t killed = ScriptFrameCounter();
    Frames(2);
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(owner.frame, killed + 1) << "the end comes in the frame after the death";
    EXPECT_EQ(State(handler), "cDoorHandler::Finished");
    EXPECT_FALSE(handler.ped.IsValid());
    // Coming near the stand point afterwards starts nothing.
    walker.SetPosition({0, U(2.0), 0});
    Frames(130);
    EXPECT_EQ(owner.calls, 1);
}

// Stopped mid-walk, the door goes and the walker gets his collisions back
// at once, the owner hears of it once, and nothing of the walk is left
// armed; a handler with no walk ignores the stop.
TEST_F(DoorHandlerTest, StopEndsAWalkUnderWayAtOnceAndIgnoresAnIdleHandler) {
    cDoorPed& walker = AddPed({0, U(2.0), 0});
    cDoorOwner owner;
    cDoorHandler handler;
    handler.Create({0, 0, 0}, 0);
    handler.ped = Ped(&walker);
    handler.finished = owner.OnFinished();
    const DynamicProp door = handler.door;
    // The ped starts on the exit side at +2 and the snap carries it to -3, near enough to the
    // stand point for the turn to begin at once. That is why 7 frames are again enough to reach
    // FinishWalking.
    handler.StartWalkThrough(cDoorHandler::kLeave, true);
    Frames(7);
    ASSERT_EQ(State(handler), "cDoorHandler::FinishWalking");
    // Bit 2 of the damage-immunity word: no collisions while walking.
    ASSERT_NE(walker.ProofFlags() & (1u << 2), 0u);

    // No Frame runs between this call and the checks below, so the callback, the dropped handles
    // and the restored collisions all happen inside Stop, unlike a walk that cannot start.
    handler.Stop();
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(State(handler), "cDoorHandler::Finished");
    EXPECT_FALSE(handler.door.IsValid());
    EXPECT_FALSE(handler.ped.IsValid());
    EXPECT_EQ(walker.ProofFlags() & (1u << 2), 0u);
    EXPECT_EQ(door.GetEntity()->ScriptRefs(), 1u) << "only the test's handle holds the door";
    Frames(200);
    EXPECT_EQ(owner.calls, 1) << "the walk limit and the closing are not left armed";

    handler.Stop();
    EXPECT_EQ(owner.calls, 1) << "a handler with no walk has nothing to stop";
}

// No walk is started here: storing the callback in finished is enough for the probe to list it,
// with the handler as holder.
TEST_F(DoorHandlerTest, TheProbeListsTheFinishedCallbackAsHeldByTheHandler) {
    cDoorOwner owner;
    cDoorHandler handler;
    handler.finished = owner.OnFinished();
    // The owner's list may hold other waits, so the test looks for one matching entry and does not
    // rely on its place or on the length.
    bool found = false;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(owner)) {
        if (wait.holder == &handler && wait.outlook == eWaitOutlook::kThroughHolder) found = true;
    }
    EXPECT_TRUE(found);
}

}  // namespace
