#pragma once
// What the mission scripts' commands switch of the molotov mini-game's
// stations, which live above them. Without the mini-game wired (or while
// no station manager lives) the commands reach nothing.

#include <cstdint>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/Seam.h"

class iMolotovStations {
public:
    virtual ~iMolotovStations() = default;

    virtual void SetActive(bool /*on*/) {}
    virtual void SetStationMarkers(bool /*show*/) {}
    // Station 0's radar-edge flag.
    virtual void SetStationZeroFlag(bool /*on*/) {}
    virtual void SetMiniGameOption(int32_t /*option*/) {}
    // The script's callbacks for the end of a run and for each explosion.
    virtual void SetFinishedCallback(const sCallbackHandle& /*handle*/) {}
    virtual void SetExplosionCallback(const sCallbackHandle& /*handle*/) {}
};

inline iMolotovStations& MolotovStations() { return cSeam<iMolotovStations>::Get(); }
