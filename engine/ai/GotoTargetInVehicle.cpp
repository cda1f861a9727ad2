#include "engine/ai/GotoTargetInVehicle.h"

#include "engine/ai/AITaskPool.h"

void cGotoTargetInVehicle::Relocate() {
    AITaskPool().FixupPointer(mTarget);
    iAITask::Relocate();
}
