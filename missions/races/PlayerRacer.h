#pragma once
// The player in a street race: the shared racer tracker bound to player 0
// and to whatever car he drives, with the race's HUD (clock, lap counter,
// place). The tracker follows the checkpoints only while he sits in a live
// car; on foot the place is still redrawn as the others move on.

#include <cstdint>

#include "script/library/Racer.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace races {

class cPlayerRacer : public cScriptProcess<cPlayerRacer, 10u> {
public:
    static constexpr int32_t kClockLimit = 0xffff;
    static constexpr uint16_t kClockText = 119;

    cPlayerRacer() = default;
    cPlayerRacer(const cPlayerRacer&) = delete;
    cPlayerRacer& operator=(const cPlayerRacer&) = delete;

    // Appended to the race's racers for the player; human makes him the
    // race's reference racer. False when the race is full.
    bool Join(sRace& race, bool human, int32_t playerNumber);
    // Out of the race: every field back to its start.
    void Reset();
    // Callbacks, place texts and HUD counters go; the tracker keeps its
    // record (the results read it).
    void Stop();
    void DestroyHud();
    void OnEnterState() override;

    void GRID();
    void GRID_RaceStarts();
    void INVEHICLE();
    void INVEHICLE_ExitsVehicle();
    void INVEHICLE_ChangesPlaces();
    void INVEHICLE_CleanUp();
    void ONFOOT();
    void ONFOOT_EntersVehicle();
    void ONFOOT_Update();
    void FINISHED();
    void GLOBAL_Finishes();
    void GLOBAL_Retires();

    // The clock's y: 236 on phones, 196 on tablets.
    static int32_t ClockY(bool phone) { return phone ? 236 : 196; }

    cRacer racer;
    Vehicle vehicle;
    int32_t playerNumber = 0;
    uint8_t inVehicle = 0;
    HudCounter clock;
    int32_t clockLimit = 0;

private:
    void ShowPosition();
};

}  // namespace races
