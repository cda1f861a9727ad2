/*
 * Builds small view pieces for several screens and maps a host's style text to the flags of a
 * Button.
 */
#include "ui/screens/ScreenParts.h"

#include "platform/host/vellum/app/ActivityIndicator.h"
#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/Layout.h"
#include "platform/host/vellum/app/TextView.h"
#include "ui/shared/Button.h"
#include "ui/shared/TextStyles.h"

tViews BusyColumn(const std::string& text) {
    return {ActivityIndicator(), Gap(30.0), Text(text, T::body(), eTextAlign::Center)};
}

std::optional<eButtonLook> LookOfStyle(std::string_view style) {
    if (style == "primary") return eButtonLook::Primary;
    if (style == "error") return eButtonLook::Error;
    if (style == "issue") return eButtonLook::Issue;
    return std::nullopt;
}

tView StyledButton(eButtonLook look, const std::string& label, const std::string& subtitle,
                   std::function<void()> onTap) {
    auto button = MakeView<Button>();
    button->label = label;
    // For the base look the subtitle stays unset, and Button then leaves out its second line even
    // if the caller passed a text.
    if (look != eButtonLook::Base) button->subtitle = subtitle;
    // At most one of the three flags becomes true, so the precedence among them in Button::Look
    // does not come into play here.
    button->primary = look == eButtonLook::Primary;
    button->error = look == eButtonLook::Error;
    button->issue = look == eButtonLook::Issue;
    button->onTap = std::move(onTap);
    return button;
}

tView HitArea(tView child) { return Box(sDecoration{}, std::move(child)); }
