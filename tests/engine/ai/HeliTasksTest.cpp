// The helicopter tasks run by hand: the police helicopter's hunt (the height
// floor over its target, the pursuit legs, the settling, the one marksman
// it boards, leaving and clean-up) and the hover at a height and heading
// with the vehicles' way of giving it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/ai/GotoTargetInVehicle.h"
#include "engine/ai/HeliEnforcerWanderRoads.h"
#include "engine/ai/HeliHover.h"
#include "engine/ai/Kill.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/EntityAttachments.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/EntityPools.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/ai/PedTaskFixture.h"
#include "tests/engine/peds/AIFileBytes.h"

namespace {

// World units as 12-bit fixed point, 4096 to the unit. The cast cuts towards zero, so U(7.99) is
// 32727, still 41 short of U(8).
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }
[[maybe_unused]] constexpr int32_t kHeliTypeId = 44;

// A helicopter as the tasks see it: a vehicle of the helicopter's class
// that the test places by hand.
class cTestHeli : public cVehicle {
public:
    // Starts alive and on screen: a dead helicopter ends the hunt on the spot, and the settling
    // count runs on screen only.
    cTestHeli() : cVehicle(4, 0, kHeliTypeId) {
        SetAlive();
        SetOnScreen(true);
    }
    void Render(const cBaseCam&) override {}
};

// A task that ends as it is told on its first step.
class cEndingLeg : public tTaggedTask<kTaskTypeOther, 99> {
public:
    // Outcome 0 is a failed leg, which sends the hunt to its leaving state.
    explicit cEndingLeg(uint8_t outcome) : tTaggedTask(0), mOutcome(outcome) {}
    void Process(sTaskContext&, sTaskResult& result) override {
        // Both flags are set in one step, so the parent takes the leg off within the step that ran
        // it.
        result.finished = 1;
        result.outcome = mOutcome;
        result.remove = 1;
    }

private:
    uint8_t mOutcome;
};

// An end needs both flags: a result that is finished but not to be removed does not count.
bool Ended(const sTaskResult& result) { return result.finished != 0 && result.remove != 0; }

// Keeps a wanted player plus the helicopters and tasks of a test, and takes them down in an order
// that lets the tasks let go of what they point at.
class HeliTasksTest : public PedTaskTest {
protected:
    void SetUp() override {
        PedTaskTest::SetUp();
        // A fixed seed makes the random draws of a test the same on each run.
        SeedRandomStreams(0);
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        mPlayer->SetPosition({0, 0, 0});
        mPlayer->SetPedFlags(mPlayer->PedFlags() | 1u);
        // The hunt ends as soon as its target is no longer wanted, so the player needs a level
        // above 0 before a task is stepped.
        mPlayer->Wanted().SetLevel(2, false, false);
    }
    // The order matters. Tasks go first, while the player and the helicopters they refer to still
    // exist; a deleted hunt detaches its gunner and queues it for removal. The helicopters follow,
    // then the queue is run, and the players go last before the base fixture.
    void TearDown() override {
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        for (cTestHeli* heli : mHelis) {
            heli->Tasks().AbortAll();
            heli->Delete(true);
        }
        mHelis.clear();
        ProcessLists().RunDeferredDeletes();
        StaticAINodes().Clear();
        DestroyPlayers();
        PedTaskTest::TearDown();
    }

    // The fixture owns the helicopter until TearDown. The list holds pointers, so a reference
    // handed out earlier stays good when later calls make the list grow.
    cTestHeli& MakeHeli(const sFixedVector& at) {
        auto* heli = new cTestHeli;
        heli->SetPosition(at);
        mHelis.push_back(heli);
        return *heli;
    }
    // TearDown deletes what is passed here, so a task that a parent or a task list already holds
    // must not be passed too, or it would be deleted twice. Tests that delete a task themselves
    // call Disown first.
    template <class T>
    T& Own(T* task) {
        // A fatal assertion needs a function returning void, hence the non-fatal form.
        EXPECT_NE(task, nullptr);
        mTasks.push_back(task);
        return *task;
    }
    // The task is deleted by its holder or its parent from here on.
    void Disown(iAITask* task) { std::erase(mTasks, task); }

