/*
 * Draws a full-screen picture with a darkening overlay, scrollable content and an optional close
 * control. Scrolling drives the overlay: the controller's listener turns the offset into an alpha,
 * and a changed alpha rebuilds the layers. The state object owns the controller, so the same one
 * serves every rebuild.
 */
#include "ui/shared/ScreenBackground.h"

#include <algorithm>

#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/PictureView.h"
#include "platform/host/vellum/app/Scrolling.h"
#include "ui/shared/Controls.h"
#include "ui/shared/Host.h"

std::string orientImage(sSize screen, std::string_view name) {
    static constexpr std::string_view kMarker = "[orientation]";
    // A square screen counts as vertical. On a screen of 800 by 600, "bg_[orientation].png"
    // becomes "bg_horizontal.png"; a name without the marker comes back unchanged, and each
    // occurrence is replaced.
    const std::string_view orientation = screen.width > screen.height ? "horizontal" : "vertical";
    std::string result;
    size_t start = 0;
    while (true) {
        const size_t found = name.find(kMarker, start);
        result += name.substr(start, found == std::string_view::npos ? std::string_view::npos : found - start);
        if (found == std::string_view::npos) break;
        result += orientation;
        start = found + kMarker.size();
    }
    return result;
}

int ScreenBackground::OverlayAlpha(double scrollOffset) {
    // Grows linearly, with fractions cut off: half of kDarkenDistance gives half of
    // kMaxOverlayAlpha. Negative offsets count as 0, and offsets past the distance stay at the
    // maximum.
    return static_cast<int>(std::clamp(scrollOffset / kDarkenDistance, 0.0, 1.0) * kMaxOverlayAlpha);
}

namespace {

class cScreenBackgroundState final : public tState<ScreenBackground> {
    void InitState() override {
        mListener = mScroll->AddListener([this] {
            const int alpha = ScreenBackground::OverlayAlpha(mScroll->Offset());
            // Many offsets share one whole alpha, and past kDarkenDistance it no longer changes,
            // so most of a long scroll causes no rebuild here.
            if (alpha != mOverlayAlpha) SetState([&] { mOverlayAlpha = alpha; });
        });
    }
    // The listener captures this, and the controller is shared with the scroll view, so it must be
    // detached before the state goes away.
    void Dispose() override { mScroll->RemoveListener(mListener); }

    tView Build(cBuildContext& context) override {
        const ScreenBackground& background = view();
        const sSize screen = context.Screen().size;
        sDecoration overlay;
        overlay.gradient = sGradient{sAlignment::TopRight(), sAlignment::Center(),
                                     WithAlpha(kBlack, static_cast<uint8_t>(mOverlayAlpha)), kBlack};
        // Later layers lie on top: picture, overlay, content. The content is at least as high as
        // the screen, which gives the vertical alignment room to work, and has no upper limit, so
        // longer content scrolls.
        tViews layers{
            PositionedFill(Picture(orientImage(screen, background.image), screen.width, screen.height,
                                   ePictureFit::Cover, sAlignment::TopCenter())),
            PositionedFill(Box(overlay)),
            PositionedFill(ScrollView(
                eAxis::Vertical,
                ConstrainedBox({screen.width, screen.width, screen.height, kUnbounded},
                               Safe(Column(background.content, background.vertical, background.horizontal))),
                mScroll)),
        };
        // Added last and outside the scroll view, so the close control stays above the content and
        // does not move with it.
        if (background.dismissable) {
            cAppInstance& app = context.App();
            layers.push_back(PositionedFill(Safe(Align(sAlignment::TopRight(), CloseX([&app] { Host::dismiss(app); })))));
        }
        return Stack(std::move(layers), sAlignment::TopLeft(), true);
    }

    std::shared_ptr<cScrollController> mScroll = std::make_shared<cScrollController>();
    uint64_t mListener = 0;
    int mOverlayAlpha = 0;
};

}  // namespace

std::unique_ptr<cState> ScreenBackground::CreateState() const { return std::make_unique<cScreenBackgroundState>(); }
