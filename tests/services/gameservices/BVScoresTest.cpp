/*
 * Feeds hand-written score list definitions to BVScores through the stored setup text, then checks
 * which lists open, how events change their scores, what reaches the event log and what is asked
 * of the server. Most tests build the JSON with List and Rules, load it with Scores, send events
 * and read the outcome back through EntryOf, Records and StoredSetup. The user defaults and the
 * event log are shared by the score objects of one test, so a second Scores call replaces the
 * stored setup but keeps the records already logged. Tests that expect a request sign a user in
 * first and then run the queue.
 */
#include "services/gameservices/BVScores.h"

#include <gtest/gtest.h>

#include "services/gameservices/BVEventLog.h"
#include "services/gameservices/EventTrigger.h"
#include "tests/platform/host/system/TemporaryFolder.h"
#include "tests/services/gameservices/GameServicesFixture.h"
#include "tests/services/gameservices/ScorelistDetailsJson.h"

namespace {

using namespace gameservices_test;

// The key prefix set in the fixture's constructor followed by "scorelists". If the two drift
// apart, Scores writes a text that setup() does not read.
constexpr const char* kSetupKey = "devscorelists";

// One definition's JSON; the qualification trigger's JSON, or none.
std::string List(int64_t id, const std::string& rules, const std::string& qualify = "") {
    // Both rules and qualify are pasted in unquoted, so each must be a complete JSON value.
    std::string text = R"({"list_id": )" + std::to_string(id) + R"(, "name": "League )" + std::to_string(id) +
                       R"(", "image_id": "img", "rules": )" + rules;
    // An empty qualify leaves the key out, which means an open list. Passing "{}" writes a trigger
    // without members, which is a different case: that list stays closed.
    if (!qualify.empty()) text += R"(, "qualify_trigger": )" + qualify;
    return text + "}";
}

// Score events are objects with event, property and modifier; submit and reset events are plain
// arrays of event names. The defaults write empty arrays, so the keys are present even when a test
// does not use them.
std::string Rules(const std::string& scoreEvents, const std::string& submit = "[]", const std::string& reset = "[]") {
    return R"({"score_events": )" + scoreEvents + R"(, "submit_events": )" + submit + R"(, "reset_events": )" +
           reset + "}";
}

// Qualifies at the first "lap" whose "laps" is 3 or more.
constexpr const char* kLapQualifier =
    R"({"minimum_value": {"event": "lap", "argument": "laps", "threshold": 3.0}})";
// Doubles a coin's value: a coin of 1.5 scores 3.0.
const std::string kCoinRule = R"([{"event": "coin", "property": "value", "modifier": 2.0}])";

// Adds a temporary event log and the "dev" key prefix to the game services fixture, with helpers
// to load a setup and read back its effects.
class BVScoresTest : public cGameServicesTest {
protected:
    // The members are built before this body runs, so the folder already exists when the log is
    // created in it. A new folder for each test means that Records() starts out empty.
    BVScoresTest() {
        BVState::KeyPrefix = "dev";
        Zentrik::eventLog = BVEventLog::create(BVLogFiles::create(folder.Path()));
    }

    // A score list object set up over the stored setup.
    static std::unique_ptr<BVScores> Scores(const std::string& stored) {
        // The text has to be in the user defaults before setup() runs, because that is where
        // setup() takes the definitions from.
        ZentrikHost::UserDefaults().SetText(kSetupKey, stored);
        auto scores = std::make_unique<BVScores>();
        scores->setup();
        return scores;
    }

    // Looks the id up with at(), so an id that is not in the map throws instead of giving a null
    // entry to read. The reference is good only as long as the score object keeps that entry.
    static const BVScores::Entry& EntryOf(const BVScores& scores, int64_t id) { return *scores.lists().at(id); }

