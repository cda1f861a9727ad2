#pragma once
// The sound slots that entities hold in the sound manager.

#include <cstdint>

// Gives an entity's sound slot back (the entity is going away).
void ReleaseEntitySound(uint16_t slot);
