// Master and slave pairs: the master takes its partner from its ped's
// sensor cone and hands it the slave; either side going tells the other;
// compaction moves both and their pointers follow.

#include <gtest/gtest.h>

#include <functional>

#include "engine/ai/MasterSlaveTask.h"
#include "engine/ai/TaskManager.h"
#include "tests/engine/ai/PedTaskFixture.h"

namespace {

// Adds nothing to iSlaveTask, so the tests exercise the base class's own step and link handling. A
// null master gives an unpaired slave, used below to fill a ped's secondary slot or to take up
// pool space.
class cTestSlave : public iSlaveTask {
public:
    explicit cTestSlave(iMasterTask* master) : iSlaveTask(master) {}
};

// Built with true, the master starts out searching for a partner; built with false, it starts in
// the linked state although it has no slave until LinkSlave is called.
class cTestMaster : public iMasterTask {
public:
    explicit cTestMaster(bool findPartner) : iMasterTask(findPartner) {}
    // The new slave knows its master from construction, but the master counts as linked only once
    // the partner has taken the slave. The counter lets a test tell a slave that was made and
    // refused from one that was never made.
    iSlaveTask* CreateSlave() override {
        ++made;
        return new cTestSlave(this);
    }
    int32_t made = 0;
};

class MasterSlaveTaskTest : public PedTaskTest {
protected:
    // Pinned, so that no ambient monitor wraps their primary tasks.
    cTaskPed& MakePed() {
        cTaskPed& ped = MakeOwnedPed();
        ped.PinForScript();
        return ped;
    }
};

TEST_F(MasterSlaveTaskTest, TheMasterPairsWithAnAvailablePedInItsSensorCone) {
    struct sCase {
        const char* name;
        // Runs after the master is built and before its only step, so a case can change either the
        // partner's state or the master's options.
        std::function<void(cTaskPed& partner, cTestMaster& master)> arrange;
        bool coneOnPartner;
        bool pairs;
    };
    const sCase cases[] = {
        {"an available ped", [](cTaskPed&, cTestMaster&) {}, true, true},
        {"nothing in the cone", [](cTaskPed&, cTestMaster&) {}, false, false},
        {"a dead ped", [](cTaskPed& partner, cTestMaster&) { partner.Kill(); }, true, false},
        {"a ped using an attractor", [](cTaskPed& partner, cTestMaster&) { partner.SetUsingAttractor(true); }, true,
         false},
        {"a ped cooling down from a talk", [](cTaskPed& partner, cTestMaster&) { partner.SetLongAttractorCooldown(); },
         true, false},
        {"a ped already paired",
         [](cTaskPed& partner, cTestMaster&) {
             // The slave without a master stays pending in the secondary slot, which is enough to
             // make the partner count as paired.
             ASSERT_TRUE(partner.GiveTask(new cTestSlave(nullptr), cTaskManager::kSecondarySlot, true));
         },
         true, false},
        {"a police officer, any partner taken",
         [](cTaskPed& partner, cTestMaster&) { partner.SetPedType(cPed::kPoliceType); }, true, true},
        {"a police officer, not any partner",
         [](cTaskPed& partner, cTestMaster& master) {
             partner.SetPedType(cPed::kPoliceType);
             master.SetAcceptAnyPartner(false);
         },
         true, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both peds are new for each case, so a death, cooldown or ped type set by one case cannot
        // leak into the next.
        cTaskPed& owner = MakePed();
        cTaskPed& partner = MakePed();
        auto* master = new cTestMaster(true);
        ASSERT_NE(master, nullptr);
        EXPECT_EQ(master->PairState(), iMasterTask::kSearching);
        EXPECT_EQ(master->Options(), kTaskOptionsCommon);
        EXPECT_TRUE(master->IsPairTask());
        c.arrange(partner, *master);
        if (c.coneOnPartner) owner.SetConeTarget(&partner);
        // Read after arrange, so that in the already paired case it holds the slave placed there.
        // A failed search must leave that very task in the slot, not merely some task.
        iAITask* before = partner.Tasks().PendingRoot(cTaskManager::kSecondarySlot);

        sProcessContext record(3);
        const sTaskResult result = Step(*master, &owner, record);
        // A search that finds nobody suitable does not wait for a later frame: the master finishes
        // and asks for removal in the same step.
        EXPECT_EQ(result.finished, c.pairs ? 0 : 1);
        EXPECT_EQ(result.remove, c.pairs ? 0 : 1);
        EXPECT_EQ(master->IsLinked(), c.pairs);
        if (c.pairs) {
            EXPECT_EQ(master->PairState(), iMasterTask::kLinked);
            // The partner's tasks have not been run, so the slave it accepted is still pending
            // rather than running.
            EXPECT_EQ(partner.Tasks().PendingRoot(cTaskManager::kSecondarySlot), master->Slave());
            EXPECT_EQ(master->Slave()->Master(), master);
            EXPECT_EQ(record.pedFlagRequest, 0);
            EXPECT_EQ(record.pedFlagCompanion, 1);
        } else {
            // An unsuitable ped is turned down before a slave is created, unlike a refusal by the
            // partner's task manager, which comes after.
            EXPECT_EQ(master->made, 0);
            EXPECT_EQ(partner.Tasks().PendingRoot(cTaskManager::kSecondarySlot), before);
        }
        // Step runs the master without handing it to the owner's task manager, so the test still
        // owns it and has to delete it.
        iAITask::DeleteChain(master);
    }
}

TEST_F(MasterSlaveTaskTest, ASlaveThePartnerRefusesIsDeletedAndTheMasterSearchesAgain) {
    cTaskPed& owner = MakePed();
    cTaskPed& partner = MakePed();
    owner.SetConeTarget(&partner);
    // The ped itself still qualifies as a partner; only handing over the task fails. The master
    // therefore gets as far as making a slave, and made reaches 1.
    partner.Tasks().SetAcceptsAnyTask(false);
    auto* master = new cTestMaster(true);
    sProcessContext record(3);
    sTaskResult result = Step(*master, &owner, record);
    EXPECT_EQ(result.remove, 0);
    EXPECT_EQ(master->made, 1);
    EXPECT_FALSE(master->IsLinked());
    EXPECT_FALSE(master->IsSlaveGone()) << "a slave never linked tells nobody";
    EXPECT_EQ(master->PairState(), iMasterTask::kSearching);

    partner.Tasks().SetAcceptsAnyTask(true);
    // The cone still points at the partner, so one more step is enough. The count of 2 shows that
    // a second slave is made for the new attempt.
    result = Step(*master, &owner, record);
    EXPECT_EQ(master->made, 2);
    EXPECT_TRUE(master->IsLinked());
    iAITask::DeleteChain(master);
}

TEST_F(MasterSlaveTaskTest, AMasterBuiltLinkedWithoutASlaveEndsAtItsFirstStep) {
    cTaskPed& owner = MakePed();
    auto* master = new cTestMaster(false);
    EXPECT_EQ(master->PairState(), iMasterTask::kLinked);
    sProcessContext record(3);
    const sTaskResult result = Step(*master, &owner, record);
    EXPECT_EQ(result.finished, 1);
    EXPECT_EQ(result.remove, 1);
    // Being in the linked state with no slave ends the master; it does not fall back to searching
    // for one.
    EXPECT_EQ(master->made, 0);
    delete master;
}

// Whichever side goes first unlinks the other, which ends at its next step
// (a slave going on alone keeps running while its ped lives).
TEST_F(MasterSlaveTaskTest, DeletingOneSideEndsTheOtherAtItsNextStep) {
    struct sCase {
        const char* name;
        bool deleteMaster;
        bool continueAlone;
        bool otherRuns;
    };
    const sCase cases[] = {
        {"the master goes", true, false, false},
        {"the master goes, the slave goes on alone", true, true, true},
        {"the slave goes", false, false, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTaskPed& owner = MakePed();
        cTaskPed& partner = MakePed();
        auto* master = new cTestMaster(false);
        auto* slave = new cTestSlave(master);
        // The constructor sets only the slave's pointer to its master. LinkSlave sets the other
        // direction, completing by hand the pair that a search would have made.
        master->LinkSlave(slave);
        slave->SetContinueAlone(c.continueAlone);
        ASSERT_TRUE(owner.GiveTask(master, cTaskManager::kPrimarySlot, true));
        ASSERT_TRUE(partner.GiveTask(slave, cTaskManager::kSecondarySlot, true));
        sProcessContext record(3);
        // The first run turns each pending task into the running one. Both sides must be running
        // before one is aborted, or the test would not show a running task being ended by its
        // partner's loss.
        owner.RunTasks(record);
        partner.RunTasks(record);
        ASSERT_EQ(owner.Tasks().RunningRoot(0), master);
        ASSERT_EQ(partner.Tasks().RunningRoot(1), slave);

        if (c.deleteMaster) {
            owner.Tasks().AbortAll();
            EXPECT_TRUE(slave->IsMasterGone());
            EXPECT_EQ(slave->Master(), nullptr);
            sProcessContext next(3);
            partner.RunTasks(next);
            // The slave may have been deleted by this run, so its old pointer is only compared and
            // not followed.
            EXPECT_EQ(partner.Tasks().RunningRoot(1) == slave, c.otherRuns);
        } else {
            partner.Tasks().AbortAll();
            EXPECT_TRUE(master->IsSlaveGone());
            EXPECT_EQ(master->Slave(), nullptr);
            sProcessContext next(3);
            owner.RunTasks(next);
            EXPECT_EQ(owner.Tasks().RunningRoot(0) == master, c.otherRuns);
        }
    }
}

TEST_F(MasterSlaveTaskTest, TheSlaveStep) {
    struct sCase {
        const char* name;
        bool linked;
        bool continueAlone;
        int32_t hold;
        bool alive;
        bool runs;
    };
    // A nonzero hold keeps the slave running whatever else is true, even with its ped dead.
    // Without a hold the ped must be alive, and the slave must either have a master or be set to
    // go on alone.
    const sCase cases[] = {
        {"linked", true, false, 0, true, true},
        {"linked, its ped dead", true, false, 0, false, false},
        {"alone", false, false, 0, true, false},
        {"alone, going on alone", false, true, 0, true, true},
        {"alone, going on alone, its ped dead", false, true, 0, false, false},
        {"alone but held", false, false, 1, true, true},
        {"held, its ped dead", false, false, 1, false, true},
    };
    // Declared outside the loop so that it outlives the slaves pointing at it. They reach it only
    // through their constructor; LinkSlave is never called, so the master holds no pointer to
    // them.
    cTestMaster master(false);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTaskPed& ped = MakePed();
        if (!c.alive) ped.Kill();
        cTestSlave slave(c.linked ? &master : nullptr);
        slave.SetContinueAlone(c.continueAlone);
        slave.SetHold(c.hold);
        sProcessContext record(3);
        const sTaskResult result = Step(slave, &ped, record);
        EXPECT_EQ(result.finished, c.runs ? 0 : 1);
        EXPECT_EQ(result.remove, c.runs ? 0 : 1);
        if (c.runs) {
            EXPECT_EQ(record.pedFlagRequest, 0);
            EXPECT_EQ(record.pedFlagCompanion, 1);
        }
    }
}

TEST_F(MasterSlaveTaskTest, ACompactionThatMovesBothKeepsTheirPointersToEachOther) {
    cTaskPed& owner = MakePed();
    cTaskPed& partner = MakePed();
    owner.SetConeTarget(&partner);
    // Gaps below both, so that the compaction moves each of them.
    auto* gapA = new cTestSlave(nullptr);
    // The allocation order matters: the master is made between the two gap tasks, and the slave
    // comes after both because it is created only when the owner's tasks run.
    auto* master = new cTestMaster(true);
    auto* gapB = new cTestSlave(nullptr);
    ASSERT_TRUE(owner.GiveTask(master, cTaskManager::kPrimarySlot, true));
    sProcessContext record(3);
    // Only the owner runs here, so the master pairs while the slave is still pending. The
    // compaction thus has to update a running root on one ped and a pending root on the other.
    owner.RunTasks(record);
    cTestSlave* slave = static_cast<cTestSlave*>(master->Slave());
    ASSERT_NE(slave, nullptr);
    // Checks the layout the test relies on: were the slave placed below gapB, freeing the gaps
    // might not make it move.
    ASSERT_GT(reinterpret_cast<uintptr_t>(slave), reinterpret_cast<uintptr_t>(gapB));
    delete gapA;
    delete gapB;

    AITaskPool().CompactAndRelocate(0);
    // The old pointers are stale after the compaction, so both tasks are fetched again through
    // their managers, whose roots must have been updated too. The old values serve only to prove
    // that each task moved.
    auto* movedMaster = static_cast<cTestMaster*>(owner.Tasks().RunningRoot(0));
    auto* movedSlave = static_cast<cTestSlave*>(partner.Tasks().PendingRoot(1));
    ASSERT_NE(movedMaster, master);
    ASSERT_NE(movedSlave, slave);
    EXPECT_EQ(movedMaster->Slave(), movedSlave);
    EXPECT_EQ(movedSlave->Master(), movedMaster);

    // The pair still works through the moved pointers.
    partner.RunTasks(record);
    EXPECT_EQ(partner.Tasks().RunningRoot(1), movedSlave);
    // Aborting the moved master has to reach the slave at its new address; a pointer left at the
    // old one would not mark movedSlave as having lost its master.
    owner.Tasks().AbortAll();
    EXPECT_TRUE(movedSlave->IsMasterGone());
    partner.RunTasks(record);
    // The slave was not set to go on alone, so losing its master ends it at this run and leaves
    // the slot empty.
    EXPECT_EQ(partner.Tasks().RunningRoot(1), nullptr);
    EXPECT_TRUE(AITaskPool().CheckHeap());
}

}  // namespace
