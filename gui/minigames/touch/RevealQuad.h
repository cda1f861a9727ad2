#pragma once
// A picture revealed along one of its axes as a stroke goes on (a cut, a
// strip of foam): the quad of a sprite frame placed on the screen, and the
// part of it shown at a fraction of the way. The owner turns the corners
// into vertices its own way and draws them.
//
// Corners are screen positions with y up (the layout's 768 rows turned),
// texels those of the frame's texture; both in strip order.

#include <array>
#include <cstdint>

#include "gui/minigames/touch/GlowSprites.h"

struct sSpriteFrame;

namespace Gui {

class cRevealQuad {
public:
    // The frame's picture with its top-left corner at layout (x, y). A
    // vertical quad is revealed from its top, else from its left; reversed
    // from the other end.
    void Set(int32_t x, int32_t y, const sSpriteFrame& frame, bool vertical, bool reversed);

    // The part shown at fraction f (0 nothing, 1 the whole picture).
    void Revealed(float f, std::array<sPointF, 4>& corners, std::array<sPointF, 4>& texels) const;

    const std::array<sPointF, 4>& Corners() const { return mCorners; }
    uint16_t TextureId() const { return mTextureId; }

private:
    std::array<sPointF, 4> mCorners{};
    std::array<sPointF, 4> mTexels{};
    uint16_t mTextureId = 0;
};

}  // namespace Gui
