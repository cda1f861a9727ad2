/*
 * Turns the use of a gun into bullets, and a bullet into one victim or a hit on the world. UseWith
 * checks the state and the ammunition, spends a cartridge and calls the gun's Fire. The bullet
 * guns fill an sBulletShot there and pass it to FireBullet, while the sniper rifle picks its
 * victim under the camera itself. FireBullet adds spread, finds the muzzle, lets the world shorten
 * the range and then scans for a victim, in that order. Distances and directions are 4.12 fixed
 * point, and squared distances are kept in 64 bits.
 */
#include "engine/peds/BulletWeapons.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/audio/SoundManager.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/GameStats.h"
#include "engine/core/Process.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponEffects.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/peds/WeaponInventory.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionPrimitives.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/Explosions.h"

// A gun has to fit one storage element of kWeaponElementSize bytes, so a new member in one of
// these classes can stop the build here.
static_assert(sizeof(cPistol) <= kWeaponElementSize);
static_assert(sizeof(cDualPistol) <= kWeaponElementSize);
static_assert(sizeof(cShotgun) <= kWeaponElementSize);
static_assert(sizeof(cMinigun) <= kWeaponElementSize);
static_assert(sizeof(cSniperRifle) <= kWeaponElementSize);

namespace {

constexpr int32_t kMuzzleLift = 8192;          // 2.0: a ped's gun is this far above its position
constexpr int32_t kMuzzleAhead = 6144;         // 1.5
constexpr int32_t kDualPistolSideways = 2048;  // 0.5
constexpr int32_t kBeyondRange = 8192;         // 2.0: the scan reaches this far past the range
constexpr int32_t kMinRange = 40;              // 0.01
constexpr int32_t kMaxSpread = 32767;
constexpr int32_t kAimTargetMinDistance = 205;  // 0.05, as |dx| + |dy|
constexpr int32_t kSideCentreStep = kFixedOne;
constexpr uint32_t kWorldLineFlags = 0x40001f00u;
constexpr int32_t kBikeTypeId = 46;
constexpr uint16_t kProofBit0 = 1u << 0;
constexpr uint16_t kProofBit2 = 1u << 2;
constexpr uint16_t kProofBit14 = 1u << 14;
constexpr int32_t kPelletCos = 4080;  // 5 degrees, 4.12
constexpr int32_t kPelletSin = 357;
constexpr int32_t kExplosiveShot = 12;
constexpr int32_t kBulletDamageKind = 1;
constexpr int32_t kMinigunDamageKind = 2;
constexpr int32_t kTazerDamageKind = 3;
constexpr int32_t kBulletDeathReaction = 2;
constexpr int32_t kVehicleGunWeaponType = 15;
constexpr int32_t kMinigunType = 15;
constexpr int32_t kTazerType = 19;
constexpr uint32_t kScanLists = kPedEntityLists | kPropEntityLists | kVehicleEntityLists;
// The sniper rifle's view of the world under its aim point.
constexpr int32_t kSniperReach = 40960;  // 10.0
constexpr int32_t kSniperMaxCandidates = 100;
constexpr int32_t kSniperShake = 8192;
constexpr int32_t kSniperShakeDecay = 2048;
constexpr int32_t kSniperWeaponType = 29;
// The minigun's spin-up sound: its level follows the spin.
constexpr sWeaponSound kMinigunSpinSound{79, 0, 200};
constexpr int32_t kSpinLevelStep = 16;
constexpr int32_t kMaxSoundLevel = 127;

// What distinguishes one gun from another: where its shots start, what
// they leave and what the gun sounds like.
struct sGunTraits {
    sWeaponSound fire;
    sWeaponSound reload;
    int32_t tracer = kNoTracer;
    int32_t flash = kNoFlash;
    // In a vehicle the shot starts at the ped's seat.
    bool fromSeat = false;
    // The inventory's explosive-shots byte turns the shot into an explosion.
    bool explosive = false;
};

constexpr int32_t kLastGunType = 18;
// Built at compile time. A row that is not set here, such as 0 to 4, 16 or 17, has a fire sound
// with maxDistance 0, and FindGunTraits takes that as the mark of a type without a gun. A new row
// therefore needs a non-zero distance, or its gun stays silent.
constexpr std::array<sGunTraits, kLastGunType + 1> kGuns = [] {
    std::array<sGunTraits, kLastGunType + 1> t{};
    const sGunTraits pistol{{0, 100, 1000}, {73, 40, 200}, 0, 2, true, true};
    t[5] = pistol;
    t[6] = pistol;
    t[7] = {{34, 100, 1000}, {73, 40, 200}, 0, 2, true, true};
    t[8] = {{39, 100, 1000}, {77, 40, 200}, 0, 2, true, false};
    t[9] = t[8];
    t[10] = {{1, 40, 200}, {78, 40, 200}, 1, 0, false, false};
    t[11] = {{1, 40, 200}, {43, 40, 200}, 1, 0, false, false};
    t[12] = {{1, 100, 1000}, {43, 100, 1000}, 1, 0, false, false};
    t[13] = {{3, 100, 1000}, {74, 40, 200}, 1, 0, false, false};
    t[14] = t[13];
    t[15] = {{38, 70, 1000}, {72, 100, 200}, 2, 4, false, false};
    t[18] = {{45, 100, 1000}, {76, 40, 200}, kNoTracer, kNoFlash, false, false};
    return t;
}();

// There is no range check, so type must be 0 to 18. FindGunTraits is the one to ask about an
// unknown type.
const sGunTraits& GunTraits(int32_t type) { return kGuns[static_cast<size_t>(type)]; }

// Null for the types of other families, which bring their own sounds (their
// rows are empty).
const sGunTraits* FindGunTraits(int32_t type) {
    if (type < 0 || type > kLastGunType) return nullptr;
    const sGunTraits& traits = kGuns[static_cast<size_t>(type)];
    return traits.fire.maxDistance != 0 ? &traits : nullptr;
}

sFixedVector ToFixed(const sShortVector& v) { return {v.x, v.y, v.z}; }

// unit x distance, both 4.12.
sFixedVector Scaled(const sFixedVector& unit, int64_t distance) {
    // The product is taken in 64 bits before the division, since long ranges would leave 32 bits.
    // A unit.x of 2896 (about 0.707) over 40960 (10.0) gives 28960, about 7.07.
    return {static_cast<int32_t>(unit.x * distance / kFixedOne), static_cast<int32_t>(unit.y * distance / kFixedOne),
            static_cast<int32_t>(unit.z * distance / kFixedOne)};
}

sFixedVector Normalised(const sFixedVector& v) {
    sFixedVector out{};
    NormaliseVector(out, v);
    return out;
}

// The direction's x and y turned by angle.
sFixedVector Rotated2D(const sFixedVector& v, int32_t cosine, int32_t sine) {
    // With the pellet constants (0, 4096) becomes (-357, 4080), a turn towards the side that
    // cDualPistol counts as left.
    return {static_cast<int32_t>((int64_t{v.x} * cosine - int64_t{v.y} * sine) >> kFixedShift),
            static_cast<int32_t>((int64_t{v.x} * sine + int64_t{v.y} * cosine) >> kFixedShift), v.z};
}

// Null for anything that is not a ped, for a ped on foot, and when GetVehicle gives something
// other than a cVehicle.
cVehicle* VehicleOf(const cEntity& entity) {
    return IsPedTypeId(entity.GetTypeId()) ? dynamic_cast<cVehicle*>(static_cast<const cPed&>(entity).GetVehicle())
                                           : nullptr;
}

// Where a gun's shot starts: the ped's seat in a vehicle whose occupants
// fire from their seats (when the gun fires from the seat), else the ped.
sFixedVector GunOrigin(const cPed& ped, bool fromSeat) {
    const cVehicle* vehicle = VehicleOf(ped);
    if (!fromSeat || vehicle == nullptr || !vehicle->IsCategoryAbove5Or1To3()) return ped.GetPosition();
    const int32_t seat = vehicle->Seats().GetSeatOf(&ped);
    if (seat == cSeats::kNoSeat) return ped.GetPosition();
    sFixedVector at{};
    vehicle->GetSeatWorldPosition(seat, at);
    return at;
}

bool IsPlayersVehicle(const cEntity& entity) {
    return IsVehicleTypeId(entity.GetTypeId()) && static_cast<const cVehicle&>(entity).IsPlayersVehicle();
}

// Whether the scan may take the entity at all.
bool IsHittable(const cEntity& entity) {
    // For a vehicle and a ped seated in it the two branches are exact opposites, so one passes and
    // the other does not. A boat, the player's vehicle, a closed one and one with no exposed
    // occupant take the shot themselves; otherwise the seated ped does. A change in one branch has
    // to be mirrored in the other.
    const int32_t type = entity.GetTypeId();
    if (IsPedTypeId(type)) {
        const cVehicle* vehicle = VehicleOf(entity);
        if (vehicle == nullptr) return true;
        // Only peds showing in an open vehicle's exposed seats; the
        // vehicle takes the shots of everyone else in it.
        const bool open = vehicle->HasModelFlag4() || vehicle->GetTypeId() == kBikeTypeId;
        return open && vehicle->Seats().HasExposedOccupant() && !IsBoatTypeId(vehicle->GetTypeId()) &&
               !vehicle->IsPlayersVehicle();
    }
    if (IsVehicleTypeId(type)) {
        const auto& vehicle = static_cast<const cVehicle&>(entity);
        if (IsBoatTypeId(type) || vehicle.IsPlayersVehicle()) return true;
        const bool open = vehicle.HasModelFlag4() || type == kBikeTypeId;
        return !open || !vehicle.Seats().HasExposedOccupant();
    }
    return true;
}

cEntity* AttachedParent(const cEntity& entity) {
    return entity.IsAttached() ? EntityAttachments().FindPartner(entity) : nullptr;
}

// Keeps the best candidate so far and does not count on entities arriving in order of distance.
// Visit first drops what the shot cannot meet, then Choose weighs the rest against the best. It
// holds a reference to the scan, which must outlive it.
class cBulletScanVisitor final : public cSectorEntityVisitor {
   public:
    explicit cBulletScanVisitor(const sBulletScan& scan)
        : mScan(scan),
          mReach(scan.range + kBeyondRange),
          mShooterParent(scan.shooter != nullptr ? AttachedParent(*scan.shooter) : nullptr),
          mShooterVehicle(scan.shooter != nullptr ? VehicleOf(*scan.shooter) : nullptr) {
        // Passes has no test for the shooter itself; keeping it out rests on this field of the
        // base class.
        ignored = scan.shooter;
        includeScriptOwned = true;
        // The box test in MissesBox ends at the plain range. The 2.0 added to mReach lets in an
        // entity whose position lies past that end while its near side may still be within it.
        const sFixedVector end = Add(scan.origin, Scaled(scan.direction, scan.range));
        mEnd = end;
    }

