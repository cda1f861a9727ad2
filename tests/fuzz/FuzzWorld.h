#pragma once
// The world the sector targets load into: the pools, heaps and lists that
// the sector grid and the owners of its blocks use, made once per process,
// and the streaming and queries that the game makes of a sector once it
// has arrived.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/SectorGrid.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzTrace.h"

class cFuzzSeeds;

// Makes the world's pools and lists the first time; the sector grid is
// left without records.
void PrepareFuzzWorld();

// Streams the window of radius cells around the cell in and asks the world
// what the game asks of the sectors there.
void StreamAndVisit(sSectorCell cell, int32_t radius);

// Every record gone, the file dropped, the resource heap empty again.
void ClearFuzzWorld();

// The most inflated sector data that a descriptor's sizes can describe.
inline constexpr size_t kMaxFuzzSectorBytes = 2 * 0x7F * 64;

// A world file in which each cell's descriptor gives it its own compressed
// stream of the sector data (which must fit kMaxFuzzSectorBytes).
struct sFuzzSectorStream {
    sSectorCell cell;
    tFuzzInput data;
};
tFuzzBytes FuzzWorldFile(std::span<const sFuzzSectorStream> sectors);

// The world file installed as "world.bin" in the game's archive, over a
// package of an empty fixed-id table for the resources its sectors ask
// for, for as long as it is held.
class cFuzzWorldPackage {
public:
    explicit cFuzzWorldPackage(tFuzzInput worldFile);

private:
    cFuzzPackage mPackage;
};

// One sector of the given data arrived at the world's cell (70, 50), from a
// world file installed for as long as this is held; what the game logs
// meanwhile is caught. The input fails when that file does not load (what
// names the data in the message). Arrival streams the sector in, and with
// kVisit also asks what StreamAndVisit asks.
class cFuzzOneSectorWorld {
public:
    enum eArrival { kStream, kVisit };
    cFuzzOneSectorWorld(tFuzzInput sectorData, const char* what, eArrival arrival);
    sSectorCell Cell() const { return mCell; }
    const cFuzzTrace& Trace() const { return mTrace; }

private:
    sSectorCell mCell;
    cFuzzWorldPackage mPackage;
    cFuzzTrace mTrace;
};

// The distinct sectors of the sample world, inflated, at most limit of
// them; false when the sample data has no world file.
bool SampleWorldSectors(cFuzzSeeds& seeds, size_t limit, std::vector<tFuzzBytes>& sectors);

// Sector data of twelve blocks, each a u32 length and its bytes, in which
// only the given block holds bytes.
tFuzzBytes FuzzSectorWithBlock(int32_t block, tFuzzInput bytes);

// The given block of inflated sector data; empty where the data ends before
// it or a length runs past the data.
tFuzzInput FuzzSectorBlock(tFuzzInput sector, int32_t block);

// Seeds a sector-block target: the given block of each of the sample
// world's sectors that holds one (at most limit of them), and a table of
// records of recordBytes whose count of 2 runs past its one record. False,
// naming what the sample world lacks, when no sector holds the block.
bool AddSampleBlockSeeds(cFuzzSeeds& seeds, const char* target, int32_t block, size_t recordBytes, size_t limit,
                         const char* lacking);

// How many entities of the type the process list holds.
int32_t CountFuzzEntities(uint32_t list, int32_t typeId);
