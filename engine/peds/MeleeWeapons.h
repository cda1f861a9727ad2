#pragma once
// Blows against what is in front of the ped: the melee family base, the
// strike with its hit tests, and the five melee weapons (the fist is
// embedded in every inventory).

#include <cstdint>

#include "engine/peds/Weapons.h"

class cEntity;
class cPed;

class cMeleeBasedWeapon : public cWeapon {
public:
    // Every melee blow reaches 45 degrees either side of the facing.
    static constexpr int32_t kHalfAngle = 8192;

    void Use(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;
    void PlayUseSound(cPed& ped) override;

    // Runs the blow.
    virtual void Strike(cPed& ped, bool released) = 0;
    virtual void OnHitPed(cPed& /*ped*/) {}
    virtual void OnHitVehicle(cPed& /*ped*/) {}
    // The surface sound of the smashed prop's kind.
    virtual void OnHitProp(cPed& ped, int32_t material, int32_t smashKind);
    // The reaction a blow puts into the victim's damage record.
    virtual int32_t GetHitReaction(cPed& ped, cPed& victim, bool released);
};

class cFistWeapon final : public cMeleeBasedWeapon {
public:
    int32_t GetWeaponType() const override { return 0; }
    void Strike(cPed& ped, bool released) override;
    void PlayFireSound(cPed& ped) override;
    void OnHitPed(cPed& ped) override;
    void OnHitVehicle(cPed& ped) override;
};

class cNiteStick final : public cMeleeBasedWeapon {
public:
    int32_t GetWeaponType() const override { return 1; }
    void Strike(cPed& ped, bool released) override;
    void PlayFireSound(cPed& ped) override;
    void OnHitVehicle(cPed& ped) override;
    int32_t GetHitReaction(cPed& ped, cPed& victim, bool released) override;
};

class cBaseballBat final : public cMeleeBasedWeapon {
public:
    int32_t GetWeaponType() const override { return 2; }
    void Strike(cPed& ped, bool released) override;
    void PlayFireSound(cPed& ped) override;
    void OnHitVehicle(cPed& ped) override;
    int32_t GetHitReaction(cPed& ped, cPed& victim, bool released) override;
};

// The swing only arms a countdown; the blow lands when it runs out.
class cSword final : public cMeleeBasedWeapon {
public:
    static constexpr int32_t kStrikeDelay = 7;

    int32_t GetWeaponType() const override { return 3; }
    void Strike(cPed& ped, bool released) override;
    void Tick(cPed& ped) override;
    void PlayFireSound(cPed& ped) override;
    void OnHitVehicle(cPed& ped) override;
    int32_t StrikeCountdown() const { return mCountdown; }

private:
    int32_t mCountdown = 0;
};

class cChainsaw final : public cMeleeBasedWeapon {
public:
    int32_t GetWeaponType() const override { return 4; }
    void Update(cPed& ped) override;
    void Strike(cPed& ped, bool released) override;
    void PlayFireSound(cPed& ped) override;
    void OnHitPed(cPed& ped) override;
    void OnHitVehicle(cPed& ped) override;
    int32_t GetHitReaction(cPed& ped, cPed& victim, bool released) override;
    uint8_t SawCount() const { return mSawCount; }

private:
    uint8_t mPreviousState = 0;
    int16_t mSoundLevel = 0;
    uint8_t mFleshContact = 0;
    uint8_t mSawCount = 0;
};

// ===== The melee strike =====

struct sMeleeBlow {
    int32_t range = 0;  // 4.12
    int32_t halfAngle = cMeleeBasedWeapon::kHalfAngle;
    int32_t pedDamage = 0;
    int32_t vehicleDamage = 0;
    int32_t propDamage = 0;
    int32_t damageKind = 0;
    bool released = false;
    int32_t weaponType = 0;
};

// Hits every qualifying entity in reach of the attacker.
void MeleeStrike(cMeleeBasedWeapon& weapon, cPed& attacker, const sMeleeBlow& blow);
