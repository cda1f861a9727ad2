#pragma once
// The clocks the game puts on the HUD, which lives above it. Without the
// HUD wired no clock is made, and the game runs on without one.

#include <cstdint>
#include <memory>

#include "engine/foundation/Seam.h"

// One clock on the HUD, counting in frames.
class iHudCounter {
public:
    // Counting up in minutes, seconds and hundredths.
    static constexpr int32_t kStyleCountUpHundredths = 3;

    virtual ~iHudCounter() = default;

    virtual int32_t GetValue() const { return 0; }
    // The count reached its end.
    virtual bool IsExpired() const { return false; }
    virtual void Pause() {}
    virtual void Resume() {}
    virtual void SetStyle(int32_t /*style*/) {}
    virtual void SetVisible(bool /*on*/) {}
    virtual float Opacity() const { return 0.0f; }
    virtual void SetOpacity(float /*opacity*/) {}
};

class iHudCounters {
public:
    virtual ~iHudCounters() = default;

    // A clock at (x, y) counting up to the value it reads through end,
    // which must outlive it; null without a HUD.
    virtual std::unique_ptr<iHudCounter> MakeClock(int32_t /*x*/, int32_t /*y*/, int32_t /*style*/,
                                                   const int32_t* /*end*/) {
        return nullptr;
    }
};

inline iHudCounters& HudCounters() { return cSeam<iHudCounters>::Get(); }