    // The caller keeps the record to read back what the task asked for, such as throttle, yaw or
    // the pursuit mark. With mayFinish false a task that has reached its goal goes on instead of
    // ending.
    static sTaskResult Step(iAITask& task, cVehicle& heli, sProcessContext& record, bool mayFinish = true) {
        return StepVehicleTask(task, heli, record, mayFinish);
    }
    static sTaskResult Step(iAITask& task, cVehicle& heli) {
        // A new record for the step, so no request of the step before carries over.
        sProcessContext record(2);
        return Step(task, heli, record);
    }

    // Within the stand-off every pursuit leg ends as soon as it runs: the
    // first step starts one, the next ends it.
    static void FlyOneLeg(cHeliEnforcerWanderRoads& task, cVehicle& heli) {
        // A failed fatal assertion returns from this helper alone, which is why the tests call it
        // inside ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(task.State(), cHeliEnforcerWanderRoads::kStatePursue);
        Step(task, heli);
        ASSERT_NE(dynamic_cast<cGotoTargetInVehicle*>(task.SubTask()), nullptr);
        Step(task, heli);
        ASSERT_EQ(task.SubTask(), nullptr);
    }
    // From a finished first leg through the settling to the boarding.
    static void SettleAndBoard(cHeliEnforcerWanderRoads& task, cVehicle& heli) {
        // The helicopter must be on screen here. Off screen a step goes back to pursuing, the loop
        // ends early and the check for the boarding state fails.
        ASSERT_EQ(task.State(), cHeliEnforcerWanderRoads::kStateSettle);
        while (task.State() == cHeliEnforcerWanderRoads::kStateSettle) Step(task, heli);
        ASSERT_EQ(task.State(), cHeliEnforcerWanderRoads::kStateBoardGunner);
        // This one step makes the gunner, if there has been none yet, and returns the hunt to
        // pursuing.
        Step(task, heli);
    }

    // A ped made or removed shows as a change of one in this count, wherever in the engine it
    // happened.
    static int32_t FreePeds() { return static_cast<int32_t>(EntityPool(kPedPool).FreeCount()); }

    // Not in the lists below: DestroyPlayers takes it away.
    cPlayer* mPlayer = nullptr;
    std::vector<cTestHeli*> mHelis;
    // Tasks that no parent and no task list holds.
    std::vector<iAITask*> mTasks;
};

// --- the police helicopter ---

TEST_F(HeliTasksTest, TheHelicopterIsLiftedWhileLessThanFiveAboveItsTarget) {
    // The target stands at 3, so the floor lies at 3 + 5 = 8. A floor measured from the ground
    // would fail the case at 7.99.
    mPlayer->SetPosition({0, 0, U(3)});
    struct sCase {
        double height;
        bool lifted;
    };
    // The pair 7.99 and 8 pins the comparison: exactly five units above is high enough. At -10 the
    // helicopter is below its target and is still lifted.
    const sCase cases[] = {{-10, true}, {3, true}, {7.99, true}, {8, false}, {20, false}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.height);
        cTestHeli& heli = MakeHeli({U(5), 0, U(c.height)});
        // Sinking at 2 and moving sideways at 1 shows that the lift is added to the vertical
        // speed, not put in its place, and leaves the other axis alone.
        heli.SetVelocity({U(1), 0, -U(2)});
        auto& task = Own(new cHeliEnforcerWanderRoads(mPlayer, kTaskOptionsCommon));
        for (int32_t frame = 1; frame <= 3; ++frame) {
            Step(task, heli);
            // Each step adds one unit, so the lifted helicopter goes from -2 through -1 and 0 to 1
            // in the three frames.
            EXPECT_EQ(heli.GetVelocity().z, -U(2) + (c.lifted ? frame * U(1) : 0)) << "every step, frame " << frame;
            EXPECT_EQ(heli.GetVelocity().x, U(1));
        }
    }
}

