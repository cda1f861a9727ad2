// The daily routine of an ambient ped: an idle ped near a bench and a
// parked car taking them in turn by the choice counters; a wanted level of
// 4 stopping every routine at its next timer expiry; a friend group handed
// to the next member when its leader goes, and one that leaves its leader
// to his routine and to the task after it; a seated ped getting out once
// its vehicle is slow and then wandering from where it stands; and the
// routine's end with its ped.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ai/DailyRoutine.h"
#include "engine/ai/DriveAsCloseAsPossible.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/NewGetInVehicle.h"
#include "engine/ai/UseAttractor.h"
#include "engine/ai/WanderPath.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Attractors.h"
#include "engine/peds/Collective.h"
#include "engine/peds/DoorAttractor.h"
#include "engine/peds/Player.h"
#include "engine/peds/QueueAttractor.h"
#include "tests/engine/ai/ExitCarWorld.h"

namespace {

using namespace exit_world;

// The task a routine wraps: it runs until it is taken away.
class cEndlessTask : public tTaggedTask<kTaskTypeOther, 901> {
public:
    cEndlessTask() : tTaggedTask(kTaskOptionsCommon) {}
};

// A wrapped wanderer heading for a point.
class cHeadingTask : public cEndlessTask {
public:
    cHeadingTask(int32_t x, int32_t y) { mPoint.SetPosition(x, y, 0); }
    const sAITarget* GetMoveTarget() const override { return &mPoint; }

private:
    sAITarget mPoint;
};

class DailyRoutineTest : public cExitWorldTest {
protected:
    // A seat spot; its permission row lets the routine's search category
    // use it.
    static constexpr int32_t kBenchType = 3;

    void SetUp() override {
        cExitWorldTest::SetUp();
        SetFrameCounter(1000);
        mPlayer = &PlacePlayer(0, {0, Units(-60), 0});
        if (CollectivePool().Capacity() == 0) CreateCollectivePool();
    }
    void TearDown() override {
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        for (cAttractor* attractor : mAttractors) attractor->Delete(true);
        mAttractors.clear();
        cExitWorldTest::TearDown();
    }

    cDailyRoutine& Routine(uint32_t activity, iAITask* wrapped = new cEndlessTask) {
        auto* routine = new cDailyRoutine(activity, wrapped);
        EXPECT_NE(routine, nullptr);
        mTasks.push_back(routine);
        return *routine;
    }
    void Forget(iAITask& task) { std::erase(mTasks, &task); }
    // A parked ambient car, alive and in the world as the searches want.
    cFlammableCar& ParkedCar() {
        cFlammableCar& car = MakeCar();
        car.SetAlive();
        car.SetEnabled(true);
        // The searches allow vehicles up to twice their half height above
        // the ped; the rig's car has none of its own.
        const sFixedVector half = car.GetHalfExtents();
        car.SetHalfExtents({half.x, half.y, Units(1)});
        return car;
    }
    cAttractor& Bench(const sFixedVector& at) {
        cAttractor* bench = CreateAttractorOfType(kBenchType);
        EXPECT_NE(bench, nullptr);
        bench->SetType(kBenchType);
        bench->SetPosition(at);
        mAttractors.push_back(bench);
        return *bench;
    }
    // A ped standing at position, facing +y.
    cExitPed& StandingPed(const sFixedVector& at) {
        cExitPed& ped = MakePed();
        ped.SetPosition(at);
        ped.SetHeading(0);
        return ped;
    }
    // One frame of the routine and of the ped's attractor timers, which
    // the ped's own update counts down.
    sTaskResult RoutineStep(cDailyRoutine& routine, cPed& ped) {
        const sTaskResult result = Step(routine, ped);
        ped.UpdateAttractorTimers(*mRecord);
        return result;
    }
    // Steps until the routine's activity is not the one it had (at most
    // frames steps); the number of steps taken.
    int32_t StepUntilActivityChanges(cDailyRoutine& routine, cPed& ped, int32_t frames = 1000) {
        const uint32_t from = routine.Activity();
        for (int32_t i = 1; i <= frames; ++i) {
            EXPECT_EQ(RoutineStep(routine, ped).remove, 0);
            if (routine.Activity() != from) return i;
        }
        return frames + 1;
    }
    void DropCar(cVehicle& car) {
        Forget(car);
        car.Delete(false);
        ProcessLists().RunDeferredDeletes();
    }
    using cExitWorldTest::Forget;

