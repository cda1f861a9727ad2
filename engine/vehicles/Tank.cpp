/*
 * Runs the tank's turret, cannon, turning on the spot and collision damage on top of the car's
 * behaviour. Each control step zeroes the steering if the turret is being turned, runs the car's
 * controls, then turns the hull and the turret and fires, so a shell leaves along the heading set
 * in that same step. The turret heading is relative to the hull and is shared by aiming, firing
 * and drawing. A shot starts two counters: Process runs down the reload, and the render update
 * runs down the recoil.
 */
#include "engine/vehicles/Tank.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/SoundManager.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/world/Contact.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/Projectiles.h"

namespace {

// Turning on the spot: below 4.0, the force pair at one unit ahead and
// behind the centre of mass.
constexpr int32_t kSpotTurnSpeedLimit = 4 * kFixedOne;
constexpr int64_t kSpotTurnFactor = 11;
// The shell leaves 2.0 above the tank at three times the doubled aim.
constexpr int32_t kShellHeight = 2 * kFixedOne;
constexpr int32_t kShellSpeedFactor = 3;
constexpr int16_t kShellTimer = -1;
constexpr uint8_t kShellPlayerFlag = 0;
constexpr int32_t kShotVolume = 127;
constexpr int32_t kShotRange = 200;
// Lock-on: a helicopter within 50.0, at least 10.0 away on the ground plane
// and within a cosine of 0.8 of the aim.
constexpr int32_t kLockOnRange = 50 * kFixedOne;
constexpr int32_t kLockOnMinDistance = 10 * kFixedOne;
// The collision: the velocity per update (136/4096 of a second, by the
// update interval), squared in whole units.
constexpr int64_t kCollisionScale = 136;
constexpr int32_t kCollisionSquaredShift = 24;
constexpr int64_t kCrushFactor = 30;
constexpr int64_t kCrushExtra = 2;

// Takes 64-bit arguments so that the squares of 32-bit distances do not overflow.
int64_t Length2D(int64_t x, int64_t y) { return static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(x * x + y * y))); }

// Looks through the entities of a sector search for a live helicopter in front of the aim, and
// works out the vertical aim that leads to it. Visit returns true throughout, so the search runs
// to its end.
class cHeliLockOn final : public cSectorEntityVisitor {
public:
    cHeliLockOn(const sFixedVector& start, int32_t ax, int32_t ay) : mStart(start), mAx(ax), mAy(ay) {
        includeScriptOwned = true;
    }

    bool Visit(cEntity& entity) override {
        if (entity.GetTypeId() != cVehicle::kHeliTypeId || !entity.IsAlive()) return true;
        const sFixedVector& at = entity.GetPosition();
        const int64_t dx = int64_t{at.x} - mStart.x;
        const int64_t dy = int64_t{at.y} - mStart.y;
        const int64_t dz = int64_t{at.z} - mStart.z;
        if (dx * dx + dy * dy + dz * dz > int64_t{kLockOnRange} * kLockOnRange) return true;
        const int64_t across = Length2D(dx, dy);
        // Also keeps the division by across below away from zero.
        if (across < kLockOnMinDistance) return true;
        const int64_t aim = Length2D(mAx, mAy);
        // cos >= 0.8: 5 (d . a) >= 4 |d| |a|.
        if (5 * (dx * mAx + dy * mAy) < 4 * across * aim) return true;
        // The last one found wins.
        found = true;
        // Gives the aim the slope of the line to the helicopter. At 30.0 away and 10.0 up, with an
        // aim 2.0 long (8192), this is 40960 * 8192 / 122880 = 2730, about 0.67.
        vertical = static_cast<int32_t>(std::clamp<int64_t>(dz * aim / across, INT32_MIN, INT32_MAX));
        return true;
    }

    bool found = false;
    int32_t vertical = 0;

private:
    sFixedVector mStart;
    int32_t mAx;
    int32_t mAy;
};

}  // namespace

cTank::cTank(int32_t model) : cCar(model, kTypeId) {
    SetDriveBy(false);
    SetProofFlags(kProofs);
    SetDamagePercent(kDamagePercent);
}

void cTank::Process() {
    cCar::Process();
    // Drops by 2 a call and lands on exactly 0, which Fire tests for: 5, 3, 1, 0.
    if (mReloadCountdown > 0) mReloadCountdown = mReloadCountdown < 3 ? 0 : static_cast<int16_t>(mReloadCountdown - 2);
}

