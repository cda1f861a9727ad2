#include "engine/peds/PlayerSensorCone.h"

#include "engine/core/Entity.h"

cEntity* cPlayerSensorCone::GetTarget() const { return mTarget.Get<cEntity>(); }

void cPlayerSensorCone::SetTarget(cEntity* target) { mTarget.Assign(target); }

void cPlayerSensorCone::Update(const sConeQuery&, bool, sProcessContext&, int32_t, bool) { ++mCalls.updates; }

bool cPlayerSensorCone::SwitchTarget(const sConeQuery&, bool toRight, sProcessContext&) {
    ++(toRight ? mCalls.switchesRight : mCalls.switchesLeft);
    return false;
}

void cPlayerSensorCone::CycleTarget(const sConeQuery&, sProcessContext&) { ++mCalls.cycles; }

void cPlayerSensorCone::AcquireTarget(const sConeQuery&, sProcessContext&) { ++mCalls.acquisitions; }
