/*
 * Builds and takes down the scenes described in the header. Scenes without a vehicle are made
 * directly in Setup; the others request a model there and build in StartSetup, once it has loaded.
 * Teardown has to work at either stage, so it cancels the pending callback and then handles
 * whatever was made, skipping empty handles. Release gives up a handle and leaves the object in
 * the world, while the blockade's Remove methods delete theirs.
 */
#include "missions/ambient/PreMissionSetups.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PropCreation.h"

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUpright = 1;
constexpr int32_t kDriverNone = 0;
constexpr int32_t kBlockadePedType = 10;
constexpr int32_t kCopAnimA = 1;
constexpr int32_t kCopAnimB = 234;
constexpr int32_t kCopAnimCount = 1;

void Release(Entity& entity) {
    if (entity.IsValid()) entity.Reset();
}

// The model must already be loaded, which is why the callers sit in StartSetup or are called from
// it. The caller keeps the returned handle and lets it go.
Vehicle MakeCar(const ModelRequest& model, const sFixedVector& position, int32_t heading) {
    Vehicle car = creation::CreateVehicle(model, kPlayer, kDriverNone, 0);
    car.SetPosition(position, 0, kUpright);
    car.SetHeading(heading);
    return car;
}

}  // namespace

// Made as one prop class and then switched to another before it is placed. The caller holds the
// result.
DynamicProp CreateCrate(const sFixedVector& position, int32_t heading) {
    DynamicProp crate = creation::CreateDynamicProp(kCrateMadeClass, kPlayer);
    crate.SetPropClass(kCrateClass);
    crate.SetPosition(position, 0, kUpright);
    crate.SetHeading(heading);
    crate.SetHealth(kCrateHealth);
    crate.SetMoverBit0Inverse(1);
    return crate;
}

// --- crates ---

void cJAO_B03_CRATES::Setup() {
    for (size_t n = 0; n < crates.size(); ++n) crates[n] = CreateCrate(kCrates[n].position, kCrates[n].heading);
}

void cJAO_B03_CRATES::Teardown() {
    for (DynamicProp& crate : crates) Release(crate);
}

// --- parked cars with crates ---

void cKEN_A09_PRE_MISSION_SETUP::Setup() {
    // StartSetup reads this copy by slot number, so it is filled before the model is requested.
    colours = kColours;
    carModel.Request(kCarModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKEN_A09_PRE_MISSION_SETUP::StartSetup)));
}

void cKEN_A09_PRE_MISSION_SETUP::StartSetup() {
    ClearCallbacks();
    EnterState("cKEN_A09_PRE_MISSION_SETUP::StartSetup");
    for (size_t n = 0; n < slots.size(); ++n) {
        cKEN_A09_Pre_Mission_Setup& slot = slots[n];
        slot.car = MakeCar(carModel, kSlots[n].car.position, kSlots[n].car.heading);
        slot.car.SetColour(colours[n]);
        slot.car.SetDoorsLocked(true);
        slot.car.SetMoverBit0Inverse(1);
        // The crate's place is a world position of its own, not an offset from the car, and its
        // heading is 0.
        slot.crate = CreateCrate(kSlots[n].crate, 0);
    }
}

void cKEN_A09_PRE_MISSION_SETUP::Teardown() {
    // A teardown before the models came in builds nothing later.
    ClearCallbacks();
    carModel.Release();
    for (cKEN_A09_Pre_Mission_Setup& slot : slots) {
        Release(slot.car);
        Release(slot.crate);
    }
}

// --- the vehicle with its props ---

void cZHO_B03_PRE_MISSION_SETUP::Setup() {
    carModel.Request(kCarModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cZHO_B03_PRE_MISSION_SETUP::StartSetup)));
}

