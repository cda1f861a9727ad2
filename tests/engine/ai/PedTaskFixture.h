#pragma once
// A ped whose tasks the tests run by hand, and a fixture with the task heap
// made that checks every test gives back what it took of it.

#include <gtest/gtest.h>

#include "engine/ai/AITaskPool.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"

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

class PedTaskTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        mUsedAtStart = AITaskPool().UsedBytes();
    }
    void TearDown() override {
        ProcessLists().RunDeferredDeletes();
        EXPECT_TRUE(AITaskPool().CheckHeap());
        EXPECT_EQ(AITaskPool().UsedBytes(), mUsedAtStart);
        cEntityWorldTest::TearDown();
    }

    // One step of a task run by hand for the ped (null: no ped).
    static sTaskResult Step(iAITask& task, cPed* ped, sProcessContext& record) {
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

    int32_t mUsedAtStart = 0;
};
