/*
 * Makes the props and parked cars of an encounter, watches them and lets them go. News travels
 * upwards: an object's process sets its own flag and fires its handle, then the manager finds the
 * flag, clears it, stores the cover group in lastGroup and fires the encounter's handle. The
 * handles carry no data, so the receiver reads lastGroup, and groupDestroyed for destroyed props,
 * during the call. The slots are filled by the Add calls first, then the objects are made, and
 * StartFight() sets health on objects that must exist by then.
 */
#include "missions/ken_a/kena06dressing.h"

#include "script/runtime/EntityCreation.h"
#include "script/runtime/PropCreation.h"

namespace kena06 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kDamagedByPlayer = 1;

bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

// --- cPropDressing ----------------------------------------------------------

void cPropDressing::Create(const sCallbackHandle& damagedBy, const sCallbackHandle& destroyedBy) {
    damagedHandle = damagedBy;
    destroyedHandle = destroyedBy;
    prop = creation::CreateDynamicProp(kind, kFirstPlayer);
    // Setting the class resets the health of these kinds, so it is done here and not later, when
    // StartFight() has given them their fight health.
    if (IsCoverKind(kind)) prop.SetPropClass(kCoverPropClass);
    prop.SetPosition(position, 0, 0);
    prop.SetHeading(heading);
    prop.SetTargetable(false);
    prop.SetMoverBit0Inverse(1);
    // The hook called next does nothing while created is 0, so the flag has to be up first.
    created = 1;
    OnEnterState();
}

void cPropDressing::Release() {
    ClearCallbacks();
    prop.Reset();
}

void cPropDressing::OnEnterState() {
    if (created == 0 || !IsUp(prop)) return;
    prop.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cPropDressing::Damaged)));
    prop.OnDeath(MakeCallback(MVK_SCRIPT_FN(cPropDressing::Dead)));
}

void cPropDressing::Damaged() {
    if (reportsDamage == 0 || !prop.IsValid()) return;
    // A reporting prop counts as lost at 49 or below: from a fight health of 85, a drop to 50 is
    // ignored and a drop to 49 is told.
    if (prop.GetHealth() > kDamagedHealth) return;
    damaged = 1;
    damagedHandle.Fire();
}

void cPropDressing::Dead() {
    ClearCallbacks();
    damaged = 0;
    destroyed = 1;
    // A prop that reports its damage has told of its loss already.
    if (reportsDamage == 0 && !destroyedHandle.FireAndCheckHolder()) return;
    // Reached by reporting props too, for which the fire is skipped. When FireAndCheckHolder()
    // gives false, the method has ended before touching a member again.
    ClearCallbacks();
    prop.Reset();
}

// --- cPropDressingManager ---------------------------------------------------

bool cPropDressingManager::AddProp(int32_t propKind, const sFixedVector& at, int32_t propHeading, int32_t coverGroup,
                                   int32_t destructionsNeeded, bool resetAtFight, bool reportDamage) {
    // With nine props stored count is 9, and a tenth is turned down before anything is written.
    if (count < 0 || count >= kMaxProps) return false;
    cPropDressing& next = props[static_cast<size_t>(count)];
    next.kind = propKind;
    next.position = at;
    next.heading = propHeading;
    next.group = coverGroup;
    next.needed = destructionsNeeded;
    next.healthAtFight = resetAtFight ? 1 : 0;
    next.reportsDamage = reportDamage ? 1 : 0;
    ++count;
    return true;
}

void cPropDressingManager::CreateProps(const sCallbackHandle& damaged, const sCallbackHandle& destroyed) {
    damagedHandle = damaged;
    destroyedHandle = destroyed;
    for (int32_t i = 0; i < Used(); ++i) {
        cPropDressing& prop = props[static_cast<size_t>(i)];
        prop.Create(MakeCallback(MVK_SCRIPT_FN(cPropDressingManager::PropDamaged)),
                    MakeCallback(MVK_SCRIPT_FN(cPropDressingManager::PropDestroyed)));
        // The size table covers groups 0 to 9. A prop of no group (-1) must not index it and keeps
        // its own groupSize.
        if (prop.group >= 0 && prop.group < kGroups) prop.groupSize = groupSize[static_cast<size_t>(prop.group)];
    }
}

