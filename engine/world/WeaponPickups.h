#pragma once
// The pickups that hand out weapons, the generic pickup of the scripts, the
// random goods in their crate and the collectable lions.

#include <cstdint>

#include "engine/world/Pickups.h"

class cBaseWeaponPickup : public cBasePickup {
public:
    static constexpr uint16_t kColour = 0x7fff;

    cBaseWeaponPickup(const sFixedVector& position, uint8_t kind, uint8_t icon, uint8_t playerIndex)
        : cBasePickup(position, kind, kColour, icon, playerIndex) {}

    int16_t GetRespawnData() const override { return static_cast<int16_t>(mAmount); }
    uint16_t GetAmount() const { return mAmount; }
    void SetAmount(uint16_t amount) { mAmount = amount; }

private:
    uint16_t mAmount = 0;
};

// True when the player took the weapon or its ammunition; the pickup is
// then collected, or gone when it was a dropped one.
bool CollectWeapon(cBaseWeaponPickup& pickup, uint8_t playerIndex, int32_t weaponType);

// The 23 weapon pickups differ only in their kind, weapon and icon.
template <uint8_t Kind, int32_t WeaponType, uint8_t Icon>
class tWeaponPickup final : public cBaseWeaponPickup {
public:
    static constexpr uint8_t kKind = Kind;
    static constexpr int32_t kWeaponType = WeaponType;
    static constexpr uint8_t kIcon = Icon;

    tWeaponPickup(const sFixedVector& position, uint8_t playerIndex)
        : cBaseWeaponPickup(position, Kind, Icon, playerIndex) {}
    bool Collect(uint8_t playerIndex) override { return CollectWeapon(*this, playerIndex, WeaponType); }
};

using cPickupNiteStick = tWeaponPickup<30, 1, 16>;
using cPickupBat = tWeaponPickup<4, 2, 18>;
using cPickupSword = tWeaponPickup<5, 3, 9>;
using cPickupChainsaw = tWeaponPickup<6, 4, 14>;
using cPickupPistol = tWeaponPickup<7, 5, 4>;
using cPickupDualPistol = tWeaponPickup<9, 6, 26>;
using cPickupDesertEagle = tWeaponPickup<8, 7, 25>;
using cPickupUzi = tWeaponPickup<10, 8, 5>;
using cPickupMp5 = tWeaponPickup<11, 9, 27>;
using cPickupShotgun = tWeaponPickup<12, 10, 6>;
using cPickupSawnOffShot = tWeaponPickup<13, 11, 28>;
using cPickupDoubleBarrelShot = tWeaponPickup<14, 12, 29>;
using cPickupAk47 = tWeaponPickup<15, 13, 7>;
using cPickupColt = tWeaponPickup<16, 14, 30>;
using cPickupMinigun = tWeaponPickup<17, 15, 8>;
using cPickupFlameThrower = tWeaponPickup<18, 16, 19>;
using cPickupRocketLauncher = tWeaponPickup<19, 17, 10>;
using cPickupSniperRifle = tWeaponPickup<24, 18, 16>;
using cPickupTazer = tWeaponPickup<31, 19, 33>;
using cPickupGrenade = tWeaponPickup<20, 20, 11>;
using cPickupMolotov = tWeaponPickup<21, 21, 12>;
using cPickupFlashBang = tWeaponPickup<22, 22, 31>;
using cPickupProximityMine = tWeaponPickup<23, 23, 32>;

// Kinds 4-24, 30 and 31 and weapon types 1-23, in the two directions; false
// and -1 for anything else.
bool PickupKindToWeaponType(int32_t kind, int32_t& weaponType);
int32_t WeaponTypeToPickupKind(int32_t weaponType);
// Null for a kind that is not a weapon's, or a full pool; amount and timer
// are the caller's to set.
cBaseWeaponPickup* CreateWeaponPickupOfKind(int32_t kind, const sFixedVector& position, uint8_t playerIndex);

class cPickupGeneric final : public cBasePickup {
public:
    static constexpr uint16_t kColour = 0x440e;
    static constexpr uint8_t kFactoryIcon = 3;

