/*
 * Converts the control arrangement to and from the bytes of its file, and defines the size and
 * position limits that the editor and the file reader share. Reading demands the exact length,
 * then repairs each record: a bad size index becomes the default and the position is clamped to
 * the current screen. Writing fills a temporary file, renames it over the old one and then has the
 * control layer apply the result. A record is three little-endian int32 values: x, y and the size
 * index.
 */
#include "gui/controls/AdjustableLayout.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/Game.h"
#include "engine/foundation/Trace.h"
#include "gui/controls/TouchLayer.h"
#include "gui/pda/DeviceIdiom.h"
#include "platform/base/EnginePlatform.h"
#include "platform/base/FileStream.h"

namespace {

// Full sizes in pixels, phone and tablet.
constexpr std::array<float, adjustable::kSizeCount> kPhoneSizes = {91.8f, 108.0f, 145.8f, 183.6f, 216.0f, 243.0f};
// Each entry is five sixths of the phone size at the same index, 90 against 108 for instance. The
// file stores the index, not the pixels.
constexpr std::array<float, adjustable::kSizeCount> kTabletSizes = {76.5f, 90.0f, 121.5f, 153.0f, 180.0f, 202.5f};

// The written file takes this name until it is complete.
constexpr const char* kTemporaryName = "Adjustable.cfg.new";

// Assembled byte by byte, so neither alignment nor the machine's byte order matters: 2C 01 00 00
// gives 300. The casts to unsigned keep the top byte from being shifted into a signed int's sign
// bit.
int32_t ReadInt32(const uint8_t* bytes) {
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}

void WriteInt32(uint8_t* bytes, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int32_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

bool IsSize(int32_t index) { return index >= 0 && index < adjustable::kSizeCount; }

// A float pixel coordinate as the file's int32, truncated.
int32_t ToPixel(float v) {
    // The bounds are the largest floats that fit an int32; converting anything beyond is
    // undefined. NaN would pass std::clamp unchanged, so values must come through
    // ClampAdjustablePosition first.
    return static_cast<int32_t>(std::clamp(v, -2147483520.0f, 2147483520.0f));
}

}  // namespace

// The scale is 1 at a height of 768. A height of zero or less counts as 1, which keeps the scale
// positive.
float sAdjustableScreen::Scale() const { return (height > 0.0f ? height : 1.0f) / 768.0f; }

sAdjustableScreen CurrentAdjustableScreen() {
    sAdjustableScreen screen;
    screen.width = static_cast<float>(GetScreenWidth());
    screen.height = static_cast<float>(GetScreenHeight());
    screen.phone = IsPhoneDevice();
    screen.over190 = IsAspectOver190();
    return screen;
}

// Returns half the button's size, as the distance tests need it. Index 1 on a phone gives 54, or
// 108 when scaled for a height of 1536; an index out of range uses the default size.
float GetAdjustableButtonSize(int32_t index, bool scaled, const sAdjustableScreen& screen) {
    const size_t i = static_cast<size_t>(IsSize(index) ? index : adjustable::kDefaultSize);
    const float half = (screen.phone ? kPhoneSizes[i] : kTabletSizes[i]) * 0.5f;
    return scaled ? half * screen.Scale() : half;
}

float GetAdjustableButtonSize(int32_t index, bool scaled) {
    return GetAdjustableButtonSize(index, scaled, CurrentAdjustableScreen());
}

// On a 1000 by 800 screen with half size 50 the reach is 40, so x stays within 40 to 960 and y
// within 200 to 736. With over190 set, the margin of 40 narrows x to 80 to 920.
sAdjustablePoint ClampAdjustablePosition(sAdjustablePoint point, float halfSize, const sAdjustableScreen& screen) {
    const float w = screen.width;
    const float h = screen.height;
    const float margin = screen.over190 ? 0.04f * w : 0.0f;
    const float reach = 0.8f * halfSize;
    const float left = reach + margin;
    // On a screen too small for the button the right limit would fall below the left; the range
    // then shrinks to the left edge instead of turning over.
    const float right = std::max(left, w - reach - margin);
    const float top = reach + 0.2f * h;
    const float bottom = std::max(top, h - reach - 0.03f * h);
    // NaN coordinates land on the low edge rather than passing through.
    point.x = point.x >= left ? std::min(point.x, right) : left;
    point.y = point.y >= top ? std::min(point.y, bottom) : top;
    return point;
}

bool ParseAdjustableConfig(std::span<const uint8_t> bytes, adjustable::tRecords& records,
                           const sAdjustableScreen& screen) {
    // A short or long file is a damaged one: its fields cannot be trusted.
    if (bytes.size() != adjustable::kFileSize) return false;
    for (size_t i = 0; i < records.size(); ++i) {
        const uint8_t* record = bytes.data() + i * adjustable::kRecordSize;
        sAdjustableRecord read{ReadInt32(record), ReadInt32(record + 4), ReadInt32(record + 8)};
        // The size is settled before the position, because the clamp depends on the half size. A
        // bad index costs only that button its size, not the whole file.
        if (!IsSize(read.size)) read.size = adjustable::kDefaultSize;
        const float half = GetAdjustableButtonSize(read.size, true, screen);
        // Places are stored as pixels, so one saved on a larger screen is pulled back into view
        // here.
        const sAdjustablePoint at = ClampAdjustablePosition(
            {static_cast<float>(read.x), static_cast<float>(read.y)}, half, screen);
        read.x = ToPixel(at.x);
        read.y = ToPixel(at.y);
        records[i] = read;
    }
    return true;
}

// Writes the values unchecked; limits are enforced when the file is read back.
adjustable::tBytes EncodeAdjustableConfig(const adjustable::tRecords& records) {
    adjustable::tBytes bytes{};
    for (size_t i = 0; i < records.size(); ++i) {
        uint8_t* record = bytes.data() + i * adjustable::kRecordSize;
        WriteInt32(record, records[i].x);
        WriteInt32(record + 4, records[i].y);
        WriteInt32(record + 8, records[i].size);
    }
    return bytes;
}

bool ReadAdjustableConfig(adjustable::tRecords& records) {
    IOSFileStream* handle = nullptr;
    // A file that cannot be opened is answered with false and no trace, which is also the ordinary
    // case before the first save.
    if (OpenFileStream(kFileLocationDocuments, &handle, adjustable::kFileName, kFileModeRead) != kFileResultOk) {
        return false;
    }
    const FileStreamPtr file(handle);
    const int64_t size = GetFileStreamSize(file.get());
    if (size != static_cast<int64_t>(adjustable::kFileSize)) {
        Trace("ReadAdjustableConfig: %s holds %lld bytes, not %zu; the built-in layout stays", adjustable::kFileName,
              static_cast<long long>(size), adjustable::kFileSize);
        return false;
    }
    adjustable::tBytes bytes{};
    if (SeekFileStream(file.get(), 0) != kFileResultOk ||
        ReadFileStream(file.get(), bytes.data(), static_cast<int32_t>(bytes.size())) != kFileResultOk) {
        Trace("ReadAdjustableConfig: %s could not be read; the built-in layout stays", adjustable::kFileName);
        return false;
    }
    return ParseAdjustableConfig(bytes, records, CurrentAdjustableScreen());
}

// The caller's three arrays are touched only after a complete read, so on false they keep their
// values.
bool ReadAdjustableConfig(std::span<int32_t, adjustable::kButtonCount> x, std::span<int32_t, adjustable::kButtonCount> y,
                          std::span<int32_t, adjustable::kButtonCount> size) {
    adjustable::tRecords records{};
    if (!ReadAdjustableConfig(records)) return false;
    for (size_t i = 0; i < records.size(); ++i) {
        x[i] = records[i].x;
        y[i] = records[i].y;
        size[i] = records[i].size;
    }
    return true;
}

bool WriteAdjustableConfig(const adjustable::tRecords& records) {
    const adjustable::tBytes bytes = EncodeAdjustableConfig(records);
    const char* failed = nullptr;
    IOSFileStream* handle = nullptr;
    if (OpenFileStream(kFileLocationDocuments, &handle, kTemporaryName, kFileModeWrite) != kFileResultOk) {
        failed = "the temporary file could not be created";
    } else {
        FileStreamPtr file(handle);
        if (WriteFileStream(file.get(), bytes.data(), static_cast<int32_t>(bytes.size())) != kFileResultOk) {
            failed = "writing failed";
        } else if (SyncFileStream(file.get()) != kFileResultOk) {
            failed = "the file could not be synced";
        }
        // The stream is closed even after a failure, and release hands over the handle so that the
        // result of closing can be checked. An earlier failure keeps its message.
        if (CloseFileStream(file.release()) != kFileResultOk && failed == nullptr) failed = "closing failed";
        // The rename waits until writing, syncing and closing have succeeded, so up to then the
        // old file remains whole.
        if (failed == nullptr && RenameDocumentsFile(kTemporaryName, adjustable::kFileName) != kFileResultOk) {
            failed = "the new file could not replace the old one";
        }
        if (failed != nullptr) DeleteDocumentsFile(kFileLocationDocuments, kTemporaryName);
    }
    if (failed != nullptr) {
        Trace("WriteAdjustableConfig: %s not saved: %s; the previous layout stays", adjustable::kFileName, failed);
        return false;
    }
    // Comes after the rename, so that the layer finds the new arrangement in place; a failed save
    // returns before this.
    TouchControlLayer::ApplyAdjustableLayout();
    return true;
}
