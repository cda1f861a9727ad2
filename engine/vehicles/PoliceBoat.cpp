// The police boat's bow gun: its aim, its rate of fire and its shots.
#include "engine/vehicles/PoliceBoat.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/SoundManager.h"
#include "engine/core/Process.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/BulletWeapons.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/world/ProcessContext.h"

namespace {

// A muzzle-to-target vector shorter than this is not turned into a
// direction.
constexpr int64_t kTinyLength = 16;

}  // namespace

cPoliceBoat::cPoliceBoat(int32_t model) : cBoat(model, kTypeId) { SetDriveBy(false); }

cPoliceBoat::~cPoliceBoat() { mGunTarget.Assign(nullptr); }

void cPoliceBoat::UpdateRenderMatrices() {
    // The hull goes first, so the gun's turn is written over the node last and takes its offset
    // from the node matrix as it then stands.
    cBoat::UpdateRenderMatrices();
    uint32_t node = 0;
    if (!RenderModel().FindNode(kGunNodeTag, node)) return;
    sFixedMatrix turn;
    // At rest the heading is 0x8000 and the turn comes to 0; the cast wraps the difference into
    // one turn of 65536. Setting the node replaces its whole matrix, which is why the offset is
    // copied into the turn first.
    turn.SetRotateZ(static_cast<uint16_t>(kGunAhead - mGunHeading));
    turn.t = RenderModel().GetNodeMatrix(node).t;
    RenderModel().SetNodeMatrix(turn, node);
}

// Sets found but does not clear it, so a caller must start it at false, as Fire and TrackGunTarget
// do.
void cPoliceBoat::GetGunMatrix(sFixedMatrix& matrix, bool& found) const {
    uint32_t node = 0;
    if (!RenderModel().FindNode(kGunNodeTag, node)) return;
    found = true;
    sFixedMatrix::Multiply(matrix, RenderModel().GetNodeMatrix(node), RenderModel().GetNodeMatrix(0));
}

// Turns the forward vector by the gun heading and negates its angle. With the boat facing +y and
// the gun at rest (0x8000) the turned vector is -y and the answer is 0x8000; Fire negates the sine
// and cosine of that again and so shoots towards +y.
int32_t cPoliceBoat::GetGunHeading() const {
    const sShortVector forward = GetForward();
    const int32_t c = -static_cast<int32_t>(mGunHeading);
    const int64_t cosC = FixedCos(c);
    const int64_t sinC = FixedSin(c);
    const auto x = static_cast<int32_t>((forward.x * cosC + forward.y * sinC) >> kFixedShift);
    const auto y = static_cast<int32_t>((forward.y * cosC - forward.x * sinC) >> kFixedShift);
    return static_cast<uint16_t>(-FixedAtan2(-x, y));
}

void cPoliceBoat::AimGun(int32_t angle, int32_t /*value*/) {
    // The cast to 16 bits picks the shorter way round. From rest, an angle of 0x4000 asks for
    // -16384, is held to -8192 and leaves the heading at 24576; a second call gets there.
    const int32_t difference =
        std::clamp<int32_t>(static_cast<int16_t>(kGunAhead - angle - mGunHeading), -kAimStep, kAimStep);
    mGunHeading = static_cast<uint16_t>(mGunHeading + difference);
    // Acts as a held trigger in ApplyControls until StopGun or the next shot clears it.
    mScriptAim = 1;
}

cEntity* cPoliceBoat::Gunner() const {
    const cSeats& seats = Seats();
    if (!seats.IsSeatTaken(0) || seats.IsVirtual(0)) return nullptr;
    return seats.GetAssigned(0);
}

// Without a current player the level counts as 0, which gives the slowest rate, 32 frames; levels
// outside 0 to 6 take the nearest entry.
uint8_t cPoliceBoat::FireInterval() const {
    const cPlayer* player = PlayerTable().Current();
    if (player != nullptr && Gunner() == player) return kPlayerFireInterval;
    const int32_t level = player != nullptr ? player->GetWantedLevel() : 0;
    const int32_t highest = static_cast<int32_t>(kFireIntervals.size()) - 1;
    return kFireIntervals[static_cast<size_t>(std::clamp(level, 0, highest))];
}

void cPoliceBoat::ApplyControls(sProcessContext& context) {
    // The turret input takes the helm, so the steering has to be zeroed before the base class
    // reads the context at the end.
    if (context.turretInput != 0) {
        context.steering = 0;
        if (GetGunTarget() == nullptr) {
            mGunHeading = static_cast<uint16_t>(mGunHeading + context.turretInput * kTurretRateNum / kTurretRateDen);
        } else {
            TrackGunTarget();
        }
    }

    const uint8_t interval = FireInterval();
    const cPlayer* player = PlayerTable().Current();
    const bool playerDrives = player != nullptr && Gunner() == player;
    const bool trigger = context.vehicleFireHeld != 0 || context.secondFire != 0 || context.alternativeFire != 0 ||
                         mScriptAim != 0;
    // The up vector's z must exceed 0.5, so a boat leaning 60 degrees or more does not fire. A
    // script's request stays pending meanwhile.
    if (trigger && mShotTimer >= interval && GetUp().z > kUprightUp) Fire(context, playerDrives);

    // Counted after the shot: at an update shift of 0 the timer is 1 at the end of the firing
    // frame and reaches an interval of 8 exactly eight frames later. Counting stops above 199,
    // which keeps the byte from wrapping round to a fresh wait.
    if (mShotTimer <= kShotTimerLimit) mShotTimer = static_cast<uint8_t>(mShotTimer + (1u << UpdateShift()));
    cBoat::ApplyControls(context);
}