void cPropDressingManager::StartFight() {
    for (int32_t i = 0; i < Used(); ++i) {
        cPropDressing& prop = props[static_cast<size_t>(i)];
        if (prop.healthAtFight != 0 && cPropDressing::IsCoverKind(prop.kind)) {
            prop.prop.SetHealth(cPropDressing::kFightHealth);
        }
        // A size of 0 or less switches the group report off: with needed at 0, the next loss in
        // the group makes it -1, and PropDestroyed() never meets the 1 it waits for.
        if (prop.groupSize <= 0) prop.needed = prop.groupSize;
    }
}

void cPropDressingManager::ReleaseAll() {
    for (int32_t i = 0; i < Used(); ++i) props[static_cast<size_t>(i)].Release();
}

void cPropDressingManager::OnEnterState() { HandOutHandles(); }

void cPropDressingManager::HandOutHandles() {
    for (int32_t i = 0; i < Used(); ++i) {
        cPropDressing& prop = props[static_cast<size_t>(i)];
        if (!prop.prop.IsValid()) continue;
        prop.damagedHandle = MakeCallback(MVK_SCRIPT_FN(cPropDressingManager::PropDamaged));
        prop.destroyedHandle = MakeCallback(MVK_SCRIPT_FN(cPropDressingManager::PropDestroyed));
    }
}

void cPropDressingManager::PropDamaged() {
    for (int32_t i = 0; i < Used(); ++i) {
        cPropDressing& prop = props[static_cast<size_t>(i)];
        // The first flagged prop is taken as the one that fired. Its flag is cleared below so that
        // the next report does not find it again.
        if (prop.damaged == 0) continue;
        prop.damaged = 0;
        lastGroup = prop.group;
        break;
    }
    damagedHandle.Fire();
}

void cPropDressingManager::PropDestroyed() {
    // Cleared on every call, because the encounter's handle fires for any single loss; this flag
    // tells it whether the group's cover went with it.
    groupDestroyed = 0;
    for (int32_t i = 0; i < Used(); ++i) {
        cPropDressing& prop = props[static_cast<size_t>(i)];
        if (prop.destroyed == 0) continue;
        prop.destroyed = 0;
        lastGroup = prop.group;
        // Ungrouped props, and groups already counted below 0, leave the counters as they are.
        if (prop.group < 0 || prop.needed < 0) break;
        // With needed at 3 throughout a group, the first loss leaves 2 in its props, the second
        // leaves 1, and the third finds 1 and reports the group.
        if (prop.needed == 1) {
            prop.needed = 0;
            groupDestroyed = 1;
            break;
        }
        // Every destruction counts for the whole group: the prop destroyed
        // at the group's n-th still holds 1 then.
        for (int32_t j = 0; j < Used(); ++j) {
            cPropDressing& other = props[static_cast<size_t>(j)];
            if (other.group == prop.group) --other.needed;
        }
        break;
    }
    destroyedHandle.Fire();
}

// --- cVehicleDressing -------------------------------------------------------

void cVehicleDressing::Create(const sCallbackHandle& deadBy, const sCallbackHandle& fire) {
    deadHandle = deadBy;
    onFireHandle = fire;
    vehicle = creation::CreateVehicle(model, kFirstPlayer, 1, 0);
    vehicle.SetPosition(position, 0, 0);
    vehicle.SetHeading(heading);
    vehicle.SetDamagedBy(kDamagedByPlayer);
    vehicle.SetTargetable(false);
    vehicle.SetMoverBit0Inverse(1);
    created = 1;
    OnEnterState();
}

void cVehicleDressing::Release() {
    // The callbacks go before the handle, so a car left in the world can no longer report a fire
    // or its end.
    ClearCallbacks();
    vehicle.Reset();
}

