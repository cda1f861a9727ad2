#pragma once
// NexoraIntroScreen (route "/nexoraintro"): the maker's online account
// before sign-in: one to four slides, each with its own backdrop, logo,
// heading and subheading, and under them a sign-in button
// ("nexorasignin") and a sign-up link ("nexorasignup"). More than one slide
// pages sideways, the texts cross-fading and dots following the pager.
//
// Keys of the views: "pages" (the pager), "texts" (the cross-fading texts
// of several slides, or the one slide's text column), "heading0" ... (each
// shown slide's heading, in order), "dots", "signin", "signup" and "busy".

#include <string_view>

#include "platform/host/vellum/app/Animation.h"
#include "platform/host/vellum/app/Component.h"

class NexoraIntroScreen final : public cStatefulView {
public:
    static constexpr std::string_view kTypeName = "NexoraIntroScreen";
    static constexpr double kColumnWidth = 400.0;
    // Tapping a dot moves the pager there this way.
    static constexpr double kDotSeconds = 0.3;
    static constexpr const cCubicBezier& kDotCurve = Curves::kEase;

    std::unique_ptr<cState> CreateState() const override;
};
