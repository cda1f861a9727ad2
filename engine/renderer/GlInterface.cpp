/*
 * Gathers the renderer's GL state in one object: matrix stacks, shader key, colour, lights, vertex
 * layouts, textures and raster state. Matrix calls work on the top of the current stack,
 * column-major, and mark it changed. The cached raster setters compare the request with the last
 * value, and return early when nothing changes. Vertices are batched, so a setter whose state the
 * pending ones depend on calls Flush before storing the new value. Init must run for each new GL
 * context, because it drops the cached values that describe the old one.
 */
#include "engine/renderer/GlInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/CurrentScreen.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/GlBuffer.h"
#include "engine/renderer/GlDispatch.h"
#include "engine/renderer/ShaderProgram.h"
#include "platform/base/EnginePlatform.h"

namespace {

constexpr int32_t kStartupShaderKeys[] = {4, 2, 5, 3, 35, 11, 43, 27, 59};

// The PDA app whose screen is laid out for the real pixel size.
constexpr int32_t kUnscaledPdaApp = 51;

constexpr int32_t kDesignWidth = 1024;
constexpr int32_t kDesignHeight = 768;

// out = a x b; out may not alias a or b.
void Multiply(GlMatrix4& out, const GlMatrix4& a, const GlMatrix4& b) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[4 * k + r] * b[4 * c + k];
            }
            out[4 * c + r] = sum;
        }
    }
}

// Keeps the aspect ratio and the integer division in OrthoScreen from dividing by zero.
uint32_t ScreenHeightNotZero() {
    const uint32_t h = GetScreenHeight();
    return h == 0 ? 1 : h;
}

// glGetString returns null when it fails; that counts as having no extensions.
bool HasExtension(const char* extensions, const char* name) {
    return extensions != nullptr && std::strstr(extensions, name) != nullptr;
}

}  // namespace

void MultiplyMatrix4(GlMatrix4& a, const GlMatrix4& b) {
    if (std::memcmp(a.data(), kGlIdentity4.data(), sizeof(GlMatrix4)) == 0) {
        a = b;
        return;
    }
    GlMatrix4 product;
    Multiply(product, a, b);
    a = product;
}

// The translation, entries 12 to 14, is weighted by v[3]: a point has 1 there, and a direction
// with 0 is only rotated and scaled.
GlVec4 TransformVector4(const GlMatrix4& m, const GlVec4& v) {
    GlVec4 out;
    for (int r = 0; r < 4; ++r) {
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r] * v[3];
    }
    return out;
}

// Gives b x a, the reverse of Multiply's order: a applies first, then b. Both bottom rows are
// taken as 0 0 0 1 and never read, so this does not suit projections. The local product lets out
// be the same matrix as a or b.
void MultiplyAffine(GlMatrix4& out, const GlMatrix4& a, const GlMatrix4& b) {
    GlMatrix4 product;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r) {
            float sum = b[r] * a[4 * c] + b[4 + r] * a[4 * c + 1] + b[8 + r] * a[4 * c + 2];
            if (c == 3) {
                sum += b[12 + r];
            }
            product[4 * c + r] = sum;
        }
        product[4 * c + 3] = c == 3 ? 1.0f : 0.0f;
    }
    out = product;
}

float ComputeProjectionScale() {
    if (CurrentScreen().GetCurrentAppId() == kUnscaledPdaApp) {
        return 1.0f;
    }
    const float aspect =
        static_cast<float>(GetScreenWidth()) / static_cast<float>(ScreenHeightNotZero());
    // At 1024 x 768 the aspect 1.333 gives 2.11, or 1.27 when the device is not a phone. At 16:9
    // the product 2.82 is capped to 2.36, or 1.42 off the phone. The cap takes hold from an aspect
    // of about 1.49.
    float s = std::min(aspect * 1.585f, 2.36f);
    if (!IsPhoneIdiom()) {
        s *= 0.6f;
    }
    return s;
}

float GetSmallScreenZoom() { return ComputeProjectionScale(); }

cGlInterface& GetGlInterface() {
    static cGlInterface gl;
    return gl;
}

cGlInterface::cGlInterface() : mBatchEnd(mBatch + kGlBatchBytes), mBatchWrite(mBatch) {}

