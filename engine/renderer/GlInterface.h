#pragma once
// The one drawing interface of the game: fixed-function style drawing
// (matrix modes, a current colour, two lights and a material, client vertex
// arrays) over OpenGL ES 2.0.
//
// It caches GL state so that repeated requests cost a compare, keeps three
// matrix stacks, describes the state the next draw needs in a shader key,
// and gathers small primitives of one format, texture and primitive mode in
// a vertex batch that is drawn when the state changes. Every setter that
// changes how pending batched vertices would look draws them first.
//
// All of it runs on the main thread, where the GL context is current.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/foundation/FixedMatrix.h"
#include "engine/renderer/GlVertex.h"

class CShaderProgram;

// Column-major, element (row r, column c) at 4c + r (3c + r for 3x3).
using GlMatrix4 = std::array<float, 16>;
using GlMatrix3 = std::array<float, 9>;
using GlVec3 = std::array<float, 3>;
using GlVec4 = std::array<float, 4>;

constexpr GlMatrix4 kGlIdentity4 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

constexpr int32_t kGlBatchBytes = 81920;
constexpr int32_t kGlMatrixStackDepth = 8;

// Matrix modes.
constexpr int32_t kGlModelView = 0;
constexpr int32_t kGlProjection = 1;
constexpr int32_t kGlTexture = 2;

// Capability number of the lighting switch for Enable / Disable.
constexpr int32_t kGlCapLighting = 4;

// Client-array indices of SetArrayEnabled.
constexpr int32_t kGlArrayPosition = 0;
constexpr int32_t kGlArrayNormal = 1;
constexpr int32_t kGlArrayColor = 2;
constexpr int32_t kGlArrayTexCoord = 3;

// Lights of SetLight and their parameters.
constexpr int32_t kGlMainLight = 0;
constexpr int32_t kGlExtraLight = 1;
constexpr int32_t kGlLightDirection = 0;  // main light
constexpr int32_t kGlLightPosition = 0;   // extra light
constexpr int32_t kGlLightDiffuse = 1;
constexpr int32_t kGlLightAmbient = 2;  // main light

// A = A x B; when A is exactly the identity, A = B.
void MultiplyMatrix4(GlMatrix4& a, const GlMatrix4& b);
// M x v.
GlVec4 TransformVector4(const GlMatrix4& m, const GlVec4& v);
// out = B x A for matrices whose last row is (0, 0, 0, 1).
void MultiplyAffine(GlMatrix4& out, const GlMatrix4& a, const GlMatrix4& b);

// The projection pre-scale for the screen now shown, without storing it.
float ComputeProjectionScale();
// The zoom of the PDA's small-screen mode, which touches are divided by: the
// projection pre-scale, since that is what the small screen is drawn with.
float GetSmallScreenZoom();

// Where a client array's data is. The offset is added to the base address a
// draw is given (base 0 makes it an address).
struct sGlArrayLayout {
    int32_t count = 0;
    uint32_t type = 0;
    int32_t stride = 0;
    uintptr_t offset = 0;
};

struct sGlMatrixEntry {
    GlMatrix4 matrix = kGlIdentity4;
    uint8_t changed = 0;
};

struct sGlMatrixStack {
    sGlMatrixEntry entries[kGlMatrixStackDepth];
    int32_t top = 0;

    sGlMatrixEntry& Top() { return entries[top]; }
    const sGlMatrixEntry& Top() const { return entries[top]; }
};

// A rectangle in design units, y counted down from the top.
struct sGlRect {
    int32_t x, y, width, height;
};

class cGlInterface {
public:
    cGlInterface();
    cGlInterface(const cGlInterface&) = delete;
    cGlInterface& operator=(const cGlInterface&) = delete;

    // Once the GL context exists: caches, batch, extension flags, start-up
    // shader programs and light defaults.
    void Init();

    const GlMatrix4& GetModelViewMatrix() const { return mStacks[kGlModelView].Top().matrix; }
    const GlMatrix4& GetProjectionMatrix() const { return mStacks[kGlProjection].Top().matrix; }
    const sGlMatrixStack& GetMatrixStack(int32_t mode) const { return mStacks[mode]; }
    int32_t GetMatrixMode() const { return static_cast<int32_t>(mCurrentStack - mStacks); }