    // The event log's records as (name, arguments), in order.
    std::vector<std::pair<std::string, tJson>> Records() {
        // Each record is answered with keepRecord, so reading does not consume the log and a test
        // can call this again and again. A record that does not decode is skipped, which shows up
        // as a lower count.
        std::vector<std::pair<std::string, tJson>> records;
        Zentrik::eventLog->logs().forEach([&](uint64_t, std::string_view data) {
            if (auto record = BVEventLog::decodeRecord(data)) records.emplace_back(record->name, record->arguments);
            return BVLogFiles::processResult::keepRecord;
        });
        return records;
    }

    // With nothing stored this gives JSON null, which has size 0 and equals no array, so the
    // checks on it fail cleanly instead of throwing in the parser.
    tJson StoredSetup() const { return tJson::parse(host.userDefaults.GetText(kSetupKey).value_or("null")); }

    cTemporaryFolder folder;
};

// Covers the three starting states: no trigger key (open at once), a trigger without members
// (closed for good) and a real trigger (closed until it fires). The lap event has 9 laps, well
// over the threshold of 3, so list 2 stays closed for want of a trigger and not for want of laps.
TEST_F(BVScoresTest, AListWithoutQualificationIsActiveAndAnEmptyTriggerNeverQualifies) {
    const auto scores = Scores("[" + List(1, Rules("[]")) + "," + List(2, Rules("[]"), "{}") + "," +
                              List(3, Rules("[]"), kLapQualifier) + "]");
    EXPECT_TRUE(EntryOf(*scores, 1).active);
    EXPECT_FALSE(EntryOf(*scores, 1).trigger);
    EXPECT_FALSE(EntryOf(*scores, 2).active);
    EXPECT_FALSE(EntryOf(*scores, 2).trigger) << "no member, no trigger: it can never qualify";
    EXPECT_FALSE(EntryOf(*scores, 3).active);
    EXPECT_TRUE(EntryOf(*scores, 3).trigger);
    scores->event("lap", {{"laps", 9.0}});
    EXPECT_FALSE(EntryOf(*scores, 2).active);
    EXPECT_TRUE(EntryOf(*scores, 3).active);
}

TEST_F(BVScoresTest, RulesAddWeightedNumbersOnly) {
    // Each matching rule adds argument times modifier: a coin of 4.0 gives 4 * 2.0 + 4 * 0.5 =
    // 10.0, and the integer 2 gives 4 + 1 = 5.0. The "Coin" rule is there to be missed: if case
    // were ignored, the first case would gain another 400.
    const std::string rules = Rules(R"([{"event": "coin", "property": "value", "modifier": 2.0},
                                        {"event": "coin", "property": "value", "modifier": 0.5},
                                        {"event": "hit", "property": "damage", "modifier": -1},
                                        {"event": "Coin", "property": "value", "modifier": 100.0}])");
    struct sCase {
        const char* what;
        std::string name;
        cDynamicValue::Map arguments;
        double score;
    };
    const std::vector<sCase> cases = {
        {"two rules on one argument both count", "coin", {{"value", 4.0}}, 10.0},
        {"an integer is a number too", "coin", {{"value", 2}}, 5.0},
        {"a modifier of -1 subtracts", "hit", {{"damage", 3.0}}, -3.0},
        {"a text scores nothing", "coin", {{"value", "5"}}, 0.0},
        {"a Boolean scores nothing", "coin", {{"value", true}}, 0.0},
        {"a list scores nothing", "coin", {{"value", cDynamicValue::List{1.0}}}, 0.0},
        {"another argument scores nothing", "coin", {{"amount", 4.0}}, 0.0},
        {"names compare exactly", "COIN", {{"value", 4.0}}, 0.0},
    };
    for (const sCase& test : cases) {
        // A new object for each case, because scores add up within one; otherwise the 10.0 of the
        // first case would carry over into the second.
        const auto scores = Scores("[" + List(1, rules) + "]");
        scores->event(test.name, test.arguments);
        EXPECT_EQ(EntryOf(*scores, 1).score, test.score) << test.what;
    }
    // These rules name no submit events, so scoring alone must leave the log empty.
    EXPECT_TRUE(Records().empty());
}

