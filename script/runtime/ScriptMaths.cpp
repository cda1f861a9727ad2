/*
 * Works out angles, speeds and race times in integers alone, widening the speed and timer products
 * to 64 bits; the functions share constants but no state.
 */
#include "script/runtime/ScriptMaths.h"

#include "engine/foundation/FixedMath.h"

namespace {

constexpr int32_t kDegreeToAngle = 182;

// speed x 14745 / 6590 is mph; mph x 6590 x 1137 / 2^24 the speed back.
constexpr int64_t kMphNumerator = 14745;
constexpr int64_t kMphDenominator = 6590;
constexpr int64_t kSpeedFactor = 6590 * 1137;
constexpr int32_t kSpeedShift = 24;

constexpr int32_t kFramesPerSecond = 30;
constexpr int32_t kFramesPerMinute = 60 * kFramesPerSecond;
// (frame within the second) x 3495300 >> 20 is about x 100 / 30.
constexpr int64_t kHundredthsFactor = 3495300;
// The factor sits just above 100 / 30 x 2^20, so that 3 frames give 10 hundredths and not 9.
constexpr int32_t kHundredthsShift = 20;

// Rounds towards minus infinity, as the conversions promise for negative
// speeds too.
int64_t FloorDivide(int64_t numerator, int64_t denominator) {
    const int64_t quotient = numerator / denominator;
    // C++ division cuts towards zero, so an inexact negative quotient steps down by one: speed -1
    // gives -14745 / 6590 = -2, answered as -3.
    return (numerator % denominator != 0 && numerator < 0) ? quotient - 1 : quotient;
}

}  // namespace

void SinCosDegrees(int32_t degrees, int32_t& sine, int32_t& cosine) {
    // The unsigned product wraps, which makes negative headings work: -90 becomes 49156, the same
    // turn as -16380.
    const int32_t angle = static_cast<int32_t>(static_cast<uint32_t>(degrees) * kDegreeToAngle & 0xFFFFu);
    sine = FixedSin(angle);
    cosine = FixedSin(angle + kQuarterTurn);
}

int32_t SpeedToMph(int32_t speed) {
    return static_cast<int32_t>(FloorDivide(int64_t{speed} * kMphNumerator, kMphDenominator));
}

int32_t MphToSpeed(int32_t mph) { return static_cast<int32_t>((int64_t{mph} * kSpeedFactor) >> kSpeedShift); }

void FramesToTime(int32_t frames, int32_t& minutes, int32_t& seconds, int32_t* hundredths) {
    minutes = frames / kFramesPerMinute;
    // 1999 frames are 1 minute, 66 % 60 = 6 seconds and 19 frames over, which make 63 hundredths.
    seconds = frames / kFramesPerSecond % 60;
    if (hundredths != nullptr) {
        *hundredths = static_cast<int32_t>((int64_t{frames % kFramesPerSecond} * kHundredthsFactor) >> kHundredthsShift);
    }
}
