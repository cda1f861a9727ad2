/*
 * Runs a chase between a fleeing criminal and a cop, in cars or on foot, as states linked by
 * script callbacks. Launch takes over the criminal, tries to make a cop to match and starts
 * FleeInCar or FleeOnFoot. The handles steer the rest: a valid mVehicle means the criminal flees
 * by car, an empty mCop means one is searched for, and a valid mCopCar means the cop still has a
 * car to leave. ArmWatchers reads all three, so they must be up to date before it is called.
 * Cleanup lets everybody go.
 */
#include "missions/ambient/AmbCriminal.h"

#include "script/runtime/EntityCreation.h"
#include "script/runtime/Location.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kDriverSeat = 0;
constexpr int32_t kNoDefaultDriver = -1;
constexpr uint32_t kKillFlags = 0x40000000u;
constexpr uint32_t kWanderOnFootFlags = 0x60000000u;
constexpr uint32_t kFleeDriveFlags = 0x20006021u;
constexpr uint32_t kChaseFlags = 16;
constexpr int32_t kChaseDistance = 40 * kUnit;
constexpr int32_t kFastDrive = 120;
constexpr uint32_t kReverseManoeuvre = 8;
constexpr uint32_t kReverseFrames = 60;
constexpr int32_t kBailFrames = 30;
// Boats: a cop who sits in one gives no chase.
constexpr int32_t kBoatCategory = 2;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// CreateCopCar takes a point at the exact origin as no usable place.
bool IsOrigin(const sFixedVector& point) { return point.x == 0 && point.y == 0 && point.z == 0; }

}  // namespace

cAmbCriminal::~cAmbCriminal() {
    mCriminal.Reset();
    mVehicle.Reset();
    mCop.Reset();
    mCopCar.Reset();
}

void cAmbCriminal::Launch(const Ped& ped) {
    if (!ped.IsValid()) {
        Cleanup();
        return;
    }
    mCriminal.Assign(ped);
    mVehicle.Assign(ped.GetVehicle());
    mVehicle.SetMoverBit0Inverse(1);
    mCriminal.SetMoverBit0Inverse(1);
    // What the ped was doing before is dropped, so that it does not compete with the flight.
    mCriminal.AbortTasks();
    mActive = 1;
    if (mVehicle.IsValid()) {
        // The cop is made before the state starts, because ArmWatchers picks its callbacks by
        // whether there is one.
        CreateCopCar();
        SetState(MVK_SCRIPT_FN(cAmbCriminal::FleeInCar));
    } else {
        CreateCopOnFoot();
        SetState(MVK_SCRIPT_FN(cAmbCriminal::FleeOnFoot));
    }
}

void cAmbCriminal::CreateCopCar() {
    const sFixedVector behind = mVehicle.GetOffsetPosition({0, -kCopCarBehind, 0});
    // The car is placed only where the player cannot see it appear, and not in water. Returning
    // here leaves mCop empty, so ArmWatchers starts the search for a cop already in the world.
    if (IsPointVisible(behind, kUnit, kPlayer) || IsOrigin(behind) || IsPointInWater(behind)) return;
    ModelRequest model;
    model.Request(kCopCarModel);
    mCopCar.Assign(creation::CreateVehicle(model, kPlayer, kNoDefaultDriver, 0));
    if (mCopCar.IsValid()) {
        mCopCar.SetPosition(behind);
        mCopCar.TurnToFaceEntity(mVehicle);
        mCop.Assign(creation::CreatePedInVehicle(kCopType, mCopCar, kDriverSeat, kPlayer, 0));
        if (!mCop.IsValid()) {
            // A police car nobody drives would stand there for good.
            mCopCar.Delete(0);
        } else {
            mCopCar.SetMoverBit0Inverse(1);
            mCop.SetMoverBit0Inverse(1);
            mCopCar.SetSiren(true);
            mCopCar.DriveToEntity(mCriminal, true, true, kChaseFlags, kChaseDistance, kUnit);
            mCopCar.SetDriveSpeed(kFastDrive);
        }
    }
    // Reached whether or not the car and cop were made, so the request above is always paired with
    // its release.
    model.Release();
}

