#include "engine/core/SectorGrid.h"

// Sector data is not streamed yet, so nothing points into the heap.
void FixupWorldSectorData() {}
