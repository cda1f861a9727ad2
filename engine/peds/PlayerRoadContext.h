#pragma once
// The road links and nearby-entity trackers around a player, used for spawn
// points and obstacle queries. The trackers come with the road network's
// player context; until then it tracks nothing and counts its resets and
// updates.

#include <cstdint>

class cEntity;

class cPlayerRoadContext {
public:
    void Reset() { ++mResets; }
    void Update(const cEntity& /*player*/) { ++mUpdates; }
    // The nearest tracked ped; none until the trackers exist.
    cEntity* NearestPed() const { return nullptr; }

    uint32_t Resets() const { return mResets; }
    uint32_t Updates() const { return mUpdates; }

private:
    uint32_t mResets = 0;
    uint32_t mUpdates = 0;
};