TEST_F(HeliTasksTest, PursuitLegsSettleOnceThenBoardOneGunner) {
    // About 12.2 units from the player at the origin (the root of 25 + 25 + 100), inside the
    // stand-off of 20, so a leg is over as soon as it runs.
    cTestHeli& heli = MakeHeli({U(5), U(5), U(10)});
    auto& task = Own(new cHeliEnforcerWanderRoads(mPlayer, kTaskOptionsCommon));
    EXPECT_EQ(task.Target().entity.Get<cEntity>(), mPlayer);
    EXPECT_EQ(task.Target().GetRadius(), U(20)) << "the legs end at the stand-off";
    EXPECT_TRUE(task.IsTargeting(*mPlayer));
    EXPECT_FALSE(task.IsTargeting(heli));

    sProcessContext record(2);
    sTaskResult result = Step(task, heli, record);
    EXPECT_FALSE(Ended(result));
    EXPECT_EQ(record.heliPursuit, 1);
    auto* leg = dynamic_cast<cGotoTargetInVehicle*>(task.SubTask());
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->Options(), cHeliEnforcerWanderRoads::kPursuitOptions);
    // The same object, not an equal one: the leg works on the hunt's own target, so the hunt has
    // to outlive its leg.
    EXPECT_EQ(leg->Target(), &task.Target());
    EXPECT_EQ(leg->StraightLineDistance(), cGotoTargetInVehicle::kDefaultStraightLineDistance);

    // The leg reaches the target: with nobody on board the helicopter
    // settles for 60 frames before anyone boards.
    result = Step(task, heli);
    EXPECT_FALSE(Ended(result));
    EXPECT_EQ(task.SubTask(), nullptr);
    ASSERT_EQ(task.State(), cHeliEnforcerWanderRoads::kStateSettle);
    // The count goes up by one a step and the state stays as it is, even on the step that brings
    // it to 60.
    for (int32_t frame = 1; frame <= 60; ++frame) {
        sProcessContext settling(2);
        EXPECT_FALSE(Ended(Step(task, heli, settling)));
        EXPECT_EQ(settling.heliPursuit, 1);
        EXPECT_EQ(task.WaitFrames(), frame);
        ASSERT_EQ(task.State(), cHeliEnforcerWanderRoads::kStateSettle);
    }
    // The 61st step finds the count full and changes the state, but makes nobody yet: boarding
    // takes a step of its own.
    Step(task, heli);
    ASSERT_EQ(task.State(), cHeliEnforcerWanderRoads::kStateBoardGunner);
    EXPECT_EQ(task.Gunner(), nullptr);

    // Counted right before the boarding step, so the difference below is the gunner alone.
    const int32_t freeBefore = FreePeds();
    Step(task, heli);
    EXPECT_EQ(task.State(), cHeliEnforcerWanderRoads::kStatePursue);
    cPed* gunner = task.Gunner();
    ASSERT_NE(gunner, nullptr);
    EXPECT_EQ(FreePeds(), freeBefore - 1);
    EXPECT_EQ(gunner->GetPedType(), cPed::kPoliceType);
    EXPECT_EQ(gunner->GetPedModel(), cHeliEnforcerWanderRoads::kGunnerModel);
    EXPECT_TRUE(gunner->GetWeaponInventory().HasWeapon(cHeliEnforcerWanderRoads::kGunnerWeapon));
    EXPECT_EQ(gunner->CollisionFlags(), 0x190F);
    EXPECT_FALSE(gunner->IsEnabled());
    EXPECT_FALSE(gunner->DropsWeapons());
    EXPECT_EQ(gunner->GetHealth(), 100);
    EXPECT_EQ(gunner->GetArmour(), 100);
    EXPECT_EQ(gunner->GetWeaponInventory().GetAccuracyModifier(), 2730);
    EXPECT_EQ(gunner->GetStatusPercent(), 0);
    // The attachment is looked up from the gunner's side, and its partner is the helicopter it
    // rides on.
    EXPECT_EQ(EntityAttachments().FindPartner(*gunner), &heli);
    EXPECT_EQ(EntityAttachments().GetMode(*gunner), 1);
    EXPECT_EQ(EntityAttachments().GetOffset(*gunner).y, U(3));
    EXPECT_EQ(EntityAttachments().GetOffset(*gunner).z, -U(2));
    // The holder may wrap an ambient ped's task: the attack is in the chain.
    iAITask* root = gunner->GetTaskList()->PendingRoot(cTaskManager::kPrimarySlot);
    ASSERT_NE(root, nullptr);
    // The search goes by type tag, which is what makes the static cast valid. If no attack is
    // found the cast keeps the null, and the next check stops the test.
    auto* kill = static_cast<cKill*>(root->FindInChain(&cKill::kTypeTag));
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(kill->Options(), cHeliEnforcerWanderRoads::kGunnerKillOptions);
    EXPECT_EQ(kill->Target().entity.Get<cEntity>(), mPlayer);
    EXPECT_EQ(kill->GivesUpOutOfRange(), 0);

    // With the gunner aboard, leg follows leg.
    for (int32_t leg = 0; leg < 3; ++leg) {
        // A finished leg with the gunner aboard leads to the next pursuit, not to settling, so the
        // state check after it differs from the first leg's.
        ASSERT_NO_FATAL_FAILURE(FlyOneLeg(task, heli));
        EXPECT_EQ(task.State(), cHeliEnforcerWanderRoads::kStatePursue);
    }
    EXPECT_EQ(task.Gunner(), gunner);
    EXPECT_EQ(FreePeds(), freeBefore - 1);
}