void cVehicleDressing::OnEnterState() {
    if (created == 0 || !IsUp(vehicle)) return;
    vehicle.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cVehicleDressing::OnFire)));
    vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cVehicleDressing::Dead)));
}

void cVehicleDressing::OnFire() {
    onFire = 1;
    if (reportsFire != 0) onFireHandle.Fire();
}

void cVehicleDressing::Dead() {
    ClearCallbacks();
    dead = 1;
    // A wreck must not be picked by CarOnFire() as the car that has just caught fire.
    onFire = 0;
    if (reportsFire == 0 && !deadHandle.FireAndCheckHolder()) return;
    ClearCallbacks();
    vehicle.Reset();
}

// --- cCarDressingManager ----------------------------------------------------

bool cCarDressingManager::AddCar(bool reportFire, const ModelRequest& request, const sFixedVector& at,
                                 int32_t carHeading, bool firstHealth, bool secondHealth, int32_t coverGroup) {
    if (count < 0 || count >= kMaxCars) return false;
    cVehicleDressing& next = cars[static_cast<size_t>(count)];
    next.reportsFire = reportFire ? 1 : 0;
    // The copy holds its own reference while the car exists.
    if (next.model.GetIndex() != request.GetIndex() || !next.model.IsLoaded()) next.model.Request(request.GetIndex());
    next.position = at;
    next.heading = carHeading;
    next.health80 = firstHealth ? 1 : 0;
    next.health30 = secondHealth ? 1 : 0;
    next.group = coverGroup;
    ++count;
    return true;
}

void cCarDressingManager::CreateCars(const sCallbackHandle& fire, const sCallbackHandle& second) {
    onFireHandle = fire;
    secondHandle = second;
    for (int32_t i = 0; i < Used(); ++i) {
        cVehicleDressing& car = cars[static_cast<size_t>(i)];
        // A car that shields no group reports nothing.
        const sCallbackHandle onFire =
            car.group == kNoCoverGroup ? sCallbackHandle{} : MakeCallback(MVK_SCRIPT_FN(cCarDressingManager::CarOnFire));
        // The empty first handle means that a car's death goes unreported; for the encounter its
        // cover is lost when it burns.
        car.Create({}, onFire);
    }
}

// The order of the two passes matters: a car with both flags is set to 80, then to 30, and enters
// the fight with 30.
void cCarDressingManager::StartFight() {
    for (int32_t i = 0; i < Used(); ++i) {
        const cVehicleDressing& car = cars[static_cast<size_t>(i)];
        if (car.health80 != 0) car.vehicle.SetHealth(kFirstFightHealth);
    }
    for (int32_t i = 0; i < Used(); ++i) {
        const cVehicleDressing& car = cars[static_cast<size_t>(i)];
        if (car.health30 != 0) car.vehicle.SetHealth(kSecondFightHealth);
    }
}

void cCarDressingManager::ReleaseAll() {
    for (int32_t i = 0; i < Used(); ++i) cars[static_cast<size_t>(i)].Release();
}

void cCarDressingManager::OnEnterState() {
    for (int32_t i = 0; i < Used(); ++i) HandOut(cars[static_cast<size_t>(i)]);
}

void cCarDressingManager::HandOut(cVehicleDressing& car) {
    if (!car.vehicle.IsValid()) return;
    car.onFireHandle = MakeCallback(MVK_SCRIPT_FN(cCarDressingManager::CarOnFire));
    // Kept empty, as CreateCars() left it: a renewed state must not start reporting deaths.
    car.deadHandle.Clear();
}

void cCarDressingManager::CarOnFire() {
    for (int32_t i = 0; i < Used(); ++i) {
        cVehicleDressing& car = cars[static_cast<size_t>(i)];
        // One car is dealt with per call; another car on fire keeps its own flag for its own
        // report.
        if (car.onFire == 0) continue;
        car.onFire = 0;
        lastGroup = car.group;
        break;
    }
    onFireHandle.Fire();
}

}  // namespace kena06
