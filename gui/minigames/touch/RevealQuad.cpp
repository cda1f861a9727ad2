/*
 * Stores a sprite frame's corners and texels so that elements 0 and 1 are the edge where the
 * reveal starts and 2 and 3 the far edge. Revealed keeps the first pair and slides the second out
 * from it by the same fraction in both arrays, which uncovers the picture without stretching it.
 */
#include "gui/minigames/touch/RevealQuad.h"

#include <utility>

#include "engine/renderer/SpriteFrames.h"

namespace Gui {

namespace {

constexpr int32_t kScreenHeight = 768;

sPointF Lerp(sPointF a, sPointF b, float f) { return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)}; }

}  // namespace

void cRevealQuad::Set(int32_t x, int32_t y, const sSpriteFrame& frame, bool vertical, bool reversed) {
    mTextureId = frame.textureId;
    const float u = frame.u;
    const float v = frame.v;
    // Atlas frames hold their size less one.
    const float w = static_cast<float>(frame.width) + 1.0f;
    const float h = static_cast<float>(frame.height) + 1.0f;
    const float fx = static_cast<float>(x);
    // Layout row 100 becomes 668, so the bottom edge is top less h.
    const float top = static_cast<float>(kScreenHeight - y);
    mCorners[0] = {fx, top};
    mTexels[0] = {u, v};
    mCorners[3] = {fx + w, top - h};
    mTexels[3] = {u + w, v + h};
    if (vertical) {
        mCorners[1] = {fx + w, top};
        mTexels[1] = {u + w, v};
        mCorners[2] = {fx, top - h};
        mTexels[2] = {u, v + h};
    } else {
        mCorners[1] = {fx, top - h};
        mTexels[1] = {u, v + h};
        mCorners[2] = {fx + w, top};
        mTexels[2] = {u + w, v};
    }
    // Exchanging the two edges in both arrays moves the start to the other end.
    if (reversed) {
        std::swap(mCorners[0], mCorners[2]);
        std::swap(mCorners[1], mCorners[3]);
        std::swap(mTexels[0], mTexels[2]);
        std::swap(mTexels[1], mTexels[3]);
    }
}

// f is not clamped; a picture 100 wide at x 200 reaches x 225 at 0.25.
void cRevealQuad::Revealed(float f, std::array<sPointF, 4>& corners, std::array<sPointF, 4>& texels) const {
    corners = {mCorners[0], mCorners[1], Lerp(mCorners[0], mCorners[2], f), Lerp(mCorners[1], mCorners[3], f)};
    texels = {mTexels[0], mTexels[1], Lerp(mTexels[0], mTexels[2], f), Lerp(mTexels[1], mTexels[3], f)};
}

}  // namespace Gui
