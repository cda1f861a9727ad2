#pragma once
// The dealer network of the environment module. What exists so far is what
// the map and the turf map read of it: the world positions of its 81 dealer
// sites, all (0, 0, 0) until the network places them, and which saved
// dealer tip names a site.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/FixedMath.h"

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

// The site's world position (20.12); (0, 0, 0) for a site outside 0-80.
sFixedVector GetDealerSitePosition(int32_t site);
// The index of the first saved dealer tip whose site index is the site; -1
// when none is. Tips come from save data: a site index of 81 or more names
// no site and matches nothing, and a site outside 0-80 has no tip.
int32_t FindFirstDealerTip(int32_t site);
