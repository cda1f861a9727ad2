#pragma once
// Whether now is the time to ask the player for a store review: at most one
// request a day goes through, the day counted from the request before. In
// development mode an alert says where the prompt would have been, so
// testers see it; otherwise the platform's review prompt is asked, which
// decides for itself whether anything shows. The facade hands in its
// layers. Main thread.

#include <string_view>

class cReviewPrompt;
class cWindowSystem;
class iUserDefaults;
class iWallClock;

// The user default, without key prefix, holding the earliest moment of the
// next request in seconds since 1970 (written as a real number, read as
// whole seconds).
inline constexpr std::string_view kNextReviewKey = "next_review";

struct sReviewRequestLayers {
    iUserDefaults& userDefaults;
    const iWallClock& wallClock;
    cWindowSystem& windows;
    cReviewPrompt& reviewPrompt;
    bool developmentMode = false;
};

// Stops while the stored moment lies ahead; otherwise moves it a day past
// now before anything is shown, so a request the platform declines still
// uses up the day, and then shows the alert or asks the prompt.
void requestReviewPotentially(const sReviewRequestLayers& layers);
