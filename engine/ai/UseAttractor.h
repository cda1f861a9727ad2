#pragma once
// A ped heading for an attractor, using it and releasing it.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cUseAttractor : public tTaggedTask<kTaskTypeOther, 15> {
public:
    // The kind of attractor an ambient look-up takes: any.
    static constexpr int32_t kAnyKind = 0;

    cUseAttractor(cEntity* attractor, cEntity* ped);

    cEntity* Attractor() const { return mAttractor.Get<cEntity>(); }
    cEntity* User() const { return mUser.Get<cEntity>(); }

private:
    cWeakRef mAttractor;
    cWeakRef mUser;
};
static_assert(sizeof(cUseAttractor) <= iAITask::kMaxTaskBytes);
