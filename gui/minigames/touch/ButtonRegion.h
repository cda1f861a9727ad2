#pragma once
// Button regions: touch buttons with no picture of their own. A game asks
// one once a frame whether it fired and hears, through SetPressed, whether a
// finger holds it down. cButtonRegion_OnDown is the behaviour (fires on the
// frame a fresh touch comes down inside, once all fingers were lifted
// before), cRectButtonRegion the shape. Both derive from cButtonRegion
// virtually, so a game's button may mix the two and its own pictures and
// still follow one touch.
//
// Positions are layout pixels (1024 x 768, y down). Game thread only.

#include <cstdint>

#include "gui/minigames/touch/GlowSprites.h"

struct sTouchSlot;

namespace Gui {

class cButtonRegion {
public:
    cButtonRegion() = default;
    cButtonRegion(const cButtonRegion&) = delete;
    cButtonRegion& operator=(const cButtonRegion&) = delete;

    virtual void Reset() = 0;
    // Once a frame; true on the frame the button fires.
    virtual bool Update() = 0;
    virtual bool Contains(sPointF point) const;
    // True while a finger holds the button down inside it.
    virtual void SetPressed(bool pressed);

protected:
    // Owners hold their buttons as members; none is deleted through a base.
    ~cButtonRegion() = default;

    // The followed touch, owned by the touch state.
    const sTouchSlot* mTouch = nullptr;
};

class cButtonRegion_OnDown : public virtual cButtonRegion {
public:
    static constexpr int32_t kReset = 0;
    static constexpr int32_t kNoInput = 1;
    static constexpr int32_t kDownLive = 2;
    static constexpr int32_t kSlidOff = 3;

    void Reset() override { mState = kReset; }
    bool Update() override;

    int32_t State() const { return mState; }

protected:
    ~cButtonRegion_OnDown() = default;

private:
    int32_t mState = kReset;
};

class cRectButtonRegion : public virtual cButtonRegion {
public:
    // The owner lays the button out.
    void SetRect(int32_t x, int32_t y, int32_t width, int32_t height) {
        mX = x;
        mY = y;
        mWidth = width;
        mHeight = height;
    }

    bool Contains(sPointF point) const override;

protected:
    ~cRectButtonRegion() = default;

private:
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

}  // namespace Gui
