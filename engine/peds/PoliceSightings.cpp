/*
 * Keeps one record per player in a fixed array: each sighting overwrites the frame, position and
 * flag but adds to the count.
 */
#include "engine/peds/PoliceSightings.h"

#include <array>
#include <cstddef>

#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"

namespace {

std::array<sPoliceSighting, kPlayerCount> gSightings{};

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < kPlayerCount; }

}  // namespace

void NotePoliceSighting(int32_t player, const sFixedVector& position, bool reported) {
    if (!IsPlayerIndex(player)) return;
    sPoliceSighting& sighting = gSightings[static_cast<size_t>(player)];
    sighting.frame = FrameCounter();
    sighting.position = position;
    sighting.reported = reported ? 1 : 0;
    ++sighting.count;
}

const sPoliceSighting* GetPoliceSighting(int32_t player) {
    // The record stays in place, so a held pointer also shows later sightings and resets.
    return IsPlayerIndex(player) ? &gSightings[static_cast<size_t>(player)] : nullptr;
}

void ResetPoliceSightings() { gSightings.fill({}); }
