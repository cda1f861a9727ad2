// Cloud save documents in a temporary container folder: the slots the
// documents fill, the gathering and the throttled updates on the game clock,
// the kernel's change reports, a missing container, and the write of one
// slot's document.

#include "shell/CloudSaves.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/Trace.h"
#include "platform/base/Clock.h"
#include "platform/host/MediaClock.h"
#include "shell/Application.h"
#include "tests/platform/host/TestFolders.h"
#include "tests/platform/host/system/TemporaryFolder.h"

namespace {

// Each test gets an empty container folder and a clock that it moves by hand. The queue and the
// cloud state are process-wide, so both are cleared before and after a test, lest a gathering
// queued by one test run in the next.
class CloudSavesTest : public testing::Test {
protected:
    void SetUp() override {
        ClearMainQueue();
        ResetCloudSaves();
        ResetClock();
        SetCloudContainerFolder(mContainer.Path().string());
        // The cloud's lines the tests read are debugging output.
        SetDebugTraceOn(true);
    }
    void TearDown() override {
        ResetCloudSaves();
        ClearMainQueue();
        SetDebugTraceOn(false);
    }

    std::filesystem::path Document(const std::string& name) const { return mContainer.Path() / "Documents" / name; }
    void WriteDocument(const std::string& name, const std::vector<uint8_t>& bytes) const {
        // The Documents folder comes into being with the first document written, so a test that
        // writes none can check that nothing else created it.
        std::filesystem::create_directories(Document(name).parent_path());
        WriteWholeFile(Document(name), bytes);
    }

    // The launch's query and its gathering on the main queue's next turn.
    void StartAndGather() {
        StartCloudSaveQuery();
        RunMainQueue();
    }

    // Keeps two cases apart: nullopt means that no document fills the slot, while an empty vector
    // means that a document is there without contents.
    std::optional<std::vector<uint8_t>> SlotBytes(int32_t slot) const {
        const iCloudSaveData* document = CloudSlot(slot);
        if (document == nullptr) return std::nullopt;
        return document->Data();
    }

