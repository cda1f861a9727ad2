#pragma once
// The game clock: seconds and milliseconds since the origin set when the
// view controller wakes, read from the host's monotonic media clock.

#include <cstdint>

double ResetClock();
double GetClockSeconds();
uint32_t GetClockMilliseconds();
double GetSystemUptime();
double UptimeToClockSeconds(double uptimeStamp);
void SleepMicroseconds(uint32_t microseconds);
void SleepMilliseconds(int32_t milliseconds);
