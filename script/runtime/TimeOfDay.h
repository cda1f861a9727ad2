#pragma once
// The game clock as scripts and the world read and set it. The clock is
// the time cycle's: 4096 an hour, 0 up to 24 hours, with a day counter.
// The clock's rate is the time cycle's weather: the rate commands read and
// steer the weather, and locking the clock to an hour is the time cycle's
// locked time of day.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

// Hours since midnight in 4.12 (4096 an hour), 0 up to 24 hours.
int32_t GetTimeOfDay();
// 0 .. 6.
int32_t GetDayOfWeek();

// Folds a time one day either side back into the day, once, and writes
// the folded value back to the caller's variable; a time still outside the
// day sets the clock to 0 (so 200000 leaves 101696 in the variable and the
// clock at midnight). Refreshes the street-light night flag, the clock
// digits and the time cycle's outputs.
void SetTimeOfDay(int32_t& time);

// The current weather.
int32_t GetClockSpeed();
// The weather to move to; with atOnce also the current one.
void SetClockSpeed(int32_t rate, bool atOnce);
// Back to drawing the weather at random.
void ResetClockSpeedTarget();
// Shows the whole hour until RestoreClockSpeed.
void LockClockToHour(int32_t hours);
void RestoreClockSpeed();

// The straight distance between two world points (20.12), truncated to
// 32 bits.
uint32_t TripDistance(const sFixedVector& a, const sFixedVector& b);
// A ride to the destination: the clock moves on by the straight distance
// from the player divided by 1000 hours (4.12, 1000 units an hour), then
// SetTimeOfDay. Whole days of a trip drop out first, so the clock lands on
// the right hour whatever the distance. Answers the hours added.
int32_t AdvanceClockForTrip(const sFixedVector& destination, const sFixedVector& player);
