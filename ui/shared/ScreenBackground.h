#pragma once
// The scrolling backdrop of most screens: a picture covering the screen,
// darkened by a gradient that deepens as the content scrolls, the content
// column inside Safe, and the close control when the screen is dismissable.

#include <string>
#include <string_view>

#include "platform/host/vellum/app/Component.h"
#include "platform/host/vellum/app/Layout.h"

// The name with every "[orientation]" made "horizontal" on a screen wider
// than tall, "vertical" otherwise (a square screen too).
std::string orientImage(sSize screen, std::string_view name);

class ScreenBackground final : public cStatefulView {
public:
    // Scrolling this far darkens the backdrop fully; the overlay's alpha at
    // full darkening.
    static constexpr double kDarkenDistance = 200.0;
    static constexpr int kMaxOverlayAlpha = 128;

    std::unique_ptr<cState> CreateState() const override;

    // The overlay alpha at a scroll offset.
    static int OverlayAlpha(double scrollOffset);

    std::string image;
    bool dismissable = false;
    tViews content;
    eMainAlign vertical = eMainAlign::Center;
    eCrossAlign horizontal = eCrossAlign::Center;
};
