#pragma once
// The police boat: a boat with a machine gun on its bow. The gun follows a
// target entity the police set it, or the turret input while the player
// drives, and fires faster the higher the player's wanted level.

#include <array>
#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/vehicles/Boat.h"

class cPoliceBoat : public cBoat {
public:
    static constexpr int32_t kTypeId = 43;
    // The gun node's tag in the body model.
    static constexpr int32_t kGunNodeTag = 9;
    // The gun heading is kept relative to the boat and points astern at
    // 0x8000, which the model shows as straight ahead.
    static constexpr uint16_t kGunAhead = 0x8000;
    static constexpr int32_t kAimStep = 8192;
    // Turret input 4096 turns the gun 910 a frame.
    static constexpr int32_t kTurretRateNum = 455;
    static constexpr int32_t kTurretRateDen = 2048;
    // A gun with a target turns towards it at the turret's full rate.
    static constexpr int32_t kTrackStep = 4096 * kTurretRateNum / kTurretRateDen;
    // Frames between shots by wanted level 0-6, and with the player aboard.
    static constexpr std::array<uint8_t, 7> kFireIntervals = {32, 16, 8, 8, 4, 2, 1};
    static constexpr uint8_t kPlayerFireInterval = 8;
    static constexpr uint8_t kShotTimerLimit = 199;
    // A capsized boat's gun stays silent.
    static constexpr int32_t kUprightUp = 2048;
    static constexpr int32_t kGunWeaponType = 15;
    static constexpr int32_t kShotDamage = 35;
    static constexpr int32_t kShotSpread = 819;
    static constexpr uint16_t kShotSound = 3;
    static constexpr int32_t kShotVolume = 100;
    static constexpr int32_t kShotRange = 1000;

    // Null for a model without an information record or a full pool.
    static cPoliceBoat* Create(int32_t model) { return CanBuild(model) ? new cPoliceBoat(model) : nullptr; }

    ~cPoliceBoat() override;

    // The boat's hull, then the gun node turned to the gun heading.
    void UpdateRenderMatrices() override;
    void ApplyControls(sProcessContext& context) override;
    // Turns the gun towards angle (relative to the boat) by at most 8192
    // and keeps it firing on its own until StopGun; value is not used.
    void AimGun(int32_t angle, int32_t value) override;
    void StopGun() override { mScriptAim = 0; }
    // The gun's heading in the world, as the gun node shows it reversed.
    int32_t GetGunHeading() const override;
    // The gun node's transform within the body model's root; nothing is
    // written without a gun node.
    void GetGunMatrix(sFixedMatrix& matrix, bool& found) const override;
    void SetGunTarget(cEntity* entity) { mGunTarget.Assign(entity); }

    cEntity* GetGunTarget() const { return mGunTarget.Get<cEntity>(); }
    uint16_t GetGunHeadingRelative() const { return mGunHeading; }
    void SetGunHeadingRelative(uint16_t heading) { mGunHeading = heading; }
    uint8_t GetShotTimer() const { return mShotTimer; }
    bool IsScriptAiming() const { return mScriptAim != 0; }
    // Shots fired and bullets sent since the boat was made.
    uint32_t ShotCount() const { return mShots; }
    uint32_t BulletCount() const { return mBullets; }
    // The frames between shots now.
    uint8_t FireInterval() const;

private:
    explicit cPoliceBoat(int32_t model);

    void Fire(const sProcessContext& context, bool playerDrives);
    // Under turret input with a target set, the gun turns towards the
    // target by at most a frame's turn. (Left where it was, it never came
    // round to the aim, and the input, which takes the steering, held the
    // helm at zero for good.)
    void TrackGunTarget();
    // The occupant of seat 0 while the seat is taken and not virtual.
    cEntity* Gunner() const;

    cWeakRef mGunTarget;
    uint16_t mGunHeading = kGunAhead;
    uint8_t mShotTimer = 0;
    uint8_t mScriptAim = 0;
    uint32_t mShots = 0;
    uint32_t mBullets = 0;
};
static_assert(sizeof(cPoliceBoat) <= kEntityPoolUnits[kVehiclePool]);
