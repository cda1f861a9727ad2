#pragma once
// The pedestrian's default behaviour: walking the path network from node
// to node.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cWanderPath : public tTaggedTask<6, 6> {
public:
    // From the ped's own position.
    cWanderPath(cPed* ped, uint32_t options, uint8_t chat);
    // Between two nodes.
    cWanderPath(AINodeRef from, AINodeRef to, uint32_t options, uint8_t chat, uint8_t flag);

    cPed* Ped() const;
    AINodeRef From() const { return mFrom; }
    AINodeRef To() const { return mTo; }
    uint8_t Chat() const { return mChat; }

private:
    cWeakRef mPed;
    AINodeRef mFrom = 0;
    AINodeRef mTo = 0;
    uint8_t mChat = 0;
    uint8_t mFlag = 0;
};
static_assert(sizeof(cWanderPath) <= iAITask::kMaxTaskBytes);