TEST_F(BVScoresTest, SubmitsHandInNonZeroScoresOfActiveListsAndResetsThrowThemAway) {
    // "coin" both scores and submits, which makes the order of the two steps visible: submitting
    // first would find a score of 0 and log nothing.
    const std::string rules = Rules(kCoinRule, R"(["coin", "finish"])", R"(["crash"])");
    const auto scores = Scores("[" + List(1, rules) + "," + List(2, rules, kLapQualifier) + "]");

    scores->event("finish", {});
    EXPECT_TRUE(Records().empty()) << "a score of 0 is not handed in";

    // Scored first, then handed in; the inactive list only resets.
    scores->event("coin", {{"value", 1.5}});
    // List 1 reached 1.5 * 2.0 = 3.0, logged it and went back to 0. List 2 scored as well while
    // closed, but its submit only cleared the score, so there is one record and not two.
    EXPECT_EQ(EntryOf(*scores, 1).score, 0.0);
    EXPECT_EQ(EntryOf(*scores, 2).score, 0.0);
    // Must stop the test on a wrong count, since the next lines index the first record.
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].first, "Score");
    EXPECT_EQ(Records()[0].second, (tJson{{"Score", 3.0}, {"Scorelist ID", 1}}));

    // Without a submit event the score survives the coin (1.0 * 2.0 = 2.0) until "crash" clears
    // it. The log is shared with the lists above, so an unchanged count of 1 proves that a reset
    // writes no record.
    const auto noCoinSubmit = Scores("[" + List(3, Rules(kCoinRule, "[]", R"(["crash"])")) + "]");
    noCoinSubmit->event("coin", {{"value", 1.0}});
    EXPECT_EQ(EntryOf(*noCoinSubmit, 3).score, 2.0);
    noCoinSubmit->event("crash", {});
    EXPECT_EQ(EntryOf(*noCoinSubmit, 3).score, 0.0);
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(BVScoresTest, WithoutTheEventLogSubmitsStillReset) {
    // Dropping the log leaves submits with nowhere to write. The coin's score of 2.0 must still
    // return to 0, so clearing cannot depend on a record having been written.
    Zentrik::eventLog.reset();
    const auto scores = Scores("[" + List(1, Rules(kCoinRule, R"(["finish"])")) + "]");
    scores->event("coin", {{"value", 1.0}});
    scores->event("finish", {});
    EXPECT_EQ(EntryOf(*scores, 1).score, 0.0);
}

TEST_F(BVScoresTest, QualifyingRecordsTheLeagueAndStoresTheListAsOpen) {
    // "lap" scores, submits and can qualify all at once, so the records show the order in which
    // one event goes through these steps.
    const std::string rules =
        Rules(R"([{"event": "lap", "property": "points", "modifier": 1.0}])", R"(["lap"])");
    const auto scores = Scores("[" + List(7, rules, kLapQualifier) + "]");

    // One lap is under the threshold of 3. The 5 points are scored and then cleared by the submit,
    // or the next lap would hand in 9.0 instead of 4.0.
    scores->event("lap", {{"laps", 1.0}, {"points", 5.0}});
    EXPECT_TRUE(Records().empty()) << "inactive: reset without a record";
    scores->event("lap", {{"laps", 3.0}, {"points", 4.0}});

    EXPECT_TRUE(EntryOf(*scores, 7).active);
    EXPECT_FALSE(EntryOf(*scores, 7).trigger);
    const auto records = Records();
    // One event leaves three records. Qualifying writes the league's name and a score of 0.0, a
    // value an ordinary submit does not log; then the same lap's 4 points are scored and submitted
    // by the list, which is open by now.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].first, "League Qualified");
    EXPECT_EQ(records[0].second, (tJson{{"League Name", "League 7"}}));
    EXPECT_EQ(records[1].first, "Score");
    EXPECT_EQ(records[1].second, (tJson{{"Score", 0.0}, {"Scorelist ID", 7}}));
    EXPECT_EQ(records[2].first, "Score");
    EXPECT_EQ(records[2].second, (tJson{{"Score", 4.0}, {"Scorelist ID", 7}}));

    // Stored without its trigger, it comes back open after a restart.
    const tJson stored = StoredSetup();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(stored[0].contains("qualify_trigger"));
    EXPECT_EQ(stored[0].at("list_id"), 7);
    EXPECT_EQ(stored[0].at("rules"), tJson::parse(rules));
    // Built directly and not with Scores(), which would overwrite the stored text that this part
    // is about.
    BVScores restarted;
    restarted.setup();
    EXPECT_TRUE(EntryOf(restarted, 7).active);
    EXPECT_FALSE(EntryOf(restarted, 7).trigger);
}

