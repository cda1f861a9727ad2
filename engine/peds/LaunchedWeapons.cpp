/*
 * Turns a shot into something that leaves the ped: a projectile with a start point, a launch
 * vector and a timer, or a report to the scripts. The three throwers share one fire method and
 * supply only the projectile, the sound and whether a vehicle's motion counts. Throw strength is
 * kept in the inventory and read at the moment of firing, so a caller may change it around one
 * shot. The mine launcher also remembers its last mine, and its reload waits on that mine.
 */
#include "engine/peds/LaunchedWeapons.h"

#include <cstdlib>

#include "engine/core/WorldReports.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/Projectiles.h"
#include "engine/world/SimpleMover.h"

static_assert(sizeof(cGrenadeLauncher) <= kWeaponElementSize);
static_assert(sizeof(cMolotovLauncher) <= kWeaponElementSize);
static_assert(sizeof(cFlashBangLauncher) <= kWeaponElementSize);
static_assert(sizeof(cMineLauncher) <= kWeaponElementSize);
static_assert(sizeof(cRocketLauncher) <= kWeaponElementSize);
static_assert(sizeof(cObjectThrowerWeapon) <= kWeaponElementSize);

namespace {

// Things leave the hand 2.0 units above the ped's feet.
constexpr int32_t kHandHeight = 2 * kFixedOne;
constexpr int32_t kPlayerThrowFactor = 32;
constexpr int32_t kPedThrowFactor = 142208;
constexpr int32_t kRocketSpeed = 6;  // x the unit direction, a frame
constexpr int32_t kLaunchTestRadius = kFixedOne / 2;
constexpr int32_t kNearTargetDistance = 204;
constexpr int32_t kLevelTargetHeight = 6143;

constexpr sWeaponSound kGrenadeSound{7, 60, 200};
constexpr sWeaponSound kMolotovSound{8, 100, 1000};
constexpr sWeaponSound kFlashBangSound{7, 100, 1000};
constexpr sWeaponSound kMineSound{7, 100, 1000};
constexpr sWeaponSound kRocketSound{44, 100, 1000};
constexpr sWeaponSound kRocketReloadSound{75, 60, 200};

int32_t gObjectThrowerIcon = kDefaultObjectThrowerIcon;

sFixedVector FacingOf(const cPed& ped) {
    const sShortVector f = ped.GetForward();
    return {f.x, f.y, f.z};
}

sFixedVector Raised(const sFixedVector& at) { return {at.x, at.y, at.z + kHandHeight}; }

// The factor is a plain integer, not 4.12, so nothing is shifted back: a level unit direction of
// 4096 times 6 gives 24576, or 6.0 units a frame.
sFixedVector Times(const sFixedVector& direction, int32_t factor) {
    return {direction.x * factor, direction.y * factor, direction.z * factor};
}

uint8_t OptionOf(const sWeaponControl& control) { return control.projectileOption != 0 ? 1 : 0; }

// A vehicle's velocity as a launch (a frame's move), rounded down to even.
int32_t CarriedMotion(int32_t velocity) {
    // Both the shift and the mask round towards minus infinity: 900 gives 15300 / 256 = 59 and
    // then 58, while -900 gives -60. The product is taken in 64 bits so that a large velocity
    // cannot overflow before the shift.
    return static_cast<int32_t>((int64_t{velocity} * 17) >> 8) & ~1;
}

}  // namespace

int32_t GetThrowStrength(const cPed& ped) {
    const int32_t strength = ped.GetWeaponInventory().GetThrowStrength();
    // A strength of 40 gives 40 * 32 = 1280 for the player and 40 * 142208 / 4096 = 1388 for
    // anyone else; multiplying before dividing keeps the fraction of the factor.
    return IsPlayerTypeId(ped.GetTypeId()) ? strength * kPlayerThrowFactor : strength * kPedThrowFactor / kFixedOne;
}

