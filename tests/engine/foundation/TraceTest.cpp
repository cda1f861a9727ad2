/*
 * Checks how trace lines are formatted, cut to length and routed, either into a cTraceCapture or
 * to stderr. A capture collects both ordinary and debug lines while it is in scope. Without one,
 * debug lines reach stderr only if MVK_TRACE asks for them, and the tests that change this switch
 * reset it from the environment before they end.
 */
#include "engine/foundation/Trace.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace {

TEST(Trace, CaptureCollectsFormattedLines) {
    cTraceCapture capture;
    Trace("pool %s is empty", "Callbacks");
    Trace("%d of %d", 3, 300);
    EXPECT_EQ(capture.Lines(), "pool Callbacks is empty\n3 of 300\n");
    EXPECT_TRUE(capture.Contains("3 of 300"));
    EXPECT_FALSE(capture.Contains("WeakProxy"));
}

TEST(Trace, LongLinesAreCut) {
    cTraceCapture capture;
    const std::string longText(2000, 'x');
    Trace("%s", longText.c_str());
    // The 2000 characters are cut to 511, and the newline is added after the cut, so the captured
    // line is 512 characters long.
    EXPECT_EQ(capture.Lines(), std::string(511, 'x') + "\n");
}

// What the default sink wrote to stderr for one debug line and one
// ordinary line, with MVK_TRACE as given.
std::string WrittenWith(const char* value) {
    const char* before = std::getenv("MVK_TRACE");
    // The value is copied because the pointer from getenv may no longer be valid once setenv or
    // unsetenv has run.
    const std::optional<std::string> kept = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
    if (value != nullptr) {
        ::setenv("MVK_TRACE", value, 1);
    } else {
        ::unsetenv("MVK_TRACE");
    }
    // The switch is reset only after the variable has changed, so the new value takes effect for
    // the two lines below.
    ResetDebugTraceToEnvironment();
    testing::internal::CaptureStderr();
    DebugTrace("Sound Initialised");
    Trace("Sprite set %s is missing", "SS_Hud.bin");
    std::string written = testing::internal::GetCapturedStderr();
    if (kept) {
        ::setenv("MVK_TRACE", kept->c_str(), 1);
    } else {
        ::unsetenv("MVK_TRACE");
    }
    ResetDebugTraceToEnvironment();
    return written;
}

TEST(Trace, DebugLinesReachTheTerminalOnlyWhenTracingIsAskedFor) {
    // An empty value and "0" count as off, just like an unset variable, while "yes" turns tracing
    // on as "1" does.
    const struct {
        const char* value;
        bool traced;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const auto& c : cases) {
        const std::string written = WrittenWith(c.value);
        const std::string name = c.value != nullptr ? std::string("\"") + c.value + "\"" : "unset";
        EXPECT_EQ(written.find("Sound Initialised\n") != std::string::npos, c.traced) << name << ": " << written;
        // Lines for the player always get there.
        EXPECT_NE(written.find("Sprite set SS_Hud.bin is missing\n"), std::string::npos) << name;
    }
}

TEST(Trace, ACaptureTakesDebugLinesAndPutsTracingBack) {
    // With tracing forced off, the line below can only arrive because the capture takes it.
    SetDebugTraceOn(false);
    {
        cTraceCapture capture;
        DebugTrace("LoadBankThread started");
        EXPECT_EQ(capture.Lines(), "LoadBankThread started\n");
    }
    EXPECT_FALSE(IsDebugTraceOn());
    ResetDebugTraceToEnvironment();
}

TEST(TraceDeathTest, FatalErrorNamesTheProblemAndEnds) {
    // The call runs in a child process, so the test program survives, and the text is matched
    // against the child's stderr.
    EXPECT_DEATH(FatalError("pool %s has no free element", "WeakProxy"),
                 "pool WeakProxy has no free element");
}

}  // namespace