    bool Visit(cEntity& entity) override {
        int64_t distance = 0;
        // True asks for the next entity, even after a good hit, because a nearer one or a rider of
        // the best may still come.
        if (!Passes(entity, distance)) return true;
        Choose(entity, distance);
        return true;
    }

    cEntity* Best() const { return mBest; }
    int64_t BestDistanceSquared() const { return mBestDistance; }

   private:
    // The geometric and identity tests every candidate must pass.
    bool Passes(cEntity& entity, int64_t& distanceSquared) const {
        const sFixedVector& origin = mScan.origin;
        const sFixedVector to = Sub(entity.GetPosition(), origin);
        // Only the sign counts here, so the product is left unshifted. Height plays no part in
        // this test or the next.
        const int64_t along = int64_t{to.x} * mScan.direction.x + int64_t{to.y} * mScan.direction.y;
        if (along < 0) return false;
        // The distance of the entity from the shot's line, seen from above. With direction (0,
        // 4096) and an entity at (4096, 40960) from the origin it is 4096, so a radius below 1.0
        // is a miss.
        const int64_t across =
            std::abs(int64_t{to.x} * mScan.direction.y - int64_t{to.y} * mScan.direction.x) >> kFixedShift;
        if (across > entity.GetRadius()) return false;
        // A range of 10.0 gives a reach of 49152, or 12.0. It is tested as a box first, which also
        // bounds the numbers squared next, and then as a sphere.
        if (std::abs(to.x) > mReach || std::abs(to.y) > mReach || std::abs(to.z) > mReach) return false;
        distanceSquared = LengthSquared(to);
        if (distanceSquared > int64_t{mReach} * mReach) return false;
        const int32_t type = entity.GetTypeId();
        // A mover with a box shape must also be crossed by the line itself; for a bike or another
        // shape the radius test above is enough. IsMoverTypeId has to come first, as it makes the
        // cast valid.
        if (IsMoverTypeId(type) && type != kBikeTypeId && MissesBox(static_cast<cSimpleMover&>(entity))) return false;
        if (mScan.shooter != nullptr && entity.IsAttachedTo(*mScan.shooter)) return false;
        if (IsDynamicPropTypeId(type) && !static_cast<const cDynamicProp&>(entity).IsDamagedByCollisions()) return false;
        if (!entity.IsAlive() || !entity.IsEnabled()) return false;
        // The entity the shooter is attached to is left out, so a shot cannot hit what carries its
        // shooter.
        return &entity != mScan.ignore && &entity != mShooterParent;
    }