// Call with the new context current. The end state has texturing and lighting on, the extra light
// off and the model-view stack current.
void cGlInterface::Init() {
    const sGlDispatch& gl = Gl();
    // Buffers named in an earlier context are made again at their next draw.
    ForgetGlVertexBuffers();
    SetKeyBits(kShaderKeyTextured | kShaderKeyLighting | kShaderKeyExtraLight, false);
    mInitialised = 1;

    // Texture coordinates arrive in 1/2048 of the texture.
    MatrixMode(kGlTexture);
    // The identity comes first so that a second Init does not scale twice. A coordinate of 2048
    // then maps to 1.0, the far edge of the texture.
    LoadIdentity();
    Scale(1.0f / 2048.0f, 1.0f / 2048.0f, 1.0f);
    MatrixMode(kGlModelView);

    gl.glCullFace(GL_BACK);
    gl.glBlendEquation(GL_FUNC_ADD);
    SetKeyBits(kShaderKeyTextured | kShaderKeyLighting, true);
    mTextureMemory = 0;

    mBatchWrite = mBatch;
    mBatchTexture = 0;
    mBatchFormat = 0;
    // Stored as -1, which equals no GL primitive mode.
    mBatchMode = static_cast<int16_t>(0xFFFF);
    mBatchCount = 0;

    // An empty optional equals no request, so the first call of each setter after Init reaches GL
    // whatever it asks for.
    mCullFace.reset();
    mDepthMask.reset();
    mDepthTest.reset();
    mAlphaDiscard.reset();
    mBlend.reset();
    // The factors start as at program start for every new context, so a
    // context made after an earlier one does not inherit its cached pair.
    mBlendSrc = 0;
    mBlendDst = 0;
    mDepthFunc.reset();
    mBoundTexture = 0;
    std::fill(std::begin(mArrayEnabled), std::end(mArrayEnabled), uint8_t{0});

    const char* extensions = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
    mHasPvrtc = HasExtension(extensions, "GL_IMG_texture_compression_pvrtc");
    mHasDxt = HasExtension(extensions, "GL_EXT_texture_compression_dxt1") ||
              HasExtension(extensions, "GL_EXT_texture_compression_s3tc");
    mHasAtc = HasExtension(extensions, "GL_AMD_compressed_ATC_texture");

    for (const int32_t key : kStartupShaderKeys) {
        FindShaderProgram(key);
    }

    mMainLightDirection = {0, 0, 0};
    mMainLightDiffuse = {0, 0, 0};
    mMainLightAmbient = {1, 1, 1};
    mExtraLightPosition = {0, 0, 0};
    mExtraLightDiffuse = {0, 0, 0};
}

// Changes the key at once, without a flush. SetAlphaDiscard and UnbindTexture therefore flush
// before they call it.
void cGlInterface::SetKeyBits(uint32_t bits, bool on) {
    mShaderKey = on ? (mShaderKey | bits) : (mShaderKey & ~bits);
}

// Matrices.

void cGlInterface::MatrixMode(int32_t mode) {
    // Flushes even when the mode stays the same. A mode outside the three stacks leaves the
    // current one selected, since the mode is also the index into mStacks.
    Flush();
    if (mode >= kGlModelView && mode <= kGlTexture) {
        mCurrentStack = &mStacks[mode];
    }
}

void cGlInterface::PushMatrix() {
    Flush();
    sGlMatrixStack& stack = *mCurrentStack;
    // An unbalanced caller would run past the stack; keep the top instead.
    if (stack.top >= kGlMatrixStackDepth - 1) {
        Trace("matrix stack %d: push beyond %d entries ignored", GetMatrixMode(),
              kGlMatrixStackDepth);
        return;
    }
    // The new top starts as a copy, so later calls build on the matrix below and PopMatrix brings
    // that one back untouched.
    stack.entries[stack.top + 1] = stack.entries[stack.top];
    ++stack.top;
    stack.Top().changed = 1;
}

void cGlInterface::PopMatrix() {
    Flush();
    sGlMatrixStack& stack = *mCurrentStack;
    if (stack.top <= 0) {
        Trace("matrix stack %d: pop without push ignored", GetMatrixMode());
        return;
    }
    --stack.top;
    // The uncovered matrix has not changed itself, but it differs from the popped one that was in
    // use until now, so it must count as changed.
    stack.Top().changed = 1;
}

