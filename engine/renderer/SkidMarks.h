#pragma once
// Skid marks: dark strips left on the ground by skidding wheels. Sixteen
// records are shared by every vehicle; a mark grows while its wheel keeps
// skidding, then lies for a while, fades and is freed.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/FixedMath.h"

struct sSkidMark {
    static constexpr int32_t kMaxPoints = 250;
    static constexpr uint32_t kFree = 0;
    static constexpr int8_t kResetFadeCounter = 120;
    static constexpr uint8_t kResetAlpha = 12;

    uint32_t ownerId = kFree;
    int8_t fadeCounter = kResetFadeCounter;
    uint8_t pointCount = 0;  // pairs are added, so always even
    uint8_t growing = 0;     // still accepts segments
    uint8_t holdOff = 0;     // frames before the next segment
    uint8_t alpha = kResetAlpha;  // 0..31
    uint8_t fadeEnabled = 1;
    sFixedVector origin{};  // 16.16
    // 16.16, relative to the origin, in pairs left then right.
    std::array<sFixedVector, kMaxPoints> points{};

    void Reset();
};

class cSkidMarks {
public:
    static constexpr int32_t kMarkCount = 16;

    // One segment for a skidding wheel: position in 4.12, side a 4.12 unit
    // vector across the wheel. Owner id 0 is ignored: it marks a free record.
    void Add(uint32_t ownerId, const sFixedVector& position, const sFixedVector& side, uint8_t holdOff);
    void Update();
    void DrawAll() const;
    void ResetAll();

    sSkidMark& Mark(int32_t index) { return mMarks[static_cast<size_t>(index)]; }

private:
    std::array<sSkidMark, kMarkCount> mMarks{};
};

cSkidMarks& SkidMarks();
