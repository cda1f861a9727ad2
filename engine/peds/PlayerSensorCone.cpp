#include "engine/peds/PlayerSensorCone.h"

#include "engine/core/Entity.h"

cEntity* cPlayerSensorCone::GetTarget() const { return mTarget.Get<cEntity>(); }

void cPlayerSensorCone::SetTarget(cEntity* target) { mTarget.Assign(target); }