void cGlInterface::LoadIdentity() {
    Flush();
    LoadMatrix(kGlIdentity4);
}

// Does not flush. LoadIdentity, MultMatrix, LoadModelMatrix, LoadViewMatrix and
// LoadProjectionMatrix do so before calling it; a new caller with vertices pending must do the
// same.
void cGlInterface::LoadMatrix(const GlMatrix4& m) {
    sGlMatrixEntry& entry = mCurrentStack->Top();
    entry.matrix = m;
    entry.changed = 1;
}

// Multiplies on the right, so the offset is measured along the matrix's own axes and only the last
// column changes. On an identity, x, y and z land in entries 12 to 14.
void cGlInterface::Translate(float x, float y, float z) {
    Flush();
    sGlMatrixEntry& entry = mCurrentStack->Top();
    GlMatrix4& m = entry.matrix;
    for (int r = 0; r < 4; ++r) {
        m[12 + r] += m[r] * x + m[4 + r] * y + m[8 + r] * z;
    }
    entry.changed = 1;
}

// Multiplies on the left, unlike Translate: whole rows are scaled, the translation included. A
// matrix that moves by 10 in x moves by 20 after Scale(2, 1, 1).
void cGlInterface::Scale(float x, float y, float z) {
    Flush();
    sGlMatrixEntry& entry = mCurrentStack->Top();
    for (int c = 0; c < 4; ++c) {
        entry.matrix[4 * c] *= x;
        entry.matrix[4 * c + 1] *= y;
        entry.matrix[4 * c + 2] *= z;
    }
    entry.changed = 1;
}

// Multiplies the current matrix on the right instead of replacing it, so load the identity first
// for a plain projection. Each pair of bounds must differ, or the divisions have a zero divisor.
void cGlInterface::Ortho(float left, float right, float bottom, float top, float nearZ,
                         float farZ) {
    Flush();
    GlMatrix4 o = kGlIdentity4;
    o[0] = 2.0f / (right - left);
    o[5] = 2.0f / (top - bottom);
    o[10] = -2.0f / (farZ - nearZ);
    o[12] = -(right + left) / (right - left);
    o[13] = -(top + bottom) / (top - bottom);
    o[14] = -(farZ + nearZ) / (farZ - nearZ);
    sGlMatrixEntry& entry = mCurrentStack->Top();
    GlMatrix4 product;
    Multiply(product, entry.matrix, o);
    entry.matrix = product;
    entry.changed = 1;
}

// The left and right arguments are ignored; the width follows the screen's shape at a height of
// 768, centred on the design width. At 1920 x 1080, w is 1365 and half 170, so x runs from -170 to
// 1194. On a narrower screen half is negative and the sides are cut: 768 x 1024 shows 224 to 800.
void cGlInterface::OrthoScreen(float, float, float bottom, float top, float nearZ, float farZ) {
    const int32_t w =
        static_cast<int32_t>(GetScreenWidth() * kDesignHeight / ScreenHeightNotZero());
    const int32_t half = (w - kDesignWidth) / 2;
    Ortho(static_cast<float>(-half), static_cast<float>(kDesignWidth + half), bottom, top, nearZ,
          farZ);
}

// Multiplies m by the stored view matrix, not by the top of the stack, and replaces the top with
// the result. Earlier Translate or Scale calls on that entry are lost. The bottom rows are forced
// to 0 0 0 1 before and after, so whatever m holds there has no effect.
void cGlInterface::MultMatrix(const GlMatrix4& m) {
    Flush();
    GlMatrix4 full = m;
    full[3] = full[7] = full[11] = 0.0f;
    full[15] = 1.0f;
    GlMatrix4 product;
    Multiply(product, mView, full);
    product[3] = product[7] = product[11] = 0.0f;
    product[15] = 1.0f;
    LoadMatrix(product);
}

// Needs SetViewMatrix to have run for this view, because the fixed-point copy of the view goes
// into the result. The normal matrix takes the model's rotation alone, without the view; 4096
// stands for 1.0.
void cGlInterface::LoadModelMatrix(const sFixedMatrix& model) {
    Flush();
    for (int i = 0; i < 9; ++i) {
        mNormalMatrix[i] = static_cast<float>(model.m[i]) / 4096.0f;
    }
    GlMatrix4 m;
    ToGLMatrix(m, model, mViewFixed);
    LoadMatrix(m);
}

