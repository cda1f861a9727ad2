#pragma once
// The application shell: a stack of pages made by a route generator,
// starting at the instance's initial route, over a base colour. A pushed
// page fades in over the one below, which fades out under it with the same
// animation; a popped page fades out and then ends. The first page shows at
// once. The engine's route pushes and pops reach the shell.

#include <functional>
#include <string_view>

#include "platform/host/vellum/app/Component.h"

class cAppShellView final : public cStatefulView {
public:
    // The page fade's length: ours to choose, short enough not to hold up a
    // screen and long enough to read as a fade.
    static constexpr double kFadeSeconds = 0.3;

    std::unique_ptr<cState> CreateState() const override;
    std::function<tView(std::string_view route)> generate;
    tColor background = kTransparent;
};

tView AppShell(std::function<tView(std::string_view route)> generate, tColor background = kTransparent);