bool AimExtraWeapon(cPlayer& player, int32_t angle, int32_t parameter) {
    cWeaponInventory& inventory = player.GetWeaponInventory();
    // Slot 0 answers the fist: no second-slot weapon to aim.
    const int32_t slot = inventory.CurrentExtraSlot();
    // Refused before anything is changed, so a false answer leaves the player's heading and
    // strength as they were.
    if (slot == 0 || inventory.GetWeaponInSlot(slot) == nullptr) return false;
    // Wraps the angle into one turn, negative ones too: -0x4000 becomes 0xC000.
    const int32_t heading = angle & 0xFFFF;
    if (player.GetVehicle() == nullptr) player.SetHeading(heading);
    const uint8_t savedStrength = inventory.GetThrowStrength();
    // Only the low byte counts, so 256 becomes 0. The old strength goes back after the shot
    // because the weapon reads the inventory while it fires.
    inventory.SetThrowStrength(static_cast<uint8_t>(parameter & 0xFF));
    player.FireWeaponInDirection({FixedSin(heading), FixedSin(heading + 0x4000), 0}, slot);
    inventory.SetThrowStrength(savedStrength);
    return true;
}

sFixedVector GetLaunchDirection(cPed& ped, bool levelNearHeight) {
    sFixedVector direction = FacingOf(ped);
    if (!IsPlayerTypeId(ped.GetTypeId())) return direction;
    // The target the player's cone holds, the one its guns aim at too.
    const cEntity* target = ped.GetSensorCone().GetTarget();
    if (target == nullptr) return direction;
    const sFixedVector& from = ped.GetPosition();
    const sFixedVector& to = target->GetPosition();
    sFixedVector towards{to.x - from.x, to.y - from.y, to.z - from.z};
    // Height is left out of the sum, so a target straight above or below also falls back to the
    // facing.
    if (std::abs(towards.x) + std::abs(towards.y) <= kNearTargetDistance) return direction;
    // Flattened before the normalising, so the level direction still has full unit length and the
    // rocket keeps its speed.
    if (levelNearHeight && std::abs(towards.z) <= kLevelTargetHeight) towards.z = 0;
    NormaliseVector(direction, towards);
    return direction;
}

int32_t GetObjectThrowerIcon() { return gObjectThrowerIcon; }

void SetObjectThrowerIcon(int32_t icon) { gObjectThrowerIcon = icon; }

void ResetObjectThrowerIcon() { gObjectThrowerIcon = kDefaultObjectThrowerIcon; }

// ===== Thrown weapons =====

void cThrownWeapon::Fire(cPed& ped, cWeaponInventory& /*inventory*/, sWeaponControl& control) {
    PlayFireSound(ped);
    const int64_t s = GetThrowStrength(ped);
    const sFixedVector f = FacingOf(ped);
    // The facing is 4.12 and scales the strength; the rise of twice the
    // strength is the strength's own unit, so a level throw climbs at twice
    // its forward speed.
    sFixedVector launch{static_cast<int32_t>(s * f.x / kFixedOne), static_cast<int32_t>(s * f.y / kFixedOne),
                        static_cast<int32_t>(2 * s + s * f.z / kFixedOne)};
    const cEntity* vehicle = ped.GetVehicle();
    // Added after the strength scaling, so the carried motion is the same for a weak throw and a
    // hard one.
    if (KeepsVehicleMotion() && vehicle != nullptr) {
        const sFixedVector v = GetEntityVelocity(*vehicle);
        launch = {launch.x + CarriedMotion(v.x), launch.y + CarriedMotion(v.y), launch.z + CarriedMotion(v.z)};
    }
    Throw(ped, Raised(vehicle != nullptr ? vehicle->GetPosition() : ped.GetPosition()), launch, control);
}

cBaseProjectile* cGrenadeLauncher::Throw(cPed& ped, const sFixedVector& start, const sFixedVector& launch,
                                         const sWeaponControl& control) {
    // The timer goes through as it is, negative values included; the mine launcher is the one that
    // swaps in a default.
    return new cGrenade(&ped, start, launch, control.projectileTimer, OptionOf(control));
}

void cGrenadeLauncher::PlayFireSound(cPed& ped) { PlayWeaponSound(ped, kGrenadeSound); }

cBaseProjectile* cMolotovLauncher::Throw(cPed& ped, const sFixedVector& start, const sFixedVector& launch,
                                         const sWeaponControl& control) {
    return new cMolotov(&ped, start, launch, control.projectileTimer, OptionOf(control));
}

