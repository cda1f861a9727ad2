#include "missions/ambient/AmbTaxi.h"

namespace {

// Let a ped the event steered go about its own business again.
void LetGo(Ped& ped) {
    if (ped.IsAlive()) ped.SetIdle(0, true);
    ped.Reset();
}

}  // namespace

cAmbTaxi::~cAmbTaxi() { ReleaseAll(); }

bool cAmbTaxi::Launch(const Vehicle& vehicle) {
    const Ped found = vehicle.GetDriver(true);
    if (!found.IsValid()) {
        Cleanup();
        return false;
    }
    taxi.Assign(vehicle);
    driver.Assign(found);
    return true;
}

void cAmbTaxi::Cleanup() {
    ClearCallbacks();
    taxi.Reset();
    driver.Reset();
    if (fare.IsAlive() && fare.GetVehicle().IsValid()) fare.ExitVehicle(false, false, 0);
    LetGo(fare);
    LetGo(previousFare);
    awayOnce = 0;
    fareAboard = 0;
    marker.Clear();
}

void cAmbTaxi::ReleaseAll() {
    taxi.Reset();
    driver.Reset();
    fare.Reset();
    previousFare.Reset();
    marker.Clear();
}
