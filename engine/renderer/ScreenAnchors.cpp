/*
 * Keeps a stack of 2D projections in which each push, even one with flags 0, must be matched by a
 * pop. One bit per open anchor records whether there is a GL projection to restore.
 */
#include "engine/renderer/ScreenAnchors.h"

#include "engine/foundation/Trace.h"
#include "engine/renderer/GlInterface.h"

namespace {

constexpr float kDesignWidth = 1024.0f;
constexpr float kDesignHeight = 768.0f;
// One anchor per bit of the saved word.
constexpr int32_t kMaxTrackedAnchors = 32;

// The open anchors, innermost in bit 0 after a shift: whether each saved a
// projection, so that the pop of a 0 push leaves the projection alone.
struct sOpenAnchors {
    uint32_t saved = 0;
    int32_t depth = 0;
};

sOpenAnchors& OpenAnchors() {
    static sOpenAnchors anchors;
    return anchors;
}

void SetAnchorProjection(cGlInterface& gl, int32_t flags) {
    // Ortho multiplies the current matrix, so it must start from identity.
    gl.LoadIdentity();
    if (flags == kScreenAnchorRealScreen) {
        gl.Ortho(0.0f, kDesignWidth, 0.0f, kDesignHeight, -1.0f, 1.0f);
    } else {
        gl.OrthoScreen(0.0f, kDesignWidth, 0.0f, kDesignHeight, -1.0f, 1.0f);
    }
}

}  // namespace

void PushScreenAnchor(int32_t flags) {
    sOpenAnchors& anchors = OpenAnchors();
    if (anchors.depth >= kMaxTrackedAnchors) {
        Trace("PushScreenAnchor: more than %d anchors open, flags %d ignored", kMaxTrackedAnchors,
              flags);
        // Still counted, so that the matching pop is ignored too.
        ++anchors.depth;
        return;
    }
    ++anchors.depth;
    // Flags 32, 0, 32 leave saved at binary 101: the pops restore, skip, restore.
    anchors.saved <<= 1;
    if (flags == 0) return;
    anchors.saved |= 1;
    cGlInterface& gl = GetGlInterface();
    const int32_t mode = gl.GetMatrixMode();
    gl.MatrixMode(kGlProjection);
    gl.PushMatrix();
    SetAnchorProjection(gl, flags);
    gl.MatrixMode(mode);
}

void PopScreenAnchor() {
    sOpenAnchors& anchors = OpenAnchors();
    if (anchors.depth == 0) {
        Trace("PopScreenAnchor without a push ignored");
        return;
    }
    // Tests the depth before the decrement: 33 belongs to an ignored push, 32 to a tracked one.
    if (anchors.depth-- > kMaxTrackedAnchors) return;
    const bool saved = (anchors.saved & 1) != 0;
    anchors.saved >>= 1;
    if (!saved) return;
    cGlInterface& gl = GetGlInterface();
    const int32_t mode = gl.GetMatrixMode();
    gl.MatrixMode(kGlProjection);
    gl.PopMatrix();
    // Gives the caller back its matrix mode.
    gl.MatrixMode(mode);
}
