#pragma once
// What the map's lists read of the world scripts besides the missions: the
// garages at a point and their icons, and the tables 33 and 46 of places;
// and the answer the map reads them through.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "gui/map/MapWorldPlaces.h"

// The id of the garage at the point: the index of the garage manager's
// garage whose position is the point; -1 for none.
int32_t GetGarageIdAt(const sFixedVector& point);
// Radar icon 116, 5 or 95 for garage kinds 0-2; -1 for other kinds.
int32_t GetGarageKindIcon(int32_t kind);
// An entry of the tables 33 and 46: its text id and world position; false
// (text id 0, position 0) for an index the table does not hold.
bool GetTable33Entry(int32_t index, int32_t& textId, sFixedVector& position);
bool GetTable46Entry(int32_t index, int32_t& textId, sFixedVector& position);

// The map's questions on the garage manager and the safehouse manager of
// the moment. The garage answers make the garage manager when there is none
// yet, as the map's lists always have; the safehouse answers never make the
// safehouse manager, which the main script's world start makes.
class cMapWorldPlacesAnswers final : public iMapWorldPlaces {
public:
    bool IsGarageListHidden() const override;
    bool AreLocationRowsHidden() const override;
    int32_t GarageCount() const override;
    sMapGarage Garage(int32_t index) const override;
    int32_t GarageKindIcon(int32_t kind) const override;
    int32_t SafehouseCount() const override;
    sMapSafehouse Safehouse(int32_t index) const override;
    int32_t StoredCarModel(int32_t index) const override;
    bool Table33Entry(int32_t index, int32_t& textId, sFixedVector& position) const override;
    bool Table46Entry(int32_t index, int32_t& textId, sFixedVector& position) const override;
};
