#pragma once
// The main script's garage manager. What exists so far is what the map
// reads of it: the two flags that hide its rows and its garage list, empty
// until the manager fills it at the world's start; and the vehicle-storage
// slots that the progress record keeps for it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/VehicleHandle.h"

// What the map reads of a garage.
struct sGarageEntry {
    // 1: listed among the locations; 2: listed in the garage list.
    static constexpr uint32_t kStateLocation = 1;
    static constexpr uint32_t kStateGarageList = 2;

    uint32_t state = 0;
    uint32_t kind = 0;  // 0 lock-up, 1 bomb shop, 2 respray shop
    sFixedVector position{};
};

class GarageManager {
public:
    static constexpr int32_t kMaxGarages = 27;

    // 1: the locations list has no garage category row.
    bool IsGarageListHidden() const { return mGarageListHidden != 0; }
    void SetGarageListHidden(bool hidden) { mGarageListHidden = hidden ? 1 : 0; }
    // 1: the locations list shows no garage rows.
    bool AreLocationRowsHidden() const { return mLocationRowsHidden != 0; }
    void SetLocationRowsHidden(bool hidden) { mLocationRowsHidden = hidden ? 1 : 0; }

    int32_t GarageCount() const { return mGarageCount; }
    // Null outside 0..count - 1.
    const sGarageEntry* Garage(int32_t index) const;
    // Refused (false) once 27 garages are held.
    bool AddGarage(const sGarageEntry& entry);
    void ClearGarages() { mGarageCount = 0; }

    // The lock-ups the safehouses switch, each named by its lookup point.
    // What exists so far remembers the switch per point; the manager's
    // garage table and triggers come with the garage scripts.
    static constexpr int32_t kMaxLockupSwitches = 21;
    void SetLockupDisabled(const sFixedVector& point, bool disabled);
    // Every lock-up switched so far is disabled.
    void DisableLockups();
    // False for a point never switched.
    bool IsLockupDisabled(const sFixedVector& point) const;
    void ClearLockupSwitches() { mLockupCount = 0; }

    // The car the player last drove, kept in the world while he is on foot.
    const Vehicle& KeptCar() const { return mKeptCar; }
    void KeepCar(const Vehicle& car) { mKeptCar.Assign(car); }
    void ReleaseKeptCar() { mKeptCar.Reset(); }

private:
    struct sLockupSwitch {
        sFixedVector point{};
        uint8_t disabled = 0;
    };
    std::array<sLockupSwitch, kMaxLockupSwitches> mLockups{};
    int32_t mLockupCount = 0;
    Vehicle mKeptCar;
    std::array<sGarageEntry, kMaxGarages> mGarages{};
    int32_t mGarageCount = 0;
    uint8_t mGarageListHidden = 0;
    uint8_t mLocationRowsHidden = 0;
};

// The main script's garage manager.
GarageManager& GetGarageManager();

// The 21 vehicle-storage slots as the progress record keeps them. Slot
// numbers come from save data and garage look-ups: a slot outside 0-20
// reads as empty, garage 255 and vehicle 127.
inline constexpr int32_t kStorageSlotCount = 21;
inline constexpr uint8_t kStorageNoGarage = 255;
inline constexpr uint8_t kStorageNoVehicle = 127;
uint8_t GetStorageSlotGarage(int32_t slot);
uint8_t GetStorageSlotVehicle(int32_t slot);