// The hunt makes one gunner in its life: losing him does not open the place again. Board is also
// called directly, to reach the path where the gunner's task list turns the attack down.
TEST_F(HeliTasksTest, OnlyOneGunnerIsEverMadeAndARefusedOneIsRemoved) {
    cTestHeli& heli = MakeHeli({U(5), U(5), U(10)});
    auto& task = Own(new cHeliEnforcerWanderRoads(mPlayer, kTaskOptionsCommon));
    ASSERT_NO_FATAL_FAILURE(FlyOneLeg(task, heli));
    ASSERT_NO_FATAL_FAILURE(SettleAndBoard(task, heli));
    cPed* gunner = task.Gunner();
    ASSERT_NE(gunner, nullptr);

    // The gunner is shot and goes: the next leg finds nobody on board, yet
    // nobody new boards, and there is no second wait.
    gunner->Delete(true);
    // The task has not been stepped since, so its hold on the gunner empties by itself when the
    // ped goes.
    ASSERT_EQ(task.Gunner(), nullptr);
    // Taken after the gunner has gone, so a replacement would show as one free place less.
    const int32_t freeBefore = FreePeds();
    ASSERT_NO_FATAL_FAILURE(FlyOneLeg(task, heli));
    EXPECT_EQ(task.State(), cHeliEnforcerWanderRoads::kStateSettle);
    // The count is still full from the first visit, so one step is enough to leave the settling.
    Step(task, heli);
    EXPECT_EQ(task.State(), cHeliEnforcerWanderRoads::kStateBoardGunner);
    // The boarding state is passed through as before, but this time without making a ped.
    Step(task, heli);
    EXPECT_EQ(task.State(), cHeliEnforcerWanderRoads::kStatePursue);
    EXPECT_EQ(task.Gunner(), nullptr);
    EXPECT_EQ(FreePeds(), freeBefore);

    // A gunner whose holder refuses the attack does not stay in the world.
    cPed* refusing = CreatePopulationPed(0, cPed::kPoliceType, 3);
    ASSERT_NE(refusing, nullptr);
    // Board deletes a ped that refuses, so the plain pointer must not be used after the call. The
    // weak reference can still be asked whether the ped exists.
    cWeakRef kept;
    kept.Assign(refusing);
    // Set before boarding, since Board hands the attack to this list and takes the refusal as
    // failure.
    refusing->GetTaskList()->SetAcceptsAnyTask(false);
    EXPECT_FALSE(task.Board(heli, *refusing));
    EXPECT_EQ(kept.Get<cEntity>(), nullptr);
    EXPECT_EQ(task.Gunner(), nullptr);
    // The ped made for this part took one place and its removal gave it back, so the count from
    // before it holds again.
    EXPECT_EQ(FreePeds(), freeBefore);
}