void cGlInterface::LoadViewMatrix() {
    Flush();
    LoadMatrix(mView);
}

// The offset applies before the view, so x and y are in the space the view matrix takes as input.
void cGlInterface::LoadViewMatrixTranslated(float x, float y) {
    LoadViewMatrix();
    Translate(x, y, 0.0f);
}

// Only stores the view, as floats, as a 3 x 3 rotation and in fixed point. No stack changes until
// LoadViewMatrix, MultMatrix or LoadModelMatrix uses it.
void cGlInterface::SetViewMatrix(const GlMatrix4& view) {
    mView = view;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            mViewRotation[3 * c + r] = view[4 * c + r];
            // Rounds to the nearest 1/4096: 0.7071 becomes 2896. Entries must stay below 8 in
            // size, as 8 x 4096 no longer fits 16 bits.
            mViewFixed.m[3 * c + r] = static_cast<int16_t>(std::lround(view[4 * c + r] * 4096.0f));
        }
    }
    mViewFixed.t.x = static_cast<int32_t>(std::lround(view[12] * 4096.0f));
    mViewFixed.t.y = static_cast<int32_t>(std::lround(view[13] * 4096.0f));
    mViewFixed.t.z = static_cast<int32_t>(std::lround(view[14] * 4096.0f));
}

void cGlInterface::LoadProjectionMatrix(const GlMatrix4& projection) {
    Flush();
    // The projection stack stays current afterwards, so call MatrixMode before changing a
    // model-view matrix.
    mCurrentStack = &mStacks[kGlProjection];
    mProjection = projection;
    LoadMatrix(projection);
}

void cGlInterface::UpdateProjectionScale() { SetProjectionScale(ComputeProjectionScale()); }

void cGlInterface::ResetProjectionScale() { SetProjectionScale(1.0f); }

// SetScissor reads the scale at the time of its call; a rectangle set earlier is not converted
// again.
void cGlInterface::SetProjectionScale(float scale) {
    if (scale == mProjectionScale) return;
    Flush();
    mProjectionScale = scale;
}

// Capabilities and raster state.

void cGlInterface::Enable(int32_t cap) {
    switch (cap) {
        // None of these values is a GL capability, and glEnable would only answer them with an
        // error.
        case 0: case 1: case 2: case 3: case 7: case 11:
            return;
        case kGlCapLighting:
            SetLighting(true);
            return;
        // OpenGL ES 2.0 has no texturing switch, so this becomes shader key bits. It turns
        // lighting on as well.
        case GL_TEXTURE_2D:
            SetKeyBits(kShaderKeyTextured | kShaderKeyLighting, true);
            return;
        default:
            // Goes past the caches. Blending, depth test and face culling have setters of their
            // own, whose remembered values would no longer match GL after a change made here.
            Gl().glEnable(static_cast<GLenum>(cap));
    }
}

void cGlInterface::Disable(int32_t cap) {
    switch (cap) {
        case 0: case 1: case 2: case 3: case 7: case 11:
            return;
        case kGlCapLighting:
            SetLighting(false);
            return;
        case GL_TEXTURE_2D:
            // Takes lighting and the extra light off too; enabling texturing again brings back
            // lighting but not the extra light.
            SetKeyBits(kShaderKeyTextured | kShaderKeyLighting | kShaderKeyExtraLight, false);
            return;
        default:
            Gl().glDisable(static_cast<GLenum>(cap));
    }
}

// The extra light never stays on without lighting. Switching lighting on again does not restore
// it.
void cGlInterface::SetLighting(bool on) {
    if (on) {
        SetKeyBits(kShaderKeyLighting, true);
    } else {
        SetKeyBits(kShaderKeyLighting | kShaderKeyExtraLight, false);
    }
}

// The cache keeps the request byte itself, not on or off. Two different non-zero requests in a row
// therefore both reach GL, which is harmless but costs a flush when flushFirst is set.
void cGlInterface::SetCachedCapability(std::optional<uint8_t>& cache, uint8_t request,
                                       uint32_t cap, bool flushFirst) {
    if (cache == request) {
        return;
    }
    if (flushFirst) {
        Flush();
    }
    cache = request;
    if (request != 0) {
        Gl().glEnable(cap);
    } else {
        Gl().glDisable(cap);
    }
}