void cZHO_B03_PRE_MISSION_SETUP::StartSetup() {
    ClearCallbacks();
    EnterState("cZHO_B03_PRE_MISSION_SETUP::StartSetup");
    scene.car = MakeCar(carModel, kCarPosition, 0);
    scene.car.SetColour(kColour);
    scene.car.SetMoverBit0Inverse(1);
    scene.prop1 = creation::CreateDynamicProp(kProp1Class, kPlayer);
    scene.prop2 = creation::CreateDynamicProp(kProp2Class, kPlayer);
    // The props form a chain: prop1 hangs on the car and prop2 on prop1. Both must exist first,
    // and prop1 is attached before prop2 is hung on it.
    scene.prop1.AttachTo(scene.car, kProp1Offset, kAttachMode);
    scene.prop2.AttachTo(scene.prop1, kProp2Offset, kAttachMode);
}

void cZHO_B03_PRE_MISSION_SETUP::Teardown() {
    // A teardown before the models came in builds nothing later.
    ClearCallbacks();
    carModel.Release();
    Release(scene.car);
    Release(scene.prop1);
    Release(scene.prop2);
}

// --- the blockade ---

void cXinCop::Place(const sScenePlace& place) {
    ped = creation::CreatePedDefault(kBlockadePedType, kPlayer);
    ped.SetPosition(place.position, kUpright);
    ped.SetHeading(place.heading);
    ped.SetMoverBit0Inverse(1);
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cXinCop::Dead)));
    // The second roll is made only when the first gives 0. Rolls of 0 and 0 give an animated,
    // crouching officer, 0 and 1 an animated one left standing, and a first roll of 1 leaves him
    // as placed.
    if (RandomInt(0, 2) == 0 && ped.IsValid()) {
        ped.PlayAnimation(kCopAnimA, kCopAnimB, kCopAnimCount);
        if (RandomInt(0, 2) == 0) ped.CrouchOrStand(true);
    }
}

void cXinCop::Dead() {
    ClearCallbacks();
    EnterState("cXinCop::Dead");
    // With the handle emptied, a later Remove finds nothing to delete, and the dead officer stays
    // in the world.
    Release(ped);
}

void cXinCop::Remove() {
    ClearCallbacks();
    if (ped.IsValid()) ped.Delete(0);
}

void cXinCopCar::Place(const ModelRequest& model, const sScenePlace& place) {
    car = MakeCar(model, place.position, place.heading);
    car.SetMoverBit0Inverse(1);
    car.SetSiren(true);
    car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cXinCopCar::Dead)));
}

void cXinCopCar::Dead() {
    ClearCallbacks();
    EnterState("cXinCopCar::Dead");
    if (!car.IsValid()) return;
    // The siren is switched off while the handle still refers to the car; after Reset it could no
    // longer be reached.
    car.SetSiren(false);
    car.Reset();
}

void cXinCopCar::Remove() {
    ClearCallbacks();
    if (car.IsValid()) car.Delete(0);
}

void cCOP_BLOCKADE::Setup() {
    carModel.Request(kCarModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cCOP_BLOCKADE::StartSetup)));
}

void cCOP_BLOCKADE::StartSetup() {
    ClearCallbacks();
    EnterState("cCOP_BLOCKADE::StartSetup");
    // The officers wait for the car's model too, so the whole blockade appears together.
    for (size_t n = 0; n < officers.size(); ++n) officers[n].Place(kOfficers[n]);
    car.Place(carModel, kCar);
}

void cCOP_BLOCKADE::Teardown() {
    // A teardown before the models came in builds nothing later.
    ClearCallbacks();
    for (cXinCop& officer : officers) officer.Remove();
    car.Remove();
}

// --- the training dummy ---

void cXIN_TRAININGDUMMY::Setup() {
    DynamicProp& dummy = trainee.dummy;
    dummy = creation::CreateDynamicProp(kDummyClass, kPlayer);
    dummy.SetPosition(kPosition, 0, kUpright);
    dummy.SetHeading(0);
    dummy.SetMoverBit0Inverse(1);
    dummy.SetStateTopFlag(false);
    // All nine proof flags are set, unlike the hidden packages, which are meant to be destroyed.
    dummy.SetProofs(true, true, true, true, true, true, true, true, true);
}

void cXIN_TRAININGDUMMY::Teardown() {
    trainee.ClearCallbacks();
    Release(trainee.dummy);
}