    cPlayer* mPlayer = nullptr;
    std::vector<iAITask*> mTasks;
    std::vector<cAttractor*> mAttractors;
};

TEST_F(DailyRoutineTest, AnIdlePedTakesTheParkedCarAndTheBenchInTurnLeastTakenFirst) {
    cExitPed& ped = StandingPed({0, Units(-12), 0});
    Bench({0, Units(-6), 0});
    ParkedCar();
    cDailyRoutine& routine = Routine(cDailyRoutine::kIdleOnFoot);

    EXPECT_EQ(StepUntilActivityChanges(routine, ped), 240) << "the first decision at the timer's expiry";
    EXPECT_EQ(routine.Activity(), cDailyRoutine::kGetIntoVehicle) << "all counters 0: the vehicle first";
    EXPECT_EQ(routine.ChoiceCount(cDailyRoutine::kOptionVehicle), 1);
    const auto* getIn = dynamic_cast<const cNewGetInVehicle*>(routine.SubTask());
    ASSERT_NE(getIn, nullptr);
    EXPECT_EQ(getIn->Options(), cDailyRoutine::kGetInOptions);

    // The car is taken away before the ped reaches it: back to deciding,
    // then wandering; a car parks there again.
    DropCar(*static_cast<cVehicle*>(routine.Vehicle()));
    EXPECT_EQ(routine.Vehicle(), nullptr);
    Step(routine, ped);
    EXPECT_EQ(routine.Activity(), cDailyRoutine::kDecide);
    EXPECT_EQ(routine.Timer(), cDailyRoutine::kStartTimer);
    Step(routine, ped);
    EXPECT_EQ(routine.Activity(), cDailyRoutine::kWanderOnFoot);
    ParkedCar();

    // Then each option in turn by its counter: the bench as attractor A,
    // the car (which a finished use looks for first), the bench as
    // attractor B.
    struct sTurn {
        uint32_t activity;
        uint8_t counts[3];
    };
    const sTurn turns[] = {
        {cDailyRoutine::kUseAttractorA, {1, 1, 0}},
        {cDailyRoutine::kGetIntoVehicle, {2, 1, 0}},
        {cDailyRoutine::kUseAttractorB, {2, 1, 1}},
    };
    for (const sTurn& turn : turns) {
        SCOPED_TRACE(turn.activity);
        // Off the last option, through wandering (which ends at once on this
        // ground without a path network) and deciding, to the next option.
        const auto isOption = [](uint32_t activity) { return activity <= cDailyRoutine::kUseAttractorB; };
        const uint32_t from = routine.Activity();
        bool left = !isOption(from);
        for (int32_t frame = 0; frame < 2000 && !(left && isOption(routine.Activity())); ++frame) {
            ASSERT_EQ(Step(routine, ped).remove, 0);
            if (routine.Activity() != from) left = true;
        }
        EXPECT_EQ(routine.Activity(), turn.activity);
        for (size_t option = 0; option < 3; ++option) EXPECT_EQ(routine.ChoiceCount(option), turn.counts[option]);
        if (turn.activity != cDailyRoutine::kGetIntoVehicle) {
            const auto* use = dynamic_cast<const cUseAttractor*>(routine.SubTask());
            ASSERT_NE(use, nullptr) << "on foot the attractor is walked to directly";
            EXPECT_EQ(routine.Timer(), cDailyRoutine::kAttractorTimer);
        } else if (auto* car = static_cast<cVehicle*>(routine.Vehicle())) {
            // A finished use looks for a vehicle before anything else; this
            // one goes before the ped gets in, and another parks there once
            // the bench's cooldown on the ped has passed.
            DropCar(*car);
            const sProcessContext record(2);
            for (int32_t frame = 0; frame < cUseAttractor::kReleaseCooldown; ++frame) ped.UpdateAttractorTimers(record);
            ParkedCar();
        }
    }
}

TEST_F(DailyRoutineTest, OnFootTheAttractorsCategoryRowsDecideWhetherItIsTakenAsAOrB) {
    // On foot attractor A is looked for as category 4 and attractor B as
    // category 8 (rows 5 and 6).
    struct sCase {
        int32_t type;
        uint32_t activity;
    };
    const sCase cases[] = {
        {4, cDailyRoutine::kUseAttractorB},   // rows 3, 6, 7, 8
        {1, cDailyRoutine::kUseAttractorA},   // rows 4, 5, 6, 8: both, A first
        {2, cDailyRoutine::kIdleOnFoot},      // no row: never taken
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.type);
        cExitPed& ped = StandingPed({Units(40) * static_cast<int32_t>(mAttractors.size()), Units(-30), 0});
        cAttractor* spot = CreateAttractorOfType(c.type);
        ASSERT_NE(spot, nullptr);
        spot->SetType(c.type);
        spot->SetPosition({ped.GetPosition().x, Units(-26), 0});
        mAttractors.push_back(spot);
        cDailyRoutine& routine = Routine(cDailyRoutine::kIdleOnFoot);
        for (int32_t i = 0; i < cDailyRoutine::kStartTimer; ++i) RoutineStep(routine, ped);
        EXPECT_EQ(routine.Activity(), c.activity);
        if (c.activity == cDailyRoutine::kIdleOnFoot) continue;
        const auto* use = dynamic_cast<const cUseAttractor*>(routine.SubTask());
        ASSERT_NE(use, nullptr);
    }
}

