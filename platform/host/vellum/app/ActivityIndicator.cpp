/*
 * Draws a ring of ticks whose opacities follow from the instance's clock alone, so the node keeps
 * no animation state and needs no ticker. The view carries radius and colour; the node reads them
 * afresh at each layout and paint.
 */
#include "platform/host/vellum/app/ActivityIndicator.h"

#include <cmath>
#include <numbers>

#include "platform/host/vellum/app/AppInstance.h"
#include "platform/host/vellum/paint/Painter.h"

namespace {

constexpr int kTicks = 12;
constexpr double kTurnSeconds = 1.0;
constexpr double kDimmest = 0.25;

class cActivityIndicatorNode final : public cNode {
    bool HitsSelf() const override { return true; }
    sSize PerformLayout(const sConstraints& constraints) override {
        const double side = ViewAs<cActivityIndicatorView>().radius * 2.0;
        return constraints.Constrain({side, side});
    }

    void Paint(cPainter& painter, sPoint origin) override {
        const cActivityIndicatorView& view = ViewAs<cActivityIndicatorView>();
        const double radius = view.radius;
        const sPoint center = origin + sPoint{size.width / 2.0, size.height / 2.0};
        const double turn = std::fmod(App().Now(), kTurnSeconds) / kTurnSeconds;
        // At 3.5 s the turn is 0.5 and tick 6 is brightest.
        const int brightest = static_cast<int>(turn * kTicks) % kTicks;
        const double length = radius * 0.5;
        const double width = radius / 5.0;
        for (int tick = 0; tick < kTicks; ++tick) {
            // Adding kTicks keeps the remainder from going negative. With tick 6 brightest, tick 4
            // is 2 behind and gets 1 - 0.75 * 2 / 11, about 0.86; tick 7 is 11 behind and gets
            // 0.25.
            const int behind = (brightest - tick + kTicks) % kTicks;
            const double opacity = 1.0 - (1.0 - kDimmest) * behind / (kTicks - 1);
            const double angle = 2.0 * std::numbers::pi * tick / kTicks;
            // The tick lies along the ray at the angle, from half the radius
            // out to the radius; angle 0 points up.
            const double middle = radius * 0.75;
            const sPoint at{center.x + std::sin(angle) * middle, center.y - std::cos(angle) * middle};
            // The box is laid out upright around its middle and DrawBox gets the angle. Radius 20
            // gives a tick 4 wide and 10 long.
            const sRect rect{at.x - width / 2.0, at.y - length / 2.0, width, length};
            const auto alpha = static_cast<uint8_t>(std::lround(ColorAlpha(view.color) * opacity));
            painter.DrawBox(rect, sBoxPaint::Filled(WithAlpha(view.color, alpha), width / 2.0), angle);
        }
    }
};

}  // namespace

std::unique_ptr<cNode> cActivityIndicatorView::CreateNode() const {
    return std::make_unique<cActivityIndicatorNode>();
}

tView ActivityIndicator(double radius, tColor color) {
    auto view = MakeView<cActivityIndicatorView>();
    view->radius = radius;
    view->color = color;
    return view;
}
