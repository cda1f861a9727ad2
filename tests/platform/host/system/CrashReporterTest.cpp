/*
 * Checks that a crash reporter holds the options it was started with and keeps a bounded number of
 * errors and breadcrumbs.
 */
#include "platform/host/system/CrashReporter.h"

#include <gtest/gtest.h>

namespace {

TEST(CrashReporterTest, KeepsItsOptionsAndTheLatestEntries) {
    cCrashReporter reporter;
    EXPECT_FALSE(reporter.Options());
    const sCrashReporterOptions options{"", false, 0.05, "MVK", 0.5, 0.5};
    reporter.Start(options);
    EXPECT_EQ(reporter.Options(), options);

    // Five more than fit, with codes counting up from 0. Codes 0 to 4 must be dropped as the
    // oldest, so the list starts at 5 and ends at kKeptErrors + 4.
    for (size_t i = 0; i < cCrashReporter::kKeptErrors + 5; ++i) {
        reporter.CaptureError({"d", static_cast<int64_t>(i), "m"});
    }
    const std::vector<sPlatformError> errors = reporter.CapturedErrors();
    ASSERT_EQ(errors.size(), cCrashReporter::kKeptErrors);
    EXPECT_EQ(errors.front().code, 5);
    EXPECT_EQ(errors.back().code, static_cast<int64_t>(cCrashReporter::kKeptErrors + 4));

    const sBreadcrumb crumb{2, "ui.screen.screen.dismiss", "sdk", "Screen name: Notice",
                            {{"route", "/notice"}}};
    // The "<=" adds one crumb more than the limit, so the count below holds only if the list is
    // trimmed.
    for (size_t i = 0; i <= cCrashReporter::kKeptBreadcrumbs; ++i) reporter.AddBreadcrumb(crumb);
    EXPECT_EQ(reporter.Breadcrumbs().size(), cCrashReporter::kKeptBreadcrumbs);
    EXPECT_EQ(reporter.Breadcrumbs().back(), crumb);
}

}  // namespace
