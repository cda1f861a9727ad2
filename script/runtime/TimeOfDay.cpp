#include "script/runtime/TimeOfDay.h"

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
