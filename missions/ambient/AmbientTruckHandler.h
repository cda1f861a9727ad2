#pragma once
// The ambient truck handler: the main script's world object that now and
// then sends a van of the local street gang through traffic, and, later in
// the story, an armoured ammunition truck. One truck at a time, never while
// the trucks are switched off, the player's input is locked or the police
// are hard on his heels.

#include <cstdint>

#include "missions/ambient/AmmoZoneTruck.h"
#include "missions/ambient/GangTruck.h"
#include "script/runtime/ScriptProcess.h"

// The gang a zone sends its vans for: the first of kGangVanGangs with a
// share of the zone's population, else kNoVanGang.
int32_t PickZoneVanGang(int32_t zone);

class cAmbientTruckHandler : public cScriptProcess<cAmbientTruckHandler, 10> {
public:
    static constexpr int32_t kTickFrames = 30;
    static constexpr int32_t kMaxWantedLevel = 3;
    static constexpr uint32_t kVanMission = 949;
    static constexpr uint32_t kAmmoMission = 959;
    static constexpr int32_t kNoAmmoZone = 144;

    cAmbientTruckHandler() = default;
    cAmbientTruckHandler(const cAmbientTruckHandler&) = delete;
    cAmbientTruckHandler& operator=(const cAmbientTruckHandler&) = delete;
    ~cAmbientTruckHandler() override = default;

    // Stores the switch; off also ends a truck the player does not sit in
    // (the ammunition truck keeps running while it counts down alive).
    void SetEnabled(bool on);
    bool IsEnabled() const { return mEnabled != 0; }

    cAmmoZoneTruck& AmmoTruck() { return mAmmoTruck; }
    cGangTruck& GangTruck() { return mGangTruck; }

    // --- states ---
    // The director's tick, every 30 frames.
    void Update();

private:
    // On from construction: the trucks run unless a mission stops them.
    uint8_t mEnabled = 1;
    cAmmoZoneTruck mAmmoTruck;
    cGangTruck mGangTruck;
};
