#include "engine/ai/WanderPath.h"

#include "engine/peds/Ped.h"

cWanderPath::cWanderPath(cPed* ped, uint32_t options, uint8_t chat) : tTaggedTask(options), mChat(chat) {
    mPed.Assign(ped);
}

cWanderPath::cWanderPath(AINodeRef from, AINodeRef to, uint32_t options, uint8_t chat, uint8_t flag)
    : tTaggedTask(options), mFrom(from), mTo(to), mChat(chat), mFlag(flag) {}

cPed* cWanderPath::Ped() const { return mPed.Get<cPed>(); }