void cMolotovLauncher::PlayFireSound(cPed& ped) { PlayWeaponSound(ped, kMolotovSound); }

cBaseProjectile* cFlashBangLauncher::Throw(cPed& ped, const sFixedVector& start, const sFixedVector& launch,
                                           const sWeaponControl& control) {
    return new cFlashBang(&ped, start, launch, control.projectileTimer, OptionOf(control));
}

void cFlashBangLauncher::PlayFireSound(cPed& ped) { PlayWeaponSound(ped, kFlashBangSound); }

// ===== The mine launcher =====

void cMineLauncher::Fire(cPed& ped, cWeaponInventory& /*inventory*/, sWeaponControl& control) {
    PlayFireSound(ped);
    // A negative timer stands for the default, while 0 is taken as a real value.
    const int16_t timer = control.projectileTimer < 0 ? cProximityMine::kDefaultTimer : control.projectileTimer;
    mLastMine.Assign(new cProximityMine(&ped, ped.GetPosition(), timer, OptionOf(control)));
}

void cMineLauncher::FillClip() {
    // A mine that is gone, dying or already counting down does not hold the reload up.
    if (const cProximityMine* mine = GetLastMine(); mine != nullptr && !mine->IsDying()) {
        // Just laid: its countdown holds until its layer walks off.
        if (mine->GetTimer() >= cProximityMine::kArmedTimer) {
            // Starts another short reload instead of filling, so the same question is asked again
            // when it runs out.
            SetState(kStateReloading, kTimerStep);
            return;
        }
    }
    mLastMine.Assign(nullptr);
    cBulletBasedWeapon::FillClip();
}

void cMineLauncher::PlayFireSound(cPed& ped) { PlayWeaponSound(ped, kMineSound); }

cProximityMine* cMineLauncher::GetLastMine() const { return mLastMine.Get<cProximityMine>(); }

// ===== The rocket launcher =====

void cRocketLauncher::Fire(cPed& ped, cWeaponInventory& /*inventory*/, sWeaponControl& control) {
    PlayFireSound(ped);
    const sFixedVector direction = GetLaunchDirection(ped, true);
    sFixedVector muzzle = Raised(ped.GetPosition());
    GetMuzzlePosition(muzzle, direction);
    auto* rocket = new cRocket(&ped, muzzle, Times(direction, kRocketSpeed), control.projectileTimer,
                               OptionOf(control));
    // No room for the rocket or its smoke trail: a shot without a rocket.
    if (rocket == nullptr || rocket->IsDying()) return;
    uint32_t flags = collision::kWorldGeometry;
    // The rocket and the sweep below get the same extra flag, so both treat the flagged boxes
    // alike.
    if (control.wideCollision != 0) {
        rocket->AddCollisionFlags(collision::kSkipFlaggedBoxes);
        flags |= collision::kSkipFlaggedBoxes;
    }
    const sFixedVector& at = ped.GetPosition();
    cCollisionWorld& world = CollisionWorld();
    // Sweeps from the ped's own axis to the muzzle, at muzzle height. A wall between the two would
    // otherwise lie behind the rocket from its first frame and not be met.
    if (world.SweepSphere({at.x, at.y, muzzle.z}, muzzle, kLaunchTestRadius, flags)) rocket->OnContact(world.Hit());
}

void cRocketLauncher::PlayFireSound(cPed& ped) { PlayWeaponSound(ped, kRocketSound); }

void cRocketLauncher::PlayReloadSound(cPed& ped) { PlayWeaponSound(ped, kRocketReloadSound); }

// ===== The object thrower =====

void cObjectThrowerWeapon::Fire(cPed& ped, cWeaponInventory& inventory, sWeaponControl& /*control*/) {
    PlayFireSound(ped);
    const sShortVector facing = ped.GetForward();
    sObjectThrownReport report;
    report.facingX = facing.x;
    report.facingY = facing.y;
    // The raw inventory value, without the factors of GetThrowStrength: a script sees 40, not
    // 1280.
    report.strength = inventory.GetThrowStrength();
    WorldReports().ObjectThrown(report);
}
