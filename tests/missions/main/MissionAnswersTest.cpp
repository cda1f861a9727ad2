// What the layers below ask of the mission flow reaches the director once
// the game is wired, and the neutral answers hold with nothing registered.

#include "missions/main/MissionAnswers.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/ProgressRecord.h"
#include "engine/foundation/Seam.h"
#include "missions/main/MissionDirector.h"

namespace {

class MissionAnswersTest : public ::testing::Test {
protected:
    void SetUp() override { MissionDirector().Reset(); }
    void TearDown() override { MissionDirector().Reset(); }

    cDirectorAnswers mAnswers;
};

TEST_F(MissionAnswersTest, TheStateAndTheRecordTableAreTheDirectors) {
    cMissionDirector& director = MissionDirector();
    director.RegisterOddJob(930, nullptr, 1371);
    director.RegisterStoryMission(941, 931, 945, nullptr, 1371);
    const iMissionState& state = mAnswers;
    const iMissionRecordTable& records = mAnswers;
    EXPECT_EQ(records.FindRecord(945), 1);
    EXPECT_EQ(records.FindRecord(946), -1);
    EXPECT_TRUE(records.HasRecord(1));
    EXPECT_FALSE(records.HasRecord(2));
    EXPECT_EQ(records.RecordMissionId(0), 930u);
    EXPECT_EQ(records.RecordMissionId(2), kNoMissionId);

    EXPECT_FALSE(state.IsMissionComplete(945));
    director.SetMissionStatus(945, kMissionPassed);
    EXPECT_TRUE(state.IsMissionComplete(945));
    EXPECT_FALSE(state.IsMissionRunning());
    director.SetMissionActive(true);
    EXPECT_TRUE(state.IsMissionRunning()) << "the busy mark";
    director.SetMissionActive(false);
    EXPECT_EQ(state.CurrentMissionId(), kNoMissionId) << "none running, none asked for";
}

// The contact's story stage is the director's current entry of it: the
// contact gets stage entries of some mission, then its home entry, which
// becomes the current one.
TEST_F(MissionAnswersTest, TheStoryStageIsTheDirectorsCurrentEntryOfTheContact) {
    const auto setStage = [](uint32_t contactId, uint32_t stage) {
        for (uint32_t n = 0; n < stage; ++n) {
            if (!MissionDirector().AddContactEntry(contactId, {}, 0, {}, 0, {}, 0, 1)) return false;
        }
        return MissionDirector().AddContactEntry(contactId, {}, 0, {}, 0, {}, 0, kNoMissionId);
    };
    const iMissionState& state = mAnswers;
    EXPECT_EQ(state.ContactStoryStage(931), 0u) << "not in the table";
    ASSERT_TRUE(setStage(931, 4));
    EXPECT_EQ(state.ContactStoryStage(931), 4u);
    for (uint32_t id = 1; id < cMissionDirector::kMaxContacts; ++id) ASSERT_TRUE(setStage(2000 + id, 0));
    EXPECT_FALSE(setStage(3000, 1)) << "the table is full";
    EXPECT_EQ(state.ContactStoryStage(3000), 0u);
}

TEST(MissionStateNeutralTest, WithNothingRegisteredNoMissionRunsOrIsDoneAndTheTableIsEmpty) {
    // The missions' programs wire the flow; the neutral answers are the
    // interfaces' own.
    iMissionState state;
    iMissionRecordTable records;
    EXPECT_FALSE(state.IsMissionRunning());
    EXPECT_FALSE(state.IsMissionComplete(945));
    EXPECT_EQ(state.ActiveMissionId(), kNoMissionId);
    EXPECT_EQ(state.CurrentMissionId(), kNoMissionId);
    EXPECT_EQ(state.ContactStoryStage(931), 0u);
    EXPECT_EQ(records.FindRecord(945), -1);
    EXPECT_FALSE(records.HasRecord(0));
    EXPECT_EQ(records.RecordMissionId(0), kNoMissionId);
}

}  // namespace