TEST_F(DailyRoutineTest, WantedLevelFourStopsEveryRoutineAtItsNextTimerExpiry) {
    cFlammableCar& car = ParkedCar();
    car.SetVelocity({0, Units(10), 0});
    cExitPed& seated = SeatedPed(car, 1);
    cExitPed& walker = StandingPed({Units(20), Units(-30), 0});
    cExitPed& idler = StandingPed({Units(-20), Units(-30), 0});
    struct sCase {
        const char* name;
        cPed* ped;
        uint32_t activity;
    };
    const sCase cases[] = {
        {"seated", &seated, cDailyRoutine::kStaySeated},
        {"wandering", &walker, cDailyRoutine::kWanderOnFoot},
        {"idling", &idler, cDailyRoutine::kIdleOnFoot},
        {"using an attractor", &idler, cDailyRoutine::kUseAttractor},
    };
    mPlayer->Wanted().SetLevel(4, false, false);
    ASSERT_EQ(mPlayer->Wanted().GetEffectiveLevel(), 4);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cDailyRoutine& routine = Routine(c.activity);
        for (int32_t i = 1; i < cDailyRoutine::kStartTimer; ++i) ASSERT_EQ(Step(routine, *c.ped).remove, 0) << i;
        EXPECT_TRUE(Ended(Step(routine, *c.ped), 0));
    }

    mPlayer->Wanted().SetLevel(3, false, true);
    cDailyRoutine& calm = Routine(cDailyRoutine::kStaySeated);
    for (int32_t i = 0; i < 2 * cDailyRoutine::kStartTimer; ++i) ASSERT_EQ(Step(calm, seated).remove, 0);
}