    // Matrices: all but LoadMatrix draw the batch first.
    void MatrixMode(int32_t mode);
    void PushMatrix();
    void PopMatrix();
    void LoadIdentity();
    void LoadMatrix(const GlMatrix4& m);
    void Translate(float x, float y, float z);
    void Scale(float x, float y, float z);
    void Ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
    // Keeps 1024 design units across the middle of a wider or narrower screen;
    // left and right are not used.
    void OrthoScreen(float left, float right, float bottom, float top, float nearZ, float farZ);
    void MultMatrix(const GlMatrix4& m);
    void LoadModelMatrix(const sFixedMatrix& model);
    void LoadViewMatrix();
    void LoadViewMatrixTranslated(float x, float y);
    void SetViewMatrix(const GlMatrix4& view);
    void LoadProjectionMatrix(const GlMatrix4& projection);

    const sFixedMatrix& GetViewMatrixFixed() const { return mViewFixed; }
    const GlMatrix4& GetViewMatrix() const { return mView; }
    const GlMatrix3& GetViewRotation() const { return mViewRotation; }
    const GlMatrix3& GetNormalMatrix() const { return mNormalMatrix; }

    // Projection pre-scale. It goes into a draw's uniforms when the batch is
    // drawn, so a change draws what was batched under the old scale first.
    void UpdateProjectionScale();
    void ResetProjectionScale();
    float GetProjectionScale() const { return mProjectionScale; }

    // Capabilities and raster state.
    void Enable(int32_t cap);
    void Disable(int32_t cap);
    void SetLighting(bool on);
    // The low byte of the request is cached; any non-zero byte enables.
    void SetCullFace(int32_t on);
    void SetDepthTest(bool on);
    void SetDepthMask(bool on);
    void SetDepthFunc(int32_t func);
    void SetBlendFunc(int32_t src, int32_t dst);
    void SetBlend(bool on, bool discard);
    // Switching blending does not draw the batch first.
    void SetBlendEnabled(bool on);
    void SetAlphaDiscard(bool on);
    void SetColorMask(bool on);
    void SetColorAlphaMask(bool rgb, bool alpha);
    void SetScissorTest(bool on);
    // A box in design units around the screen centre.
    void SetScissor(int32_t x, int32_t y, int32_t width, int32_t height);
    void Viewport(int32_t x, int32_t y, int32_t width, int32_t height);
    void Clear(uint32_t mask);
    void ClearColor(float r, float g, float b, float a);
    void LineWidth(float width);

    // Colour, material and lights.
    void SetColor(float r, float g, float b, float a);
    void SetColorFloats(const GlVec4& rgba);
    void SetColorBytes(int32_t r, int32_t g, int32_t b, int32_t a);
    void SetColorRGBA(int32_t r, int32_t g, int32_t b, int32_t a);
    // A 15-bit colour (red in the low bits) and a 5-bit alpha.
    void SetColor555(uint32_t colour, uint32_t alpha);
    const GlVec4& GetColor() const { return mColor; }
    void SetMaterialDiffuse(const GlVec4& rgba) { mMaterialDiffuse = rgba; }
    void SetMaterialAmbient(const GlVec4& rgba) { mMaterialAmbient = rgba; }
    void SetLight(int32_t light, int32_t parameter, const GlVec3& value);
    // Zero for a combination SetLight ignores.
    GlVec3 GetLight(int32_t light, int32_t parameter) const;
    const GlVec4& GetMaterialAmbient() const { return mMaterialAmbient; }
    const GlVec4& GetMaterialDiffuse() const { return mMaterialDiffuse; }

    // Client arrays.
    void SetArrayEnabled(int32_t index, bool on);
    bool IsArrayEnabled(int32_t index) const { return mArrayEnabled[index] != 0; }
    void VertexPointer(int32_t count, uint32_t type, int32_t stride, uintptr_t offset);
    void NormalPointer(uint32_t type, int32_t stride, uintptr_t offset);
    void TexCoordPointer(int32_t count, uint32_t type, int32_t stride, uintptr_t offset);
    void ColorPointer(int32_t count, uint32_t type, int32_t stride, uintptr_t offset);

    // Textures. GL texture names are kept in 16 bits.
    void BindTexture(uint16_t name, bool flush);
    void UnbindTexture();
    uint16_t GetBoundTexture() const { return mBoundTexture; }
    void TexParameter(uint32_t target, uint32_t pname, int32_t value);
    void TexImage2D(uint32_t target, int32_t level, int32_t internalFormat, int32_t width,
                    int32_t height, uint32_t format, uint32_t type, const void* pixels,
                    uint32_t bytes);
    void CompressedTexImage2D(uint32_t target, int32_t level, uint32_t internalFormat,
                              int32_t width, int32_t height, uint32_t size, const void* data);
    void DeleteTexture(uint16_t name, uint32_t bytes);
    // A C-heap block counted as texture memory; the total sits in a 4-byte
    // prefix in front of the returned address.
    void* AllocTextureMemory(uint32_t size);
    uint32_t FreeTextureMemory(void* p);
    uint32_t GetTextureMemory() const { return mTextureMemory; }

