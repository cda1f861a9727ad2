/*
 * Checks what BVState writes to the keychain and the user defaults, what it reads back, and when
 * it tells its observers. BVState's functions are static and share caches, a key prefix and a list
 * of observers. A test therefore calls ResetCaches when a read has to reach the storage, or when
 * it has changed a stored item behind BVState's back. The fixture sets up the shared keychain
 * first, and the tests look into the storage directly to see the exact text that was written.
 */
#include <gtest/gtest.h>

#include "services/state/BVState.h"
#include "tests/services/ServicesTestHost.h"

namespace {

// The game ticket is kept in this group; the user and the active challenges are kept in the shared
// one.
const std::string kApplicationGroup = "ZENTRIK001.zentrik.games.mvk";
const std::string kSharedGroup = "ZENTRIK001.zentrik";

// A stored configuration, written out by hand.
constexpr const char* kStoredConfig = R"({
    "experiments": {"version": "e7", "experiments": [
        {"ExperimentID": "x1", "VariationID": "v2", "VariationValue": "blue"}]},
    "gamechallenges": {"version": "c3"},
    "scorelists": {"version": "s4"},
    "events": {"version": "ev5", "enabled": false}
})";

// Counts the writes that reach the keychain.
class cCountingKeychain final : public iKeychain {
public:
    // Keeps a reference, so the inner keychain must outlive this object.
    explicit cCountingKeychain(cMemoryKeychain& inner) : mInner(inner) {}
    const std::string& ApplicationGroup() const override { return mInner.ApplicationGroup(); }
    eKeychainStatus Read(std::string_view group, std::string_view account, std::string& value) override {
        return mInner.Read(group, account, value);
    }
    eKeychainStatus Write(std::string_view group, std::string_view account, std::string_view value) override {
        // Counted before the inner write, so a write that fails counts as well.
        ++writes;
        return mInner.Write(group, account, value);
    }
    eKeychainStatus Delete(std::string_view group, std::string_view account) override {
        return mInner.Delete(group, account);
    }
    int writes = 0;

private:
    cMemoryKeychain& mInner;
};

// Appends its name and the kind it was told, as in "o:2", to a list that several observers can
// share. The list then shows who was told and in which order. It is held by reference and must
// outlive the observer's last notification.
class cObserver final : public BVStateObserver {
public:
    cObserver(std::string name, std::vector<std::string>& told) : mName(std::move(name)), mTold(told) {}
    void stateChanged(int kind) override { mTold.push_back(mName + ":" + std::to_string(kind)); }

private:
    std::string mName;
    std::vector<std::string>& mTold;
};

class BVStateRecordsTest : public testing::Test {
protected:
    BVStateRecordsTest() {
        // Whatever the setup prints is captured and dropped. The capture ends before the check, so
        // a failure message is still shown.
        testing::internal::CaptureStdout();
        const std::optional<GCError> failure = BVState::SetUpSharedKeychain();
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(failure);
    }

    // Looks into the memory keychain itself, past BVState's caches. No item gives nullopt, which
    // differs from an item holding an empty text.
    std::optional<std::string> Stored(const std::string& group, const std::string& account) const {
        const auto items = mHost.keychain.Items();
        const auto found = items.find({group, account});
        if (found == items.end()) return std::nullopt;
        return found->second;
    }

    // All fields but the id are the same in each user made here, so two users with the same id
    // compare equal.
    static ZentrikUser User(std::string zentrikId) {
        ZentrikUser::sFields fields;
        fields.zentrikId = std::move(zentrikId);
        fields.nxServicesTicket = "services-ticket";
        return ZentrikUser(fields);
    }

    cServicesTestHost mHost;
};

TEST_F(BVStateRecordsTest, TheUserIsStoredWholeAndSignOutStoresNull) {
    EXPECT_FALSE(BVState::GetUser());
    BVState::SetUser(User("Z-1"));
    EXPECT_EQ(BVState::GetUser(), User("Z-1"));
    // Before this reset the answer may come from the cache; after it, the user must have reached
    // the keychain.
    BVState::ResetCaches();
    EXPECT_EQ(BVState::GetUser(), User("Z-1")) << "read back from the keychain";

    BVState::SetUser(std::nullopt);
    // Signing out keeps the item and stores the JSON text null in it, whereas clearing the game
    // ticket deletes its item.
    EXPECT_EQ(Stored(kSharedGroup, "zentrikmobileuser"), "null");
    EXPECT_FALSE(BVState::GetUser());
    BVState::ResetCaches();
    EXPECT_FALSE(BVState::GetUser());
}

