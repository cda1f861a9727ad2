/*
 * Sets up and winds down pursuit cars and loose barrels. A chase car hands the making of its
 * vehicle and crew to the library car it wraps, while a barrel arms two callbacks that both end in
 * its release.
 */
#include "missions/hes/hesa02cars.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/PropCreation.h"

namespace hesa02 {

namespace {
constexpr int32_t kFirstPlayer = 0;
}  // namespace

// --- cChaseCar --------------------------------------------------------------

cChaseCar::~cChaseCar() {
    if (model.GetResourceId() != kNoResourceId) model.Release();
}

void cChaseCar::StartChaseCar(const ModelRequest& request) {
    // A repeated start with the same, already loaded model skips the request.
    if (model.GetIndex() != request.GetIndex() || !model.IsLoaded()) model.Request(request.GetIndex());
    copCar.StartAutoCreate(model.GetIndex(), kCrewType, kPlacement, 0, kRecreateFrames, 0);
    copCar.createEnabled = {1, 1};
    // One weapon for the car's crew, drawn once: the stored settings reach
    // the cops the car takes on later, and the live ones at once.
    const int32_t weapon = RandomInt(0, 2) != 0 ? kWeaponA : kWeaponB;
    // A nonzero draw gives both cops weapon 5, zero gives both weapon 8.
    for (cPretendCop* cop : {&copCar.driverCop, &copCar.secondCop}) {
        cop->SetBurstLength(kBurstLength);
        cop->SetAccuracy(kAccuracy);
        cop->SetWeapon(weapon);
    }
}

void cChaseCar::Dismiss() {
    copCar.ClearCallbacks();
    if (copCar.IsCarAlive()) copCar.vehicle.SetPoliceLevel(0);
    copCar.Dismiss();
}

// --- cBarrel ----------------------------------------------------------------

void cBarrel::SetUpBarrel(int32_t barrelIndex) {
    // Set before BarrelPoint() is used, which looks the point up by index without a range check: 0
    // to 2 only.
    index = barrelIndex;
    barrel.Assign(creation::CreateDynamicProp(kPropClass, kFirstPlayer));
    if (barrel.IsValid()) {
        barrel.SetPosition(BarrelPoint(), 0, 0);
        barrel.SetTargetable(false);
        barrel.SetActive(true);
    }
    SetState(MVK_SCRIPT_FN(cBarrel::CheckBarrel));
}

void cBarrel::CheckBarrel() {
    if (!barrel.IsValid() || !barrel.IsAlive()) return;
    // Distance is measured from the fixed table point, so slow nudges add up. Whichever callback
    // comes first leads to ReleaseBarrel, which clears the other.
    barrel.OnFarFromPoint(BarrelPoint(), kMovedRadius, MakeCallback(MVK_SCRIPT_FN(cBarrel::ReleaseBarrel)));
    barrel.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBarrel::ReleaseBarrel)));
}

void cBarrel::ReleaseBarrel() {
    ClearCallbacks();
    if (barrel.IsValid()) barrel.Reset();
}

}  // namespace hesa02
