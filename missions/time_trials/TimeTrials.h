#pragma once
// The five time-trial modules: each main process runs the shared flow
// (TimeTrialModule.h) with its own data: the race vehicle, laps and
// checkpoint radius, its courses with their checkpoints, medal times and
// items, the activity numbers of its medals and its parking and return
// points.

#include <cstdint>

#include "missions/time_trials/TimeTrialModule.h"

namespace timetrial {

// The module of index 0 to 4 (null beyond).
const sTTModuleDef* ModuleDef(int32_t moduleIndex);
// The module main process running now, of any of the five; null when none.
cTimeTrialModule* RunningTimeTrial();

}  // namespace timetrial

#define MVK_DECLARE_TIME_TRIAL(NS, CLASS, ID, ROW, REGISTER) \
    namespace NS {                                           \
    inline constexpr uint32_t kMissionId = ID;               \
    inline constexpr int32_t kDescriptor = ROW;              \
    class CLASS : public timetrial::cTimeTrialModule {       \
    public:                                                  \
        void Launch();                                       \
    };                                                       \
    CLASS* RunningModule();                                  \
    void REGISTER();                                         \
    }

MVK_DECLARE_TIME_TRIAL(timetrial01, cTimeTrial01, 826, 7, RegisterTimeTrial01Module)
MVK_DECLARE_TIME_TRIAL(timetrial02, cTimeTrial02, 827, 8, RegisterTimeTrial02Module)
MVK_DECLARE_TIME_TRIAL(timetrial03, cTimeTrial03, 828, 9, RegisterTimeTrial03Module)
MVK_DECLARE_TIME_TRIAL(timetrial04, cTimeTrial04, 829, 10, RegisterTimeTrial04Module)
MVK_DECLARE_TIME_TRIAL(timetrial05, cTimeTrial05, 830, 11, RegisterTimeTrial05Module)

#undef MVK_DECLARE_TIME_TRIAL
