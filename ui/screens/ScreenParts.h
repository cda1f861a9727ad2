#pragma once
// Pieces several screens share: the busy column, the host-styled buttons
// and an area that takes pointers across its box.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/vellum/app/Component.h"

// The content of a busy screen: an activity indicator, a gap of 30 and the
// text in the body style.
tViews BusyColumn(const std::string& text);

// The looks a host's button style may ask for.
enum class eButtonLook : uint8_t { Base, Primary, Error, Issue };

// "primary", "error" and "issue" name their looks; any other style (the
// empty one too) has none here, and each screen says what it means.
std::optional<eButtonLook> LookOfStyle(std::string_view style);

// A Button with the look; the base look shows the label only, the others
// the subtitle too.
tView StyledButton(eButtonLook look, const std::string& label, const std::string& subtitle,
                   std::function<void()> onTap);

// Every Button of a screen has a gap of 10 above it.
inline constexpr double kGapAboveButton = 10.0;

// The child, taking pointers anywhere in its box, not only where it draws.
tView HitArea(tView child);