    cPickupGeneric(const sFixedVector& position, uint16_t amount, uint8_t icon, uint8_t playerIndex);
    // The script command's: 0xffff stands for 0x7fff, and the script owns it.
    static cPickupGeneric* CreateForScript(const sFixedVector& position, uint16_t amount, uint8_t icon,
                                           uint8_t playerIndex);
    bool Collect(uint8_t playerIndex) override;
    uint16_t GetAmount() const { return mAmount; }

private:
    uint16_t mAmount;
};

class cPickupRandomStuff final : public cBasePickup {
public:
    static constexpr uint8_t kIcon = 15;
    static constexpr int32_t kContentsKinds = 10;
    static constexpr int32_t kLateContents = 9;
    // Goods of kind 9 come only once this mission is done.
    static constexpr int32_t kLateContentsMission = 947;

    cPickupRandomStuff(const sFixedVector& position, uint8_t playerIndex);
    bool Collect(uint8_t playerIndex) override;
    int32_t GetContents() const { return mContents; }

private:
    int32_t mContents = 0;
};

class cPickupLuckLion final : public cBasePickup {
public:
    static constexpr uint16_t kColour = 32736;
    static constexpr uint8_t kIcon = 15;
    static constexpr int32_t kStatueDefinition = 205;
    static constexpr int32_t kOrbitStep = 22;
    static constexpr int32_t kOrbitEnd = 1024;
    static constexpr int32_t kSparkleReach = kFixedOne * 3 / 2;
    static constexpr int32_t kSparkleRise = 2 * kFixedOne;
    static constexpr int16_t kTrailWidth = 1228;
    static constexpr uint16_t kTrailColour = 0x7e94;
    static constexpr uint8_t kTrailPoints = 12;
    static constexpr int32_t kSparkleFrame = 14;
    static constexpr int32_t kSparkleSize = 3277;
    static constexpr uint32_t kSparkleColour = 0xa4f8a0a0;
    static constexpr int32_t kNearDistance = 10 * kFixedOne;
    static constexpr uint8_t kBurstSteps = 15;
    // The statue's beam falls from this high onto the lion.
    static constexpr int32_t kBeamHeight = 30 * kFixedOne;
    // The time cycle's overrides: the statue near the viewer, and its
    // collection.
    static constexpr int32_t kNearOverride = 5;
    static constexpr int32_t kCollectedOverride = 7;
    // The burst's water stream: its owner ids (one per lion number) lie
    // apart from the fountains' and the vehicles'; it jets up.
    static constexpr uint32_t kStreamOwnerBase = 0xFFFFFE00u;
    static constexpr int16_t kStreamRise = 2048;
    uint32_t StreamOwnerId() const { return kStreamOwnerBase + mNumber; }
    static constexpr int32_t kCollectedSound = 585;
    static constexpr uint16_t kFirstLionText = 879;
    static constexpr uint16_t kLaterLionText = 880;
    static constexpr int32_t kTextFrames = 250;

    cPickupLuckLion(const sFixedVector& position, uint8_t number, uint8_t playerIndex);
    ~cPickupLuckLion() override;

    bool Collect(uint8_t playerIndex) override;
    void RenderEffects() override;

    bool IsDrawn() const { return mDrawn != 0; }
    cDynamicProp* GetStatue() const { return GetContainer(); }
    // The two lions in play, from the save record; a collected one is
    // negated, and 0 is none.
    static int8_t LionInPlay(int32_t which);
    static bool IsInPlay(uint8_t number);
    // Where the three sparkles are at an orbit phase.
    static void SparklePoints(const sFixedVector& centre, int32_t phase, sFixedVector (&points)[3]);

private:
    void EndTrails();
    void DrawSparkles();
    void DrawStatueEffects();
    void StepCollection();
    void FinishCollection();

    uint8_t mNumber;
    uint8_t mDrawn = 0;
};

// The lions' shared state as a new game has it; trails still held are
// given back.
void ResetLionState(sLionState& lions);
