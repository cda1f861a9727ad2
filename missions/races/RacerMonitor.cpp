#include "missions/races/RacerMonitor.h"

#include "engine/core/RandomInt.h"

namespace races {

uint32_t cRacerMonitor::FinishManoeuvre(int32_t draw) {
    if (draw <= 32) return 0;
    if (draw <= 65) return 1;
    return 2;
}

void cRacerMonitor::Watch(cNpcRacer& watched, bool fixed) {
    opponent = &watched;
    vehicle.Assign(watched.vehicle);
    fixedFinish = fixed ? 1 : 0;
    watched.recoverWhenStuck = 0;
    SetState(MVK_SCRIPT_FN(cRacerMonitor::MONITOR));
}

void cRacerMonitor::Release() {
    vehicle.Reset();
    ClearCallbacks();
}

void cRacerMonitor::OnEnterState() {
    if (vehicle.IsValid() && vehicle.IsAlive()) {
        vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRacerMonitor::GLOBAL_Dead)));
    }
    if (opponent != nullptr && opponent->racer.ped.IsValid() && opponent->racer.ped.IsAlive()) {
        SubscribeEvent(opponent->racer.onFinished, MakeCallback(MVK_SCRIPT_FN(cRacerMonitor::GLOBAL_Finishes)));
    }
}

void cRacerMonitor::MONITOR() {
    if (!vehicle.IsValid() || !vehicle.IsAlive()) return;
    area.SetCentreRadius(vehicle.GetPosition(), kStuckRadius);
    vehicle.OnLeaveArea(area, MakeCallback(MVK_SCRIPT_FN(cRacerMonitor::MONITOR_ResetStuck)));
    WaitFrames(kStuckFrames, MakeCallback(MVK_SCRIPT_FN(cRacerMonitor::MONITOR_IsStuck)));
}

void cRacerMonitor::MONITOR_ResetStuck() { SetState(MVK_SCRIPT_FN(cRacerMonitor::MONITOR)); }

void cRacerMonitor::MONITOR_IsStuck() {
    // A car held on the grid before the start is waiting, not stuck: set
    // off from there, it would leave the grid before the count. The
    // opponent refuses to move within the player's view; the next round
    // looks again.
    if (opponent != nullptr && opponent->driving != 0) opponent->Recover(kRecoverView);
    SetState(MVK_SCRIPT_FN(cRacerMonitor::MONITOR));
}

void cRacerMonitor::LetGo() {
    vehicle.Reset();
    opponent = nullptr;
    ClearCallbacks();
}

void cRacerMonitor::GLOBAL_Dead() { LetGo(); }

void cRacerMonitor::GLOBAL_Finishes() {
    if (vehicle.IsValid() && vehicle.IsAlive()) {
        vehicle.BringToStop(false);
        const uint32_t kind = fixedFinish != 0 ? 0u : FinishManoeuvre(RandomInt(0, 100));
        vehicle.Reverse(kind, kRollOutFrames);
    }
    LetGo();
}

}  // namespace races
