/*
 * Draws one caller-supplied quad under a fixed layout projection, pushing both matrix stacks first
 * and popping them afterwards.
 */
#include "gui/minigames/touch/LayoutQuad.h"

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/renderer/GlInterface.h"
#include "engine/renderer/Texture.h"

namespace Gui {

namespace {

constexpr float kLayoutW = 1024.0f;
constexpr float kLayoutH = 768.0f;
constexpr int32_t kTexturedFormat = 1;

}  // namespace

void DrawLayoutQuad(const cTexture& texture, const std::array<cGlVtx2dPT, 4>& quad) {
    cGlInterface& gl = GetGlInterface();
    gl.MatrixMode(kGlProjection);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.Ortho(0.0f, kLayoutW, 0.0f, kLayoutH, -1.0f, 1.0f);
    gl.MatrixMode(kGlModelView);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    gl.DrawQuadTEMP(quad.data(), kTexturedFormat, static_cast<uint16_t>(texture.GlName()));
    gl.SetDepthFunc(GL_ALWAYS);
    gl.PopMatrix();
    // A pop acts on the selected stack, so the projection must be selected again before its pop;
    // the last call leaves model-view as the current mode.
    gl.MatrixMode(kGlProjection);
    gl.PopMatrix();
    gl.MatrixMode(kGlModelView);
}

}  // namespace Gui