TEST_F(BVStateRecordsTest, AStoredUserThatDoesNotDecodeIsNobodyAndIsReadAgain) {
    for (const char* text : {"null", "{}", "not json", R"({"nxAuthToken": 5})"}) {
        // Written past BVState, which does not learn of the change. Without the reset that
        // follows, the text cached in the round before would be read.
        ASSERT_EQ(mHost.keychain.Write(kSharedGroup, "zentrikmobileuser", text), eKeychainStatus::Success);
        BVState::ResetCaches();
        EXPECT_FALSE(BVState::GetUser()) << text;
        EXPECT_EQ(Stored(kSharedGroup, "zentrikmobileuser"), text) << "left as it was";
    }
    // No record was cached; the text was, so a user that another
    // application stores is seen after the next reset.
    ASSERT_EQ(mHost.keychain.Write(kSharedGroup, "zentrikmobileuser", tJson(EncodeJson(User("Z-2"))).dump()),
              eKeychainStatus::Success);
    // The text of the last round is still cached and does not decode, so the user stored just now
    // is not seen yet.
    EXPECT_FALSE(BVState::GetUser());
    BVState::ResetCaches();
    EXPECT_EQ(BVState::GetUser(), User("Z-2"));
}

TEST_F(BVStateRecordsTest, WithNothingStoredTheConfigurationIsTheDefaultAndNothingIsWritten) {
    const BVState::Config config = BVState::GetConfig();
    // The default enables events while kStoredConfig disables them, so a test can tell which of
    // the two it was given.
    EXPECT_TRUE(config.events.enabled);
    EXPECT_EQ(config.events.version, "");
    EXPECT_EQ(config.experiments.version, "");
    // The default has an experiment list that is present and empty, not an absent one.
    EXPECT_EQ(config.experiments.experiments, std::vector<BVExperiments::Experiment>{});
    EXPECT_EQ(config.gamechallenges.version, "");
    EXPECT_EQ(config.scorelists.version, "");
    EXPECT_FALSE(mHost.userDefaults.Get("mutableconfig"));
}