TEST_F(BVScoresTest, ANewSetupKeepsQualificationsAndTheLaterOfTwoDefinitionsWins) {
    const auto scores = Scores("[" + List(1, Rules("[]"), kLapQualifier) + "," + List(2, Rules("[]"), kLapQualifier) +
                              "]");
    scores->event("lap", {{"laps", 3.0}});
    ASSERT_TRUE(EntryOf(*scores, 1).active);

    // The same id with another name. Both definitions still carry the qualifier, so the list can
    // be open afterwards only if the flag is carried over from the present entry.
    tJson later = tJson::parse(List(1, Rules("[]"), kLapQualifier));
    later["name"] = "Later";
    scores->gotSetupFromBackend("[" + List(1, Rules("[]"), kLapQualifier) + "," + later.dump() + "]");
    // The two definitions of list 1 merge into one entry, and list 2 is gone because the new setup
    // does not name it.
    ASSERT_EQ(scores->lists().size(), 1u);
    EXPECT_EQ(EntryOf(*scores, 1).conf.name, "Later");
    EXPECT_TRUE(EntryOf(*scores, 1).active) << "the flag of a list id the setup keeps";
    EXPECT_EQ(StoredSetup().size(), 1u);
}

TEST_F(BVScoresTest, ASetupThatDoesNotReadChangesNothing) {
    const auto scores = Scores("[" + List(1, Rules("[]")) + "]");
    // Among them are an object where an array is expected, a definition without rules, a modifier
    // given as text, a trigger lacking keys and a byte that is not valid UTF-8. Several put a
    // readable list 2 next to or around the fault, to show that a setup is taken whole or not at
    // all.
    const std::vector<std::string> bad = {
        "",
        "not json",
        "{}",
        "[" + List(2, Rules("[]")) + R"(, {"list_id": 3, "name": "x", "image_id": "i"}])",
        "[" + List(2, Rules(R"([{"event": "coin", "property": "value", "modifier": "2"}])")) + "]",
        "[" + List(2, Rules("[]"), R"({"accumulator": {"event": "x"}})") + "]",
        "[\xff]",
    };
    for (const std::string& setup : bad) {
        // With the key removed first, finding the setup there afterwards proves that the present
        // lists were written again, not merely left alone.
        host.userDefaults.Remove(kSetupKey);
        scores->gotSetupFromBackend(setup);
        ASSERT_EQ(scores->lists().size(), 1u) << setup;
        EXPECT_TRUE(scores->lists().contains(1)) << setup;
        EXPECT_EQ(StoredSetup(), tJson::parse("[" + List(1, Rules("[]")) + "]")) << "stored again: " << setup;
    }
}

