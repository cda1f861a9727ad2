#pragma once
// Vehicle information records laid out by offset, for the tests that read
// them: the fields the engine reads, every other byte a filler the reader
// must skip.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/foundation/RecordBytes.h"

namespace vehicle_record_bytes {

constexpr uint32_t kRecordSize = 312;

constexpr uint32_t kColourSize = 32;
constexpr uint32_t kColourDisplayAt = 12;

struct sRecordFields {
    uint16_t category = 0;
    uint16_t model = 0;
    uint32_t allowed = 0;
    int16_t length = 0;
    int16_t width = 0;
    // x and y of seats 0 to 3, 4.12.
    std::array<std::array<int32_t, 2>, 4> seatOffsets{};
    uint8_t kind = 0;
    // 32 picks station 32 without a random draw.
    uint8_t radioGroup = 32;
    uint16_t flags = 0;
    std::array<int32_t, 3> sizeVector{};
    int32_t seatCount = 4;
};

inline std::vector<uint8_t> RecordBytes(const std::vector<sRecordFields>& records) {
    std::vector<uint8_t> bytes(records.size() * kRecordSize, 0xEE);
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t at = i * kRecordSize;
        record_bytes::Put16(bytes, at + 0, records[i].category);
        record_bytes::Put16(bytes, at + 2, records[i].model);
        record_bytes::Put32(bytes, at + 4, records[i].allowed);
        record_bytes::Put16(bytes, at + 40, static_cast<uint16_t>(records[i].length));
        record_bytes::Put16(bytes, at + 42, static_cast<uint16_t>(records[i].width));
        for (size_t seat = 0; seat < 4; ++seat) {
            record_bytes::Put32(bytes, at + 152 + 8 * seat, static_cast<uint32_t>(records[i].seatOffsets[seat][0]));
            record_bytes::Put32(bytes, at + 156 + 8 * seat, static_cast<uint32_t>(records[i].seatOffsets[seat][1]));
        }
        bytes[at + 140] = records[i].kind;
        bytes[at + 141] = records[i].radioGroup;
        record_bytes::Put16(bytes, at + 142, records[i].flags);
        for (size_t axis = 0; axis < 3; ++axis) {
            record_bytes::Put32(bytes, at + 208 + 4 * axis, static_cast<uint32_t>(records[i].sizeVector[axis]));
        }
        record_bytes::Put32(bytes, at + 268, static_cast<uint32_t>(records[i].seatCount));
    }
    return bytes;
}

// The information resource: the record count, then the records.
inline std::vector<uint8_t> InfoBytes(const std::vector<sRecordFields>& records) {
    std::vector<uint8_t> bytes(4, 0);
    record_bytes::Put32(bytes, 0, static_cast<uint32_t>(records.size()));
    const std::vector<uint8_t> body = RecordBytes(records);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// A colour table of 32-byte entries holding the display values; the other
// bytes are filler the reader must skip.
inline std::vector<uint8_t> ColourBytes(const std::vector<uint16_t>& displays) {
    std::vector<uint8_t> bytes(displays.size() * kColourSize, 0xCC);
    for (size_t i = 0; i < displays.size(); ++i) {
        record_bytes::Put16(bytes, i * kColourSize + kColourDisplayAt, displays[i]);
    }
    return bytes;
}

// Records loaded straight into the game's vehicle information manager (no
// models behind them) for as long as the object lives, for stand-in
// vehicles that only read their record.
class cLoadedVehicleRecords {
public:
    explicit cLoadedVehicleRecords(const std::vector<sRecordFields>& records) {
        VehicleInfoManager().Reset();
        std::string error;
        EXPECT_TRUE(VehicleInfoManager().LoadTables(InfoBytes(records), {}, &error)) << error;
    }
    ~cLoadedVehicleRecords() { VehicleInfoManager().Reset(); }
    cLoadedVehicleRecords(const cLoadedVehicleRecords&) = delete;
    cLoadedVehicleRecords& operator=(const cLoadedVehicleRecords&) = delete;

    // Record i carries flags[i] as its flag word.
    static std::vector<sRecordFields> WithFlags(const std::vector<uint16_t>& flags) {
        std::vector<sRecordFields> records(flags.size());
        for (size_t i = 0; i < flags.size(); ++i) records[i].flags = flags[i];
        return records;
    }
};

// The record flag bit of an open vehicle.
constexpr uint16_t kOpenVehicleFlag = 1u << 2;

}  // namespace vehicle_record_bytes
