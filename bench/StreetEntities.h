#pragma once
// The plain ped and parked car that the benchmarks on the sample city put
// round the start: engine objects with nothing drawn.

#include <cstdint>

#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"

inline constexpr int32_t kBenchCarTypeId = 47;

class cBenchPed : public cPed {
public:
    cBenchPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class cBenchCar : public cVehicle {
public:
    cBenchCar() : cVehicle(4, 0, kBenchCarTypeId) {}
    void Render(const cBaseCam&) override {}
};
