// The radar's map picture: 256-pixel texture tiles streamed into a small
// cache, on the HUD as a depth-masked disc with its outline, the health and
// armour arcs, the flash tint, interference and the sonar look, and on the
// PDA map as a block of tiles around the view. The route lines come last in
// the same pass.

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/core/Game.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/Texture.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"

namespace Gui {

namespace {

constexpr int32_t kTile = cRadarTileTable::kTileSize;
constexpr int32_t kHalfTile = kTile / 2;
constexpr int32_t kTexelSpan = 2048;  // one tile in texture units
constexpr int32_t kHudTop = 310;      // the radar disc's centre is 310 - size/2 up from y 448
constexpr int32_t kScreenLift = 448;
constexpr float kMaskScale = 0.049f;
constexpr float kRimScale = 0.054f;
constexpr int32_t kHalfCircleSegments = 32;
constexpr uint32_t kTileCategory = kTextureCategoryDefault;

int32_t Wrap(int32_t value, int32_t n) { return ((value % n) + n) % n; }

// The texture's GL name when it is loaded, else 0.
uint16_t LoadedName(uint32_t id) {
    if (id == cRadar::kNoTexture) return 0;
    const cTexture* texture = LoadedTexture(id);
    return texture != nullptr && texture->GlName() > 0 ? static_cast<uint16_t>(texture->GlName()) : 0;
}

// Holds one reference on id in slot, giving back the one it held.
void Hold(uint32_t& slot, uint32_t id) {
    if (slot == id) return;
    if (slot != cRadar::kNoTexture) ResourceManager().Release(slot);
    slot = RequestAndReferenceTexture(id, kTileCategory) ? id : cRadar::kNoTexture;
}

}  // namespace

uint16_t cRadar::BlankTexture() {
    const uint16_t blank = mTiles.BlankId();
    if (blank == cRadarTileTable::kNone || mTileCache == nullptr) return 0;
    const uint16_t name = mTileCache[0] == blank ? LoadedName(blank) : 0;
    // Not there yet: asked for, and this frame has no blank tiles.
    if (name == 0 && mTileCache[0] != blank) Hold(mTileCache[0], blank);
    return name;
}

uint16_t cRadar::TileTexture(int32_t column, int32_t row, bool hud) {
    const uint16_t id = mTiles.TileId(column, row);
    if (id == cRadarTileTable::kNone || mTileCache == nullptr) return 0;
    const int32_t n = hud ? 3 : 10;
    const auto slot = static_cast<uint32_t>(Wrap(column, n) + n * Wrap(row, n) + 1);
    if (slot >= mTileCacheSize) return 0;
    Hold(mTileCache[slot], id);
    return LoadedName(id);
}

void cRadar::DrawClippedTile(int32_t x, int32_t y, int32_t u0, int32_t v0, int32_t u1, int32_t v1, int32_t clipX,
                             int32_t clipY, uint16_t texture) {
    const int32_t size = GetSize();
    int32_t x0 = x;
    int32_t y0 = y;
    int32_t x1 = x + kTile;
    int32_t y1 = y + kTile;
    // A vertex outside the square on an axis moves onto its edge, and its
    // texture coordinate by the same share of the span.
    auto clip = [](int32_t& lo, int32_t& hi, int32_t& tlo, int32_t& thi, int32_t min, int32_t max) {
        const int32_t span = hi - lo;
        const int32_t tspan = thi - tlo;
        if (span <= 0) return;
        if (lo < min) {
            tlo += static_cast<int32_t>(int64_t{tspan} * (min - lo) / span);
            lo = min;
        }
        if (hi > max) {
            thi -= static_cast<int32_t>(int64_t{tspan} * (hi - max) / span);
            hi = max;
        }
        tlo = std::clamp(tlo, -32767, 32767);
        thi = std::clamp(thi, -32767, 32767);
    };
    clip(x0, x1, u0, u1, clipX, clipX + size);
    clip(y0, y1, v0, v1, clipY, clipY + size);
    if (x0 >= x1 || y0 >= y1) return;
    auto s = [](int32_t value) { return static_cast<int16_t>(std::clamp(value, -32767, 32767)); };
    const cGlVtx2dPT quad[4] = {{s(x0), s(y0), s(u0), s(v0)},
                                {s(x1), s(y0), s(u1), s(v0)},
                                {s(x0), s(y1), s(u0), s(v1)},
                                {s(x1), s(y1), s(u1), s(v1)}};
    GetGlInterface().AddStripPT(quad, 4, texture);
}

void cRadar::DrawTileQuad(int32_t x, int32_t y, uint16_t texture, bool hud, int32_t clipX, int32_t clipY) {
    if (texture == 0) return;
    if (hud) {
        DrawClippedTile(x, y, 0, 0, kTexelSpan, kTexelSpan, clipX, clipY, texture);
        return;
    }
    if (mFade <= 0.0f) return;
    auto s = [](int32_t value) { return static_cast<int16_t>(std::clamp(value, -32767, 32767)); };
    const cGlVtx2dPT quad[4] = {{s(x), s(y), 0, 0},
                                {s(x + kTile), s(y), kTexelSpan, 0},
                                {s(x), s(y + kTile), 0, kTexelSpan},
                                {s(x + kTile), s(y + kTile), kTexelSpan, kTexelSpan}};
    GetGlInterface().AddStripPT(quad, 4, texture);
}

void cRadar::DrawOverlay(int32_t x, int32_t y, int32_t clipX, int32_t clipY) {
    cGlInterface& gl = GetGlInterface();
    const uint16_t overlay = mTiles.OverlayId();
    if (overlay == cRadarTileTable::kNone) return;
    const uint16_t name = mOverlayTexture == overlay ? LoadedName(overlay) : 0;
    if (name == 0) {
        Hold(mOverlayTexture, overlay);
        return;
    }
    const int32_t strength = 16 * mInterference + 16;
    float a = strength < 255 ? static_cast<float>(strength) / 255.0f * mFade : mFade;
    a *= Pda().Alpha();
    const int32_t u = static_cast<int32_t>(Random64B(kTexelSpan));
    const int32_t v = static_cast<int32_t>(Random64B(kTexelSpan));
    gl.Flush();
    gl.SetColor(a, a, a, a);
    // The noise repeats five times across a tile.
    gl.MatrixMode(kGlTexture);
    gl.PushMatrix();
    gl.Scale(5.0f, 5.0f, 1.0f);
    gl.MatrixMode(kGlModelView);
    DrawClippedTile(x, y, u, v, u + kTexelSpan, v + kTexelSpan, clipX, clipY, name);
    gl.Flush();
    gl.MatrixMode(kGlTexture);
    gl.PopMatrix();
    gl.MatrixMode(kGlModelView);
}

void cRadar::DrawMapTiles(int32_t columns, int32_t rows, int32_t centreX, int32_t centreY, int32_t screenX,
                          int32_t screenY) {
    cGlInterface& gl = GetGlInterface();
    const bool hud = mMode != kModePdaMap;
    const int32_t left = GetHudLeft();

    // Map pixel (x, y) to the y-up screen, turned with the radar.
    const float c = static_cast<float>(mRotation[0]) / kFixedOne;
    const float s = static_cast<float>(mRotation[1]) / kFixedOne;
    const float cx = static_cast<float>(centreX);
    const float cy = static_cast<float>(centreY);
    const float ex = static_cast<float>(screenX);
    const float fy = static_cast<float>(screenY + kScreenLift);
    const GlMatrix4 transform = {c, -s, 0, 0, -s, -c, 0, 0, 0, 0, 1, 0,
                                 ex - c * cx + s * cy, fy + s * cx + c * cy, 0, 1};
    gl.Flush();
    gl.MatrixMode(kGlModelView);
    gl.PushMatrix();
    gl.LoadMatrix(transform);

    const int32_t ax = (centreX + screenX) - columns * kHalfTile;
    const int32_t ay = (centreY + screenY) - rows * kHalfTile;
    // HUD: the grid's three columns end just past the disc's right edge
    // (c + size/2), so the 768 pixels reach back over its left edge whether
    // they start at that column or, on wide screens, one to the right. The
    // column must not follow the radar's left edge: screenX already holds it,
    // and counting it once more left the disc's left side without tiles as
    // soon as the left edge grew past (256 - size) / 2 pixels (a 5:4
    // screen, or the radar button laid out right of the PDA button).
    const int32_t w = hud ? ax - (screenX - GetSize() / 2) - kHalfTile - mTiles.X0() : ax - mTiles.X0();
    const int32_t v = hud ? ay - mTiles.Y0() - kTabletSize : ay - mTiles.Y0();
    const int32_t firstColumn = (w >> 8) + (IsAspectOver180() ? 1 : 0);
    const int32_t firstRow = v >> 8;
    int32_t cornerX = mTiles.X0() + kTile * firstColumn;
    int32_t cornerY = (v & ~0xFF) + mTiles.Y0();

    mShakeX = mShakeY = 0;
    if (hud && mInterference > 0) {
        mShakeX = static_cast<int32_t>(Random64B(mInterference));
        mShakeY = static_cast<int32_t>(Random64B(mInterference));
        cornerX += mShakeX;
        cornerY += mShakeY;
    }
    // The radar's square around the centre, in map pixels.
    const int32_t clipX = left - screenX + centreX;
    const int32_t clipY = centreY + screenY - kHudTop;

    const uint16_t blank = BlankTexture();
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t k = 0; k < columns; ++k) {
            const int32_t column = firstColumn + k;
            const int32_t row = firstRow + r;
            uint16_t texture = TileTexture(column, row, hud);
            if (texture == 0) texture = blank;
            DrawTileQuad(cornerX + kTile * k, cornerY + kTile * r, texture, hud, clipX, clipY);
        }
    }
    gl.Flush();

    if (hud) {
        if (mInterference > 0) {
            const GlVec4 tint = gl.GetColor();
            for (int32_t r = 0; r < rows; ++r) {
                for (int32_t k = 0; k < columns; ++k) {
                    DrawOverlay(cornerX + kTile * k, cornerY + kTile * r, clipX, clipY);
                }
            }
            gl.SetColorFloats(tint);
        } else if (mOverlayTexture != kNoTexture) {
            ResourceManager().Release(mOverlayTexture);
            mOverlayTexture = kNoTexture;
        }
    }
    gl.Flush();
    gl.PopMatrix();

    mRoute.DrawRadarLines();
}

