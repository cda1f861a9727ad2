#pragma once
// JAO_A02's watch over one racer's car. A rival's monitor makes the rival
// answer the player: a hit of damage type 8 costs health and sends it
// swerving (and tells the mission a rival was taken out), other damage by
// the player arms driver and an added gunman once; a rival standing still
// out of sight is put back on its route. Bao's monitor only counts how
// often Bao seems stuck; the mission acts on the count.

#include <cstdint>

#include "script/library/NpcRacer.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoa02 {

// A damage type 8 hit: health lost and swerve frames, from the RandomInt
// bounds; the health left never drops below kFloorHealth.
inline constexpr int32_t kRivalHealth = 190;
inline constexpr int32_t kFloorHealth = 50;
inline constexpr int32_t kSwerveDamage = 8;
inline constexpr int32_t kStuckRadius = 40960;
inline constexpr int32_t kStuckFrames = 120;
int32_t HealthAfterHit(int32_t health, int32_t loss);

class cRacerMonitor : public cScriptProcess<cRacerMonitor, 10u> {
public:
    cRacerMonitor() = default;
    cRacerMonitor(const cRacerMonitor&) = delete;
    cRacerMonitor& operator=(const cRacerMonitor&) = delete;

    Vehicle car;
    cNpcRacer* racer = nullptr;
    int32_t health = 0;
    int32_t swerveFrames = 0;
    Area stuckArea;
    int32_t stuckCount = 0;
    Ped driverCopy;
    Ped passenger;
    uint8_t armed = 0;
    uint8_t rival = 0;

    void Attach(cNpcRacer& watched, bool isRival);
    // The race's clean-up: handles let go, the racer link cleared.
    void Release();
    void OnEnterState() override;

    void MONITOR();
    void MONITOR_ResetStuck();
    void MONITOR_IsStuck();
    void MONITOR_Damaged();
    void SWERVE();
    void SWERVE_Timeout();
    void IDLE();
    void IDLE_ResetStuck();
    void IDLE_IsStuck();
    void GLOBAL_Dead();
    void GLOBAL_Finishes();

private:
    bool IsCarUp() const { return car.IsValid() && car.IsAlive(); }
    void Arm();
    void LetGo();
};

}  // namespace jaoa02
