#pragma once
// The small shared controls: the safe-area wrapper Safe, the press-feedback
// wrapper Tappable and the close control CloseX.

#include <functional>

#include "platform/host/vellum/app/Component.h"

// Keeps the content inside the screen's safe area, at least 5 from every
// edge when compact, else 24 from the left and right and 15 from the top and
// bottom.
tView Safe(tView content);

// Draws the child at opacity 0.8 while pressed; a completed tap calls back.
tView Tappable(std::function<void()> onTap, tView child);

// The image "assets/images/close.png" with 10 of room around it, tappable.
tView CloseX(std::function<void()> onTap);

// The room Safe keeps at the edges of a screen with these safe-area insets.
sEdgeInsets SafeInsets(const sEdgeInsets& safeArea, bool compact);
