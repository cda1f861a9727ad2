#pragma once
// A ped running from a threat until it is far enough away.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/AITarget.h"

class cFleeOnFoot : public tTaggedTask<kTaskTypeOther, 13> {
public:
    // safeDistance: 4.12.
    cFleeOnFoot(cPed* ped, const sAITarget& threat, uint32_t options, int32_t safeDistance);

    const sAITarget& Threat() const { return mThreat; }
    int32_t SafeDistance() const { return mSafeDistance; }

private:
    cWeakRef mPed;
    sAITarget mThreat;
    int32_t mSafeDistance;
};
static_assert(sizeof(cFleeOnFoot) <= iAITask::kMaxTaskBytes);
