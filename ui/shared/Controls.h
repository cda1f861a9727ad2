#pragma once
// The small shared controls: the safe-area wrapper Safe, the press-feedback
// wrapper Tappable and the close control CloseX.

#include <functional>
#include <optional>
#include <string>

#include "platform/host/vellum/app/Component.h"
#include "platform/host/vellum/app/PictureView.h"

// Keeps the content inside the screen's safe area, at least 5 from every
// edge when compact, else 24 from the left and right and 15 from the top and
// bottom.
tView Safe(tView content);

// Draws the child at opacity 0.8 while pressed; a completed tap calls back.
tView Tappable(std::function<void()> onTap, tView child);

// The image "assets/images/close.png" with 10 of room around it, tappable.
tView CloseX(std::function<void()> onTap);

// A CloseX in the top-right corner inside Safe, filling the stack it is in.
tView CloseXInCorner(std::function<void()> onTap);

// A picture by a name the host may leave empty. Without a name it asks for
// no file (so nothing is logged as missing) and keeps the room the given
// sides take, drawing nothing.
tView HostPicture(const std::string& name, std::optional<double> width = std::nullopt,
                  std::optional<double> height = std::nullopt, ePictureFit fit = ePictureFit::Fill,
                  sAlignment alignment = sAlignment::Center());

// The room Safe keeps at the edges of a screen with these safe-area insets.
sEdgeInsets SafeInsets(const sEdgeInsets& safeArea, bool compact);