void cTank::UpdateRenderMatrices() {
    // The wheeled vehicle's update without the car's body drift: a tank's
    // hull does not swing in a turn, whatever its model's flags say.
    cWheeledVehicle::UpdateRenderMatrices();
    uint32_t node = 0;
    if (RenderModel().FindNode(kTurretNodeTag, node)) {
        sFixedMatrix tilt;
        tilt.SetRotateX(-mRecoil);
        sFixedMatrix turn;
        turn.SetRotateZ(mTurretHeading);
        sFixedMatrix local;
        // The tilt is applied before the turn, so the recoil rocks the turret about its own cross
        // axis whichever way it points.
        sFixedMatrix::Multiply(local, tilt, turn);
        local.t = RenderModel().GetNodeMatrix(node).t;
        RenderModel().SetNodeMatrix(local, node);
    }
    // Lowered after the matrix is built, so the first update after a shot shows the full recoil.
    if (mRecoil > 0) mRecoil = static_cast<int16_t>(mRecoil - kRecoilStep);
}

void cTank::AimGun(int32_t angle, int32_t value) {
    if (value == 0) return;
    const int32_t difference = std::clamp<int32_t>(static_cast<int16_t>(angle - mTurretHeading), -kTurretAimStep,
                                                   kTurretAimStep);
    // Turns the short way round by at most one step. Clearing the idle timer below keeps
    // TurnTurret from swinging the turret back while it is being aimed.
    mTurretHeading = static_cast<uint16_t>(mTurretHeading + difference);
    mTurretIdleTimer = 0;
}

int32_t cTank::GetGunHeading() const {
    const sShortVector forward = GetForward();
    // The turret heading grows clockwise and the arctangent anticlockwise, so the hull's angle is
    // subtracted. For a hull facing +y that angle is 0 and the turret heading is the answer.
    return static_cast<uint16_t>(mTurretHeading - FixedAtan2(-forward.x, forward.y));
}

// Passes false on whatever it is given.
void cTank::SetLightPart(bool) { cCar::SetLightPart(false); }

void cTank::ApplyControls(sProcessContext& context) {
    if (context.turretInput != 0) context.steering = 0;
    cCar::ApplyControls(context);
    TurnOnTheSpot(context.turnOnTheSpot);
    TurnTurret(context.turretInput);
    Fire(context);
}

void cTank::TurnOnTheSpot(int32_t input) {
    if (input == 0 || GetSpeed() >= kSpotTurnSpeedLimit) return;
    // One axle on the ground is enough to turn; with both in the air nothing happens.
    if (Axle(kFrontAxle).onGround == 0 && Axle(kRearAxle).onGround == 0) return;
    const sShortVector right = GetRight();
    // An input of 2048 gives a force of 11 times the mass, and the sign of the input picks the
    // side.
    const int64_t scale = int64_t{GetMass()} * kSpotTurnFactor * input / 2048;
    const sFixedVector force{static_cast<int32_t>((right.x * scale) >> kFixedShift),
                             static_cast<int32_t>((right.y * scale) >> kFixedShift),
                             static_cast<int32_t>((right.z * scale) >> kFixedShift)};
    const sFixedVector centre = GetWorldCentreOfMass();
    const sShortVector forward = GetForward();
    // Equal and opposite forces ahead of and behind the centre of mass cancel as a push and leave
    // only the turning.
    ApplyForce({centre.x + forward.x, centre.y + forward.y, centre.z + forward.z}, force, kForceAtPoint, nullptr);
    ApplyForce({centre.x - forward.x, centre.y - forward.y, centre.z - forward.z}, {-force.x, -force.y, -force.z},
               kForceAtPoint, nullptr);
}

void cTank::TurnTurret(int32_t input) {
    mTurretHeading = static_cast<uint16_t>(mTurretHeading + input * kTurretInputRate / 2048);
    if (input != 0) {
        mTurretIdleTimer = 0;
        return;
    }
    // Counting stops once the limit is passed, so the timer cannot overflow however long the
    // turret rests. The second test then lets the return begin in the same call.
    if (mTurretIdleTimer <= kTurretIdleLimit) mTurretIdleTimer = static_cast<int16_t>(mTurretIdleTimer + 2);
    if (mTurretIdleTimer <= kTurretIdleLimit) return;
    // Read as signed, the heading goes home the shorter way: 0xF000 is -4096 and climbs to 0.
    // Within one step it is set to 0 outright, so it does not swing to and fro across it.
    const int32_t heading = static_cast<int16_t>(mTurretHeading);
    if (std::abs(heading) <= kTurretReturnStep) {
        mTurretHeading = 0;
    } else {
        mTurretHeading = static_cast<uint16_t>(heading > 0 ? heading - kTurretReturnStep : heading + kTurretReturnStep);
    }
}

