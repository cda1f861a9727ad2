// The one-second tick on a virtual clock: the event log's periodic flush,
// play time and its milestones, and the configuration check.

#include <gtest/gtest.h>

#include "tests/services/facade/ZentrikFixture.h"

namespace zentrik_test {
namespace {

class ZentrikTickTest : public cZentrikTest {
protected:
    // Set-up, and its configuration check answered.
    void SetUpLibraryAndSettle() {
        SetUpLibrary();
        // A check is answered once the next one lies further off than the guard time; waiting for
        // that keeps a late answer out of the ticks a test counts. A failed assertion here returns
        // from this helper only, and the calling test goes on.
        ASSERT_TRUE(Settle([] {
            return Zentrik::nextConfigCheck &&
                   *Zentrik::nextConfigCheck > ZentrikHost::WallClock().UnixSeconds() + Zentrik::kConfigCheckGuardSeconds;
        }));
    }

    // Nothing stored yet counts as zero minutes.
    int64_t MinutesPlayed() const { return host.userDefaults.GetInteger("minutesspenttotal").value_or(0); }

    std::vector<std::string> Milestones() const {
        std::vector<std::string> milestones;
        for (const BVEventLog::Record& record : Records()) {
            if (record.name == "Play Time Milestone") milestones.push_back(record.arguments.at("Milestone"));
        }
        return milestones;
    }

