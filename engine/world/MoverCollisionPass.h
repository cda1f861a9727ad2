#pragma once
// The mover collision pass: once per rendered frame, right before the
// physical integrator's step, every ped, projectile, fire and stinger is
// tested against the entities around it; the contacts are collected, then
// delivered through OnContact, and each of these movers is moved on by one
// frame.

#include <cstdint>

// At most this many contacts are delivered a frame; later ones are dropped.
inline constexpr int32_t kMoverContactCapacity = 32;
// Movers of process lists 0, 7, 8 and 10 the pass collects, in list order.
inline constexpr int32_t kMoverPassCapacity = 96;

// From the game's render step unless the world is frozen; nothing while
// the world view is suppressed.
void RunMoverCollisionPass();