// The settling count survives leaving the state: it is neither reset nor moved on while the
// helicopter is off screen or on a leg.
TEST_F(HeliTasksTest, SettlingWaitsOnlyWhileFullySimulated) {
    cTestHeli& heli = MakeHeli({U(5), U(5), U(10)});
    auto& task = Own(new cHeliEnforcerWanderRoads(mPlayer, kTaskOptionsCommon));
    ASSERT_NO_FATAL_FAILURE(FlyOneLeg(task, heli));
    for (int32_t frame = 0; frame < 20; ++frame) Step(task, heli);
    EXPECT_EQ(task.WaitFrames(), 20);

    // Off screen it pursues again at once; the count goes on from where it
    // stopped on the next visit.
    heli.SetOnScreen(false);
    // One step off screen changes the state and leaves the count at 20.
    Step(task, heli);
    EXPECT_EQ(task.State(), cHeliEnforcerWanderRoads::kStatePursue);
    EXPECT_EQ(task.WaitFrames(), 20);
    // Back on screen before the next visit, or that visit would be broken off as well.
    heli.SetOnScreen(true);
    ASSERT_NO_FATAL_FAILURE(FlyOneLeg(task, heli));
    ASSERT_EQ(task.State(), cHeliEnforcerWanderRoads::kStateSettle);
    int32_t frames = 0;
    // The step that changes the state is counted too: 20 + 40 makes the full 60, and the step
    // after that leaves.
    while (task.State() == cHeliEnforcerWanderRoads::kStateSettle) {
        Step(task, heli);
        ++frames;
    }
    EXPECT_EQ(frames, 41) << "40 more frames, then the step that moves on";
}

// Which end gives which outcome: no helicopter, a wreck, a failed leg and a target no longer
// wanted all give 1, while a hunt without a target gives 0.
TEST_F(HeliTasksTest, TheHuntEndsByTheTargetAndTheHelicopter) {
    cTestHeli& heli = MakeHeli({U(5), U(5), U(10)});

    auto& noHeli = Own(new cHeliEnforcerWanderRoads(mPlayer, kTaskOptionsCommon));
    sProcessContext record(2);
    sTaskResult result = StepVehicleTask(noHeli, *mPlayer, record, true);
    EXPECT_TRUE(Ended(result));
    EXPECT_EQ(result.outcome, 1) << "a ped's context has no helicopter";

    auto& wreck = Own(new cHeliEnforcerWanderRoads(mPlayer, kTaskOptionsCommon));
    cTestHeli& dead = MakeHeli({0, 0, U(10)});
    dead.Kill();
    result = Step(wreck, dead);
    EXPECT_TRUE(Ended(result));
    EXPECT_EQ(result.outcome, 1);

    auto& nobody = Own(new cHeliEnforcerWanderRoads(nullptr, kTaskOptionsCommon));
    result = Step(nobody, heli);
    EXPECT_TRUE(Ended(result));
    EXPECT_EQ(result.outcome, 0) << "no target to hunt";

    // A failed leg: it leaves on the next step.
    auto& failing = Own(new cHeliEnforcerWanderRoads(mPlayer, kTaskOptionsCommon));
    // Built by hand because the leg is put in from outside a step. It names the vehicle and makes
    // the hunt both the current task and the root of its chain.
    sTaskContext context;
    context.vehicle = &heli;
    context.task = &failing;
    context.root = &failing;
    // Stands where the hunt would start its own pursuit leg. The hunt owns it from here on, so it
    // is not given to the fixture.
    failing.SetSubTask(context, new cEndingLeg(0));
    result = Step(failing, heli);
    // A failed leg takes two steps: this one removes the leg and changes the state, and the next
    // one ends the hunt.
    EXPECT_FALSE(Ended(result));
    EXPECT_EQ(failing.SubTask(), nullptr);
    EXPECT_EQ(failing.State(), cHeliEnforcerWanderRoads::kStateLeave);
    result = Step(failing, heli);
    EXPECT_TRUE(Ended(result));
    EXPECT_EQ(result.outcome, 1);

    // No longer wanted: it leaves at once, succeeded.
    auto& unwanted = Own(new cHeliEnforcerWanderRoads(mPlayer, kTaskOptionsCommon));
    // Left to the end of the test, because the hunts above need a wanted player.
    mPlayer->Wanted().SetLevel(0, false, false);
    result = Step(unwanted, heli);
    EXPECT_TRUE(Ended(result));
    EXPECT_EQ(result.outcome, 1);
}

