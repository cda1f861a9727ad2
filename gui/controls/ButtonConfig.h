#pragma once
// The control layout table: 20 entries that say where each on-screen touch
// control sits and how large it is, in the virtual screen (768 units high,
// the 1024-wide centre area from x = 0 to 1023). The table starts as a
// built-in layout and is then read from one of the four read-only layout
// files "buttonConfig", "buttonConfig2" to "buttonConfig4", which the
// settings choose, and fitted to the device.
//
// A layout file holds at least 241 bytes: byte 0 is not read, bytes 1-240
// are the 20 entries in order, each 12 bytes little-endian (int32 control,
// int16 x, int16 y, 4 radius bytes that are read but always replaced).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct sButtonConfigEntry {
    // The control (0-12) this entry places; -1 or above 12: none.
    int32_t control = -1;
    int16_t x = 0;
    int16_t y = 0;
    // Half the control's size; it also sets the sprite scale.
    float radius = 0.0f;
};
static_assert(sizeof(sButtonConfigEntry) == 12);

// The entries of the layout table that the fix-ups and the touch layer
// name; the others hold no control of their own.
namespace button_entry {
constexpr int32_t kStick = 0;
constexpr int32_t kVehicleAction1 = 3;
constexpr int32_t kVehicleAction2 = 4;
constexpr int32_t kFootAction1 = 5;
constexpr int32_t kFootAction2 = 6;
constexpr int32_t kLeftButton = 7;
constexpr int32_t kRightButton = 8;
constexpr int32_t kFootVehicleButton = 9;
constexpr int32_t kScriptButton = 10;
constexpr int32_t kItem = 11;
constexpr int32_t kPause = 14;
constexpr int32_t kFootFire = 15;
constexpr int32_t kZoom = 17;
constexpr int32_t kVehicleButton = 18;
constexpr int32_t kVehicleFire = 19;
}  // namespace button_entry

// What the layout depends on of the screen.
struct sButtonScreen {
    // Half the virtual width beyond 1024, rounded toward zero.
    int32_t halfExtra = 0;
    // The aspect ratio is above 1.9.
    bool over190 = false;
    bool phone = true;
};

class cButtonConfig {
public:
    static constexpr int32_t kEntryCount = 20;
    static constexpr int32_t kControlCount = 13;
    static constexpr size_t kEntrySize = 12;
    static constexpr size_t kEntriesOffset = 1;
    static constexpr size_t kEntriesSize = kEntryCount * kEntrySize;
    static constexpr size_t kMinFileSize = kEntriesOffset + kEntriesSize;
    static constexpr int32_t kFileCount = 4;
    static constexpr float kPhoneRadius = 72.9f;
    static constexpr float kTabletRadius = 60.75f;
    static constexpr float kItemRadius = 150.0f;
    static constexpr float kStickRadius = 104.0f;
    // Entries whose x is at least this count as the right half.
    static constexpr int32_t kRightHalfX = 513;
    static constexpr int32_t kWideMove = 52;

    using tEntries = std::array<sButtonConfigEntry, kEntryCount>;

    // The built-in table for the screen; all radii 0.
    cButtonConfig() { SetBuiltIn(0); }
    void SetBuiltIn(int32_t halfExtra);

    // The entries of a layout file's bytes, fitted to the screen (the fix-ups,
    // the shift by the extra width, the moves of wide screens, the device's
    // radii, the exchanged heights and the copies). A file shorter than 241
    // bytes changes nothing and answers false.
    bool ReadFile(std::span<const uint8_t> bytes, const sButtonScreen& screen);
    // What a layout that could not be read keeps of the fitting: the built-in
    // table for the screen, with the device's radii and the copies.
    void SetFallback(const sButtonScreen& screen);

    // Entry n; n outside 0-19 answers entry 0.
    const sButtonConfigEntry& Entry(int32_t n) const;
    sButtonConfigEntry& Entry(int32_t n);
    const tEntries& Entries() const { return mEntries; }

    // The file index the table was last loaded for (0-3); -1 before.
    int32_t FileIndex() const { return mFileIndex; }
    void SetFileIndex(int32_t index) { mFileIndex = index; }

private:
    void SetRadii(const sButtonScreen& screen);
    void CopyVehicleEntries();

    tEntries mEntries{};
    int32_t mFileIndex = -1;
};

// The screen as the platform reports it now.
sButtonScreen CurrentButtonScreen();
// "buttonConfig", "buttonConfig2", "buttonConfig3", "buttonConfig4" for
// index 0-3 (the index is taken modulo 4).
const char* ButtonConfigFileName(int32_t index);
// The layout file index the settings choose: bits 14-15 of the settings word
// at byte 12 of the save record's code section.
int32_t SavedButtonConfigIndex();

// Reads the layout file the settings choose from the read-only resources
// into the table, remembering the index. A file that is missing, does not
// open or is shorter than 241 bytes leaves the fallback layout and one trace
// line naming the file; the answer is then false.
bool LoadButtonConfig(cButtonConfig& table);
