#include "gui/hud/HudWeaponSelect.h"

#include <array>
#include <cstddef>

#include "engine/peds/Player.h"

namespace {

constexpr int32_t kType24 = 24;
constexpr int32_t kTableTypes = 26;
constexpr int32_t kNone = -1;

// By weapon type 0-25; type 24's entry is never read.
constexpr std::array<int32_t, kTableTypes> kWheelFrames = {13, 21, 2,  28, 5,  22, 11, 9,  31, 20, 26, 25, 8,
                                                           0,  6,  18, 14, 24, 27, 30, 17, 19, 15, 23, kNone, 10};
constexpr std::array<int32_t, kTableTypes> kHudIconFrames = {53, 60, 42, 67, 45, 61, 51, 49, 70, 59, 65, 64, 48,
                                                             40, 46, 57, 54, 63, 66, 69, 56, 58, 55, 62, kNone, 50};

}  // namespace

namespace Gui {

int32_t cHudWeaponSelect::GetWeaponFrame(int32_t type, bool wheel) {
    if (!wheel) {
        const cPlayer* player = PlayerTable().Current();
        if (player != nullptr && player->TouchFlags().handsBusy != 0) return kHandsBusyIconFrame;
    }
    if (type == kType24) return WeaponType24Frame();
    if (type < 0 || type >= kTableTypes) return kNone;
    return wheel ? kWheelFrames[static_cast<size_t>(type)] : kHudIconFrames[static_cast<size_t>(type)];
}

}  // namespace Gui

Gui::cHudWeaponSelect& HudWeaponSelect() {
    static Gui::cHudWeaponSelect select;
    return select;
}

int32_t& WeaponType24Frame() {
    static int32_t frame = Gui::cHudWeaponSelect::kType24DefaultFrame;
    return frame;
}
