/*
 * Stores challenge definitions in user defaults and active lists in the keychain, then sets up a
 * challenges object over them and checks which challenges become active, how events move their
 * triggers and what is written back. The JSON builders make two kinds of record: a game's own
 * challenges carry a trigger, and Brevlo ones carry the information of another game instead. A
 * test must store its data before setup, because setup is what reads it. Later changes show up
 * through refreshActive, and keychain changes also need the caches reset first.
 */
#include "services/gameservices/BVChallenges.h"

#include <gtest/gtest.h>

#include "services/gameservices/BVEventLog.h"
#include "services/gameservices/EventTrigger.h"
#include "services/state/BVConfig.h"
#include "tests/platform/host/system/TemporaryFolder.h"
#include "tests/services/ServicesTestHost.h"

namespace {

using Challenge = BVChallenges::Challenge;

// The fixture puts this id into the configuration, and it ends the key of the game's active list:
// prefix "dev", then "challengesactive_", then 1001. The other game's list differs in the id
// alone, so each game can read what the other stored.
constexpr int64_t kGameId = 1001;
constexpr int64_t kOtherGame = 2002;
constexpr const char* kActiveKey = "devchallengesactive_1001";
constexpr const char* kOtherKey = "devchallengesactive_2002";

// Fires when the "coin" values reach 10.
constexpr const char* kCoinTrigger =
    R"({"accumulator": {"event": "coin", "argument": "value", "threshold": 10.0, "reset": []}})";
// Fires at one "jump" of "height" 5 or more.
constexpr const char* kGemTrigger =
    R"({"accumulator": {"event": "gem", "argument": "value", "threshold": 10.0, "reset": []}})";
// Compares each event by itself and keeps no sum. The threshold counts as reached, so a height of
// 5.0 fires just as 6.0 does.
constexpr const char* kJumpTrigger = R"({"minimum_value": {"event": "jump", "argument": "height", "threshold": 5.0}})";

// With the defaults this gives an incomplete challenge worth 10 experience, without prerequisites,
// that coin events can complete. Tests change single arguments to leave that ordinary case.
tJson OwnJson(const std::string& id, int64_t xp = 10, std::vector<std::string> prerequisites = {},
              double progress = 0.0, const char* triggerJson = kCoinTrigger) {
    return {{"id", id},
            {"progress", progress},
            {"name", "Name " + id},
            {"description", "Do " + id},
            {"image_id", id + ".png"},
            {"prerequisite_challenges", prerequisites},
            {"xp", xp},
            {"trigger", tJson::parse(triggerJson)}};
}

tJson GameInfoJson(int64_t id) {
    // The id is spliced in without quotes, so it parses as a number and not as text.
    return tJson::parse(R"({"id": )" + std::to_string(id) + R"(, "name": "Other", "slug": "other",
        "subtitle": "", "short_description": "", "url_scheme": "other", "tags": [], "genres": [],
        "ios_app_store_id": "1", "ios_bundle_ids": [], "ios_release_date": 0, "android_package_name": "",
        "android_release_date": 0, "icon_url": "", "cover_url": "", "trailer_url": "", "trailer_stream_url": "",
        "background_image_url": "", "background_video_url": "", "background_video_stream_url": ""})");
}

tJson BrevloJson(const std::string& id, int64_t game = kOtherGame, int64_t xp = 10) {
    tJson challenge = OwnJson(id, xp);
    // Dropping the trigger and adding game_info is what sets this kind apart. Where a record has
    // both, game_info decides, as the trigger test below shows.
    challenge.erase("trigger");
    challenge["game_info"] = GameInfoJson(game);
    return challenge;
}

Challenge Read(const tJson& json) {
    Challenge challenge;
    std::string error;
    // Uses EXPECT because gtest's fatal assertions need a function that returns void. After a
    // failure the test goes on with whatever was decoded.
    EXPECT_TRUE(DecodeJson(json, challenge, "challenge", error)) << error;
    return challenge;
}

std::vector<std::string> Ids(const std::vector<Challenge>& challenges) {
    std::vector<std::string> ids;
    for (const Challenge& challenge : challenges) ids.push_back(challenge.id);
    return ids;
}

