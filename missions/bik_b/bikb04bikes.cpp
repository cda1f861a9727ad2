/*
 * Runs one enemy bike from its trigger point to its clean-up as a small state machine. Start waits
 * for the player and leads to CreateEnemyCar, which builds the bike and its crew and goes straight
 * on to Chase. From there callbacks choose the next state: the pillion's death, fire, the stop
 * area or the rider leaving the bike. The rider's death or his distance from the player ends in
 * Cleanup. The owner sets index, model and target before Start, because the bike may be made at
 * once.
 */
#include "missions/bik_b/bikb04bikes.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"

namespace bikb04 {

namespace {

constexpr int32_t kInfiniteAmmo = -1;
constexpr int32_t kHuntFlagA = 12;
constexpr int32_t kHuntFlagB = 13;
constexpr int32_t kChaseSpeed = 40 * kFixedOne;
constexpr int32_t kRamMode = 16;
constexpr uint32_t kWanderFlags = 0x20006021;
constexpr int32_t kAttachMode = 1;

}  // namespace

void cMissionEnemyCar::Start() {
    const sFixedVector& trigger = kEnemyBikes[Slot(index)].trigger;
    // A player already within 25 units (102400 raw) gets the bike now; otherwise a near-point
    // callback leads to the same state.
    if (IsCloserThan(Player().GetPosition(), trigger, kTriggerRange)) {
        SetState(MVK_SCRIPT_FN(cMissionEnemyCar::CreateEnemyCar));
        return;
    }
    Player().OnNearPoint(trigger, kTriggerRange, MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::CreateEnemyCar)));
}

// Sets the rider's two clean-up watches on entering a state, so the states themselves need not.
// Before he is made, or once he is dead, there is nothing to watch.
void cMissionEnemyCar::OnEnterState() {
    if (!IsUp(rider)) return;
    const sCallbackHandle cleanup = MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToCleanup));
    rider.OnDeath(cleanup);
    rider.OnFarFromEntity(Player(), kFarRange, cleanup);
}

void cMissionEnemyCar::AddBlip() {
    // Does nothing while a blip exists, so repeated calls cannot leave a second marker behind.
    if (blip.IsValid() || !IsUp(rider)) return;
    blip = CreateMarkerOnEntity(rider, kBlipKind, kBlipPulse);
    ConfigureMarker(blip, kEnemyBlip, 0, kFixedOne, 0);
}

void cMissionEnemyCar::ArmGunman(const Ped& ped) const {
    ped.GiveWeapon(kWeapon, kInfiniteAmmo, false);
    ped.SetDropsWeapon(false);
    ped.SetCashDrop(0);
    ped.ClearEnemies();
    ped.SetAIFlag(kHuntFlagA);
    ped.SetAIFlag(kHuntFlagB);
    ped.SetWeaponSkill(kSkill);
    ped.SetAccuracy(kAccuracy);
    ped.SetBurstLength(kBurst);
    ped.SetTargetPriority(0);
    ped.SetMoverBit0Inverse(1);
}

void cMissionEnemyCar::CreateEnemyCar() {
    const sEnemyBikePlace& place = kEnemyBikes[Slot(index)];
    bike = creation::CreateVehicle(model, kFirstPlayer, 1, 0);
    bike.SetPosition(place.spawn);
    bike.SetHeading(place.heading);
    bike.SetColour(kColour);
    bike.SetDriveSpeed(kCruiseSpeed);
    bike.SetHealth(kHealth);
    bike.SetMoverBit0Inverse(1);
    rider = creation::CreatePedInVehicle(kRiderType, bike, 0, kFirstPlayer, 0);
    AddBlip();
    // Without a pillion in the table the handle stays empty, and the later IsUp and IsValid tests
    // skip him.
    if (place.pillion) pillion = creation::CreatePedDefault(kRiderType, kFirstPlayer);
    if (IsUp(rider)) {
        rider.SetPalettes(kPalette, kPalette);
        rider.SetDriveBy(true, false);
        ArmGunman(rider);
    }
    if (IsUp(pillion)) {
        pillion.SetPalettes(kPalette, kPalette);
        // The pillion is made outside any vehicle and fixed to the bike at an offset, which is why
        // Attack and LetGo have to detach him.
        pillion.AttachTo(bike, kPillionSeat, kAttachMode);
        pillion.SetProofs(false, true, false, false, false, false, false, false, false);
        ArmGunman(pillion);
    }
    if (bike.IsValid()) {
        const sShortVector forward = bike.GetForwardVector();
        // The short components are widened to int32_t by the multiplication, so a forward of 4096
        // becomes 81920 without being cut to 16 bits.
        bike.SetVelocity({forward.x * kStartSpeed, forward.y * kStartSpeed, forward.z * kStartSpeed});
    }
    created.Fire();
    SetState(MVK_SCRIPT_FN(cMissionEnemyCar::Chase));
}