TEST_F(BVScoresTest, PopupsPreferAForcedListToUnseenDetails) {
    const auto scores = Scores("[" + List(1, Rules("[]")) + "," + List(2, Rules("[]")) + "," +
                              List(3, Rules("[]"), kLapQualifier) + "]");
    // The answer is a pair: the id of the list to show, if there is one, and whether that list was
    // forced.
    EXPECT_EQ(scores->showPopupForList(), std::make_pair(std::optional<int64_t>(), false));

    ZentrikMobileAPI::scorelistDetails details;
    std::string error;
    ASSERT_TRUE(DecodeJson(ScorelistDetailsJson(), details, "details", error)) << error;
    // Set directly in place of a server answer; having details not yet seen is enough to make list
    // 2 the one to show.
    scores->lists().at(2)->unseenDetails = details;
    EXPECT_EQ(scores->showPopupForList(), std::make_pair(std::optional<int64_t>(2), false));

    // List 3 is still closed and 99 does not exist, so neither call takes effect and the choice
    // falls back to list 2.
    scores->setForcedPopup(3);
    scores->setForcedPopup(99);
    EXPECT_EQ(scores->showPopupForList(), std::make_pair(std::optional<int64_t>(2), false))
        << "an inactive or unknown list is not forced";
    // List 1 has no unseen details, yet it comes before list 2 because it is forced.
    scores->setForcedPopup(1);
    EXPECT_EQ(scores->showPopupForList(), std::make_pair(std::optional<int64_t>(1), true));
}

TEST_F(BVScoresTest, TheCheckSendsNothingWithoutAnOpenListLackingDetails) {
    BVState::SetUser(SignedInUser());
    // The server is ready to answer, so an empty request list at the end means that nothing was
    // sent.
    server.Answer(ApiPath("scorelistdetails"), Json(kScorelistDetailsJson));
    // Each object lacks a candidate for a different reason: no lists at all, only a closed list,
    // and an open list that already holds unseen details.
    BVScores empty;
    empty.checkBackend();
    const auto inactive = Scores("[" + List(3, Rules("[]"), kLapQualifier) + "]");
    inactive->checkBackend();
    const auto seen = Scores("[" + List(1, Rules("[]")) + "]");
    seen->lists().at(1)->unseenDetails.emplace();
    seen->checkBackend();
    RunFor(0.2);
    EXPECT_TRUE(server.RequestsTo(ApiPath("scorelistdetails")).empty());
}

TEST_F(BVScoresTest, TheShuffleTakesTheGivenRandomSource) {
    BVState::SetUser(SignedInUser());
    server.Answer(ApiPath("scorelistdetails"), Json(kScorelistDetailsJson));
    const auto scores = Scores("[" + List(1, Rules("[]")) + "," + List(2, Rules("[]")) + "]");
    // Two generators with the same seed yield the same numbers. One shuffles the ids here to
    // predict the order, the other goes to checkBackend; the prediction holds only while the ids
    // are shuffled there from the same ascending order.
    std::mt19937_64 first(5);
    std::mt19937_64 again(5);
    std::vector<int64_t> pool = {1, 2};
    std::shuffle(pool.begin(), pool.end(), again);
    scores->checkBackend(first);
    ASSERT_TRUE(RunUntil([&] { return scores->lists().at(pool.front())->unseenDetails.has_value(); }));
    // The list shuffled to the back has no details yet, so a check asks for the front one and not
    // for both.
    EXPECT_FALSE(scores->lists().at(pool.back())->unseenDetails);
}

