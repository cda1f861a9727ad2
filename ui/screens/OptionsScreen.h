#pragma once
// OptionsScreen (route "/options"): up to four choices under a logo,
// heading and subheading, and a footer whose links can be tapped. The whole
// screen can be busy ("loading"), or only its buttons ("buttonsloading").
//
// Keys of the views: "header", "buttons" (the button column), "button1" to
// "button4", "footer" and "busy" (the busy screen's column).

#include <string_view>

#include "platform/host/vellum/app/Component.h"

class OptionsScreen final : public cStatefulView {
public:
    static constexpr std::string_view kTypeName = "OptionsScreen";
    // The wide layout from this screen width up.
    static constexpr double kWideAbove = 550.0;

    std::unique_ptr<cState> CreateState() const override;
};