// Any non-zero low byte enables, so callers may pass GL_CULL_FACE itself.
void cGlInterface::SetCullFace(int32_t on) {
    // GL_CULL_FACE is 0x0B44, so its low byte 0x44 enables; a value such as 0x100 would disable.
    SetCachedCapability(mCullFace, static_cast<uint8_t>(on & 0xFF), GL_CULL_FACE, true);
}

void cGlInterface::SetDepthTest(bool on) { SetCachedCapability(mDepthTest, on, GL_DEPTH_TEST, true); }

void cGlInterface::SetDepthMask(bool on) {
    if (mDepthMask == on) {
        return;
    }
    Flush();
    mDepthMask = on;
    Gl().glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void cGlInterface::SetDepthFunc(int32_t func) {
    // GL's comparison names run from 0x0200 to 0x0207, so 16 bits lose nothing.
    const int16_t request = static_cast<int16_t>(func);
    if (mDepthFunc == request) {
        return;
    }
    Flush();
    mDepthFunc = request;
    Gl().glDepthFunc(static_cast<GLenum>(func));
}

void cGlInterface::SetBlendFunc(int32_t src, int32_t dst) {
    const int16_t s = static_cast<int16_t>(src);
    const int16_t d = static_cast<int16_t>(dst);
    if (mBlendSrc == s && mBlendDst == d) {
        return;
    }
    Flush();
    mBlendSrc = s;
    mBlendDst = d;
    Gl().glBlendFunc(static_cast<GLenum>(src), static_cast<GLenum>(dst));
}

void cGlInterface::SetBlend(bool on, bool discard) {
    SetBlendEnabled(on);
    SetAlphaDiscard(discard);
}

// Blending changes without a flush: pending vertices draw with the blending
// that holds when the batch is flushed.
void cGlInterface::SetBlendEnabled(bool on) { SetCachedCapability(mBlend, on, GL_BLEND, false); }

void cGlInterface::SetAlphaDiscard(bool on) {
    if (mAlphaDiscard == on) {
        return;
    }
    // The discard is part of the shader key, so pending vertices must be drawn while the old key
    // holds.
    Flush();
    mAlphaDiscard = on;
    SetKeyBits(kShaderKeyAlphaDiscard, on);
}

// Neither mask setter keeps a cache: each call flushes and reaches GL, and the last one made
// decides all four channels.
void cGlInterface::SetColorMask(bool on) {
    Flush();
    const GLboolean b = on ? GL_TRUE : GL_FALSE;
    Gl().glColorMask(b, b, b, b);
}

void cGlInterface::SetColorAlphaMask(bool rgb, bool alpha) {
    Flush();
    const GLboolean c = rgb ? GL_TRUE : GL_FALSE;
    Gl().glColorMask(c, c, c, alpha ? GL_TRUE : GL_FALSE);
}

void cGlInterface::SetScissorTest(bool on) {
    Flush();
    if (on) {
        Gl().glEnable(GL_SCISSOR_TEST);
    } else {
        Gl().glDisable(GL_SCISSOR_TEST);
    }
}

// Scales the rectangle about the screen's centre by the projection scale. With a centre of 512 and
// a scale of 2, x 412 and width 200 become left 312 and right 712, a width of 400. Both corners
// are converted and then subtracted, so rectangles that share an edge still share it after the
// fractions are cut off.
void cGlInterface::SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) {
    Flush();
    const float cx = static_cast<float>(GetScreenWidth() / 2);
    const float cy = static_cast<float>(GetScreenHeight() / 2);
    const float s = mProjectionScale;
    auto pixel = [s](int32_t v, float centre) {
        return static_cast<int32_t>((static_cast<float>(v) - centre) * s + centre);
    };
    const int32_t left = pixel(x, cx);
    const int32_t bottom = pixel(y, cy);
    const int32_t right = pixel(x + width, cx);
    const int32_t top = pixel(y + height, cy);
    Gl().glScissor(left, bottom, right - left, top - bottom);
}

