/*
 * Shows a consent page whose next button follows one local flag. hostStateChange copies the host's
 * texts, picture names and link URLs into fields, and Build assembles the page from them through
 * the small block methods, in two columns on a wide screen and in one on a narrow screen. The
 * acceptance flag is not read from the host: it starts false and a tap on the acceptance row flips
 * it inside SetState, so the tick, the button's look and its action change together. Taps on a
 * link or on the enabled button go back to the host as named actions.
 */
#include "ui/screens/LegalScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/Layout.h"
#include "platform/host/vellum/app/PictureView.h"
#include "platform/host/vellum/app/TextView.h"
#include "platform/host/vellum/paint/Painter.h"
#include "ui/screens/ScreenParts.h"
#include "ui/shared/Button.h"
#include "ui/shared/Compact.h"
#include "ui/shared/Controls.h"
#include "ui/shared/HostState.h"
#include "ui/shared/ScreenBackground.h"
#include "ui/shared/TextStyles.h"

namespace {

// The white tick inside the acceptance box: two strokes with round ends,
// drawn across whatever box it gets.
class cCheckMarkView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
};

class cCheckMarkNode final : public cNode {
    void Paint(cPainter& painter, sPoint origin) override {
        // The strokes' ends as fractions of the box.
        static constexpr sPoint kShort[2] = {{0.24, 0.52}, {0.42, 0.70}};
        static constexpr sPoint kLong[2] = {{0.42, 0.70}, {0.78, 0.30}};
        // The stroke is 12% of the box's width but at least 2: a 25-wide box gives 3, while a
        // 10-wide box gets 2 instead of 1.2.
        const double width = std::max(2.0, size.width * 0.12);
        for (const auto& stroke : {kShort, kLong}) {
            const sPoint from{origin.x + stroke[0].x * size.width, origin.y + stroke[0].y * size.height};
            const sPoint to{origin.x + stroke[1].x * size.width, origin.y + stroke[1].y * size.height};
            // One stroke width is added to the length, half of it past each end, so that the round
            // caps are centred on the end points and the strokes overlap where they meet at (0.42,
            // 0.70). In a 100 by 100 box the width is 12 and the short stroke is about 25.5 + 12 =
            // 37.5 long.
            const double length = std::hypot(to.x - from.x, to.y - from.y) + width;
            const sPoint middle{(from.x + to.x) / 2.0, (from.y + to.y) / 2.0};
            // The box is given lying flat around the stroke's middle and is turned by the stroke's
            // angle. The y values grow downwards, so in a square box the short stroke, falling by
            // 0.18 over 0.18, has an angle of +45 degrees.
            painter.DrawBox({middle.x - length / 2.0, middle.y - width / 2.0, length, width},
                            sBoxPaint::Filled(kWhite, width / 2.0), std::atan2(to.y - from.y, to.x - from.x));
        }
    }
};

std::unique_ptr<cNode> cCheckMarkView::CreateNode() const { return std::make_unique<cCheckMarkNode>(); }

class cLegalScreenState final : public HostState {
public:
    cLegalScreenState() : HostState(std::string(LegalScreen::kTypeName)) {}

private:
    void hostStateChange(const tScreenState& state) override {
        ReadScreenState(state, "background", mBackground);
        ReadScreenState(state, "logo", mLogo);
        ReadScreenState(state, "heading", mHeading);
        ReadScreenState(state, "subheading", mSubheading);
        ReadScreenState(state, "checkbox", mCheckbox);
        ReadScreenState(state, "next", mNext);
        ReadScreenState(state, "linkheading", mLinkHeading);
        // The keys count from one and the arrays from zero: index 0 takes "link1" here and
        // "link1url" below. A text and its URL must share an index, because LinkBlock pairs them
        // by it.
        for (size_t i = 0; i < 3; ++i) ReadScreenState(state, "link" + std::to_string(i + 1), mLinks[i]);
        for (size_t i = 0; i < 3; ++i) ReadScreenState(state, "link" + std::to_string(i + 1) + "url", mUrls[i]);
    }

    // One document link: amber, size 16, underlined, tappable.
    tView link(const std::string& text, std::function<void()> onTap) const {
        sTextStyle style;
        style.color = 0xFFFCAF17;
        style.size = 16.0;
        style.underline = true;
        return Tappable(std::move(onTap), Text(text, style));
    }

    tView LogoBlock(double screenHeight) const {
        // The limit itself counts as small: a screen 500 high gets the 40-high logo, one of 501
        // the 100-high logo.
        const double height = screenHeight <= LegalScreen::kSmallLogoUpTo ? 40.0 : 100.0;
        return Keyed("logo", HostPicture(mLogo, std::nullopt, height));
    }

    tView TextBlock() const {
        return Keyed("text", Column({Text(mHeading, T::heading()), Text(mSubheading, T::body())}, eMainAlign::Start,
                                    eCrossAlign::Start, eMainSize::Min));
    }

