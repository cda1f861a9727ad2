/*
 * Runs a frame's GL work: it clears the screen, takes sky and light colours from the time cycle,
 * lets the main chain queue its pieces, then draws them bucket by bucket. In a sweep the bucket
 * decides the blending, while each item's key decides texture, lighting, culling, depth writes and
 * alpha; one set of trackers runs through the whole sweep and drops repeated calls. BeginFrame
 * must come before queuing because it empties the buckets, and DrawChain before the sweeps that
 * draw what it queued. The render target keeps its own framebuffer and GL names apart from this
 * path.
 */
#include "engine/renderer/Renderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>

#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlDispatch.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/RenderBuckets.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/TextureNames.h"
#include "engine/renderer/TimeCycle.h"
#include "platform/base/EnginePlatform.h"

namespace {

// Model vertices: 16 bytes, position 3 x short at 0, normal 3 x short at 6,
// texture coordinate 2 x short at 12.
constexpr int32_t kModelStride = 16;
constexpr uintptr_t kModelNormalOffset = 6;
constexpr uintptr_t kModelTexCoordOffset = 12;

// Bound before a sweep so that the first piece binds its own texture.
constexpr uint16_t kNoTexture = 0xFFFF;
// Highest value of the key's 5-bit alpha field: 31 / 31 gives an alpha of 1.0.
constexpr uint32_t kOpaqueAlpha = 31;

// Key bits as the sweep reads them.
constexpr uint32_t kKeyLitBits = 0x1C00;
// This bit and the next switch something off when set, so a key with both clear is culled and
// writes depth.
constexpr uint32_t kKeyNoCulling = 1u << 14;
constexpr uint32_t kKeyNoDepthWrites = 1u << 15;
// Bits 10 to 15: the lit bits, the two switches above and bit 13, which is compared but not
// decoded. Bits 5 to 9 play no part in ApplyKey.
constexpr uint32_t kKeyStateMask = 0xFC00;

// Bucket 6's tint.
constexpr GlVec4 kBucket6Colour = {0.992f, 0.98f, 0.88f, 1.0f};
constexpr GlVec4 kWhite = {1.0f, 1.0f, 1.0f, 1.0f};

void SetModelVertexLayout(cGlInterface& gl) {
    gl.VertexPointer(3, GL_SHORT, kModelStride, 0);
    gl.TexCoordPointer(2, GL_SHORT, kModelStride, kModelTexCoordOffset);
    gl.NormalPointer(GL_SHORT, kModelStride, kModelNormalOffset);
}

// Material diffuse and current colour get the same alpha because one sweep mixes lit and unlit
// pieces.
void SetAlphaColour(cGlInterface& gl, float alpha) {
    const GlVec4 colour = {1.0f, 1.0f, 1.0f, alpha};
    gl.SetMaterialDiffuse(colour);
    gl.SetColorFloats(colour);
}

// Red is in the lowest byte: 0x00FF8000 gives red 0, green 128 / 255 = 0.502 and blue 1. The top
// byte is ignored here; BeginWorld reads it itself for the ambient alpha.
GlVec3 ColourBytes(uint32_t packed) {
    return {static_cast<float>(packed & 0xFF) / 255.0f, static_cast<float>((packed >> 8) & 0xFF) / 255.0f,
            static_cast<float>((packed >> 16) & 0xFF) / 255.0f};
}

// Time cycle channels run to 65535 for full intensity: 32768 gives about 0.5, and anything above
// 65535 stays at 1.
float ClampedChannel(float value) { return std::clamp(value / 65535.0f, -1.0f, 1.0f); }

// What the sweep last set; a key change, not a bucket change, costs a call.
struct sSweepTrackers {
    // Keys yield only non-negative texture and state values, so -1 matches neither and the first
    // item sets both.
    int32_t texture = -1;  // none yet
    int32_t state = -1;
    // Starts at opaque because DrawBuckets has just set the white material; a first item with
    // alpha 31 then needs no call.
    uint32_t alpha = kOpaqueAlpha;
    const sFixedMatrix* matrix = nullptr;
};

// Sets only what differs from the previous item. Key 0x00124C1F, for example, binds texture 0x12 =
// 18; its state 0x4C00 has lit bits set, so lighting is on, bit 14 set, so culling is off, and bit
// 15 clear, so depth is written; the low five bits are 31, so alpha is 1.0.
void ApplyKey(cGlInterface& gl, sSweepTrackers& last, uint32_t bucket, uint32_t key) {
    const auto texture = static_cast<int32_t>(key >> 16);
    if (texture != last.texture) {
        gl.BindTexture(static_cast<uint16_t>(texture), true);
        last.texture = texture;
    }
    const auto state = static_cast<int32_t>(key & kKeyStateMask);
    // The three switches share one compare, so a change in any state bit sets all three again.
    if (state != last.state) {
        gl.SetLighting((key & kKeyLitBits) != 0);
        gl.SetCullFace((key & kKeyNoCulling) == 0);
        gl.SetDepthMask((key & kKeyNoDepthWrites) == 0);
        last.state = state;
    }
    // Bucket 0 is drawn without blending, so its items count as opaque whatever their low key bits
    // hold.
    const uint32_t alpha = bucket == 0 ? kOpaqueAlpha : key & 31;
    if (alpha != last.alpha) {
        SetAlphaColour(gl, static_cast<float>(alpha) / 31.0f);
        last.alpha = alpha;
    }
}

void DrawItem(cGlInterface& gl, sSweepTrackers& last, const sRenderItem& item) {
    // Compares addresses, not contents: pieces that share a matrix load it once. A matrix must
    // therefore stay alive and unchanged from queuing until the sweep has drawn its items.
    if (item.matrix != last.matrix) {
        gl.LoadModelMatrix(*item.matrix);
        last.matrix = item.matrix;
    }
    SetModelVertexLayout(gl);
    gl.DrawLitArrays(item.buffer, item.vertices, item.vertexCount);
}

// Key changes are applied per item, which costs a compare: the trackers make
// a call only where the key differs from the last one.
void DrawBucket(cGlInterface& gl, sSweepTrackers& last, uint32_t bucketIndex) {
    VisitRenderBucket(RenderBuckets(), bucketIndex, [&](uint32_t key, const sRenderItem& item) {
        ApplyKey(gl, last, bucketIndex, key);
        DrawItem(gl, last, item);
    });
}

// Sets the blending that holds for a whole bucket. Whatever is changed here beyond plain blending
// must be undone in EndBucket, since the next bucket does not set it again.
void BeginBucket(cGlInterface& gl, uint32_t bucket) {
    if (bucket == 0) {
        gl.SetBlendEnabled(false);
        return;
    }
    gl.SetBlend(true, false);
    if (bucket == 4) {
        // Adds the piece, scaled by its alpha, to what is on the screen: 0.8 at alpha 0.5 over 0.5
        // gives 0.9, where the usual blend function would give 0.65.
        gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else if (bucket == 6) {
        gl.SetColorFloats(kBucket6Colour);
        gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else if (bucket == 7) {
        gl.SetAlphaDiscard(true);
    }
}

void EndBucket(cGlInterface& gl, uint32_t bucket) {
    if (bucket == 5) {
        gl.SetBlend(true, false);
    } else if (bucket == 7) {
        gl.SetAlphaDiscard(false);
    } else if (bucket == 0) {
        gl.SetBlendEnabled(true);
    } else if (bucket == 4 || bucket == 6) {
        // Back to the usual blend function for the buckets that follow; the white also ends bucket
        // 6's tint.
        gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.SetColorFloats(kWhite);
    }
}

void BindDefaultFramebuffer() { GetGlInterface().BindFramebuffer(GetDefaultFramebuffer()); }

}  // namespace

// cRenderTarget

void cRenderTarget::Create(int32_t width, int32_t height) {
    // A second call keeps the existing target, even when it asks for another size; Destroy has to
    // come first to change it.
    if (mCreated != 0) return;
    const sGlDispatch& gl = Gl();

    GLuint renderbuffers[2] = {};
    gl.glGenRenderbuffers(2, renderbuffers);
    mDepthRenderbuffer = renderbuffers[0];
    mColorRenderbuffer = renderbuffers[1];
    gl.glBindRenderbuffer(GL_RENDERBUFFER, mDepthRenderbuffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, mColorRenderbuffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);

    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    mFramebuffer = framebuffer;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColorRenderbuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepthRenderbuffer);

    // Texture names are resource ids, so the target's comes from the names
    // kept for textures that are not resources. Without one the colour
    // renderbuffer stays attached and the capture cannot be shown.
    const int16_t name = AllocateTextureName();
    if (name > 0) {
        mTexture = static_cast<uint32_t>(name);
        gl.glBindTexture(GL_TEXTURE_2D, mTexture);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mTexture, 0);
        // The texture was bound behind the interface's bound-texture cache;
        // put back what the cache believes, or its next bind of that texture
        // would be skipped and draw with the target's.
        gl.glBindTexture(GL_TEXTURE_2D, GetGlInterface().GetBoundTexture());
    }
    // Read, not acted on: an incomplete target only shows a wrong capture.
    (void)gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);

    // The target's framebuffer and colour renderbuffer are still bound here. Without these two
    // calls, later drawing would land in the target instead of on the screen.
    BindDefaultFramebuffer();
    gl.glBindRenderbuffer(GL_RENDERBUFFER, DefaultColorRenderbuffer());
    mCreated = 1;
}

