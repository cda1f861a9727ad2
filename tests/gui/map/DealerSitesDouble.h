#pragma once
// The dealer sites a map test places, in place of the environment module's
// network; registered for its lifetime.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Seam.h"
#include "gui/map/MapLists.h"
#include "script/runtime/DealerSites.h"

class cDealerSitesDouble final : public iDealerSites {
public:
    sFixedVector SitePosition(int32_t site) const override {
        if (site < 0 || site >= Gui::kDealerSiteCount) return {0, 0, 0};
        return positions[static_cast<size_t>(site)];
    }
    void Place(int32_t site, const sFixedVector& at) { positions.at(static_cast<size_t>(site)) = at; }

    std::array<sFixedVector, Gui::kDealerSiteCount> positions{};

private:
    cSeamRegistration<iDealerSites> mRegistration{*this};
};
