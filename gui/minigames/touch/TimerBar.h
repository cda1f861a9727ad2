#pragma once
// Timer bars: a back picture with a fill picture on top that is revealed as
// a time limit is used up, from the left or from the bottom. The owning game
// counts the frames and draws the bar from one of the PDA's drawing hooks
// straight through the GL interface.
//
// Also here: DrawScreenQuad, one textured quad given in layout pixels.
//
// Positions are layout pixels (1024 x 768, y down); texture coordinates
// are texels of the frame's texture. Game thread only.

#include <array>
#include <cstdint>

struct sSpriteFrame;
class cTexture;

namespace Gui {

// One corner of a screen quad: layout position and texel.
struct sScreenVertex {
    int16_t x = 0;
    int16_t y = 0;
    int16_t u = 0;
    int16_t v = 0;
};

// The quad's corners in strip order. The quad is moved by (dx, dy); y turns
// to GL's upward axis and texels to 2048ths of the texture.
void DrawScreenQuad(const std::array<sScreenVertex, 4>& quad, int32_t dx, int32_t dy, const cTexture& texture);

class MiniGameTimerBar {
public:
    MiniGameTimerBar() = default;
    MiniGameTimerBar(const MiniGameTimerBar&) = delete;
    MiniGameTimerBar& operator=(const MiniGameTimerBar&) = delete;
    virtual ~MiniGameTimerBar() = default;

    // The frames belong to the owner's sprite set.
    void SetFrames(const sSpriteFrame* back, const sSpriteFrame* fill) {
        mBack = back;
        mFill = fill;
    }
    void SetPosition(int16_t x, int16_t y) {
        mX = x;
        mY = y;
    }
    void SetFillOffset(int16_t x, int16_t y) {
        mFillOffsetX = x;
        mFillOffsetY = y;
    }
    void SetTotal(uint16_t frames) { mTotal = frames; }
    void SetCurrent(uint16_t frames) { mCurrent = frames; }
    uint16_t Current() const { return mCurrent; }
    uint16_t Total() const { return mTotal; }

    // Nothing is drawn while either texture is not loaded, nor without both
    // frames (a set with a single picture gives a bar no back).
    void Draw(int32_t dx, int32_t dy) const;

protected:
    // With the fill texture bound; fraction is current / total.
    virtual void DrawFill(int32_t dx, int32_t dy, float fraction) const = 0;

    const sSpriteFrame& Fill() const { return *mFill; }
    // The fill picture's top-left corner.
    int32_t FillX() const { return mX + mFillOffsetX; }
    int32_t FillY() const { return mY + mFillOffsetY; }

private:
    const sSpriteFrame* mBack = nullptr;
    const sSpriteFrame* mFill = nullptr;
    int16_t mX = 0;
    int16_t mY = 0;
    int16_t mFillOffsetX = 0;
    int16_t mFillOffsetY = 0;
    uint16_t mCurrent = 0;
    uint16_t mTotal = 0;
};

// The fill is cut off at its right, not squeezed.
class MiniGameTimerBar_LeftToRight final : public MiniGameTimerBar {
protected:
    void DrawFill(int32_t dx, int32_t dy, float fraction) const override;
};

// The fill is cut off at its top.
class MiniGameTimerBar_BottomToTop final : public MiniGameTimerBar {
protected:
    void DrawFill(int32_t dx, int32_t dy, float fraction) const override;
};

}  // namespace Gui
