#pragma once
// The HUD's health and armour bars as palette rows: the bar picture is art
// drawn with 32 consecutive entries of the bottom screen's background
// palette, entry i showing bar units 3i to 3i + 2, so the fill, the damage
// trail and the low-health flash are shown by recolouring those entries
// rather than by rebuilding sprites. The colours to recolour with are the
// ones the palette file holds in the bar's rows when the HUD starts.

#include <array>
#include <cstdint>

namespace Gui {

class cHudBar;

struct SHudBarPalette {
    static constexpr uint8_t kHealthRow = 12;
    static constexpr uint8_t kArmourRow = 14;
    static constexpr int32_t kEntries = 32;
    static constexpr int32_t kSavedColours = 17;
    static constexpr int32_t kUnitsPerEntry = 3;
    static constexpr int32_t kFullBar = kEntries * kUnitsPerEntry;  // 96
    static constexpr int32_t kMaxFill = 2 * kFullBar;                 // 192 with the second layer
    static constexpr int32_t kLowSound = 586;
    static constexpr int32_t kLowSoundVolume = 30;
    static constexpr int32_t kLowSoundMode = 2;
    static constexpr int32_t kLowSoundPan = 64;

    // Indexes into the saved colours.
    static constexpr int32_t kPartial = 0;       // 0, 1: one or two thirds filled, the rest empty
    static constexpr int32_t kFull = 2;
    static constexpr int32_t kPartialTrail = 3;  // 3, 4: filled thirds, the rest trail
    static constexpr int32_t kFlash = 7;
    static constexpr int32_t kTrailPartial = 10;  // 10, 11: trail thirds, the rest empty
    static constexpr int32_t kFullTrail = 12;
    static constexpr int32_t kEmpty = 13;         // also the base of the second layer's partials
    static constexpr int32_t kSecondFull = 16;

    std::array<uint16_t, kSavedColours> colours{};
    int16_t value = -1;
    int16_t trail = 0;
    uint8_t row = kHealthRow;
    cHudBar* bar = nullptr;
    uint8_t lit = 1;
    // How often the entries were written; the bars' tests read it.
    uint32_t redraws = 0;

    // Saves the row's 16 colours and the first of the next row from the
    // bottom background palette; value -1, trail 0, lit.
    void Init(uint8_t paletteRow, cHudBar* linkedBar);
    // Draws value of maximum into the entries when anything shown changed
    // (or always with force); flash allows the low-value flash and sound.
    void Update(int32_t newValue, int32_t maximum, bool flashAllowed, bool force);
};

// The first player's letterbox bars are up (coming in or staying).
bool IsLetterboxUp();

}  // namespace Gui
