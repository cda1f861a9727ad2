// The review request: the day between requests in the user defaults, the
// moment it runs out, development mode's alert, and requests without a
// window, with the host's test doubles.

#include "services/facade/ReviewRequest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/host/system/UserDefaults.h"
#include "platform/host/system/WallClock.h"
#include "platform/host/ui/AlertController.h"
#include "platform/host/ui/ReviewPrompt.h"
#include "tests/platform/host/ui/UiTestDoubles.h"

namespace {

// The half second makes a difference between the stored moment and its whole-second reading
// visible.
constexpr double kStart = 1'700'000'000.5;
constexpr double kDay = 86'400.0;

class ReviewRequestTest : public ::testing::Test, protected cWindowsFixture {
protected:
    // Passes the same doubles each time, so what carries over between two requests is the stored
    // moment and the clock.
    void Request(bool developmentMode = false) {
        requestReviewPotentially({defaults, clock, windows, prompt, developmentMode});
    }
    std::optional<tUserDefault> Stored() const { return defaults.Get("next_review"); }

    cMemoryUserDefaults defaults;
    cManualWallClock clock{kStart};
    cReviewPrompt prompt;
};

TEST_F(ReviewRequestTest, TheFirstRequestGoesThroughAndUsesUpTheDay) {
    Request();
    ASSERT_EQ(prompt.Requests().size(), 1u);
    EXPECT_TRUE(prompt.Requests()[0].inScene) << "the game's window gives the scene";
    EXPECT_EQ(Stored(), tUserDefault{kStart + kDay}) << "a real number, without key prefix";

    // One minute is well within the day, so this request must be stopped without pushing the
    // stored moment further out.
    clock.Advance(60.0);
    Request();
    EXPECT_EQ(prompt.Requests().size(), 1u);
    EXPECT_EQ(Stored(), tUserDefault{kStart + kDay}) << "a stopped request moves nothing";
    EXPECT_EQ(game->PresentedViewController(), nullptr);
}

TEST_F(ReviewRequestTest, TheStoredMomentIsReadInWholeSecondsAndOnlyTimeBeforeItStops) {
    struct sCase {
        double now;
        bool goesThrough;
    };
    // Stored a day after kStart: read back as kStart's whole second plus a day.
    const double moment = std::trunc(kStart + kDay);
    // The stored 1'700'086'400.5 is read as 1'700'086'400. A request at exactly that second goes
    // through, though it is half a second before the stored value, and one a millisecond earlier
    // is stopped.
    const sCase cases[] = {
        {moment - 0.001, false},
        {moment, true},
        {moment + 0.25, true},
        {kStart, false},
    };
    for (const sCase& c : cases) {
        // Stored again for each case, because a request that goes through replaces it with a later
        // moment.
        defaults.SetDouble("next_review", kStart + kDay);
        const size_t before = prompt.Requests().size();
        clock.Set(c.now);
        Request();
        EXPECT_EQ(prompt.Requests().size() - before, c.goesThrough ? 1u : 0u) << std::fixed << c.now;
        if (c.goesThrough) {
            EXPECT_EQ(Stored(), tUserDefault{c.now + kDay});
        }
    }
}

TEST_F(ReviewRequestTest, AStoredValueThatIsNoMomentDoesNotBlockRequests) {
    // Text, values that are not finite, a number far too large and a boolean. Each is treated as
    // if nothing were stored, and the request then overwrites it with a usable moment.
    const tUserDefault unusable[] = {std::string("tomorrow"), std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(), 1e300, true};
    for (const tUserDefault& value : unusable) {
        defaults.Set("next_review", value);
        const size_t before = prompt.Requests().size();
        Request();
        EXPECT_EQ(prompt.Requests().size(), before + 1);
        EXPECT_EQ(Stored(), tUserDefault{kStart + kDay});
    }
    // Ten seconds ahead of the clock and stored as an integer, this does stop the request, so the
    // count stays at the five from the loop.
    defaults.SetInteger("next_review", static_cast<int64_t>(kStart) + 10);
    Request();
    EXPECT_EQ(prompt.Requests().size(), std::size(unusable)) << "a whole number of seconds is a moment too";
}

TEST_F(ReviewRequestTest, DevelopmentModeShowsTheAlertInsteadAndUsesUpTheDay) {
    Request(true);
    EXPECT_TRUE(prompt.Requests().empty());
    EXPECT_EQ(Stored(), tUserDefault{kStart + kDay});
    const auto alert = std::dynamic_pointer_cast<cAlertController>(game->PresentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->Title(), "User Review");
    EXPECT_EQ(alert->Message(), "This is where a user review would show given the device allows it");
    EXPECT_EQ(alert->Style(), eAlertStyle::Alert);
    ASSERT_EQ(alert->Actions().size(), 1u);
    EXPECT_EQ(alert->Actions()[0].title, "Dismiss");
    EXPECT_EQ(alert->Actions()[0].style, eAlertActionStyle::Default);
    EXPECT_TRUE(alert->IsBeingPresented()) << "animated";

    EXPECT_TRUE(alert->Choose(0));
    // Runs the queue long enough for the dismissal to finish, so that the later check for no alert
    // is not met by the old one. This does not move the wall clock, which is advanced separately.
    queue.Run(20.0);
    EXPECT_EQ(game->PresentedViewController(), nullptr);
    clock.Advance(3600.0);
    Request(true);
    EXPECT_EQ(game->PresentedViewController(), nullptr) << "once a day in development mode too";
}

TEST_F(ReviewRequestTest, WithoutAWindowTheRequestIsStillMadeWithoutAScene) {
    gameWindow.reset();
    ASSERT_EQ(windows.MainAppWindow(), nullptr);
    Request();
    EXPECT_EQ(prompt.Requests(), std::vector<cReviewPrompt::sRequest>{{.inScene = false}});

    // Development mode's alert has nowhere to go: dropped, the day used up.
    clock.Advance(kDay);
    // A window without a root controller, held in a local so that it lives through the request.
    // The clock has just reached kStart plus a day, past the stored whole second, so this request
    // is not stopped.
    auto rootless = windows.MakeWindow();
    Request(true);
    EXPECT_EQ(prompt.Requests().size(), 1u);
    EXPECT_EQ(Stored(), tUserDefault{kStart + 2 * kDay});
}

}  // namespace