TEST_F(DailyRoutineTest, WhenTheLeaderGoesTheNextMemberLeadsWithAFreshRoutineAndTheFriendAttractor) {
    cExitPed& leader = StandingPed({0, Units(-30), 0});
    cExitPed& friend1 = StandingPed({Units(2), Units(-30), 0});
    cDailyRoutine& routine = Routine(cDailyRoutine::kIdleOnFoot);
    for (int32_t i = 0; i < cDailyRoutine::kStartTimer; ++i) Step(routine, leader);

    cCollective* group = routine.FriendGroup();
    cAttractor* attractor = routine.FriendAttractor();
    ASSERT_NE(group, nullptr) << "an idle ped in no group gathers one";
    ASSERT_NE(attractor, nullptr);
    EXPECT_TRUE(routine.IsReclaimable());
    EXPECT_EQ(group->GetLeader(), &leader);
    EXPECT_EQ(attractor->GetType(), cDailyRoutine::kFriendAttractorType);
    EXPECT_EQ(EntityAttachments().FindPartner(*attractor), &leader);
    EXPECT_EQ(leader.GetGaitOverride(), cPed::kGaitOverrideWalk);
    EXPECT_EQ(GatheringAttractorCount(), 1);
    ASSERT_TRUE(group->AddMember(friend1));

    // The leader is deleted with its tasks: the routine's OnDelete runs.
    Forget(routine);
    ASSERT_TRUE(leader.GiveTask(&routine, cTaskManager::kPrimarySlot, true));
    std::erase(mPeds, &leader);
    leader.Delete(true);

    ASSERT_EQ(friend1.GetCollective(), group) << "the group goes on";
    EXPECT_EQ(group->GetLeader(), &friend1);
    EXPECT_EQ(group->GetMemberPlace(friend1), 0);
    const auto* fresh = dynamic_cast<const cDailyRoutine*>(friend1.GetActiveTask());
    ASSERT_NE(fresh, nullptr) << "the new leader's primary slot";
    EXPECT_EQ(fresh->Activity(), cDailyRoutine::kDecide);
    EXPECT_EQ(fresh->SubTask(), nullptr);
    EXPECT_EQ(fresh->FriendGroup(), group);
    EXPECT_EQ(fresh->FriendAttractor(), attractor);
    EXPECT_EQ(EntityAttachments().FindPartner(*attractor), &friend1);
    EXPECT_EQ(static_cast<cQueueAttractor*>(attractor)->GetServer(), &friend1);
    EXPECT_FALSE(attractor->IsDying());

    // The last member going dissolves the group and removes the attractor.
    friend1.GetTaskList()->AbortAll();
    ProcessLists().RunDeferredDeletes();
    EXPECT_EQ(friend1.GetCollective(), nullptr);
    EXPECT_EQ(GatheringAttractorCount(), 0);
}

// Run from the ped's own primary slot, as the game runs it: the group the
// routine gathers at a decision leaves its leader to the routine, which goes
// on to the bench the same decision took; a task given to him later takes
// his slot, and his leaving the group does not idle him out of it.
TEST_F(DailyRoutineTest, TheFriendGroupItGathersLeavesItsLeaderToTheRoutineAndToTheTaskAfterIt) {
    cExitPed& ped = StandingPed({0, Units(-12), 0});
    Bench({0, Units(-6), 0});
    auto* routine = new cDailyRoutine(cDailyRoutine::kIdleOnFoot, new cEndlessTask);
    ASSERT_TRUE(ped.GiveTask(routine, cTaskManager::kPrimarySlot, true));
    cTaskManager& tasks = *ped.GetTaskList();
    const auto running = [&tasks](const sTaskTypeTag& tag) -> iAITask* {
        iAITask* root = tasks.RunningRoot(cTaskManager::kPrimarySlot);
        return root != nullptr ? root->FindInChain(&tag) : nullptr;
    };
    // A few frames past the decision, for an order the group gave to come
    // into the slot.
    for (int32_t frame = 0; frame < cDailyRoutine::kStartTimer + 4; ++frame) {
        sProcessContext record(2);
        tasks.Process(record);
        ped.UpdateAttractorTimers(record);
    }
    ASSERT_EQ(running(cDailyRoutine::kTypeTag), routine) << "the routine still holds his slot";
    EXPECT_EQ(tasks.PendingRoot(cTaskManager::kPrimarySlot), nullptr);
    ASSERT_NE(routine->FriendGroup(), nullptr);
    EXPECT_EQ(routine->FriendGroup()->GetLeader(), &ped);
    EXPECT_EQ(ped.GetCollective(), routine->FriendGroup());
    EXPECT_EQ(routine->Activity(), cDailyRoutine::kUseAttractorA) << "the option of the same decision";
    EXPECT_NE(running(cUseAttractor::kTypeTag), nullptr);
    EXPECT_EQ(GatheringAttractorCount(), 1);

    ASSERT_TRUE(ped.GiveTask(new cEndlessTask, cTaskManager::kPrimarySlot, true));
    for (int32_t frame = 0; frame < 2; ++frame) {
        sProcessContext record(2);
        tasks.Process(record);
    }
    EXPECT_NE(running(cEndlessTask::kTypeTag), nullptr) << "the new task runs";
    EXPECT_EQ(running(cDailyRoutine::kTypeTag), nullptr);
    EXPECT_EQ(ped.GetCollective(), nullptr) << "he alone was in it: the group is dissolved";
    ProcessLists().RunDeferredDeletes();
    EXPECT_EQ(GatheringAttractorCount(), 0);
}

