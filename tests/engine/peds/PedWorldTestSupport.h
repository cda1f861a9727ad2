#pragma once
// The world that ped tests run in: fresh task memory, positions, population
// lists, sound records and ped phase counters on top of the entity world;
// at the end no task block and no position is left over.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/AITaskPool.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PopulationLists.h"
#include "tests/engine/core/EntityTestSupport.h"

class cPedWorldTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
        mTaskBytesAtStart = AITaskPool().UsedBytes();
        CreatePositionPool();
        ResetPositionList();
        InitPopulationLists();
        ResetPopulationPointers();
        SoundManager().Reset();
        cPed::ResetPhaseCounters();
    }
    void TearDown() override {
        EXPECT_EQ(AITaskPool().UsedBytes(), mTaskBytesAtStart);
        EXPECT_EQ(PositionList().head, nullptr);
        cEntityWorldTest::TearDown();
    }

    uint32_t mTaskBytesAtStart = 0;
};
