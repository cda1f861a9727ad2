#pragma once
// What the police have seen of each player this game: the frame of the last
// sighting, where the player stood then and whether the sighting was
// reported. Police peds note what they see here; the player's wanted record
// reads it to know how recently the police saw the player.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

struct sPoliceSighting {
    uint32_t frame = 0;
    sFixedVector position{};
    uint8_t reported = 0;
    // Sightings since the last reset.
    uint32_t count = 0;
};

// Ignored for a player index outside 0..1.
void NotePoliceSighting(int32_t player, const sFixedVector& position, bool reported);
// Null for a player index outside 0..1.
const sPoliceSighting* GetPoliceSighting(int32_t player);
// A new game: nothing seen.
void ResetPoliceSightings();
