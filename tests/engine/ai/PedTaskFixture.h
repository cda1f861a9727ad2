#pragma once
// A ped whose tasks the tests run by hand, and fixtures with the task heap
// made that check every test gives back what it took of it.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"

// One step of a task run by hand for the ped (null: no ped), as its own
// root.
inline sTaskResult StepTask(iAITask& task, cPed* ped, sProcessContext& record) {
    sTaskContext context;
    context.ped = ped;
    context.vehicle = ped != nullptr ? ped->GetVehicle() : nullptr;
    context.task = &task;
    context.root = &task;
    sTaskResult result;
    result.record = &record;
    task.Process(context, result);
    return result;
}

// One step of a task run by hand for a vehicle without a ped, as its own
// root.
inline sTaskResult StepVehicleTask(iAITask& task, cEntity& vehicle, sProcessContext& record, bool mayFinish = false) {
    sTaskContext context;
    context.vehicle = &vehicle;
    context.task = &task;
    context.root = &task;
    context.mayFinish = mayFinish ? 1 : 0;
    sTaskResult result;
    result.record = &record;
    task.Process(context, result);
    return result;
}

class cTaskPed : public cPed {
public:
    cTaskPed() : cPed(0, 0) { SetAlive(); }
    void Render(const cBaseCam&) override {}
    void SetShift(uint8_t shift) {
        SetWantedShift(shift);
        RefreshUpdateRate();
    }
    cTaskManager& Tasks() { return *GetTaskList(); }
};

// A fresh task heap for each test; a deriving fixture frees its peds and
// vehicles first, then this checks the heap got back all the test took.
class cTaskHeapTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        mUsedAtStart = AITaskPool().UsedBytes();
    }
    void TearDown() override {
        ProcessLists().RunDeferredDeletes();
        EXPECT_TRUE(AITaskPool().CheckHeap());
        EXPECT_EQ(AITaskPool().UsedBytes(), mUsedAtStart) << "every task went with its owner or its caller";
        cEntityWorldTest::TearDown();
    }

    int32_t mUsedAtStart = 0;
};

class PedTaskTest : public cTaskHeapTest {
protected:
    void TearDown() override {
        for (cTaskPed* ped : mPeds) ped->Tasks().AbortAll();
        for (cTaskPed* ped : mPeds) delete ped;
        mPeds.clear();
        cTaskHeapTest::TearDown();
    }

    static sTaskResult Step(iAITask& task, cPed* ped, sProcessContext& record) { return StepTask(task, ped, record); }

    // A ped the fixture deletes after the test, its tasks aborted first.
    cTaskPed& MakeOwnedPed() {
        auto* ped = new cTaskPed;
        mPeds.push_back(ped);
        return *ped;
    }

    std::vector<cTaskPed*> mPeds;
};
