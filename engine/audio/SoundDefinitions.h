#pragma once
// How each entity sound plays: the 156 sound definitions that PlayEntitySound
// takes by number. A definition names its play mode, whether it loops, its
// default sample, how it is prioritised and panned, and which level scales
// it. The number kNoSoundDefinition marks a free sound slot.

#include <array>
#include <cstddef>
#include <cstdint>

struct sSoundDefinition {
    // Play mode handed to the engine: 0 effect sample, 1 vehicle-bank
    // sample; rows 63 and 64 hold 2 and 3, which play nothing.
    int32_t mode = 0;
    // 1 loops, 2 plays once.
    int32_t loop = 2;
    // Default sample id; kCallersSound: the caller always gives the id.
    uint16_t soundId = 0;
    // One-shots: 1 keeps the slot following the entity until the voice ends,
    // 0 frees it as soon as the sound has started.
    uint8_t keep = 1;
    // Voice priority, 2-14: smaller is more important.
    uint8_t priority = 5;
    // -1 positional (computed every frame); 63 fixed centre.
    int8_t pan = -1;
    // 1: the far-carrying voice of a fully simulated ped adds 5000 to the
    // maximum distance.
    uint8_t pedRange = 0;
    // 1: follows level B instead of the effects level while the manager's
    // level-B switch is set.
    uint8_t levelB = 0;
    uint8_t reserved = 0;

    static constexpr int32_t kLoop = 1;
    static constexpr int32_t kOnce = 2;
    static constexpr uint16_t kCallersSound = 65535;
    static constexpr int8_t kPositional = -1;
    static constexpr int8_t kCentre = 63;

    bool Loops() const { return loop == kLoop; }
};

inline constexpr int32_t kSoundDefinitionCount = 156;
inline constexpr int32_t kNoSoundDefinition = 156;

// The definition of number d; null outside 0..155.
const sSoundDefinition* FindSoundDefinition(int32_t definition);
// The whole table, for the rows' tests.
const std::array<sSoundDefinition, kSoundDefinitionCount>& SoundDefinitions();
