/*
 * Builds a menu of up to four host-defined choices with a header, a footer of links and an
 * optional close button. hostStateChange fills the fields, and Build picks one of three pages:
 * busy, wide with header and buttons side by side, or narrow with them stacked. A loading text
 * replaces everything but the backdrop, while the buttons' own loading flag covers just the button
 * area. Taps on choices and footer links go to the host through invoke; the close button dismisses
 * the page directly.
 */
#include "ui/screens/OptionsScreen.h"

#include <algorithm>

#include "platform/host/vellum/app/ActivityIndicator.h"
#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/Gestures.h"
#include "platform/host/vellum/app/Layout.h"
#include "platform/host/vellum/app/PictureView.h"
#include "platform/host/vellum/app/TextView.h"
#include "ui/screens/ScreenParts.h"
#include "ui/shared/Compact.h"
#include "ui/shared/Controls.h"
#include "ui/shared/FooterWithUrls.h"
#include "ui/shared/HostState.h"
#include "ui/shared/ScreenBackground.h"
#include "ui/shared/TextStyles.h"

namespace {

constexpr size_t kButtons = 4;

struct sOptionsButton {
    std::string label;
    std::string style;
    std::string subtitle;
    std::string action;
    // Starts true, so a button with a label shows unless the host hides it.
    bool visible = true;
};

class cOptionsScreenState final : public HostState {
public:
    cOptionsScreenState() : HostState(std::string(OptionsScreen::kTypeName)) {
        // Until the host names another action, a button sends its own key, "button1" to "button4".
        for (size_t i = 0; i < kButtons; ++i) mButtons[i].action = Key(i, "");
    }

private:
    void hostStateChange(const tScreenState& state) override {
        ReadScreenState(state, "background", mBackground);
        ReadScreenState(state, "logo", mLogo);
        ReadScreenState(state, "heading", mHeading);
        ReadScreenState(state, "subheading", mSubheading);
        ReadScreenState(state, "dismissable", mDismissable);
        ReadScreenState(state, "footer", mFooter);
        for (size_t i = 0; i < kButtons; ++i) ReadScreenState(state, Key(i, ""), mButtons[i].label);
        for (size_t i = 0; i < kButtons; ++i) ReadScreenState(state, Key(i, "style"), mButtons[i].style);
        for (size_t i = 0; i < kButtons; ++i) ReadScreenState(state, Key(i, "subtitle"), mButtons[i].subtitle);
        for (size_t i = 0; i < kButtons; ++i) ReadScreenState(state, Key(i, "action"), mButtons[i].action);
        for (size_t i = 0; i < kButtons; ++i) ReadScreenState(state, Key(i, "visible"), mButtons[i].visible);
        ReadScreenState(state, "buttonsloading", mButtonsLoading);
        ReadScreenState(state, "loading", mLoading);
    }

    // Counts from one where the array counts from zero: button 0 with "visible" gives
    // "button1visible". With an empty suffix the result is also the button's view key.
    static std::string Key(size_t button, std::string_view suffix) {
        return "button" + std::to_string(button + 1) + std::string(suffix);
    }

    // The look the host's style asks for, with the gap above it.
    void button(const sOptionsButton& entry, tViews& column, const std::string& key) {
        const std::string action = entry.action;
        auto onTap = [this, action] { invoke(action); };
        // This style is a grey line of text with a small arrow rather than a button. The space
        // added to the label separates the two. The branch must return, since it has already moved
        // the callback away.
        if (entry.style == "restorelink") {
            sTextStyle style = T::body();
            style.color = 0xFF888888;
            column.push_back(Gap(20.0));
            column.push_back(Keyed(
                key, Tappable(std::move(onTap),
                              HitArea(Row({Text(entry.label + " ", style),
                                           Picture("assets/images/miniarrow.png", std::nullopt, 13.0)},
                                          eMainAlign::Center, eCrossAlign::Center, eMainSize::Max)))));
            return;
        }
        // "awesome" is handled here, before LookOfStyle is asked. Any other style goes through
        // LookOfStyle, and one it does not know gets the base look.
        const eButtonLook look =
            entry.style == "awesome" ? eButtonLook::Primary : LookOfStyle(entry.style).value_or(eButtonLook::Base);
        column.push_back(Gap(kGapAboveButton));
        column.push_back(Keyed(key, StyledButton(look, entry.label, entry.subtitle, std::move(onTap))));
    }

