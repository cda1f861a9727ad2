#include "engine/peds/SensorCone.h"

#include "engine/core/Entity.h"

void cAISensorCone::ClearTargets() {
    if (!IsLocked()) mTarget.Assign(nullptr);
    mSeen.Assign(nullptr);
    mPreferred.Assign(nullptr);
}

void cAISensorCone::LockTarget(cEntity* entity) {
    mTarget.Assign(entity);
    mLocked = 1;
}

cEntity* cAISensorCone::GetSeen() const { return mSeen.Get<cEntity>(); }

cEntity* cAISensorCone::GetTarget() const { return mTarget.Get<cEntity>(); }

void cAISensorCone::SetPreferred(cEntity* entity) { mPreferred.Assign(entity); }

cEntity* cAISensorCone::GetPreferred() const { return mPreferred.Get<cEntity>(); }
