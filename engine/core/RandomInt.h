#pragma once
// Random whole numbers for scripts and the game core, drawn from stream A.

#include <cstdint>

// min(a, b) + a draw from 0 .. |b - a| - 1, so (1, 101) gives 1 to 100 and
// the bounds may come in either order. Equal bounds answer that bound, but
// the draw is still taken, so the stream moves on as every script expects:
// a draw below 0 would be the stream's raw 32-bit state, which is not added.
int32_t RandomInt(int32_t a, int32_t b);

// Puts the caller's bounds in order first (swaps them when b < a), then
// a + a draw below b - a, as RandomInt.
int32_t RandomIntSorted(int32_t& a, int32_t& b);