TEST_F(DailyRoutineTest, ASeatedPedGetsOutOnceItsVehicleIsSlowAndThenWandersFromWhereItStands) {
    cFlammableCar& car = ParkedCar();
    cExitPed& ped = SeatedPed(car, 0);
    cDailyRoutine& routine = Routine(cDailyRoutine::kStaySeated);
    car.SetVelocity({0, Units(5.5), 0});
    for (int32_t i = 0; i < 300; ++i) Step(routine, ped);
    EXPECT_EQ(routine.Activity(), cDailyRoutine::kStaySeated) << "faster than 5.0 the ped stays";

    car.SetVelocity({0, Units(4.5), 0});
    Step(routine, ped);
    EXPECT_EQ(routine.Activity(), cDailyRoutine::kGetOut);
    ASSERT_NE(dynamic_cast<const cExitCar*>(routine.SubTask()), nullptr);
    car.SetVelocity({0, 0, 0});
    EXPECT_LE(StepUntilActivityChanges(routine, ped, 400), 400);

    EXPECT_EQ(ped.GetVehicle(), nullptr);
    EXPECT_EQ(routine.Activity(), cDailyRoutine::kWanderOnFoot);
    EXPECT_EQ(routine.Timer(), cDailyRoutine::kSettleTimer);
    const auto* wander = dynamic_cast<const cWanderPath*>(routine.SubTask());
    ASSERT_NE(wander, nullptr);
    EXPECT_EQ(wander->PreviousX(), ped.GetPosition().x) << "no home stored: from where it stands";
    EXPECT_EQ(wander->PreviousY(), ped.GetPosition().y);
    EXPECT_EQ(routine.HomeX(), 0);
    EXPECT_EQ(routine.HomeY(), 0);
}

// Only the stay-seated flag keeps a seated ped in a standing car: a ped a
// script holds without it gets out as any other (the script's own orders
// to get out come on top), and once the flag is cleared the flagged one
// gets out too.
TEST_F(DailyRoutineTest, OnlyTheStaySeatedFlagKeepsAPedInAStandingCar) {
    struct sCase {
        const char* name;
        bool staysSeated;
        uint32_t after;
    };
    const sCase cases[] = {
        {"held by a script", false, cDailyRoutine::kGetOut},
        {"held in his seat", true, cDailyRoutine::kStaySeated},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cFlammableCar& car = ParkedCar();
        cExitPed& ped = SeatedPed(car, 0);
        ped.PinForScript();
        ped.SetStaysSeated(c.staysSeated);
        cDailyRoutine& routine = Routine(cDailyRoutine::kStaySeated);
        car.SetVelocity({0, 0, 0});
        for (int32_t i = 0; i < 300 && routine.Activity() == cDailyRoutine::kStaySeated; ++i) Step(routine, ped);
        EXPECT_EQ(routine.Activity(), c.after);
        if (c.after == cDailyRoutine::kStaySeated) {
            EXPECT_EQ(ped.GetVehicle(), &car);
            ped.SetStaysSeated(false);
            Step(routine, ped);
            EXPECT_EQ(routine.Activity(), cDailyRoutine::kGetOut) << "let go of his seat";
        }
        ped.ReleaseFromScript();
    }
}

TEST_F(DailyRoutineTest, ASeatedPedUsesAnAttractorThroughADriveAsCloseAsPossible) {
    cFlammableCar& car = ParkedCar();
    cExitPed& ped = SeatedPed(car, 0);
    Bench({0, Units(20), 0});
    cDailyRoutine& routine = Routine(cDailyRoutine::kDriveAround);
    // The first choice is the vehicle (a seated ped finds its own car by
    // its driver's type), which a seated ped cannot get into; the next is
    // the bench.
    for (int32_t i = 0; i < 600 && routine.Activity() != cDailyRoutine::kUseAttractorA; ++i) Step(routine, ped);
    ASSERT_EQ(routine.Activity(), cDailyRoutine::kUseAttractorA);
    EXPECT_EQ(routine.ChoiceCount(cDailyRoutine::kOptionVehicle), 1);
    EXPECT_EQ(routine.ChoiceCount(cDailyRoutine::kOptionAttractorA), 1);
    const auto* drive = dynamic_cast<const cDriveAsCloseAsPossible*>(routine.SubTask());
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->Target().GetRadius(), cDailyRoutine::kAttractorStandOff);
    EXPECT_EQ(drive->Target().GetPosition().y, Units(20));
    EXPECT_NE(dynamic_cast<const cUseAttractor*>(drive->FollowUp()), nullptr);
}

