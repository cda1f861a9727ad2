/*
 * Shows a dialog made of an optional logo, two texts and up to two buttons, gathered in a
 * fixed-width column at the bottom of a shared background. hostStateChange fills the fields, and
 * Build turns them into the column, leaving out a missing logo and buttons without a label. Each
 * button carries its own style and action name, so the host decides both how it looks and what a
 * tap sends back. Closing is left to the background, which is told whether the page is
 * dismissable.
 */
#include "ui/screens/NoticeScreen.h"

#include "platform/host/vellum/app/ActivityIndicator.h"
#include "platform/host/vellum/app/Layout.h"
#include "platform/host/vellum/app/PictureView.h"
#include "platform/host/vellum/app/TextView.h"
#include "ui/screens/ScreenParts.h"
#include "ui/shared/Compact.h"
#include "ui/shared/HostState.h"
#include "ui/shared/ScreenBackground.h"
#include "ui/shared/TextStyles.h"

namespace {

struct sNoticeButton {
    std::string label;
    std::string style;
    std::string subtitle;
    std::string action;
};

class cNoticeScreenState final : public HostState {
public:
    cNoticeScreenState() : HostState(std::string(NoticeScreen::kTypeName)) {}

private:
    void hostStateChange(const tScreenState& state) override {
        ReadScreenState(state, "background", mBackground);
        ReadScreenState(state, "logo", mLogo);
        ReadScreenState(state, "heading", mHeading);
        ReadScreenState(state, "subheading", mSubheading);
        ReadScreenState(state, "dismissable", mDismissable);
        for (size_t i = 0; i < 2; ++i) ReadScreenState(state, Key(i, ""), mButtons[i].label);
        for (size_t i = 0; i < 2; ++i) ReadScreenState(state, Key(i, "style"), mButtons[i].style);
        for (size_t i = 0; i < 2; ++i) ReadScreenState(state, Key(i, "subtitle"), mButtons[i].subtitle);
        for (size_t i = 0; i < 2; ++i) ReadScreenState(state, Key(i, "action"), mButtons[i].action);
    }

    // Makes both the state keys and, with an empty suffix, the view keys: button 0 with "style"
    // gives "button1style", and with "" it gives "button1".
    static std::string Key(size_t button, std::string_view suffix) {
        return "button" + std::to_string(button + 1) + std::string(suffix);
    }

    // The look the host's style asks for: "loading" holds the button's place
    // with an activity indicator and nothing to tap.
    tView button(const sNoticeButton& entry, bool compact) {
        if (entry.style == "loading") {
            // The fixed height, 50 on a compact screen and 60 otherwise, keeps the indicator from
            // changing the column's height with its own size.
            return SizedBox(std::nullopt, compact ? 50.0 : 60.0, Center(ActivityIndicator()));
        }
        // The action name is copied into the callback, so a tap sends the name that belonged to
        // the button when it was built. A style that LookOfStyle does not know falls back to the
        // base look.
        const std::string action = entry.action;
        return StyledButton(LookOfStyle(entry.style).value_or(eButtonLook::Base), entry.label, entry.subtitle,
                            [this, action] { invoke(action); });
    }

    tView Build(cBuildContext& context) override {
        const bool compact = IsCompact(context.App());
        tViews column;
        if (!mLogo.empty()) column.push_back(Keyed("logo", Picture(mLogo, 100.0)));
        column.push_back(Text(mHeading, T::heading()));
        column.push_back(Text(mSubheading, T::body()));
        for (size_t i = 0; i < 2; ++i) {
            // The label decides whether a button exists, even for the "loading" style: without one
            // there is no indicator and no gap either.
            if (mButtons[i].label.empty()) continue;
            column.push_back(Gap(kGapAboveButton));
            column.push_back(Keyed(Key(i, ""), button(mButtons[i], compact)));
        }
        auto background = MakeView<ScreenBackground>();
        background->image = mBackground;
        background->dismissable = mDismissable;
        // The content goes to the bottom and is centred sideways, while the texts inside the
        // column stay left-aligned.
        background->vertical = eMainAlign::End;
        background->horizontal = eCrossAlign::Center;
        background->content = {Keyed("content", SizedBox(NoticeScreen::kColumnWidth, std::nullopt,
                                                         Column(std::move(column), eMainAlign::Start,
                                                                eCrossAlign::Start, eMainSize::Min)))};
        return background;
    }

    std::string mBackground;
    std::string mLogo;
    std::string mHeading;
    std::string mSubheading;
    bool mDismissable = false;
    // The last value is the action name a button starts with, "button1" or "button2", so a tap has
    // a name to send before the host supplies another.
    sNoticeButton mButtons[2] = {{"", "", "", "button1"}, {"", "", "", "button2"}};
};

}  // namespace

std::unique_ptr<cState> NoticeScreen::CreateState() const { return std::make_unique<cNoticeScreenState>(); }