// Viewport, Clear, ClearColor and LineWidth go straight to GL without a flush. A caller with
// vertices pending flushes first if those should be drawn under the old state.
void cGlInterface::Viewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    Gl().glViewport(x, y, width, height);
}

void cGlInterface::Clear(uint32_t mask) { Gl().glClear(mask); }

void cGlInterface::ClearColor(float r, float g, float b, float a) {
    Gl().glClearColor(r, g, b, a);
}

void cGlInterface::LineWidth(float width) { Gl().glLineWidth(width); }

// Colour, material and lights.

void cGlInterface::SetColor(float r, float g, float b, float a) {
    Flush();
    mColor = {r, g, b, a};
}

void cGlInterface::SetColorFloats(const GlVec4& rgba) { SetColor(rgba[0], rgba[1], rgba[2], rgba[3]); }

void cGlInterface::SetColorBytes(int32_t r, int32_t g, int32_t b, int32_t a) {
    SetColorRGBA(r, g, b, a);
}

void cGlInterface::SetColorRGBA(int32_t r, int32_t g, int32_t b, int32_t a) {
    SetColor(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
             static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f);
}

// Red is in the low five bits, blue in the top five, and alpha also runs from 0 to 31. 0x7C00 with
// alpha 31 is opaque blue.
void cGlInterface::SetColor555(uint32_t colour, uint32_t alpha) {
    SetColor(static_cast<float>(colour & 31) / 31.0f,
             static_cast<float>((colour >> 5) & 31) / 31.0f,
             static_cast<float>((colour >> 10) & 31) / 31.0f, static_cast<float>(alpha) / 31.0f);
}

// Stores the value without a flush. The main light has a direction and an ambient part, the extra
// light a position; a parameter the light does not have is ignored.
void cGlInterface::SetLight(int32_t light, int32_t parameter, const GlVec3& value) {
    if (light == kGlMainLight) {
        switch (parameter) {
            case kGlLightDirection: mMainLightDirection = value; break;
            case kGlLightDiffuse: mMainLightDiffuse = value; break;
            case kGlLightAmbient: mMainLightAmbient = value; break;
            default: break;
        }
    } else if (light == kGlExtraLight) {
        switch (parameter) {
            case kGlLightPosition: mExtraLightPosition = value; break;
            case kGlLightDiffuse: mExtraLightDiffuse = value; break;
            default: break;
        }
    }
}

GlVec3 cGlInterface::GetLight(int32_t light, int32_t parameter) const {
    if (light == kGlMainLight) {
        switch (parameter) {
            case kGlLightDirection: return mMainLightDirection;
            case kGlLightDiffuse: return mMainLightDiffuse;
            case kGlLightAmbient: return mMainLightAmbient;
            default: break;
        }
    } else if (light == kGlExtraLight) {
        switch (parameter) {
            case kGlLightPosition: return mExtraLightPosition;
            case kGlLightDiffuse: return mExtraLightDiffuse;
            default: break;
        }
    }
    // Reached for an unknown light or a parameter it does not have, such as the ambient part of
    // the extra light.
    return {0, 0, 0};
}

// Client arrays.

void cGlInterface::SetArrayEnabled(int32_t index, bool on) {
    if (index >= 0 && index < 4) {
        mArrayEnabled[index] = on ? 1 : 0;
    }
}

void cGlInterface::VertexPointer(int32_t count, uint32_t type, int32_t stride, uintptr_t offset) {
    mPositionLayout = {count, type, stride, offset};
}

// Normals have three components by definition, so there is no count. Unlike the other three
// pointer calls, this one also records that normals are present.
void cGlInterface::NormalPointer(uint32_t type, int32_t stride, uintptr_t offset) {
    mNormalLayout = {3, type, stride, offset};
    mHasNormals = 1;
}

void cGlInterface::TexCoordPointer(int32_t count, uint32_t type, int32_t stride,
                                   uintptr_t offset) {
    mTexCoordLayout = {count, type, stride, offset};
}

void cGlInterface::ColorPointer(int32_t count, uint32_t type, int32_t stride, uintptr_t offset) {
    mColorLayout = {count, type, stride, offset};
}

// Textures.

