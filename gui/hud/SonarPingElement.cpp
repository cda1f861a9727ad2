#include "gui/hud/SonarPingElement.h"

namespace Gui {

cSonarPingElement::cSonarPingElement(uint8_t id, cPdaApp* owner, int32_t x, int32_t y, int32_t width,
                                     int32_t height)
    : cHudAdditionalElement(id, owner, x, y, width, height) {}

int32_t cSonarPingElement::Kind() const { return kSonarPing; }

}  // namespace Gui
