#pragma once
// Vehicle information records laid out by offset, for the tests that read
// them: the fields the engine reads, every other byte a filler the reader
// must skip.

#include <cstdint>
#include <vector>

#include "tests/engine/core/RecordBytes.h"

namespace vehicle_record_bytes {

constexpr uint32_t kRecordSize = 312;

struct sRecordFields {
    uint16_t category = 0;
    uint16_t model = 0;
    uint32_t allowed = 0;
    int16_t length = 0;
    int16_t width = 0;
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
    }
    return bytes;
}

}  // namespace vehicle_record_bytes
