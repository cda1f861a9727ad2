#pragma once
// A vehicle driven against a target entity: the police pursuit.

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cAggressiveDriving : public tTaggedTask<4, 32> {
public:
    // ordinaryPolice: a police vehicle without a scripted police level.
    cAggressiveDriving(cEntity* target, uint32_t options, bool ordinaryPolice);

    cEntity* Target() const { return mTarget.Get<cEntity>(); }
    bool IsOrdinaryPolice() const { return mOrdinaryPolice != 0; }
    bool IsTargeting(const cEntity& entity) const override;

private:
    cWeakRef mTarget;
    uint8_t mOrdinaryPolice;
};
static_assert(sizeof(cAggressiveDriving) <= iAITask::kMaxTaskBytes);