class cCountingObserver final : public BVStateObserver {
public:
    // Keeps the kinds in order, so a test can check how many changes were told as well as which.
    void stateChanged(int kind) override { told.push_back(kind); }
    std::vector<int> told;
};

class BVChallengesTest : public testing::Test {
protected:
    BVChallengesTest() {
        // Setting up the shared keychain is expected to fail here, and its output is captured and
        // dropped to keep the test log readable.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(BVState::SetUpSharedKeychain());
        testing::internal::GetCapturedStdout();
        BVState::KeyPrefix = "dev";
        auto config = std::make_shared<BVConfig::config>();
        config->general.id = kGameId;
        // The configuration is filled in before it is moved, since the local pointer is empty
        // afterwards. Setup does nothing without a current configuration.
        BVConfig::Current = std::move(config);
        // Ten minutes is enough for Brevlo challenges to activate, so tests that are not about the
        // milestone need not set it.
        Milestone(10);
    }

    // Both lists live in one text under one key, so each call replaces the earlier definitions of
    // both kinds.
    void Definitions(const std::vector<tJson>& own, const std::vector<tJson>& brevlo = {}) {
        host.userDefaults.SetText("devchallengesall",
                                  tJson{{"game_challenges", own}, {"brevlo_challenges", brevlo}}.dump());
    }
    void Milestone(int64_t minutes) { host.userDefaults.SetInteger("devminutesspentlastmilestone", minutes); }
    // As another game would: read afresh once the caches are reset, as the
    // lifecycle handler does before a refresh.
    static void StoreActive(const char* key, const std::vector<tJson>& list) { OtherWrites(key, tJson(list).dump()); }
    static void OtherWrites(const char* key, const std::string& text) {
        // The write comes before the reset, so the next read goes to the stored text and not to a
        // cached copy. The text is stored as given, which lets a test store something that is not
        // a list.
        BVState::KeychainWrite(key, text);
        BVState::ResetCaches();
    }
    // The information lines written so far.
    std::string Lines() const {
        std::string lines;
        // Every entry ends in a newline, so a search text that ends in one matches the end of an
        // entry: "completed is a,b" plus newline would not match a longer list.
        for (const auto& entry : host.systemLog.Entries()) lines += entry.argument + "\n";
        return lines;
    }
    // The fallback "null" is itself valid JSON, so an absent list parses to a null value instead
    // of throwing.
    static tJson StoredActive() { return tJson::parse(BVState::KeychainRead(kActiveKey, "null")); }
    std::string Completed() const { return host.userDefaults.GetText("devchallengescompleted").value_or(""); }

    static std::vector<std::string> ActiveIds(const BVChallenges& challenges) {
        std::vector<std::string> ids;
        for (const auto& held : challenges.active) ids.push_back(held->c.id);
        return ids;
    }

    // A challenges object set up over what the test stored.
    std::unique_ptr<BVChallenges> SetUpChallenges() {
        auto challenges = std::make_unique<BVChallenges>();
        challenges->setup();
        return challenges;
    }

    cServicesTestHost host;
};

// Records.

TEST_F(BVChallengesTest, AChallengeReadsInAnyOrderAndWritesInItsOwn) {
    tJson json = BrevloJson("b");
    // BrevloJson removed the trigger; putting it back gives one record with game_info, trigger and
    // badge text, so the written order covers them all.
    json["trigger"] = tJson::parse(kCoinTrigger);
    json["badgetext"] = "Gold";
    json["avatar_id"] = nullptr;
    json["unknown"] = 5;
    const Challenge challenge = Read(json);
    EXPECT_EQ(challenge.badgetext, "Gold");
    EXPECT_FALSE(challenge.badgetype);
    EXPECT_FALSE(challenge.avatarid) << "null reads absent";
    ASSERT_TRUE(challenge.gameInfo);
    EXPECT_EQ(challenge.gameInfo->id, kOtherGame);

    const tJson written = EncodeJson(challenge);
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items()) keys.push_back(key);
    // Fields that were absent or null get no key, and the unknown field is gone. badgetext was
    // added after the trigger when reading but is written last, after xp.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "game_info", "progress", "name", "description", "image_id",
                                              "prerequisite_challenges", "trigger", "xp", "badgetext"}));
    EXPECT_EQ(Read(written), challenge);
}

