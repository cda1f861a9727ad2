#include "engine/foundation/Trace.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(capture.Lines(), std::string(511, 'x') + "\n");
}

TEST(TraceDeathTest, FatalErrorNamesTheProblemAndEnds) {
    EXPECT_DEATH(FatalError("pool %s has no free element", "WeakProxy"),
                 "pool WeakProxy has no free element");
}

}  // namespace
