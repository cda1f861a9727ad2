/*
 * Keeps one table of site positions shared through a single static object and checks the index on
 * reads and writes, so a bad site number reads as the origin and writes nothing.
 */
#include "missions/ambient/DealerNetwork.h"

namespace {

bool IsSite(int32_t site) { return site >= 0 && site < cDealerNetwork::kSiteCount; }

constexpr sFixedVector kNoPosition{0, 0, 0};

}  // namespace

const sFixedVector& cDealerNetwork::SitePosition(int32_t site) const {
    if (!IsSite(site)) return kNoPosition;
    return mSites[static_cast<size_t>(site)];
}

void cDealerNetwork::SetSitePosition(int32_t site, const sFixedVector& position) {
    if (!IsSite(site)) return;
    mSites[static_cast<size_t>(site)] = position;
}

cDealerNetwork& DealerNetwork() {
    static cDealerNetwork network;
    return network;
}

sFixedVector cDealerSitesAnswer::SitePosition(int32_t site) const { return DealerNetwork().SitePosition(site); }
