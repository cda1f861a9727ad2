#pragma once
// One resident sector holding a crossroads of path nodes: node 0 in the
// middle, linked to the ends of four short arms (nodes 1-4: north, east,
// south and west), for the tasks that choose among a sector's nodes.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ai/AITask.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/AINodes.h"
#include "tests/engine/ai/PedTaskFixture.h"
#include "tests/engine/core/WorldImage.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/peds/NodeBlockBytes.h"

class cCrossroadsSectorTest : public PedTaskTest {
protected:
    static constexpr sSectorCell kCell{20, 10};
    static constexpr uint16_t kNumber = 10 + 140 * 20;
    // Raw node coordinates are world units times eight.
    static constexpr int16_t kMiddle = 1000;
    static constexpr int16_t kArm = 40;

    void SetUp() override {
        PedTaskTest::SetUp();
        ASSERT_TRUE(mPackage.IsOpen());
        SectorGrid().ResetSectors();
        node_block_bytes::sBlock block;
        block.sectorNumber = kNumber;
        const uint16_t four = 4u << sAINode::kFlagLinkCountShift;
        const uint16_t one = 1u << sAINode::kFlagLinkCountShift;
        block.nodes = {{0, four, kMiddle, kMiddle, 1, 0},
                       {4, one, kMiddle, kMiddle + kArm, 1, 0},
                       {5, one, kMiddle + kArm, kMiddle, 1, 0},
                       {6, one, kMiddle, kMiddle - kArm, 1, 0},
                       {7, one, kMiddle - kArm, kMiddle, 1, 0}};
        block.links = {1, 2, 3, 4, 0, 0, 0, 0};
        world_image::tBlocks blocks;
        blocks[kSectorBlockNodes] = node_block_bytes::Encode(block);
        blocks[kSectorBlockWaterMap] = world_image::tBytes(400, 0x55);
        world_image::cWorldImage world;
        world.SetSector(kCell, world_image::SectorData(blocks));
        world.Install();
        SectorGrid().LoadSectorNow(kCell.column, kCell.row);
    }
    void TearDown() override {
        for (iAITask* task : mTasks) iAITask::DeleteChain(task);
        mTasks.clear();
        // The peds go before their sectors do.
        for (cTaskPed* ped : mPeds) delete ped;
        mPeds.clear();
        SectorGrid().ResetSectors();
        SectorGrid().SetWorldData(nullptr, 0);
        PedTaskTest::TearDown();
    }

    // Node index of the crossroads (0 the middle, 1-4 the arms).
    static AINodeRef Arm(uint32_t index) { return MakeSectorNodeRef(kNumber, index); }

    std::vector<iAITask*> mTasks;
    cTestResourcePackage mPackage{{world_image::tBytes(16, 0)}};
};
