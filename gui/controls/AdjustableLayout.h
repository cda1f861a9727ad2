#pragma once
// The player's own arrangement of the on-screen controls: eleven of the
// layout table's entries (ButtonConfig.h) that the layout editor lets the
// player move and size, separately for on foot and in a vehicle, and the
// file "Adjustable.cfg" in the documents folder that keeps them.
//
// "Adjustable.cfg" is 132 bytes, little-endian, without a header: 11
// records in button order, each int32 x, int32 y (screen pixels of the
// device, y downward from the top) and int32 size index (0-5).
//
// Sizes are full sizes in pixels, per device; half of one is a control's
// radius in the layout (virtual units), and scaled by screen height / 768
// the editor's half size in pixels.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The screen the conversions are made for, in pixels.
struct sAdjustableScreen {
    float width = 1024.0f;
    float height = 768.0f;
    bool phone = true;
    // The aspect ratio is above 1.9 : 1.
    bool over190 = false;

    // Height / 768.
    float Scale() const;
};
sAdjustableScreen CurrentAdjustableScreen();

struct sAdjustablePoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct sAdjustableRecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t size = 2;
    friend bool operator==(const sAdjustableRecord&, const sAdjustableRecord&) = default;
};

namespace adjustable {

constexpr int32_t kButtonCount = 11;
constexpr size_t kRecordSize = 12;
constexpr size_t kFileSize = kButtonCount * kRecordSize;
constexpr const char* kFileName = "Adjustable.cfg";
constexpr int32_t kSizeCount = 6;
// The built-in layout's size.
constexpr int32_t kDefaultSize = 2;
// Mode masks.
constexpr uint32_t kOnFoot = 1;
constexpr uint32_t kInVehicle = 2;
constexpr uint32_t kMenu = 4;
// The picture of the player's current weapon instead of a fixed frame.
constexpr int32_t kWeaponIconFrame = -1;

struct sButton {
    int32_t entry;   // the layout table's entry
    int32_t frame;   // of the task bar's shared sprite set
    uint32_t mode;   // kOnFoot or kInVehicle
};

// Button order, which is the file's record order.
constexpr std::array<sButton, kButtonCount> kButtons = {{
    {4, 3, kInVehicle},
    {3, 6, kInVehicle},
    {18, 80, kInVehicle},
    {7, 81, kInVehicle},
    {8, 115, kInVehicle},
    {19, kWeaponIconFrame, kInVehicle},
    {9, 80, kOnFoot},
    {6, 79, kOnFoot},
    {5, 32, kOnFoot},
    {15, kWeaponIconFrame, kOnFoot},
    {17, 127, kOnFoot},
}};

using tRecords = std::array<sAdjustableRecord, kButtonCount>;
using tBytes = std::array<uint8_t, kFileSize>;

}  // namespace adjustable

// Half of the size index's full size for the device; scaled, times screen
// height / 768. An index outside 0-5 counts as the default size.
float GetAdjustableButtonSize(int32_t index, bool scaled, const sAdjustableScreen& screen);
float GetAdjustableButtonSize(int32_t index, bool scaled);

// The point held inside the usable area for a control of half size a: the
// top fifth and the bottom 3 % stay free for the texts and the edge, and on
// screens wider than 1.9 : 1 a side margin of 4 % of the width.
sAdjustablePoint ClampAdjustablePosition(sAdjustablePoint point, float halfSize, const sAdjustableScreen& screen);

// The records of a file's bytes. Anything but exactly 132 bytes is no file
// (false, records untouched); a size index outside 0-5 reads as 2 and every
// position is held inside the usable area for its size.
bool ParseAdjustableConfig(std::span<const uint8_t> bytes, adjustable::tRecords& records,
                           const sAdjustableScreen& screen);
adjustable::tBytes EncodeAdjustableConfig(const adjustable::tRecords& records);

// Reads "Adjustable.cfg" from the documents folder: true when a usable file
// was read into the three arrays (untouched otherwise).
bool ReadAdjustableConfig(std::span<int32_t, adjustable::kButtonCount> x, std::span<int32_t, adjustable::kButtonCount> y,
                          std::span<int32_t, adjustable::kButtonCount> size);
bool ReadAdjustableConfig(adjustable::tRecords& records);

// Writes the records as "Adjustable.cfg" through a temporary file that is
// renamed over the old one once every byte is written and synced, then
// applies the file to the touch control layer. On any failure the old file
// and the layout stay as they were, one log line says why, and the answer
// is false.
bool WriteAdjustableConfig(const adjustable::tRecords& records);