TEST_F(BVStateRecordsTest, AStoredConfigurationIsReadWithItsRules) {
    struct sCase {
        const char* what;
        void (*change)(tJson&);
        bool decodes;
    };
    // The experiment list may be missing or null, and unknown keys are ignored. A missing section,
    // a missing version or enabled flag, a value of the wrong type or an incomplete experiment
    // makes the configuration undecodable.
    const sCase cases[] = {
        {"as stored", [](tJson&) {}, true},
        {"no experiment list", [](tJson& c) { c["experiments"].erase("experiments"); }, true},
        {"a null experiment list", [](tJson& c) { c["experiments"]["experiments"] = nullptr; }, true},
        {"an unknown key", [](tJson& c) { c["events"]["extra"] = 1; }, true},
        {"no events section", [](tJson& c) { c.erase("events"); }, false},
        {"no scorelists section", [](tJson& c) { c.erase("scorelists"); }, false},
        {"no version", [](tJson& c) { c["gamechallenges"].erase("version"); }, false},
        {"no enabled", [](tJson& c) { c["events"].erase("enabled"); }, false},
        {"enabled as text", [](tJson& c) { c["events"]["enabled"] = "true"; }, false},
        {"a version number", [](tJson& c) { c["scorelists"]["version"] = 4; }, false},
        {"an incomplete experiment", [](tJson& c) { c["experiments"]["experiments"][0].erase("VariationValue"); },
         false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        tJson stored = tJson::parse(kStoredConfig);
        c.change(stored);
        mHost.userDefaults.SetText("mutableconfig", stored.dump());
        BVState::ResetCaches();
        const BVState::Config config = BVState::GetConfig();
        if (c.decodes) {
            // Both values differ from the default, which has an empty version and enabled events,
            // so they must come from the stored text.
            EXPECT_EQ(config.scorelists.version, "s4");
            EXPECT_FALSE(config.events.enabled);
        } else {
            // One bad part discards the whole configuration. Without the events section, for
            // example, the stored scorelists version "s4" is not kept either.
            EXPECT_EQ(config, BVState::Config::Default());
        }
        EXPECT_EQ(mHost.userDefaults.GetText("mutableconfig"), stored.dump()) << "left as it was";
    }
    BVState::ResetCaches();
    mHost.userDefaults.SetText("mutableconfig", kStoredConfig);
    const BVState::Config config = BVState::GetConfig();
    EXPECT_EQ(config.experiments.experiments,
              (std::vector<BVExperiments::Experiment>{{"x1", "v2", "blue"}}));
    EXPECT_EQ(config.gamechallenges.version, "c3");
}

TEST_F(BVStateRecordsTest, AnAnswerWithOnlyEventsReplacesThatSectionAlone) {
    mHost.userDefaults.SetText("mutableconfig", kStoredConfig);
    // The configuration check's answer handler: each answered section
    // replaces the stored one.
    BVState::Config updated = BVState::GetConfig();
    updated.events = {.version = "ev6", .enabled = true};
    BVState::SetConfig(updated);
    // Makes the next read parse the text that SetConfig wrote instead of using a cached record.
    BVState::ResetCaches();
    const BVState::Config config = BVState::GetConfig();
    EXPECT_EQ(config.events, (BVState::Config::Events{"ev6", true}));
    EXPECT_EQ(config.experiments.version, "e7");
    EXPECT_EQ(config.experiments.experiments->size(), 1u);
    EXPECT_EQ(config.gamechallenges.version, "c3");
    EXPECT_EQ(config.scorelists.version, "s4");

    // A section without a list is written without the key.
    updated.experiments.experiments.reset();
    BVState::SetConfig(updated);
    const tJson written = tJson::parse(*mHost.userDefaults.GetText("mutableconfig"));
    // The comparison covers the whole section, so an "experiments" key with null or an empty list
    // would fail it.
    EXPECT_EQ(written.at("experiments"), tJson({{"version", "e7"}}));
    EXPECT_EQ(written.at("events"), tJson({{"version", "ev6"}, {"enabled", true}}));
}

TEST_F(BVStateRecordsTest, TheGameTicketLivesInTheApplicationsOwnGroupUncached) {
    EXPECT_FALSE(BVState::GetGameTicket());
    BVState::SetGameTicket(BVState::GameTicket{"services-ticket", "game-ticket"});
    // Both tickets share one item, joined by "|||".
    EXPECT_EQ(Stored(kApplicationGroup, "gameticket"), "services-ticket|||game-ticket");
    EXPECT_FALSE(Stored(kSharedGroup, "gameticket"));
    EXPECT_EQ(BVState::GetGameTicket(), (BVState::GameTicket{"services-ticket", "game-ticket"}));

    // Read afresh at every call.
    ASSERT_EQ(mHost.keychain.Write(kApplicationGroup, "gameticket", "a|||b"), eKeychainStatus::Success);
    // No ResetCaches comes between the write and this read, unlike in the tests of the user.
    EXPECT_EQ(BVState::GetGameTicket(), (BVState::GameTicket{"a", "b"}));

    BVState::SetGameTicket(std::nullopt);
    EXPECT_FALSE(Stored(kApplicationGroup, "gameticket"));
    EXPECT_FALSE(BVState::GetGameTicket());

    // The prefix is put directly before the account name, without a separator, and a change
    // applies from the next call on.
    BVState::KeyPrefix = "dev";
    BVState::SetGameTicket(BVState::GameTicket{"s", "g"});
    EXPECT_EQ(Stored(kApplicationGroup, "devgameticket"), "s|||g");
}

TEST_F(BVStateRecordsTest, OnlyATextOfExactlyTwoPartsIsATicket) {
    // The text is split at each "|||" from the left, and a part may be empty. In "s||||g" the
    // first three bars separate and the fourth belongs to the second part, which gives "s" and
    // "|g". "s|||g|||h" has three parts and is refused.
    const std::pair<const char*, std::optional<BVState::GameTicket>> cases[] = {
        {"s|||g", BVState::GameTicket{"s", "g"}},
        {"|||", BVState::GameTicket{"", ""}},
        {"s|||", BVState::GameTicket{"s", ""}},
        {"s||||g", BVState::GameTicket{"s", "|g"}},
        {"", std::nullopt},
        {"no separator", std::nullopt},
        {"s|||g|||h", std::nullopt},
        {"s||g", std::nullopt},
    };
    for (const auto& [text, ticket] : cases) {
        ASSERT_EQ(mHost.keychain.Write(kApplicationGroup, "gameticket", text), eKeychainStatus::Success);
        EXPECT_EQ(BVState::GetGameTicket(), ticket) << text;
    }
    // A ticket that holds the separator itself does not come back.
    BVState::SetGameTicket(BVState::GameTicket{"services", "game|||ticket"});
    // The stored text is "services|||game|||ticket", which splits into three parts.
    EXPECT_FALSE(BVState::GetGameTicket());
}

TEST_F(BVStateRecordsTest, ActiveChallengesAreWrittenAndToldOnlyWhenTheyChange) {
    std::vector<std::string> told;
    // This pointer keeps the observer alive for the test, as BVState drops observers that nobody
    // else holds.
    auto observer = std::make_shared<cObserver>("o", told);
    BVState::AddObserver(observer);
    cCountingKeychain counting(mHost.keychain);
    // Sends BVState's keychain calls through the counter until the end of the test. It is declared
    // after the counter and so is destroyed before it, and never points at a dead object.
    cZentrikHostOverride countWrites({.keychain = &counting});

    BVState::SetActiveChallenges(1001, "");
    EXPECT_EQ(counting.writes, 0) << "the empty text is what a missing item reads as";
    BVState::SetActiveChallenges(1001, R"([{"id":1}])");
    EXPECT_EQ(counting.writes, 1);
    EXPECT_EQ(Stored(kSharedGroup, "challengesactive_1001"), R"([{"id":1}])");
    EXPECT_EQ(told, std::vector<std::string>{"o:2"});

    // The same text is set twice more, once while it is cached and once after a reset, when it has
    // to be compared with the keychain's item. Neither call writes or tells anyone.
    BVState::SetActiveChallenges(1001, R"([{"id":1}])");
    BVState::ResetCaches();
    BVState::SetActiveChallenges(1001, R"([{"id":1}])");
    EXPECT_EQ(counting.writes, 1);
    EXPECT_EQ(told.size(), 1u);

    BVState::KeyPrefix = "local";
    // The id goes into the account name in decimal with its sign, after the prefix: "local", then
    // "challengesactive_", then "-7".
    BVState::SetActiveChallenges(-7, "[]");
    EXPECT_EQ(Stored(kSharedGroup, "localchallengesactive_-7"), "[]");
    // KeychainRead takes the full account name, with the prefix already in it.
    EXPECT_EQ(BVState::KeychainRead("localchallengesactive_-7", ""), "[]");
}

TEST_F(BVStateRecordsTest, ObserversThatAreGoneAreDroppedBeforeTheOthersAreTold) {
    BVState::NotifyObservers(2);  // nobody to tell

    std::vector<std::string> told;
    auto first = std::make_shared<cObserver>("first", told);
    auto gone = std::make_shared<cObserver>("gone", told);
    auto last = std::make_shared<cObserver>("last", told);
    BVState::AddObserver(first);
    BVState::AddObserver(gone);
    BVState::AddObserver(last);
    // Drops the last pointer to this observer. If BVState's list kept it alive, "gone:2" would
    // appear below.
    gone.reset();
    BVState::NotifyObservers(2);
    EXPECT_EQ(told, (std::vector<std::string>{"first:2", "last:2"}));
    // Three were added; the notification removed the dead entry from the list instead of merely
    // skipping it.
    EXPECT_EQ(BVState::observers.size(), 2u);
}

TEST_F(BVStateRecordsTest, CompletedChallengesAreAUserDefaultsText) {
    EXPECT_FALSE(BVState::GetCompletedChallenges());
    BVState::KeyPrefix = "dev";
    BVState::SetCompletedChallenges("3,5");
    // The prefix applies to the user defaults as it does to the keychain: "dev" followed by
    // "challengescompleted".
    EXPECT_EQ(mHost.userDefaults.GetText("devchallengescompleted"), "3,5");
    EXPECT_EQ(BVState::GetCompletedChallenges(), "3,5");
    // An integer under the key is not turned into the text "3"; it reads as if nothing were
    // stored.
    mHost.userDefaults.SetInteger("devchallengescompleted", 3);
    EXPECT_FALSE(BVState::GetCompletedChallenges()) << "not a text";
}

}  // namespace
