#include "engine/renderer/ViewportManager.h"

#include "engine/foundation/Trace.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"

namespace {

constexpr int32_t kOne = 4096;
constexpr int32_t kHalf = 2048;
constexpr int32_t kDesignWidth = 1024;
constexpr int32_t kDesignHeight = 768;
// 409 / 4096 of the distance per frame, so ten frames fall just short of it.
constexpr int32_t kStepFactor = 409;
constexpr int32_t kBumpFactor = 80;   // widening, peaks at 40.0 half way
constexpr int32_t kLeanFactor = 40;   // divider lean, peaks at 20 half way
constexpr int32_t kEdgeWidth = 10;

// Distance from the nearer end of the wipe: 0 at either end, 2048 half way.
int32_t DistanceFromEnd(int32_t amount) { return amount <= kHalf ? amount : kOne - amount; }

// A full-height quad from the x of its top-left, top-right, bottom-left and
// bottom-right corners, drawn with the current colour. GL counts y up, so
// the top of the design space (y 0) is at 768.
void DrawDesignQuad(cGlInterface& gl, int32_t topLeft, int32_t topRight, int32_t bottomLeft,
                    int32_t bottomRight) {
    constexpr auto kTop = static_cast<int16_t>(kDesignHeight);
    constexpr int16_t kBottom = 0;
    const cGlVtx2dP corners[4] = {
        {static_cast<int16_t>(topLeft), kTop},
        {static_cast<int16_t>(topRight), kTop},
        {static_cast<int16_t>(bottomLeft), kBottom},
        {static_cast<int16_t>(bottomRight), kBottom},
    };
    gl.DrawQuadTEMP(corners, 8, 0);
}

}  // namespace

void cViewportManager::ResetScreens() {
    const cViewportManager start;
    mSecondOrigin = start.mSecondOrigin;
    mFirstOrigin = start.mFirstOrigin;
    mSecondSize = start.mSecondSize;
    mFirstSize = start.mFirstSize;
}

void cViewportManager::StartWipe(int32_t kind) {
    if (mEnabled == 0) {
        return;
    }
    if (mFramesLeft != 0) {
        Trace("viewport wipe restarted at amount %d with %d frames left", mAmount,
              static_cast<int32_t>(mFramesLeft));
    }
    if (kind == kWipeSplit) {
        mTarget = kOne;
    } else if (kind == kWipeJoin) {
        mTarget = 0;
    }
    mStep = (mTarget - mAmount) * kStepFactor >> 12;
    mFramesLeft = kWipeFrames;
}

void cViewportManager::GetViewport(int32_t screen, sViewportVector& origin,
                                   sViewportVector& size, uint8_t& enabled) const {
    if (screen == 2) {
        origin = mSecondOrigin;
        size = mSecondSize;
    } else {
        origin = mFirstOrigin;
        size = mFirstSize;
    }
    enabled = mEnabled;
}

void cViewportManager::Update() {
    if (mEnabled == 0 || mFramesLeft == 0) {
        return;
    }
    mAmount += mStep;
    --mFramesLeft;
    const int32_t bump = DistanceFromEnd(mAmount) * kBumpFactor;
    mSecondSize = {bump + mAmount * kDesignWidth, kDesignHeight << 12};
    mFirstSize = {bump + (kDesignWidth << 12), kDesignHeight << 12};
    mFirstOrigin = {-bump, 0};
}

void cViewportManager::DrawDivider() const {
    if (mEnabled == 0) {
        return;
    }
    cGlInterface& gl = GetGlInterface();
    gl.SetColor(0.0f, 0.0f, 0.0f, 1.0f);
    // The quads take the current colour, so no texture may tint them.
    gl.BindTexture(0, true);

    const int32_t lean = DistanceFromEnd(mAmount) * kLeanFactor >> 12;
    const int32_t divider = mAmount * kDesignWidth >> 12;
    const int32_t top = divider - lean;
    const int32_t bottom = divider + lean;
    const int32_t right = (mAmount * kDesignWidth + mFirstSize.x) >> 12;

    gl.SetCullFace(0);
    DrawDesignQuad(gl, top + kEdgeWidth, right, bottom + kEdgeWidth, right);
    gl.SetDepthMask(false);
    DrawDesignQuad(gl, top, top + kEdgeWidth, bottom, bottom + kEdgeWidth);
    gl.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    DrawDesignQuad(gl, top + 2, top + 8, bottom + 2, bottom + 8);
}

cViewportManager& ViewportManager() {
    static cViewportManager manager;
    return manager;
}
