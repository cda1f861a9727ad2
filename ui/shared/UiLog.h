#pragma once
// The App's log lines; the engine passes them on to standard error.

#include <string>
#include <string_view>

#include "platform/host/vellum/app/AppInstance.h"

// A call from the host that failed.
inline constexpr std::string_view kCallErrorPrefix = "Vellum Call Error: ";
// An action sent to the host that failed.
inline constexpr std::string_view kActionErrorPrefix = "vellum error: ";

inline void LogUiLine(cAppInstance& app, std::string_view prefix, std::string_view text) {
    std::string line(prefix);
    line += text;
    app.Log(line);
}