    // A count back at zero means the waiting events were flushed. False means that did not happen
    // while Settle() waited.
    bool Flushed() { return Settle([] { return Zentrik::eventLog->flushCount() == 0; }); }
};

TEST_F(ZentrikTickTest, TheEventLogIsFlushedEvery120TicksAlsoUnderALibraryScreen) {
    SetUpLibraryAndSettle();
    for (int flush = 1; flush <= 3; ++flush) {
        SCOPED_TRACE(flush);
        // The screen pushed in the second round stays up in the third, so two of the three flushes
        // happen under it.
        if (flush == 2) Zentrik::uiStack.push_back({});  // a library screen is up
        Zentrik::eventLog->logEvent("marker", {});
        // 119 ticks and then one more make up the 120 of each round. The marker is still waiting
        // after 119, and other events may wait with it, hence "at least 1".
        Tick(119);
        Quiet();
        EXPECT_GE(Zentrik::eventLog->flushCount(), 1);
        Tick();
        EXPECT_TRUE(Flushed());
    }
}

TEST_F(ZentrikTickTest, TheFirstPlayMinuteCountsAtThe61stTickEachFurtherOne60Later) {
    SetUpLibraryAndSettle();
    // The total is 0 after 60 ticks, 1 after 61, still 1 after 120 and 2 after 121.
    Tick(60);
    EXPECT_EQ(MinutesPlayed(), 0);
    Tick();
    EXPECT_EQ(MinutesPlayed(), 1);
    Tick(59);
    EXPECT_EQ(MinutesPlayed(), 1);
    Tick();
    EXPECT_EQ(MinutesPlayed(), 2);
}

TEST_F(ZentrikTickTest, NoPlayTimeCountsWhileALibraryScreenIsUpButTheUpkeepGoesOn) {
    SetUpLibraryAndSettle();
    Zentrik::uiStack.push_back({});
    // Without the screen, 200 ticks would count three minutes, at ticks 61, 121 and 181.
    Tick(200);
    EXPECT_EQ(MinutesPlayed(), 0);
    EXPECT_EQ(tickets, std::vector<std::string>{""});
    Zentrik::uiStack.clear();
    // A full 61 ticks are needed once the screen is gone, so none of the 200 before it were
    // credited.
    Tick(61);
    EXPECT_EQ(MinutesPlayed(), 1);
}

TEST_F(ZentrikTickTest, MilestonesAreRecordedOnceWhenTheTotalReachesThem) {
    struct sCase {
        int64_t total;
        int64_t lastMilestone;
        int minutes;
        std::vector<std::string> expected;
    };
    // A total of 4 and one minute make 5, which is a milestone. In the fourth case the total
    // passes 45 with 10 as the last milestone, and the 30 already behind it is recorded once. The
    // last case ends at 4, short of the first milestone.
    const sCase cases[] = {
        {4, 0, 1, {"5 mins"}},
        {4, 0, 6, {"5 mins", "10 mins"}},  // nothing at 6 to 9
        {500, 240, 3, {}},
        {45, 10, 3, {"30 mins"}},
        {0, 0, 4, {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " minutes, last " << c.lastMilestone);
        Restart();
        host.userDefaults.SetInteger("minutesspenttotal", c.total);
        host.userDefaults.SetInteger("minutesspentlastmilestone", c.lastMilestone);
        SetUpLibraryAndSettle();
        // The records of earlier launches stay in the log.
        const size_t before = Milestones().size();
        // The first minute takes 61 ticks and each further one 60, so six minutes take 61 + 60 * 5
        // = 361.
        Tick(61 + 60 * (c.minutes - 1));
        EXPECT_EQ(MinutesPlayed(), c.total + c.minutes);
        const std::vector<std::string> recorded = Milestones();
        // Compares only what this case added, by skipping the milestones that were in the log
        // before its ticks.
        EXPECT_EQ(std::vector<std::string>(recorded.begin() + static_cast<ptrdiff_t>(before), recorded.end()),
                  c.expected);
        if (!c.expected.empty()) {
            const std::string& last = c.expected.back();
            // Takes the number before the space, so "10 mins" must have been stored as 10.
            EXPECT_EQ(host.userDefaults.GetInteger("minutesspentlastmilestone"),
                      std::stoll(last.substr(0, last.find(' '))));
        }
    }
}

TEST_F(ZentrikTickTest, AFailedCheckAtSetupIsRetriedAMinuteLaterNotEveryTick) {
    // The answer has to be in place before set-up, which sends the first check.
    server.Answer(ApiPath("configcheck"), Json(R"({"error_code":"E1","error_message":"backend down"})"));
    SetUpLibrary();
    ASSERT_TRUE(Settle([this] { return LinesWith("ZentrikMobile:ERROR Main: config check error: E1 backend down") == 1; }));
    // The retry is due at the 61st tick: after 60 there is still the one check from set-up.
    Tick(60);
    Quiet();
    EXPECT_EQ(ConfigChecks(), 1u);
    Tick();
    EXPECT_TRUE(Settle([this] { return ConfigChecks() == 2; }));
    EXPECT_FALSE(host.crashReporter.CapturedErrors().empty());
}

TEST_F(ZentrikTickTest, AnAnswerIsMergedBySectionStoredAndCheckedAgainTwoHoursLater) {
    BVState::Config stored = BVState::Config::Default();
    stored.experiments.version = "x1";
    stored.gamechallenges.version = "g1";
    stored.scorelists.version = "s1";
    stored.events.version = "e1";
    BVState::SetConfig(stored);
    server.Answer(ApiPath("configcheck"),
                  Json(R"({"scorelists":{"version":"s2"},"events":{"version":"e2","enabled":false}})"));
    SetUpLibraryAndSettle();

    const std::vector<sRecordedRequest> checks = server.RequestsTo(ApiPath("configcheck"));
    ASSERT_EQ(checks.size(), 1u);
    // The request carries the stored version of each section, which tells the server what this
    // installation already has.
    EXPECT_EQ(tJson::parse(checks[0].body),
              tJson({{"experiments", "x1"}, {"gamechallenges", "g1"}, {"scorelists", "s1"}, {"events", "e1"}}));
    // The answer names two sections only, so experiments and gamechallenges must keep their stored
    // "x1" and "g1".
    BVState::Config merged = stored;
    merged.scorelists.version = "s2";
    merged.events = {"e2", false};
    // Drops the copy in memory, so that the next read shows what was really stored.
    BVState::ResetCaches();
    EXPECT_EQ(BVState::GetConfig(), merged);
    EXPECT_EQ(Zentrik::nextConfigCheck, kNowUnix + Zentrik::kConfigCheckIntervalSeconds);

    // A jump of exactly the interval is not enough; one second more sets off the second check.
    Jump(Zentrik::kConfigCheckIntervalSeconds);
    Quiet();
    EXPECT_EQ(ConfigChecks(), 1u);
    Jump(1.0);
    EXPECT_TRUE(Settle([this] { return ConfigChecks() == 2; }));
}

}  // namespace
}  // namespace zentrik_test
