#include "engine/ai/GotoTargetOnFootStraightLine.h"

#include "engine/ai/AITaskPool.h"

void cGotoTargetOnFootStraightLine::Relocate() {
    AITaskPool().FixupPointer(mTarget);
    iAITask::Relocate();
}
