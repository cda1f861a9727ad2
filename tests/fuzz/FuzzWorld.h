#pragma once
// The world the sector targets load into: the pools, heaps and lists that
// the sector grid and the owners of its blocks use, made once per process,
// and the streaming and queries that the game makes of a sector once it
// has arrived.

#include "engine/core/SectorGrid.h"

// Makes the world's pools and lists the first time; the sector grid is
// left without records.
void PrepareFuzzWorld();

// Streams the window of radius cells around the cell in and asks the world
// what the game asks of the sectors there.
void StreamAndVisit(sSectorCell cell, int32_t radius);

// Every record gone, the file dropped, the resource heap empty again.
void ClearFuzzWorld();
