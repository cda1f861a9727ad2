#include "engine/ai/FindCover.h"

#include "engine/ai/AITaskPool.h"
#include "engine/core/Entity.h"

cFindCover::cFindCover(const sAITarget* threat, cEntity* filter, uint32_t options, uint8_t mode, uint8_t longRange)
    : tTaggedTask(options), mThreat(threat), mMode(mode), mLongRange(longRange) {
    mFilter.Assign(filter);
}

// The dynamic nodes carry no cover sides yet, so there is no slot to find.
bool cFindCover::FindPosition(const sAITarget&, const cPed&, const cEntity*, uint8_t) { return false; }

void cFindCover::Relocate() {
    AITaskPool().FixupPointer(mThreat);
    iAITask::Relocate();
}
