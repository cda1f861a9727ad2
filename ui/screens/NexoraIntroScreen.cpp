/*
 * Builds a sign-in introduction from four slide slots that the host fills. Build first looks at
 * the loading text, which replaces the whole page with a busy column. Otherwise it gathers the
 * slides that have a heading: exactly one goes to OneSlide, a still page, and any other number
 * goes to Pages. There the backdrops, the texts and the dots share one page controller, which
 * keeps them in step. The sign-in controls are the same in both layouts and report to the host
 * through invoke.
 */
#include "ui/screens/NexoraIntroScreen.h"

#include <algorithm>

#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/Layout.h"
#include "platform/host/vellum/app/PictureView.h"
#include "platform/host/vellum/app/Scrolling.h"
#include "platform/host/vellum/app/TextView.h"
#include "ui/screens/ScreenParts.h"
#include "ui/shared/Controls.h"
#include "ui/shared/HostState.h"
#include "ui/shared/ScreenBackground.h"
#include "ui/shared/SlideControls.h"
#include "ui/shared/TextStyles.h"

namespace {

constexpr size_t kSlides = 4;

struct sSlide {
    std::string logo;
    std::string heading;
    std::string subheading;
    std::string background;
};

class cNexoraIntroScreenState final : public HostState {
public:
    cNexoraIntroScreenState() : HostState(std::string(NexoraIntroScreen::kTypeName)) {}

private:
    void InitState() override {
        // The controller is made once here, not in Build, so the current page survives rebuilds.
        // It is set before the base class's InitState runs, so nothing started there can find it
        // null.
        mPager = std::make_shared<cPageController>(App());
        HostState::InitState();
    }

    void hostStateChange(const tScreenState& state) override {
        for (size_t i = 0; i < kSlides; ++i) {
            const std::string slide = "slide" + std::to_string(i + 1);
            ReadScreenState(state, slide + "logo", mSlides[i].logo);
            ReadScreenState(state, slide + "heading", mSlides[i].heading);
            ReadScreenState(state, slide + "subheading", mSlides[i].subheading);
            ReadScreenState(state, slide + "background", mSlides[i].background);
        }
        ReadScreenState(state, "signin", mSignIn);
        ReadScreenState(state, "signup", mSignUp);
        ReadScreenState(state, "loading", mLoading);
    }

    // A slide's texts. The heading spans the column, so that every slide's
    // column is as wide as the column and they stack left-aligned.
    static tViews TextColumn(const sSlide& slide, size_t shown) {
        // The number in the heading's key is the slide's place among those shown, not its slot. If
        // only slots 1 and 3 have headings, their keys are "heading0" and "heading1".
        return {HostPicture(slide.logo, 100.0), Gap(20.0),
                Keyed("heading" + std::to_string(shown), SizedBox(kUnbounded, std::nullopt, Text(slide.heading, T::heading()))),
                Gap(10.0), Text(slide.subheading, T::body())};
    }

    tViews SignInControls() {
        sTextStyle signUp = T::body();
        return {Keyed("signin", StyledButton(eButtonLook::Primary, mSignIn, "", [this] { invoke("nexorasignin"); })),
                Keyed("signup", Center(Tappable([this] { invoke("nexorasignup"); },
                                                HitArea(Padding(sEdgeInsets::All(24.0),
                                                                Text(mSignUp, signUp, eTextAlign::Center))))))};
    }

    static tView BottomColumn(tViews children) {
        return Align(sAlignment::BottomCenter(),
                     SizedBox(NexoraIntroScreen::kColumnWidth, std::nullopt,
                              Column(std::move(children), eMainAlign::Start, eCrossAlign::Start, eMainSize::Min)));
    }