TEST_F(BVChallengesTest, OneBadChallengeSpoilsItsWholeList) {
    // Three ways to be bad: a required field is missing, a number is given as text, and a trigger
    // lacks its argument and threshold.
    tJson noProgress = OwnJson("a");
    noProgress.erase("progress");
    tJson textXp = OwnJson("a");
    textXp["xp"] = "10";
    tJson badTrigger = OwnJson("a");
    badTrigger["trigger"] = tJson::parse(R"({"accumulator": {"event": "coin"}})");
    for (const tJson& bad : {noProgress, textXp, badTrigger}) {
        // Braces around JSON objects build an array here, since an object would need pairs that
        // start with a text. The good first entry must not survive the bad second one.
        EXPECT_FALSE(BVChallenges::ReadChallengeList(tJson{OwnJson("ok"), bad}.dump())) << bad;
        Definitions({OwnJson("ok"), bad});
        BVChallenges challenges;
            challenges.loadDefinitions();
            // The same list read through the stored definitions leaves all unset, which is not the
            // same as an empty list of definitions.
            EXPECT_FALSE(challenges.all) << bad;
    }
    EXPECT_FALSE(BVChallenges::ReadChallengeList(""));
    EXPECT_TRUE(BVChallenges::ReadChallengeList("[]"));
    EXPECT_TRUE(Read(OwnJson("a")).prerequisiteChallenges.empty());
}

// Triggers.

TEST_F(BVChallengesTest, ABrevloChallengeGetsANeverFiringTriggerAndAnOwnOneItsDefinition) {
    BVChallenges challenges;
    tJson withBoth = BrevloJson("b");
    withBoth["trigger"] = tJson::parse(kCoinTrigger);
    const auto brevlo = challenges.makeTrigger(Read(withBoth));
    ASSERT_TRUE(brevlo);
    EXPECT_TRUE(dynamic_cast<EventTrigger::NoOperation*>(brevlo.get()));
    EXPECT_EQ(brevlo->preferencesKey, "");
    EXPECT_EQ(brevlo->c, Read(withBoth));

    const auto own = challenges.makeTrigger(Read(OwnJson("a7")));
    ASSERT_TRUE(own);
    EXPECT_TRUE(dynamic_cast<EventTrigger::Accumulator*>(own.get()));
    EXPECT_EQ(own->preferencesKey, "devchallengeprogress_a7");

    // A trigger that is missing and one that is an empty object both give a null result, so
    // callers of makeTrigger have to check it.
    tJson noTrigger = OwnJson("n");
    noTrigger.erase("trigger");
    EXPECT_FALSE(challenges.makeTrigger(Read(noTrigger)));
    tJson emptyTrigger = OwnJson("e");
    emptyTrigger["trigger"] = tJson::object();
    EXPECT_FALSE(challenges.makeTrigger(Read(emptyTrigger)));
}

TEST_F(BVChallengesTest, AFiredTriggerGetsNoMoreEvents) {
    Definitions({OwnJson("a")});
    const auto challenges = SetUpChallenges();
    // 12 passes the threshold of 10 and fires, which also clears completeFunc. Were the next coin
    // event still delivered, the state would read 15, not 12.
    challenges->event("coin", {{"value", 12.0}});
    challenges->event("coin", {{"value", 3.0}});
    ASSERT_EQ(challenges->active.size(), 1u);
    // The reference form of dynamic_cast throws for any other trigger kind, so the test cannot go
    // on with the wrong type.
    const auto& fired = dynamic_cast<EventTrigger::Accumulator&>(*challenges->active[0]);
    EXPECT_FALSE(fired.completeFunc);
    EXPECT_EQ(fired.state, 12.0);
    EXPECT_EQ(Completed(), "a");
}

// Activation.

