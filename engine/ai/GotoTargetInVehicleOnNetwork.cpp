#include "engine/ai/GotoTargetInVehicleOnNetwork.h"

#include "engine/ai/AITaskPool.h"

void cGotoTargetInVehicleOnNetwork::Relocate() {
    AITaskPool().FixupPointer(mTarget);
    iAITask::Relocate();
}