    tView OneSlide(const sSlide& slide, const sScreenMetrics& screen) {
        tViews column{Keyed("texts", Column(TextColumn(slide, 0), eMainAlign::Start, eCrossAlign::Start,
                                            eMainSize::Min)),
                      Gap(20.0)};
        for (tView& control : SignInControls()) column.push_back(std::move(control));
        const sEdgeInsets& safe = screen.safeArea;
        // Each side takes the larger of the safe inset and 24, not their sum: a top inset of 44
        // stays 44, and a bottom inset of 0 becomes 24.
        const sEdgeInsets room{std::max(safe.left, 24.0), std::max(safe.top, 24.0), std::max(safe.right, 24.0),
                               std::max(safe.bottom, 24.0)};
        sDecoration shade;
        shade.gradient = sGradient{sAlignment::TopCenter(), sAlignment::BottomCenter(), kTransparent, kBlack};
        // The shade is held at the left, right and bottom edges with its top left open, so it is
        // as tall as the padded column. It fades from clear to black downwards, which keeps the
        // texts readable over the picture. Safe is not used here because the shade has to reach
        // the screen's edges; the padding keeps the column clear of them.
        return Stack({PositionedFill(Backdrop(screen.size, slide.background, sAlignment::Center())),
                      Positioned(0.0, std::nullopt, 0.0, 0.0, Box(shade, Padding(room, BottomColumn(std::move(column)))))},
                     sAlignment::TopLeft(), true);
    }

    // Build calls this with no slides or with two to four. Backdrops and texts are filled in the
    // same order, because the pager and the cross-fading texts both go by the page index.
    tView Pages(const std::vector<const sSlide*>& slides, const sScreenMetrics& screen) {
        tViews pages;
        std::vector<tViews> texts;
        for (const sSlide* slide : slides) {
            pages.push_back(Backdrop(screen.size, slide->background, sAlignment::TopCenter()));
            // The size before the push is the index of the slide being added: 0, then 1, and so
            // on.
            texts.push_back(TextColumn(*slide, texts.size()));
        }
        // Without slides there are no dots, and the gap stands in for the 24 above and the 24
        // below them.
        tView dots = Gap(48.0);
        if (!slides.empty()) {
            dots = Padding({0.0, 24.0, 0.0, 24.0},
                           Keyed("dots", DotIndicator(mPager, static_cast<int>(slides.size()), [this](int page) {
                                     // The tap moves just the controller; the pages, the texts and
                                     // the dots follow because all three were given it.
                                     mPager->AnimateToPage(page, NexoraIntroScreen::kDotSeconds,
                                                           NexoraIntroScreen::kDotCurve);
                                 })));
        }
        tViews column{Keyed("texts", Texto(mPager, std::move(texts))), dots};
        for (tView& control : SignInControls()) column.push_back(std::move(control));
        return Stack({PositionedFill(Keyed("pages", PageView(mPager, std::move(pages)))),
                      PositionedFill(Safe(BottomColumn(std::move(column))))},
                     sAlignment::TopLeft(), true);
    }

    tView Build(cBuildContext& context) override {
        // A loading text that is not empty wins over the slides, and the close button is not added
        // either. Once the text is empty again, the slides are built from the fields as they
        // stand.
        if (!mLoading.empty()) {
            auto background = MakeView<ScreenBackground>();
            background->image = "assets/images/zentrikbg.png";
            background->content = {
                Keyed("busy", Column(BusyColumn(mLoading), eMainAlign::Center, eCrossAlign::Center, eMainSize::Min))};
            return background;
        }
        std::vector<const sSlide*> slides;
        for (const sSlide& slide : mSlides) {
            // The heading alone decides whether a slide is shown; one with just a logo or a
            // backdrop is left out. The pointers refer to this state's own array, so gathering
            // them copies no texts.
            if (!slide.heading.empty()) slides.push_back(&slide);
        }
        const sScreenMetrics screen = context.Screen();
        cAppInstance& app = context.App();
        tView content = slides.size() == 1 ? OneSlide(*slides.front(), screen) : Pages(slides, screen);
        // The close button is last in the stack, above the pages, and calls Host::dismiss directly
        // instead of sending an action. Its callback keeps a reference to the app, not to the
        // build context.
        return Stack({PositionedFill(content), CloseXInCorner([&app] { Host::dismiss(app); })},
                     sAlignment::TopLeft(), true);
    }

    sSlide mSlides[kSlides];
    std::string mSignIn;
    std::string mSignUp;
    std::string mLoading;
    std::shared_ptr<cPageController> mPager;
};

}  // namespace

std::unique_ptr<cState> NexoraIntroScreen::CreateState() const { return std::make_unique<cNexoraIntroScreenState>(); }
