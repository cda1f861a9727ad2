#include "engine/peds/LaunchedWeapons.h"

#include <algorithm>
#include <cstdlib>

#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/Projectiles.h"

namespace {

constexpr int32_t kRocketLauncherType = 17;
constexpr int32_t kGrenadeLauncherType = 20;
constexpr int32_t kMolotovLauncherType = 21;
constexpr int32_t kFlashBangLauncherType = 22;
constexpr int32_t kMineLauncherType = 23;

// Things leave the hand 2.0 units above the ped's feet.
constexpr int32_t kHandHeight = 2 * kFixedOne;
// The player's throw strength counts 32 a point, anyone else's 34.72.
constexpr int32_t kPlayerThrowFactor = 32;
constexpr int32_t kPedThrowFactor = 142208;
constexpr int32_t kRocketMuzzleAhead = 6144;  // 1.5
constexpr int32_t kRocketSpeed = 6;            // x the unit direction, a frame
constexpr int32_t kTazerSpeed = 10240;         // 2.5 x the unit direction
constexpr int32_t kLaunchTestRadius = kFixedOne / 2;

sFixedVector FacingOf(const cPed& ped) {
    const sShortVector f = ped.GetForward();
    return {f.x, f.y, f.z};
}

// The player aims at a lock-on target more than 204 away (x and y
// distances summed); the rocket flies level at one no more than about 1.5
// units higher or lower. Anyone else fires where it faces.
constexpr int32_t kNearTargetDistance = 204;
constexpr int32_t kLevelTargetHeight = 6143;

sFixedVector AimOf(const cPed& ped, bool levelWhenClose) {
    sFixedVector direction = FacingOf(ped);
    if (ped.GetTypeId() != cPlayer::kTypeId) return direction;
    const cEntity* target = static_cast<const cPlayer&>(ped).GetLockOnTarget();
    if (target == nullptr) return direction;
    const sFixedVector& from = ped.GetPosition();
    const sFixedVector& to = target->GetPosition();
    sFixedVector towards{to.x - from.x, to.y - from.y, to.z - from.z};
    if (std::abs(towards.x) + std::abs(towards.y) <= kNearTargetDistance) return direction;
    if (levelWhenClose && std::abs(towards.z) <= kLevelTargetHeight) towards.z = 0;
    NormaliseVector(direction, towards);
    return direction;
}

sFixedVector Raised(const sFixedVector& at) { return {at.x, at.y, at.z + kHandHeight}; }

sFixedVector Along(const sFixedVector& direction, int32_t factor) {
    return {static_cast<int32_t>((int64_t{direction.x} * factor) >> 12),
            static_cast<int32_t>((int64_t{direction.y} * factor) >> 12),
            static_cast<int32_t>((int64_t{direction.z} * factor) >> 12)};
}

int32_t ThrowStrength(const cPed& ped) {
    const int32_t strength = ped.GetWeaponInventory().GetThrowStrength();
    return ped.GetTypeId() == cPlayer::kTypeId ? strength * kPlayerThrowFactor : strength * kPedThrowFactor / kFixedOne;
}

// Forward with the facing and up by twice the strength: the 2 s of the
// throw's rise is in the launch's own units, like the facing's share.
void Throw(int32_t type, cPed& ped, const sWeaponControl& control) {
    const int32_t s = ThrowStrength(ped);
    const sFixedVector f = FacingOf(ped);
    sFixedVector launch{static_cast<int32_t>(int64_t{s} * f.x / kFixedOne),
                        static_cast<int32_t>(int64_t{s} * f.y / kFixedOne),
                        2 * s + static_cast<int32_t>(int64_t{s} * f.z / kFixedOne)};
    const cEntity* vehicle = ped.GetVehicle();
    if (type == kMolotovLauncherType && vehicle != nullptr) {
        const sFixedVector v = GetEntityVelocity(*vehicle);
        // The bottle keeps the car's motion, rounded down to even.
        const auto carried = [](int32_t c) { return (c * 17 / 256) & ~1; };
        launch = {launch.x + carried(v.x), launch.y + carried(v.y), launch.z + carried(v.z)};
    }
    const sFixedVector start = Raised(vehicle != nullptr ? vehicle->GetPosition() : ped.GetPosition());
    const auto playerFlag = static_cast<uint8_t>(control.projectileOption != 0 ? 1 : 0);
    switch (type) {
        case kGrenadeLauncherType: new cGrenade(&ped, start, launch, control.projectileTimer, playerFlag); break;
        case kMolotovLauncherType: new cMolotov(&ped, start, launch, control.projectileTimer, playerFlag); break;
        default: new cFlashBang(&ped, start, launch, control.projectileTimer, playerFlag); break;
    }
}

// A rocket whose muzzle lies inside a wall meets the wall at once.
void FireRocket(cPed& ped, const sWeaponControl& control) {
    const sFixedVector direction = AimOf(ped, true);
    const sFixedVector hand = Raised(ped.GetPosition());
    const sFixedVector ahead = Along(direction, kRocketMuzzleAhead);
    const sFixedVector muzzle{hand.x + ahead.x, hand.y + ahead.y, hand.z + ahead.z};
    auto* rocket = new cRocket(&ped, muzzle, Along(direction, kRocketSpeed * kFixedOne), control.projectileTimer,
                               static_cast<uint8_t>(control.projectileOption != 0 ? 1 : 0));
    if (rocket == nullptr) return;
    uint32_t flags = collision::kWorldGeometry;
    if (control.wideCollision != 0) {
        rocket->AddCollisionFlags(collision::kSkipFlaggedBoxes);
        flags |= collision::kSkipFlaggedBoxes;
    }
    cCollisionWorld& world = CollisionWorld();
    if (world.SweepSphere(hand, muzzle, kLaunchTestRadius, flags)) rocket->OnContact(world.Hit());
}

}  // namespace

