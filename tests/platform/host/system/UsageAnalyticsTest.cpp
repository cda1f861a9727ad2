/*
 * Checks usage analytics from its options file to its recorded events. Property-list text is
 * parsed into a project id and a map of typed values, and a document that yields no options gives
 * a reason in the error string instead. Configure takes such a file and replaces the current
 * options only when parsing succeeds. User data and events are held in memory, with a limit on the
 * events kept, and are echoed to standard error once debug logging is on.
 */
#include "platform/host/system/UsageAnalytics.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/host/system/TemporaryFolder.h"

namespace {

// Puts the entries inside the root dictionary as they stand, so a case can pass broken or
// misplaced elements and still have a well-formed frame around them.
std::string PropertyList(std::string_view entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           std::string(entries) + "</dict>\n</plist>\n";
}

TEST(UsageAnalyticsTest, OptionsReadEveryScalarKindAndSkipCollections) {
    std::string error;
    const auto options = ParseAnalyticsOptions(PropertyList("\t<key>PROJECT_ID</key>\n\t<string>mvk-sample</string>\n"
                                                            "\t<key>IS_ANALYTICS_ENABLED</key>\n\t<false/>\n"
                                                            "\t<key>DEBUG</key><true/>\n"
                                                            "\t<key>BATCH</key><integer>-20</integer>\n"
                                                            "\t<key>RATE</key><real>0.25</real>\n"
                                                            "\t<!-- a note -->\n"
                                                            "\t<key>HOSTS</key><array><string>a</string></array>\n"
                                                            "\t<key>EXTRA</key><dict><key>x</key><true/></dict>\n"
                                                            "\t<key>NAME</key><string>A &amp; B</string>\n"),
                                               error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->projectId, "mvk-sample");
    // The values keep their kinds: -20 is an int64_t, 0.25 a double, and &amp; has been decoded.
    // HOSTS and EXTRA are left out without failing the parse, and the key x inside EXTRA does not
    // leak into the outer map.
    const std::map<std::string, tAnalyticsOption, std::less<>> expected{
        {"PROJECT_ID", std::string("mvk-sample")}, {"IS_ANALYTICS_ENABLED", false}, {"DEBUG", true},
        {"BATCH", int64_t{-20}},                    {"RATE", 0.25},                  {"NAME", std::string("A & B")}};
    EXPECT_EQ(options->values, expected);
}

TEST(UsageAnalyticsTest, DocumentsThatHoldNoOptionsSayWhy) {
    // Each error here is a fragment that the full message must contain. An absent, empty or
    // non-string PROJECT_ID all count as no project. Numbers must be valid to their last
    // character, so 7x fails, as does an empty real. A key followed by another key, or by the end
    // of the dictionary, is reported by name.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"<plist><dict><key>PROJECT_ID</key>", "does not parse"},
        {"<dict><key>PROJECT_ID</key><string>p</string></dict>", "root is not <plist>"},
        {"<plist version=\"1.0\"><array/></plist>", "no dictionary"},
        {PropertyList("<key>IS_ANALYTICS_ENABLED</key><true/>"), "no project"},
        {PropertyList("<key>PROJECT_ID</key><string></string>"), "no project"},
        {PropertyList("<key>PROJECT_ID</key><integer>7</integer>"), "no project"},
        {PropertyList("<key>PROJECT_ID</key><string>p</string><key>N</key><integer>7x</integer>"),
         "the integer of \"N\""},
        {PropertyList("<key>PROJECT_ID</key><string>p</string><key>R</key><real></real>"), "the real of \"R\""},
        {PropertyList("<key>PROJECT_ID</key><string>p</string><key>LAST</key>"), "\"LAST\" has no value"},
        {PropertyList("<key>A</key><key>PROJECT_ID</key><string>p</string>"), "\"A\" has no value"},
        {PropertyList("<string>p</string>"), "<string> where a key belongs"},
        {PropertyList("<key>PROJECT_ID</key><text>p</text>"), "no property-list kind: <text>"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseAnalyticsOptions(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n  gave: " << error;
    }
}

TEST(UsageAnalyticsTest, OptionsReadFromAFileOrSayItIsMissing) {
    cTemporaryFolder folder;
    const auto file = folder.Write("options.plist", PropertyList("<key>PROJECT_ID</key><string>p</string>"));
    std::string error;
    const auto options = ReadAnalyticsOptions(file, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->projectId, "p");

    EXPECT_FALSE(ReadAnalyticsOptions(folder.Path() / "absent.plist", error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

TEST(UsageAnalyticsTest, ConfiguresFromAnOptionsFileOnlyWhenTheOptionsBuild) {
    cTemporaryFolder folder;
    cUsageAnalytics analytics;
    // This list parses, but it has no PROJECT_ID, so Configure fails and no options are set.
    EXPECT_FALSE(analytics.Configure(folder.Write("bad.plist", PropertyList("<key>DEBUG</key><true/>"))));
    EXPECT_FALSE(analytics.Options());
    EXPECT_TRUE(analytics.Configure(folder.Write("good.plist", PropertyList("<key>PROJECT_ID</key><string>p</string>"))));
    ASSERT_TRUE(analytics.Options());
    EXPECT_EQ(analytics.Options()->projectId, "p");
    EXPECT_FALSE(analytics.Configure(folder.Path() / "absent.plist"));
    EXPECT_EQ(analytics.Options()->projectId, "p") << "a failed configuration keeps the options before";
}

TEST(UsageAnalyticsTest, RecordsUserAndEventsAndKeepsOnlyTheRecentEvents) {
    cUsageAnalytics analytics;
    analytics.SetUserId("zid-1");
    analytics.SetUserProperty("environment", "prod");
    analytics.SetUserProperty("app_build", "12");
    // A second value for the same property replaces the first, so the map below holds 13 and not
    // 12.
    analytics.SetUserProperty("app_build", "13");
    EXPECT_EQ(analytics.UserId(), "zid-1");
    EXPECT_EQ(analytics.UserProperties(),
              (std::map<std::string, std::string, std::less<>>{{"app_build", "13"}, {"environment", "prod"}}));

    analytics.LogEvent("screen_view", {{"screen_name", "Game"}});
    ASSERT_EQ(analytics.Events().size(), 1u);
    EXPECT_EQ(analytics.Events()[0], (cUsageAnalytics::sEvent{"screen_view", {{"screen_name", "Game"}}}));

    // Together with the screen_view above, this logs one event more than is kept. The oldest falls
    // out, which leaves tick 1 at the front and tick kKeptEvents at the back.
    for (size_t i = 1; i <= cUsageAnalytics::kKeptEvents; ++i) analytics.LogEvent("tick", {{"n", int64_t(i)}});
    const auto events = analytics.Events();
    ASSERT_EQ(events.size(), cUsageAnalytics::kKeptEvents);
    EXPECT_EQ(events.front().parameters.at("n"), cDynamicValue(1));
    EXPECT_EQ(events.back().parameters.at("n"), cDynamicValue(int64_t(cUsageAnalytics::kKeptEvents)));
    // The count covers every event logged, including the one no longer kept.
    EXPECT_EQ(analytics.EventCount(), cUsageAnalytics::kKeptEvents + 1);
}

TEST(UsageAnalyticsTest, DebugLoggingEchoesRecordsToStandardError) {
    cUsageAnalytics analytics;
    testing::internal::CaptureStderr();
    // Logged before debug logging is on, so it must leave no trace in the captured output.
    analytics.LogEvent("quiet", {});
    analytics.EnableDebugLogging();
    analytics.LogEvent("loud", {{"a", 1}});
    const std::string echoed = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(analytics.DebugLogging());
    EXPECT_EQ(echoed, "[analytics] event loud {\"a\": 1}\n");
}

}  // namespace