// Two ways for a gunner to go: the target dies while the task lives on, or the task itself is
// deleted. Both queue the ped, and it exists until the deferred deletes run.
TEST_F(HeliTasksTest, TheGunnerGoesWithADeadTargetAndWithTheTask) {
    cTestHeli& heli = MakeHeli({U(5), U(5), U(10)});
    auto& task = Own(new cHeliEnforcerWanderRoads(mPlayer, kTaskOptionsCommon));
    ASSERT_NO_FATAL_FAILURE(FlyOneLeg(task, heli));
    ASSERT_NO_FATAL_FAILURE(SettleAndBoard(task, heli));
    cPed* gunner = task.Gunner();
    ASSERT_NE(gunner, nullptr);

    mPlayer->Kill();
    Step(task, heli);
    EXPECT_TRUE(gunner->IsDying()) << "queued for removal";
    // The gunner is already queued here and the pointer still holds, as nothing has run the queue
    // in between.
    Step(task, heli);
    EXPECT_TRUE(gunner->IsDying()) << "once";

    // The task's deletion detaches it and lets go of it.
    auto& second = Own(new cHeliEnforcerWanderRoads(mPlayer, kTaskOptionsCommon));
    // The same player is the target again, and a dead one would cost the second hunt its gunner
    // too.
    mPlayer->SetAlive();
    ASSERT_NO_FATAL_FAILURE(FlyOneLeg(second, heli));
    ASSERT_NO_FATAL_FAILURE(SettleAndBoard(second, heli));
    cPed* other = second.Gunner();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->IsAttached());
    cWeakRef kept;
    kept.Assign(other);
    // Taken off the fixture's list first, or TearDown would delete the task a second time.
    Disown(&second);
    iAITask::DeleteChain(&second);
    // The ped outlives the task: it is detached at once, yet freed only by the deferred deletes
    // below.
    ASSERT_NE(kept.Get<cPed>(), nullptr);
    EXPECT_FALSE(kept.Get<cPed>()->IsAttached());
    EXPECT_EQ(EntityAttachments().FindPartner(*kept.Get<cPed>()), nullptr);
    EXPECT_TRUE(kept.Get<cPed>()->IsDying());
    ProcessLists().RunDeferredDeletes();
    EXPECT_EQ(kept.Get<cEntity>(), nullptr);
}

// This constructor places the helicopter itself: at a fraction of the way between two road nodes,
// raised, and turned to the target.
TEST_F(HeliTasksTest, TheSpawnFormStartsOverTheRoadFacingTheTarget) {
    using ai_file_bytes::sNode;
    // Node positions are in eighths of a unit, so 80 * 8 puts the second node at x = 80. The
    // quarter passed to the constructor then gives x = 20.
    const std::vector<sNode> road = {{.x = 0, .y = 0, .links = {1}}, {.x = 80 * 8, .y = 0, .links = {0}}};
    // The node set is shared by the whole program, so TearDown clears it again.
    ASSERT_TRUE(StaticAINodes().LoadFromBytes(ai_file_bytes::Encode(road), "ai.bin"));
    // Straight along y from the starting point (20, 0), so the expected forward vector is simply
    // (0, 4096).
    mPlayer->SetPosition({U(20), U(30), 0});
    // Far from the road, so a helicopter left where it was would fail the position checks.
    cTestHeli& heli = MakeHeli({U(500), U(500), 0});
    auto& task = Own(new cHeliEnforcerWanderRoads(mPlayer, heli, MakeNodeRef(kNodeSourceStatic, 0),
                                                  MakeNodeRef(kNodeSourceStatic, 1), kFixedOne / 4));
    EXPECT_EQ(heli.GetPosition().x, U(20));
    EXPECT_EQ(heli.GetPosition().y, 0);
    // Seven above the target, which is over the floor of five: the first step has no need to lift
    // it.
    EXPECT_EQ(heli.GetPosition().z, U(7));
    // 8 in 4096 allows an error of about a tenth of a degree.
    EXPECT_NEAR(heli.GetForward().x, 0, 8);
    EXPECT_NEAR(heli.GetForward().y, 4096, 8);
    EXPECT_EQ(heli.GetForward().z, 0);
    EXPECT_EQ(heli.GetCruiseSpeed(), 120);
    EXPECT_EQ(task.Target().entity.Get<cEntity>(), mPlayer);
    EXPECT_EQ(task.Target().GetRadius(), U(20));
    EXPECT_EQ(task.Options(), kTaskOptionsCommon);
    EXPECT_EQ(task.State(), cHeliEnforcerWanderRoads::kStatePursue);
}

// --- the hover ---

