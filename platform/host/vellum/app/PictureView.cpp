/*
 * Sizes a picture's box from the given sides, the aspect ratio and the constraints, then draws the
 * whole picture or a cropped part into it. The picture is looked up by name at each layout and
 * each paint, so the node keeps no pointer to it.
 */
#include "platform/host/vellum/app/PictureView.h"

#include <algorithm>

#include "platform/host/vellum/app/AppInstance.h"
#include "platform/host/vellum/paint/Painter.h"

namespace {

class cPictureNode final : public cNode {
    bool HitsSelf() const override { return true; }
    sPicture* Find() { return App().Pictures().Find(ViewAs<cPictureView>().name); }

    sSize PerformLayout(const sConstraints& constraints) override {
        const cPictureView& view = ViewAs<cPictureView>();
        // A given side becomes both minimum and maximum, a missing one runs from zero to
        // unbounded; the parent's constraints are then applied.
        const sConstraints held =
            sConstraints{view.width.value_or(0.0), view.width.value_or(kUnbounded), view.height.value_or(0.0),
                         view.height.value_or(kUnbounded)}
                .Enforce(constraints);
        const sPicture* picture = Find();
        if (picture == nullptr) return held.Constrain({view.width.value_or(0.0), view.height.value_or(0.0)});
        // The cast avoids a whole-number division.
        const double aspect = static_cast<double>(picture->width) / picture->height;
        // Start from the given sides, fill in the other from the aspect ratio,
        // then keep within the constraints without losing the ratio where
        // the constraints allow.
        double width = view.width.value_or(view.height ? *view.height * aspect : picture->width);
        // A 400 by 200 picture has aspect 2: width 100 alone gives height 50, height 100 alone
        // gives width 200, and neither gives 400 by 200.
        double height = view.height.value_or(view.width ? *view.width / aspect : picture->height);
        if (held.minWidth == held.maxWidth && held.minHeight == held.maxHeight) return held.Smallest();
        // The maximums come first, and each step only shrinks, so the height step cannot push the
        // width over its limit again.
        if (width > held.maxWidth) {
            width = held.maxWidth;
            height = width / aspect;
        }
        if (height > held.maxHeight) {
            height = held.maxHeight;
            width = height * aspect;
        }
        // Growing to a minimum can pass a maximum again; the last Constrain settles that at the
        // cost of the ratio.
        if (width < held.minWidth) {
            width = held.minWidth;
            height = width / aspect;
        }
        if (height < held.minHeight) {
            height = held.minHeight;
            width = height * aspect;
        }
        return held.Constrain({width, height});
    }

    void Paint(cPainter& painter, sPoint origin) override {
        sPicture* picture = Find();
        // An empty box would also give CoverSource a scale of zero to divide by.
        if (picture == nullptr || size.width <= 0.0 || size.height <= 0.0) return;
        const cPictureView& view = ViewAs<cPictureView>();
        const sSize pictureSize{static_cast<double>(picture->width), static_cast<double>(picture->height)};
        const sRect source = view.fit == ePictureFit::Cover ? CoverSource(pictureSize, size, view.alignment)
                                                            : sRect::FromOrigin({}, pictureSize);
        painter.DrawPicture(*picture, sRect::FromOrigin(origin, size), source);
    }
};

}  // namespace

std::unique_ptr<cNode> cPictureView::CreateNode() const { return std::make_unique<cPictureNode>(); }

sRect CoverSource(sSize picture, sSize box, sAlignment alignment) {
    // The larger ratio fills both sides. For 400 by 200 in a 100 by 100 box it is 0.5, so a 200 by
    // 200 part of the picture is shown.
    const double scale = std::max(box.width / picture.width, box.height / picture.height);
    // The minimum keeps rounding from reaching past the picture's edges.
    const sSize shown{std::min(picture.width, box.width / scale), std::min(picture.height, box.height / scale)};
    return sRect::FromOrigin(alignment.Place(picture, shown), shown);
}

tView Picture(std::string name, std::optional<double> width, std::optional<double> height, ePictureFit fit,
              sAlignment alignment) {
    // The view is filled in while still mutable; callers get it as const.
    auto view = MakeView<cPictureView>();
    view->name = std::move(name);
    view->width = width;
    view->height = height;
    view->fit = fit;
    view->alignment = alignment;
    return view;
}