    tView ButtonColumn(bool wide) {
        tViews column;
        // The extra room is added just where the buttons form the right-hand column of a page that
        // has a close button in its corner.
        if (wide && mDismissable) column.push_back(Gap(10.0));
        for (size_t i = 0; i < kButtons; ++i) {
            // A button needs both a label and the visible flag. The gap is added together with the
            // button, so a hidden one leaves no hole, and the others keep their numbered keys.
            if (mButtons[i].label.empty() || !mButtons[i].visible) continue;
            button(mButtons[i], column, Key(i, ""));
        }
        tView buttons = Column(std::move(column), eMainAlign::Start, eCrossAlign::Start, eMainSize::Min);
        // The column is built before this check because the loading form needs it too: its size
        // sets the area the indicator is centred in, so the page does not jump when loading ends.
        if (!mButtonsLoading) return buttons;
        // The buttons keep their room but neither show nor take taps; the
        // indicator stands over their area.
        return Stack({IgnorePointer(true, Opacity(0.0, buttons)), PositionedFill(Center(ActivityIndicator()))});
    }

    tView Header(bool compact) const {
        return Column({HostPicture(mLogo, std::nullopt, compact ? 50.0 : 85.0), Text(mHeading, T::heading()),
                                       Text(mSubheading, T::body())},
                      eMainAlign::Start, eCrossAlign::Start, eMainSize::Min);
    }

    tView Build(cBuildContext& context) override {
        const sSize screen = context.Screen().size;
        const tView backdrop = PositionedFill(Backdrop(screen, mBackground, sAlignment::TopCenter()));
        // Checked before anything else is built, so the busy page has neither footer nor close
        // button, even when the page is dismissable. The backdrop is shared with the normal page
        // and stays in place.
        if (!mLoading.empty()) {
            return Stack({backdrop, PositionedFill(Safe(Center(Keyed(
                                        "busy", Column(BusyColumn(mLoading), eMainAlign::Center,
                                                       eCrossAlign::Center, eMainSize::Min)))))},
                         sAlignment::TopLeft(), true);
        }

        const bool compact = IsCompact(context.App());
        const bool wide = screen.width > OptionsScreen::kWideAbove;
        tView footer = FooterWithUrls(mFooter, [this](const std::string& link) { invoke("footerurl", link); });
        tView body;
        if (wide) {
            // Widths are shares of the screen's width capped at 1000. A screen 1200 wide that is
            // not compact gives two columns of 400 and a gap of 30, 830 in all. A compact one 600
            // wide gives columns of 288 and a gap of 10.
            const double c = std::min(screen.width, 1000.0);
            const double column = c * (compact ? 0.48 : 0.4);
            body = Center(Row({Keyed("header", SizedBox(column, std::nullopt, Header(compact))),
                               HorizontalGap(compact ? 10.0 : 30.0),
                               Keyed("buttons", SizedBox(column, std::nullopt, ButtonColumn(true)))},
                              eMainAlign::Start, eCrossAlign::Center, eMainSize::Min));
            // The outer alignment centres the footer's box under the body, and the inner one keeps
            // its text at the box's left edge. At 1200 wide and not compact the box is 1000 * 0.8
            // + 30 = 830, the same as the body, so their left edges line up.
            footer = Align(sAlignment::TopCenter(),
                           Keyed("footer", SizedBox(compact ? c * 0.96 + 5.0 : c * 0.8 + 30.0, std::nullopt,
                                                    Align(sAlignment::TopLeft(), footer))));
        } else {
            body = Column({Keyed("header", Header(compact)), Gap(compact ? 10.0 : 20.0),
                           Keyed("buttons", ButtonColumn(false))},
                          eMainAlign::Center, eCrossAlign::Start, eMainSize::Max);
            footer = Keyed("footer", footer);
        }
        // The body takes the height the footer leaves, which holds the footer at the bottom and
        // lets the body centre itself in the rest. Both are inside Safe; the backdrop is not, so
        // it can reach the screen's edges.
        tViews layers{backdrop, PositionedFill(Safe(Column({Expanded(body), footer}, eMainAlign::Start,
                                                           eCrossAlign::Start, eMainSize::Max)))};
        if (mDismissable) {
            cAppInstance& app = context.App();
            // Added last so that it lies above the body and can take the tap. The callback holds
            // the app by reference, not the build context.
            layers.push_back(CloseXInCorner([&app] { Host::dismiss(app); }));
        }
        return Stack(std::move(layers), sAlignment::TopLeft(), true);
    }

    std::string mBackground;
    std::string mLogo;
    std::string mHeading;
    std::string mSubheading;
    bool mDismissable = false;
    std::string mFooter;
    sOptionsButton mButtons[kButtons];
    bool mButtonsLoading = false;
    std::string mLoading;
};

}  // namespace

std::unique_ptr<cState> OptionsScreen::CreateState() const { return std::make_unique<cOptionsScreenState>(); }
