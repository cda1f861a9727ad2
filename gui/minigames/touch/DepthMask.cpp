#include "gui/minigames/touch/DepthMask.h"

#include <GLES2/gl2.h>

#include "engine/renderer/GlInterface.h"

namespace Gui {

namespace {

// The GL interface's vertex format of cGlVtx2dPC.
constexpr int32_t kColourFormat = 5;

}  // namespace

void WriteDepthMask(const std::array<cGlVtx2dPC, 4>& strip) {
    cGlInterface& gl = GetGlInterface();
    gl.SetDepthTest(true);
    // The shape is written whatever the buffer holds.
    gl.SetDepthFunc(GL_ALWAYS);
    gl.SetAlphaDiscard(false);
    gl.SetColorMask(false);
    gl.SetDepthMask(true);
    gl.BindTexture(0, true);
    gl.DrawQuadTEMP(strip.data(), kColourFormat, 0);
    gl.SetColorMask(true);
    gl.SetDepthMask(false);
    gl.SetDepthFunc(GL_EQUAL);
}

}  // namespace Gui
