#pragma once
// A companion that stays with a leader: it walks in formation beside or
// behind him, gets into his car with him and out again, defends him and
// itself, hunts what it is told to attack, restocks its ammunition, waits
// when it falls behind, and tells its owner of its own death, the leader's
// death and being left behind. An embedded route can walk it along points
// ahead of the leader instead. Missions embed one buddy per companion.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/BuddyRoute.h"
#include "script/library/SuperAIActor.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptProcess.h"

class cSuperAIBuddy : public cScriptProcess<cSuperAIBuddy, 12u> {
public:
    // Behaviour flags.
    static constexpr uint32_t kAttackNoticed = 0x8;
    static constexpr uint32_t kRestock = 0x10;
    static constexpr uint32_t kNoBackoff = 0x20;
    static constexpr uint32_t kAltTasks = 0x80;
    static constexpr uint32_t kDefendLeader = 0x800;
    static constexpr uint32_t kStayClose = 0x1000;
    static constexpr uint32_t kDriveBy = 0x2000;
    static constexpr uint32_t kKeepBlip = 0x4000;
    static constexpr uint32_t kNoBlipInCar = 0x8000;
    static constexpr uint32_t kStopOnLeaderDeath = 0x10000;
    static constexpr uint32_t kHardAttack = 0x800000;
    static constexpr uint32_t kSelfPreservation = 0x2000000;

    // Within this of the leader a buddy is not left behind.
    static constexpr int32_t kLeftBehindDistance = 25 * 4096;

    cSuperAIBuddy() = default;
    ~cSuperAIBuddy() override = default;
    cSuperAIBuddy(const cSuperAIBuddy&) = delete;
    cSuperAIBuddy& operator=(const cSuperAIBuddy&) = delete;

    // The record shared with the super AI ped: of it the buddy uses the
    // ped, blip, vehicle, target, enemy types, restock weapon and onDeath.
    sSuperAIActor actor{*this};
    // The flash setting last given to the blip.
    int32_t blipFlash = 0;
    uint32_t flags = 0;
    SimpleMover leader;
    // The leader's group that the buddy was put in.
    Collective group;
    // An idle buddy follows again when the leader is farther than this plus
    // one unit.
    int32_t followDistance = 28672;
    uint8_t leftBehind = 0;
    cHeldCallbackHandle onLeftBehind{*this};
    cHeldCallbackHandle onRejoined{*this};
    cHeldCallbackHandle onLeaderDead{*this};
    // The buddy's place in the leader's own axes (side, forward, up).
    sFixedVector formationOffset{0, 0, 0};
    cBuddyRoute route;
    int32_t blipType = 9;
    int32_t blipScale = 4096;
    // Asked for when entering the leader's car; -1 any free seat.
    int32_t seat = -1;

    // --- set-up ---
    void SetPed(const Ped& ped);
    void Create(int32_t pedType, const sFixedVector& position, int32_t heading);
    void SetLeader(const Entity& entity);
    void SetBlip(int32_t show, int32_t leftBehindValue, int32_t flash);
    // freeze 1 holds the buddy, watching only its death; 0 lets it go on.
    void Reset(int32_t freeze);
    // The combat set-up every buddy ped gets (weapon skill, accuracy, update
    // level and the default flags, place and blip settings).
    void ConfigurePed(bool altAnimations);
    void ClearSettings();

    // The offset of a formation place (index 4 and more: a random place
    // 4 units ahead).
    static sFixedVector FormationOffset(int32_t index);

    // --- states and callbacks ---
    void Idle();
    void Idle_Update();
    void Follow();
    void Follow_Update();
    void FollowRoute();
    void FollowRoute_Update();
    void EnterCar();
    void InCar();
    void OutOfCar();
    void ExitVehicle();
    void LeftBehind();
    void DefendLeader();
    void SelfPreservation();
    void Attack();
    void RestockAmmo();
    void Backoff();
    void BackOff2();
    void LeaderDead();
    void Dead();
    void Cleanup();

private:
    // The start of most states. False when the buddy was found dead and
    // went to Dead: the calling state stops there.
    bool BeginState();
    // The start of Follow and FollowRoute: a rejoining buddy told so, and
    // the leader's car taken. False when the calling state stops there.
    bool BeginFollowing();
    // False (and Dead entered) for a gone or dead buddy.
    bool CheckAlive();
    // The leader as a ped; empty when he is none.
    Ped LeaderPed() const;
    bool LeaderInCar() const;
    void ApplyEnemyTypes() const;
    void ChooseAttacker(const Entity& damager);
    void FollowOrRoute();
    uint32_t FollowTaskFlags() const;
    bool IsInside(const Entity& entity, int32_t radius) const;
    void WhenNear(const Entity& entity, int32_t radius, const sCallbackHandle& handle);
    // True when the handle was notified at once.
    bool WhenFar(const Entity& entity, int32_t radius, const sCallbackHandle& handle);
    void Notify(const sCallbackHandle& handle);
    // Calls a copied owner handle: safe when the owner destroys the buddy.
    static void Tell(const sCallbackHandle& owner);
    // Reset (1): false when the buddy was dead and went to Dead.
    bool Freeze();
};