TEST_F(HeliTasksTest, HoverClimbsOrSinksByTheHeightErrorAndHoldsWithinOneUnit) {
    struct sCase {
        double at;
        // From 100 upwards the lift is at its limit: 120 x 40.96 is 4915, cut to 4096, which
        // leaves the ratio alone as the throttle.
        uint8_t cruise;
        // Within one unit either way the hover ends with no throttle at all, so the cases at 9.0
        // and 11.0 expect 0 and not a small correction.
        bool held;
        int32_t throttle;
    };
    // Wanted height 10; lift = cruise x 40.96 (at most 4096), ratio =
    // error x 409.6 (within +-4096), throttle = lift x ratio >> 12 (so
    // rounded down).
    const sCase cases[] = {
        {10.0, 50, true, 0},   {10.9, 50, true, 0},      {9.0, 50, true, 0},   {11.0, 50, true, 0},
        {8.5, 50, false, 409}, {12.0, 50, false, -410}, {-5.0, 50, false, 2048}, {7.0, 120, false, 1228},
        {40.0, 120, false, -4096},
    };
    // At 12 the error is -2: the ratio -819 times the lift 2048, shifted down by 12, gives -410.
    // At -5 the ratio is cut to 4096, leaving the lift of 2048. The row at 8.5 expects 409, which
    // is what an error of 2 gives; 1.5 would give 307.
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at << ", cruise " << int{c.cruise});
        cTestHeli& heli = MakeHeli({0, 0, U(c.at)});
        heli.SetCruiseSpeed(c.cruise);
        auto& hover = Own(new cHeliHover(10, cHeliHover::kNoHeading));
        sProcessContext record(2);
        // Set beforehand, so that the 0 below shows the hover cleared it.
        record.wantsToMove = 1;
        const sTaskResult result = Step(hover, heli, record);
        EXPECT_EQ(Ended(result), c.held);
        if (c.held) {
            EXPECT_EQ(result.outcome, 1);
        }
        EXPECT_EQ(record.throttle, c.throttle);
        EXPECT_EQ(record.yaw, 0) << "no heading asked for";
        EXPECT_EQ(record.wantsToMove, 0);
    }
}

// Headings count 182 to the degree, so five degrees are 910: off by 880 is held and off by 950 is
// not. Unlike the throttle, the yaw keeps correcting inside the held range.
TEST_F(HeliTasksTest, HoverTurnsToItsHeadingAndHoldsWithinFiveDegrees) {
    struct sCase {
        int32_t offBy;
        bool held;
        // Turned against the error at half of it, in full past an eighth
        // of a turn one way; the other way only the cap limits it.
        int32_t yaw;
    };
    const sCase cases[] = {
        {0, true, 0},         {600, true, -300},    {-600, true, 300},    {880, true, -440},
        {950, false, -475},   {1500, false, -750},  {-1500, false, 750},  {8000, false, -4000},
        {8400, false, -4096}, {9000, false, -4096}, {-9000, false, 4096}, {30000, false, -4096},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "off by " << c.offBy);
        // Already at the wanted height, so the heading alone decides whether the hover ends.
        cTestHeli& heli = MakeHeli({0, 0, U(10)});
        auto& hover = Own(new cHeliHover(10, 90));
        ASSERT_TRUE(hover.HoldsHeading());
        ASSERT_EQ(hover.Heading(), 90 * 182);
        heli.SetHeading(hover.Heading() + c.offBy);
        // The 16-bit cast folds the difference into half a turn either way. Off by 30000 the
        // heading is 46380, which does not fit 16 bits, yet the difference still comes out near
        // 30000.
        const auto off = static_cast<int16_t>(heli.GetHeading() - hover.Heading());
        ASSERT_NEAR(off, c.offBy, 8);
        sProcessContext record(2);
        const sTaskResult result = Step(hover, heli, record);
        EXPECT_EQ(Ended(result), c.held);
        // Worked out from the heading really reached. At 8000 half the error gives -4000; at 30000
        // the first branch stops it at -4096, where half would be -15000; at -9000 the half, 4500,
        // is cut to 4096.
        const int32_t expected = off > 8192 ? -4096 : std::min(-off / 2, 4096);
        EXPECT_EQ(record.yaw, expected);
        // SetHeading lands within a few units of the asked heading.
        EXPECT_NEAR(record.yaw, c.yaw, 4);
        EXPECT_EQ(record.throttle, 0) << "at its height";
    }
}

