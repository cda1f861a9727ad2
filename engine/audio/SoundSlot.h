#pragma once
// One of the five sound records of a sound entity. The audio engine is
// handed a record as the owner of the voice it starts: stopping the voice
// with owner notification writes the free sound id into `definition`, which
// tells the sound manager the record is free again, and the voice follows
// the record's maximum distance and frequency.

#include <cstdint>

struct sSoundSlot {
    // Sound definition playing, or the engine's free sound id (156).
    int32_t definition = 156;
    // Hz; 0 none. The caller writes the wanted one, the engine applies it.
    int32_t wantedFrequency = 0;
    int32_t appliedFrequency = 0;
    uint16_t maxDistance = 0;
    // Sample id to play instead of the definition's; 65535 none.
    uint16_t variant = 65535;
    // 255 none.
    uint8_t voice = 255;
    uint8_t keepAlive = 0;
    uint8_t volume = 0;
    uint8_t age = 0;
    // 1 while the voice waits for its sample, else 255.
    uint8_t loadWait = 255;
};