TEST_F(BVScoresTest, AQualifiedListFetchesItsDetailsAtTheFirstCheck) {
    BVState::SetUser(SignedInUser());
    server.Answer(ApiPath("scorelistdetails"), Json(kScorelistDetailsJson));
    // Has to be stored before Scores runs, since seen details are read during setup. This text is
    // valid JSON without the expected members, so it counts as having none.
    host.userDefaults.SetText(BVScores::SeenDetailsKey(7), R"({"broken": true})");
    const auto scores = Scores("[" + List(7, Rules("[]"), kLapQualifier) + "]");
    EXPECT_FALSE(EntryOf(*scores, 7)._seenDetails) << "seen details that do not read";

    scores->event("lap", {{"laps", 3.0}});
    const auto records = Records();
    // Qualifying logs both records even though the list has no scoring rules.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].first, "League Qualified");
    EXPECT_EQ(records[1].first, "Score");

    // On the virtual clock: nothing before 30 seconds, one request at 30.
    host.mainQueue.Run(29.9);
    // Gives a request sent too early the time to reach the server, so that the empty list below
    // means something.
    RunFor(0.1);
    EXPECT_TRUE(server.RequestsTo(ApiPath("scorelistdetails")).empty());
    host.mainQueue.Run(30.0);
    ASSERT_TRUE(RunUntil([&] { return EntryOf(*scores, 7).unseenDetails.has_value(); }));
    const auto sent = server.RequestsTo(ApiPath("scorelistdetails"));
    ASSERT_EQ(sent.size(), 1u);
    // The checksum is empty because no seen details could be read for this list.
    EXPECT_EQ(sent[0].body, R"({"id":7,"checksum":""})");
    EXPECT_EQ(EntryOf(*scores, 7).unseenDetails->checksum, "c0ffee");
}

TEST_F(BVScoresTest, SeenDetailsGiveTheChecksumAndAFailureOnlyPrintsALine) {
    BVState::SetUser(SignedInUser());
    host.userDefaults.SetText(BVScores::SeenDetailsKey(4), kScorelistDetailsJson);
    // An error object in place of details. The list must stay as it was, and the printed line is
    // the only trace of the failure.
    server.Answer(ApiPath("scorelistdetails"), Json(R"({"error_code": "E1", "error_message": "gone"})"));
    const auto scores = Scores("[" + List(4, Rules("[]")) + "]");
    ASSERT_TRUE(EntryOf(*scores, 4)._seenDetails);
    testing::internal::CaptureStdout();
    scores->checkBackend();
    RunUntil([&] { return !server.RequestsTo(ApiPath("scorelistdetails")).empty(); });
    // The request arriving does not mean that its answer has been handled; this leaves time for
    // the line to be printed before the capture ends.
    RunFor(0.3);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("code E1 gone \n"), std::string::npos) << printed;
    // The checksum comes from the seen details stored above, so the server can tell which details
    // the device already has.
    EXPECT_EQ(server.RequestsTo(ApiPath("scorelistdetails"))[0].body, R"({"id":4,"checksum":"c0ffee"})");
    EXPECT_FALSE(EntryOf(*scores, 4).unseenDetails);
}

TEST_F(BVScoresTest, AGarbledAnswerPrintsItsSizeAndFirstBytesOnly) {
    BVState::SetUser(SignedInUser());
    server.Answer(ApiPath("scorelistdetails"), Json(std::string(100000, 'x')));
    const auto scores = Scores("[" + List(4, Rules("[]")) + "]");
    testing::internal::CaptureStdout();
    scores->checkBackend();
    // An answer that does not parse leads to a second request, so the test waits for two before it
    // looks at the output.
    RunUntil([&] { return server.RequestsTo(ApiPath("scorelistdetails")).size() >= 2; });
    RunFor(0.3);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Only the first 64 of the 100000 bytes are printed, followed by the full size.
    EXPECT_NE(printed.find("code garbled-response Could not parse response from server. " + std::string(64, 'x') +
                           "... (100000 bytes)\n"),
              std::string::npos)
        << printed.substr(0, 300);
    // Catches the body being printed anywhere else in the output, which the search above would
    // miss.
    EXPECT_LT(printed.size(), 1000u);
}

// Compares addresses, so two equal but separate objects would fail.
TEST_F(BVScoresTest, TheSharedObjectIsOne) { EXPECT_EQ(&Zentrik::scores(), &Zentrik::scores()); }

}  // namespace
