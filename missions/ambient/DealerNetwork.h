#pragma once
// The dealer network of the environment module. What exists so far is what
// the map and the turf map read of it: the world positions of its 81 dealer
// sites, all (0, 0, 0) until the network places them, and which saved
// dealer tip names a site.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DealerSites.h"

class cDealerNetwork {
public:
    static constexpr int32_t kSiteCount = 81;

    // (0, 0, 0) for a site outside 0-80.
    const sFixedVector& SitePosition(int32_t site) const;
    // A site outside 0-80 is ignored.
    void SetSitePosition(int32_t site, const sFixedVector& position);
    void ClearSites() { mSites = {}; }

private:
    std::array<sFixedVector, kSiteCount> mSites{};
};

// The environment module's dealer network.
cDealerNetwork& DealerNetwork();

// What the map reads of the network.
class cDealerSitesAnswer final : public iDealerSites {
public:
    sFixedVector SitePosition(int32_t site) const override;
};