    tView LinkBlock() {
        sTextStyle headingStyle;
        headingStyle.size = 16.0;
        headingStyle.weight = 700;
        tViews entries{Text(mLinkHeading, headingStyle)};
        for (size_t i = 0; i < 3; ++i) {
            // An unused link is left out together with the gap above it, so no hole remains. The
            // others keep their own numbers: with the second text empty, the third still has the
            // key "link3" and sends the third URL.
            if (mLinks[i].empty()) continue;
            entries.push_back(Gap(10.0));
            // The index is captured by value, but the URL is looked up when the tap comes, so a
            // URL that the host has replaced since this build is the one sent.
            entries.push_back(Keyed("link" + std::to_string(i + 1),
                                    link(mLinks[i], [this, i] { invoke("urltap", mUrls[i]); })));
        }
        return Keyed("links", Column(std::move(entries), eMainAlign::Start, eCrossAlign::Start, eMainSize::Min));
    }

    // The whole row toggles the flag, text included, not just the 22 by 22 box. The change is made
    // inside SetState so that the tick and the next button are built again from the same value.
    // Without acceptance the box gets a null child and stays empty.
    tView AcceptRow() {
        sDecoration box;
        box.border = kWhite;
        box.borderWidth = 2.0;
        tView tick = mAccepted ? MakeView<cCheckMarkView>() : nullptr;
        // A gap between the box and its text, ours to choose.
        return Keyed("accept", Tappable([this] { SetState([this] { mAccepted = !mAccepted; }); },
                                        HitArea(Row({SizedBox(22.0, 22.0, Box(box, tick)), HorizontalGap(10.0),
                                                     Flexible(Text(mCheckbox, T::body()))},
                                                    eMainAlign::Start, eCrossAlign::Center))));
    }

    tView NextButton() {
        auto button = MakeView<Button>();
        button->label = mNext;
        button->primary = mAccepted;
        button->disabled = !mAccepted;
        // The flag is checked again at the moment of the tap, so "next" is not sent without
        // acceptance even if the callback runs on a button that should be disabled.
        button->onTap = [this] {
            if (mAccepted) invoke("next");
        };
        return Keyed("next", button);
    }

    tView Build(cBuildContext& context) override {
        const sSize screen = context.Screen().size;
        const bool compact = IsCompact(context.App());
        // The widths are shares of the screen's width capped at 800. A screen 1000 wide that is
        // not compact gives columns of 320, a gap of 30, content 670 wide and a button 240 wide. A
        // compact one 600 wide gives 288, 10, 586 and 228.
        const double b = std::min(screen.width, 800.0);
        const double w = b * (compact ? 0.48 : 0.4);
        const double g = compact ? 10.0 : 30.0;
        // The room between the blocks is ours to choose: the links' own gap
        // on a compact screen, twice it otherwise.
        const double between = compact ? 10.0 : 20.0;

        tView content;
        // The comparison is strict, so a screen exactly 550 wide still gets the single column,
        // where the widths worked out above are not used.
        if (screen.width > LegalScreen::kWideAbove) {
            content = Center(Keyed(
                "content",
                SizedBox(2.0 * w + g, std::nullopt,
                         Column({LogoBlock(screen.height), Gap(between),
                                 Row({SizedBox(w, std::nullopt, TextBlock()), HorizontalGap(g),
                                      SizedBox(w, std::nullopt, LinkBlock())},
                                     eMainAlign::Start, eCrossAlign::Center, eMainSize::Min),
                                 Gap(between), AcceptRow(), Gap(between),
                                 Align(sAlignment::CenterRight(),
                                       SizedBox(b * (compact ? 0.38 : 0.3), std::nullopt, NextButton()))},
                                eMainAlign::Start, eCrossAlign::Start, eMainSize::Min))));
        } else {
            content = Keyed("content", Column({LogoBlock(screen.height), Gap(between), TextBlock(), Gap(between),
                                               LinkBlock(), Gap(between), AcceptRow(), Gap(between), NextButton()},
                                              eMainAlign::Center, eCrossAlign::Start, eMainSize::Max));
        }
        // The backdrop is outside Safe so that it can fill the whole stack, while the content is
        // kept within the safe area.
        return Stack({PositionedFill(Backdrop(screen, mBackground, sAlignment::TopCenter())),
                      PositionedFill(Safe(content))},
                     sAlignment::TopLeft(), true);
    }

    std::string mBackground;
    std::string mLogo;
    std::string mHeading;
    std::string mSubheading;
    std::string mCheckbox;
    std::string mNext;
    std::string mLinkHeading;
    std::string mLinks[3];
    std::string mUrls[3];
    // Kept by this state alone: hostStateChange does not touch it, so new texts from the host
    // leave the user's tick as it was.
    bool mAccepted = false;
};

}  // namespace

std::unique_ptr<cState> LegalScreen::CreateState() const { return std::make_unique<cLegalScreenState>(); }