// A ped held in his seat (a script's driver whose car does its own driving)
// is never driven to the bench the free one drives to: that drive ends
// with him out of the car.
TEST_F(DailyRoutineTest, APedHeldInHisSeatIsNotDrivenToAnAttractor) {
    cFlammableCar& car = ParkedCar();
    cExitPed& ped = SeatedPed(car, 0);
    ped.PinForScript();
    ped.SetStaysSeated(true);
    Bench({0, Units(20), 0});
    cDailyRoutine& routine = Routine(cDailyRoutine::kDriveAround);
    for (int32_t i = 0; i < 4 * cDailyRoutine::kStartTimer; ++i) {
        ASSERT_EQ(Step(routine, ped).remove, 0);
        ASSERT_NE(routine.Activity(), cDailyRoutine::kUseAttractorA) << "frame " << i;
        ASSERT_NE(routine.Activity(), cDailyRoutine::kUseAttractorB) << "frame " << i;
        ASSERT_EQ(dynamic_cast<const cDriveAsCloseAsPossible*>(routine.SubTask()), nullptr) << "frame " << i;
    }
    EXPECT_GT(routine.ChoiceCount(cDailyRoutine::kOptionVehicle), 1) << "his own car is still found";
    EXPECT_EQ(routine.ChoiceCount(cDailyRoutine::kOptionAttractorA), 0);
    EXPECT_EQ(routine.ChoiceCount(cDailyRoutine::kOptionAttractorB), 0);
    EXPECT_EQ(ped.GetVehicle(), &car);
    ped.SetStaysSeated(false);
    ped.ReleaseFromScript();
}

