#pragma once
// The world the shared mission script classes are measured in: a player's
// services, the trigger pools, the group pool and a resident square of
// sectors round the origin, made once per bench program; and a living ped
// that draws nothing.

#include <cstdint>

#include "bench/WorldMemory.h"
#include "engine/core/EntityTriggers.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Collective.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/BaseCam.h"

class cScriptBenchPed : public cPed {
public:
    explicit cScriptBenchPed(const sFixedVector& at) : cPed(0, 0) {
        SetAlive();
        SetPosition(at);
    }
    void Render(const cBaseCam&) override {}
};

// Sectors are made resident every five units out to halfExtent units.
inline void MakeScriptBenchWorld(int32_t halfExtent) {
    static cBenchEntityWorldMemory memory(0);
    static const bool made = [halfExtent] {
        MakePlayerBenchServices();
        ResetDispatcher();
        AreaCallbackPool().Create("AreaCallbacks", kTriggerPoolCapacity, sizeof(sAreaTrigger));
        VicinityCallbackPool().Create("VicinityCallbacks", kTriggerPoolCapacity, sizeof(sDistanceTrigger));
        if (CollectivePool().Capacity() == 0) CreateCollectivePool();
        for (int32_t x = -halfExtent; x <= halfExtent; x += 5) {
            for (int32_t y = -halfExtent; y <= halfExtent; y += 5) {
                SectorGrid().MakeResident(WorldToSector(x * kFixedOne, y * kFixedOne));
            }
        }
        return true;
    }();
    (void)made;
}
