/*
 * Follows a log line from the Log methods to the two places it can end up, the system log and the
 * crash reporter, both recorded by the test host. A Log object adds a level prefix and its tag,
 * while the static Write passes a finished line on unchanged. The development mode flag decides
 * the format string, and so whether the text stays readable. Errors also go to the crash reporter
 * as a domain, a code and a payload.
 */
#include "services/facade/Log.h"

#include <gtest/gtest.h>

#include "services/facade/ErrorValues.h"
#include "tests/services/ServicesTestHost.h"

namespace {

using sEntry = cRecordingSystemLog::sEntry;

TEST(LogTest, LinesAreThePrefixTheTagAndTheMessage) {
    cServicesTestHost host;
    const Log log("Main");
    log.Info("M");
    log.Debug("decoded 4 images");
    log.Error("no cache");
    // The values follow the message after one space as JSON, where the whole double 1.0 keeps its
    // decimal point and so stays distinct from an integer.
    log.Info("Event(start)", {{"level", 3}, {"name", "docks"}, {"speed", 1.0}});

    const std::string_view format = Log::kDevelopmentFormat;
    const std::vector<sEntry> expected = {
        {eSystemLogType::Info, std::string(format), "ZentrikMobile:INFO  Main: M"},
        {eSystemLogType::Debug, std::string(format), "ZentrikMobile:DEBUG Main: decoded 4 images"},
        {eSystemLogType::Error, std::string(format), "ZentrikMobile:ERROR Main: no cache"},
        {eSystemLogType::Info, std::string(format),
         R"(ZentrikMobile:INFO  Main: Event(start) {"level": 3, "name": "docks", "speed": 1.0})"},
    };
    EXPECT_EQ(host.systemLog.Entries(), expected);
    // INFO is padded with a second space so that tags line up: 14 characters of "ZentrikMobile:"
    // plus 6 for the level make 20.
    for (std::string_view prefix : {Log::kInfoPrefix, Log::kDebugPrefix, Log::kErrorPrefix}) {
        EXPECT_EQ(prefix.size(), 20u) << prefix;
    }
}

TEST(LogTest, TheLevelWordPicksTheSystemLogType) {
    cServicesTestHost host;
    // Only the exact lower-case words "error" and "debug" select their own type; anything else,
    // even "Error", falls back to Info.
    const std::pair<const char*, eSystemLogType> cases[] = {
        {"error", eSystemLogType::Error}, {"debug", eSystemLogType::Debug},
        {"info", eSystemLogType::Info},   {"warning", eSystemLogType::Info},
        {"Error", eSystemLogType::Info},  {"", eSystemLogType::Info},
    };
    for (const auto& [level, type] : cases) {
        host.systemLog.Clear();
        Log::Write("line", level);
        ASSERT_EQ(host.systemLog.Entries().size(), 1u) << level;
        EXPECT_EQ(host.systemLog.Entries()[0].type, type) << level;
        EXPECT_EQ(host.systemLog.Entries()[0].argument, "line") << level;
    }
    EXPECT_TRUE(host.crashReporter.CapturedErrors().empty()) << "Write alone reports nothing";
}

TEST(LogTest, OutsideDevelopmentModeTheLineIsPrivate) {
    cServicesTestHost host;
    Zentrik::developmentMode = false;
    Log("Main").Info("M");
    const std::vector<sEntry> expected = {{eSystemLogType::Info, "msg: %@", "ZentrikMobile:INFO  Main: M"}};
    EXPECT_EQ(host.systemLog.Entries(), expected);
    // The entry still holds the full text; it is the plain %@ in the format that hides the
    // argument when the entry is rendered.
    EXPECT_EQ(RenderSystemLogEntry(expected[0].format, expected[0].argument), "msg: <private>");
}

TEST(LogTest, ErrorsReachTheCrashReporter) {
    cServicesTestHost host;
    const Log log("NexoraAPI");
    log.Error("Unable to read id from file");
    log.Error("configuration", GCError::badConfig());
    log.Error("event log", GCError::errorLogDecodeError("line 3"));

    // Without an error value the message itself becomes the payload of a GenericError. With one,
    // the reporter gets that error's code and payload, and the message, such as "configuration",
    // goes only to the log.
    const std::vector<sPlatformError> expected = {
        {"ZentrikMobile.GenericError", 0, "Unable to read id from file"},
        {"ZentrikMobile.GCError", 2, ""},
        {"ZentrikMobile.GCError", 0, "line 3"},
    };
    EXPECT_EQ(host.crashReporter.CapturedErrors(), expected);
    EXPECT_EQ(host.systemLog.Entries()[0].argument, "ZentrikMobile:ERROR NexoraAPI: Unable to read id from file");
}

TEST(LogTest, AComputedMessageIsMadeWhenTheLineIsWritten) {
    cServicesTestHost host;
    int made = 0;
    Log("audio").Debug([&] {
        ++made;
        return std::string("category ambient");
    });
    // Exactly one call: a callable with side effects must not run a second time for the same line.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(host.systemLog.Entries().at(0).argument, "ZentrikMobile:DEBUG audio: category ambient");
}

TEST(ErrorValuesTest, CasesKeepTheirPayloadsAndNames) {
    EXPECT_EQ(GenericError::unspecifiedReporterError("m").message(), "m");
    EXPECT_EQ(GCError::keychainSharingNotEanbled().Case(), GCError::eCase::keychainSharingNotEanbled);
    EXPECT_EQ(GCError::badConfig().Describe(), "GCError.badConfig");
    EXPECT_EQ(GCError::missingSetup().Describe(), "GCError.missingSetup");
    // A payload is added in parentheses; cases without one describe themselves by name alone.
    EXPECT_EQ(GCError::errorLogDecodeError("x").Describe(), "GCError.errorLogDecodeError(x)");
    EXPECT_EQ(sPlatformError(GCError::keychainSharingNotEanbled()).code, 3);
}

}  // namespace