    bool MissesBox(const cSimpleMover& mover) const {
        if (mover.CollisionShape() != cSimpleMover::kShapeBox) return false;
        sSweepHit hit{};
        return !SphereVsOrientedBoxSweep(mScan.origin, mEnd, 0, mover.GetCentredMatrix(), mover.GetHalfExtents(), hit);
    }

    void Take(cEntity& entity, int64_t distance) {
        mBest = &entity;
        mBestDistance = distance;
        // The parent is kept with the best so that Choose can tell when the best's own vehicle
        // turns up later.
        mBestParent = AttachedParent(entity);
    }

    bool Takeable(const cEntity& entity) const {
        return (entity.ProofFlags() & kProofBit14) == 0 && IsHittable(entity);
    }

    // A rider and its vehicle can arrive in either order, and the two branches on attachment
    // follow one preference whatever the distances. With an ordinary vehicle the attached ped or
    // prop is preferred, with the player's vehicle or a boat the vehicle is. Between unrelated
    // entities the nearer one wins, and at equal distance the first to arrive.
    void Choose(cEntity& entity, int64_t distance) {
        const bool nearer = mBest == nullptr || distance < mBestDistance;
        if (mBest != nullptr && &entity == mBestParent) {
            // The vehicle the best is attached to.
            const bool plain = !IsPlayersVehicle(entity) && !IsBoatTypeId(entity.GetTypeId());
            // An ordinary vehicle does not replace a ped or prop attached to it. When the best is
            // itself a vehicle attached to this entity, the carrier takes the shot.
            if (plain && !IsVehicleTypeId(mBest->GetTypeId())) return;
            if (Takeable(entity)) Take(entity, distance);
            return;
        }
        cEntity* parent = AttachedParent(entity);
        if (parent == nullptr) {
            if (nearer && Takeable(entity)) Take(entity, distance);
            return;
        }
        if (parent == mBest) {
            // A ped standing on or hanging from a vehicle is hit instead.
            const int32_t bestType = mBest->GetTypeId();
            if (IsVehicleTypeId(bestType) && !IsPlayersVehicle(*mBest) && !IsBoatTypeId(bestType) &&
                !IsVehicleTypeId(entity.GetTypeId())) {
                Take(entity, distance);
            }
            return;
        }
        const uint8_t mode = entity.GetAttachMode();
        // What is attached in mode 1 or 3 to the shooter's own vehicle does not stop the shooter's
        // shots. The parent is not null at this point, so a shooter on foot, whose mShooterVehicle
        // is null, cannot match here.
        if (parent == mShooterVehicle && (mode == 1 || mode == 3)) return;
        if ((entity.ProofFlags() & (kProofBit0 | kProofBit2)) != 0) return;
        if (nearer) Take(entity, distance);
    }