TEST_F(BVChallengesTest, WithoutDefinitionsTheActiveListEndsEmpty) {
    // An active list without definitions behind it does not survive setup: "a" is dropped and the
    // emptied list is written back to the keychain.
    StoreActive(kActiveKey, {OwnJson("a")});
    const auto challenges = SetUpChallenges();
    EXPECT_TRUE(challenges->active.empty());
    EXPECT_EQ(BVState::KeychainRead(kActiveKey, ""), "[]");
    EXPECT_FALSE(challenges->ShouldShowChallengesUI);
}

TEST_F(BVChallengesTest, OwnChallengesFillUpToThreeWithTheBrevloOneCounting) {
    // Four candidates for three places: they are taken in definition order, so "d" has to wait.
    Definitions({OwnJson("a"), OwnJson("b"), OwnJson("c"), OwnJson("d")});
    EXPECT_EQ(ActiveIds(*SetUpChallenges()), (std::vector<std::string>{"a", "b", "c"}));

    // Replaces the list that the first setup stored. The Brevlo challenge now takes one of the
    // three places, which leaves two for own ones: "a" and "b" get in and "c" does not.
    StoreActive(kActiveKey, {BrevloJson("x")});
    Definitions({OwnJson("a"), OwnJson("b"), OwnJson("c")}, {BrevloJson("x")});
    const auto withBrevlo = SetUpChallenges();
    EXPECT_EQ(ActiveIds(*withBrevlo), (std::vector<std::string>{"a", "b", "x"}));
    EXPECT_EQ(StoredActive().size(), 3u);
    EXPECT_FALSE(StoredActive()[0].contains("game_info")) << "own challenges are stored first";
    EXPECT_TRUE(StoredActive()[2].contains("game_info"));
}

TEST_F(BVChallengesTest, ABrevloChallengeWaitsForTheTenMinuteMilestone) {
    Definitions({}, {BrevloJson("x")});
    // Overrides the 10 set by the fixture. The same object activates the challenge later, because
    // refreshActive reads the milestone again.
    Milestone(5);
    const auto challenges = SetUpChallenges();
    EXPECT_TRUE(challenges->active.empty());
    Milestone(10);
    challenges->refreshActive();
    EXPECT_EQ(ActiveIds(*challenges), (std::vector<std::string>{"x"}));
}

TEST_F(BVChallengesTest, NoExperienceActivatesOnlyInDevelopmentMode) {
    Definitions({OwnJson("a", 0)}, {BrevloJson("x", kOtherGame, 0)});
    // Set before setup, since activation reads the mode. Both kinds of challenge have zero
    // experience here, so the rule is checked for each of them.
    Zentrik::developmentMode = false;
    EXPECT_TRUE(SetUpChallenges()->active.empty());
    Zentrik::developmentMode = true;
    const auto development = SetUpChallenges();
    EXPECT_EQ(ActiveIds(*development), (std::vector<std::string>{"a", "x"}));
}

TEST_F(BVChallengesTest, PrerequisitesHoldAChallengeBackUntilAllAreCompleted) {
    // "c" needs both others. "b" arrives with progress 1.0, so it meets the prerequisite and is
    // itself not activated, which is why the list holds "c" alone in the end.
    Definitions({OwnJson("c", 10, {"a", "b"}), OwnJson("b", 10, {}, 1.0)});
    const auto challenges = SetUpChallenges();
    EXPECT_TRUE(challenges->active.empty()) << "a is not completed; b counts as completed by its progress";
    // The commas at both ends make empty pieces when the text is split. They must not hide the "a"
    // between them.
    host.userDefaults.SetText("devchallengescompleted", ",a,");
    challenges->refreshActive();
    EXPECT_EQ(ActiveIds(*challenges), (std::vector<std::string>{"c"}));
}

