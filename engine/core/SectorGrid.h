#pragma once
// The world's grid of 140 x 100 sectors of 50 units, whose entity lists and
// data stream in around the players.

// Rewrites the sector data's pointers into the resource heap after a
// compaction.
void FixupWorldSectorData();
