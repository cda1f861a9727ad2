// The PDA's draw: seven passes over the world, with the app projections, the
// zoom of chosen passes and the small-screen frame.

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/foundation/GestureRecogniser.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/Texture.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/minigames/MiniGameApps.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/PdaHelpManager.h"
#include "gui/pda/PdaTransition.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/MessageBox.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/PdaScriptState.h"

namespace Gui {

namespace {

constexpr int32_t kFormatColour = 5;
constexpr int32_t kFormatTexturedColour = 7;
constexpr int32_t kVigilanteId = 51;
constexpr int32_t kReplayId = 35;
constexpr int32_t kRaceSelectId = 43;
constexpr int32_t kTwoDSequenceId = 58;
constexpr int32_t kLastMenuId = 51;
// The small screen's hole in the design space and its view's vertical span.
constexpr int32_t kHoleLeft = 272;
constexpr int32_t kHoleTop = 224;
// The span from 224 to 992 is still 768 units, so nothing is scaled, only shifted. The hole's top
// edge lies 768 - 224 = 544 units up the screen and shows 544 + 224 = 768 here, so a small-screen
// y of 0, flipped to 768 - y, falls exactly on it.
constexpr int32_t kSmallViewBottom = 224;
constexpr int32_t kSmallViewTop = 992;
// The border image: its height maps 1020 units of width, centred 56 units
// above the middle.
constexpr float kBorderLeft = 144.0f;
constexpr float kBorderWidth = 1020.0f;
constexpr float kBorderCentreY = 384.0f - 56.0f;
constexpr int16_t kBorderTexels = 0x800;

// Measured afresh by each caller. A width of 1365 gives halfExtra (1365 - 1024) / 2 = 170, so
// twice halfExtra can be a unit short of the real surplus. A width under 1024 makes it negative
// and the view narrower than the design area.
struct sVirtualScreen {
    int32_t width;      // virtual units, at least 1
    int32_t halfExtra;  // (width - 1024) / 2 toward zero
};

sVirtualScreen VirtualScreen() {
    // The floor of 1 keeps the width usable as a divisor in the scissor sums of Draw.
    const int32_t width = std::max(GetVirtualScreenWidth(), 1);
    return {width, (width - cPda::kDesignWidth) / 2};
}

// Clamping comes before the cast because converting a float outside the short range is undefined.
// The fraction is cut toward zero.
int16_t ClampShort(float v) {
    return static_cast<int16_t>(std::clamp(v, static_cast<float>(std::numeric_limits<int16_t>::min()),
                                           static_cast<float>(std::numeric_limits<int16_t>::max())));
}

// Vertices hold shorts, so a far-off coordinate has to stick at the limit: 40000 becomes 32767,
// where a bare cast would wrap it to the opposite side of the screen.
int16_t ClampShort(int32_t v) {
    return static_cast<int16_t>(
        std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// An untextured quad in design units, y down.
void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const int16_t l = ClampShort(left);
    const int16_t rr = ClampShort(right);
    // Callers measure down from the top while the projection runs up from the bottom. The small
    // screen's hole, 224 to 544 down, becomes 544 to 224 up.
    const int16_t t = ClampShort(cPda::kDesignHeight - top);
    const int16_t bb = ClampShort(cPda::kDesignHeight - bottom);
    const cGlVtx2dPC quad[4] = {{l, t, r, g, b, a}, {rr, t, r, g, b, a}, {l, bb, r, g, b, a}, {rr, bb, r, g, b, a}};
    cGlInterface& gl = GetGlInterface();
    gl.BindTexture(0, true);
    gl.DrawQuadTEMP(quad, kFormatColour, 0);
}

// A textured quad in GL units (y up) at opaque white.
void TexturedRect(uint16_t texture, int16_t left, int16_t bottom, int16_t right, int16_t top, int16_t u0, int16_t v0,
                  int16_t u1, int16_t v1) {
    // v0 belongs to the top edge and v1 to the bottom one. Draw passes them swapped for the
    // captured frame, because a GL render target stores its bottom row first.
    const cGlVtx2dPTC quad[4] = {{left, top, u0, v0, 255, 255, 255, 255},
                                 {right, top, u1, v0, 255, 255, 255, 255},
                                 {left, bottom, u0, v1, 255, 255, 255, 255},
                                 {right, bottom, u1, v1, 255, 255, 255, 255}};
    cGlInterface& gl = GetGlInterface();
    gl.BindTexture(texture, true);
    gl.DrawQuadTEMP(quad, kFormatTexturedColour, texture);
}

// Orthographic, as glOrtho builds it.
GlMatrix4 OrthoMatrix(float left, float right, float bottom, float top) {
    // Column-major: elements 12 and 13 hold the translation. Near -1 and far 1 are implied, which
    // makes element 10 equal to -1 and leaves element 14 at 0. The edges of each pair must differ,
    // as their distance is a divisor.
    GlMatrix4 m = kGlIdentity4;
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = -1.0f;
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    return m;
}

// The zoom views of the app projection: the real screen's pixel width
// around the design area, scaled about its middle.
GlMatrix4 AppZoomMatrix(float s, float c) {
    const float w = static_cast<float>(GetScreenWidth());
    const float h = static_cast<float>(std::max<uint32_t>(GetScreenHeight(), 1u));
    // The view is as many units wide as the screen has pixels: 1920 pixels give half = 448 and a
    // span from -448 to 1472. Before scaling, one unit is therefore one pixel across.
    const float half = (w - cPda::kDesignWidth) / 2.0f;
    GlMatrix4 m = OrthoMatrix(-half, cPda::kDesignWidth + half, c, c + cPda::kDesignHeight);
    // Translate (512, 384), scale, translate back, after the ortho.
    const float sx = s;
    // Down the screen 768 units cover h pixels, so s needs this correction to keep units square.
    // With h = 1080 and s = 1.6875, sy is 1.2, and 1.2 * 1080 / 768 is again 1.6875 pixels per
    // unit.
    const float sy = s * cPda::kDesignHeight / h;
    GlMatrix4 scale = kGlIdentity4;
    scale[0] = sx;
    scale[5] = sy;
    // This offset keeps the middle fixed: with sx = 1.5 it is -256, and 512 * 1.5 - 256 = 512.
    scale[12] = 512.0f - 512.0f * sx;
    scale[13] = 384.0f - 384.0f * sy;
    MultiplyMatrix4(m, scale);
    return m;
}

// The slot indexes the scale and raise tables, the cached matrices and the bits of mAppZoomBuilt,
// so all of them share this order. When several zoom bits are set the first one tested wins. Slot
// 4 stands for 0x400, the one bit of the caller's 0x5E0 mask not tested here.
int32_t ZoomSlot(int32_t flags) {
    if ((flags & 0x20) != 0) return 0;
    if ((flags & 0x40) != 0) return 1;
    if ((flags & 0x80) != 0) return 2;
    if ((flags & 0x100) != 0) return 3;
    return 4;
}

}  // namespace

// Replaces the projection only; the model-view matrix becomes the current one again but keeps its
// contents. DrawPass comes back to this view after zoomed passes.
void cPda::ApplyPlainView(bool small) {
    cGlInterface& gl = GetGlInterface();
    gl.MatrixMode(kGlProjection);
    gl.LoadIdentity();
    const sVirtualScreen screen = VirtualScreen();
    if (small) {
        // Puts x = 0 of the small screen on the hole's left edge. For a width of 1365, e is 442,
        // the same distance from the left as halfExtra 170 plus kHoleLeft 272 in the full view.
        const int32_t e = (screen.width - kSmallWidth) / 2;
        gl.Ortho(static_cast<float>(-e), static_cast<float>(screen.width - e), static_cast<float>(kSmallViewBottom),
                 static_cast<float>(kSmallViewTop), -1.0f, 1.0f);
    } else {
        gl.Ortho(static_cast<float>(-screen.halfExtra), static_cast<float>(kDesignWidth + screen.halfExtra), 0.0f,
                 static_cast<float>(kDesignHeight), -1.0f, 1.0f);
    }
    gl.MatrixMode(kGlModelView);
}

// Exactly one layout is applied even when several bits are set, so the order of the tests is a
// priority: right-aligned before left-aligned, then stretched, and the zooms after the raw pixels.
// Zero flags leave the view that is already loaded.
void cPda::ApplyAppProjection(int32_t flags, float value) {
    if (flags == 0) return;
    cGlInterface& gl = GetGlInterface();
    gl.MatrixMode(kGlProjection);
    gl.LoadIdentity();
    const sVirtualScreen screen = VirtualScreen();
    const float width = static_cast<float>(GetScreenWidth());
    const float height = static_cast<float>(std::max<uint32_t>(GetScreenHeight(), 1u));
    const float wide = static_cast<float>(2 * screen.halfExtra);
    // An inset of 50 units for the edge-aligned layouts, on request through 0x800 and only on very
    // wide screens: 2400 x 1080 has a ratio of 2.22 and gets it, 1920 x 1080 with 1.78 does not.
    const float m = (flags & 0x800) != 0 && (flags & 0x3) != 0 && width / height > 1.9f ? 50.0f : 0.0f;
    if ((flags & 0x2) != 0) {
        // All the surplus width goes to the left of the design area. With 340 surplus units and m
        // = 50 the view runs from -290 to 1074, so the design's right edge stands 50 units inside
        // the screen's.
        gl.Ortho(m - wide, m + kDesignWidth, 0.0f, kDesignHeight, -1.0f, 1.0f);
    } else if ((flags & 0x1) != 0) {
        gl.Ortho(-m, wide + kDesignWidth - m, 0.0f, kDesignHeight, -1.0f, 1.0f);
    } else if ((flags & 0x4) != 0) {
        gl.Ortho(0.0f, kDesignWidth, 0.0f, kDesignHeight, -1.0f, 1.0f);
    } else if ((flags & 0x8) != 0) {
        gl.Ortho(static_cast<float>(-screen.halfExtra), static_cast<float>(kDesignWidth + screen.halfExtra), 0.0f,
                 kDesignHeight, -1.0f, 1.0f);
    } else if ((flags & 0x200) != 0) {
        gl.Ortho(0.0f, width, 0.0f, height, -1.0f, 1.0f);
    } else if ((flags & 0x5E0) != 0) {
        // Built once per bit; the margin zoom again whenever it has a margin.
        const int32_t slot = ZoomSlot(flags);
        const auto bit = static_cast<uint8_t>(1u << slot);
        // The fixed zooms are reused for as long as their bit stays set, since they depend on
        // nothing but the screen size. A margin belongs to the app and may differ from one to the
        // next, so slot 0 is rebuilt whenever there is one.
        if ((mAppZoomBuilt & bit) == 0 || (slot == 0 && value != 0.0f)) {
            static constexpr float kScales[] = {0.0f, 1.2f, 1.5f, 1.75f, 1.625f};
            static constexpr float kRaise[] = {0.0f, 38.0f, 0.0f, 460.0f, 300.0f};
            // s is in pixels per design unit. A margin of 128 on a 1920-pixel width gives 1792 /
            // 1024 = 1.75; zoom 1.5 on a height of 1080 gives 1.5 * 1080 / 768, about 2.11. The
            // first entry of kScales is never read.
            const float s = slot == 0 ? (width - value) / kDesignWidth : kScales[slot] * height / kDesignHeight;
            mAppZoom[static_cast<size_t>(slot)] = AppZoomMatrix(s, kRaise[slot]);
            mAppZoomBuilt |= bit;
        }
        gl.LoadMatrix(mAppZoom[static_cast<size_t>(slot)]);
    } else if ((flags & 0x10) != 0) {
        gl.Ortho(static_cast<float>(-screen.halfExtra), static_cast<float>(kDesignWidth + screen.halfExtra), 0.0f,
                 kDesignHeight, -1.0f, 1.0f);
    }
    gl.MatrixMode(kGlModelView);
}

// Bit n of the mask selects layer n, not pass n; the passes count the other way. The centre is
// packed as PackPoint does it.
void cPda::SetZoomLayers(uint32_t mask, uint32_t packedCentre) {
    mZoomMask = mask;
    // The cast to a short restores the sign: a low half of 0xFFF6 is -10.
    mZoomCentreX = static_cast<int16_t>(packedCentre & 0xFFFF);
    mZoomCentreY = static_cast<int16_t>(packedCentre >> 16);
}

void cPda::SetZoomRectangle(bool on, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    mZoomRectOn = on ? 1 : 0;
    mZoomRect = {left, top, right, bottom};
}

void cPda::ApplyZoomProjection() {
    cGlInterface& gl = GetGlInterface();
    gl.MatrixMode(kGlProjection);
    gl.LoadIdentity();
    // The rectangle takes precedence over factor and centre while it is on. It is stored as left,
    // top, right, bottom with y down, hence the flip of its vertical edges.
    if (mZoomRectOn != 0) {
        gl.Ortho(static_cast<float>(mZoomRect[0]), static_cast<float>(mZoomRect[2]),
                 static_cast<float>(kDesignHeight - mZoomRect[3]), static_cast<float>(kDesignHeight - mZoomRect[1]),
                 -1.0f, 1.0f);
        gl.MatrixMode(kGlModelView);
        return;
    }
    const float f = mZoomFactor;
    // The factor scales the visible span, so values below 1 magnify and values above 1 shrink.
    const auto part = [f](int32_t v) { return static_cast<int32_t>(f * static_cast<float>(v)); };
    int32_t left, right, bottom, top;
    if (mSmallScreen != 0) {
        // The centre is given within the small screen, so it is moved into the design space,
        // zoomed there and moved back. For a centre of (240, 160) and factor 0.5, c is 512 and d
        // is 384; the view becomes -16 to 496 across and 416 to 800 up. With a factor of 1 the
        // vertical span is the plain 224 to 992.
        const int32_t c = mZoomCentreX + kDesignWidth / 2 - kSmallWidth / 2;
        const int32_t d = mZoomCentreY + kDesignHeight / 2 - kSmallHeight / 2;
        left = c - part(c) - kHoleLeft;
        right = c + part(kDesignWidth - c) - kHoleLeft;
        bottom = d - part(d) + kHoleTop;
        top = d + part(kDesignHeight - d) + kHoleTop;
    } else {
        const int32_t cx = mZoomCentreX;
        const int32_t cy = mZoomCentreY;
        // Each side keeps its share of the distance to the centre, so the centre stays where it is
        // on the screen. Centre (512, 384) with factor 0.5 shows 256 to 768 across and 192 to 576
        // up, which doubles the picture.
        left = cx - part(cx);
        right = cx + part(kDesignWidth - cx);
        bottom = cy - part(cy);
        top = cy + part(kDesignHeight - cy);
    }
    gl.Ortho(static_cast<float>(left), static_cast<float>(right), static_cast<float>(bottom), static_cast<float>(top),
             -1.0f, 1.0f);
    gl.MatrixMode(kGlModelView);
}

// Finds where a point drawn in the zoomed view appears in the unzoomed small screen, which is why
// it divides by the factor; that must not be zero. With centre (240, 160) and factor 0.5, the
// point (250, 170) lands on (260, 180).
uint32_t cPda::ZoomPoint(uint32_t packedPoint) const {
    const auto x = static_cast<int16_t>(packedPoint & 0xFFFF);
    const auto y = static_cast<int16_t>(packedPoint >> 16);
    const float f = mZoomFactor;
    const auto dx = static_cast<int16_t>(x - mZoomCentreX);
    // The centre's y counts up from the bottom of the 320-unit panel and the point's y counts down
    // from its top, so their sum less 320 is the distance below the centre.
    const auto dy = static_cast<int16_t>(mZoomCentreY + y - 320);
    const int16_t rx = ClampShort(static_cast<float>(mZoomCentreX) + static_cast<float>(dx) / f);
    const int16_t ry = ClampShort(static_cast<float>(dy) / f - static_cast<float>(mZoomCentreY) + 320.0f);
    return cPdaApp::PackPoint(rx, ry);
}

// kOwnScreenFit leaves out kRawPixels, so a raw-pixel app still counts as zoomed here. Without a
// current app the answer is false.
bool cPda::IsSmallScreenZoomed() const {
    return mSmallScreen != 0 && mCurrentApp != nullptr &&
           (static_cast<uint32_t>(mCurrentApp->ProjectionFlags()) & cPdaApp::kOwnScreenFit) == 0;
}

// Only the top byte of the colour is used, as the opacity: 0x80FFFFFF still draws black, about
// half transparent. The current colour is white afterwards, so a caller that relied on mAlpha has
// to set it again.
void cPda::DrawBlackQuad(uint32_t colour, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    cGlInterface& gl = GetGlInterface();
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    FillRect(left, top, right, bottom, 0, 0, 0, static_cast<uint8_t>(colour >> 24));
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void cPda::DrawSmallScreenFrame() {
    // No frame while this app is current or next, nor during the change from it back to the HUD.
    if (mCurrentAppId == kVigilanteId || mNextAppId == kVigilanteId ||
        (mPreviousAppId == kVigilanteId && mNextAppId == kHudAppId)) {
        return;
    }
    const sVirtualScreen screen = VirtualScreen();
    const bool phone = IsPhoneIdiom();
    // The half-transparent fill lets the captured world or the app's background show around the
    // panel. Phones get solid black and no border picture.
    FillRect(-screen.halfExtra, 0, kDesignWidth + screen.halfExtra, kDesignHeight, 0, 0, 0, phone ? 255 : 128);
    if (!phone && mBorder.id != kNoBorder) {
        const cTexture* texture = LoadedTexture(mBorder.id);
        if (texture != nullptr && texture->Height() != 0) {
            const float aspect = static_cast<float>(texture->GetWidth()) / static_cast<float>(texture->Height());
            // The height follows from the picture's proportions. A 1024 x 512 texture has aspect 2
            // and half height 255, so the border reaches from 73 to 583 down, or 695 to 185 in GL
            // units. The height test above guards the division.
            const float halfHeight = kBorderWidth / aspect / 2.0f;
            const auto id = static_cast<uint16_t>(mBorder.id);
            const int16_t left = ClampShort(kBorderLeft);
            const int16_t right = ClampShort(kBorderLeft + kBorderWidth);
            const int16_t top = ClampShort(kDesignHeight - (kBorderCentreY - halfHeight));
            const int16_t middle = ClampShort(kDesignHeight - kBorderCentreY);
            const int16_t bottom = ClampShort(kDesignHeight - (kBorderCentreY + halfHeight));
            // Two halves, top and bottom, over the whole picture.
            TexturedRect(id, left, middle, right, top, 0, 0, kBorderTexels, kBorderTexels / 2);
            TexturedRect(id, left, bottom, right, middle, 0, kBorderTexels / 2, kBorderTexels, kBorderTexels);
        }
    }
    // Painted last so that it covers whatever the backdrop and the border put inside the hole,
    // giving the app a solid black ground.
    FillRect(kHoleLeft, kHoleTop, kHoleLeft + kSmallWidth, kHoleTop + kSmallHeight, 0, 0, 0, 255);
}

void cPda::Draw() {
    cGlInterface& gl = GetGlInterface();
    // A small-screen app is drawn through the pre-scale, which zooms its
    // 480 x 320 box onto the screen where the touches are read; the HUD and
    // the apps that fit themselves to the screen are drawn in the design
    // space as it is.
    if (IsSmallScreenZoomed()) {
        gl.UpdateProjectionScale();
    } else {
        gl.ResetProjectionScale();
    }
    if (mSmallScreen == 0 && mMemoryModel == kMenuModel) gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);

    gl.SetCullFace(0);
    gl.SetDepthMask(false);
    // Depth normally rejects nothing here and the drawing order decides what lies on top. DrawPass
    // switches to an equal test for the windows when the depth pass is on, and must put this back.
    gl.SetDepthFunc(GL_ALWAYS);
    gl.SetBlendEnabled(true);
    // The function the passes end with, from the start too: the first frame
    // would otherwise blend with GL's default, which does not blend.
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.SetColor(1.0f, 1.0f, 1.0f, mAlpha);
    ApplyPlainView(false);

    const sVirtualScreen screen = VirtualScreen();
    if (mSmallScreen != 0) {
        // The surroundings cover the whole screen, so clipping has to be off until the frame is
        // finished; it is turned on again for the app.
        gl.SetScissorTest(false);
        if (mBorderBands != 0) {
            FillRect(-screen.halfExtra, 0, kDesignWidth + screen.halfExtra, kDesignHeight, 0, 0, 0, 255);
        }
        if (IsCapturedFrameShown()) {
            const auto texture = static_cast<uint16_t>(Renderer().Target().Texture());
            gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
            TexturedRect(texture, ClampShort(-screen.halfExtra), 0, ClampShort(kDesignWidth + screen.halfExtra),
                         static_cast<int16_t>(kDesignHeight), 0, kBorderTexels, kBorderTexels, 0);
        } else if (mCurrentApp != nullptr) {
            mCurrentApp->DrawSmallScreenBackground();
        }
        DrawSmallScreenFrame();
        // The frame was placed in design coordinates; from here on the origin is the hole's
        // corner.
        ApplyPlainView(mSmallScreen != 0);
        gl.SetScissorTest(true);
        const float w = static_cast<float>(screen.width);
        const float pixelsWide = static_cast<float>(GetScreenWidth());
        const float rowScale = static_cast<float>(GetScreenHeight()) / static_cast<float>(kDesignHeight);
        const int32_t e = (screen.width - kSmallWidth) / 2;
        // The scissor wants real pixels from the bottom left. On 1920 x 1080 with a virtual width
        // of 1365 it gets x = 621, y = 315, width 675 and height 450. kHoleTop can serve as the
        // distance from the bottom because the hole is centred vertically.
        gl.SetScissor(static_cast<int32_t>(static_cast<float>(e) * pixelsWide / w),
                      static_cast<int32_t>(rowScale * kHoleTop),
                      static_cast<int32_t>(pixelsWide * kSmallWidth / w),
                      static_cast<int32_t>(rowScale * kSmallHeight));
    }

    gl.MatrixMode(kGlModelView);
    const cPlayer* player = PlayerTable().Current();
    const cPlayerCamManager* cameras = player != nullptr ? &player->CamManager() : nullptr;
    if (mDepthPass != 0 && mCurrentApp != nullptr) {
        // With the depth pass on, the letterbox also writes depth, which the equal test in
        // DrawPass then compares against. Writing stops right after it so that the passes leave
        // those values alone.
        gl.SetDepthMask(true);
        if (cameras != nullptr) cameras->DrawLetterbox();
        gl.SetDepthMask(false);
    } else if (cameras != nullptr) {
        cameras->DrawLetterbox();
    }
    // Comes after the letterbox, whose bars belong to the plain view and not to the app's layout.
    if (mCurrentApp != nullptr) ApplyAppProjection(mCurrentApp->ProjectionFlags(), mCurrentApp->ProjectionValue());

    for (int32_t pass = 0; pass < kDrawPasses; ++pass) DrawPass(pass);

    if (mTransition != nullptr && mSmallScreen == 0) gl.SetScissorTest(false);
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (mCurrentAppId == kTwoDSequenceId) {
        // The cast gives null for a missing app or one of another type, so a matching id alone
        // does not lead to a call.
        if (auto* sequence = dynamic_cast<cTwoDSequenceApp*>(mCurrentApp)) sequence->DrawSkipRing();
    }
    // The stroke recogniser's finger trail lies over the app and the
    // transition; it draws only while a game asked for it.
    DrawGestureTrail();
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawClockAndPointer();
    if (mSmallScreen != 0) gl.SetScissorTest(false);
    // The next frame's world passes at the 3D view's pre-scale.
    gl.UpdateProjectionScale();
}

void cPda::DrawPass(int32_t pass) {
    cGlInterface& gl = GetGlInterface();
    // Passes run from back to front while layers are numbered from the front: with seven passes,
    // pass 0 draws layer 6 and the last pass layer 0. The windows, task bar and help texts take
    // the pass number; backgrounds, sprites, masks and the transition go by layer.
    const int32_t layer = kDrawPasses - 1 - pass;
    const uint32_t bit = 1u << layer;
    const bool zoomed = (mZoomMask & bit) != 0;
    // The custom pass and the post pass run in the plain view inside a zoomed
    // pass.
    const auto unzoomed = [&](auto&& draw) {
        if (zoomed) ApplyPlainView(mSmallScreen != 0);
        draw();
        if (zoomed) ApplyZoomProjection();
    };

    if (zoomed) ApplyZoomProjection();
    if (mDepthPass != 0) gl.SetDepthFunc(GL_EQUAL);
    if (mCurrentApp != nullptr) {
        mCurrentApp->Draw(pass);
    }
    TaskBar().Draw(pass);
    if (mHelpManager != nullptr) mHelpManager->Draw(pass);
    if (mDepthPass != 0) gl.SetDepthFunc(GL_ALWAYS);
    // The camera's colour record is not kept yet: the PDA's own colour.
    gl.SetColor(1.0f, 1.0f, 1.0f, mAlpha);

    if ((mCustomPassMask & bit) != 0 && mCurrentApp != nullptr) {
        unzoomed([&] {
            mCurrentApp->DrawCustomPass(layer, mCurrentApp->GetPassMatrix());
        });
        Gfx2d::BgManager().DrawLayer(static_cast<uint32_t>(layer));
        gl.SetDepthFunc(GL_ALWAYS);
    } else {
        Gfx2d::BgManager().DrawLayer(static_cast<uint32_t>(layer));
    }
    if (mCurrentApp != nullptr) {
        mCurrentApp->DrawLayerExtra(layer);
    }
    const bool drawPost = (mDrawPostMask & bit) != 0 && mCurrentApp != nullptr;
    if (drawPost) {
        unzoomed([&] {
            mCurrentApp->DrawPost(layer);
        });
    }
    // The message box overlay goes over every window and background but under the sprites of layer
    // 0, so the pointer sprite placed there stays visible on top of it.
    if (pass == kDrawPasses - 1) {
        cTaskBar& taskBar = TaskBar();
        if (taskBar.IsMessageBoxShown()) {
            if (mSmallScreen != 0) {
                taskBar.MessageBox()->DrawOverlaySmall();
            } else {
                taskBar.MessageBox()->DrawOverlay();
            }
        }
    }
    SpriteManager().DrawLayer(layer, mAlpha);
    if (drawPost) gl.SetDepthFunc(GL_ALWAYS);
    if (zoomed) ApplyPlainView(mSmallScreen != 0);
    // Drawn after the zoom has been undone, so a transition is never magnified along with the
    // layer it covers.
    if (mTransition != nullptr) {
        mTransition->Draw(layer);
    }
}

void cPda::DrawClockAndPointer() {
    const bool hud = mCurrentApp != nullptr && mCurrentAppId == kHudAppId;
    if (hud && !IsScriptSuppressedState()) {
        // When the HUD is up but one of these conditions fails, the clock is neither updated nor
        // hidden here; hiding happens in the branch below, for other screens and script-suppressed
        // states.
        if (IsPdaClockRequested() && mCurrentApp->State() == cPdaApp::kRunning && mMemoryModel != kMenuModel) {
            UpdateClock();
            if (mDayLabel != nullptr) mDayLabel->SetVisible(true);
        }
    } else {
        HideClock();
    }

    if (mHighlightSprite == nullptr || mOwnsPointer == 0) return;
    // Ids up to 51 show no pointer, apart from 35 and 43: app 40 hides it, app 43 and app 60 may
    // show it.
    const bool menuWithoutPointer = mCurrentAppId <= kLastMenuId && mCurrentAppId != kReplayId &&
                                    mCurrentAppId != kRaceSelectId;
    // The null test has to stay first, as the next one reads the app.
    if (mCurrentApp == nullptr || mCurrentApp->NoPointerWord() != 0 || !cMainPad::IsControllerInUse() ||
        mCurrentAppId == kTwoDSequenceId || menuWithoutPointer) {
        mHighlightSprite->SetVisible(false);
        return;
    }
    const sVirtualCursor& cursor = GetGameControllerState().cursor;
    mHighlightSprite->SetPosition(cursor.x, cursor.y);
    mHighlightSprite->SetVisible(true);
    // Layer 0 is drawn in the last pass, which puts the pointer above the other layers. The passes
    // of this frame are already over, so the new position shows in the next one.
    SpriteManager().MoveToLayer(*mHighlightSprite, 0);
}

}  // namespace Gui
