#pragma once
// The HUD's additional element: the one piece of play surface that the HUD
// screen hosts beside the world, chosen by the PDA's HUD element mode. Each
// kind answers what it is, so that the HUD and the player's tasks can tell
// a paramedic monitor from the weapon select.

#include <cstdint>

namespace Gui {

class cHudAdditionalElement {
public:
    static constexpr int32_t kWeaponSelect = 0;
    static constexpr int32_t kParamedic = 1;
    static constexpr int32_t kSonarPing = 2;
    static constexpr int32_t kDragonDance = 3;

    virtual ~cHudAdditionalElement() = default;
    cHudAdditionalElement(const cHudAdditionalElement&) = delete;
    cHudAdditionalElement& operator=(const cHudAdditionalElement&) = delete;

    virtual int32_t Kind() const = 0;

protected:
    cHudAdditionalElement() = default;
};

}  // namespace Gui
