#pragma once
// Ped groups (collectives) live in a pool of their own; the group logic that
// fills them joins with the ped AI.

#include <cstdint>

class cPool;

inline constexpr uint16_t kCollectivePoolCount = 8;
// Room for one group record; the group class checks its size against it.
inline constexpr uint32_t kCollectiveElementSize = 128;

cPool& CollectivePool();
// Once, from the game's pool table.
void CreateCollectivePool();
