/*
 * Draws a timer bar as two textured quads: the whole back picture, then the part of the fill
 * picture that the count has reached. Draw checks frames and textures, works out the fraction and
 * hands it to the subclass's DrawFill, which crops position and texels by the same amount. Both
 * quads go through DrawScreenQuad, the one place where the (dx, dy) shift, the y flip and the
 * texel scaling are applied.
 */
#include "gui/minigames/touch/TimerBar.h"

#include <algorithm>

#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/Texture.h"

namespace Gui {

namespace {

constexpr int32_t kScreenHeight = 768;
constexpr int32_t kTexelScale = 2048;
constexpr int32_t kFormatTextured = 1;

int16_t Clamp16(float value) {
    // Truncated towards zero, then held to what a vertex can carry.
    const float limited = std::clamp(value, -32768.0f, 32767.0f);
    // The clamp has to come first, because converting a float outside the int16_t range is
    // undefined.
    return static_cast<int16_t>(limited);
}

// Narrowed without a clamp, so the sum itself must fit 16 bits.
int16_t Sum16(int32_t a, int32_t b) { return static_cast<int16_t>(a + b); }

}  // namespace

void DrawScreenQuad(const std::array<sScreenVertex, 4>& quad, int32_t dx, int32_t dy, const cTexture& texture) {
    const auto width = static_cast<int32_t>(texture.GetWidth());
    const auto height = static_cast<int32_t>(texture.Height());
    if (width == 0 || height == 0) return;
    // The scale is a whole number of 2048ths per texel, as GL is handed it.
    const int32_t uScale = kTexelScale / width;
    // Whole-number division, exact when the size divides 2048: a 512-texel side gives 4, so texel
    // 100 becomes 400.
    const int32_t vScale = kTexelScale / height;
    std::array<cGlVtx2dPT, 4> vertices{};
    for (size_t i = 0; i < quad.size(); ++i) {
        vertices[i].x = static_cast<int16_t>(quad[i].x + dx);
        // A positive dy moves the quad down the screen: with dy 10, y 100 becomes 768 - 10 - 100 =
        // 658.
        vertices[i].y = static_cast<int16_t>(kScreenHeight - dy - quad[i].y);
        vertices[i].u = static_cast<int16_t>(quad[i].u * uScale);
        vertices[i].v = static_cast<int16_t>(quad[i].v * vScale);
    }
    GetGlInterface().DrawQuadTEMP(vertices.data(), kFormatTextured, static_cast<uint16_t>(texture.GlName()));
}

void MiniGameTimerBar::Draw(int32_t dx, int32_t dy) const {
    if (mBack == nullptr || mFill == nullptr) return;
    const cTexture* back = LoadedTexture(mBack->textureId);
    const cTexture* fill = LoadedTexture(mFill->textureId);
    if (back == nullptr || fill == nullptr) return;
    GetGlInterface().SetColorFloats({1.0f, 1.0f, 1.0f, 1.0f});
    back->Bind();
    const int32_t w = mBack->width;
    const int32_t h = mBack->height;
    const int32_t u = mBack->u;
    const int32_t v = mBack->v;
    const std::array<sScreenVertex, 4> quad{{{mX, mY, static_cast<int16_t>(u), static_cast<int16_t>(v)},
                                             {mX, Sum16(mY, h), static_cast<int16_t>(u), Sum16(v, h)},
                                             {Sum16(mX, w), mY, Sum16(u, w), static_cast<int16_t>(v)},
                                             {Sum16(mX, w), Sum16(mY, h), Sum16(u, w), Sum16(v, h)}}};
    DrawScreenQuad(quad, dx, dy, *back);
    fill->Bind();
    // A bar with no total is taken as full rather than dividing by zero.
    const float fraction = mTotal == 0 ? 1.0f : static_cast<float>(mCurrent) / static_cast<float>(mTotal);
    // The fraction is not limited here: it stays within 1 only while current does not pass total.
    DrawFill(dx, dy, fraction);
}

void MiniGameTimerBar_LeftToRight::DrawFill(int32_t dx, int32_t dy, float fraction) const {
    const sSpriteFrame& frame = Fill();
    const cTexture* texture = LoadedTexture(frame.textureId);
    if (texture == nullptr) return;
    const int32_t h = frame.height;
    // A fill 200 wide at fraction 0.25 shows 50 columns; x and u both advance by 50, which crops
    // the right side.
    const int32_t shown = Clamp16(static_cast<float>(frame.width) * fraction);
    const int32_t x = FillX();
    const int32_t y = FillY();
    const int32_t u = frame.u;
    const int32_t v = frame.v;
    const std::array<sScreenVertex, 4> quad{{{Sum16(x, 0), Sum16(y, 0), Sum16(u, 0), Sum16(v, 0)},
                                             {Sum16(x, 0), Sum16(y, h), Sum16(u, 0), Sum16(v, h)},
                                             {Sum16(x, shown), Sum16(y, 0), Sum16(u, shown), Sum16(v, 0)},
                                             {Sum16(x, shown), Sum16(y, h), Sum16(u, shown), Sum16(v, h)}}};
    DrawScreenQuad(quad, dx, dy, *texture);
}

void MiniGameTimerBar_BottomToTop::DrawFill(int32_t dx, int32_t dy, float fraction) const {
    const sSpriteFrame& frame = Fill();
    const cTexture* texture = LoadedTexture(frame.textureId);
    if (texture == nullptr) return;
    const int32_t w = frame.width;
    const int32_t h = frame.height;
    // Rows cut from the top: 80 high at 0.25 hides 60. Truncating the hidden part rounds the
    // visible one up, so 50 high at 0.25 hides 37 and shows 13.
    const int32_t hidden = Clamp16(static_cast<float>(h) - fraction * static_cast<float>(h));
    const int32_t x = FillX();
    const int32_t y = FillY();
    const int32_t u = frame.u;
    const int32_t v = frame.v;
    // Starts from the bottom edge, which stays fixed while the top one moves; the strip winds the
    // same way as the left-to-right bar's.
    const std::array<sScreenVertex, 4> quad{{{Sum16(x, 0), Sum16(y, h), Sum16(u, 0), Sum16(v, h)},
                                             {Sum16(x, w), Sum16(y, h), Sum16(u, w), Sum16(v, h)},
                                             {Sum16(x, 0), Sum16(y, hidden), Sum16(u, 0), Sum16(v, hidden)},
                                             {Sum16(x, w), Sum16(y, hidden), Sum16(u, w), Sum16(v, hidden)}}};
    DrawScreenQuad(quad, dx, dy, *texture);
}

}  // namespace Gui
