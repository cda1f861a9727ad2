#include "engine/ai/Follow.h"

#include "engine/core/Entity.h"

cFollow::cFollow(cEntity* leader, const sFixedVector& offset, uint32_t options)
    : tTaggedTask(options), mOffset(offset) {
    mLeader.Assign(leader);
}
