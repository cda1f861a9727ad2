#pragma once
// A street-race opponent watched from outside: put back on its route when
// its car stays within a small circle for 120 frames (only where the
// player cannot see it), rolled out after the finish, and let go when the
// car dies. The opponent's own stuck handling is off while it is watched.

#include <cstdint>

#include "script/library/NpcRacer.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace races {

class cRacerMonitor : public cScriptProcess<cRacerMonitor, 10u> {
public:
    static constexpr int32_t kStuckRadius = 40960;
    static constexpr int32_t kStuckFrames = 120;
    static constexpr int32_t kRecoverView = 20480;
    static constexpr uint32_t kRollOutFrames = 30;

    cRacerMonitor() = default;
    cRacerMonitor(const cRacerMonitor&) = delete;
    cRacerMonitor& operator=(const cRacerMonitor&) = delete;

    // Binds the monitor to the opponent and its car and starts watching.
    void Watch(cNpcRacer& opponent, bool fixedFinish);
    // The race's reset: the car let go and the callbacks cleared.
    void Release();
    void OnEnterState() override;

    void MONITOR();
    void MONITOR_ResetStuck();
    void MONITOR_IsStuck();
    void GLOBAL_Dead();
    void GLOBAL_Finishes();

    // The after-finish manoeuvre for a draw of 0 to 100: up to 32 kind 0,
    // up to 65 kind 1, else 2.
    static uint32_t FinishManoeuvre(int32_t draw);

    Vehicle vehicle;
    Area area;
    cNpcRacer* opponent = nullptr;
    uint8_t fixedFinish = 0;

private:
    void LetGo();
};

}  // namespace races
