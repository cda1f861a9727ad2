/*
 * Parks one locked, untargetable car: Create lets go of any earlier one, sets up the new one and
 * enters a state that does nothing.
 */
#include "missions/odd_jobs/WarehouseCoverCar.h"

#include "script/runtime/EntityCreation.h"

namespace warehouseoj {

void cCoverCar::Create(const ModelRequest& request, const sFixedVector& position, int32_t heading) {
    vehicle.Reset();
    vehicle = creation::CreateVehicle(request, 0, 1, 0);
    // A failed creation ends here, with no state entered.
    if (!vehicle.IsValid()) return;
    vehicle.SetPosition(position);
    vehicle.SetHeading(heading);
    vehicle.SetTargetable(false);
    vehicle.SetDoorsLocked(true);
    vehicle.SetDamagePercent(kDamagePercent);
    vehicle.SetMoverBit0Inverse(1);
    SetState(MVK_SCRIPT_FN(warehouseoj::cCoverCar::NoState));
}

void cCoverCar::NoState() {}

}  // namespace warehouseoj
