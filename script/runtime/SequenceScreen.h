#pragma once
// What a script sequence asks of the PDA screen it plays on, which lives
// above it. Without the screen wired every tap goes to the sequence's skip.

#include <cstdint>

#include "engine/foundation/Seam.h"

class iSequenceScreen {
public:
    // The app the sequences play on.
    static constexpr int32_t kAppId = 58;

    virtual ~iSequenceScreen() = default;

    // While the screen is current: its subtitle is still being revealed, so
    // a tap completes it rather than skipping.
    virtual bool IsTextRevealing() { return false; }
    virtual void FinishTextReveal() {}
    // The screen lets go of its pictures and subtitle: a replay or an end.
    virtual void ClearLayers() {}
};

inline iSequenceScreen& SequenceScreen() { return cSeam<iSequenceScreen>::Get(); }
