/*
 * Fills a fixed-size list with where each actor walks and faces, working out the approach point
 * and heading when the entry is added.
 */
#include "script/library/CutsceneStaging.h"

#include "engine/foundation/Trace.h"
#include "script/runtime/Location.h"

void cCutsceneStagingList::Clear() {
    // A handle's assignment keeps its entity when the source is empty.
    for (int32_t index = 0; index < mCount; ++index) mEntries[static_cast<size_t>(index)].mover.Reset();
    mCount = 0;
}

int32_t CutsceneStagingAddEntry(cCutsceneStagingList& owner, const SimpleMover& ped, const sFixedVector& destination,
                                const sFixedVector& facePoint, uint8_t flags) {
    if (owner.mCount >= cCutsceneStagingList::kCapacity) {
        Trace("CutsceneStagingAddEntry: the staging list holds %d entries already; entry refused",
              cCutsceneStagingList::kCapacity);
        return -1;
    }
    const int32_t index = owner.mCount++;
    sCutsceneStagingEntry& entry = owner.mEntries[static_cast<size_t>(index)];
    // Entries are reused after Clear, and assigning an empty handle would keep the old entity, so
    // the mover is reset first.
    entry.mover.Reset();
    entry.mover.Assign(ped);
    entry.cue = -1;
    entry.frames = 30;
    // From x = 0 to a destination at x = 10 units, the approach point is x = 11.
    const sFixedVector from = ped.GetPosition();
    sFixedVector direction{destination.x - from.x, destination.y - from.y, destination.z - from.z};
    NormaliseVector(direction, direction);
    entry.approach = {destination.x + direction.x, destination.y + direction.y, destination.z + direction.z};
    entry.destination = destination;
    // Measured from the destination, so it holds once the actor stands there.
    entry.heading = GetHeadingBetweenPoints(destination, facePoint);
    entry.flags = flags;
    return index;
}
