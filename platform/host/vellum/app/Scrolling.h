#pragma once
// Scrolling: a scroll view moves one child larger than itself along an axis
// by drags and the wheel, clamped to the child's ends; a page view shows one
// page at a time, follows a swipe and settles on a page, or moves to one
// animated. Their controllers hold the position, keep it across rebuilds and
// tell listeners whenever it moves.

#include <memory>

#include "platform/host/vellum/app/Animation.h"
#include "platform/host/vellum/app/Node.h"

class cScrollController final : public cListenable {
public:
    double Offset() const { return mOffset; }

private:
    // Moves to the offset, clamped to the scroll range.
    void JumpTo(double offset);
    friend class cScrollNode;
    void SetRange(double maxOffset);
    double mOffset = 0.0;
    double mMaxOffset = 0.0;
};

class cScrollView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    eAxis axis = eAxis::Vertical;
    std::shared_ptr<cScrollController> controller;  // none: the view keeps its own
    tView child;
};

tView ScrollView(eAxis axis, tView child, std::shared_ptr<cScrollController> controller = nullptr);

class cPageController final : public cListenable {
public:
    // How long a swipe takes to settle on its page.
    static constexpr double kSettleSeconds = 0.25;
    // Releases faster than this (logical pixels per second) go on to the
    // next page in their direction.
    static constexpr double kFlingVelocity = 300.0;

    explicit cPageController(cAppInstance& app, int initialPage = 0);

    // The fractional page shown; none until a page view lays it out.
    std::optional<double> Page() const;
    void AnimateToPage(int page, double seconds, const cCubicBezier& curve);

private:
    friend class cPageNode;
    void Attach(double extent, size_t pages);
    void DragBy(double pixels);
    void Settle(double velocity);

    cAnimationController mPixels;
    double mExtent = 0.0;
    size_t mPages = 0;
    int mInitialPage;
};

class cPageView final : public cView {
public:
    std::unique_ptr<cNode> CreateNode() const override;
    std::shared_ptr<cPageController> controller;
    tViews children;  // the pages
};

tView PageView(std::shared_ptr<cPageController> controller, tViews pages);
