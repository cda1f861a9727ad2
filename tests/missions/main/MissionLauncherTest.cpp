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

TEST_F(MissionLauncherTest, TheScreensQueriesAnswerFromTheEmptyTables) {
    const cMissionLauncher& launcher = MissionLauncher();
    struct sIcon {
        int32_t kind;
        int32_t icon;
    };
    for (const sIcon& c : {sIcon{0, 116}, sIcon{1, 5}, sIcon{2, 95}, sIcon{3, -1}, sIcon{-1, -1}}) {
        EXPECT_EQ(GetGarageKindIcon(c.kind), c.icon) << c.kind;
    }
    EXPECT_EQ(GetContactStoryStage(launcher, 4), 0);
    EXPECT_EQ(GetGarageIdAt({0, 0, 0}), -1);
    for (const int32_t variant : {0, 1, 2}) {
        const sFixedVector at = GetMissionStartPosition(launcher, 900, variant);
        EXPECT_EQ(at.x, 0);
        EXPECT_EQ(at.y, 2048) << "no entry for the mission";
        EXPECT_EQ(at.z, 0);
    }
    EXPECT_EQ(GetMissionStartPosition(launcher, 900, 3).y, 0) << "no such variant";
    int32_t text = 7;
    sFixedVector position{1, 2, 3};
    EXPECT_FALSE(GetTable33Entry(0, text, position));
    EXPECT_EQ(text, 0);
    EXPECT_EQ(position.x, 0);
    EXPECT_FALSE(GetTable46Entry(5, text, position));
    EXPECT_EQ(IsMissionHighlighted(launcher, 900), 0);
    EXPECT_EQ(IsMissionStartAvailable({1006, 900, 0}), 0);
    EXPECT_EQ(IsMissionStartAvailable({1, 900, 0}), 1);
    EXPECT_EQ(IsMissionStartAvailable({1, 0, 0}), 0);
}

TEST_F(MissionLauncherTest, TheCurrentMissionsModuleHandleKeepsTheMissionRunning) {
    cMissionLauncher& launcher = MissionLauncher();
    OverlayDescriptor mission{0, OverlayManager::kMissionSlot, 0, &gMissionModule};
    launcher.SetCurrentModule(&mission);
    EXPECT_TRUE(launcher.IsMissionRunning());
    launcher.SetCurrentModule(nullptr);
    EXPECT_FALSE(launcher.IsMissionRunning());
}

}  // namespace
