#pragma once
// The slide controls that follow a pager: DotIndicator, a row of dots that
// light up near the pager's page, and Texto, the slides' text columns
// stacked and cross-fading as the pager moves. Both redraw whenever the
// pager moves; a pager that has no position yet counts as page 0.

#include <functional>
#include <memory>
#include <vector>

#include "platform/host/vellum/app/Component.h"
#include "platform/host/vellum/app/Scrolling.h"

using tPager = std::shared_ptr<cPageController>;

// Dot i is a white circle 10 across in a slot 20 wide, at the ease-out
// value of max(0.15, 1 - |p - i|); tapping it calls back with i.
tView DotIndicator(tPager pager, int count, std::function<void(int page)> onDot);
// Every control of slide i at the ease-in-out value of max(0, 1 - |p - i|).
tView Texto(tPager pager, std::vector<tViews> slides);

// The opacities above, for a pager at page p.
double DotOpacity(double p, int dot);
double SlideOpacity(double p, int slide);
