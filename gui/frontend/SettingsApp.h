#pragma once
// The settings screen: the switches of the saved settings word, the touch
// controls' opacity, the menus' theme, the keyboard-pad setting, and the
// task bar's about and account actions. Every change takes effect at once.

#include <array>
#include <cstdint>

#include "engine/core/SaveGame.h"
#include "gui/frontend/FrontendScreen.h"

namespace Gui {

class cSettingsApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 41;
    static constexpr uint32_t kTitleText = 72;

    // The switches of the settings word.
    static constexpr uint32_t kLayoutShift = 14;  // two bits, layout file 0-3
    static constexpr uint32_t kLayoutMask = 3u << kLayoutShift;
    static constexpr uint32_t kRadarRotates = savegame::kSettingRadarRotates;
    static constexpr uint32_t kRadarOff = savegame::kSettingRadarHidden;
    static constexpr uint32_t kHudBars = 1u << 23;
    static constexpr uint32_t kGpsArrows = savegame::kSettingGpsArrows;
    static constexpr uint32_t kOptionButtons = 1u << 27;
    static constexpr uint32_t kSwitchBits = kRadarRotates | kRadarOff | kHudBars | kGpsArrows | kOptionButtons;
    static constexpr int32_t kLayoutCount = 4;
    static constexpr int32_t kMaxOpacity = 5;
    static constexpr int32_t kOptionCount = 12;
    // The options' labels of the main text table, in the screen's order.
    // They lie apart from the ids the world's messages and the message
    // box's buttons own.
    static constexpr std::array<uint32_t, 11> kOptionLabels = {600, 601, 602, 603, 604, 605,
                                                               606, 607, 608, 81,  609};

    cSettingsApp() : cFrontendScreen(kAppId, kTitleText) {}

    // One line per option; a tap switches it or steps it on.
    bool Init() override;

    // Each answers false, changing nothing, for a value outside its range
    // or a bit that is not one of the screen's switches.
    static bool SetSwitch(uint32_t bit, bool on);
    static bool SetLayoutIndex(int32_t index);
    static int32_t LayoutIndex();
    static bool SetOpacity(int32_t opacity);
    static int32_t Opacity();
    // Stores the type (0-2) and builds its theme now; any other type is
    // refused and the current one kept.
    static bool SetThemeType(int32_t type);
    static void SetKeyboardPad(bool on);
    static bool IsKeyboardPad();

    // The option lines in the screen's order: the five switches (bits 19,
    // 22, 23, 24, 27), layout, opacity, theme, keyboard pad, about,
    // account. 0 past them.
    uint8_t OptionWindowId(int32_t option) const {
        return option >= 0 && option < kOptionCount ? mOptionIds[static_cast<size_t>(option)] : 0;
    }

    static void OnOption(GuiEvent* event);

private:
    static int32_t ThemeType();
    static bool IsSwitchOn(uint32_t bit);
    void StepOption(int32_t option);

    std::array<uint8_t, kOptionCount> mOptionIds{};
};

}  // namespace Gui
