/*
 * Draws a button from its flags and tracks whether it is being pressed. Touch callbacks go through
 * SetPressed, which triggers a rebuild; Build then asks Button::Look for the colours that fit the
 * flags and the pressed state. The pressed state lives in the state object, while label, flags and
 * callback are read afresh from the view on each build.
 */
#include "ui/shared/Button.h"

#include <algorithm>

#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/Gestures.h"
#include "platform/host/vellum/app/Layout.h"
#include "platform/host/vellum/app/TextView.h"
#include "ui/shared/Compact.h"

namespace {

class cButtonState final : public tState<Button> {
    tView Build(cBuildContext& context) override {
        const Button& button = view();
        const sButtonLook look = button.Look(mPressed);
        const bool compact = IsCompact(context.App());

        sTextStyle labelStyle;
        labelStyle.color = look.text;
        labelStyle.size = 12.0;
        labelStyle.weight = 800;
        labelStyle.lineHeight = 1.432;
        tViews lines{Text(button.label, labelStyle, eTextAlign::Center)};
        // An unset subtitle and an empty one are treated alike, so neither leaves a blank second
        // line.
        if (button.subtitle && !button.subtitle->empty()) {
            sTextStyle subtitleStyle;
            subtitleStyle.color = look.text;
            subtitleStyle.size = 14.0;
            lines.push_back(Text(*button.subtitle, subtitleStyle, eTextAlign::Center));
        }

        sDecoration box;
        box.fill = look.fill;
        box.border = look.border;
        box.borderWidth = 1.0;
        box.radius = 5.0;
        sTapHandlers handlers;
        handlers.onTapDown = [this] { SetPressed(true); };
        handlers.onTapUp = [this] { SetPressed(false); };
        handlers.onTapCancel = [this] { SetPressed(false); };
        // A disabled button never gets the caller's callback. An enabled one whose onTap is empty
        // also ends up with the do-nothing handler below.
        if (!button.disabled) handlers.onTap = button.onTap;
        // Taps on a disabled button still press and release it.
        if (!handlers.onTap) handlers.onTap = [] {};
        return GestureArea(
            std::move(handlers),
            SizedBox(std::nullopt, compact ? 50.0 : 60.0,
                     Box(box, Padding(sEdgeInsets::All(compact ? 5.0 : 10.0),
                                      Center(Column(std::move(lines), eMainAlign::Center, eCrossAlign::Center,
                                                    eMainSize::Min))))));
    }

    void SetPressed(bool pressed) {
        // The comparison avoids a rebuild when nothing changes, and the Mounted check keeps late
        // touch events from updating a state that has left the tree.
        if (Mounted() && pressed != mPressed) SetState([&] { mPressed = pressed; });
    }

    bool mPressed = false;
};

}  // namespace

std::unique_ptr<cState> Button::CreateState() const { return std::make_unique<cButtonState>(); }

sButtonLook Button::Look(bool pressed) const {
    sButtonLook look{kWhite, kWhite, 0x66000000};
    if (primary) look = {kBlack, 0xFFFCAF17, 0xFFFCAF17};
    if (error) look = {kWhite, 0xFFE40E0E, 0xFFCB2323};
    if (issue) look = {0xFFE0D9D9, 0xFF616161, 0xDC494949};
    if (disabled) look = {0xFF7F7F7F, kDisabledGrey, kDisabledGrey};
    // Only the fill fades; text and border keep their colours. The base fill's alpha goes from
    // 0x66 (102) to 72, the issue fill's from 0xDC (220) to 190. Stopping at 0 keeps an alpha
    // below 30 from wrapping round to a nearly opaque value in the cast.
    if (pressed) look.fill = WithAlpha(look.fill, static_cast<uint8_t>(std::max(0, ColorAlpha(look.fill) - kPressedAlphaDrop)));
    return look;
}
