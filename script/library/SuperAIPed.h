#pragma once
// The all-purpose mission actor: one ped, made on foot or in a car, that
// stands about, hunts its enemy types, goes for its target on foot or by
// car, shoots from its range, side-steps and backs off when stuck, bails
// out of a damaged car, takes a car to chase or get away, flees when badly
// hurt or dry, dives away from danger, runs about while burning, restocks,
// and tells its owner when it dies. Missions hold one per actor, set a few
// fields, and enter a state (or let it pick its own).
//
// Every check is a frame timer or an engine trigger armed at a state's
// start; the actor polls nothing. A trigger whose condition already holds
// fires at once, and when that enters another state the state that armed
// it stops there, so one state's subscriptions never mix with another's.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/SuperAIActor.h"
#include "script/runtime/ScriptProcess.h"

class cSuperAIPed : public cScriptProcess<cSuperAIPed, 13> {
public:
    // Behaviour bits of flags.
    static constexpr uint32_t kUsesCars = 0x1;
    static constexpr uint32_t kFleeing = 0x2;
    static constexpr uint32_t kNeverFlees = 0x4;
    static constexpr uint32_t kHunter = 0x8;
    static constexpr uint32_t kRestocks = 0x10;
    static constexpr uint32_t kHoldsPosition = 0x20;
    static constexpr uint32_t kFleesWhenDry = 0x40;
    static constexpr uint32_t kCarAttacker = 0x100;
    static constexpr uint32_t kReactsToFire = 0x200;
    static constexpr uint32_t kDriveBy = 0x2000;
    static constexpr uint32_t kDivesWhenTargeted = 0x20000;
    static constexpr uint32_t kAlwaysDivesWhenTargeted = 0x40000;
    static constexpr uint32_t kDivesFromCars = 0x80000;
    static constexpr uint32_t kAlwaysDivesFromCars = 0x100000;
    static constexpr uint32_t kDivesFromBlasts = 0x200000;
    static constexpr uint32_t kAlwaysDivesFromBlasts = 0x400000;
    static constexpr uint32_t kAltTaskWords = 0x800000;
    static constexpr uint32_t kForcedTaskWords = 0x1000000;
    // What the set-up leaves in flags.
    static constexpr uint32_t kDefaultFlags = 0xaa2201;

    cSuperAIPed();
    ~cSuperAIPed() override = default;

    // --- what missions call ---
    // A ped of the type at the position, set up and idle; false (and no
    // state) when none could be made.
    bool Create(int32_t pedType, const sFixedVector& position, int32_t heading, int32_t variant);
    // A ped seated in the vehicle, set up and driving.
    bool CreateInVehicle(int32_t pedType, const Vehicle& car, int32_t seat, int32_t variant);
    // Freeze: everything stops but the death subscription. Thaw: a living
    // ped drives (in a car) or idles; a dead or missing one goes to Dead.
    void Reset(bool freeze);
    void SetBlip(bool show, uint8_t flash);
    void DeleteEntities() { actor.DeleteEntities(); }

    // --- states ---
    void Idle();
    void Idle_Update();
    void Attack();
    void Goto();
    void SeekNewPosition();
    void Backoff();
    void BackOff2();
    void Flee();
    void FindTransport();
    void GetCar();
    void Drive();
    void ReverseCar();
    void SwitchToFoot();
    void OnFire();
    void Dead();
    void Cleanup();

    // --- callbacks run inside a state ---
    void CheckFlee();
    void RestockAmmo();
    void CheckBail();
    void CheckSwitchToOnFoot();
    void CheckForCarUsage();
    void OutOfCar();
    void DiveTargeted();
    void DiveCollision();
    void DiveExplosion();
    void AttackAfterDive();

    // The record shared with the buddy: the first member.
    sSuperAIActor actor;
    int32_t attackRange = 0;
    uint8_t blipFlash = 0;
    uint32_t flags = 0;
    sFixedVector driveDestination{};
    sFixedVector driveOffset{};
    int32_t driveMode = 0;
    int32_t fleeHealth = 0;
    int32_t bailHealth = 0;
    int32_t driveSpeed = 0;
    uint8_t leaveCarAtDestination = 0;
    uint8_t followCarTarget = 0;
    uint8_t divePending = 0;

private:
    using tFn = sScriptFn<cSuperAIPed>;

    void ApplyDefaults();
    // The common start of a state. False when a finished dive sent the
    // actor to Attack instead: the calling state then stops.
    bool BeginState();
    // A fresh set of callbacks without the common start.
    void ClearState();
    void ArmDives();
    void DiveAside();
    void AddEnemyTypes() const;

    // Arm fn for the ped coming near (or getting far), or run it now when
    // that already holds. False when running it left the calling state.
    bool WhenNearPoint(const sFixedVector& point, int32_t radius, const tFn& fn);
    bool WhenNear(const Entity& entity, int32_t radius, const tFn& fn);
    bool WhenFar(const Entity& entity, int32_t radius, const tFn& fn);
    bool RunNow(const tFn& fn);

    bool Has(uint32_t bit) const { return (flags & bit) != 0; }
    // The target as a ped; empty when it is none.
    Ped TargetPed() const;
    // A ped that stands neither free on foot, nor in water, nor in a car.
    bool TargetIsUnfreePed() const;
    int64_t TargetDistanceSquared() const;
    bool PedSitsInCar() const;

    uint32_t TaskBits() const { return Has(kForcedTaskWords) ? 0x4000000u : 0u; }
    uint32_t AttackWord() const { return TaskBits() | (Has(kAltTaskWords) ? 0x3000000u : 0u); }
    uint32_t ApproachWord() const { return TaskBits() | (Has(kAltTaskWords) ? 0x3040000u : 0x40000u); }
    uint32_t WalkWord() const { return TaskBits() | (Has(kAltTaskWords) ? 0x23000000u : 0x20000000u); }
    uint32_t SeekWord() const { return TaskBits() | (Has(kAltTaskWords) ? 0x1040000u : 0x40000u); }
    uint32_t BackOffWord() const { return TaskBits() | (Has(kAltTaskWords) ? 0x61000000u : 0x60000000u); }
    uint32_t FleeWord() const { return Has(kAltTaskWords) ? 0x3000000u : 0u; }

    // Counts the states begun, so a trigger fired at once can tell whether
    // it left the state that armed it.
    uint32_t mGeneration = 0;
};