// Only records the flags; binding the framebuffer is left to Bind and Unbind.
void cRenderTarget::SetFlags(bool active, bool keepBound) {
    mActive = active ? 1 : 0;
    mKeepBound = keepBound ? 1 : 0;
}

void cRenderTarget::Bind() { GetGlInterface().BindFramebuffer(mFramebuffer); }

void cRenderTarget::Unbind() {
    mActive = 0;
    BindDefaultFramebuffer();
}

void cRenderTarget::Destroy() {
    mActive = 0;
    // Moves drawing back to the default framebuffer before the target's own is deleted.
    BindDefaultFramebuffer();
    cGlInterface& gl = GetGlInterface();
    if (mTexture != 0) {
        // The GL texture goes before its name is handed back, so the name is not on offer while
        // the old texture still exists. No texture means that Create got no name.
        gl.DeleteTexture(static_cast<uint16_t>(mTexture), 0);
        FreeTextureName(static_cast<int16_t>(mTexture));
    }
    const uint32_t framebuffers[] = {mFramebuffer};
    gl.DeleteFramebuffers(framebuffers);
    const uint32_t renderbuffers[] = {mDepthRenderbuffer, mColorRenderbuffer};
    gl.DeleteRenderbuffers(renderbuffers);
    mTexture = mFramebuffer = mDepthRenderbuffer = mColorRenderbuffer = 0;
    mCreated = 0;
}