    const sBulletScan& mScan;
    int32_t mReach;
    sFixedVector mEnd{};
    const cEntity* mShooterParent;
    const cEntity* mShooterVehicle;
    cEntity* mBest = nullptr;
    cEntity* mBestParent = nullptr;
    int64_t mBestDistance = 0;
};

// Whether victim counts the shooter among its friends: the same
// collective, a friendly kind, or its own vehicle.
bool RegardsAsFriend(const cPed& victim, const cEntity& shooter) {
    // Two peds without a collective both give null, which must not make them friends.
    if (victim.GetCollective() != nullptr && victim.GetCollective() == shooter.GetCollective()) return true;
    if (&shooter == victim.GetVehicle()) return true;
    if (!IsPedTypeId(shooter.GetTypeId())) return false;
    const auto& ped = static_cast<const cPed&>(shooter);
    return TestKindBit(victim.FriendlyKinds(), ped.GetPedType(), ped.GetPedModel());
}

// The side of its vehicle a seated ped's shot leaves from.
int32_t FiringSide(const cPed& ped, const cVehicle& vehicle, const cPed* target) {
    // The result is 0 for the left, 1 for ahead and 2 for the right, the numbers
    // GetVehicleMuzzlePosition switches on.
    if (IsPlayerTypeId(ped.GetTypeId())) {
        const auto& player = static_cast<const cPlayer&>(ped);
        if (!player.HasFlag(cPlayer::kFlagVehicleAim)) return static_cast<int32_t>(player.VehicleAimMode());
        if (target != nullptr) {
            sFixedVector seat0{};
            sFixedVector seat1{};
            vehicle.GetSeatWorldPosition(0, seat0);
            vehicle.GetSeatWorldPosition(1, seat1);
            const sFixedVector& at = target->GetPosition();
            // The nearer of seats 0 and 1 decides; at equal distance the shot goes left.
            return DistanceSquared(at, seat1) < DistanceSquared(at, seat0) ? 2 : 0;
        }
        // No target: the vehicle's open top sends the shot ahead, else left.
        return vehicle.IsOpenTop() ? 1 : 0;
    }
    constexpr int64_t kHalf = 0x800000;  // 0.5 in 4.12 squared
    const sShortVector facing = ped.GetForward();
    const sShortVector right = vehicle.GetRight();
    const int64_t dot = int64_t{facing.x} * right.x + int64_t{facing.y} * right.y + int64_t{facing.z} * right.z;
    // For unit vectors the bound is the cosine of 60 degrees. A ped facing within 60 degrees of
    // the vehicle's right or left fires from that side, and one facing anywhere else gets 1.
    if (-dot > kHalf) return 0;
    if (dot > kHalf) return 2;
    return 1;
}

// The shooter's missed-target record: the bullet stopped short of the ped
// it was aimed at.
void NoteMissedTarget(const sBulletShot& shot, const cEntity* victim, int64_t stopDistanceSquared) {
    if (shot.target == nullptr || victim == shot.target || shot.shooter == nullptr) return;
    // With the target 10.0 away and the bullet stopped at 6.0, 100 is above 36 and the miss is
    // noted. A bullet that stops level with the target or beyond it notes nothing.
    if (DistanceSquared(shot.target->GetPosition(), shot.origin) <= stopDistanceSquared) return;
    if (IsPedTypeId(shot.shooter->GetTypeId())) static_cast<cPed*>(shot.shooter)->SetMissedTarget(shot.target);
}

}  // namespace

// ===== cBulletBasedWeapon =====

int32_t cBulletBasedWeapon::MaxAmmo() const { return GetWeaponInfo(GetWeaponType()).maxAmmo; }

// The mask keeps the size within 0 to 255, the range mClip is stored in. A size of 0 means a gun
// without a clip, which fires straight from mAmmo.
int32_t cBulletBasedWeapon::ClipSize() const { return GetWeaponInfo(GetWeaponType()).clipSize & 0xFF; }

void cBulletBasedWeapon::Use(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) {
    UseWith(ped, inventory, control, false);
}

// Fires at most one shot, and only from the ready state. A blank control goes to the fired state
// without spending, firing or counting anything. Otherwise the cartridge is paid before Fire, so a
// Fire that finds nothing to hit still costs one.
void cBulletBasedWeapon::UseWith(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control, bool consumeOne) {
    if (GetState() != kStateReady) return;
    if (control.blank != 0) {
        SetState(kStateFired);
        return;
    }
    if (mAmmo != kUnlimitedAmmo && mAmmo < 1) {
        PlayEmptySound(ped);
        SetState(kStateEmptyPause);
        return;
    }
    if (consumeOne) {
        ConsumeCartridges(1);
    } else if (ClipSize() > 0) {
        // mAmmo counts the rounds in the clip too, so both go down together: 12 in the clip and 30
        // in all become 11 and 29. With unlimited ammunition only the clip shrinks.
        if (mClip > 0) {
            --mClip;
            if (mAmmo > 0) --mAmmo;
        } else if (mAmmo > 0) {
            mAmmo = 0;
        }
    } else if (mAmmo > 0) {
        --mAmmo;
    }
    Fire(ped, inventory, control);
    if (IsPlayerTypeId(ped.GetTypeId())) GameStats().AddShotFired();
    SetState(kStateFired);
}

void cBulletBasedWeapon::FillClip() {
    const int32_t size = ClipSize();
    // An mAmmo of 5 with a clip of 12 loads 5; an mAmmo of 30, or unlimited, loads 12. mAmmo
    // itself stays as it is, since it already includes the clip.
    mClip = static_cast<uint8_t>(mAmmo != kUnlimitedAmmo && mAmmo < size ? mAmmo : size);
}