// The routine's searches are of kind 2 with the category apart: from a
// vehicle such a search calls everything it finds near (within 40.0), on
// foot or for another kind only within 10.0.
TEST_F(DailyRoutineTest, ASeatedKindTwoSearchCallsAnAttractorNearWithinFortyUnits) {
    cFlammableCar& car = ParkedCar();
    cExitPed& seated = SeatedPed(car, 0);
    cExitPed& standing = StandingPed(car.GetPosition());
    const sFixedVector at = car.GetPosition();
    cAttractor& bench = Bench({at.x, at.y + Units(20), at.z});
    struct sCase {
        const char* name;
        cPed* ped;
        int32_t kind;
        bool near;
    };
    const sCase cases[] = {
        {"seated, kind 2", &seated, 2, true},
        {"seated, kind 3", &seated, 3, false},
        {"on foot, kind 2", &standing, 2, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Category 7 (rows 2 and 3) may use the bench's type, category 3
        // (row 3) may not: the category alone decides.
        bool near = !c.near;
        EXPECT_EQ(c.ped->FindAttractor(c.kind, 7, near, true), &bench);
        EXPECT_EQ(near, c.near);
        EXPECT_EQ(c.ped->FindAttractor(c.kind, 3, near, true), nullptr);
    }
}

TEST_F(DailyRoutineTest, ADriverFindingItsOwnCarDoesNotStopItAndDrivesOn) {
    cFlammableCar& car = ParkedCar();
    cExitPed& ped = SeatedPed(car, 0);
    cDailyRoutine& routine = Routine(cDailyRoutine::kDriveAround);
    // Each decision takes the car the ped drives (the only option); it
    // cannot be got into from the seat, so the ped decides again and
    // cruises on.
    for (int32_t decision = 1; decision <= 4; ++decision) {
        SCOPED_TRACE(decision);
        while (routine.Timer() > 1) ASSERT_EQ(Step(routine, ped).remove, 0);
        ASSERT_EQ(Step(routine, ped).remove, 0);
        EXPECT_EQ(routine.ChoiceCount(cDailyRoutine::kOptionVehicle), decision);
        EXPECT_EQ(routine.Vehicle(), &car);
        for (cTaskManager* tasks : {car.GetTaskList(), ped.GetTaskList()}) {
            ASSERT_NE(tasks, nullptr);
            EXPECT_EQ(tasks->PendingRoot(cTaskManager::kSecondarySlot), nullptr) << "no stop for its own driver";
            EXPECT_EQ(tasks->RunningRoot(cTaskManager::kSecondarySlot), nullptr);
        }
        Step(routine, ped);
        EXPECT_EQ(routine.Activity(), cDailyRoutine::kDriveAround);
        EXPECT_NE(routine.SubTask(), nullptr) << "the cruise again";
    }
}

// A player who gets in at the wheel of the car a ped walks up to keeps it:
// the ped's get-in would pull him out of it and drive off, so the ped gives
// the car up and decides afresh. A car the player only stands by is still
// the ped's to take.
TEST_F(DailyRoutineTest, APedGivesUpTheCarItWalksUpToOnceAPlayerSitsInIt) {
    cExitPed& ped = StandingPed({0, Units(-12), 0});
    cFlammableCar& car = ParkedCar();
    cDailyRoutine& routine = Routine(cDailyRoutine::kIdleOnFoot);
    ASSERT_EQ(StepUntilActivityChanges(routine, ped), 240);
    ASSERT_EQ(routine.Activity(), cDailyRoutine::kGetIntoVehicle);
    ASSERT_EQ(routine.Vehicle(), &car);

    mPlayer->SetPosition({car.GetPosition().x + Units(2), car.GetPosition().y, 0});
    ASSERT_EQ(Step(routine, ped).remove, 0);
    EXPECT_EQ(routine.Activity(), cDailyRoutine::kGetIntoVehicle) << "the player only stands by it";
    EXPECT_NE(dynamic_cast<const cNewGetInVehicle*>(routine.SubTask()), nullptr);

    SitIn(car, *mPlayer, 0);
    ASSERT_TRUE(car.IsPlayersVehicle());
    ASSERT_EQ(Step(routine, ped).remove, 0);
    EXPECT_EQ(routine.Activity(), cDailyRoutine::kDecide);
    EXPECT_EQ(routine.Timer(), cDailyRoutine::kStartTimer);
    EXPECT_EQ(routine.Vehicle(), nullptr) << "not his to take again";
    EXPECT_EQ(dynamic_cast<const cNewGetInVehicle*>(routine.SubTask()), nullptr);
    EXPECT_EQ(car.Seats().GetOccupant(0), mPlayer);
    EXPECT_EQ(ped.GetVehicle(), nullptr);
    Step(routine, ped);
    EXPECT_EQ(routine.Activity(), cDailyRoutine::kWanderOnFoot);
}

TEST_F(DailyRoutineTest, ADoorTakenAsAttractorARecordsThePedThatWentIn) {
    cExitPed& ped = StandingPed({0, Units(-30), 0});
    cAttractor* made = CreateAttractorOfType(10);
    auto* door = dynamic_cast<cDoorAttractor*>(made);
    ASSERT_NE(door, nullptr);
    door->SetType(10);
    door->SetPosition({0, Units(-24), 0});
    mAttractors.push_back(door);
    cDailyRoutine& routine = Routine(cDailyRoutine::kIdleOnFoot);
    EXPECT_EQ(StepUntilActivityChanges(routine, ped), 240);
    ASSERT_EQ(routine.Activity(), cDailyRoutine::kUseAttractorA);
    EXPECT_EQ(door->GetEnteredPed(), &ped);
    EXPECT_EQ(door->GetEnteredState(), cDoorAttractor::kPedEntered);
}

TEST_F(DailyRoutineTest, AWanderPutAsideForABenchLeavesItsPointAsTheHome) {
    cExitPed& ped = StandingPed({0, Units(-12), 0});
    Bench({0, Units(-6), 0});
    cDailyRoutine& routine = Routine(cDailyRoutine::kWanderOnFoot, new cHeadingTask(Units(5), Units(-7)));
    EXPECT_EQ(StepUntilActivityChanges(routine, ped), 240);
    EXPECT_EQ(routine.Activity(), cDailyRoutine::kUseAttractorA);
    EXPECT_EQ(routine.HomeX(), Units(5));
    EXPECT_EQ(routine.HomeY(), Units(-7));

    // The next wander on foot starts from the home, not from the bench.
    for (int32_t round = 0; round < 8 && routine.Activity() != cDailyRoutine::kWanderOnFoot; ++round) {
        StepUntilActivityChanges(routine, ped, 2000);
    }
    ASSERT_EQ(routine.Activity(), cDailyRoutine::kWanderOnFoot);
    const auto* wander = dynamic_cast<const cWanderPath*>(routine.SubTask());
    ASSERT_NE(wander, nullptr);
    EXPECT_EQ(wander->PreviousX(), Units(5));
    EXPECT_EQ(wander->PreviousY(), Units(-7));
}

TEST_F(DailyRoutineTest, ADecisionInAVehicleDrivesAroundAtTheWheelAndStaysSeatedElsewhere) {
    struct sCase {
        int32_t seat;
        uint32_t activity;
    };
    const sCase cases[] = {{0, cDailyRoutine::kDriveAround}, {1, cDailyRoutine::kStaySeated}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.seat);
        cFlammableCar& car = ParkedCar();
        car.SetCruiseSpeed(0);
        cExitPed& ped = SeatedPed(car, c.seat);
        cDailyRoutine& routine = Routine(cDailyRoutine::kDecide, nullptr);
        Step(routine, ped);
        EXPECT_EQ(routine.Activity(), c.activity);
        if (c.activity != cDailyRoutine::kDriveAround) {
            EXPECT_EQ(routine.SubTask(), nullptr);
            continue;
        }
        EXPECT_NE(routine.SubTask(), nullptr) << "the road wanderer";
        EXPECT_GE(car.GetCruiseSpeed(), 6) << "between cruise levels 2 and 3";
        EXPECT_LE(car.GetCruiseSpeed(), 14);
        EXPECT_TRUE(car.IsAwake());
    }
}

