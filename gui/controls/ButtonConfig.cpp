/*
 * Fills the control layout table along one of two paths. LoadButtonConfig takes the file index
 * from the save data, reads the first 241 bytes of that file and passes them to ReadFile, which
 * decodes the entries and fits them to the screen. A failure on the way leaves the buffer empty,
 * so ReadFile refuses it and SetFallback builds the table from constants instead. Both paths
 * finish with CopyVehicleEntries, because entries 18 and 19 are duplicates of entries 9 and 15 and
 * must be taken once those are final.
 */
#include "gui/controls/ButtonConfig.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/Trace.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/Pda.h"
#include "platform/base/FileStream.h"

namespace {

// The built-in layout; entries marked right add the extra width to x.
struct sBuiltInEntry {
    int32_t control;
    int16_t x;
    int16_t y;
    bool right;
};

// The row number is the entry number, while control numbers repeat: entries 1, 3 and 5 all place
// control 1. The two zero rows at the end are filled by CopyVehicleEntries.
constexpr std::array<sBuiltInEntry, cButtonConfig::kEntryCount> kBuiltIn = {{
    {0, 122, 484, false},
    {1, 952, 484, true},
    {2, 952, 380, true},
    {1, 952, 380, true},
    {2, 952, 484, true},
    {1, 952, 380, true},
    {2, 952, 484, true},
    {3, 70, 484, false},
    {4, 174, 484, false},
    {5, 242, 604, false},
    {6, 50, 170, false},
    {7, 512, 384, false},
    {8, 934, 658, false},
    {9, 240, 320, false},
    {10, 450, 20, false},
    {11, 848, 484, true},
    {11, 930, 460, false},
    {12, 960, 350, false},
    {0, 0, 0, false},
    {0, 0, 0, false},
}};

constexpr const char* kFileNames[cButtonConfig::kFileCount] = {"buttonConfig", "buttonConfig2", "buttonConfig3",
                                                               "buttonConfig4"};

int16_t ClampToInt16(int32_t value) {
    return static_cast<int16_t>(
        std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Assembling byte by byte needs no alignment, which matters because the records start at offset 1.
int32_t ReadInt32(const uint8_t* bytes) {
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}

int16_t ReadInt16(const uint8_t* bytes) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

float ReadFloat(const uint8_t* bytes) {
    const uint32_t bits = static_cast<uint32_t>(ReadInt32(bytes));
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

}  // namespace

// Left-hand rows stay put here, whereas ReadFile moves them out by the extra width. With halfExtra
// 100, entry 1 goes from 952 to 1052 and entry 0 stays at 122.
void cButtonConfig::SetBuiltIn(int32_t halfExtra) {
    for (size_t i = 0; i < kBuiltIn.size(); ++i) {
        const sBuiltInEntry& source = kBuiltIn[i];
        sButtonConfigEntry& entry = mEntries[i];
        entry.control = source.control;
        entry.x = ClampToInt16(source.x + (source.right ? halfExtra : 0));
        entry.y = source.y;
        entry.radius = 0.0f;
    }
}

bool cButtonConfig::ReadFile(std::span<const uint8_t> bytes, const sButtonScreen& screen) {
    if (bytes.size() < kMinFileSize) return false;
    const uint8_t* record = bytes.data() + kEntriesOffset;
    for (sButtonConfigEntry& entry : mEntries) {
        entry.control = ReadInt32(record);
        entry.x = ReadInt16(record + 4);
        entry.y = ReadInt16(record + 6);
        entry.radius = ReadFloat(record + 8);
        record += kEntrySize;
    }

    // The layouts were drawn for buttons a little further in than the
    // device shows them.
    const auto moveY = [this](int32_t n, int32_t by) { mEntries[n].y = ClampToInt16(mEntries[n].y + by); };
    // These offsets come before the height exchange below, so the 50 units taken from entry 3 end
    // up in entries 9 and 18.
    moveY(button_entry::kVehicleAction1, -50);
    moveY(button_entry::kVehicleAction2, -25);
    // This can carry the button across the middle: x 530 becomes 505 and is then shifted with the
    // left half.
    mEntries[button_entry::kFootFire].x = ClampToInt16(mEntries[button_entry::kFootFire].x - 25);
    moveY(button_entry::kFootFire, -25);
    moveY(button_entry::kZoom, -25);

    // Each half follows its screen edge; on very wide screens everything
    // moves in by 52 units from the edges, except that the pause control
    // (entry 14) always moves right.
    for (int32_t n = 0; n < kEntryCount; ++n) {
        sButtonConfigEntry& entry = mEntries[static_cast<size_t>(n)];
        const bool rightHalf = entry.x >= kRightHalfX;
        // With halfExtra 100, x 952 becomes 1052 and x 122 becomes 22; a very wide screen then
        // makes them 1000 and 74.
        int32_t x = rightHalf ? entry.x + screen.halfExtra : entry.x - screen.halfExtra;
        x = ClampToInt16(x);
        if (screen.over190) x += (rightHalf && n != button_entry::kPause) ? -kWideMove : kWideMove;
        entry.x = ClampToInt16(x);
    }
    SetRadii(screen);

    // The layouts give the on-foot buttons the heights of the vehicle ones
    // and the other way round.
    const int16_t y3 = mEntries[button_entry::kVehicleAction1].y;
    // The three heights are read before one is written, since entries 3, 4 and 9 are both source
    // and target. Heights 430, 355 and 600 there end as 355, 600 and 430, while entry 5 gets 355
    // and entry 6 gets 600.
    const int16_t y4 = mEntries[button_entry::kVehicleAction2].y;
    const int16_t y9 = mEntries[button_entry::kFootVehicleButton].y;
    mEntries[button_entry::kFootVehicleButton].y = y3;
    mEntries[button_entry::kFootAction1].y = y4;
    mEntries[button_entry::kVehicleAction1].y = y4;
    mEntries[button_entry::kFootAction2].y = y9;
    mEntries[button_entry::kVehicleAction2].y = y9;

    // Has to follow the exchange so that the copies carry the new heights; whatever the file held
    // in records 18 and 19 is overwritten.
    CopyVehicleEntries();
    return true;
}

void cButtonConfig::SetFallback(const sButtonScreen& screen) {
    SetBuiltIn(screen.halfExtra);
    SetRadii(screen);
    CopyVehicleEntries();
}

void cButtonConfig::SetRadii(const sButtonScreen& screen) {
    for (sButtonConfigEntry& entry : mEntries) entry.radius = screen.phone ? kPhoneRadius : kTabletRadius;
    mEntries[button_entry::kItem].radius = kItemRadius;
    mEntries[button_entry::kStick].radius = kStickRadius;
}

void cButtonConfig::CopyVehicleEntries() {
    mEntries[button_entry::kVehicleButton] = mEntries[button_entry::kFootVehicleButton];
    mEntries[button_entry::kVehicleFire] = mEntries[button_entry::kFootFire];
}

const sButtonConfigEntry& cButtonConfig::Entry(int32_t n) const {
    return mEntries[(n >= 0 && n < kEntryCount) ? static_cast<size_t>(n) : 0];
}

// An out-of-range n gives a writable reference to entry 0, so a write through it changes the
// stick's entry.
sButtonConfigEntry& cButtonConfig::Entry(int32_t n) {
    return mEntries[(n >= 0 && n < kEntryCount) ? static_cast<size_t>(n) : 0];
}

sButtonScreen CurrentButtonScreen() {
    sButtonScreen screen;
    screen.halfExtra = Gui::HalfExtraWidth();
    screen.over190 = IsAspectOver190();
    screen.phone = IsPhoneDevice();
    return screen;
}

// The unsigned cast makes negative values wrap as well: -1 picks name 3, and 5 picks name 1.
const char* ButtonConfigFileName(int32_t index) { return kFileNames[static_cast<uint32_t>(index) & 3u]; }

int32_t SavedButtonConfigIndex() {
    const uint8_t* code = GetSaveCodeData() + (savegame::kSettings - kSaveCodeOffset);
    const uint32_t settings = static_cast<uint32_t>(ReadInt32(code));
    // A settings word of 0x8000 gives 2, which selects "buttonConfig3".
    return static_cast<int32_t>((settings >> 14) & 3u);
}

bool LoadButtonConfig(cButtonConfig& table) {
    const int32_t index = SavedButtonConfigIndex();
    const char* name = ButtonConfigFileName(index);
    const sButtonScreen screen = CurrentButtonScreen();
    table.SetFileIndex(index);

    std::vector<uint8_t> bytes;
    IOSFileStream* handle = nullptr;
    if (OpenFileStream(kFileLocationBundle, &handle, name, kFileModeRead) == kFileResultOk) {
        const FileStreamPtr file(handle);
        const int64_t size = GetFileStreamSize(file.get());
        // Only the entries are read; what follows them is not the layout's.
        if (size >= static_cast<int64_t>(cButtonConfig::kMinFileSize) &&
            SeekFileStream(file.get(), 0) == kFileResultOk) {
            bytes.resize(cButtonConfig::kMinFileSize);
            if (ReadFileStream(file.get(), bytes.data(), static_cast<int32_t>(bytes.size())) != kFileResultOk) {
                // Drops a buffer of the right length but without valid content, which would
                // otherwise pass ReadFile's length check.
                bytes.clear();
            }
        }
    }
    if (table.ReadFile(bytes, screen)) return true;
    Trace("LoadButtonConfig: %s is missing or shorter than %zu bytes; the built-in layout stays", name,
          cButtonConfig::kMinFileSize);
    table.SetFallback(screen);
    return false;
}
