#pragma once
// The clocks and counts the game and its scripts put on the HUD, which
// lives above them. Without the HUD wired none is made, and the game runs
// on without one.

#include <cstdint>
#include <memory>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/Seam.h"

class cProcess;

// A counter's frames (30 a second) as whole minutes and the seconds past
// them, as the HUD shows a clock and the scripts read it.
inline void SplitCounterMinutesSeconds(int32_t frames, int32_t& minutes, int32_t& seconds) {
    constexpr int32_t kFramesPerSecond = 30;
    minutes = frames / (60 * kFramesPerSecond);
    seconds = (frames / kFramesPerSecond) % 60;
}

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
    // The count and the text at once; frames for the clocks.
    virtual void SetValue(int32_t /*value*/) {}
    virtual int32_t GetSeconds() const { return 0; }
    virtual void SetSeconds(int32_t /*seconds*/) {}
    // Another kind after creation; the text follows at once.
    virtual void SetDisplayMode(int32_t /*style*/) {}
    // Takes effect at the next MakeTextSprite.
    virtual void SetFont(int32_t /*font*/) {}
    virtual void MakeTextSprite(bool /*measure*/) {}
    // Called every frame the counter is expired; an empty handle
    // unsubscribes.
    virtual void SetExpiryCallback(const sCallbackHandle& /*handle*/) {}
    // As stored: the receiver held weakly, the index apart; null for a
    // counter that holds none.
    virtual const sCallbackHandle* ExpiryHandle() const { return nullptr; }
    virtual uint32_t ExpiryCallbackIndex() const { return 0; }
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
    // A script's count or clock of the kind given, labelled with label
    // (null for none) and bound to value and limit, which must outlive it;
    // null without a HUD.
    virtual std::unique_ptr<iHudCounter> MakeCounter(int32_t /*x*/, int32_t /*y*/, int32_t /*style*/,
                                                     const uint16_t* /*label*/, const int32_t* /*value*/,
                                                     const int32_t* /*limit*/, int32_t /*warningFrames*/) {
        return nullptr;
    }
    // Every live counter, shown or hidden.
    virtual void SetAllVisible(bool /*on*/) {}
    // The counter a process of the lists is, or null.
    virtual const iHudCounter* CounterOf(const cProcess& /*process*/) const { return nullptr; }
};

inline iHudCounters& HudCounters() { return cSeam<iHudCounters>::Get(); }
