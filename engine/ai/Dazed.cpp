#include "engine/ai/Dazed.h"

#include "engine/peds/Ped.h"

cDazed::cDazed(uint32_t options, cPed* ped, int32_t duration, cEntity* attacker)
    : tTaggedTask(options), mDuration(duration) {
    mPed.Assign(ped);
    mAttacker.Assign(attacker);
}

cPed* cDazed::Ped() const { return mPed.Get<cPed>(); }

cEntity* cDazed::Attacker() const { return mAttacker.Get<cEntity>(); }
