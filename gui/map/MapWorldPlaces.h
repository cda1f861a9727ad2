#pragma once
// What the map's lists read of the world scripts' places: the garage
// manager's garages with the two flags that hide their rows, the owned
// safehouses with the car stored in each one's lock-up, and the tables 33
// and 46 of places. The main script's managers answer once the game is
// wired; with none there is no garage, no safehouse and no table entry, and
// no row is hidden.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Seam.h"

// What the map reads of a garage.
struct sMapGarage {
    // The map's rows: 1 listed among the locations, 2 in the garage list.
    static constexpr uint32_t kStateLocation = 1;
    static constexpr uint32_t kStateGarageList = 2;

    uint32_t state = 0;
    uint32_t kind = 0;
    sFixedVector position{};
};

// What the map reads of a safehouse.
struct sMapSafehouse {
    bool owned = false;
    sFixedVector doorPoint{};
};

class iMapWorldPlaces {
public:
    virtual ~iMapWorldPlaces() = default;

    virtual bool IsGarageListHidden() const { return false; }
    virtual bool AreLocationRowsHidden() const { return false; }
    virtual int32_t GarageCount() const { return 0; }
    // A default garage outside 0..count - 1.
    virtual sMapGarage Garage(int32_t /*index*/) const { return {}; }
    // The radar icon of a garage kind; -1 for a kind without one.
    virtual int32_t GarageKindIcon(int32_t /*kind*/) const { return -1; }

    // 0 before the main script's world start makes the safehouses.
    virtual int32_t SafehouseCount() const { return 0; }
    // A default safehouse outside 0..count - 1.
    virtual sMapSafehouse Safehouse(int32_t /*index*/) const { return {}; }
    // The model of the first car stored in the safehouse's lock-up; -1 for
    // none.
    virtual int32_t StoredCarModel(int32_t /*index*/) const { return -1; }

    // An entry of the tables 33 and 46: its text id and world position;
    // false (text id 0, position 0) for an index the table does not hold.
    virtual bool Table33Entry(int32_t /*index*/, int32_t& textId, sFixedVector& position) const {
        return NoEntry(textId, position);
    }
    virtual bool Table46Entry(int32_t /*index*/, int32_t& textId, sFixedVector& position) const {
        return NoEntry(textId, position);
    }

private:
    static bool NoEntry(int32_t& textId, sFixedVector& position) {
        textId = 0;
        position = {0, 0, 0};
        return false;
    }
};

inline iMapWorldPlaces& MapWorldPlaces() { return cSeam<iMapWorldPlaces>::Get(); }
