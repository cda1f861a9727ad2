#pragma once
// Every vehicle class of the "Vehicle" entity pool in one include, and the
// two boat kinds, which are their model and type id so far.

#include <cstdint>

#include "engine/vehicles/Bike.h"
#include "engine/vehicles/Boat.h"
#include "engine/vehicles/Bulldozer.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/FireTruck.h"
#include "engine/vehicles/Tank.h"
#include "engine/vehicles/Tanker.h"
#include "engine/world/EntityPools.h"

class cJetSki : public cBoat {
public:
    static constexpr int32_t kTypeId = 42;
    // Null for a model without an information record or a full pool.
    static cJetSki* Create(int32_t model) { return CanBuild(model) ? new cJetSki(model) : nullptr; }

private:
    explicit cJetSki(int32_t model) : cBoat(model, kTypeId) {}
};

class cPoliceBoat : public cBoat {
public:
    static constexpr int32_t kTypeId = 43;
    // Null for a model without an information record or a full pool.
    static cPoliceBoat* Create(int32_t model) { return CanBuild(model) ? new cPoliceBoat(model) : nullptr; }

private:
    explicit cPoliceBoat(int32_t model) : cBoat(model, kTypeId) {}
};

