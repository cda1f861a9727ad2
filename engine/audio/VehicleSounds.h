#pragma once
// The vehicles' own one-shot sounds beyond the entity sounds of the sound
// manager: the launch's damage sound and the creak of a body scraping along.

#include <cstdint>

class cVehicle;

// Definition 147 on the vehicle's sound record, volume 80, heard to 300.
void PlayVehicleDamage(const cVehicle& vehicle);
// Definition 148 or 149 at random on the record, volume 40, heard to 300;
// after each creak the next waits 6 to 25 frames (a random draw), calls in
// between are ignored.
void PlayVehicleCreak(uint16_t soundRecord);
// The creaks played so far and the record of the last one.
uint32_t VehicleCreakCount();
uint16_t LastVehicleCreakRecord();
// Forgets the creak wait, as a new game does.
void ResetVehicleSounds();
