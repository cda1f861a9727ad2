#include "engine/ai/FleeOnFoot.h"

#include "engine/peds/Ped.h"

cFleeOnFoot::cFleeOnFoot(cPed* ped, const sAITarget& threat, uint32_t options, int32_t safeDistance)
    : tTaggedTask(options), mThreat(threat), mSafeDistance(safeDistance) {
    mPed.Assign(ped);
}