    // Starts at 1000 s and moves on by Advance, so the thirty-second limit on updates is tested
    // without waiting.
    cTestMediaClock mClock{1000.0};
    cTemporaryFolder mContainer;
};

TEST_F(CloudSavesTest, TheDocumentsOfTwoSlotsFillThoseSlots) {
    const std::vector<uint8_t> first = PatternBytes(3504, 1);
    const std::vector<uint8_t> third = PatternBytes(3504, 3);
    WriteDocument("iCloudSave0.mps", first);
    WriteDocument("iCloudSave2.mps", third);
    // Lies in the same folder but matches no slot's name, so it must be passed over; slot 1 stays
    // empty below.
    WriteDocument("notes.txt", Bytes("not a save"));
    testing::internal::CaptureStderr();
    StartCloudSaveQuery();
    EXPECT_EQ(CloudSlot(0), nullptr) << "the gathering comes on the main queue";
    RunMainQueue();
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(SlotBytes(0), first);
    EXPECT_EQ(SlotBytes(1), std::nullopt);
    EXPECT_EQ(SlotBytes(2), third);
    EXPECT_TRUE(CloudSlot(0)->HasUpdate());
    EXPECT_EQ(CloudSlot(2)->FileUrl(), Document("iCloudSave2.mps"));
}

// The match is on part of the path, tried from slot 0 upwards. "iCloudSave10.mps" contains
// "iCloudSave1" and lands in slot 1, the extension does not matter, and a name without a known
// slot number fills nothing.
TEST_F(CloudSavesTest, TheSlotIsTheFirstWhoseNameThePathHolds) {
    const struct {
        const char* name;
        std::optional<int32_t> slot;
    } cases[] = {{"iCloudSave10.mps", 1}, {"iCloudSave21.mps", 2}, {"iCloudSave1.bak", 1},
                 {"iCloudSave5.mps", std::nullopt}, {"iCloudSave.mps", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetCloudSaves();
        ClearMainQueue();
        // The document of the case before would otherwise be gathered again and fill a slot that
        // this case expects to be empty.
        std::filesystem::remove_all(mContainer.Path() / "Documents");
        SetCloudContainerFolder(mContainer.Path().string());
        WriteDocument(c.name, Bytes(c.name));
        testing::internal::CaptureStderr();
        StartAndGather();
        const std::string log = testing::internal::GetCapturedStderr();
        // The comparison with slot 0 is logged for each name, even one that matches no slot,
        // because the search starts there.
        EXPECT_NE(log.find("mvk: compare iCloudSave0 to " + Document(c.name).string() + "\n"), std::string::npos)
            << log;
        for (int32_t slot = 0; slot < kCloudSlotCount; ++slot) {
            // Checks every slot, so a document that also filled a second slot would be caught.
            EXPECT_EQ(SlotBytes(slot), c.slot == slot ? std::optional(Bytes(c.name)) : std::nullopt) << slot;
        }
    }
}

TEST_F(CloudSavesTest, UpdatesReloadAtMostEveryThirtySecondsOfTheGameClockAndGatheringsAlways) {
    WriteDocument("iCloudSave0.mps", Bytes("A"));
    testing::internal::CaptureStderr();
    StartAndGather();
    ASSERT_EQ(SlotBytes(0), Bytes("A"));
    iCloudAccess& access = *CloudAccess();

    // The first load was at 1000 s, so at 1040 s the thirty seconds have passed and the update may
    // reload.
    mClock.Advance(40.0);
    WriteDocument("iCloudSave0.mps", Bytes("B"));
    access.QueryDidFinishGathering(kQueryDidUpdateNotification);
    EXPECT_EQ(SlotBytes(0), Bytes("B"));

    // Now 1050 s, only ten seconds after the load of B, so an update must leave the slot alone.
    mClock.Advance(10.0);
    WriteDocument("iCloudSave0.mps", Bytes("C"));
    access.QueryDidFinishGathering(kQueryDidUpdateNotification);
    // A lower-case form of the name must not pass for a finished gathering, which would load C at
    // once.
    access.QueryDidFinishGathering("nsmetadataquerydidupdatenotification");
    EXPECT_EQ(SlotBytes(0), Bytes("B")) << "ten seconds after the last load";

    // A finished gathering is not held to the interval: C loads although the clock has not moved
    // since the refused updates.
    access.QueryDidFinishGathering(kQueryDidFinishGatheringNotification);
    EXPECT_EQ(SlotBytes(0), Bytes("C"));
    testing::internal::GetCapturedStderr();
}

TEST_F(CloudSavesTest, AChangeInTheFolderIsAnUpdate) {
    testing::internal::CaptureStderr();
    StartAndGather();
    EXPECT_EQ(CloudSlot(1), nullptr);

    mClock.Advance(40.0);
    WriteDocument("iCloudSave1.mps", Bytes("saved elsewhere"));
    // No notification is passed by hand here; the turn of the main queue itself has to notice the
    // new file. The forty seconds before it keep the interval from holding the update back.
    RunMainQueue();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(SlotBytes(1), Bytes("saved elsewhere"));
}

TEST_F(CloudSavesTest, WithoutAContainerNothingHappens) {
    // Two ways to be without a container: no path at all, and a path to a folder that does not
    // exist.
    for (const std::string& folder : {std::string(), (mContainer.Path() / "missing").string()}) {
        SCOPED_TRACE(folder);
        ResetCloudSaves();
        SetCloudContainerFolder(folder);
        testing::internal::CaptureStderr();
        StartAndGather();
        const std::vector<uint8_t> bytes = Bytes("slot");
        // The access object exists even without a container, so a save can still be asked for; it
        // must write nothing and must not create the folder.
        CloudAccess()->SaveDataToCloud(1, bytes.data(), SizeOf(bytes));
        // Moves past the thirty seconds, so that the interval cannot be the reason why nothing
        // loads.
        mClock.Advance(40.0);
        RunMainQueue();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("mvk: No iCloud access\n"), std::string::npos) << log;
        EXPECT_NE(log.find("mvk: No Cloud Access\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("compare"), std::string::npos) << log;
        EXPECT_FALSE(std::filesystem::exists(mContainer.Path() / "Documents"));
        for (int32_t slot = 0; slot < kCloudSlotCount; ++slot) EXPECT_EQ(CloudSlot(slot), nullptr);
    }
}

TEST_F(CloudSavesTest, SavingWritesTheSlotsDocumentWhole) {
    testing::internal::CaptureStderr();
    StartCloudSaveQuery();
    // Puts a document in the slot first, so the save has to replace it; the file read back must
    // equal the new bytes exactly, with nothing of the old text.
    WriteDocument("iCloudSave1.mps", Bytes("an older save that is longer"));
    const std::vector<uint8_t> bytes = PatternBytes(3504, 7);
    // The file is read back without a turn of the main queue, so the write must be complete when
    // this call returns.
    CloudAccess()->SaveDataToCloud(1, bytes.data(), SizeOf(bytes));
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_EQ(ReadWholeFile(Document("iCloudSave1.mps")), bytes);
    EXPECT_NE(log.find("mvk: new document saved to iCloud\n"), std::string::npos) << log;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(mContainer.Path() / "Documents")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"iCloudSave1.mps"}) << "no temporary file is left";
}

TEST_F(CloudSavesTest, ADocumentThatCannotBeReadStaysInItsSlotWithoutContents) {
    WriteDocument("iCloudSave2.mps", {});
    // Stretches the empty file to 17 * 1048576 = 17825792 bytes without building them in memory;
    // the load of a document this large fails.
    std::filesystem::resize_file(Document("iCloudSave2.mps"), 17u << 20);
    testing::internal::CaptureStderr();
    StartAndGather();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("mvk: failed to open from iCloud\n"), std::string::npos) << log;
    // The failed document still takes its slot, so the pointer is set; only the missing update
    // flag and the empty data tell it from a loaded one.
    ASSERT_NE(CloudSlot(2), nullptr);
    EXPECT_FALSE(CloudSlot(2)->HasUpdate());
    EXPECT_TRUE(CloudSlot(2)->Data().empty());
}

// The major number must be greater than 4 whatever follows it, so "4.19.0" fails. It is compared
// as a number, since "10.0" would sort before "4" as text, and a version that does not start with
// a number is not capable.
TEST(CloudCapableSystemTest, TheMajorVersionMustPassFour) {
    const struct {
        const char* version;
        bool capable;
    } cases[] = {{"6.1.0-13-amd64", true}, {"5", true}, {"10.0", true}, {"4.19.0", false},
                 {"4", false},             {"", false}, {"x.1", false}};
    for (const auto& c : cases) EXPECT_EQ(IsCloudCapableVersion(c.version), c.capable) << c.version;
}

}  // namespace
