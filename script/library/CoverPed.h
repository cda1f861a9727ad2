#pragma once
// One enemy ped under a cover manager: it runs to the point the manager
// hands it, crouches, waits, steps out, shoots for a while and goes back,
// until its target comes too near or walks round behind the point. It
// dives away from cars and blasts, runs about while burning, turns on a
// ped of its recorded enemy models that hurts it, and tells its owner
// through three handles when it settles at a requested point, loses cover
// or finds none.
//
// The manager (CoverManager.h) owns twelve of these and decides which
// point each takes; the cover ped never picks a point by itself.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

// One entry of the manager's point table.
struct sCoverPoint {
    static constexpr int32_t kEmpty = 0;
    static constexpr int32_t kFree = 1;
    static constexpr int32_t kTaken = 2;
    static constexpr int32_t kOutOfRange = 3;

    // The crouching position.
    sFixedVector hidePos{};
    // Where the ped steps out to shoot.
    sFixedVector stepOutPos{};
    // Ten units toward the threat side, turned by heading.
    sFixedVector facing{};
    // Whole degrees; the ped faces it while crouched.
    int32_t heading = 0;
    // A target nearer than this to the point makes it useless.
    int32_t nearRadius = 0;
    // The ped steps out only while its target is within this of it.
    int32_t farRadius = 0;
    // How the ped leaves cover to shoot, 1 to 5.
    int32_t kind = 0;
    int32_t status = kEmpty;
};

// The facing vector of a point with the heading: (0, 10 units, 0) turned
// about the vertical.
sFixedVector CoverFacing(int32_t heading);
// The three-dimensional distance, truncated; the sum of squares in 64 bits.
int32_t CoverDistance(const sFixedVector& a, const sFixedVector& b);
// The distance from the entity to the point; -4096 when the handle is empty.
int32_t CoverDistance(const Entity& entity, const sFixedVector& point);
// Negative when the position lies behind the point, away from its threat
// side. Inline: the manager's pass runs it for every ped and point.
inline int64_t CoverSide(const sCoverPoint& point, const sFixedVector& position) {
    return static_cast<int64_t>(point.facing.x) * (static_cast<int64_t>(position.x) - point.hidePos.x) +
           static_cast<int64_t>(point.facing.y) * (static_cast<int64_t>(position.y) - point.hidePos.y) +
           static_cast<int64_t>(point.facing.z) * (static_cast<int64_t>(position.z) - point.hidePos.z);
}

class cCoverPed : public cScriptProcess<cCoverPed, 10> {
public:
    // Bits of flags.
    static constexpr uint32_t kDiveFromVehicles = 0x1;
    static constexpr uint32_t kAlwaysDiveFromVehicles = 0x2;
    static constexpr uint32_t kDiveFromThreats = 0x4;
    static constexpr uint32_t kAlwaysDiveFromThreats = 0x8;
    static constexpr uint32_t kFreeTargetOnly = 0x10;
    static constexpr uint32_t kPanicWhenOnFire = 0x20;
    static constexpr uint32_t kAltTaskFlags = 0x800000;

    // What the ped does when no point can be found (noCoverAction).
    static constexpr int32_t kNoCoverLookAround = 0;
    static constexpr int32_t kNoCoverFlee = 1;
    static constexpr int32_t kNoCoverAttack = 2;
    static constexpr int32_t kNoCoverKill = 3;

    static constexpr int32_t kMaxEnemyTypes = 3;
    // requestedCover when the mission asks for no point.
    static constexpr sFixedVector kNoRequest{-4096, -4096, -4096};

    cCoverPed();
    ~cCoverPed() override;
    cCoverPed(const cCoverPed&) = delete;
    cCoverPed& operator=(const cCoverPed&) = delete;

