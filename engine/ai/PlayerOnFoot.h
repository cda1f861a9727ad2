#pragma once
// The player's task on foot: it turns the pad actions and the movement
// direction into the frame's requests (moving, sprinting, jumping,
// attacking, the target lock) and starts the short tasks the player runs
// on foot as its sub-task: entering a vehicle, the sniper view, dives,
// special moves, punches, falls, idling and buying at a vendor.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cPadActions;
class cPlayer;
struct sProcessContext;

class cPlayerOnFoot : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 17};

    // The pad actions the task reads.
    static constexpr int32_t kActionSprint = 0;
    static constexpr int32_t kActionJump = 1;
    static constexpr int32_t kActionEnter = 3;
    static constexpr int32_t kActionAttack = 4;
    static constexpr int32_t kActionAim = 8;
    static constexpr int32_t kActionTarget = 9;
    static constexpr int32_t kActionLock = 10;
    static constexpr int32_t kActionZoom = 13;
    static constexpr int32_t kActionCycleA = 14;
    static constexpr int32_t kActionCycleB = 15;
    static constexpr int32_t kActionSpecial = 18;
    static constexpr int32_t kActionDiveLeft = 20;
    static constexpr int32_t kActionDiveRight = 21;
    static constexpr int32_t kActionDiveForward = 22;
    static constexpr int32_t kActionDiveBack = 23;

    // Lock states.
    static constexpr uint32_t kLockNone = 0;
    static constexpr uint32_t kLockLiving = 1;
    static constexpr uint32_t kLockTargetDied = 2;
    static constexpr uint32_t kLockReleaseNext = 3;

    // Held frames after which a press no longer starts an entry.
    static constexpr uint8_t kEnterHoldFrames = 15;
    // Frames without input before the idle animation.
    static constexpr uint32_t kIdleFrames = 150;
    static constexpr uint8_t kHoldCountMax = 10;
    static constexpr uint8_t kOffAxisSprintMax = 100;
    static constexpr int32_t kNoVendor = 27;
    static constexpr int32_t kVendorKindDrink = 17;
    static constexpr int32_t kVendorKindFood = 14;
    static constexpr uint8_t kWeaponSniperRifle = 18;
    static constexpr uint8_t kWeaponType17 = 17;
    static constexpr int32_t kOnFootViewMode = 3;

    cPlayerOnFoot();
    ~cPlayerOnFoot() override = default;

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    static const sTaskTypeTag& TypeTag() { return kTypeTag; }

    uint32_t LockState() const { return mLockState; }
    uint8_t EnterHoldCount() const { return mEnterHoldCount; }
    bool IsReEnterPending() const { return mReEnterPending != 0; }
    int32_t VendorKind() const { return mVendorKind; }
    uint32_t VendorText() const { return mVendorText; }

private:
    // The per-frame inputs the steps share.
    struct sFrame {
        cPlayer* player;
        const cPadActions* layout;
        sProcessContext* out;
        bool grounded;
        bool inWater;
        int32_t weaponType;
    };

    void RunTargeting(sTaskContext& context, const sFrame& frame, bool mayMove);
    void ReleaseLock(cPlayer& player);
    void WriteLockRequests(const sFrame& frame, bool tap, bool c1, bool c2, bool c3, bool c4) const;
    void RunEnterVehicle(sTaskContext& context, const sFrame& frame);
    void RunDive(sTaskContext& context, const sFrame& frame);
    void RunAttackButton(sTaskContext& context, const sFrame& frame);
    void RunFall(sTaskContext& context, const sFrame& frame);
    void RunIdle(sTaskContext& context, const sFrame& frame);
    void RunVendor(sTaskContext& context, const sFrame& frame);
    void UpdateOffAxisSprint(const sFrame& frame);
    // The sub-task, started when the heap has room; a refused one leaves
    // the task without a sub-task for the frame.
    void StartSubTask(sTaskContext& context, iAITask* task);

    uint32_t mLockState = kLockNone;
    sFixedVector mLockPosition{};
    uint8_t mLockTimer = 0;
    uint8_t mCameraRequested = 0;
    uint8_t mReEnterPending = 0;
    int32_t mVendorKind = kNoVendor;
    cWeakRef mVendor;
    uint32_t mVendorText = 0;
    int32_t mLastDirection = 0;
    uint8_t mLockHoldCount = 0;
    uint8_t mTargetHoldCount = 0;
    uint8_t mLockByButton = 0;
    uint8_t mTargetTapReady = 1;
    uint8_t mLockByAttack = 0;
    uint8_t mEnterHoldCount = 0;
    uint32_t mIdleCount = 0;
    uint8_t mCycleModifier = 0;
    uint8_t mOffAxisSprintCount = 0;
};
static_assert(sizeof(cPlayerOnFoot) <= iAITask::kMaxTaskBytes);
