#include "engine/audio/VehicleSounds.h"

namespace {

uint32_t gCreaks = 0;
uint16_t gLastCreakRecord = 0;

}  // namespace

void PlayVehicleCreak(uint16_t soundRecord) {
    ++gCreaks;
    gLastCreakRecord = soundRecord;
}

uint32_t VehicleCreakCount() { return gCreaks; }

uint16_t LastVehicleCreakRecord() { return gLastCreakRecord; }
