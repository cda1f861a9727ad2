/*
 * Checks three kinds of attractor, places in the world that peds reserve and use: a queue, a ring
 * and a door. All three hand out places through the same reserve, use and release calls, but
 * differ in where a place lies, when one is free and what ends the attractor. Queues and rings are
 * mostly checked by placing peds and reading back positions or by running Process once. The door
 * is a state machine, so its tests call Process repeatedly and follow its state, openness and
 * spawn countdown. Angles run clockwise from +y with 65536 to the full turn.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/DailyRoutine.h"
#include "engine/ai/FleeOnFoot.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/UseAttractor.h"
#include "engine/core/Game.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/DoorAttractor.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/QueueAttractor.h"
#include "engine/peds/RingAttractor.h"
#include "engine/renderer/TimeCycle.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

// Made in the Ped pool, as the ring spreads peds by their element there.
class cTestPed : public cPed, public tPooledEntity<kPedPool> {
public:
    using tPooledEntity<kPedPool>::operator new;
    using tPooledEntity<kPedPool>::operator delete;

    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// Sets up what the attractors reach through globals: the task pool, the population lists and the
// random streams. The fixed seed makes random choices, such as a door's first countdown, the same
// on each run.
class AttractorKindsTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        InitPopulationLists();
        ResetPopulationPointers();
        SeedRandomStreams(0);
    }
    // Several tests leave peds behind, so the process lists are cleared and the deferred deletes
    // run here, before the base class takes the world down.
    void TearDown() override {
        DestroyPlayers();
        ProcessLists().ClearProcessLists();
        ProcessLists().RunDeferredDeletes();
        ResetPopulationPointers();
        cEntityWorldTest::TearDown();
    }

    // The ped is on the heap and the caller has to delete it or leave it to TearDown. It is made
    // alive explicitly, as a newly built one is not.
    static cTestPed& MakePed(const sFixedVector& at = {}) {
        auto* ped = new cTestPed;
        ped->SetPosition(at);
        ped->SetAlive();
        return *ped;
    }

    // The angle of the direction from centre to at: (sin, cos) of it.
    static int32_t AngleFrom(const sFixedVector& centre, const sFixedVector& at) {
        // Negating both x and the result turns the usual counterclockwise angle from +x into a
        // clockwise one from +y: a point due east gives 16384. The mask brings negative angles
        // into 0 to 65535.
        return (-FixedAtan2(-(at.x - centre.x), at.y - centre.y)) & 0xFFFF;
    }
    // The cast to 16 bits gives the shorter way round, so angles either side of north compare as
    // close: 65530 and 2 differ by -8, not 65528.
    static int32_t AngleDifference(int32_t a, int32_t b) { return static_cast<int16_t>(a - b); }

    // Dying entities are passed over, so one still waiting for its deferred delete does not count.
    static int32_t PedsAlive() {
        int32_t count = 0;
        cProcessListIterator it;
        for (cEntity* entity = it.Begin(1u); entity != nullptr; entity = it.Next()) count += entity->IsDying() ? 0 : 1;
        return count;
    }
};

// --- queue ---

TEST_F(AttractorKindsTest, QueuePlacesLieBehindOneAnotherAlongTheForwardAxis) {
    auto* queue = new cQueueAttractor(1);
    queue->SetPosition({Units(10), Units(20), Units(1)});
    queue->SetHeading(kQuarterTurn);  // facing +x
    for (int32_t place = 0; place < cAttractor::kPlaceCount; ++place) {
        const sFixedVector at = queue->GetUsePosition(place, nullptr);
        // Places are 9011 apart, about 2.2 units. The queue faces +x, so place 1 lies behind at
        // 40960 - 9011 = 31949. The tolerance allows for rounding in the rotation.
        EXPECT_NEAR(at.x, Units(10) - place * 9011, 2) << place;
        EXPECT_EQ(at.y, Units(20)) << place;
        EXPECT_EQ(at.z, Units(1)) << place;
    }
    delete queue;
}

TEST_F(AttractorKindsTest, ReleasingTheHeadOfAQueueOfThreeMovesTheOthersUp) {
    auto* queue = new cQueueAttractor(1);
    cTestPed& first = MakePed();
    cTestPed& second = MakePed();
    cTestPed& third = MakePed();
    for (cTestPed* ped : {&first, &second, &third}) queue->ReservePlace(*ped);
    // The head is marked as using its place, so the release has to undo a use as well as a
    // reservation.
    queue->SetUserUsing(first, true);
    queue->ReleaseUser(first);
    EXPECT_EQ(queue->GetUserPlace(second), 0);
    EXPECT_EQ(queue->GetUserPlace(third), 1);
    EXPECT_EQ(queue->User(2), nullptr);
    // Reservations are kept per place, so moving a ped without its reservation would leave place 0
    // looking open to others.
    EXPECT_TRUE(queue->IsPlaceReserved(0)) << "the reservation moves with its ped";
    EXPECT_TRUE(queue->IsPlaceReserved(1));
    EXPECT_FALSE(queue->IsPlaceReserved(2));
    EXPECT_TRUE(queue->HasFreePlace());

    // Place 1 leaving moves place 2 into it.
    auto& fourth = MakePed();
    // The new ped gets place 2, the first one left open by the move up. Releasing the ped at place
    // 1 then shifts those behind it and leaves the head alone.
    queue->ReservePlace(fourth);
    ASSERT_EQ(queue->GetUserPlace(fourth), 2);
    queue->ReleaseUser(third);
    EXPECT_EQ(queue->GetUserPlace(second), 0);
    EXPECT_EQ(queue->GetUserPlace(fourth), 1);
    for (cTestPed* ped : {&first, &second, &third, &fourth}) delete ped;
    delete queue;
}

TEST_F(AttractorKindsTest, TheQueueModeSaysWhichPlacesMayBeTaken) {
    // Modes 0 and 3 admit a ped when nobody is there, mode 6 admits two and mode 7 none; the
    // others still have room with two peds waiting.
    const struct {
        int32_t mode;
        bool freeWithPlace0Taken;
        bool freeWithPlaces01Taken;
        bool freeWhenEmpty;
    } cases[] = {
        {0, false, false, true}, {1, true, true, true}, {2, true, true, true}, {3, false, false, true},
        {4, true, true, true},   {5, true, true, true}, {6, true, false, true}, {7, false, false, false},
    };
    for (const auto& c : cases) {
        auto* queue = new cQueueAttractor(c.mode);
        cTestPed& a = MakePed();
        cTestPed& b = MakePed();
        EXPECT_EQ(queue->HasFreePlace(), c.freeWhenEmpty) << c.mode;
        queue->ReservePlace(a);
        EXPECT_EQ(queue->HasFreePlace(), c.freeWithPlace0Taken) << c.mode;
        // ReservePlace does not ask whether the mode allows another ped: b gets place 1 even in
        // mode 7. A caller that wants the limit kept has to check HasFreePlace first.
        queue->ReservePlace(b);
        ASSERT_EQ(queue->GetUserPlace(b), 1);
        EXPECT_EQ(queue->HasFreePlace(), c.freeWithPlaces01Taken) << c.mode;
        delete queue;
        delete &a;
        delete &b;
    }
}

TEST_F(AttractorKindsTest, AQueueEndsWithoutTheServerOrPartnerItsModeLivesBy) {
    // Mode 2 ends without its server, and modes 3 and 5 end without their partner, which also
    // makes the server flee. Mode 6 ends here with neither. Modes 0 and 1 carry on with nobody.
    const struct {
        int32_t mode;
        bool server;
        bool partner;
        bool ends;
        bool serverFlees;
    } cases[] = {
        {1, false, false, false, false}, {2, false, true, true, false}, {2, true, false, false, false},
        {3, true, false, true, true},    {3, true, true, false, false}, {5, true, false, true, true},
        {6, false, false, true, false},  {0, false, false, false, false},
    };
    for (const auto& c : cases) {
        cTestPed& server = MakePed({Units(1), 0, 0});
        auto* partner = new cTestEntity(35, 1);
        auto* queue = new cQueueAttractor(c.server ? &server : nullptr, c.partner ? partner : nullptr, c.mode);
        queue->Process();
        EXPECT_EQ(queue->IsDying(), c.ends) << c.mode;
        const cTaskManager* tasks = server.GetActiveTaskList();
        ASSERT_NE(tasks, nullptr);
        EXPECT_EQ(tasks->FindTask(0, &cFleeOnFoot::kTypeTag, true), c.serverFlees) << c.mode;
        // Whether or not the queue ended, the entities of this case are removed before the next
        // one makes its own.
        ProcessLists().ClearProcessLists();
        ProcessLists().RunDeferredDeletes();
    }
}

TEST_F(AttractorKindsTest, AType2QueueIsClosedBeforeEightOClock) {
    auto* queue = new cQueueAttractor(0);
    // The clock is global, so it is saved here and put back at the end for the tests that follow.
    const int32_t clock = TimeCycle().GetClock();
    const struct {
        int32_t type;
        int32_t hour;
        bool closed;
    } cases[] = {{2, 0, true}, {2, 7, true}, {2, 8, false}, {2, 20, false}, {5, 3, false}};
    for (const auto& c : cases) {
        queue->SetType(c.type);
        // Half an hour is added so that each case falls well inside its hour: hour 7 means 7:30,
        // still closed, and hour 8 means 8:30, open.
        TimeCycle().SetClock(static_cast<int32_t>(c.hour * kGameClockHour + kGameClockHour / 2), true);
        EXPECT_EQ(queue->IsClosed(), c.closed) << c.type << " at " << c.hour;
    }
    TimeCycle().SetClock(clock, true);
    delete queue;
}

// --- ring ---

TEST_F(AttractorKindsTest, ASmallRingSpacesItsPlacesAndALargeOneItsPedsByPoolElement) {
    const sFixedVector centre{Units(10), Units(10), Units(2)};
    auto* small = new cRingAttractor(Units(2.5));
    small->SetPosition(centre);
    // Both peds stand in the same quarter as seen from the centre, so the base angle is 0 for each
    // and any difference comes from the place or the pool element.
    cTestPed& a = MakePed({Units(20), Units(20), 0});  // east and north of the centre
    cTestPed& b = MakePed({Units(20), Units(21), 0});
    const sFixedVector place0 = small->GetUsePosition(0, &a);
    const sFixedVector place1 = small->GetUsePosition(1, &a);
    EXPECT_NEAR(AngleFrom(centre, place0), 0, 4);
    // Neighbouring places on a small ring are 2048 apart, one thirty-second of a turn.
    EXPECT_NEAR(AngleDifference(AngleFrom(centre, place1), AngleFrom(centre, place0)), 2048, 4);
    EXPECT_EQ(place0.z, centre.z);
    for (const sFixedVector& at : {place0, place1}) {
        EXPECT_NEAR(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(at, centre))), Units(2.5), 8);
    }
    EXPECT_EQ(small->GetUsePosition(0, &b).x, place0.x) << "the place, not the ped, sets a small ring's angle";

    auto* large = new cRingAttractor(Units(25.0));
    large->SetPosition(centre);
    const int32_t slotA = static_cast<int32_t>(EntityPool(kPedPool).IndexOf(&a) % 16);
    const int32_t slotB = static_cast<int32_t>(EntityPool(kPedPool).IndexOf(&b) % 16);
    // With equal slots both peds would get the same angle and the comparison below would prove
    // nothing.
    ASSERT_NE(slotA, slotB);
    const sFixedVector atA = large->GetUsePosition(0, &a);
    const sFixedVector atB = large->GetUsePosition(0, &b);
    // The angle is 960 for each step of the pool element modulo 16, plus 512. Element 3 gives 3 x
    // 960 + 512 = 3392, and the largest, 15, gives 14912, which stays inside the quarter of 16384.
    EXPECT_NEAR(AngleFrom(centre, atA), slotA * 960 + 512, 4);
    EXPECT_NEAR(AngleDifference(AngleFrom(centre, atB), AngleFrom(centre, atA)), (slotB - slotA) * 960, 6);
    EXPECT_EQ(large->GetUsePosition(2, &a).x, atA.x) << "a large ring ignores the place";
    delete small;
    delete large;
    delete &a;
    delete &b;
}

TEST_F(AttractorKindsTest, ThePedsQuarterAroundTheCentreChoosesTheRingsBaseAngle) {
    // Each ped gets a spot in its own quarter, so it need not cross the ring. The last two cases
    // fix the borders: x = 0 counts as east and y = 0 as north.
    const struct {
        double x, y;
        int32_t base;
    } cases[] = {{5, 5, 0}, {5, -5, 16384}, {-5, -5, 32769}, {-5, 5, 49152}, {0, 0, 0}, {0, -1, 16384}};
    auto* ring = new cRingAttractor(Units(2.0));
    for (const auto& c : cases) {
        cTestPed& ped = MakePed({Units(c.x), Units(c.y), 0});
        // The comparison goes through AngleDifference because a base of 0 may come back as a value
        // just under 65536.
        EXPECT_NEAR(AngleDifference(AngleFrom({}, ring->GetUsePosition(0, &ped)), c.base), 0, 4) << c.x << "," << c.y;
        delete &ped;
    }
    delete ring;
}

TEST_F(AttractorKindsTest, ARingIsSearchedFromAtLeastTenUnitsAndUsedOnItsEdge) {
    const struct {
        double radius;
        double useRadius;
    } cases[] = {{2.5, 10.0}, {5.0, 10.0}, {10.0, 10.0}, {25.0, 25.0}};
    for (const auto& c : cases) {
        cRingAttractor ring(Units(c.radius));
        // The radius used for searching is the larger of the ring's own and ten units; a small
        // ring would otherwise be hard to find.
        EXPECT_EQ(ring.GetUseRadius(), Units(c.useRadius)) << c.radius;
    }

    cRingAttractor ring(Units(5.0));
    ring.SetPosition({Units(10), 0, 0});
    // A user must be near the edge itself, on either side of it: 0.2 units off counts and 0.3 does
    // not. Standing at the centre is therefore no use of the ring.
    EXPECT_TRUE(ring.IsUserUsing(0, {Units(15.2), 0, 0}));
    EXPECT_TRUE(ring.IsUserUsing(0, {Units(10), Units(-4.8), Units(30)})) << "the ring is flat";
    EXPECT_FALSE(ring.IsUserUsing(0, {Units(15.3), 0, 0}));
    EXPECT_FALSE(ring.IsUserUsing(0, {Units(10), 0, 0}));

    // Its users face the middle.
    cTestPed& ped = MakePed({Units(10), Units(5), 0});
    sUseHeading heading;
    ring.GetUseHeading(&ped, heading);
    EXPECT_EQ(heading.valid, 1);
    // The ped is due north of the centre, so facing the middle is half a turn, 32768.
    EXPECT_NEAR(AngleDifference(heading.heading, 32768), 0, 2) << "facing south";
    delete &ped;
}

TEST_F(AttractorKindsTest, ARingRoundAnEntityEndsWhenItsCentreDoes) {
    // A plain ring, type 7, ends when its centre is gone and ignores whether it lives. Type 21
    // ends once the ped is alive. Type 25 needs a centre that is both alive and held by a script
    // reference, and ends when either is lost.
    const struct {
        const char* name;
        int32_t type;
        bool centreAlive;
        bool centreHeld;
        bool centreGone;
        bool ends;
    } cases[] = {
        {"centre gone", 7, false, false, true, true},
        {"a plain ring round a dead ped", 7, false, false, false, false},
        {"body ring, the body still dead", 21, false, false, false, false},
        {"body ring, the ped alive again", 21, true, false, false, true},
        {"scene round a held live ped", 25, true, true, false, false},
        {"scene round a live ped let go", 25, true, false, false, true},
        {"scene round a held dead ped", 25, false, true, false, true},
    };
    for (const auto& c : cases) {
        // Made directly and not through MakePed, which would make it alive and spoil the cases
        // with a dead centre.
        auto* centre = new cTestPed;
        if (c.centreAlive) centre->SetAlive();
        if (c.centreHeld) centre->AddScriptRef();
        centre->SetPosition({Units(3), Units(3), 0});
        auto* ring = new cRingAttractor(Units(2), centre);
        ring->SetType(c.type);
        // The ring's own position is never set. Place 0 at y = 3 + 2 = 5 shows that it takes its
        // centre from the entity.
        EXPECT_EQ(ring->GetUsePosition(0, nullptr).y, Units(5)) << c.name << ": round the centre";
        if (c.centreGone) {
            centre->Delete(true);
            // Cleared so that the reference release below does not touch a deleted ped.
            centre = nullptr;
        }
        ring->Process();
        EXPECT_EQ(ring->IsDying(), c.ends) << c.name;
        if (centre != nullptr && c.centreHeld) centre->ReleaseScriptRef();
        ProcessLists().ClearProcessLists();
        ProcessLists().RunDeferredDeletes();
    }
}

// --- door ---

TEST_F(AttractorKindsTest, ADoorIsUsedAtItsOuterPointAndComesOutAtItsInnerOne) {
    auto* door = new cDoorAttractor();
    door->SetPosition({Units(10), Units(10), 0});
    EXPECT_EQ(door->GetKind(), 10);
    // Openness runs backwards: 4096 is the shut door and 0 the fully open one.
    EXPECT_EQ(door->GetOpenness(), 4096);
    EXPECT_GE(door->GetSpawnCountdown(), 1200);
    EXPECT_LT(door->GetSpawnCountdown(), 2100);
    // The outer point is 2.5 units to the +y side of the door and the inner one 2 units to the
    // other side.
    EXPECT_EQ(door->GetUsePosition(0, nullptr).y, Units(12.5));

    cTestPed& walker = MakePed({Units(10), Units(20), 0});
    // The last argument says which way the ped goes. With false it gets a task to walk up and use
    // the door; with true it is put at the inner point and given its daily routine.
    ASSERT_TRUE(UseDoor(*door, walker, false));
    EXPECT_TRUE(walker.GetActiveTaskList()->FindTask(0, &cUseAttractor::kTypeTag, true));
    EXPECT_EQ(walker.GetPosition().y, Units(20)) << "a ped going in walks there itself";
    EXPECT_EQ(door->GetState(), cDoorAttractor::kWalkingUp);
    // The approach leads to the far side of the door from the current use point. The caller owns
    // the task returned, hence the deletes.
    iAITask* approach = door->MakeApproachTask();
    ASSERT_NE(approach, nullptr);
    EXPECT_EQ(static_cast<cTargetHarness*>(approach)->Target().GetPosition().y, Units(8)) << "the inner point";
    delete approach;

    // The door's one place is the walker's until its use ends.
    cTestPed& leaving = MakePed();
    EXPECT_FALSE(UseDoor(*door, leaving, true));
    // Aborting the walker's tasks is what frees the place, so the door needs no separate release
    // here.
    walker.GetTaskList()->AbortAll();
    EXPECT_EQ(door->GetUserPlace(walker), cAttractor::kNoPlace);
    ASSERT_TRUE(UseDoor(*door, leaving, true));
    EXPECT_TRUE(leaving.GetActiveTaskList()->FindTask(0, &cDailyRoutine::kTypeTag, true));
    EXPECT_EQ(door->GetState(), cDoorAttractor::kInside);
    EXPECT_EQ(leaving.GetPosition().y, Units(8));
    EXPECT_EQ(door->GetUsePosition(0, nullptr).y, Units(8));
    approach = door->MakeApproachTask();
    ASSERT_NE(approach, nullptr);
    EXPECT_EQ(static_cast<cTargetHarness*>(approach)->Target().GetPosition().y, Units(12.5)) << "the outer point";
    delete approach;
    door->SetState(cDoorAttractor::kOpening);
    EXPECT_EQ(door->MakeApproachTask(), nullptr);

    // Taken: no task for the next ped.
    door->ReservePlace(walker);
    cTestPed& late = MakePed();
    // A refused ped must be left as it was: no task is given and it is not moved to the inner
    // point.
    EXPECT_FALSE(UseDoor(*door, late, true));
    EXPECT_FALSE(late.GetActiveTaskList() != nullptr && late.GetActiveTaskList()->HasAnyTask());
    EXPECT_EQ(late.GetPosition().y, 0);
    delete door;
}

TEST_F(AttractorKindsTest, OnlyThePedTheDoorRecordedComesBackOutOfIt) {
    const struct {
        const char* name;
        int32_t userType;
        bool comesBack;
    } cases[] = {
        {"the recorded kind went in", 1, true},
        {"another kind went in", 2, false},
    };
    for (const auto& c : cases) {
        cPlayer& player = PlacePlayer(0, {Units(-30), 0, 0});
        // Cleared so that a door found here later can only have been put there by this case.
        player.Spawner().SetSpawnDoor(nullptr);
        auto* door = new cDoorAttractor();
        door->SetPosition({Units(10), Units(10), 0});
        cTestPed& recorded = MakePed({Units(10), Units(12.5), 0});
        // Recording is done directly, without sending the ped through, so the door holds a known
        // type to compare the next user with.
        door->RecordEnteringPed(&recorded);
        ASSERT_EQ(door->GetEnteredState(), cDoorAttractor::kPedEntered);
        ASSERT_EQ(door->GetEnteredPedType(), 1);

        cTestPed& user = MakePed({Units(10), Units(12.5), 0});
        ASSERT_TRUE(user.SetPedType(c.userType));
        // The variant is made to match so that the ped type is the one difference between the two
        // cases.
        if (user.GetPedVariant() != recorded.GetPedVariant()) user.ChooseVariant(recorded.GetPedVariant() != 0);
        ASSERT_EQ(user.GetPedVariant(), recorded.GetPedVariant());
        door->ReservePlace(user);
        door->SetUserUsing(user, true);
        door->Process();
        EXPECT_EQ(door->GetState(), cDoorAttractor::kWalkingUp) << c.name << ": waits for the go";
        // Processing alone does not move the door on from kWalkingUp; it opens on the first
        // Process after Go.
        door->Go();
        door->Process();
        EXPECT_EQ(door->GetState(), cDoorAttractor::kOpening) << c.name;

        // It opens while the user is within 2 units, the user out of view.
        user.SetPosition({Units(10), Units(11), 0});
        // The step limit keeps a door that never opens from hanging the test; the state check
        // after the loop then fails instead.
        for (int32_t i = 0; i < 100 && door->GetState() == cDoorAttractor::kOpening; ++i) door->Process();
        EXPECT_EQ(door->GetState(), cDoorAttractor::kGoneIn) << c.name;
        EXPECT_EQ(door->GetOpenness(), 0);
        // The user stops colliding while it passes through, and is removed once the door has shut
        // behind it.
        EXPECT_FALSE(user.StateBits() & cEntity::kStateCollidable);
        for (int32_t i = 0; i < 100 && door->GetState() == cDoorAttractor::kGoneIn; ++i) door->Process();
        EXPECT_EQ(door->GetState(), cDoorAttractor::kClosed) << c.name;
        EXPECT_EQ(door->GetOpenness(), 4096);
        EXPECT_TRUE(user.IsDying()) << c.name << ": the user went in";
        EXPECT_EQ(door->User(0), nullptr);
        EXPECT_EQ(door->GetEnteredState(), c.comesBack ? cDoorAttractor::kPedMayComeOut : cDoorAttractor::kPedEntered)
            << c.name;
        // A finished use shortens the wait: the countdown was at least 1200 when the door was
        // made.
        EXPECT_LT(door->GetSpawnCountdown(), 450);
        // The user that went in is freed before the peds are counted.
        ProcessLists().RunDeferredDeletes();

        // When the countdown runs out the door sends a ped out.
        const int32_t peds = PedsAlive();
        // The countdown restarts at 1200 or more after it runs out, so reaching that value shows
        // that the door has acted. Starting below 450, it has time to do so within 500 steps.
        for (int32_t i = 0; i < 500 && door->GetSpawnCountdown() < 1200; ++i) door->Process();
        if (c.comesBack) {
            EXPECT_EQ(PedsAlive(), peds + 1) << c.name;
            EXPECT_EQ(door->GetEnteredState(), cDoorAttractor::kNobodyEntered);
            EXPECT_EQ(door->GetState(), cDoorAttractor::kInside) << c.name << ": open for it, it stands inside";
            EXPECT_EQ(player.Spawner().SpawnDoor(), nullptr);
        } else {
            EXPECT_EQ(PedsAlive(), peds) << c.name << ": nobody comes back out";
            // With no matching ped to send, the door does not make one itself but leaves itself
            // with the player's spawner.
            EXPECT_EQ(player.Spawner().SpawnDoor(), door) << c.name << ": the population sends a random ped";
        }
        // The spawner may point at this door, so the pointer is cleared before the door is
        // deleted.
        player.Spawner().SetSpawnDoor(nullptr);
        ProcessLists().ClearProcessLists();
        ProcessLists().RunDeferredDeletes();
        DestroyPlayers();
    }
}

TEST_F(AttractorKindsTest, ADoorReleasingItsUserClosesAndShowsIt) {
    auto* door = new cDoorAttractor();
    cTestPed& user = MakePed();
    door->ReservePlace(user);
    // Collision and openness are set by hand to stand for a use broken off midway, with the user
    // hidden and the door partly open.
    user.SetCollidable(false);
    door->SetOpenness(1000);
    door->ReleaseUser(user);
    EXPECT_TRUE(user.StateBits() & cEntity::kStateCollidable);
    EXPECT_EQ(door->GetState(), cDoorAttractor::kClosingAfterRelease);
    // The door shuts over several Process calls, as openness climbs from 1000 back to 4096.
    for (int32_t i = 0; i < 100 && door->GetState() != cDoorAttractor::kClosed; ++i) door->Process();
    EXPECT_EQ(door->GetState(), cDoorAttractor::kClosed);
    EXPECT_EQ(door->GetOpenness(), 4096);
    EXPECT_FALSE(door->IsWaiting());
    // Go has no effect on a closed door; it cannot be stored up for the next user.
    door->Go();
    EXPECT_FALSE(door->IsWaiting()) << "closed is no waiting state";
    door->SetState(cDoorAttractor::kInside);
    EXPECT_TRUE(door->IsWaiting());
    delete door;
    delete &user;
}

}  // namespace
