#include "engine/ai/Kill.h"

#include "engine/core/Entity.h"

bool cKill::IsTargeting(const cEntity& entity) const { return mTarget.entity.Get<cEntity>() == &entity; }