TEST_F(HeliTasksTest, HoverWaitsWhileItMayNotFinishAndFailsWithoutAHelicopter) {
    cTestHeli& heli = MakeHeli({0, 0, U(10)});
    auto& hover = Own(new cHeliHover(10, cHeliHover::kNoHeading));
    sProcessContext record(2);
    // At its height and with no heading to reach, the hover would end here if it were allowed to.
    EXPECT_FALSE(Ended(Step(hover, heli, record, false)));

    // No vehicle is named, so Process is called directly instead of through the helper. Here the
    // outcome is 0, where the hunt without a helicopter gives 1.
    sTaskContext context;
    context.task = &hover;
    context.root = &hover;
    sTaskResult result;
    result.record = &record;
    hover.Process(context, result);
    EXPECT_TRUE(Ended(result));
    EXPECT_EQ(result.outcome, 0);
}

// GiveTo returns whether the vehicle took the hover. It needs a driver, cuts the height to the
// range of a signed byte, and turns degrees into a 16-bit heading.
TEST_F(HeliTasksTest, AHoverIsGivenOnlyToADrivenVehicleAndKeepsItsHeightInAByte) {
    cTestHeli& heli = MakeHeli({0, 0, U(10)});
    EXPECT_FALSE(cHeliHover::GiveTo(heli, 20, 90)) << "nobody in the driver's seat";
    EXPECT_FALSE(heli.Tasks().HasAnyTask());

    // A virtual driver in seat 0 is enough; no ped has to be made.
    heli.Seats().SetVirtual(0, true);
    struct sCase {
        int32_t height;
        int32_t degrees;
        int8_t stored;
        bool holds;
        int16_t heading;
    };
    // Heights outside -128 to 127 stop at the nearer end instead of wrapping. Of the negative
    // degrees -1 alone means no heading; -90 is a real one, -16380. A full turn is 360 x 182 =
    // 65520, which wraps to -16 and not to 0.
    const sCase cases[] = {
        {20, -1, 20, false, 0},     {127, 0, 127, true, 0},         {128, 1, 127, true, 182},
        {300, 90, 127, true, 16380}, {-128, 180, -128, true, static_cast<int16_t>(180 * 182)},
        {-129, 360, -128, true, static_cast<int16_t>(360 * 182)}, {-5000, -90, -128, true, -16380},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << ", degrees " << c.degrees);
        ASSERT_TRUE(cHeliHover::GiveTo(heli, c.height, c.degrees));
        // The vehicle's task list is not run in this loop, so the hover just given is still the
        // pending one.
        auto* hover = dynamic_cast<cHeliHover*>(heli.Tasks().PendingRoot(cTaskManager::kPrimarySlot));
        ASSERT_NE(hover, nullptr);
        EXPECT_EQ(hover->Options(), kTaskOptionsCommon);
        EXPECT_EQ(hover->Height(), c.stored);
        EXPECT_EQ(hover->HoldsHeading(), c.holds);
        EXPECT_EQ(hover->Heading(), c.heading);
    }

    // Heading -1 holds the height only: reached at its height whichever way
    // it points.
    heli.SetHeading(12345);
    ASSERT_TRUE(cHeliHover::GiveTo(heli, 10, cHeliHover::kNoHeading));
    // The task list holds this one, so it is not given to the fixture; it is stepped by hand all
    // the same.
    iAITask* given = heli.Tasks().PendingRoot(cTaskManager::kPrimarySlot);
    ASSERT_NE(given, nullptr);
    sProcessContext record(2);
    const sTaskResult result = Step(*given, heli, record);
    EXPECT_TRUE(Ended(result));
    EXPECT_EQ(record.yaw, 0);

    // Refused, the task goes back to the heap at once.
    heli.Tasks().AbortAll();
    // Measured after the earlier hovers were aborted, so a later change could come only from the
    // refused one.
    const int32_t used = static_cast<int32_t>(AITaskPool().UsedBytes());
    heli.Tasks().SetAcceptsAnyTask(false);
    EXPECT_FALSE(cHeliHover::GiveTo(heli, 10, 90));
    EXPECT_EQ(static_cast<int32_t>(AITaskPool().UsedBytes()), used);
    heli.Tasks().SetAcceptsAnyTask(true);
}

}  // namespace