// The clip stays empty until MakeReady fills it and sets the ready state. Until then UseWith
// returns at once, as the state is not ready.
void cBulletBasedWeapon::BeginReload() {
    const int32_t max = MaxAmmo();
    if (mAmmo != kUnlimitedAmmo && mAmmo > max) mAmmo = static_cast<int16_t>(max);
    SetState(kStatePreReload);
    mClip = 0;
}

void cBulletBasedWeapon::MakeReady() {
    FillClip();
    SetState(kStateReady);
}

// A negative count grants unlimited ammunition. Otherwise the sum stops at MaxAmmo: 90 held, 20
// added and a maximum of 99 give 99. An empty clip is filled at once, while a partly used one is
// left alone.
void cBulletBasedWeapon::AddAmmo(int32_t count) {
    if (count < 0) {
        mAmmo = kUnlimitedAmmo;
    } else if (mAmmo != kUnlimitedAmmo) {
        // Unlimited ammunition stays unlimited: added to, -1 would become a
        // count that runs out.
        const int32_t max = MaxAmmo();
        int32_t ammo = mAmmo + count;
        if (ammo > max) ammo = max;
        mAmmo = static_cast<int16_t>(std::max(ammo, kUnlimitedAmmo));
    }
    if (mClip == 0 && ClipSize() > 0) FillClip();
}

int32_t cBulletBasedWeapon::ConsumeCartridges(int32_t count) {
    if (ClipSize() > 0) {
        if (mClip >= count) {
            mClip = static_cast<uint8_t>(mClip - count);
            if (mAmmo > 0) mAmmo = static_cast<int16_t>(mAmmo - count);
            return count;
        }
        const int32_t held = mClip;
        mClip = 0;
        if (mAmmo > 0) mAmmo = 0;
        return held;
    }
    // Reached by a gun without a clip. Unlimited ammunition is negative, so it covers the whole
    // count and stays as it is; UseWith turns away an mAmmo of 0 before it gets here.
    if (mAmmo < 1) return count;
    if (mAmmo >= count) {
        mAmmo = static_cast<int16_t>(mAmmo - count);
        return count;
    }
    const int32_t left = mAmmo;
    mAmmo = 0;
    return left;
}

// Moves origin in place. The direction may have another length than 1.0, since it is normalised
// here.
void cBulletBasedWeapon::GetMuzzlePosition(sFixedVector& origin, const sFixedVector& direction) {
    origin = Add(origin, Scaled(Normalised(direction), kMuzzleAhead));
}

void cBulletBasedWeapon::GetVehicleMuzzlePosition(sFixedVector& origin, int32_t side, uint16_t /*heading*/,
                                                  const sFixedVector& direction, cVehicle& vehicle) {
    // For these vehicles GunOrigin may already have started the shot at a seat, so the muzzle is
    // found as on foot.
    if (vehicle.IsCategoryAbove5Or1To3()) {
        GetMuzzlePosition(origin, direction);
        return;
    }
    const sFixedVector right = ToFixed(vehicle.GetRight());
    const sFixedVector forward = ToFixed(vehicle.GetForward());
    const sFixedVector half = vehicle.GetHalfExtents();
    const sFixedVector local = Sub(origin, vehicle.GetPosition());
    // These say how far origin lies to the right of the vehicle's centre and ahead of it. Taking
    // them off below puts the point on the side or front itself, wherever it started. With half.x
    // 4096 and across 1000, side 2 moves it right by 3096 and side 0 left by 5096.
    const int64_t across = DotProduct(local, right) >> kFixedShift;
    const int64_t along = DotProduct(local, forward) >> kFixedShift;
    switch (side) {
        case 0:
            origin = Add(origin, Scaled(right, -half.x - across));
            break;
        case 2:
            origin = Add(origin, Scaled(right, half.x - across));
            break;
        case 1:
            origin = Add(origin, Scaled(forward, half.y - along));
            // Outside the middle half of the width the shot starts a unit
            // nearer the centre line.
            if (std::abs(across) > half.x / 2)
                origin = Add(origin, Scaled(right, across > 0 ? -kSideCentreStep : kSideCentreStep));
            break;
        default:
            break;
    }
}

void cBulletBasedWeapon::PlayFireSound(cPed& ped) {
    if (const sGunTraits* traits = FindGunTraits(GetWeaponType())) PlayWeaponSound(ped, traits->fire);
}

void cBulletBasedWeapon::PlayReloadSound(cPed& ped) {
    if (const sGunTraits* traits = FindGunTraits(GetWeaponType())) PlayWeaponSound(ped, traits->reload);
}

// Leaves direction untouched for a ped that is no player, for one without a target, and for a
// target almost straight above or below. The caller must therefore fill it first; AimedShot puts
// the ped's forward vector there.
void cBulletBasedWeapon::GetAimDirection(cPed& ped, sFixedVector& direction) {
    if (!IsPlayerTypeId(ped.GetTypeId())) return;
    const cEntity* target = ped.GetSensorCone().GetTarget();
    if (target == nullptr) return;
    const sFixedVector to = Sub(target->GetPosition(), ped.GetPosition());
    if (std::abs(to.x) + std::abs(to.y) < kAimTargetMinDistance) return;
    direction = Normalised(to);
}

// ===== The guns =====

