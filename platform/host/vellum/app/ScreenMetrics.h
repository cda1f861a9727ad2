#pragma once
// The screen as the App side sees it: the view's size in logical pixels,
// framebuffer pixels per logical pixel, the safe area's insets inside the
// view and the text scale.

#include "platform/host/vellum/paint/Geometry.h"

struct sScreenMetrics {
    sSize size{1024.0, 768.0};
    double scale = 1.0;
    sEdgeInsets safeArea;
    double textScale = 1.0;
    bool operator==(const sScreenMetrics&) const = default;
};
