/*
 * Answers the map's place queries from public flags and vectors that a test fills directly. The
 * overrides read them at each call, so a change shows at the next query without registering again.
 */
#pragma once
// The garages and safehouses a map test lists, in place of the main
// script's managers; registered for its lifetime.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/foundation/Seam.h"
#include "gui/map/MapWorldPlaces.h"

class cMapWorldPlacesDouble final : public iMapWorldPlaces {
public:
    // Any garage kind's icon.
    static constexpr int32_t kGarageIcon = 5;

    bool IsGarageListHidden() const override { return garageListHidden; }
    bool AreLocationRowsHidden() const override { return locationRowsHidden; }
    int32_t GarageCount() const override { return static_cast<int32_t>(garages.size()); }
    // With two garages, indices 0 and 1 give entries; -1 and 2 give a value-initialised one. The
    // sign test must precede the cast, which would turn -1 into a huge index.
    sMapGarage Garage(int32_t index) const override {
        return index >= 0 && index < GarageCount() ? garages[static_cast<size_t>(index)] : sMapGarage{};
    }
    int32_t GarageKindIcon(int32_t /*kind*/) const override { return kGarageIcon; }
    int32_t SafehouseCount() const override { return static_cast<int32_t>(safehouses.size()); }
    sMapSafehouse Safehouse(int32_t index) const override {
        return index >= 0 && index < SafehouseCount() ? safehouses[static_cast<size_t>(index)] : sMapSafehouse{};
    }

    bool garageListHidden = false;
    bool locationRowsHidden = false;
    std::vector<sMapGarage> garages;
    std::vector<sMapSafehouse> safehouses;

private:
    // Kept last: members are built in declaration order and destroyed in reverse, so the
    // registration begins after the vectors exist and ends before they go.
    cSeamRegistration<iMapWorldPlaces> mRegistration{*this};
};