void cAmbCriminal::CreateCopOnFoot() {
    mCop.Assign(creation::CreatePed(kCopType, 0, kPlayer));
    // Without a cop the event still goes on, and CopScan looks for one.
    if (!mCop.IsValid()) return;
    mCop.SetPosition(mCriminal.GetOffsetPosition({0, -kCopOnFootBehind, 0}));
    mCop.TurnToFaceEntity(mCriminal);
    mCop.SelectWeaponSlot(0);
    mCop.KillTarget(mCriminal, kKillFlags);
    mCop.SetForceRun(true);
    mCop.SetMoverBit0Inverse(1);
}

// Clears everything and arms what the present handles call for. A state that wants more, such as a
// stuck test or a wait, has to add it after this call or lose it.
void cAmbCriminal::ArmWatchers() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    const sCallbackHandle cleanup = MakeCallback(MVK_SCRIPT_FN(cAmbCriminal::Cleanup));
    mCriminal.OnFarFromEntity(player, kAwayDistance, cleanup);
    mCriminal.OnDeath(cleanup);
    // Any change of the player's wanted level ends the event, as do his death and arrest.
    player.OnWantedLevelChanged(cleanup);
    player.OnDeath(cleanup);
    player.OnBusted(cleanup);
    // In a vehicle the ways onward are leaving it and damage to it; on foot it is getting into
    // one. FleeOnFoot and FleeInCar thus hand over to each other.
    if (mVehicle.IsValid()) {
        mCriminal.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cAmbCriminal::FleeOnFoot)));
        mVehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cAmbCriminal::DamagedCrim)));
    } else {
        mCriminal.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAmbCriminal::FleeInCar)));
    }
    if (mCop.IsValid()) {
        const sCallbackHandle outOfRange = MakeCallback(MVK_SCRIPT_FN(cAmbCriminal::CopOutOfRange));
        mCop.OnFarFromEntity(mCriminal, kAwayDistance, outOfRange);
        mCop.OnDeath(outOfRange);
        // The cop leaves his car for a nearby criminal only when the criminal is on foot; while
        // both drive, the chase stays on the road.
        if (!mVehicle.IsValid() && mCopCar.IsValid()) {
            mCop.OnNearEntity(mCriminal, kBailDistance, MakeCallback(MVK_SCRIPT_FN(cAmbCriminal::CopBail)));
        }
    } else {
        WaitFrames(kScanFrames, MakeCallback(MVK_SCRIPT_FN(cAmbCriminal::CopScan)));
    }
}

void cAmbCriminal::FleeInCar() {
    // Entered when the criminal got into a vehicle on foot: that vehicle
    // is the one it flees in.
    if (!mVehicle.IsValid()) mVehicle.Assign(mCriminal.GetVehicle());
    ArmWatchers();
    mVehicle.DriveWander(true, kFleeDriveFlags, kUnit);
    mVehicle.SetDriveSpeed(kFastDrive);
    mVehicle.OnStuck(MakeCallback(MVK_SCRIPT_FN(cAmbCriminal::CarStuck)));
}

void cAmbCriminal::FleeOnFoot() {
    // Reset before ArmWatchers, which would otherwise still arm the callbacks for a criminal in a
    // vehicle.
    mVehicle.Reset();
    ArmWatchers();
    mCriminal.SetForceRun(true);
    mCriminal.Wander(kWanderOnFootFlags);
}

void cAmbCriminal::CarStuck() {
    ArmWatchers();
    // CopBail calls ArmWatchers itself, so the wait below must come after it. The cop gets out
    // here although the criminal is still in the car.
    CopBail();
    mVehicle.Reverse(kReverseManoeuvre, kReverseFrames);
    // Once the 60 frames of reversing are over, FleeInCar gives the drive order again and rearms
    // the stuck test.
    WaitFrames(static_cast<int32_t>(kReverseFrames), MakeCallback(MVK_SCRIPT_FN(cAmbCriminal::FleeInCar)));
}

void cAmbCriminal::DamagedCrim() {
    ArmWatchers();
    // The car is driven on only with health above kBailHealth and no fire; health equal to the
    // limit already means bailing out.
    if (mVehicle.GetHealth() > kBailHealth && !mVehicle.IsOnFire()) {
        // ArmWatchers has just dropped the stuck test that FleeInCar set, so it is put back for
        // the drive that goes on.
        mVehicle.OnStuck(MakeCallback(MVK_SCRIPT_FN(cAmbCriminal::CarStuck)));
        return;
    }
    mVehicle.BringToStop(true);
    WaitFrames(kBailFrames, MakeCallback(MVK_SCRIPT_FN(cAmbCriminal::CrimBail)));
}

