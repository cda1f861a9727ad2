#pragma once
// The tazer: it shoots a cartridge on a wire, and while the trigger stays
// held it keeps shocking the ped the cartridge caught. Its phases run idle,
// cartridge flying, victim wired and back to idle; every shock costs a
// point of charge, which comes back while it is idle.

#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Weapons.h"

class cEntity;
class cPed;

class cTazer final : public cWeapon {
public:
    static constexpr int32_t kType = 19;
    static constexpr int8_t kFullCharge = 101;
    enum ePhase : uint8_t {
        kPhaseIdle = 0,
        kPhaseFlying = 1,
        kPhaseWired = 2,
    };
    // The shock that sets the victim on fire, and the most that are counted.
    static constexpr int32_t kBurningShock = 6;
    static constexpr int32_t kMaxShocks = 7;

    int32_t GetWeaponType() const override { return kType; }
    // Fires only when ready, idle and charged above 1; a blank use cycles
    // the weapon without a cartridge.
    void Use(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;
    // The wire: follows the cartridge, then shocks or lets go of the
    // victim; then the state machine.
    void Update(cPed& ped) override;
    void PlayFireSound(cPed& ped) override;
    // The wire, when it was drawn this frame.
    void DrawEffect(cPed& ped) override;

    void Fire(cPed& ped);
    // The charge stays within 1..101.
    void Recharge(int32_t amount);

    cEntity* GetCartridge() const { return mCartridge.Get<cEntity>(); }
    cPed* GetVictim() const;
    // A cartridge caught a ped: taken only from the tazer's own cartridge
    // in flight, so that one it let go of wires nobody.
    void SetVictim(const cEntity& cartridge, cPed* victim);
    uint8_t Phase() const { return mFlags & kPhaseMask; }
    int32_t ShockCount() const { return (mFlags & kShockMask) >> kShockShift; }
    bool IsWireDrawn() const { return (mFlags & kWireDrawn) != 0; }
    int8_t Charge() const { return mCharge; }

private:
    static constexpr uint8_t kPhaseMask = 0x07;
    static constexpr uint8_t kShockShift = 3;
    static constexpr uint8_t kShockMask = 0x78;
    static constexpr uint8_t kWireDrawn = 0x80;

    void SetPhase(uint8_t phase) { mFlags = static_cast<uint8_t>((mFlags & ~kPhaseMask) | phase); }
    void SetShockCount(int32_t count) {
        mFlags = static_cast<uint8_t>((mFlags & ~kShockMask) | ((count << kShockShift) & kShockMask));
    }
    void Release();
    void UpdateWired(cPed& ped, cPed& victim, bool held);
    // Sound, sparks and steam at a victim busy with something else.
    void Crackle(cPed& victim);
    void DrawWired(const cPed& ped, const cPed& victim);

    cWeakRef mCartridge;
    uint8_t mFlags = 0;
    cWeakRef mVictim;
    int8_t mCharge = kFullCharge;
};
