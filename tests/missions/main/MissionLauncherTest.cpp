#include "missions/main/MissionLauncher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/SaveGame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"

namespace {

cPlaceholderScript gMissionModule("CMISSION");

// The script section of the live record, and its mission statuses: two bits
// per record index, four records to a byte, the lowest first.
constexpr uint32_t kScript = 1144;

void PutStatus(uint32_t recordIndex, uint8_t status) {
    uint8_t& byte = SaveGameRecord().bytes[kScript + recordIndex / 4];
    const uint32_t shift = 2 * (recordIndex % 4);
    byte = static_cast<uint8_t>((byte & ~(3u << shift)) | (uint32_t{status} << shift));
}

class MissionLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        MissionLauncher().ClearRecords();
        for (int32_t id = 940; id < 960; ++id) MissionLauncher().AddRecord(id);
    }
    void TearDown() override {
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        MissionLauncher().ClearRecords();
        MissionLauncher().SetMissionActive(false);
    }
};

TEST_F(MissionLauncherTest, AMissionIsCompleteWhenItsRecordIsDone) {
    const int32_t record = MissionLauncher().FindRecord(945);  // record 5: byte 1, bits 2-3
    ASSERT_EQ(record, 5);
    struct sCase {
        uint8_t status;
        bool complete;
    };
    for (const sCase c : {sCase{0, false}, sCase{1, false}, sCase{2, false}, sCase{3, true}}) {
        PutStatus(5, c.status);
        EXPECT_EQ(IsMissionComplete(945), c.complete) << int{c.status};
    }
    EXPECT_FALSE(IsMissionComplete(944)) << "its neighbour's record";
    EXPECT_FALSE(IsMissionComplete(946));

    // An id without a record is never complete, whatever the statuses say.
    for (uint32_t index = 0; index < 99; ++index) PutStatus(index, 3);
    EXPECT_TRUE(IsMissionComplete(959));
    EXPECT_FALSE(IsMissionComplete(960));
    EXPECT_FALSE(IsMissionComplete(0));
    EXPECT_FALSE(IsMissionComplete(-1));
}

TEST_F(MissionLauncherTest, AMissionIsUnderWayWhileItsModuleRunsOrTheMissionByteIsSet) {
    cMissionLauncher& launcher = MissionLauncher();
    OverlayManager& modules = GetOverlayManager();
    ASSERT_FALSE(modules.IsSlotUsed(OverlayManager::kMissionSlot));
    EXPECT_FALSE(launcher.IsMissionRunning());

    launcher.SetMissionActive(true);
    EXPECT_TRUE(launcher.IsMissionRunning()) << "launching, before the module runs";
    launcher.SetMissionActive(false);
    EXPECT_FALSE(launcher.IsMissionRunning());

    OverlayDescriptor mission{0, OverlayManager::kMissionSlot, 0, &gMissionModule};
    ASSERT_TRUE(modules.Start(mission));
    EXPECT_TRUE(launcher.IsMissionRunning());
    ASSERT_TRUE(modules.RequestStop(mission));
    launcher.SetMissionActive(true);
    modules.ReapStopped();
    EXPECT_TRUE(launcher.IsMissionRunning()) << "until the world is refreshed";
    launcher.SetMissionActive(false);
    EXPECT_FALSE(launcher.IsMissionRunning());

    // Modules of the other slots are no missions.
    OverlayDescriptor miniGame{0, 2, 0, &gMissionModule};
    ASSERT_TRUE(modules.Start(miniGame));
    EXPECT_FALSE(launcher.IsMissionRunning());
    modules.RequestStop(miniGame);
    modules.ReapStopped();
}

}  // namespace