// Does not call ArmWatchers: the exit callback armed by DamagedCrim stays, and it leads to
// FleeOnFoot once the criminal is out.
void cAmbCriminal::CrimBail() {
    if (mCop.IsValid()) {
        mCop.OnNearEntity(mCriminal, kBailDistance, MakeCallback(MVK_SCRIPT_FN(cAmbCriminal::CopBail)));
    }
    mCriminal.ExitVehicle(true, false, 1);
}

void cAmbCriminal::CopBail() {
    ArmWatchers();
    // With no car to leave, a call does no more than renew the watchers.
    if (!mCopCar.IsValid()) return;
    mCopCar.BringToStop(true);
    mCop.ExitVehicle(true, false, 1);
    mCop.KillTarget(mCriminal, kKillFlags);
    mCop.SetForceRun(true);
    // The empty handle marks the cop as on foot: a later call returns early, and ArmWatchers arms
    // no further bail.
    mCopCar.Reset();
}

void cAmbCriminal::CopScan() {
    Area area;
    area.SetCentreRadius(mCriminal.GetPosition(), kScanRadius);
    const Ped found = search::FindCopInLocation(area, false, false, true, true);
    area.Clear();
    if (!found.IsValid()) {
        // Only the wait is set again; the other watchers stay armed, since this state does not
        // clear them.
        WaitFrames(kScanFrames, MakeCallback(MVK_SCRIPT_FN(cAmbCriminal::CopScan)));
        return;
    }
    // From here a cop found in the world takes the place of one made at the launch, with his own
    // vehicle if he has one.
    mCop.Assign(found);
    mCopCar.Assign(mCop.GetVehicle());
    if (!mCopCar.IsValid()) {
        mCop.KillTarget(mCriminal, kKillFlags);
        mCop.SetForceRun(true);
    } else if (mCopCar.IsInWater() || mCopCar.GetCategory() == kBoatCategory) {
        mCopCar.Reset();
    } else {
        mCopCar.SetSiren(true);
        mCopCar.DriveToEntity(mCriminal, true, true, kChaseFlags, kChaseDistance, kUnit);
        mCopCar.SetDriveSpeed(kFastDrive);
        mCopCar.SetMoverBit0Inverse(1);
        if (!mVehicle.IsValid()) {
            mCop.OnNearEntity(mCriminal, kBailDistance, MakeCallback(MVK_SCRIPT_FN(cAmbCriminal::CopBail)));
        }
    }
    // ArmWatchers last ran without a cop, so the callbacks it would have set for him are armed
    // here.
    const sCallbackHandle outOfRange = MakeCallback(MVK_SCRIPT_FN(cAmbCriminal::CopOutOfRange));
    mCop.OnFarFromEntity(mCriminal, kAwayDistance, outOfRange);
    mCop.OnDeath(outOfRange);
    mCop.SetMoverBit0Inverse(1);
}

// Also runs when the cop dies. ReleaseCop empties mCop first, so ArmWatchers then starts the
// search for a replacement.
void cAmbCriminal::CopOutOfRange() {
    ClearCallbacks();
    ReleaseCop();
    ArmWatchers();
}

void cAmbCriminal::ReleaseCop() {
    // Only a living cop outside any vehicle is sent wandering, and that must be done before his
    // handle is reset.
    if (!mCopCar.IsValid() && mCop.IsAlive() && !mCop.GetVehicle().IsValid()) mCop.Wander(0);
    mCop.Reset();
    // The siren goes off before the handle is let go, or the car would be left with it sounding.
    if (mCopCar.IsValid()) {
        mCopCar.SetSiren(false);
        mCopCar.Reset();
    }
}

// Resets handles and deletes nothing, so criminal, cop and cars stay in the world when the event
// ends.
void cAmbCriminal::Cleanup() {
    ClearCallbacks();
    mCriminal.Reset();
    mVehicle.Reset();
    ReleaseCop();
    mActive = 0;
}
