#pragma once
// Random whole numbers for scripts and the game core, drawn from stream A.

#include <cstdint>

// lower + a draw from 0 .. upper - lower - 1; lower itself when the range is
// empty (upper <= lower).
int32_t RandomInt(int32_t lower, int32_t upper);

// The bounds in either order: RandomInt of the smaller and the larger, so
// the larger bound is excluded as there (and equal bounds give that value).
int32_t RandomIntSorted(int32_t a, int32_t b);
