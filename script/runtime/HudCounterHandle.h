#pragma once
// A script's owning handle of one HUD counter: a score (3/5) or a clock
// (1:25) bound to the script's variables, which must outlive it. The
// counter goes when the handle is destroyed; handles are not copied.

#include <cstdint>
#include <memory>

#include "engine/core/HudCounters.h"
#include "engine/foundation/EventWord.h"

class HudCounter {
public:
    HudCounter() = default;
    ~HudCounter() { Destroy(); }
    HudCounter(const HudCounter&) = delete;
    HudCounter& operator=(const HudCounter&) = delete;

    // kind 0 a count of the value word (against the limit word when one is
    // given), 1 and 3 clocks counting up to the value word, 2 and 4 clocks
    // counting down from it (3 and 4 with hundredths). A text id above the
    // main table's last is a mission text; a text not loaded gives the
    // number alone. warningFrames 0 never ticks. A counter the handle still
    // holds is destroyed first, so that it cannot be left on the HUD.
    void Create(int32_t x, int32_t y, int32_t kind, int32_t textId, const int32_t* value, const int32_t* limit,
                int32_t warningFrames);
    // False when the handle was empty.
    bool Destroy();
    bool Exists() const { return mCounter != nullptr; }

    // An empty handle ignores these and answers 0.
    // Replaces an earlier handle; it is called every frame the counter is
    // expired, until its receiver changes state or the counter goes.
    void OnExpired(const sCallbackHandle& callback);
    int32_t GetSeconds() const;
    void SetSeconds(int32_t seconds);
    int32_t GetFrames() const;
    void GetMinutesSeconds(int32_t& minutes, int32_t& seconds) const;
    // The count: frames for the clock kinds.
    int32_t GetValue() const;
    void SetValue(int32_t value);
    // The kind, after creation.
    void SetDisplayMode(int32_t kind);
    void Pause();
    void Resume();
    void SetVisible(bool on);
    void SetFont(int32_t font);

    iHudCounter* Get() const { return mCounter.get(); }

private:
    std::unique_ptr<iHudCounter> mCounter;
};

// Every live counter's text, and every live HUD bar, shown or hidden; the
// script camera shots hide them for their length.
void ShowHudCounters(bool on);
void ShowHudBars(bool on);
