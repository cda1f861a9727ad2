// Handing a task to whoever owns a task holder: a ped, the player or a
// vehicle, all through the one entry that reaches the holder through the
// entity; a refused task stays with the caller.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/ai/PedTaskFixture.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

class cGivenPed : public cPed {
public:
    cGivenPed() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
};

class cGivenCar : public cVehicle {
public:
    cGivenCar() : cVehicle(4, 0, 47) { SetModel(12); }
    void Render(const cBaseCam&) override {}
};

// A task of no routine's kind, so the holder keeps it as given.
class cGivenTask : public tTaggedTask<kTaskTypeOther, 55> {
public:
    cGivenTask() : tTaggedTask(kTaskOptionsCommon) {}
};

class GiveTaskTest : public cTaskHeapTest {
protected:
    void TearDown() override {
        DestroyPlayers();
        cTaskHeapTest::TearDown();
    }
};

// The task the slot is about to run (its pending chain first), below the
// monitor the holder puts round an ambient ped's primary task.
const iAITask* SlotTask(const cTaskManager& holder, int32_t slot) {
    return iAITask::DescendToActive(holder.PendingRoot(slot) != nullptr ? holder.PendingRoot(slot)
                                                                        : holder.RunningRoot(slot));
}

TEST_F(GiveTaskTest, EveryOwnerHoldsWhatItIsGivenAndARefusedTaskStaysTheCallers) {
    enum eOwner { kPed, kPlayer, kVehicle };
    struct sCase {
        const char* name;
        eOwner owner;
        int32_t slot;
    };
    const sCase cases[] = {
        {"ped, primary", kPed, cTaskManager::kPrimarySlot},
        {"ped, override", kPed, cTaskManager::kOverrideSlot},
        {"player, secondary", kPlayer, cTaskManager::kSecondarySlot},
        {"vehicle, primary", kVehicle, cTaskManager::kPrimarySlot},
        {"vehicle, override", kVehicle, cTaskManager::kOverrideSlot},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cEntity* owner = nullptr;
        switch (c.owner) {
            case kPed: owner = new cGivenPed; break;
            case kPlayer: owner = CreatePlayer(0); break;
            case kVehicle: owner = new cGivenCar; break;
        }
        ASSERT_NE(owner, nullptr);
        const cTaskManager* holder = owner->GetActiveTaskList();
        ASSERT_NE(holder, nullptr) << "the entity reaches its holder";

        auto* first = new cGivenTask;
        ASSERT_TRUE(cPed::GiveTask(*owner, first, c.slot, false));
        EXPECT_EQ(SlotTask(*holder, c.slot), first);

        // A task waits in the slot: without replace the next one is refused
        // and the slot keeps the first.
        auto* refused = new cGivenTask;
        EXPECT_FALSE(cPed::GiveTask(*owner, refused, c.slot, false));
        EXPECT_EQ(SlotTask(*holder, c.slot), first);
        delete refused;

        // With replace the waiting one goes and the new one is held.
        auto* replacing = new cGivenTask;
        EXPECT_TRUE(cPed::GiveTask(*owner, replacing, c.slot, true));
        EXPECT_EQ(SlotTask(*holder, c.slot), replacing);

        if (c.owner == kPlayer) {
            DestroyPlayers();
        } else {
            delete owner;
        }
    }
}

TEST_F(GiveTaskTest, AnEntityWithoutAHolderRefusesAndAFadeOnlyHolderKeepsOtherTasksOut) {
    cTestEntity prop(45, 4);
    ASSERT_EQ(prop.GetTaskList(), nullptr);
    auto* task = new cGivenTask;
    EXPECT_FALSE(cPed::GiveTask(prop, task, cTaskManager::kPrimarySlot, true));
    delete task;

    auto* car = new cGivenCar;
    car->GetTaskList()->SetAcceptsAnyTask(false);
    auto* refused = new cGivenTask;
    EXPECT_FALSE(cPed::GiveTask(*car, refused, cTaskManager::kPrimarySlot, true));
    EXPECT_FALSE(car->Tasks().HasAnyTask());
    delete refused;
    delete car;
}

}  // namespace
