#include "engine/audio/VehicleSounds.h"

#include "engine/audio/SoundManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/vehicles/Vehicle.h"

namespace {

constexpr int32_t kDamageDefinition = 147;
constexpr int32_t kDamageVolume = 80;
constexpr int32_t kCreakDefinition = 148;
constexpr int32_t kCreakVolume = 40;
constexpr int32_t kVehicleSoundRange = 300;
constexpr uint32_t kCreakWaitMin = 6;
constexpr uint32_t kCreakWaitSpread = 20;

uint32_t gCreaks = 0;
uint16_t gLastCreakRecord = 0;
// The frame of the last creak and the frames the next one waits.
uint32_t gLastCreakFrame = 0;
uint32_t gCreakWait = 0;

}  // namespace

void PlayVehicleDamage(const cVehicle& vehicle) {
    SoundManager().PlayEntitySound(kDamageDefinition, kDamageVolume, vehicle.SoundSlot(), kVehicleSoundRange,
                                   cSoundManager::kNoVariant, true, nullptr, false);
}

void PlayVehicleCreak(uint16_t soundRecord) {
    const uint32_t frame = FrameCounter();
    // A frame counter that went back (a new game) ends the wait too.
    if (frame >= gLastCreakFrame && frame - gLastCreakFrame < gCreakWait) return;
    const int32_t definition = kCreakDefinition + static_cast<int32_t>(Random64A(2));
    SoundManager().PlayEntitySound(definition, kCreakVolume, soundRecord, kVehicleSoundRange, cSoundManager::kNoVariant,
                                   true, nullptr, false);
    gLastCreakFrame = frame;
    gCreakWait = kCreakWaitMin + Random64A(kCreakWaitSpread);
    ++gCreaks;
    gLastCreakRecord = soundRecord;
}

uint32_t VehicleCreakCount() { return gCreaks; }

uint16_t LastVehicleCreakRecord() { return gLastCreakRecord; }

void ResetVehicleSounds() {
    gLastCreakFrame = 0;
    gCreakWait = 0;
}