void cRenderTarget::ResetNames() {
    mTexture = mFramebuffer = mDepthRenderbuffer = mColorRenderbuffer = 0;
    mActive = 0;
    mCreated = 0;
    // Back to the member's initial value; Destroy, by contrast, leaves this flag as it was.
    mKeepBound = 1;
}

// cRenderer

void cRenderer::Init() {
    cGlInterface& gl = GetGlInterface();
    gl.Init();
    gl.NormalPointer(GL_SHORT, kModelStride, kModelNormalOffset);
    gl.Enable(GL_TEXTURE_2D);
    mTarget.ResetNames();
}

void cRenderer::BeginFrame() {
    // Must run before anything is queued for this frame, or those pieces would be thrown away with
    // the last frame's.
    ResetRenderBuckets();
    ModelCache().UpdateWaiting();
    cGlInterface& gl = GetGlInterface();
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.Enable(GL_TEXTURE_2D);
    gl.SetArrayEnabled(kGlArrayPosition, true);
    gl.SetArrayEnabled(kGlArrayTexCoord, true);
    gl.SetDepthTest(true);
    gl.SetBlendEnabled(true);
    gl.SetAlphaDiscard(false);
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.SetCullFace(1);
    gl.SetMaterialDiffuse(kWhite);
}

void cRenderer::BeginWorld() {
    cGlInterface& gl = GetGlInterface();
    const cTimeCycle& cycle = TimeCycle();
    gl.LoadViewMatrix();
    gl.SetLighting(true);

    const int32_t sky = cTimeCycle::kOutputSkyColour;
    // A clear colour acts on later clears. BeginFrame has already cleared this frame, so the sky
    // colour set here shows from the next clear on.
    gl.ClearColor(ClampedChannel(cycle.GetOutput(sky)), ClampedChannel(cycle.GetOutput(sky + 1)),
                  ClampedChannel(cycle.GetOutput(sky + 2)), 1.0f);

    const auto heading = static_cast<int32_t>(cycle.GetOutput(cTimeCycle::kOutputSunHeading));
    const auto elevation = static_cast<int32_t>(cycle.GetOutput(cTimeCycle::kOutputSunElevation));
    // Angles become a direction in 4096ths: (sin e * sin h, sin e * cos h, -cos e), as the sine a
    // quarter turn back is the negative cosine. The shift by 12 brings a product of two such
    // values back to scale. At elevation 0 this is (0, 0, -4096), which the negation below turns
    // into the light direction (0, 0, 1).
    const int32_t sinElevation = FixedSin(elevation);
    sFixedVector sun = {(sinElevation * FixedSin(heading)) >> 12, (sinElevation * FixedCos(heading)) >> 12,
                        FixedSin(elevation - kQuarterTurn)};
    // Fixed-point rounding leaves the length slightly off 4096, so it is corrected before the
    // division by 4096.
    NormaliseVector(sun, sun);
    gl.SetLight(kGlMainLight, kGlLightDirection,
                {-static_cast<float>(sun.x) / 4096.0f, -static_cast<float>(sun.y) / 4096.0f,
                 -static_cast<float>(sun.z) / 4096.0f});

    gl.SetLight(kGlMainLight, kGlLightDiffuse,
                ColourBytes(cycle.PackLitColour(cTimeCycle::kOutputSunColour)));
    const uint32_t ambient = cycle.PackColour(cTimeCycle::kOutputAmbientColour);
    const GlVec3 ambientRgb = ColourBytes(ambient);
    gl.SetMaterialAmbient(
        {ambientRgb[0], ambientRgb[1], ambientRgb[2], static_cast<float>(ambient >> 24) / 255.0f});
    gl.SetColorRGBA(255, 255, 255, 255);
}

