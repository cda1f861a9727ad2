#pragma once
// The sonar-ping panel: the HUD's additional element of HUD mode 2. It holds
// the element's place on the HUD (and so the kind the HUD checks its mode
// against) until its pings and picture are built.

#include <cstdint>

#include "gui/hud/HudAdditionalElement.h"

namespace Gui {

class cSonarPingElement final : public cHudAdditionalElement {
public:
    // The HUD builds it at (148, 96), 96 x 40.
    cSonarPingElement(uint8_t id, cPdaApp* owner, int32_t x, int32_t y, int32_t width, int32_t height);

    int32_t Kind() const override;
};

}  // namespace Gui