    bool HasPvrtc() const { return mHasPvrtc != 0; }
    bool HasDxt() const { return mHasDxt != 0; }
    bool HasAtc() const { return mHasAtc != 0; }

    // Framebuffers.
    void BindFramebuffer(uint32_t name);
    void DeleteFramebuffers(std::span<const uint32_t> names);
    void DeleteRenderbuffers(std::span<const uint32_t> names);

    uint32_t GetShaderKey() const { return mShaderKey; }
    void SetDebugTintMode(int32_t mode) { mDebugTintMode = mode; }

    // Vertex formats, the batch and draws.
    void SetVertexFormat(int32_t format);
    // Room for count vertices in the batch, where the caller writes them;
    // first is the first of them, needed to join triangle strips. Null (and a
    // trace line) when the request cannot fit in the batch.
    void* BeginVertices(int32_t count, int32_t format, uint16_t texture, int32_t mode,
                        const void* first);
    void Flush();
    void DrawArrays(int32_t mode, int32_t first, int32_t count);
    // Points the enabled arrays at their layouts' offsets from base, in the
    // array buffer named (0: base is a client address).
    void BindArrays(uint32_t buffer, uintptr_t base);
    // A lit triangle strip of count model vertices at offset in buffer (0:
    // offset is a client address).
    void DrawLitArrays(uint32_t buffer, uintptr_t offset, int32_t count);

    // Four vertices as two triangles, outline first, second, fourth, third.
    template <class V>
    void DrawQuadTEMP(const V* vertices, int32_t format, uint16_t texture);

    void AddStripP(const cGlVtx2dP* vertices, int32_t count, uint16_t texture);
    void AddStripPT(const cGlVtx2dPT* vertices, int32_t count, uint16_t texture);
    void AddStripPC(const cGlVtx2dPC* vertices, int32_t count, uint16_t texture);
    void AddStripXYZ(const cGlVtx3dP* vertices, int32_t count, uint16_t texture);
    void AddStripPTC(const cGlVtx2dPTC* vertices, int32_t count, uint16_t texture);
    void AddStripFixed(const cGlVtx3dFixedPTC* vertices, int32_t count, uint16_t texture);
    cGlVtx3dPT* ReserveFormat2(int32_t count, uint16_t texture, int32_t mode);
    cGlVtx2dPTC* ReserveFormat7(int32_t count, uint16_t texture, int32_t mode);

    void DrawFan2D(const cGlVtx2dP* points, int32_t count);
    void DrawLines3D(const cGlVtx3dP* points, int32_t count, float width);
    void DrawLines2D(const cGlVtx2dP* points, int32_t count, float width);
    // Rewrites rect.y as 768 - y.
    void DrawGradientRect(sGlRect& rect, uint8_t bottomR, uint8_t bottomG, uint8_t bottomB,
                          uint8_t topR, uint8_t topG, uint8_t topB, uint8_t alpha);

    int32_t GetBatchFormat() const { return mBatchFormat; }
    uint16_t GetBatchTexture() const { return mBatchTexture; }
    int32_t GetBatchMode() const { return mBatchMode; }
    int32_t GetBatchCount() const { return mBatchCount; }
    // The pending vertices' bytes.
    std::span<const uint8_t> GetBatchBytes() const {
        return {mBatch, static_cast<size_t>(mBatchWrite - mBatch)};
    }

private:
    template <class V>
    void AddStrip(const V* vertices, int32_t count, int32_t format, uint16_t texture);
    void RestartBatch();
    void SetProjectionScale(float scale);
    // Uses the key's program with the two matrices uploaded.
    CShaderProgram* UseProgramForDraw(uint32_t key);
    void SetKeyBits(uint32_t bits, bool on);
    // glEnable/glDisable of cap behind its cache, after a flush when asked.
    void SetCachedCapability(std::optional<uint8_t>& cache, uint8_t request, uint32_t cap,
                             bool flushFirst);
    // Flushes and points the position array at caller data, colour and
    // texture coordinates off (the current colour applies).
    void UsePositionsOnly(int32_t components, uint32_t type, int32_t stride, const void* points);
    void DrawLines(int32_t components, uint32_t type, int32_t stride, const void* points,
                   int32_t count, float width);