TEST_F(BVChallengesTest, AnAchievedChallengeStaysActiveAndIsRecorded) {
    cTemporaryFolder folder;
    Zentrik::eventLog = BVEventLog::create(BVLogFiles::create(folder.Path()));
    Definitions({OwnJson("a"), OwnJson("b", 10, {}, 0.0, kJumpTrigger)});
    const auto challenges = SetUpChallenges();
    // Activation has already raised the flag. It is lowered by hand so that the next check shows
    // the completion raising it again.
    challenges->ShouldShowChallengesUI = false;
    challenges->event("coin", {{"value", 10.0}});
    EXPECT_TRUE(challenges->ShouldShowChallengesUI);
    EXPECT_EQ(Completed(), "a");
    // A refresh between the two completions is where a finished challenge could be dropped or
    // activated anew. "a" has to keep its place and its progress of 1.0.
    challenges->refreshActive();
    challenges->event("jump", {{"height", 6.0}});

    EXPECT_EQ(ActiveIds(*challenges), (std::vector<std::string>{"a", "b"})) << "not activated again";
    EXPECT_EQ(challenges->active[0]->c.progress, 1.0);
    EXPECT_EQ(StoredActive()[0].at("progress"), 1.0);
    EXPECT_EQ(Completed(), "a,b");
    EXPECT_NE(Lines().find("Challenges: completed Name a : a\n"), std::string::npos) << Lines();
    EXPECT_NE(Lines().find("Challenges: completed is a,b\n"), std::string::npos) << Lines();

    std::vector<tJson> records;
    Zentrik::eventLog->logs().forEach([&](uint64_t, std::string_view data) {
        const auto record = BVEventLog::decodeRecord(data);
        // Other events may be in the same log, so the name picks out the achievements. The walk
        // returns keepRecord for every record and so removes nothing.
        if (record && record->name == "Challenge Achieved") records.push_back(record->arguments);
        return BVLogFiles::processResult::keepRecord;
    });
    EXPECT_EQ(records, (std::vector<tJson>{{{"Challenge ID", "a"}, {"Challenge Name", "Name a"}},
                                           {{"Challenge ID", "b"}, {"Challenge Name", "Name b"}}}));
    // The log is a global that would outlive this test, while the folder it writes to goes when
    // the test ends. Releasing it here keeps later tests from logging into a deleted folder.
    Zentrik::eventLog.reset();
}

