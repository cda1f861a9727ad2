#pragma once
// The small pure sums that scripts use everywhere: sine and cosine of a
// heading, speed unit conversions and the split of race timers.

#include <cstdint>

// degrees x 182 as the 16-bit angle; both results 4.12 (4096 = 1.0).
void SinCosDegrees(int32_t degrees, int32_t& sine, int32_t& cosine);

// Engine speed (4.12 units per frame, as vehicles report it) to whole miles
// an hour, rounded down: about speed x 2.2375.
int32_t SpeedToMph(int32_t speed);
// The inverse, rounded down: about mph x 0.4466.
int32_t MphToSpeed(int32_t mph);

// A count of 30-a-second frames as minutes, seconds within the minute and
// hundredths within the second. hundredths may be null.
void FramesToTime(int32_t frames, int32_t& minutes, int32_t& seconds, int32_t* hundredths);
