#pragma once
// A member of an ambient truck's crew: rides in the truck until it is hurt
// enough or the crew is told to leave, then fights the player on foot,
// shifting round him now and then so that he is never an easy target.

#include <cstdint>

#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cLightWeightCombatant : public cScriptProcess<cLightWeightCombatant, 10> {
public:
    static constexpr int32_t kBailHealth = 120;
    static constexpr int32_t kCloseDistance = 6 * 4096;
    static constexpr int32_t kAttackAgainFrames = 10;
    static constexpr int32_t kLookAgainFrames = 20;

    cLightWeightCombatant() = default;
    cLightWeightCombatant(const cLightWeightCombatant&) = delete;
    cLightWeightCombatant& operator=(const cLightWeightCombatant&) = delete;
    ~cLightWeightCombatant() override;

    // A new crew member of the ped type in the vehicle's seat (-1: the
    // driver's seat first); false when the ped could not be made.
    bool Create(int32_t pedType, const Vehicle& vehicle, int32_t seat);
    // The crew's combat settings, given once after Create: the weapon, then
    // an aim spread of 3-7 followed by laterSkill, accuracy 70 then 50, a
    // fire delay of 30 then laterBurst, the weapon kept at death one time in
    // two, no money to drop, and the share of damage taken.
    void Arm(int32_t weapon, int32_t ammo, int32_t laterSkill, int32_t laterBurst, int32_t damagePercent);
    // The owner's clean-up: no more callbacks, both handles let go (the ped
    // stays in the world, idling).
    void Release();

    const Ped& GetPed() const { return mPed; }
    const Vehicle& GetVehicle() const { return mVehicle; }
    int32_t BailHealth() const { return mBailHealth; }
    bool IsAttackingVehicle() const { return mAttackingVehicle != 0; }

    // --- states ---
    void Idle();
    void Cleanup();
    void Damaged();
    void Dead();
    void Bail();
    void Attack();
    void Attack_Update();
    void SeekNewPos();

private:
    void Watch();

    Ped mPed;
    Vehicle mVehicle;
    int32_t mBailHealth = 0;
    uint8_t mAttackingVehicle = 0;
};
