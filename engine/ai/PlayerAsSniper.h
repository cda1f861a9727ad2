#pragma once
// The sniper view: the sub-task of the player on foot while the sniper
// rifle is held. It puts the sniper camera up, hands it the pad's direction
// to push the aim point with, keeps the player standing and turned towards
// the camera's aim point, and passes fire and zoom on.
// It also publishes the aim state that the sniper camera reads each frame:
// how fast the aim point moves and whether the scope is zoomed in.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cPlayerAsSniper : public iAITask {
public:
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 57};
    // How far the aim point moves per frame while the stick aims, 4.12: half
    // a unit, fifteen units a second, so the scope crosses a street in well
    // under a second but can still be laid on a head when zoomed.
    static constexpr int32_t kAimSpeed = 2048;
    // The aim point must lie this far away (|x| + |y|, 4.12) before the
    // player turns to it.
    static constexpr int32_t kTurnDeadZone = 410;
    static constexpr int32_t kEnterExitAction = 3;
    static constexpr int32_t kAttackAction = 4;
    static constexpr int32_t kZoomAction = 13;

    cPlayerAsSniper() : iAITask(kTaskOptionsCommon) {}
    // The player gets the follow camera back.
    ~cPlayerAsSniper() override;

    void Process(sTaskContext& context, sTaskResult& result) override;
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }

    // World units per frame, 4.12.
    static int32_t AimSpeed() { return sAimSpeed; }
    static bool IsZoomed() { return sZoomed != 0; }
    static void SetAimState(int32_t aimSpeed, uint8_t zoomed) {
        sAimSpeed = aimSpeed;
        sZoomed = zoomed;
    }

private:
    static inline int32_t sAimSpeed = 0;
    static inline uint8_t sZoomed = 0;

    // Empty until the first step has put the sniper camera up.
    cWeakRef mPlayer;
};
static_assert(sizeof(cPlayerAsSniper) <= iAITask::kMaxTaskBytes);
