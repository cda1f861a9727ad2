/*
 * Provides the safe-area, press-feedback and close controls as views built on one another. Safe
 * works out its insets while building, so it uses the screen and compact flag of that moment.
 * Tappable keeps its pressed state in cTappableState and forwards finished taps to the caller, and
 * CloseX is a Tappable around a padded picture.
 */
#include "ui/shared/Controls.h"

#include "platform/host/vellum/app/Decoration.h"
#include "platform/host/vellum/app/Gestures.h"
#include "platform/host/vellum/app/Layout.h"
#include "platform/host/vellum/app/PictureView.h"
#include "ui/shared/Compact.h"

namespace {

class cSafeView final : public cStatelessView {
public:
    explicit cSafeView(tView content) : content(std::move(content)) {}
    tView Build(cBuildContext& context) const override {
        return Padding(SafeInsets(context.Screen().safeArea, IsCompact(context.App())), content);
    }
    tView content;
};

class cTappableView final : public cStatefulView {
public:
    cTappableView(std::function<void()> onTap, tView child) : onTap(std::move(onTap)), child(std::move(child)) {}
    std::unique_ptr<cState> CreateState() const override;
    std::function<void()> onTap;
    tView child;
};

// Callback and child are read through view() on each build, so the state itself holds nothing but
// the pressed flag.
class cTappableState final : public tState<cTappableView> {
    tView Build(cBuildContext&) override {
        sTapHandlers handlers;
        handlers.onTapDown = [this] { SetPressed(true); };
        handlers.onTapUp = [this] { SetPressed(false); };
        handlers.onTapCancel = [this] { SetPressed(false); };
        handlers.onTap = view().onTap;
        // The Opacity wrapper is there in both states, so a press changes a value and not the
        // structure of the views.
        return GestureArea(std::move(handlers), Opacity(mPressed ? 0.8 : 1.0, view().child));
    }
    void SetPressed(bool pressed) {
        // Touch events may come after the view is gone, for instance when the tap itself closes
        // the screen; they are then ignored.
        if (Mounted()) SetState([&] { mPressed = pressed; });
    }
    bool mPressed = false;
};

std::unique_ptr<cState> cTappableView::CreateState() const { return std::make_unique<cTappableState>(); }

}  // namespace

sEdgeInsets SafeInsets(const sEdgeInsets& safeArea, bool compact) {
    const sEdgeInsets minimum = compact ? sEdgeInsets::All(5.0) : sEdgeInsets::Symmetric(24.0, 15.0);
    // Takes the larger value for each edge, not the sum. Without compact, a safe area of 47 at the
    // top and 0 elsewhere gives 24 left, 47 top, 24 right and 15 bottom.
    return {std::max(safeArea.left, minimum.left), std::max(safeArea.top, minimum.top),
            std::max(safeArea.right, minimum.right), std::max(safeArea.bottom, minimum.bottom)};
}

tView Safe(tView content) { return MakeView<cSafeView>(std::move(content)); }

tView Tappable(std::function<void()> onTap, tView child) {
    return MakeView<cTappableView>(std::move(onTap), std::move(child));
}

tView CloseX(std::function<void()> onTap) {
    // The padding sits inside Tappable, so the gesture area wraps the picture together with its
    // margin.
    return Tappable(std::move(onTap), Padding(sEdgeInsets::All(10.0), Picture("assets/images/close.png")));
}
