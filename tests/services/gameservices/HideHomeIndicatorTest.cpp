// The library's load hook adds the bottom edge to the edges every view
// controller defers, except where a controller chooses its own and inside
// the game-club application. The hook acts once per process, so each case
// runs in a process of its own, started afresh.

#include "services/gameservices/HideHomeIndicator.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/services/ServicesTestHost.h"

namespace {

// A controller that chooses its own edges.
class cOwnEdgesController final : public cViewController {
public:
    tRectEdge PreferredScreenEdgesDeferringSystemGestures() const override { return kRectEdgeTop | kRectEdgeRight; }
};

// The edges a plain and a choosing controller report after the library
// loaded into the application of the bundle identifier, as one number:
// plain + 16 * own.
tRectEdge EdgesAfterLoadingInto(const std::string& bundleIdentifier, int loads) {
    cServicesTestHost host;
    host.settings.bundleIdentifier = bundleIdentifier;
    for (int i = 0; i < loads; ++i) HideHomeIndicator::load();
    const cViewController plain;
    const cOwnEdgesController own;
    return plain.PreferredScreenEdgesDeferringSystemGestures() + 16 * own.PreferredScreenEdgesDeferringSystemGestures();
}

class HideHomeIndicatorTest : public testing::Test {
protected:
    HideHomeIndicatorTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(HideHomeIndicatorTest, EveryControllerWithoutItsOwnSetDefersTheBottomEdgeAsWellOncePerProcess) {
    constexpr tRectEdge kOwn = 16 * (kRectEdgeTop | kRectEdgeRight);
    EXPECT_EQ(EdgesAfterLoadingInto("zentrik.games.mvk", 0) % 16, kRectEdgeNone) << "the platform's default";
    EXPECT_EXIT(std::exit(static_cast<int>(EdgesAfterLoadingInto("zentrik.games.mvk", 1))),
                testing::ExitedWithCode(static_cast<int>(kRectEdgeBottom + kOwn)), "");
    EXPECT_EXIT(std::exit(static_cast<int>(EdgesAfterLoadingInto("zentrik.games.mvk", 2))),
                testing::ExitedWithCode(static_cast<int>(kRectEdgeBottom + kOwn)), "")
        << "a second load changes nothing";
}

TEST_F(HideHomeIndicatorTest, InsideTheGameClubEveryControllerReportsThePlatformsDefault) {
    constexpr tRectEdge kOwn = 16 * (kRectEdgeTop | kRectEdgeRight);
    EXPECT_EXIT(std::exit(static_cast<int>(EdgesAfterLoadingInto("brevlo.app", 1))),
                testing::ExitedWithCode(static_cast<int>(kRectEdgeNone + kOwn)), "");
    EXPECT_EXIT(std::exit(static_cast<int>(EdgesAfterLoadingInto("brevlo.app.beta", 1))),
                testing::ExitedWithCode(static_cast<int>(kRectEdgeBottom + kOwn)), "")
        << "only the exact identifier";
}

}  // namespace