namespace {

struct sGunShot {
    sFixedVector origin;
    sFixedVector direction;
};

sGunShot AimedShot(cBulletBasedWeapon& gun, cPed& ped, bool fromSeat) {
    sGunShot shot{GunOrigin(ped, fromSeat), ToFixed(ped.GetForward())};
    gun.GetAimDirection(ped, shot.direction);
    return shot;
}

// The shot holds plain pointers to the gun, the ped, the inventory and the control, so it must not
// be kept beyond the Fire call that made it.
sBulletShot MakeShot(cBulletBasedWeapon& gun, cPed& ped, cWeaponInventory& inventory, sWeaponControl& control,
                     const sGunShot& aim, const sGunTraits& traits) {
    sBulletShot shot;
    shot.origin = aim.origin;
    shot.direction = aim.direction;
    shot.range = ped.GetWeaponRange();
    shot.tracerKind = traits.tracer;
    shot.flashKind = traits.flash;
    shot.damage = GetWeaponInfo(gun.GetWeaponType()).damage;
    // The aim may be a vehicle (a crew firing at the player's car): only a
    // ped is a shot's target.
    shot.target = dynamic_cast<cPed*>(control.target.Target());
    shot.inventory = &inventory;
    shot.movementState = ped.GetSpeedIndex();
    shot.weapon = &gun;
    shot.shooter = &ped;
    shot.control = &control;
    shot.explosionKind = traits.explosive && inventory.HasExplosiveShots() ? kExplosiveShot : kNoExplosion;
    return shot;
}

}  // namespace

void cSingleShotWeapon::Fire(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) {
    const sGunTraits& traits = GunTraits(GetWeaponType());
    FireBullet(MakeShot(*this, ped, inventory, control, AimedShot(*this, ped, traits.fromSeat), traits));
}

// The count goes up after the shot, so the side picked in GetMuzzlePosition holds through one shot
// and changes for the next.
void cDualPistol::Fire(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) {
    cSingleShotWeapon::Fire(ped, inventory, control);
    ++mShots;
}

void cDualPistol::GetMuzzlePosition(sFixedVector& origin, const sFixedVector& direction) {
    cBulletBasedWeapon::GetMuzzlePosition(origin, direction);
    // The height is dropped before normalising, so the sideways step is level and a full 0.5 even
    // on a steep shot. For a shot along +y the right is (4096, 0): an odd mShots starts 0.5 to
    // that side, an even one 0.5 to the other.
    const sFixedVector unit = Normalised({direction.x, direction.y, 0});
    const sFixedVector right{unit.y, -unit.x, 0};
    const int32_t side = (mShots & 1u) != 0 ? kDualPistolSideways : -kDualPistolSideways;
    origin = Add(origin, Scaled(right, side));
}

// One use pays for three bullets: straight ahead, 5 degrees to the left and 5 to the right. Both
// side directions are turned from aim.direction, which the first bullet's spread does not touch,
// and each FireBullet call works out its own spread and victim.
void cShotgunWeapon::Fire(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) {
    const sGunTraits& traits = GunTraits(GetWeaponType());
    const sGunShot aim = AimedShot(*this, ped, traits.fromSeat);
    sBulletShot shot = MakeShot(*this, ped, inventory, control, aim, traits);
    FireBullet(shot);
    // The side pellets neither flash nor pass the target.
    shot.flashKind = kNoFlash;
    // Without a target NoteMissedTarget returns at once, so only the centre bullet can note a
    // miss.
    shot.target = nullptr;
    shot.direction = Rotated2D(aim.direction, kPelletCos, kPelletSin);
    FireBullet(shot);
    shot.direction = Rotated2D(aim.direction, kPelletCos, -kPelletSin);
    FireBullet(shot);
}

// Nothing fires until the spin reaches kSpinFiring. A call here adds 2 and an Update takes 1, so
// alternating calls gain 1 each time. Once at the top, Update leaves the spin one short, the next
// call lifts it one past, and the clamp below brings it back and fires without a pause.
void cMinigun::Use(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) {
    if (mSpin < kSpinFiring) {
        mSpin = static_cast<int8_t>(mSpin + 2);
        if (mSpin < kSpinFiring) return;
    }
    mSpin = kSpinFiring;
    UseWith(ped, inventory, control, true);
}

void cMinigun::Update(cPed& ped) {
    if (mSpin > 0) --mSpin;
    const int32_t slot = PlayWeaponSound(ped, kMinigunSpinSound);
    if (sSoundSlot* record = SoundManager().Slot(ped.SoundSlot(), slot)) {
        // A spin of 5 gives level 80; from 8 up the product would be 128 or more and is held at
        // 127.
        record->volume = static_cast<uint8_t>(std::min(mSpin * kSpinLevelStep, kMaxSoundLevel));
    }
    cBulletBasedWeapon::Update(ped);
}

void cMinigun::PlayReloadSound(cPed& ped) {
    // The spin starts over from 0, so the first shot after a reload waits for a full spin-up.
    mSpin = 0;
    cSingleShotWeapon::PlayReloadSound(ped);
}

namespace {

// The entities near the sniper's aim point, in the order the grid hands
// them over.
class cSniperCandidates final : public cSectorEntityVisitor {
   public:
    cSniperCandidates() { includeScriptOwned = true; }

    bool Visit(cEntity& entity) override {
        // There is no bound check before the write. It relies on the visit ending when the return
        // value is false, which happens as soon as the array holds 100 entities.
        mFound[static_cast<size_t>(mCount++)] = &entity;
        return mCount < kSniperMaxCandidates;
    }
    std::span<cEntity* const> Found() const { return {mFound.data(), static_cast<size_t>(mCount)}; }

