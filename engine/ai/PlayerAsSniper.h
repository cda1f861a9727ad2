#pragma once
// The player's sniper view on foot, and the aim state that it publishes
// each frame and the sniper camera reads: how fast the aim point moves and
// whether the scope is zoomed in.

#include <cstdint>

#include "engine/ai/AITask.h"

class cPlayerAsSniper : public tTaggedTask<kTaskTypeOther, 21> {
public:
    cPlayerAsSniper() : tTaggedTask(kTaskOptionsCommon) {}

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
};
static_assert(sizeof(cPlayerAsSniper) <= iAITask::kMaxTaskBytes);
