#include "script/runtime/TimeOfDay.h"

#include "engine/renderer/TimeCycle.h"

int32_t GetTimeOfDay() { return TimeCycle().GetClock(); }