void cMissionEnemyCar::Chase() {
    if (IsUp(bike) && target.IsValid()) {
        // Whole units are drawn and then scaled, so a draw of -4 gives an x offset of -16384 raw,
        // to one side of the truck.
        const sFixedVector offset{RandomInt(-5, -3) * kFixedOne, 0, 0};
        bike.DriveToEntityOffset(target, offset, true, false, 0, kChaseSpeed, kFixedOne);
    }
    if (IsUp(pillion)) pillion.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToAttack)));
    if (IsUp(bike)) {
        bike.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToOnFire)));
        // Slots 5 to 7, the three with secondStopArea set in kEnemyBikes, get the second area;
        // slots 0 to 4 get the first.
        if (index > 4) {
            stopArea.SetCentreSize(kSecondStopCentre, kSecondStopHalfSizes);
        } else {
            stopArea.SetCentreSize(kFirstStopCentre, kFirstStopHalfSizes);
        }
        bike.OnEnterArea(stopArea, MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToStopAttacking)));
    }
    if (IsUp(rider)) rider.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToDriverFellOffBike)));
}

void cMissionEnemyCar::Attack() {
    // Validity is enough here: this state follows the pillion's death, so an alive test would
    // leave his body attached.
    if (pillion.IsValid()) pillion.Detach();
    if (!IsUp(bike)) return;
    if (target.IsValid()) bike.DriveToEntity(target, true, false, kRamMode, kChaseSpeed, kFixedOne);
    // Lowers health but never raises it: a bike at 191 drops to 60, one already at 40 keeps 40.
    if (bike.GetHealth() > kRammerHealth) bike.SetHealth(kRammerHealth);
    bike.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToOnFire)));
}

void cMissionEnemyCar::OnFire() {
    if (!IsUp(bike)) return;
    bike.BringToStop(false);
    if (IsUp(rider) && rider.GetVehicle().IsValid()) {
        rider.SetDriveBy(false, false);
        rider.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToDriverFellOffBike)));
    }
    const Vehicle playersVehicle = Player().GetVehicle();
    // With the player on foot there is no vehicle to back away from, and the bike only stops.
    if (playersVehicle.IsValid()) {
        bike.Reverse(ReverseSideTest(playersVehicle, bike) ? 1 : 2, static_cast<uint32_t>(RandomInt(45, 60)));
    }
}

bool cMissionEnemyCar::ReverseSideTest(const Vehicle& playersVehicle, const Vehicle& bike) {
    int32_t heading = bike.GetHeading();
    // Mirrors the heading to turn the same way as the angle below. Zero stays zero: as 360, with
    // an angle of 0, it would give a difference of 360 and the opposite answer.
    if (heading > 0) heading = 360 - heading;
    const sFixedVector at = bike.GetPosition();
    const sFixedVector from = playersVehicle.GetPosition();
    const int32_t y = at.x - from.x;
    const int32_t x = from.y - at.y;
    // The shift and mask leave 0 to 32767, and dividing by 91 turns that into 0 to 360 degrees.
    const int32_t angle = ((FixedAtan2(y, x) >> 1) & 0x7FFF) / 91;
    int32_t difference = heading - angle;
    if (difference < 0) difference += 360;
    // Heading 90 mirrors to 270; with an angle of 100 the difference is 170, so true. Heading 270
    // mirrors to 90, giving -10, wrapped to 350, so false.
    return difference < 180;
}

void cMissionEnemyCar::StopAttacking() {
    if (IsUp(bike)) bike.DriveWander(true, kWanderFlags, kFixedOne);
}

void cMissionEnemyCar::DriverFellOffBike() {
    if (rider.IsValid()) rider.SetHealth(0);
}

void cMissionEnemyCar::SetStateToAttack() { SetState(MVK_SCRIPT_FN(cMissionEnemyCar::Attack)); }
void cMissionEnemyCar::SetStateToOnFire() { SetState(MVK_SCRIPT_FN(cMissionEnemyCar::OnFire)); }
void cMissionEnemyCar::SetStateToStopAttacking() { SetState(MVK_SCRIPT_FN(cMissionEnemyCar::StopAttacking)); }
void cMissionEnemyCar::SetStateToDriverFellOffBike() {
    SetState(MVK_SCRIPT_FN(cMissionEnemyCar::DriverFellOffBike));
}

void cMissionEnemyCar::LetGo(Ped& ped, bool remove) {
    if (!ped.IsValid()) return;
    // Detaching comes first, while the handle still refers to the ped; after Delete or Reset it
    // could not be done.
    if (ped.IsAttached()) ped.Detach();
    if (remove) {
        ped.Delete(0);
    } else {
        ped.Reset();
    }
}

void cMissionEnemyCar::Cleanup(bool remove) {
    // Callbacks go first, so removing the rider cannot call back into this clean-up. For a bike
    // not yet made, this also cancels the wait at its trigger point.
    ClearCallbacks();
    blip.Clear();
    target.Reset();
    LetGo(rider, remove);
    LetGo(pillion, remove);
    if (!bike.IsValid()) return;
    if (remove) {
        bike.Delete(0);
    } else {
        bike.Reset();
    }
}

}  // namespace bikb04
