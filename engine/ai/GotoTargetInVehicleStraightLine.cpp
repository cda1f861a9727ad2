#include "engine/ai/GotoTargetInVehicleStraightLine.h"

#include "engine/ai/AITaskPool.h"

void cGotoTargetInVehicleStraightLine::Relocate() {
    AITaskPool().FixupPointer(mTarget);
    iAITask::Relocate();
}