TEST_F(BVChallengesTest, ARebuildKeepsTheHigherProgress) {
    // The higher of stored and defined progress wins: 0.2 against 0.5 gives 0.5 for "a", and 1.0
    // against 0.0 gives 1.0 for "b". A finished challenge that was already active stays so, unlike
    // one whose definition alone says 1.0.
    StoreActive(kActiveKey, {OwnJson("a", 10, {}, 0.2), OwnJson("b", 10, {}, 1.0)});
    Definitions({OwnJson("a", 10, {}, 0.5), OwnJson("b", 10, {}, 0.0)});
    const auto challenges = SetUpChallenges();
    ASSERT_EQ(ActiveIds(*challenges), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(challenges->active[0]->c.progress, 0.5);
    EXPECT_EQ(challenges->active[1]->c.progress, 1.0);
}

TEST_F(BVChallengesTest, AnIdInBothListsGivesTwoTriggers) {
    StoreActive(kActiveKey, {OwnJson("x")});
    Definitions({OwnJson("x")}, {BrevloJson("x")});
    const auto challenges = SetUpChallenges();
    // Ids are matched within each kind, not across the two, so the own "x" and the Brevlo "x" sit
    // side by side with the own one first.
    ASSERT_EQ(ActiveIds(*challenges), (std::vector<std::string>{"x", "x"}));
    EXPECT_FALSE(challenges->active[0]->c.gameInfo);
    EXPECT_TRUE(challenges->active[1]->c.gameInfo);
}

TEST_F(BVChallengesTest, ABrevloChallengeLeavesWhenItsGameStoredAListWithoutIt) {
    StoreActive(kActiveKey, {BrevloJson("x")});
    // Two Brevlo challenges are defined, but "y" stays out while "x" is active: one of this kind
    // is held at a time.
    Definitions({}, {BrevloJson("x"), BrevloJson("y")});
    const auto challenges = SetUpChallenges();
    EXPECT_EQ(ActiveIds(*challenges), (std::vector<std::string>{"x"})) << "its game stored nothing";
    OtherWrites(kOtherKey, "");
    challenges->refreshActive();
    EXPECT_EQ(ActiveIds(*challenges), (std::vector<std::string>{"x"})) << "the empty text is no list";

    // The other game's own list now names "y" and not "x". That is the sign for "x" to leave, and
    // the freed place goes to "y" in the same refresh.
    StoreActive(kOtherKey, {BrevloJson("y")});
    challenges->refreshActive();
    EXPECT_EQ(ActiveIds(*challenges), (std::vector<std::string>{"y"}));
}

TEST_F(BVChallengesTest, OnlyANewChallengeRaisesTheFlagAndAnUnchangedListIsStoredOnce) {
    auto observer = std::make_shared<cCountingObserver>();
    // Added before setup, so the first store of the list is seen too.
    BVState::AddObserver(observer);
    Definitions({OwnJson("a")});
    const auto challenges = SetUpChallenges();
    EXPECT_TRUE(challenges->ShouldShowChallengesUI);
    EXPECT_TRUE(challenges->ShouldShowChallengesUI) << "reading does not clear it";
    challenges->ShouldShowChallengesUI = false;
    // Nothing has changed since setup, so neither the refresh nor the explicit save may store the
    // list again or raise the flag. One notification in total shows this.
    challenges->refreshActive();
    challenges->saveActive();
    EXPECT_FALSE(challenges->ShouldShowChallengesUI);
    EXPECT_EQ(observer->told, (std::vector<int>{BVState::kActiveChallengesChanged}));
}

TEST_F(BVChallengesTest, WithoutTheConfigurationSetupDoesNothing) {
    BVConfig::Current.reset();
    Definitions({OwnJson("a")});
    const auto challenges = SetUpChallenges();
    EXPECT_TRUE(challenges->active.empty());
    // Getting the fallback back means nothing was written at all. A setup that had run with no
    // challenges would have left "[]".
    EXPECT_EQ(BVState::KeychainRead(kActiveKey, "none"), "none");
}

// Queries.

TEST_F(BVChallengesTest, ProgressIsTheTriggersShareOrOneWhenAchieved) {
    // Written under the key that the trigger for "restored" reads its state from. Its 15.0 over
    // the threshold of 10 is reported as 1.5, because a restored state does not complete a
    // challenge. The gem trigger keeps the coin event below from touching it.
    host.userDefaults.SetText("devchallengeprogress_restored", "15.0");
    Definitions({OwnJson("a"), OwnJson("restored", 10, {}, 0.0, kGemTrigger), OwnJson("jump", 10, {}, 0.0, kJumpTrigger)});
    const auto challenges = SetUpChallenges();
    challenges->event("coin", {{"value", 4.0}});
    std::vector<Challenge> reported = challenges->getActive();
    ASSERT_EQ(Ids(reported), (std::vector<std::string>{"a", "restored", "jump"}));
    // 4 of 10 gives 0.4. The share is worked out for the returned copies, which is why the active
    // list still says 0.0.
    EXPECT_DOUBLE_EQ(reported[0].progress, 0.4);
    EXPECT_DOUBLE_EQ(reported[1].progress, 1.5) << "restored past its threshold, not completed since";
    EXPECT_EQ(reported[2].progress, 0.0);
    EXPECT_EQ(challenges->active[0]->c.progress, 0.0) << "the active list is not changed";

    challenges->event("jump", {{"height", 5.0}});
    reported = challenges->getActive();
    EXPECT_EQ(reported[2].progress, 1.0);

    // An override that holds an empty list still counts as set and hides the three active
    // challenges. Resetting the optional is what brings them back.
    challenges->overrideActive = std::vector<Challenge>{};
    EXPECT_TRUE(challenges->getActive().empty());
    challenges->overrideActive.reset();
    EXPECT_EQ(challenges->getActive().size(), 3u);
}

TEST_F(BVChallengesTest, TheSharedObjectIsOne) { EXPECT_EQ(&Zentrik::challenges(), &Zentrik::challenges()); }

}  // namespace
