// The script's garage references: the nearest garage by its doorway, the
// empty garage's harmless answers, the door commands and the door sounds
// that need a door prop.

#include "script/runtime/GarageCommands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/core/Garages.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/world/DynamicProp.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/RecordBytes.h"

namespace {

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }
constexpr uint16_t kDoorType = 51;

struct sGarageRecord {
    int32_t x, y, z;
    int16_t heading;
    uint16_t doorType;
};

// "garages.dat": x, y, z int32 4.12, heading int16, door type uint16.
std::vector<uint8_t> GarageFile(const std::vector<sGarageRecord>& records) {
    std::vector<uint8_t> bytes(records.size() * 16, 0);
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t at = i * 16;
        record_bytes::Put32(bytes, at + 0, static_cast<uint32_t>(records[i].x));
        record_bytes::Put32(bytes, at + 4, static_cast<uint32_t>(records[i].y));
        record_bytes::Put32(bytes, at + 8, static_cast<uint32_t>(records[i].z));
        record_bytes::Put16(bytes, at + 12, static_cast<uint16_t>(records[i].heading));
        record_bytes::Put16(bytes, at + 14, records[i].doorType);
    }
    return bytes;
}

class GarageCommandsTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreatePositionPool();
        ResetPositionList();
    }
    void TearDown() override {
        FreeGarages();
        cEntityWorldTest::TearDown();
    }

    cFakeVoicesScope mVoices;
};

TEST_F(GarageCommandsTest, TheNearestDoorwayWinsAndTheFirstWithoutAnyNearer) {
    EXPECT_EQ(&GetGarageNear({0, 0, 0}).Get(), &EmptyGarage()) << "no table yet";
    // The entrance lies 4.8 units in front of the inside: along +y at
    // heading 0, along +x at heading 90 degrees (0x4000).
    ASSERT_TRUE(LoadGaragesFromBytes(GarageFile({{U(0), U(0), 0, 0, kDoorType},
                                                 {U(100), U(0), 0, 0x4000, kDoorType},
                                                 {U(100), U(0), 0, 0x4000, kDoorType},
                                                 {U(200), U(0), 0, 0, kDoorType},
                                                 {U(200), U(9), 0, 0, kDoorType}})));
    const Garage far = GetGarageNear({U(95), U(0), 0});
    EXPECT_EQ(&far.Get(), &GarageMgr()->Garage(1)) << "the first of two equals";
    EXPECT_EQ(far.GetHeading(), 0x4000 / 182);
    EXPECT_EQ(&GetGarageNear({U(-5), U(0), 0}).Get(), &GarageMgr()->Garage(0));
    // Nearer the fifth garage's inside but the fourth's doorway.
    EXPECT_EQ(&GetGarageNear({U(200), U(6), 0}).Get(), &GarageMgr()->Garage(3));
    EXPECT_EQ(&GetGarageNear({U(520000), 0, 0}).Get(), &GarageMgr()->Garage(0)) << "none near enough";

    // The doorway and the interior are the garage's own areas.
    const Location doorway = far.GetDoorwayLocation();
    const Location interior = far.GetInteriorLocation();
    EXPECT_EQ(doorway.GetPrimitive(), GarageMgr()->Garage(1).entrance);
    EXPECT_EQ(interior.GetPrimitive(), GarageMgr()->Garage(1).inside);
}

TEST_F(GarageCommandsTest, DoorCommandsAndTheEmptyGarage) {
    ASSERT_TRUE(LoadGaragesFromBytes(GarageFile({{U(10), U(20), 0, 0, kDoorType}})));
    Garage garage = GetGarageNear({U(10), U(20), 0});
    EXPECT_EQ(garage.GetDoorState(), sGarage::kDoorClosed);
    garage.Open();
    EXPECT_EQ(garage.GetDoorState(), sGarage::kDoorOpening) << "without a door prop as well";
    garage.Close();
    EXPECT_EQ(garage.GetDoorState(), sGarage::kDoorClosing);

    // No door prop has streamed in: the sounds play nothing.
    garage.PlayDoorSoundA();
    garage.PlayDoorSoundB();
    EXPECT_EQ(ScriptSoundCount(), 0);

    MakeEmptyGarageRef(garage);
    EXPECT_EQ(&garage.Get(), &EmptyGarage());
    EXPECT_FALSE(garage.GetDoorwayLocation().IsValid());
    EXPECT_FALSE(garage.GetInteriorLocation().IsValid());
    EXPECT_EQ(garage.GetDoorState(), sGarage::kDoorClosed);
    garage.PlayDoorSoundA();
    EXPECT_EQ(ScriptSoundCount(), 0);
    garage.Open();
    EXPECT_EQ(Garage().GetDoorState(), sGarage::kDoorClosed) << "the shared empty garage keeps its door";
    EXPECT_EQ(Garage().GetHeading(), 0);
}

}  // namespace
