#include "services/gameservices/BVGameEvents.h"

#include <gtest/gtest.h>

#include "services/facade/Zentrik.h"
#include "tests/services/ServicesTestHost.h"

namespace {

class BVGameEventsTest : public testing::Test {
protected:
    BVGameEventsTest() {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(BVState::SetUpSharedKeychain());
        testing::internal::GetCapturedStdout();
        BVState::KeyPrefix = "dev";
    }

    // Stored as the developer's tool would, read afresh as after the
    // lifecycle handler's cache reset.
    static void Store(std::string_view key, std::string_view text) {
        BVState::KeychainWrite(key, text);
        BVState::ResetCaches();
    }

    cServicesTestHost host;
};

TEST_F(BVGameEventsTest, TheSharedEntryStartsQuietWithoutAMapping) {
    const BVGameEvents& events = Zentrik::gameevents();
    EXPECT_EQ(&events, &Zentrik::gameevents());
    EXPECT_EQ(events.log().tag(), "GameEvents");
    EXPECT_FALSE(events.debugEnabled);
    EXPECT_FALSE(events.mapping);
}

TEST_F(BVGameEventsTest, OnlyExactlyOneSwitchesDebuggingOn) {
    EXPECT_FALSE(BVGameEvents::StoredDebugSwitch()) << "nothing stored";
    for (const auto& [text, on] : {std::pair{"1", true}, {"yes", false}, {"1 ", false}, {" 1", false},
                                   {"0", false}, {"", false}, {"true", false}}) {
        Store("devdebuggameevents", text);
        EXPECT_EQ(BVGameEvents::StoredDebugSwitch(), on) << '"' << text << '"';
    }
    Store("debuggameevents", "1");
    Store("devdebuggameevents", "");
    EXPECT_FALSE(BVGameEvents::StoredDebugSwitch()) << "the key carries the prefix";
}

TEST_F(BVGameEventsTest, TheStoredMappingOverridesOnlyWhenItReads) {
    EXPECT_FALSE(BVGameEvents::StoredMapping()) << "nothing stored";
    for (const char* unusable : {"", "not json", "[]", R"({"kill": {"event_name": 5}})", R"({"kill": 1})"}) {
        host.userDefaults.SetText("deveventmapping", unusable);
        EXPECT_FALSE(BVGameEvents::StoredMapping()) << unusable;
    }
    host.userDefaults.SetText("deveventmapping", "{}");
    const auto empty = BVGameEvents::StoredMapping();
    ASSERT_TRUE(empty) << "an empty map is an override too";
    EXPECT_TRUE(empty->entries.empty());

    host.userDefaults.SetText("deveventmapping",
                              R"({"kill": {"event_name": "Enemy Killed", "event_args": {"weapon": "Weapon"}}})");
    const auto mapping = BVGameEvents::StoredMapping();
    ASSERT_TRUE(mapping);
    ASSERT_EQ(mapping->entries.size(), 1u);
    const BVConfig::eventConfig* kill = mapping->Find("kill");
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(kill->logName, "Enemy Killed");
    ASSERT_NE(kill->logArgs.Find("weapon"), nullptr);
    EXPECT_EQ(*kill->logArgs.Find("weapon"), "Weapon");
}

}  // namespace
