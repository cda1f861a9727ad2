#pragma once
// NoticeScreen (route "/notice"): the general dialog of the services
// library over the scrolling backdrop: a logo, a heading, a subheading and
// up to two buttons whose looks and action names the host gives.
//
// Keys of the views: "content" (the 400-wide column), "logo", "button1"
// and "button2".

#include <string_view>

#include "platform/host/vellum/app/Component.h"

class NoticeScreen final : public cStatefulView {
public:
    static constexpr std::string_view kTypeName = "NoticeScreen";
    static constexpr double kColumnWidth = 400.0;

    std::unique_ptr<cState> CreateState() const override;
};
