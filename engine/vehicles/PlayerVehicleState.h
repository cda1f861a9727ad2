#pragma once
// What the player's vehicle did this frame, for the camera choice and the
// player's vehicle feats: one record, re-initialised by the player's update
// every frame and filled by the vehicle code during it.

#include <cstdint>

#include "engine/foundation/WeakRef.h"

struct sPlayerVehicleState {
    // The player's vehicle (the player itself while on foot).
    cWeakRef vehicle;
    // 0 none, 1 and 3 on either side, 2 on the roof, 4 upright.
    int32_t rollQuadrant = 0;
    int32_t driverPedType = 0;
    uint8_t spare[2] = {0, 0};
    // The collision byte the control step copies.
    uint8_t flagA = 0;
    // A contact, and a hard impact, after the physics.
    uint8_t flagB = 0;
    uint8_t flagC = 0;
    uint8_t flagD = 0;
    uint8_t flagE = 0;
    uint8_t flagF = 0;
    uint8_t flagG = 0;
    // 1 while the player drives.
    uint8_t present = 0;
    uint8_t inWater = 0;
    uint8_t inAir = 0;
    uint8_t flagH = 0;
    uint8_t flagI = 0;
    uint8_t onTwoWheels = 0;
    uint8_t flagJ = 0;
    // On screen and under full simulation.
    uint8_t active = 0;
    uint8_t flagK = 0;
    uint8_t bikeFlip = 0;
    // The first two are the driving bytes the control step sets.
    uint8_t further[3] = {0, 0, 0};
    uint8_t takenDown = 0;
    // Health below the threshold of the current wanted level.
    uint8_t lowHealth = 0;
    uint8_t health = 0;
    uint8_t rollComputed = 0;
};

sPlayerVehicleState& PlayerVehicleState();
// Everything cleared, and the record now about subject: the player's
// vehicle, or the player itself on foot.
inline void ReinitialisePlayerVehicleState(sPlayerVehicleState& state, cWeakPtrTarget* subject) {
    state = sPlayerVehicleState{};
    state.vehicle.Assign(subject);
}
// A hard impact of the player's vehicle this frame.
bool WasVehicleImpact();
void SetVehicleImpact(bool on);