    // The fields of the interface.
    sFixedMatrix mViewFixed{};
    GlMatrix4 mView = kGlIdentity4;
    GlMatrix4 mProjection = kGlIdentity4;
    uint8_t mArrayEnabled[4] = {};
    uint8_t mBatchFormat = 0;
    // Empty while unknown, so the first request after Init reaches GL.
    std::optional<uint8_t> mCullFace;
    std::optional<uint8_t> mDepthMask;
    std::optional<uint8_t> mDepthTest;
    std::optional<uint8_t> mAlphaDiscard;
    std::optional<uint8_t> mBlend;
    int16_t mInitialised = 0;  // set by Init, read nowhere
    uint16_t mBoundTexture = 0;
    std::optional<int16_t> mDepthFunc;
    int16_t mBlendSrc = 0;
    int16_t mBlendDst = 0;
    int16_t mBatchMode = 0;
    uint8_t* mBatchEnd;
    uint8_t* mBatchWrite;
    uint16_t mBatchCount = 0;
    uint16_t mBatchTexture = 0;
    uint32_t mTextureMemory = 0;
    alignas(8) uint8_t mBatch[kGlBatchBytes];
    uint8_t mHasPvrtc = 0;
    uint8_t mHasDxt = 0;
    uint8_t mHasAtc = 0;

    // Module state, kept here with the object.
    uint32_t mShaderKey = 0;
    int32_t mDebugTintMode = 0;
    sGlMatrixStack mStacks[3];
    sGlMatrixStack* mCurrentStack = &mStacks[kGlModelView];
    float mProjectionScale = 1.0f;
    sGlArrayLayout mPositionLayout;
    sGlArrayLayout mNormalLayout;
    uint8_t mHasNormals = 0;
    sGlArrayLayout mColorLayout;
    sGlArrayLayout mTexCoordLayout;
    GlVec4 mColor = {1, 1, 1, 1};
    GlVec4 mMaterialAmbient = {};
    GlVec4 mMaterialDiffuse = {};
    GlVec3 mMainLightDirection = {};
    GlVec3 mMainLightDiffuse = {};
    GlVec3 mMainLightAmbient = {};
    GlVec3 mExtraLightPosition = {};
    GlVec3 mExtraLightDiffuse = {};
    GlMatrix3 mNormalMatrix = {};
    GlMatrix3 mViewRotation = {};
};

extern template void cGlInterface::DrawQuadTEMP<cGlVtx2dP>(const cGlVtx2dP*, int32_t, uint16_t);
extern template void cGlInterface::DrawQuadTEMP<cGlVtx2dPT>(const cGlVtx2dPT*, int32_t, uint16_t);
extern template void cGlInterface::DrawQuadTEMP<cGlVtx2dPC>(const cGlVtx2dPC*, int32_t, uint16_t);
extern template void cGlInterface::DrawQuadTEMP<cGlVtx2dPTC>(const cGlVtx2dPTC*, int32_t,
                                                             uint16_t);
extern template void cGlInterface::DrawQuadTEMP<cGlVtx2dPf>(const cGlVtx2dPf*, int32_t, uint16_t);

// The one interface, made with the program.
cGlInterface& GetGlInterface();

// World-space drawing over the global interface. Positions and matrices are
// 4.12 fixed point.
void LoadScaledWorldMatrix(const sFixedMatrix& matrix, int32_t alpha, int32_t scale);
void TranslateToFixedPosition(const sFixedVector& position, int32_t alpha);
void ResetWorldQuadColour();
int32_t GetWorldQuadAlpha();
// Right and up axes for billboards in place of the camera's, while on.
void SetBillboardAxes(const sFixedVector& right, const sFixedVector& up, bool on);
// A sprite of an effect sprite sheet (second sheet when table is true) facing
// the camera; cameraAxes are the camera's right and up axes.
void DrawWorldBillboard(int32_t frameIndex, uint32_t colour,
                        std::span<const sFixedVector, 2> cameraAxes,
                        const sFixedVector& position, int32_t halfWidth, int32_t halfHeight,
                        bool table);
void DrawQuad3D(uint32_t colour, int32_t ax, int32_t ay, int32_t z, int32_t bx, int32_t by,
                int32_t cx, int32_t cy, int32_t dx, int32_t dy);
void DrawTexturedQuad3D(uint16_t texture, uint32_t colour, int32_t ax, int32_t ay, int32_t z,
                        int32_t bx, int32_t by, int32_t cx, int32_t cy, int32_t dx, int32_t dy);
// A square of side size (in the loaded world matrix's units) lying in the
// x-y plane around the matrix's origin, turned by rotation (16-bit angle);
// drawn as DrawQuad3D, with the bound texture. The lock-on marker's pieces.
void DrawSpriteQuad(uint32_t colour, int32_t size, int32_t rotation);
