#pragma once
// The flame thrower: while the trigger is held it feeds a jet into its
// flame emitter every frame, sets alight what stands in the jet and draws
// a wobbling ribbon of flame from the nozzle. A wall in the jet's way cuts
// the jet and the ribbon at the wall.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/BulletWeapons.h"

class cParticleEmitterFlameThrower;

class cFlameThrower final : public cBulletBasedWeapon {
public:
    static constexpr int32_t kType = 16;
    static constexpr int32_t kMaxSoundLevel = 127;
    static constexpr int32_t kSoundLevelStep = 16;
    static constexpr int32_t kSoundLevelFall = 8;
    // The ribbon: five cross-sections over 2.5 units.
    static constexpr int32_t kRibbonSections = 5;
    static constexpr int32_t kRibbonLength = 10240;
    static constexpr int32_t kWobbleCount = 4;
    // A turn of more than 5 degrees blends over the next frames.
    static constexpr int32_t kTurnThreshold = 910;
    static constexpr int32_t kTurnBlendFrames = 5;

    cFlameThrower() = default;
    // The emitter finishes the flames it has and goes.
    ~cFlameThrower() override;

    int32_t GetWeaponType() const override { return kType; }
    // Sprays every use while ready; outside the ready state the jet only
    // carries on (the spraying bit). A blank own control, or a use without
    // ammunition, pauses the weapon.
    void Use(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;
    void Update(cPed& ped) override;
    // One jet: the sweep for a wall, the emitter's flame and what it sets
    // on fire.
    void Fire(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;
    // Sound 36 at the sound level.
    void PlayFireSound(cPed& ped) override;
    // The flame ribbon, while the weapon has ammunition.
    void DrawEffect(cPed& ped) override;

    cParticleEmitterFlameThrower* GetEmitter() const;
    bool IsSpraying() const { return (mFlags & kSpraying) != 0; }
    bool IsBlocked() const { return (mFlags & kBlocked) != 0; }
    bool HasHeading() const { return (mFlags & kHeadingValid) != 0; }
    int32_t TurnBlendFrames() const { return mFlags & kTurnBlendMask; }
    // The distance to the wall in the jet's way, in 1/128 units.
    int16_t Reach() const { return mReach; }
    int8_t SoundLevel() const { return mSoundLevel; }
    int16_t RibbonHeading() const { return mHeading; }
    const std::array<int32_t, kWobbleCount>& Wobble() const { return mWobble; }

private:
    static constexpr uint8_t kTurnBlendMask = 0x0F;
    static constexpr uint8_t kHeadingValid = 1u << 4;
    static constexpr uint8_t kSpraying = 1u << 5;
    static constexpr uint8_t kBlocked = 1u << 7;

    // The heading the ribbon is drawn with this frame: the ped's, or on
    // the way to it after a sharp turn. True when it is the ped's.
    bool FollowHeading(int16_t target);

    cWeakRef mEmitter;
    std::array<int32_t, kWobbleCount> mWobble{};
    int16_t mHeading = 0;
    int16_t mReach = 0;
    int8_t mSoundLevel = 0;
    uint8_t mFlags = 0;
};

// The ribbon's vertices: kRibbonSections pairs, left and right of the
// flame's centre line, in 4.12 world units. For the drawing and its tests.
struct sFlameRibbon {
    std::array<sFixedVector, 2 * cFlameThrower::kRibbonSections> vertices{};
};
// The ribbon from the nozzle along a flat unit direction (4.12); wobble
// widens sections 1 to 4; a cut of 0 or more (4.12) shortens every section
// to it, a negative one none.
sFlameRibbon BuildFlameRibbon(const sFixedVector& nozzle, const sFixedVector& along,
                              const std::array<int32_t, cFlameThrower::kWobbleCount>& wobble, int32_t cut);
