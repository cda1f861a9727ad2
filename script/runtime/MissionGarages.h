#pragma once
// What the mission commands ask of the garages: their locks, doors and
// services, the watch on a mission garage and the nearest service point.
// The main script's garage manager answers once the game is wired; with
// none nothing is locked, watched or found.

#include <cstdint>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Seam.h"
#include "script/runtime/Location.h"
#include "script/runtime/VehicleHandle.h"

class iMissionGarages {
public:
    virtual ~iMissionGarages() = default;
    virtual void LockMissionGarages() {}
    virtual void SetServicesDisabled(bool /*respray*/, bool /*bomb*/) {}
    virtual void SetServicesFree(uint8_t /*respray*/, uint8_t /*bomb*/) {}
    // True when a mission garage near the point took the lock.
    virtual bool SetMissionGarageLocked(const sFixedVector& /*point*/, bool /*locked*/) { return false; }
    virtual void SetDoorNear(const sFixedVector& /*point*/, bool /*open*/) {}
    // True when a mission garage near the point watches for the vehicle.
    virtual bool WatchMissionGarage(const sFixedVector& /*point*/, const sCallbackHandle& /*parked*/,
                                    const Vehicle& /*expected*/, const sCallbackHandle& /*entering*/) {
        return false;
    }
    // Invalid when no mission garage stands near the point.
    virtual Marker GetMissionGarageMarker(const sFixedVector& /*point*/) const { return Marker(); }
    virtual bool GetNearestServicePoint(const sFixedVector& /*point*/, bool /*respray*/, bool /*bomb*/,
                                        sFixedVector& /*outPosition*/) const {
        return false;
    }
    virtual bool IsControllingPlayer() const { return false; }
    virtual bool IsResprayRunning() const { return false; }
    virtual void SetNearestBlips(bool /*lockup*/, bool /*respray*/, bool /*bomb*/) {}
    // The car the car preserver keeps; an empty handle lets the kept car go.
    virtual void SetPreservedCar(const Vehicle& /*vehicle*/) {}
};

inline iMissionGarages& MissionGarages() { return cSeam<iMissionGarages>::Get(); }
