#pragma once
// Where the dealer sites stand, as the map and the turf map mark them and
// the dealer commands read them. The environment module's dealer network
// places them and answers once the game is wired; with none every site is
// at the origin, as it is before the network places it.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Seam.h"

class iDealerSites {
public:
    virtual ~iDealerSites() = default;
    // The site's world position (20.12); the origin for a site outside 0-80.
    virtual sFixedVector SitePosition(int32_t /*site*/) const { return {0, 0, 0}; }
};

inline sFixedVector GetDealerSitePosition(int32_t site) { return cSeam<iDealerSites>::Get().SitePosition(site); }
