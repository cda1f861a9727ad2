#pragma once
// The compact flag: set by the page builder each time a page is built, true
// when the screen's shorter side is less than 375 logical pixels. It lives
// in the engine's App instance, so every engine starts with it false.

#include <algorithm>

#include "platform/host/vellum/app/AppInstance.h"

struct sCompactFlag {
    bool compact = false;
};

inline constexpr double kCompactBelow = 375.0;

inline bool IsCompact(cAppInstance& app) { return app.Shared<sCompactFlag>().compact; }
inline void SetCompact(cAppInstance& app, bool compact) { app.Shared<sCompactFlag>().compact = compact; }
// The flag for a screen of this size.
inline bool CompactFor(sSize screen) { return std::min(screen.width, screen.height) < kCompactBelow; }