   private:
    std::array<cEntity*, kSniperMaxCandidates> mFound{};
    int32_t mCount = 0;
};

// Looks from above only; the caller limits the height through its distance test. A ped in a
// vehicle is passed over, which leaves the vehicle to be hit. The comparison is strict, so a
// radius of 0 never matches.
bool UnderAimPoint(const cEntity& entity, const cEntity& shooter, const sFixedVector& aim) {
    if (&entity == &shooter) return false;
    if (IsPedTypeId(entity.GetTypeId()) && static_cast<const cPed&>(entity).GetVehicle() != nullptr) return false;
    if (!entity.IsAlive() || !entity.IsEnabled() || !entity.IsCollidable()) return false;
    const int64_t dx = int64_t{entity.GetPosition().x} - aim.x;
    const int64_t dy = int64_t{entity.GetPosition().y} - aim.y;
    const int64_t radius = entity.GetRadius();
    return dx * dx + dy * dy < radius * radius;
}

}  // namespace

// Sends no bullet, so there is no spread, tracer, muzzle or wall test. The entity under the aim
// point is damaged directly. For a ped that is no player, or without a camera, this does nothing,
// though UseWith has already spent the round.
void cSniperRifle::Fire(cPed& ped, cWeaponInventory& /*inventory*/, sWeaponControl& /*control*/) {
    if (!IsPlayerTypeId(ped.GetTypeId())) return;
    auto& player = static_cast<cPlayer&>(ped);
    const cBaseCam* camera = player.CamManager().GetCamera();
    if (camera == nullptr) return;
    // The scope's camera hangs straight above the point it looks at.
    const sFixedVector aim{camera->GetPosition().x, camera->GetPosition().y, player.GetPosition().z};
    player.CamManager().ShakeCamera(kSniperShake, kSniperShakeDecay);
    // Candidates are collected first and damaged after the visit has ended, so OnDamaged cannot
    // disturb the walk through the grid.
    cSniperCandidates candidates;
    SectorGrid().VisitSectorEntities(aim, kSniperReach, kScanLists, candidates);
    for (cEntity* entity : candidates.Found()) {
        if (DistanceSquared(entity->GetPosition(), aim) > int64_t{kSniperReach} * kSniperReach) continue;
        if (!UnderAimPoint(*entity, player, aim)) continue;
        const sWeaponInfo& info = GetWeaponInfo(GetWeaponType());
        sDamageInfo damage;
        damage.attacker = &player;
        damage.amount = info.damage;
        damage.direction = ToFixed(player.GetForward());
        damage.damageKind = kBulletDamageKind;
        damage.reaction = info.hitReaction;
        damage.deathReaction = info.hitReaction;
        damage.weaponType = kSniperWeaponType;
        damage.wounds = 1;
        // The first match in the order of the grid takes the whole shot, even when another lies
        // nearer to the aim point.
        entity->OnDamaged(damage);
        return;
    }
}

// ===== The bullet shot =====

cEntity* ScanBulletVictim(const sBulletScan& scan, int64_t* distanceSquared) {
    // The reach below is the same sum as the visitor's mReach; a smaller one could leave out
    // entities the visitor would accept.
    cBulletScanVisitor visitor(scan);
    const int32_t reach = scan.range + kBeyondRange;
    SectorGrid().VisitSectorEntities(scan.origin, reach, kScanLists, visitor);
    // This is 0 when nothing was found, so a caller has to test the returned pointer first.
    if (distanceSquared != nullptr) *distanceSquared = visitor.BestDistanceSquared();
    return visitor.Best();
}

namespace {

sDamageInfo BulletDamage(const sBulletShot& shot, const sFixedVector& direction) {
    sDamageInfo damage;
    damage.attacker = shot.shooter;
    damage.amount = shot.damage;
    damage.direction = direction;
    const int32_t type = shot.weapon != nullptr ? shot.weapon->GetWeaponType() : kVehicleGunWeaponType;
    // A shot without a weapon is given type 15, which is the minigun's number too. The test for a
    // weapon keeps such a shot on the plain bullet kind.
    damage.damageKind = type == kMinigunType && shot.weapon != nullptr ? kMinigunDamageKind
                        : type == kTazerType                           ? kTazerDamageKind
                                                                       : kBulletDamageKind;
    damage.reaction = GetWeaponInfo(type).hitReaction;
    damage.deathReaction = kBulletDeathReaction;
    damage.weaponType = type;
    if (shot.control != nullptr && shot.control->optionValid != 0) damage.options = shot.control->options;
    return damage;
}

void Explode(const sBulletShot& shot, const sFixedVector& at) {
    if (shot.explosionKind == kNoExplosion) return;
    sExplosionRequest request;
    request.kind = shot.explosionKind;
    request.position = at;
    request.owner = shot.shooter;
    AddExplosion(request);
}

}  // namespace