void cGlInterface::BindTexture(uint16_t name, bool flush) {
    // The name changes hands only after the flush, as pending vertices belong to the old texture.
    // With flush false they are not drawn first, so the caller must have dealt with them.
    if (name != mBoundTexture) {
        if (flush) {
            Flush();
        }
        mBatchTexture = name;
        Gl().glActiveTexture(GL_TEXTURE0);
        Gl().glBindTexture(GL_TEXTURE_2D, name);
        mBoundTexture = name;
    }
    // Runs even when the texture is already bound, so binding it again turns texturing back on
    // after it was disabled. Name 0 turns it off.
    SetKeyBits(kShaderKeyTextured, name != 0);
}

void cGlInterface::UnbindTexture() {
    // Vertices already batched were meant to be textured; and the batch's
    // texture is forgotten too, so that the next batch of that texture binds
    // it again instead of drawing it untextured.
    Flush();
    // GL keeps its own binding; only the key and the remembered names change.
    SetKeyBits(kShaderKeyTextured, false);
    mBoundTexture = 0;
    mBatchTexture = 0;
}

// Acts on the texture GL has bound, so BindTexture comes first, as for the two upload calls below.
void cGlInterface::TexParameter(uint32_t target, uint32_t pname, int32_t value) {
    Gl().glTexParameteri(target, pname, value);
}

void cGlInterface::TexImage2D(uint32_t target, int32_t level, int32_t internalFormat,
                              int32_t width, int32_t height, uint32_t format, uint32_t type,
                              const void* pixels, uint32_t bytes) {
    Gl().glTexImage2D(target, level, internalFormat, width, height, 0, format, type, pixels);
    // The caller's count is trusted as given. DeleteTexture must later get the sum over all
    // uploaded levels, or the total drifts.
    mTextureMemory += bytes;
}

void cGlInterface::CompressedTexImage2D(uint32_t target, int32_t level, uint32_t internalFormat,
                                        int32_t width, int32_t height, uint32_t size,
                                        const void* data) {
    Gl().glCompressedTexImage2D(target, level, internalFormat, width, height, 0,
                                static_cast<GLsizei>(size), data);
    mTextureMemory += size;
}

void cGlInterface::DeleteTexture(uint16_t name, uint32_t bytes) {
    // Vertices already batched may use the texture: they draw while it still
    // exists. The batch's texture is forgotten as well, so that a batch of a
    // texture reloaded under the same name binds it again.
    Flush();
    mBatchTexture = 0;
    mTextureMemory -= bytes;
    const GLuint glName = name;
    Gl().glDeleteTextures(1, &glName);
    // GL falls back to texture 0 when the bound texture is deleted. Names are
    // resource ids and come back when the resource reloads, so a cache still
    // holding the name would skip the next bind and upload into texture 0.
    if (name == mBoundTexture) {
        mBoundTexture = 0;
    }
}

// Puts the block's full size in four bytes ahead of the returned pointer: a request for 100
// allocates and counts 104. The result must go back through FreeTextureMemory, not free, and is
// only sure to be aligned to four bytes.
void* cGlInterface::AllocTextureMemory(uint32_t size) {
    const uint32_t total = size + 4;
    auto* block = static_cast<uint8_t*>(std::malloc(total));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, &total, sizeof total);
    mTextureMemory += total;
    return block + 4;
}

// Returns the size with its four-byte header, the same figure that was counted at allocation; 0
// for null.
uint32_t cGlInterface::FreeTextureMemory(void* p) {
    if (p == nullptr) {
        return 0;
    }
    uint8_t* block = static_cast<uint8_t*>(p) - 4;
    uint32_t total = 0;
    std::memcpy(&total, block, sizeof total);
    mTextureMemory -= total;
    std::free(block);
    return total;
}

// Framebuffers.

void cGlInterface::BindFramebuffer(uint32_t name) { Gl().glBindFramebuffer(GL_FRAMEBUFFER, name); }

// An empty span deletes nothing, and GL skips names that are 0. Deleting the bound framebuffer
// makes GL fall back to framebuffer 0.
void cGlInterface::DeleteFramebuffers(std::span<const uint32_t> names) {
    Gl().glDeleteFramebuffers(static_cast<GLsizei>(names.size()), names.data());
}

void cGlInterface::DeleteRenderbuffers(std::span<const uint32_t> names) {
    Gl().glDeleteRenderbuffers(static_cast<GLsizei>(names.size()), names.data());
}
