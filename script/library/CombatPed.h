#pragma once
// Enemies a mission places in advance. A combat ped is made at its spawn
// point with its weapon, waits (seen or unseen) until it is hurt or the
// mission wakes it, and then reacts as the mission chose: it takes cover
// through the mission's cover manager, walks a route, or goes for its
// target, shooting from a random range, closing in, side-stepping, diving
// away from danger and running about while burning. The manager holds a
// wave of up to ten: made together, woken together when one is hurt, and
// reported when the wave is dead. A ped of the wave that is deleted (a
// route ending off screen, or the world taking the held ped away) never
// dies: it counts as done with, so the wave still ends, but it is no death.
//
// Owner handles (onDeath, onRemoved, onReaction, onGuyDead) fire last: an
// owner may destroy the object from inside them.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cCoverManager;
class cRoute;

class cCombatPed : public cScriptProcess<cCombatPed, 10u> {
public:
    // Behaviour bits of flags.
    static constexpr uint32_t kPassive = 0x1;
    static constexpr uint32_t kSmallBlip = 0x2;
    static constexpr uint32_t kBigBlip = 0x4;
    static constexpr uint32_t kReacted = 0x8;
    static constexpr uint32_t kCoverThenLeave = 0x10;
    static constexpr uint32_t kCoverAndStay = 0x20;
    static constexpr uint32_t kRoute = 0x40;
    static constexpr uint32_t kRouteOffScreenDeletes = 0x80;
    static constexpr uint32_t kAlwaysDropsWeapon = 0x100;
    static constexpr uint32_t kNeverDropsWeapon = 0x200;
    static constexpr uint32_t kDivesWhenTargeted = 0x400;
    static constexpr uint32_t kAlwaysDivesWhenTargeted = 0x800;
    static constexpr uint32_t kDivesFromCars = 0x1000;
    static constexpr uint32_t kAlwaysDivesFromCars = 0x2000;
    static constexpr uint32_t kDivesFromBlasts = 0x4000;
    static constexpr uint32_t kAlwaysDivesFromBlasts = 0x8000;
    static constexpr uint32_t kBurns = 0x40000;
    static constexpr uint32_t kHoldsPosition = 0x80000;
    static constexpr uint32_t kPoseVariant = 0x100000;
    static constexpr uint32_t kDefaultFlags = 0x75400;
    static constexpr uint32_t kHoldWord = 0x10c00000;

    cCombatPed() = default;
    ~cCombatPed() override;

    // --- what missions call ---
    // The ped made at spawnPos, equipped and waiting (wait) or watching
    // without a state; false when it could not be made.
    bool Create(const SimpleMover& target, const sCallbackHandle& reaction, bool showBlip, bool bigBlip, bool wait);
    bool CreateUntargeted(const sCallbackHandle& reaction, bool showBlip, bool bigBlip, bool wait);
    // Seated in a free seat of the vehicle; on foot when it is gone or dead.
    bool CreateInVehicle(const SimpleMover& target, const Vehicle& vehicle, const sCallbackHandle& reaction,
                         bool showBlip, bool bigBlip, bool wait);
    // Out of the fight: no blip, target, route or cover; flags 0.
    void ClearOrders();
    void Equip();
    void LoadWeapons(bool load);
    void UpdateBlip(bool show);

    // --- states ---
    void Set_AttackPlayer();
    void SetAttackPlayer();
    void AttackPlayer();
    void SetGoToTarget();
    void GoToTarget();
    void SetGetNewPosition();
    void GetNewPosition();
    void WaitingForActivation();
    void Set_ReactToDamage();
    void ReactToDamage();
    void GoIntoCover();
    void MakeMeLeaveCoverSystem();
    void ForceAttack();
    void MakeDive();
    void Set_OnFire();
    void OnFire();
    void Dead();
    void Delete();

    // --- callbacks ---
    void DiveTargeted();
    void DiveCollision();
    void DiveExplosion();
    void AttackAfterDive();
    void RouteFinished();
    void LostCover();

    void OnEnterState() override;