void cLaunchedWeapon::Use(cPed& ped, cWeaponInventory&, sWeaponControl& control) {
    if (GetState() != kStateReady) return;
    if (control.blank == 0) {
        if (mAmmo == 0) {
            PlayEmptySound(ped);
            SetState(kStateEmptyPause);
            return;
        }
        if (mAmmo > 0) --mAmmo;
        PlayFireSound(ped);
        Launch(ped, control);
    }
    SetState(kStateFired);
}

void cLaunchedWeapon::Launch(cPed& ped, const sWeaponControl& control) {
    switch (const int32_t type = GetWeaponType()) {
        case kGrenadeLauncherType:
        case kMolotovLauncherType:
        case kFlashBangLauncherType: Throw(type, ped, control); break;
        case kMineLauncherType:
            new cProximityMine(&ped, ped.GetPosition(), control.projectileTimer,
                               static_cast<uint8_t>(control.projectileOption != 0 ? 1 : 0));
            break;
        case kRocketLauncherType: FireRocket(ped, control); break;
        default: break;
    }
}

void cLaunchedWeapon::AddAmmo(int32_t count) {
    if (count < 0) {
        mAmmo = kUnlimitedAmmo;
        return;
    }
    // Types without ammunition have a maximum of -1 and so stay unlimited.
    const int32_t ammo = std::min(mAmmo + count, GetWeaponInfo(GetWeaponType()).maxAmmo);
    mAmmo = static_cast<int16_t>(std::max(ammo, kUnlimitedAmmo));
}

cVehicleBomb::cVehicleBomb(cVehicle& vehicle) : cLaunchedWeapon(kUnlimitedAmmo) { mVehicle.Assign(&vehicle); }

cVehicle* cVehicleBomb::GetVehicle() const { return mVehicle.Get<cVehicle>(); }

void cTazer::Launch(cPed& ped, const sWeaponControl&) {
    mCartridge.Assign(new cTazerCartridge(&ped, Raised(ped.GetPosition()), Along(AimOf(ped, false), kTazerSpeed)));
}

cPed* cTazer::GetVictim() const { return mVictim.Get<cPed>(); }

void cTazer::SetVictim(cPed* victim) { mVictim.Assign(victim); }
