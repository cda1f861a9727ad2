#pragma once
// A group member keeping with its leader, at a formation offset.

#include "engine/ai/AITask.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cFollow : public tTaggedTask<kTaskTypeOther, 11> {
public:
    cFollow(cEntity* leader, const sFixedVector& offset, uint32_t options);

    cEntity* Leader() const { return mLeader.Get<cEntity>(); }
    const sFixedVector& Offset() const { return mOffset; }

private:
    cWeakRef mLeader;
    sFixedVector mOffset;
};
static_assert(sizeof(cFollow) <= iAITask::kMaxTaskBytes);
