#pragma once
// LegalScreen (route "/legal"): the policies and terms to accept before
// going on. A logo, a heading and subheading, up to three document links,
// an acceptance row with a check box, and a next button that stays disabled
// until the box is ticked. The host fills every text, opens the documents
// ("urltap" with the link's URL text) and decides where "next" leads.
//
// Keys of the views, for those who look inside: "content" (the layout's
// box), "logo", "text", "links", "link1" to "link3", "accept" and "next".

#include <string_view>

#include "platform/host/vellum/app/Component.h"

class LegalScreen final : public cStatefulView {
public:
    static constexpr std::string_view kTypeName = "LegalScreen";

    // The wide layout from this screen width up; the big logo from this
    // height up.
    static constexpr double kWideAbove = 550.0;
    static constexpr double kSmallLogoUpTo = 500.0;

    std::unique_ptr<cState> CreateState() const override;
};