void cPoliceBoat::TrackGunTarget() {
    const cEntity* target = GetGunTarget();
    if (target == nullptr) return;
    // From the muzzle, as the shot goes, so that the aim that asked for the
    // turn finds the gun on its target.
    sFixedMatrix muzzle{};
    bool found = false;
    GetGunMatrix(muzzle, found);
    const sFixedVector& from = found ? muzzle.t : GetPosition();
    const sFixedVector& at = target->GetPosition();
    // Subtracted in 64 bits and clamped, so that a great distance cannot wrap and flip the
    // direction.
    const int32_t dx = Saturate32(int64_t{at.x} - from.x);
    const int32_t dy = Saturate32(int64_t{at.y} - from.y);
    if (int64_t{dx} * dx + int64_t{dy} * dy <= kTinyLength * kTinyLength) return;
    const auto wanted = static_cast<uint16_t>(FixedAtan2(-dx, dy) + GetHeading() - kGunAhead);
    // The signed 16-bit difference crosses zero the short way: from 0xFF00 to 0x0100 is a turn of
    // 512, not -65024.
    const int32_t turn = std::clamp<int32_t>(static_cast<int16_t>(wanted - mGunHeading), -kTrackStep, kTrackStep);
    mGunHeading = static_cast<uint16_t>(mGunHeading + turn);
}

// The timer, the script's request, the shot count and the sound go ahead even without a gun node
// or a gunner; only the bullet needs both, so mBullets can lag behind mShots.
void cPoliceBoat::Fire(const sProcessContext& context, bool playerDrives) {
    mShotTimer = 0;
    mScriptAim = 0;
    ++mShots;

    sFixedMatrix muzzle{};
    bool found = false;
    GetGunMatrix(muzzle, found);
    if (found) {
        cEntity* shooter = Gunner();
        cEntity* target = GetGunTarget();
        sFixedVector direction{};
        // A player shoots where the gun points, even with a target set. For anyone else the gun
        // snaps straight onto the target, past the per-frame limit of TrackGunTarget.
        if (playerDrives || target == nullptr) {
            const int32_t h = GetGunHeading();
            direction = {-FixedSin(h), -FixedCos(h), 0};
        } else {
            const sFixedVector& at = target->GetPosition();
            sFixedVector toTarget{at.x - muzzle.t.x, at.y - muzzle.t.y, at.z - muzzle.t.z};
            if (LengthSquared(toTarget) > kTinyLength * kTinyLength) NormaliseVector(toTarget, toTarget);
            direction = {toTarget.x, toTarget.y, 0};
            mGunHeading =
                static_cast<uint16_t>(FixedAtan2(-direction.x, direction.y) + GetHeading() - kGunAhead);
        }

        if (shooter != nullptr) {
            // The gun's own spread: it has no weapon of the shooter's to
            // take one from.
            const int32_t angle = static_cast<int32_t>(Random16A(2 * kShotSpread)) - kShotSpread;
            const int64_t c = FixedCos(angle);
            const int64_t s = FixedSin(angle);
            const sFixedVector spread{static_cast<int32_t>((direction.x * c - direction.y * s) >> kFixedShift),
                                      static_cast<int32_t>((direction.x * s + direction.y * c) >> kFixedShift), 0};

            // The shot's record: the target a task forced on the driver, else
            // the gun's own. A mounted gun's tracer runs level from its
            // raised muzzle.
            sWeaponControl control;
            control.target.Assign(context.forcedTargetSet != 0 ? context.forcedTarget.Get<cEntity>() : target);
            control.flatTracer = 1;
            sBulletShot shot;
            // The origin takes the boat's own height, and extraHeight carries the rest up to the
            // muzzle.
            shot.origin = {muzzle.t.x, muzzle.t.y, GetPosition().z};
            shot.direction = spread;
            shot.range = GetWeaponInfo(kGunWeaponType).range;
            shot.tracerKind = 0;
            shot.damage = kShotDamage;
            // The casts to cPed rest on the type checks. A target that is no ped still sets the
            // direction above but is not named in the shot.
            shot.target = target != nullptr && IsPedTypeId(target->GetTypeId()) ? static_cast<cPed*>(target) : nullptr;
            if (IsPedTypeId(shooter->GetTypeId())) shot.inventory = &static_cast<cPed*>(shooter)->GetWeaponInventory();
            shot.shooter = shooter;
            // Points at a local, so it holds only for the length of the FireBullet call.
            shot.control = &control;
            shot.explosionKind = kNoExplosion;
            shot.extraHeight = muzzle.t.z - GetPosition().z;
            FireBullet(shot);
            ++mBullets;
        }
    }
    SoundManager().PlayEntitySound(kShotSound, kShotVolume, SoundSlot(), kShotRange, cSoundManager::kNoVariant, true,
                                   nullptr, false);
}
