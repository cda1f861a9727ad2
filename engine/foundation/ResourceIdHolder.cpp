#include "engine/foundation/ResourceIdHolder.h"

// Leaves the holder empty, so a holder is never released twice.
void ReleaseResourceId(sResourceIdHolder& holder) {
    if (holder.id == kNoResourceId) return;
    ResourceManager().Release(holder.id);
    holder.id = kNoResourceId;
}
