#pragma once
// Ped sprite animation tables written byte by byte from their layout: u16
// not read, u16 record positions (4-byte units) at 2 + 2a, then the records
// - u16 frames, s16 speed, s16 angle, byte flags, byte layers, then 12-byte
// layer records frame-major.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/engine/foundation/RecordBytes.h"

struct sTestLayer {
    uint16_t texture;
    uint8_t pivotX, pivotY;
    uint16_t u, v, width, height;
};

struct sTestAnimation {
    int32_t number;
    uint16_t frames;
    int16_t speed;
    int16_t angle;
    uint8_t flags;
    uint8_t layers;
    std::vector<sTestLayer> records;  // frames x layers, frame-major
};

// The index ends at byte 1102; records start at 1104.
inline constexpr size_t kFirstRecord = 1104;

inline void PutLayer(std::vector<uint8_t>& bytes, size_t at, const sTestLayer& layer) {
    using record_bytes::Put16;
    using record_bytes::Put8;
    Put16(bytes, at, layer.texture);
    Put8(bytes, at + 2, layer.pivotX);
    Put8(bytes, at + 3, layer.pivotY);
    Put16(bytes, at + 4, layer.u);
    Put16(bytes, at + 6, layer.v);
    Put16(bytes, at + 8, layer.width);
    Put16(bytes, at + 10, layer.height);
}

// Records in the given order, each at a 4-byte boundary; animations left
// out keep index 0.
inline std::vector<uint8_t> TableBytes(const std::vector<sTestAnimation>& animations) {
    using record_bytes::Put16;
    using record_bytes::Put8;
    std::vector<uint8_t> bytes(kFirstRecord, 0);
    for (const sTestAnimation& a : animations) {
        const size_t at = bytes.size();
        bytes.resize(at + 8 + 12 * a.records.size(), 0);
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        Put16(bytes, 2 + 2 * static_cast<size_t>(a.number), static_cast<uint16_t>(at / 4));
        Put16(bytes, at, a.frames);
        Put16(bytes, at + 2, static_cast<uint16_t>(a.speed));
        Put16(bytes, at + 4, static_cast<uint16_t>(a.angle));
        Put8(bytes, at + 6, a.flags);
        Put8(bytes, at + 7, a.layers);
        for (size_t i = 0; i < a.records.size(); ++i) PutLayer(bytes, at + 8 + 12 * i, a.records[i]);
    }
    return bytes;
}
