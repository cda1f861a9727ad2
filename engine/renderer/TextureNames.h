#pragma once
// GL texture names for textures that are not resources (background layers,
// the off-screen render target). A texture resource's GL name is its
// resource id, so names are never taken from GL: they come from a range above
// every resource id, and freed names are reused.

#include <cstdint>

constexpr int16_t kFirstReservedTextureName = 8050;
constexpr int16_t kLastReservedTextureName = 0x7FFE;

// -1 (logged) when every name is taken.
int16_t AllocateTextureName();
// Ignores names outside the range and names not taken.
void FreeTextureName(int16_t name);
