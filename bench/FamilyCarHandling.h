#pragma once
// A family car's handling in a streamed vehicle information record, for the
// driving benchmarks: body 2.0 x 4.4 x 1.5, two axles 1.4 either side of the
// centre, five gears, mass 1500.

#include <cstdint>

#include "engine/foundation/ByteOrder.h"

inline void WriteFamilyCarHandling(uint8_t* r) {
    const auto u = [](double v) { return static_cast<int32_t>(v * 4096.0); };
    const auto put16 = [r](uint32_t at, int32_t v) { WriteLittleEndian16(r + at, static_cast<uint16_t>(v)); };
    const auto put32 = [r](uint32_t at, int32_t v) { WriteLittleEndian32(r + at, static_cast<uint32_t>(v)); };
    put16(40, u(1.0));
    put16(42, u(2.2));
    put16(44, u(0.75));
    put16(50, u(0.25));
    put16(52, 2048);
    put16(54, 2048);
    put16(56, u(0.3));
    put16(58, u(1.4));
    put16(60, -u(1.4));
    put16(62, u(0.05));
    for (uint32_t at = 64; at <= 70; at += 2) put16(at, 2048);
    put16(72, u(1.0));
    put16(74, 2048);
    r[76] = 5;
    put16(78, 110);
    put32(80, u(1500));
    put32(84, u(180000));
    put32(88, u(1.0));
    put32(92, u(1.0));
    put32(96, u(60));
    put32(100, u(10));
    put32(104, u(0.2));
    put32(108, u(150000));
    put32(112, u(6000));
}