    uint8_t active = 0;
    cHeldCallbackHandle onDeath{*this};
    cHeldCallbackHandle onReaction{*this};
    // Fired when Delete takes the held ped out of the world, or the world
    // deletes it while it is held: it never dies, so onDeath stays silent
    // for it.
    cHeldCallbackHandle onRemoved{*this};
    int32_t pedType = 0;
    Ped ped;
    SimpleMover target;
    Marker blip;
    cCoverManager* coverManager = nullptr;
    cRoute* route = nullptr;
    sFixedVector spawnPos{};
    sFixedVector diveTarget{};
    sFixedVector coverPos{};
    int32_t attackRange = 0;
    int32_t spawnHeading = 0;
    int32_t weaponType = 5;
    int32_t weaponAmmo = -1;
    // Degrees.
    int32_t weaponSkill = 30;
    int32_t burstLength = 20;
    int32_t accuracy = 40;
    // Whole units.
    int32_t minRange = 13;
    int32_t maxRange = 17;
    uint32_t flags = kDefaultFlags;
    uint32_t killWord = 0x3040000;
    uint8_t divePending = 0;
    uint8_t routeRun = 1;
    uint8_t burning = 0;
    uint8_t routeAfterCover = 0;

    bool Has(uint32_t bits) const { return (flags & bits) != 0; }

private:
    // Made and placed: the rest of the creation.
    bool Setup(const Ped& made, const SimpleMover& aim, const sCallbackHandle& reaction, bool showBlip, bool bigBlip,
               bool wait, bool place);
    bool StartRoute();
    void ArmDives();
    void DiveAside();
    void NewAttackRange();
    // Run fn now when the ped is inside (or outside) radius of the target,
    // else arm the trigger; false when running it left the calling state.
    bool WhenNear(int32_t radius, const sScriptFn<cCombatPed>& fn);
    bool WhenFar(int32_t radius, const sScriptFn<cCombatPed>& fn);
    bool RunNow(const sScriptFn<cCombatPed>& fn);
    bool PedInside(int32_t radius) const;
    // The common start of a state: false when a dive that had finished
    // already sent the ped to AttackPlayer instead.
    bool BeginState();

    // Counts the states entered, so a trigger run at once can tell whether
    // it left the state that armed it.
    uint32_t mGeneration = 0;
    bool mAttackAfterDive = false;
};

class cCombatPedManager : public cScriptProcess<cCombatPedManager, 10u> {
public:
    static constexpr int32_t kMaxPeds = 10;

    cCombatPedManager() = default;
    ~cCombatPedManager() override;

    void SpawnWave(const SimpleMover& target, const Collective& group, bool reactNow, bool showBlip, bool bigBlip);
    void StartUntargeted(const Collective& group, bool reactNow, bool showBlip, bool bigBlip);
    // Seated while the vehicle has a free seat, then on foot; no reaction.
    void StartWithVehicle(const SimpleMover& target, const Collective& group, const Vehicle& vehicle, bool showBlip,
                          bool bigBlip);
    void CauseReaction();
    void WhenGuyDead();
    // A ped of the wave deleted without dying: done with, but no death.
    void WhenGuyRemoved();
    // A wave of which no ped could be made has nothing to wait for: it ends
    // a frame after it was started.
    void WhenNoneMade();

    int32_t count = 0;
    int32_t deadCount = 0;
    uint8_t spawned = 0;
    uint8_t reacted = 0;
    cHeldCallbackHandle onReaction{*this};
    cHeldCallbackHandle onGuyDead{*this};
    uint8_t notifyEachDeath = 0;
    std::array<cCombatPed, kMaxPeds> peds;
    // The peds of the wave that were made: the wave ends when each of them
    // is dead or removed.
    int32_t createdCount = 0;
    // Peds of the wave deleted without dying.
    int32_t removedCount = 0;

private:
    int32_t WaveSize() const { return count < 0 ? 0 : (count > kMaxPeds ? kMaxPeds : count); }
    void Joined(cCombatPed& combat, const Collective& group);
    void Started();
    bool AllDone() const { return deadCount + removedCount >= createdCount; }
    // Every ped let go, the wave idle again, then the owner told.
    void EndWave();
};
