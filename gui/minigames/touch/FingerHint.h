#pragma once
// The finger hint of the gate screens: a pulsing finger that, once nobody
// has touched the screen for a while, runs down and to the left along a
// short path from its start, and back to its start past the path's end. A
// touch puts it back, hidden; with a game controller in use it stays
// hidden. Game thread only.

#include <cstdint>

struct cSprite;

namespace Gui {

class cSpriteWindow;

// A sprite's pulse on or off (nothing for null).
void SetSpritePulse(cSprite* sprite, bool on);

struct sFingerHintPath {
    int32_t startX = 0;
    int32_t startY = 0;
    int32_t step = 0;      // pixels left and down each frame
    int32_t leftmost = 0;  // past these it starts again
    int32_t lowest = 0;
    int32_t idleFrames = 0;  // untouched frames before it runs
};

class cFingerHint {
public:
    // Running from the start, as the screens open.
    void Step(cSpriteWindow* hint, const sFingerHintPath& path);
    bool IsRunning() const { return mRunning != 0; }
    int32_t IdleFrames() const { return mIdleFrames; }
    void ResetIdle() { mIdleFrames = 0; }

private:
    int32_t mIdleFrames = 0;
    uint8_t mRunning = 1;
};

}  // namespace Gui
