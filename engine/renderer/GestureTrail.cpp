/*
 * Draws a gesture's points as separate line segments in a 1024 x 768 projection, darkest and most
 * opaque at the newest point. The drawing method fixes the GL state first, then walks the points
 * backwards, stepping the fade once per vertex, and finally puts the line width back.
 */
#include "engine/renderer/GestureTrail.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"

namespace {

constexpr int32_t kDesignWidth = 1024;
constexpr int32_t kDesignHeight = 768;
constexpr float kTrailWidth = 7.0f;
// What the interface's own line draws leave behind.
constexpr float kRestingLineWidth = 0.5f;
constexpr int32_t kTrailNewestAlpha = 250;
constexpr int32_t kTrailAlphaStep = 8;
constexpr int32_t kTrailOldestAlpha = 150;
// Two vertices per segment must stay inside the trail buffer.
constexpr uint32_t kTrailMaxSegmentEnd = 1022;

// Grey runs against alpha: the newest vertex has alpha 250 and grey 5, one at alpha 150 has grey
// 105.
cGlVtx2dPC TrailVertex(const sGesturePoint& point, int32_t alpha) {
    const auto grey = static_cast<uint8_t>(255 - alpha);
    return {point.x, point.y, grey, grey, grey, static_cast<uint8_t>(alpha)};
}

// Alpha falls 250, 242 and so on to 154, then 146; from there each call gives 150.
int32_t NextTrailAlpha(int32_t alpha) {
    return alpha > kTrailOldestAlpha ? alpha - kTrailAlphaStep : kTrailOldestAlpha;
}

}  // namespace

void cGestureTrail::DrawTrail(std::span<const sGesturePoint> trail) const {
    cGlInterface& gl = GetGlInterface();
    gl.MatrixMode(kGlProjection);
    gl.LoadIdentity();
    gl.OrthoScreen(0.0f, static_cast<float>(kDesignWidth), 0.0f, static_cast<float>(kDesignHeight), -1.0f, 1.0f);
    gl.MatrixMode(kGlModelView);
    gl.LoadIdentity();
    gl.SetDepthTest(false);
    gl.SetCullFace(0);
    // LineWidth does not flush, so vertices still pending must be drawn before the width changes.
    gl.Flush();
    gl.UnbindTexture();
    gl.LineWidth(kTrailWidth);
    // Newest segment first; each is a strip of its own, so no flush joins two.
    const uint32_t last = std::min(static_cast<uint32_t>(trail.size()) - 1, kTrailMaxSegmentEnd);
    int32_t alpha = kTrailNewestAlpha;
    for (uint32_t i = last; i > 0; --i) {
        auto* vertices = static_cast<cGlVtx2dPC*>(gl.BeginVertices(2, 5, 0, GL_LINE_STRIP, nullptr));
        // Leaving the loop, not the method, still restores the line width below.
        if (vertices == nullptr) break;
        vertices[0] = TrailVertex(trail[i], alpha);
        alpha = NextTrailAlpha(alpha);
        vertices[1] = TrailVertex(trail[i - 1], alpha);
        alpha = NextTrailAlpha(alpha);
        gl.Flush();
    }
    gl.LineWidth(kRestingLineWidth);
}
