/*
 * Puts the time cycle's clock and weather behind plain functions and keeps no state of its own. A
 * trip becomes hours from its straight distance, is cut to less than a day and goes to the clock
 * through SetTimeOfDay, which writes the folded time back into its argument.
 */
#include "script/runtime/TimeOfDay.h"

#include <algorithm>
#include <cmath>

#include "engine/renderer/TimeCycle.h"

int32_t GetTimeOfDay() { return TimeCycle().GetClock(); }
int32_t GetDayOfWeek() { return TimeCycle().GetDayOfWeek(); }

void SetTimeOfDay(int32_t& time) {
    time = TimeCycle().SetClock(time, false);
    TimeCycle().MarkDigitsChanged();
}

int32_t GetClockSpeed() { return TimeCycle().GetCurrentWeather(); }
void SetClockSpeed(int32_t rate, bool atOnce) { TimeCycle().SetWeather(rate, atOnce); }
void ResetClockSpeedTarget() { TimeCycle().SetWeather(cTimeCycle::kRandomWeather, false); }
void LockClockToHour(int32_t hours) { TimeCycle().LockTimeOfDay(hours); }
void RestoreClockSpeed() { TimeCycle().UnlockTimeOfDay(); }

uint32_t TripDistance(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t dz = int64_t{a.z} - b.z;
    // A difference of two 32-bit values squares past 64 bits: squared and
    // summed in doubles nothing wraps.
    const auto fx = static_cast<double>(dx);
    const auto fy = static_cast<double>(dy);
    const auto fz = static_cast<double>(dz);
    const double squares = fx * fx + fy * fy + fz * fz;
    // The root can reach about 1.7 times the 32-bit maximum, and converting an out-of-range double
    // is undefined, so it is capped first.
    return static_cast<uint32_t>(std::min(std::sqrt(squares), 4294967295.0));
}

int32_t AdvanceClockForTrip(const sFixedVector& destination, const sFixedVector& player) {
    const uint32_t distance = TripDistance(destination, player);
    // d x 2^32 / 4096000 >> 20: d / 1000 hours in 4.12.
    const uint64_t hours = ((uint64_t{distance} << 32) / 4096000u) >> 20;
    // SetTimeOfDay folds by one day at most, so whole days must go first. A trip of 2500 units
    // gives 10240 (2.5 hours); from 23:00 the sum 104448 folds to 6144, which is 1:30.
    const auto trip = static_cast<int32_t>(hours % static_cast<uint64_t>(cTimeCycle::kDay));
    int32_t time = GetTimeOfDay() + trip;
    SetTimeOfDay(time);
    return trip;
}
