#include "services/facade/ReviewRequest.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/host/system/UserDefaults.h"
#include "platform/host/system/WallClock.h"
#include "platform/host/ui/AlertController.h"
#include "platform/host/ui/ReviewPrompt.h"
#include "platform/host/ui/WindowSystem.h"

namespace {

constexpr double kSecondsPerDay = 86'400.0;

// The stored moment in whole seconds; a value that is no usable number of
// seconds counts as absent rather than blocking every request.
std::optional<int64_t> NextReview(const iUserDefaults& defaults) {
    const std::optional<double> stored = defaults.GetDouble(kNextReviewKey);
    if (!stored || !std::isfinite(*stored) || std::fabs(*stored) > 9.0e15) return std::nullopt;
    return static_cast<int64_t>(*stored);
}

}  // namespace

void requestReviewPotentially(const sReviewRequestLayers& layers) {
    const double now = layers.wallClock.UnixSeconds();
    if (const std::optional<int64_t> next = NextReview(layers.userDefaults);
        next && now < static_cast<double>(*next)) {
        return;
    }
    layers.userDefaults.SetDouble(kNextReviewKey, now + kSecondsPerDay);

    const std::shared_ptr<cWindow> window = layers.windows.MainAppWindow();
    if (layers.developmentMode) {
        auto alert = cAlertController::Make("User Review",
                                            "This is where a user review would show given the device allows it",
                                            eAlertStyle::Alert);
        alert->AddAction({"Dismiss", eAlertActionStyle::Default, {}});
        // Without a window or its root there is nowhere to show it: dropped.
        if (window && window->RootViewController()) window->RootViewController()->Present(alert, true);
        return;
    }
    // Every window of this platform belongs to its one scene.
    layers.reviewPrompt.Request(window.get());
}
