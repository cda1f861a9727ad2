#pragma once
// The prop data the prop benchmarks load: model-less unit-box definitions
// of class 1, a fixed class 0 and a breakable class 1 of 2 units' mass
// freed by a force of 1.0; and the world the prop benchmarks run in.

#include <cstdint>
#include <vector>

#include "bench/WorldMemory.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/peds/Player.h"
#include "engine/world/CollisionData.h"
#include "engine/world/PropManager.h"

namespace prop_bench {

inline void Put16(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void LoadPropData(int32_t definitionCount) {
    constexpr uint32_t kEndWord = 0xDEADBEEF;
    constexpr int32_t kOne = 4096;
    std::vector<uint8_t> definitions;
    for (int32_t i = 0; i < definitionCount; ++i) {
        Put16(definitions, 0xFFFF);
        Put16(definitions, 0);
        Put16(definitions, 0);
        definitions.push_back(1);
        definitions.push_back(1);
        for (const uint32_t word : {1u, 0u, 0u, 0u, 4096u, 4096u, 4096u}) Put32(definitions, word);
    }
    Put32(definitions, kEndWord);
    std::vector<uint8_t> classes(kPropClassTableBytes, 0);
    classes[2] = 100;
    classes[9] = 0xF0;  // mass -4096
    uint8_t* row = classes.data() + kPropClassRowBytes;
    row[0] = 2;
    row[1] = 11;
    row[2] = 20;
    row[3] = 1;
    row[4] = 1;
    WriteLittleEndian16(row + 8, 2 * kOne);
    WriteLittleEndian16(row + 10, 0xFFFF);
    WriteLittleEndian16(row + 12, kOne);
    PropManager().LoadPropData(definitions, classes);
}

// The bench memory and player services, the prop data of definitionCount
// definitions and the nine sectors round the origin streamed in; every
// prop, player and sector gone again afterwards.
class cPropBenchWorld {
public:
    explicit cPropBenchWorld(int32_t definitionCount) {
        static cBenchWorldMemory memory;
        MakePlayerBenchServices();
        LoadPropData(definitionCount);
        mCentre = WorldToSector(0, 0);
        SectorGrid().MarkWindow(mCentre, 1);
        SectorGrid().StreamStep(false);
    }
    ~cPropBenchWorld() {
        ProcessLists().ClearProcessLists();
        PropCollisionList().Clear();
        DestroyPlayers();
        SectorGrid().UnmarkWindow(mCentre, 1);
        SectorGrid().ResetSectors();
        PropManager().Reset();
    }
    cPropBenchWorld(const cPropBenchWorld&) = delete;
    cPropBenchWorld& operator=(const cPropBenchWorld&) = delete;

protected:
    sSectorCell mCentre{};
};

}  // namespace prop_bench
