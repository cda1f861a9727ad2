#pragma once
// The cut-scene staging list: where the actors of a cut-scene are to walk
// and which way they face when there. A cut-scene process holds one list
// and reads it when it stages the scene.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"

struct sCutsceneStagingEntry {
    SimpleMover mover;
    // The destination moved on by one unit in the direction from the ped's
    // position to the destination.
    sFixedVector approach{0, 0, 0};
    sFixedVector destination{0, 0, 0};
    // Whole degrees, from the destination towards the face point.
    int32_t heading = 0;
    uint8_t flags = 0;
    // Left to the cut-scene process that reads the list.
    int32_t cue = -1;
    int32_t frames = 30;
};

class cCutsceneStagingList {
public:
    // A scene stages at most this many actors; the list refuses more
    // rather than writing past its end.
    static constexpr int32_t kCapacity = 16;

    int32_t Count() const { return mCount; }
    const sCutsceneStagingEntry& Entry(int32_t index) const { return mEntries[static_cast<size_t>(index)]; }
    // Lets go of every mover.
    void Clear();

private:
    friend int32_t CutsceneStagingAddEntry(cCutsceneStagingList&, const SimpleMover&, const sFixedVector&,
                                           const sFixedVector&, uint8_t);

    std::array<sCutsceneStagingEntry, kCapacity> mEntries{};
    int32_t mCount = 0;
};

// Appends an entry for ped and answers its index; a full list refuses with
// a trace line and answers -1.
int32_t CutsceneStagingAddEntry(cCutsceneStagingList& owner, const SimpleMover& ped, const sFixedVector& destination,
                                const sFixedVector& facePoint, uint8_t flags);