void cRenderer::DrawChain() { mMainChain.Render(); }

void cRenderer::DrawBuckets(uint32_t first, uint32_t last) {
    // Keeps the index inside the table and lets the loops end: with an unclamped last of
    // 0xFFFFFFFF, b <= last would always hold. If first is above last nothing is drawn, but the
    // state is still set and restored.
    last = std::min(last, kRenderBucketCount - 1);
    for (uint32_t b = first; b <= last; ++b) CloseRenderBucket(b);

    cGlInterface& gl = GetGlInterface();
    gl.SetDepthFunc(GL_LESS);
    gl.SetBlendEnabled(true);
    gl.Enable(GL_TEXTURE_2D);
    gl.SetCullFace(0);
    gl.BindTexture(kNoTexture, true);
    gl.MatrixMode(kGlModelView);
    gl.SetArrayEnabled(kGlArrayTexCoord, true);
    gl.SetArrayEnabled(kGlArrayNormal, true);
    gl.SetArrayEnabled(kGlArrayColor, false);
    gl.SetAlphaDiscard(false);
    gl.SetColorFloats(kWhite);
    gl.SetMaterialDiffuse(kWhite);
    SetModelVertexLayout(gl);
    gl.SetLighting(true);

    // Shared by the buckets of this call, so a texture carried from one bucket to the next is not
    // bound again. Each call starts afresh, since drawing between sweeps may change the state.
    sSweepTrackers trackers;
    for (uint32_t b = first; b <= last; ++b) {
        BeginBucket(gl, b);
        DrawBucket(gl, trackers, b);
        EndBucket(gl, b);
    }

    gl.SetLighting(false);
    if (trackers.alpha != kOpaqueAlpha) gl.SetMaterialDiffuse(kWhite);
    // With no buffer bound, GL takes vertex pointers as client memory addresses; left bound, the
    // last piece's buffer would turn them into offsets.
    Gl().glBindBuffer(GL_ARRAY_BUFFER, 0);
    SetModelVertexLayout(gl);
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.SetBlend(true, false);
    gl.SetCullFace(0);
    // A piece with bit 15 set may have been drawn last. GL's depth clear obeys the depth mask, so
    // left off it would also stop the next BeginFrame from clearing depth.
    gl.SetDepthMask(true);
    gl.SetArrayEnabled(kGlArrayNormal, false);
}

void cRenderer::EndWorld() {
    cGlInterface& gl = GetGlInterface();
    gl.SetLighting(false);
    gl.SetBlend(true, false);
}

void cRenderer::Begin2D() {
    cGlInterface& gl = GetGlInterface();
    gl.SetLighting(false);
    gl.MatrixMode(kGlProjection);
    gl.OrthoScreen(0.0f, 1024.0f, 0.0f, 768.0f, 0.0f, 1.0f);
    gl.MatrixMode(kGlModelView);
    // Replaces the camera's view with identity so that 2D coordinates depend on the projection
    // alone; model-view stays the current matrix mode.
    gl.SetViewMatrix(kGlIdentity4);
    gl.LoadViewMatrix();
}

cRenderer& Renderer() {
    static cRenderer renderer;
    return renderer;
}

bool IsPlayerViewVisible(int32_t player) {
    const cPlayer* object = PlayerTable().Get(player);
    return object != nullptr && !object->ScreenFade(0).IsCovering();
}
