#include "missions/ambient/DealerNetwork.h"

#include "engine/core/ProgressRecord.h"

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

sFixedVector GetDealerSitePosition(int32_t site) { return DealerNetwork().SitePosition(site); }

int32_t FindFirstDealerTip(int32_t site) {
    if (!IsSite(site)) return -1;
    const uint32_t count = GetDealerTipCount();
    for (uint32_t i = 0; i < count; ++i) {
        if (cProgressRecord::GetDealerTip(i).dealerSite == site) return static_cast<int32_t>(i);
    }
    return -1;
}