void cRadar::DrawFan(int32_t segments, float scale, float centreX, float centreY, bool mirrored) {
    if (segments <= 0) return;
    cGlInterface& gl = GetGlInterface();
    gl.Flush();
    gl.MatrixMode(kGlModelView);
    gl.PushMatrix();
    // Scaled about the radar's centre.
    const GlMatrix4 transform = {mirrored ? -scale : scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, 1, 0,
                                 centreX, centreY, 0, 1};
    gl.LoadMatrix(transform);
    gl.UnbindTexture();
    gl.DrawFan2D(mOutline.data(), std::min(segments, kOutlinePoints - 2) + 2);
    gl.PopMatrix();
}

void cRadar::DrawHudRadar() {
    cGlInterface& gl = GetGlInterface();
    if (mOutlineRebuilt == 0) {
        // The device is known by the first drawing.
        BuildOutline();
        mOutlineRebuilt = 1;
    }
    const int32_t size = GetSize();
    const int32_t left = GetHudLeft();
    const float g = mFade * Pda().Alpha();
    const float centreX = static_cast<float>(size / 2 + left);
    const float centreY = static_cast<float>(kHudTop - size / 2 + kScreenLift);
    constexpr int32_t kWhole = kOutlinePoints - 2;

    gl.Flush();
    gl.SetBlend(true, false);
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The disc into the depth buffer only; then draw outside it.
    gl.SetDepthTest(true);
    gl.SetDepthFunc(GL_ALWAYS);
    gl.SetColorMask(false);
    gl.SetDepthMask(true);
    DrawFan(kWhole, kMaskScale, centreX, centreY, false);
    gl.Flush();
    gl.SetDepthMask(false);
    gl.SetColorMask(true);
    gl.SetDepthFunc(GL_NOTEQUAL);

    gl.SetColor(0.0f, 0.0f, 0.0f, 0.4f * g);
    DrawFan(kWhole, kRimScale, centreX, centreY, false);

    const cPlayer* player = PlayerTable().Current();
    const int32_t health = player != nullptr ? std::min<int32_t>(player->GetHealth(), 127) : 0;
    const int32_t armour = player != nullptr ? std::min<int32_t>(player->GetArmour(), 127) : 0;
    gl.SetColor(0.32f * g, 0.48f * g, 0.32f * g, g);
    DrawFan(kHalfCircleSegments * health / 127, kRimScale, centreX, centreY, false);
    gl.SetColor(0.2f * g, 0.44f * g, 0.61f * g, g);
    DrawFan(kHalfCircleSegments * armour / 127, kRimScale, centreX, centreY, true);
    gl.Flush();

    gl.SetDepthFunc(GL_EQUAL);
    StepTint();
    const float v = mFade * 0.75f * Pda().Alpha();
    gl.SetColor(v * static_cast<float>(mTint[0]) / 255.0f, v * static_cast<float>(mTint[1]) / 255.0f,
                v * static_cast<float>(mTint[2]) / 255.0f, v);
    sFixedVector centre{};
    const int32_t mode = mMode;
    mMode = kModeHud;  // the centre's plain map pixel
    WorldToMapPixel(mCentre, centre);
    mMode = mode;
    DrawMapTiles(3, 3, centre.x >> kFixedShift, centre.y >> kFixedShift, size / 2 + left, kHudTop - size / 2);

    if (mMode == kModeSonar) {
        gl.SetColor(0.0f, 0.3f * g, 0.0f, 0.3f * g);
        DrawFan(kWhole, kRimScale, centreX, centreY, false);
    }
    gl.Flush();
    gl.SetDepthFunc(GL_ALWAYS);
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    gl.UnbindTexture();
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void cRadar::DrawPdaMap() {
    cGlInterface& gl = GetGlInterface();
    const float c = mFade * Pda().Alpha();
    gl.Flush();
    gl.SetColor(c, c, c, c);
    gl.SetAlphaDiscard(false);
    const int32_t k = mFullTileRange != 0 ? 10 : 5;
    DrawMapTiles(k, k, mViewOriginX + 240, mViewOriginY + 160, 240, 160);
    gl.Flush();
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    gl.SetBlend(true, false);
}

}  // namespace Gui
