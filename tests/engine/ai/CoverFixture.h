#pragma once
// Cover made from the sample city's plan: the east wall of the south-east
// building of a block, running north from the block's corner on the
// pavement, held by one dynamic node slot whose entity stands for the
// building. Threats come from the street south of the block, around the
// corner. Needs MVK_SAMPLE_PLAN.

#include <gtest/gtest.h>

#include <string>

#include "engine/ai/FindCover.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/CoverLine.h"
#include "engine/peds/DynamicNodes.h"
#include "tests/engine/ai/PedTaskFixture.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

// An entity of a given height that can report itself badly damaged.
class cCoverEntity : public cTestEntity {
public:
    explicit cCoverEntity(int32_t height) : cTestEntity(30), mHeight(height) { SetAlive(); }
    sFixedVector GetHalfExtents() const override { return {2 * kFixedOne, 2 * kFixedOne, mHeight / 2}; }
    bool IsBadlyDamaged() const override { return badlyDamaged; }
    bool badlyDamaged = false;

private:
    int32_t mHeight;
};

class CoverTest : public PedTaskTest {
protected:
    // How far the threat may be from the side's first slot.
    static constexpr int32_t kCoverRange = 40 * 4096;

    void SetUp() override {
        PedTaskTest::SetUp();
        CreateDynamicNodesPool();
        ResetNodeSlots(DynamicNodeSlots());
        std::string text, error;
        ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error) && ParseCityPlan(text, mPlan, &error)) << error;
        // Block (1, 1): buildings, with a street to the east and one to the
        // south.
        const sCityBlock& block = mPlan.BlockAt(1, 1);
        ASSERT_EQ(block.use, eBlockUse::kBuildings);
        const sCityLot* corner = nullptr;
        for (const sCityLot& lot : block.lots) {
            if (lot.parking || lot.area.minY != block.land.minY) continue;
            if (corner == nullptr || lot.area.maxX > corner->area.maxX) corner = &lot;
        }
        ASSERT_NE(corner, nullptr);
        ASSERT_EQ(corner->area.maxX, block.land.maxX);
        mWallX = World(mPlan.WorldX(corner->area.maxX));
        mWallSouthY = World(mPlan.WorldY(corner->area.minY));
        mWallLength = World(corner->area.Depth());
        mHeight = World(corner->height);
        mPavementSouthY = World(mPlan.WorldY(block.land.minY - 1.0));
    }
    // The building and the slots' references go before the world is
    // cleared and the pools are checked.
    void TearDown() override {
        DropCover();
        ResetNodeSlots(DynamicNodeSlots());
        PedTaskTest::TearDown();
    }
    void DropCover() {
        delete mGroup;
        mGroup = nullptr;
        delete mBuilding;
        mBuilding = nullptr;
    }

    static int32_t World(double units) { return static_cast<int32_t>(units * 4096.0); }

    // The wall's cover side: slots on a line half a unit out from the wall,
    // stepping north from the corner; the other side of the node faces into
    // the building.
    sCoverSide WallSide() const {
        sCoverLine line{};
        const sFixedVector p{mWallX + kFixedOne / 2, mWallSouthY, 0};
        const sFixedVector q{mWallX + kFixedOne / 2, mWallSouthY + mWallLength, 0};
        const sFixedVector north{0, kFixedOne, 0};
        PrepareCoverLine(line, north, {0, -kFixedOne, 0}, north, p, q, 0, false, 0);
        return MakeCoverSide(line, kCoverRange, {0, -kFixedOne, 0});
    }
    // The cover node on a slot held by a group, carried by the building
    // (height 0 gives no entity); the node itself lies round the corner, on
    // the pavement south of the wall.
    AINodeRef MakeCover(int32_t height, bool withEntity = true) {
        DropCover();
        mGroup = cDynamicNodes::Create(DynamicNodeSlots());
        EXPECT_NE(mGroup, nullptr);
        const uint8_t index = mGroup->FirstSlot();
        sDynamicNodeSlot& slot = DynamicNodeSlots().slots[index];
        if (withEntity) {
            mBuilding = new cCoverEntity(height);
            slot.owner.Assign(mBuilding);
        }
        slot.node.x = static_cast<int16_t>((mWallX + kFixedOne) >> 9);
        slot.node.y = static_cast<int16_t>((mWallSouthY - kFixedOne) >> 9);
        slot.node.z = 0;
        sCoverSide inside = WallSide();
        inside.normal = {-kFixedOne, 0, 0};
        EXPECT_TRUE(SetCoverNode(index, WallSide(), inside));
        return NodeRefOfSlot(index);
    }
    AINodeRef MakeBuildingCover() { return MakeCover(mHeight); }
    // A place on the south street's pavement, west of the wall.
    sFixedVector ThreatAround() const { return {mWallX - World(12), mPavementSouthY, 0}; }
    sFixedVector SlotPosition(uint8_t slot) const { return WallSide().slots[slot]; }
    uint8_t Reserved(AINodeRef node) const { return FindCoverSide(node, 1)->reserved; }

    cTaskPed& PedAt(const sFixedVector& at) {
        cTaskPed& ped = MakeOwnedPed();
        ped.SetPosition(at);
        return ped;
    }

    cCityPlan mPlan;
    cDynamicNodes* mGroup = nullptr;
    cCoverEntity* mBuilding = nullptr;
    int32_t mWallX = 0;
    int32_t mWallSouthY = 0;
    int32_t mWallLength = 0;
    int32_t mHeight = 0;
    int32_t mPavementSouthY = 0;
};
