// Standing and firing: facing the target on the spot, running off a target
// stood on, and the ends by the target's death and the targetable bits.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/ai/Idle.h"
#include "engine/ai/StandStillAndFire.h"
#include "engine/ai/TargetHarness.h"
#include "engine/ai/TaskManager.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AITarget.h"
#include "tests/engine/ai/PedTaskFixture.h"

namespace {

// Most tests step a task on the stack directly for a ped; the compaction test instead runs it
// through the ped's own task lists, as the task must lie in the pool to be moved.
class StandStillAndFireTest : public PedTaskTest {
protected:
    cTaskPed& MakePed(const sFixedVector& at) {
        cTaskPed& ped = MakeOwnedPed();
        ped.SetPosition(at);
        return ped;
    }
};

TEST_F(StandStillAndFireTest, TheShooterTurnsOnTheSpotToFaceItsTargetAndAimsAtIt) {
    struct sCase {
        sFixedVector target;
        int16_t heading;
    };
    cTaskPed& shooter = MakePed({Units(2), Units(3), 0});
    // Seen from the shooter at (2, 3), the targets lie 10 units off along +y, +x, -y and -x,
    // giving 0, a quarter turn, the half turn and minus a quarter. The last one is also a unit
    // higher, which must not change the heading.
    for (const sCase c : {sCase{{Units(2), Units(13), 0}, 0}, sCase{{Units(12), Units(3), 0}, 16384},
                          sCase{{Units(2), -Units(7), 0}, -32768}, sCase{{-Units(8), Units(3), Units(1)}, -16384}}) {
        // Declared before the task, which keeps a pointer to it, and therefore destroyed after it.
        sAITarget target;
        target.SetPosition(c.target);
        cStandStillAndFire task(&target, kTaskOptionsCommon);
        EXPECT_EQ(task.GetTypeTag()->type, 5);
        sProcessContext record(3);
        // Preset to 1, so that the 0 expected at the end shows the task cleared it.
        record.pedFlagRequest = 1;
        const sTaskResult result = Step(task, &shooter, record);
        EXPECT_EQ(result.finished, 0);
        EXPECT_EQ(result.remove, 0);
        EXPECT_EQ(record.aimTarget, &target);
        EXPECT_EQ(record.move, 1);
        // Within the arctangent's last step, across the half-turn too.
        EXPECT_LE(std::abs(static_cast<int16_t>(record.moveHeading - c.heading)), 1) << c.target.x << "," << c.target.y;
        // The move request carries the heading, and a speed range of 0 to 0 keeps the ped on its
        // spot while it turns.
        EXPECT_EQ(record.lowestSpeedIndex, 0);
        EXPECT_EQ(record.highestSpeedIndex, 0);
        EXPECT_EQ(record.pedFlagRequest, 0);
    }
}

TEST_F(StandStillAndFireTest, AShooterStandingExactlyOnItsTargetRunsOffInARandomDirection) {
    cTaskPed& shooter = MakePed({Units(4), Units(5), Units(1)});
    sAITarget target;
    target.SetPosition({Units(4), Units(5), Units(1)});
    cStandStillAndFire task(&target, kTaskOptionsCommon);
    SeedRandomStreams(77);
    // The cast folds the draw into a signed heading, for example 49152 into -16384. The stream is
    // then seeded again so that the step repeats this draw; the test therefore depends on the
    // heading being the first draw the step takes from that stream.
    const auto expected = static_cast<int16_t>(Random64A(0x10000));
    SeedRandomStreams(77);
    sProcessContext record(3);
    const sTaskResult result = Step(task, &shooter, record);
    EXPECT_EQ(result.finished, 0);
    EXPECT_EQ(record.move, 1);
    EXPECT_EQ(record.moveHeading, expected);
    // With no direction to face, the range is 3 to 3 instead of the 0 to 0 used for turning on the
    // spot.
    EXPECT_EQ(record.lowestSpeedIndex, 3);
    EXPECT_EQ(record.highestSpeedIndex, 3);
}

TEST_F(StandStillAndFireTest, TheTaskEndsByTheTargetsStateAndTheShootersTargetableBit) {
    struct sCase {
        const char* name;
        bool police;
        bool throughVehicle;
        uint16_t victimBits;
        bool victimDead;
        bool unset;
        bool ends;
        uint8_t outcome;
    };
    // A missing or dead target ends the task with outcome 1, a living one that may not be shot at
    // with 0. The shooter's type picks the bit that counts: police look at the police bit, others
    // at the plain one. A vehicle is judged by its driver. The outcome of rows that do not end is
    // not compared.
    const sCase cases[] = {
        {"no target", false, false, 0, false, true, true, 1},
        {"the target died", false, false, cPed::kFlag2MayFightBack, true, false, true, 1},
        {"a ped that may be shot at", false, false, cPed::kFlag2MayFightBack, false, false, false, 0},
        {"a ped that may not be shot at", false, false, cPed::kFlag2PoliceMayFightBack, false, false, true, 0},
        {"police at a ped lacking the police bit", true, false, cPed::kFlag2MayFightBack, false, false, true, 0},
        {"police at a ped with the police bit", true, false, cPed::kFlag2PoliceMayFightBack, false, false, false, 0},
        {"police at a vehicle whose driver lacks the police bit", true, true, cPed::kFlag2MayFightBack, false, false,
         true, 0},
        {"a vehicle whose driver may be shot at", false, true, cPed::kFlag2MayFightBack, false, false, false, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTaskPed& shooter = MakePed({0, 0, 0});
        if (c.police) shooter.SetPedType(cPed::kPoliceType);
        cTaskPed& victim = MakePed({Units(6), 0, 0});
        victim.SetPedFlags2(c.victimBits);
        auto* vehicle = new cTestEntity(47);
        vehicle->SetAlive();
        vehicle->driver = &victim;
        sAITarget target;
        // The cast gives both branches a common pointer type; the vehicle and the ped are
        // unrelated classes below cEntity.
        if (!c.unset) target.SetEntity(c.throughVehicle ? static_cast<cEntity*>(vehicle) : &victim);
        // Killed after the target is set, so the task meets a target that was alive when chosen
        // and died later.
        if (c.victimDead) victim.Kill();
        cStandStillAndFire task(&target, kTaskOptionsCommon);
        sProcessContext record(3);
        const sTaskResult result = Step(task, &shooter, record);
        EXPECT_EQ(result.finished, c.ends ? 1 : 0);
        EXPECT_EQ(result.remove, c.ends ? 1 : 0);
        if (c.ends) {
            EXPECT_EQ(result.outcome, c.outcome);
        } else {
            EXPECT_EQ(record.aimTarget, &target);
        }
        // The target may still refer to the vehicle, so it is cleared before the vehicle is
        // deleted.
        target.Clear();
        delete vehicle;
    }
}

// The target lies in the creator's block: when a compaction moves the
// creator and the task, the task aims at the moved target (a stale pointer
// would read freed heap).
TEST_F(StandStillAndFireTest, ACompactionThatMovesTheCreatorKeepsTheTaskOnItsTarget) {
    cTaskPed& shooter = MakePed({0, 0, 0});
    shooter.PinForScript();
    // Allocated ahead of the harness and the fire task. Deleting it later leaves a hole in the
    // pool, which gives the compaction room to move them.
    auto* gap = new cIdle();
    auto* harness = new cTargetHarness();
    ASSERT_NE(harness, nullptr);
    harness->Target().SetPosition({Units(5), 0, 0});
    auto* fire = new cStandStillAndFire(&harness->Target(), kTaskOptionsCommon);
    ASSERT_NE(fire, nullptr);
    harness->AttachSubTask(fire);
    ASSERT_TRUE(shooter.GiveTask(harness, cTaskManager::kPrimarySlot, true));
    sProcessContext record(3);
    // The first run turns the given task into the running root, which the checks before and after
    // the compaction look up.
    shooter.RunTasks(record);
    ASSERT_EQ(shooter.Tasks().RunningRoot(cTaskManager::kPrimarySlot), harness);
    EXPECT_EQ(record.aimTarget, &harness->Target());
    delete gap;

    AITaskPool().CompactAndRelocate(0);
    auto* moved = static_cast<cTargetHarness*>(shooter.Tasks().RunningRoot(cTaskManager::kPrimarySlot));
    // Without a real move the checks below would pass trivially, so both blocks must have new
    // addresses. From here the old pointers serve for comparing addresses and must not be
    // dereferenced.
    ASSERT_NE(moved, harness);
    auto* movedFire = static_cast<const cStandStillAndFire*>(moved->SubTask());
    ASSERT_NE(movedFire, fire);
    EXPECT_EQ(movedFire->Target(), &moved->Target());

    // A fresh record, so the aim and heading come from this run and not from the one before the
    // move. The target 5 units along +x gives 16384.
    sProcessContext next(3);
    shooter.RunTasks(next);
    EXPECT_EQ(next.aimTarget, &moved->Target());
    EXPECT_EQ(next.move, 1);
    EXPECT_LE(std::abs(static_cast<int16_t>(next.moveHeading - 16384)), 1);
    EXPECT_TRUE(AITaskPool().CheckHeap());
}

}  // namespace