// Moved out of the driver's seat while he drives around (another takes the
// wheel, as a script seats the player), the ped stops steering the car and
// stays seated; the car keeps the place its new driver has it at.
TEST_F(DailyRoutineTest, ADriverMovedOutOfTheWheelStopsDrivingTheCarAndStaysSeated) {
    cFlammableCar& car = ParkedCar();
    cExitPed& ped = SeatedPed(car, 0);
    cDailyRoutine& routine = Routine(cDailyRoutine::kDecide, nullptr);
    Step(routine, ped);
    ASSERT_EQ(routine.Activity(), cDailyRoutine::kDriveAround);
    ASSERT_NE(routine.SubTask(), nullptr);
    car.Seats().Vacate(0);
    SitIn(car, ped, 1);
    cExitPed& driver = SeatedPed(car, 0);
    const sFixedVector at = car.GetPosition();
    Step(routine, ped);
    EXPECT_EQ(routine.Activity(), cDailyRoutine::kStaySeated);
    EXPECT_EQ(routine.SubTask(), nullptr) << "the cruise goes";
    for (int32_t i = 0; i < 30; ++i) Step(routine, ped);
    EXPECT_EQ(car.GetPosition().x, at.x);
    EXPECT_EQ(car.GetPosition().y, at.y);
    EXPECT_EQ(car.Seats().GetOccupant(0), &driver);
}

TEST_F(DailyRoutineTest, TheRoutineEndsSucceededWithItsPedAndResetDecidesAfresh) {
    cExitPed& ped = StandingPed({0, Units(-30), 0});
    cDailyRoutine& routine = Routine(cDailyRoutine::kIdleOnFoot);
    for (int32_t i = 0; i < cDailyRoutine::kStartTimer; ++i) Step(routine, ped);
    ASSERT_NE(routine.FriendGroup(), nullptr);

    sTaskContext context;
    context.ped = &ped;
    routine.Reset(context);
    EXPECT_EQ(routine.Activity(), cDailyRoutine::kDecide);
    EXPECT_EQ(routine.Timer(), cDailyRoutine::kSettleTimer);
    EXPECT_EQ(routine.FriendGroup(), nullptr) << "no member to lead: the group is dissolved";
    EXPECT_FALSE(routine.IsReclaimable());
    for (size_t option = 0; option < 3; ++option) EXPECT_EQ(routine.ChoiceCount(option), 0);

    ped.SetHealth(0);
    EXPECT_TRUE(Ended(Step(routine, ped), 1));
}

}  // namespace
