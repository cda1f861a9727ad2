#pragma once
// The vehicles' own sounds beyond the entity sounds of the sound manager.
// Only their triggers exist so far: each is counted, so that the vehicle
// code that starts them can be followed before the sounds are made.

#include <cstdint>

// The scrape of a vehicle sliding on its roof, on the vehicle's sound
// record.
void PlayVehicleCreak(uint16_t soundRecord);
uint32_t VehicleCreakCount();
uint16_t LastVehicleCreakRecord();
