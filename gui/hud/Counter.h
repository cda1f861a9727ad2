#pragma once
// An on-screen counter of the HUD. What exists so far is its counting and
// the state its owner reads and writes: shown or hidden, paused, the style
// and the alpha it is drawn with. The drawing joins it with the HUD.

#include <cstdint>

namespace Gui {

class cCounter {
public:
    // Kind 3 counts frames and shows them as a clock.
    static constexpr int32_t kKindClock = 3;
    // The style a counter takes when its owner marks it as stopped.
    static constexpr int32_t kStyleStopped = 3;

    struct State {
        uint8_t stopped = 0;  // the count reached its limit
        int32_t style = 0;
        float alpha = 1.0f;
    };

    // Counts from value up to limit. hideWithHud keeps the counter hidden
    // while the player is in a state that hides the HUD.
    cCounter(int32_t x, int32_t y, int32_t kind, uint32_t value, uint32_t limit,
             bool hideWithHud = false);
    ~cCounter();
    cCounter(const cCounter&) = delete;
    cCounter& operator=(const cCounter&) = delete;

    // Shows or hides every counter there is (a scripted camera shot clears
    // the screen of them for its length).
    static void SetAllVisible(bool on);

    // Per frame: one more, unless paused or stopped; reaching the limit
    // stops the count there.
    void Update();
    // Makes the counter's sprites again from its current state.
    void Rebuild() { ++mRebuilds; }

    uint32_t GetValue() const { return mValue; }
    uint32_t Limit() const { return mLimit; }
    void SetShown(bool on) { mShown = on ? 1 : 0; }
    bool IsShown() const { return mShown != 0; }
    void Pause() { mPaused = 1; }
    void Resume() { mPaused = 0; }
    bool IsPaused() const { return mPaused != 0; }

    State& GetState() { return mState; }
    const State& GetState() const { return mState; }

    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }
    int32_t Kind() const { return mKind; }
    bool HidesWithHud() const { return mHideWithHud != 0; }
    uint32_t Rebuilds() const { return mRebuilds; }

private:
    int32_t mX;
    int32_t mY;
    int32_t mKind;
    uint32_t mValue;
    uint32_t mLimit;
    uint8_t mHideWithHud;
    uint8_t mShown = 1;
    uint8_t mPaused = 0;
    State mState;
    uint32_t mRebuilds = 0;
    // The counters alive, newest first.
    cCounter* mNextLive = nullptr;
    cCounter* mPreviousLive = nullptr;
};

}  // namespace Gui