// Two starting points run through this function. The world and victim tests begin at origin, while
// the tracer and the flash begin at muzzle, from which the shortened range is measured too. The
// victim scan must follow the world test, since it works with the range that test leaves.
void FireBullet(const sBulletShot& shot) {
    if (shot.range < kMinRange) return;
    sFixedVector direction = shot.direction;
    cEntity* shooter = shot.shooter;

    // Spread.
    if (shot.inventory != nullptr && shot.weapon != nullptr &&
        (shot.control == nullptr || (shot.control->options & sWeaponControl::kOptionNoSpread) == 0)) {
        // The sum is taken in 64 bits, and a negative one or one above 32767 becomes 32767. With a
        // base of 100 and 50 for movement the spread is 150, and a draw over 300 less 150 falls to
        // both sides of the aim. A sum of 0 draws no random number.
        const int64_t sum = int64_t{GetWeaponInfo(shot.weapon->GetWeaponType()).baseSpread} +
                            shot.inventory->GetMovementSpread(shot.movementState);
        if (sum != 0) {
            const int32_t spread = sum < 0 || sum > kMaxSpread ? kMaxSpread : static_cast<int32_t>(sum);
            const int32_t angle = static_cast<int32_t>(Random16A(static_cast<uint32_t>(2 * spread))) - spread;
            direction = Rotated2D(direction, FixedCos(angle), FixedSin(angle));
        }
    }
    // Scaled needs a unit vector, while a caller's direction may have another length and the turn
    // above rounds.
    direction = Normalised(direction);

    // The muzzle.
    sFixedVector origin = shot.origin;
    int32_t range = shot.range;
    const bool pedShooter = shooter != nullptr && IsPedTypeId(shooter->GetTypeId());
    if (pedShooter) origin.z += kMuzzleLift;
    sFixedVector muzzle = origin;
    if (pedShooter && shot.weapon != nullptr) {
        auto& ped = static_cast<cPed&>(*shooter);
        if (cVehicle* vehicle = VehicleOf(ped)) {
            // The muzzle moves to the vehicle's side or front, so the direction is taken anew from
            // there to the point first aimed at. For a shot along +y over 10.0 with the muzzle 1.0
            // to the right, the new direction leans to the left by 1 in 10.
            const sFixedVector aimedAt = Add(origin, Scaled(direction, range));
            const int32_t side = FiringSide(ped, *vehicle, shot.target);
            shot.weapon->GetVehicleMuzzlePosition(muzzle, side, static_cast<uint16_t>(ped.GetHeading()), direction,
                                                  *vehicle);
            direction = Normalised(Sub(aimedAt, muzzle));
        } else {
            shot.weapon->GetMuzzlePosition(muzzle, direction);
        }
    }

    // The world shortens the shot.
    sFixedVector vector = Scaled(direction, range);
    bool hitWorld = false;
    sFixedVector worldPoint{};
    if (CollisionWorld().TestSegment(origin, Add(origin, vector), kWorldLineFlags)) {
        worldPoint = CollisionWorld().Hit().point;
        // The shot now runs from the muzzle to the point of contact, and its length becomes the
        // range of the victim scan, which keeps victims well behind the wall out of reach.
        vector = Sub(worldPoint, muzzle);
        range = Length(vector);
        hitWorld = true;
    }

    sDamageInfo damage = BulletDamage(shot, direction);
    sBulletScan scan;
    scan.origin = origin;
    scan.direction = direction;
    scan.range = range;
    scan.shooter = shooter;
    scan.ignore = shot.control != nullptr ? shot.control->ignore.Get<cEntity>() : nullptr;
    int64_t hitDistanceSquared = 0;
    cEntity* victim = ScanBulletVictim(scan, &hitDistanceSquared);
    // The cast wraps a negative angle into 16 bits: -1 becomes 65535.
    const auto heading = static_cast<uint16_t>(-FixedAtan2(-direction.x, direction.y));
    // extraHeight raises the tracer alone; the flash and the hit tests are not moved by it.
    const sFixedVector tracerFrom{muzzle.x, muzzle.y, muzzle.z + shot.extraHeight};

    if (victim != nullptr) {
        if (IsPedTypeId(victim->GetTypeId()) && shooter != nullptr) {
            auto& ped = static_cast<cPed&>(*victim);
            // The shooter becomes the preferred target before the damage arrives, so a reaction
            // started by OnDamaged already finds it set.
            if (!RegardsAsFriend(ped, *shooter)) ped.GetSensorCone().SetPreferred(shooter);
        }
        // The victim's position is read again below, so the entity must still exist after this
        // call.
        victim->OnDamaged(damage);
        const auto distance = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(hitDistanceSquared)));
        sFixedVector toVictim = Sub(victim->GetPosition(), tracerFrom);
        if (shot.control != nullptr && shot.control->flatTracer != 0) toVictim.z = 0;
        // AddTracer takes a start and a vector, not two points. The tracer runs towards the
        // victim's position and not along the shot, which may pass beside it within the radius.
        AddTracer(tracerFrom, Scaled(Normalised(toVictim), distance), shot.tracerKind);
        AddMuzzleFlash(muzzle, heading, shot.flashKind, kFixedOne);
        Explode(shot, victim->GetPosition());
        NoteMissedTarget(shot, victim, hitDistanceSquared);
        return;
    }
    AddTracer(tracerFrom, vector, shot.tracerKind);
    AddMuzzleFlash(muzzle, heading, shot.flashKind, kFixedOne);
    // Muzzle plus vector is the point of contact after a hit on the world, and the end of the
    // range otherwise.
    Explode(shot, Add(muzzle, vector));
    // A shot that meets nothing ends in the air, without a ricochet and without a missed target
    // noted.
    if (hitWorld) {
        SoundManager().PedSounds().PlayRicochet(damage.weaponType, worldPoint);
        NoteMissedTarget(shot, nullptr, int64_t{range} * range);
    }
}
