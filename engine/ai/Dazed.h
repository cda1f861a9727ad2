#pragma once
// A ped stunned for a while (a flash, a tazer, a hard knock).

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cDazed : public tTaggedTask<kTaskTypeOther, 12> {
public:
    // duration: frames; attacker: who dazed the ped, may be null.
    cDazed(uint32_t options, cPed* ped, int32_t duration, cEntity* attacker);

    cPed* Ped() const;
    int32_t Duration() const { return mDuration; }
    cEntity* Attacker() const;

private:
    cWeakRef mPed;
    cWeakRef mAttacker;
    int32_t mDuration;
};
static_assert(sizeof(cDazed) <= iAITask::kMaxTaskBytes);
