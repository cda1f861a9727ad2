/*
 * Checks how a format and its single argument become one line, which formats count as public, and
 * where entries end up: the host log prints public ones to standard error, and the recorder keeps
 * format and argument apart, unrendered.
 */
#include "platform/host/system/SystemLog.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemLogTest, PublicArgumentsShowAndPrivateOnesAreHidden) {
    // The first placeholder uses up the one argument, so a second stays as literal text. %%
    // becomes a single percent sign and uses up nothing.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"zentrikmobilelog: %{public}@", "line", "zentrikmobilelog: line"},
        {"msg: %@", "line", "msg: <private>"},
        {"%@ and %@", "a", "<private> and %@"},  // one argument
        {"100%% %{public}@", "sure", "100% sure"},
        {"plain", "ignored", "plain"},
        {"%{public}@", "", ""},
    };
    for (const auto& [format, argument, text] : cases) {
        EXPECT_EQ(RenderSystemLogEntry(format, argument), text) << format;
    }
    EXPECT_TRUE(SystemLogFormatIsPublic("zentrikmobilelog: %{public}@"));
    EXPECT_FALSE(SystemLogFormatIsPublic("msg: %@"));
}

TEST(SystemLogTest, PublicEntriesGoToStandardErrorAndPrivateOnesDoNot) {
    cHostSystemLog log("zentrik.games.mvk", "ZentrikMobile");
    testing::internal::CaptureStderr();
    log.Write(eSystemLogType::Info, "zentrikmobilelog: %{public}@", "ZentrikMobile:INFO  Main: M");
    // The format alone decides: this entry is an Error, yet not even its redacted form is printed.
    log.Write(eSystemLogType::Error, "msg: %@", "ZentrikMobile:ERROR Main: secret");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "zentrikmobilelog: ZentrikMobile:INFO  Main: M\n");
}

TEST(SystemLogTest, TheRecorderKeepsEveryEntryAsWritten) {
    cRecordingSystemLog log;
    log.Write(eSystemLogType::Debug, "f", "a");
    log.Write(eSystemLogType::Error, "g", "b");
    const std::vector<cRecordingSystemLog::sEntry> expected = {
        {eSystemLogType::Debug, "f", "a"}, {eSystemLogType::Error, "g", "b"}};
    EXPECT_EQ(log.Entries(), expected);
    log.Clear();
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
