#pragma once
// Two screen rectangles in the 1024 x 768 design space and the wipe between
// them: a split amount runs from 0 to 1 over ten frames, the rectangles
// follow it, and a slanted divider with a black mask is drawn at the moving
// edge so that the second screen is revealed from left to right.
//
// All lengths are 4.12 fixed point in design units. Nothing happens while
// the manager is disabled; a script command enables it.

#include <cstdint>

struct sViewportVector {
    int32_t x;
    int32_t y;
};

class cViewportManager {
public:
    // Wipe kinds.
    static constexpr int32_t kWipeSplit = 1;
    static constexpr int32_t kWipeJoin = 2;
    static constexpr uint8_t kWipeFrames = 10;

    cViewportManager() = default;

    // Back to the start values.
    void Reset() { *this = cViewportManager(); }
    // Both screens back to their start rectangles: the first the whole
    // screen, the second empty at the left edge. The switch and the wipe
    // stay as they are.
    void ResetScreens();

    // Written directly by the script command.
    void SetEnabled(uint8_t enabled) { mEnabled = enabled; }
    uint8_t GetEnabled() const { return mEnabled; }

    // Kind 1 wipes to split, kind 2 back to whole, any other kind keeps the
    // target. A wipe that is running restarts from the current amount.
    void StartWipe(int32_t kind);

    // Screen 2 gives the second rectangle, any other screen the first.
    void GetViewport(int32_t screen, sViewportVector& origin, sViewportVector& size,
                     uint8_t& enabled) const;

    // Once per process step.
    void Update();

    // The divider at the current amount, in the 2D design space; the caller
    // has the 2D projection loaded.
    void DrawDivider() const;

    // Render hooks kept for their call sites; they do nothing.
    void OnRenderStepStart() {}
    // After the world pass, and after the 2D sequence screen draws.
    void OnAfterWorldPass() {}

    uint8_t GetFramesLeft() const { return mFramesLeft; }
    int32_t GetAmount() const { return mAmount; }
    int32_t GetTarget() const { return mTarget; }
    int32_t GetStep() const { return mStep; }

private:
    sViewportVector mSecondOrigin{0, 0};
    sViewportVector mFirstOrigin{0, 0};
    sViewportVector mSecondSize{0, 768 << 12};
    sViewportVector mFirstSize{1024 << 12, 768 << 12};
    uint8_t mFramesLeft = 0;
    int32_t mAmount = 0;  // 0 whole, 4096 split
    int32_t mTarget = 2048;
    int32_t mStep = 0;
    [[maybe_unused]] float mUnusedScale = 1.0f;  // kept for the record's layout, read nowhere
    uint8_t mEnabled = 0;
};

// The one process-wide manager.
cViewportManager& ViewportManager();
