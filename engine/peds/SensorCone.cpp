#include "engine/peds/SensorCone.h"

#include "engine/core/Entity.h"

void BuildConeQuery(sConeQuery& query, cEntity* owner, const void* context, const sFixedVector& position,
                    const sFixedVector& direction, int32_t range, int32_t nearOffset) {
    query.context = context;
    query.position = position;
    query.direction = direction;
    query.range = range;
    query.nearOffset = nearOffset;
    query.owner = owner;
    UpdateApex(query);
}

void UpdateApex(sConeQuery& query) {
    const auto back = [&query](int32_t axis) {
        return static_cast<int32_t>(int64_t{query.nearOffset} * axis >> kFixedShift);
    };
    query.apex = {query.position.x - back(query.direction.x), query.position.y - back(query.direction.y),
                  query.position.z - back(query.direction.z)};
}

void cAISensorCone::Update(sConeQuery& query, bool clear, const cEntity*, int32_t, bool) {
    if (mLocked != 0 && mTarget.Target() == nullptr) mLocked = 0;
    UpdateApex(query);
    if (clear) ClearTargets();
    if (const cEntity* preferred = GetPreferred(); preferred != nullptr && !preferred->IsAlive()) {
        mPreferred.Assign(nullptr);
    }
}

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