    // --- what the manager and missions call ---
    // The entity becomes the target when it is a ped or a player; anything
    // else clears the target.
    void SetTarget(const Entity& entity);
    // Gives the point up and starts again from Idle (abort: only the ped's
    // tasks are aborted, the state stays).
    void ResetCover(bool abort);
    // The target stands within radius of the ped.
    bool IsTargetWithin(int32_t radius) const;
    // Runs to the point, shooting on the way when the target is in sight.
    void MoveToPoint(const sFixedVector& point);
    // Gives the held point back to the table (a point out of range keeps
    // its status).
    void ReleasePoint();
    // The ped handle is valid and the ped alive.
    bool IsPedAlive() const;
    bool IsTargetValid() const { return target.IsValid(); }

    void OnEnterState() override;

    // --- states ---
    void State_Idle();
    void State_HasTarget();
    void State_MoveToOpen();
    void State_MoveToCover();
    void State_WaitInCover();
    void State_MoveFromCover();
    void State_OutInOpen();
    void State_HasLostCover();
    void State_NoCoverFound();
    void State_Attack();
    void State_Dead();
    void State_Finished();

    // --- callbacks ---
    void Callback_MoveToCover();
    void Callback_WaitInCover();
    void Callback_MoveFromCover();
    void Callback_OutInOpen();
    void Callback_NearTarget();
    void Callback_FindTarget();
    void CheckCover();
    void AcquiredTarget();
    void Callback_Damaged();
    void Callback_Reset();
    void Reset();
    void Callback_DiveCol();
    void Callback_DiveExp();
    void Callback_Resume();
    void Callback_OnFire();
    void CoverPanic();
    void Callback_Dead();

    // --- fields, in the order the manager fills them ---
    Ped ped;
    sCoverPoint* coverPoint = nullptr;
    // The AI flags (ped model bits) recorded by cCoverManager::AddPedAIFlag:
    // a reset sets them again, and a hit from a ped of one of those models
    // turns this ped on the attacker.
    std::array<int32_t, kMaxEnemyTypes> enemyTypes{};
    int32_t enemyTypeCount = 0;
    Ped target;
    sFixedVector requestedCover = kNoRequest;
    int32_t noCoverAction = 0;
    uint8_t noCoverReported = 0;
    uint8_t seekCoverWithoutTarget = 0;
    uint8_t hasCover = 0;
    uint8_t inCover = 0;
    uint8_t died = 0;
    uint32_t flags = 0;
    uint8_t extraTaskBits = 0;
    // {min, max} of RandomInt: frames crouched before stepping out.
    std::array<int32_t, 2> waitInCoverFrames{30, 61};
    // {min, max} of RandomInt: frames shooting before going back.
    std::array<int32_t, 2> outInOpenFrames{30, 61};
    cHeldCallbackHandle onReachedRequestedCover{*this};
    cHeldCallbackHandle onLostCover{*this};
    cHeldCallbackHandle onNoCover{*this};

private:
    bool Has(uint32_t bit) const { return (flags & bit) != 0; }
    // FreeTargetOnly is set and the target is neither free on foot nor in a
    // vehicle: the ped must not aim at it.
    bool TargetIsCovered() const;
    void Dive();
    // A dive when the flag's random test says so; the Always bit skips it.
    void DiveIfDrawn(uint32_t alwaysBit, uint32_t sometimesBit, int32_t chance);
    // Moves to the position and goes on with Callback_OutInOpen within a
    // unit of it.
    void StepOutTo(const sFixedVector& position);
    void StandAndShoot();
    void ForgetHandles();

    uint32_t MoveWord() const { return extraTaskBits != 0 ? 0xc00000u : 0u; }
    uint32_t FacingMoveWord() const;
    uint32_t OutInOpenWord() const;
    uint32_t NoCoverWord() const { return extraTaskBits != 0 ? 0x10c00000u : 0x10000000u; }
    uint32_t ApproachWord() const { return Has(kAltTaskFlags) ? 0x3040000u : 0x40000u; }
};