int32_t cTank::VerticalAim(const sFixedVector& start, int32_t ax, int32_t ay, bool lockOn) const {
    // Doubled to match the doubled horizontal aim in Fire; a locked-on helicopter replaces it with
    // a value on the same scale.
    int32_t vertical = 2 * GetForward().z;
    if (!lockOn) return vertical;
    cHeliLockOn visitor(start, ax, ay);
    SectorGrid().VisitSectorEntities(start, kLockOnRange, kVehicleEntityLists, visitor);
    if (visitor.found) vertical = visitor.vertical;
    return vertical;
}

void cTank::Fire(const sProcessContext& context) {
    if (!IsOnScreen() || mReloadCountdown != 0) return;
    if (context.vehicleFireHeld == 0 && mFireRequest == 0) return;
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    if (camera == nullptr || !camera->IsSphereInView(GetPosition(), GetRadius())) return;
    // Cleared only once every check has passed, so a request made during the reload or out of view
    // waits for a later step.
    mFireRequest = 0;
    const sShortVector forward = GetForward();
    const int64_t c = FixedCos(mTurretHeading);
    const int64_t s = FixedSin(mTurretHeading);
    // On level ground the aim is 2.0 long (8192), and the shell speed factor of 3 makes that 6.0.
    // The turret heading turns it clockwise: a quarter turn from +y points to +x.
    const auto ax = static_cast<int32_t>((2 * forward.x * c + 2 * forward.y * s) >> kFixedShift);
    const auto ay = static_cast<int32_t>((2 * forward.y * c - 2 * forward.x * s) >> kFixedShift);
    const sFixedVector& at = GetPosition();
    const sFixedVector start{at.x, at.y, at.z + kShellHeight};
    // The vertical aim goes in as the horizontal does, tripled: the shell
    // leaves along the hull's slope, or towards a locked-on helicopter.
    const int32_t az = VerticalAim(start, ax, ay, context.lockOn != 0);
    cEntity* shooter = GetDriver();
    // With no driver to name, the tank itself counts as the shooter.
    if (shooter == nullptr) shooter = this;
    // A shell that cannot be built gives its element back by itself.
    new cRocket(shooter, start, {kShellSpeedFactor * ax, kShellSpeedFactor * ay, kShellSpeedFactor * az}, kShellTimer,
                kShellPlayerFlag);
    SoundManager().PlayEntitySound(kShotSound, kShotVolume, SoundSlot(), kShotRange, cSoundManager::kNoVariant, true,
                                   nullptr, false);
    // The reload and the recoil start whether or not the shell could be built.
    mReloadCountdown = kReloadFrames;
    mRecoil = kRecoilAngle;
}

void cTank::CollisionResponse(const sContact& contact) {
    const int64_t s = kCollisionScale << UpdateShift();
    const sFixedVector& v = GetVelocity();
    const int64_t x = (v.x * s) >> kFixedShift;
    const int64_t y = (v.y * s) >> kFixedShift;
    const int64_t z = (v.z * s) >> kFixedShift;
    // At 60.0 along one axis and an update shift of 0, the scaled speed is 8160 and the blow 3.
    // The cap leaves room for the crush factor: 30 times INT32_MAX / 64, plus 2, still fits in 32
    // bits.
    const int64_t blow = std::min<int64_t>((x * x + y * y + z * z) >> kCollisionSquaredShift, INT32_MAX / 64);
    const auto amount = static_cast<int32_t>(blow);
    cEntity* other = contact.other.Get<cEntity>();
    auto* vehicle = dynamic_cast<cVehicle*>(other);

    sDamageInfo damage;
    damage.direction = v;
    damage.damageKind = kDamageCollision;
    damage.weaponType = sDamageInfo::kNoWeapon;
    damage.significant = contact.side == 0 ? 1 : 0;
    // The other vehicle takes far more than the tank: a blow of 3 costs it 92, and even a blow of
    // 0 costs it 2.
    if (vehicle != nullptr) {
        damage.attacker = this;
        damage.amount = static_cast<int32_t>(kCrushFactor * amount + kCrushExtra);
        vehicle->TakeDamage(damage);
    }
    // The same record serves again for the tank, so the attacker and the amount must be replaced
    // first. The attacker is null when the tank hit something other than a vehicle.
    damage.attacker = vehicle;
    damage.amount = amount;
    TakeDamage(damage);
}
