/*
 * Collects vertices in one client-memory batch and turns them, or arrays supplied by a caller,
 * into GL draws. BeginVertices hands out room in the batch, merging requests that share format,
 * texture and mode; Flush or a full batch sends it through DrawArrays, which binds the arrays,
 * completes the shader key and uploads the matrices. DrawLitArrays is a separate path for lit
 * models, with its own light uniforms. The world-space functions at the end convert fixed-point
 * positions and share gWorld, so the alpha passed to a matrix call applies to the quads that
 * follow it.
 */
#include <cstring>
#include <utility>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Profile.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/GlDispatch.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/ShaderProgram.h"
#include "engine/renderer/SpriteSets.h"

namespace {

constexpr int32_t kDesignHeight = 768;

// How one vertex format is read. The colour and texCoord flags are copied straight into the
// array-enabled flags, and is2d picks the 2D or 3D shader key. Strides and offsets must match the
// vertex structs in GlVertex.h, because the batch is filled by copying those structs.
struct sFormatLayout {
    uint8_t colour;
    uint8_t texCoord;
    bool is2d;
    sGlArrayLayout position;
    sGlArrayLayout texCoords;
    sGlArrayLayout colours;
};

// Layouts of formats 1 to 10, offsets into one vertex.
constexpr sFormatLayout kFormats[11] = {
    {},
    {0, 1, true, {2, GL_SHORT, 8, 0}, {2, GL_SHORT, 8, 4}, {}},
    {0, 1, false, {4, GL_SHORT, 12, 0}, {2, GL_SHORT, 12, 8}, {}},
    {0, 0, false, {3, GL_FLOAT, 12, 0}, {}, {}},
    {1, 1, true, {2, GL_FLOAT, 16, 0}, {2, GL_SHORT, 16, 8}, {4, GL_UNSIGNED_BYTE, 16, 12}},
    {1, 0, true, {2, GL_SHORT, 8, 0}, {}, {4, GL_UNSIGNED_BYTE, 8, 4}},
    {1, 0, true, {2, GL_SHORT, 8, 0}, {}, {4, GL_UNSIGNED_BYTE, 8, 4}},
    {1, 1, true, {2, GL_SHORT, 12, 0}, {2, GL_SHORT, 12, 4}, {4, GL_UNSIGNED_BYTE, 12, 8}},
    {0, 0, true, {2, GL_SHORT, 4, 0}, {}, {}},
    {1, 1, false, {4, GL_SHORT, 16, 0}, {2, GL_SHORT, 16, 8}, {4, GL_UNSIGNED_BYTE, 16, 12}},
    {1, 1, false, {4, GL_FIXED, 24, 0}, {2, GL_SHORT, 24, 16}, {4, GL_UNSIGNED_BYTE, 24, 20}},
};

// Guards each lookup in kFormats. Format 0 stands for no batch format, so it is refused even
// though the table has an empty entry for it.
bool IsBatchFormat(int32_t format) { return format >= 1 && format <= 10; }

bool Is2dFormat(int32_t format) { return IsBatchFormat(format) && kFormats[format].is2d; }

bool IsQuadFormat(int32_t format) {
    return format >= 1 && format <= 9 && format != 6;
}

// Takes the layout by value, so the constant table keeps its vertex-relative offsets. The result
// holds a full client address, which is why DrawArrays can bind with base 0.
sGlArrayLayout Rebased(sGlArrayLayout layout, const void* base) {
    layout.offset += reinterpret_cast<uintptr_t>(base);
    return layout;
}

// With an array buffer bound, GL reads this value as a byte offset into the buffer; with none
// bound it is a client address.
const void* AddressOf(uintptr_t base, uintptr_t offset) { return reinterpret_cast<const void*>(base + offset); }

}  // namespace

// Points the arrays at the start of the batch. Pending vertices must be drawn before this, since
// their draw reads the same layouts. Layouts of arrays the format lacks keep their old values,
// which do no harm while the array is disabled.
void cGlInterface::SetVertexFormat(int32_t format) {
    if (IsBatchFormat(format)) {
        const sFormatLayout& f = kFormats[format];
        mArrayEnabled[kGlArrayNormal] = 0;
        mArrayEnabled[kGlArrayColor] = f.colour;
        mArrayEnabled[kGlArrayTexCoord] = f.texCoord;
        mPositionLayout = Rebased(f.position, mBatch);
        if (f.texCoord != 0) {
            mTexCoordLayout = Rebased(f.texCoords, mBatch);
        }
        if (f.colour != 0) {
            mColorLayout = Rebased(f.colours, mBatch);
        }
    }
    // A new format always starts unlit.
    SetKeyBits(kShaderKeyLighting | kShaderKeyExtraLight, false);
}

// The returned vertices are already counted as pending, so the caller must write all of them
// before anything can draw the batch. The pointer skips the two bridging vertices of a joined
// strip and stays usable only until the batch is restarted.
void* cGlInterface::BeginVertices(int32_t count, int32_t format, uint16_t texture, int32_t mode,
                                  const void* first) {
    const int32_t size = GlVertexSize(format);
    // The product is taken in 64 bits so a huge count cannot wrap past the test. A request that
    // passes fits an empty batch, which the restart further down relies on. With 24-byte vertices
    // the limit is 3413, as 3413 x 24 = 81912.
    if (count < 0 || size == 0 || static_cast<int64_t>(count) * size > kGlBatchBytes) {
        Trace("vertex batch: %d vertices of format %d do not fit in %d bytes", count, format,
              kGlBatchBytes);
        return nullptr;
    }

    const int16_t mode16 = static_cast<int16_t>(mode);
    if (format != mBatchFormat || texture != mBatchTexture || mode16 != mBatchMode) {
        // Must come before the format and texture change, because the pending draw still needs the
        // old layouts and binding. When it draws something it also clears mBatchFormat, so the
        // next test applies the layout again even if only the texture differed.
        Flush();
        if (format != mBatchFormat) {
            SetVertexFormat(format);
        }
        if (texture != mBatchTexture && texture != mBoundTexture) {
            mBatchTexture = texture;
            Gl().glActiveTexture(GL_TEXTURE0);
            Gl().glBindTexture(GL_TEXTURE_2D, texture);
            mBoundTexture = texture;
            SetKeyBits(kShaderKeyTextured, texture != 0);
        }
        mBatchFormat = static_cast<uint8_t>(format);
        mBatchTexture = texture;
        mBatchMode = mode16;
    }

    // Separate strips share one draw by repeating the last pending vertex and the first new one,
    // which yields triangles of zero area between them. With 4 vertices pending and 4 added, the
    // count goes to 10 and the new strip starts at index 6; an even start keeps its winding.
    const bool stripAfterStrip = mode == GL_TRIANGLE_STRIP && mBatchCount > 0;
    // A strip reserved without its first vertex cannot be joined; it starts a
    // draw of its own.
    bool join = stripAfterStrip && first != nullptr;
    int32_t added = join ? count + 2 : count;
    // The two bridging vertices count towards the space needed, so a strip that would fit by
    // itself can still force a draw here.
    const bool full = (mBatchWrite - mBatch) + static_cast<int64_t>(added) * size > kGlBatchBytes;
    if ((full || (stripAfterStrip && !join)) && mBatchCount > 0) {
        // Uses DrawArrays and RestartBatch instead of Flush because format, texture and mode stay
        // the same for the new vertices. The batch is then empty, so there is nothing to bridge
        // from and only count vertices are added.
        DrawArrays(mBatchMode, 0, mBatchCount);
        RestartBatch();
        join = false;
        added = count;
    }

    if (join) {
        // Order matters: the last pending vertex is read from just before the write position, so
        // this must happen before mBatchWrite moves.
        std::memcpy(mBatchWrite, mBatchWrite - size, size);
        std::memcpy(mBatchWrite + size, first, size);
    }
    mBatchCount = static_cast<uint16_t>(mBatchCount + added);
    mBatchWrite += static_cast<ptrdiff_t>(added) * size;
    return mBatchWrite - static_cast<ptrdiff_t>(count) * size;
}

void cGlInterface::RestartBatch() {
    mBatchWrite = mBatch;
    mBatchCount = 0;
}

// The draw has to precede the reset, since DrawArrays reads mBatchFormat to choose between the 2D
// and 3D shader. Clearing the format makes the next BeginVertices set the array layouts again,
// which is needed because other draws may repoint them in between.
void cGlInterface::Flush() {
    if (mBatchCount == 0) {
        return;
    }
    DrawArrays(mBatchMode, 0, mBatchCount);
    RestartBatch();
    mBatchFormat = 0;
    mBatchMode = 0;
}

// Makes the program current before any uniform is set, as glUniform calls act on the program in
// use. Callers use the returned program to look up their remaining uniforms.
CShaderProgram* cGlInterface::UseProgramForDraw(uint32_t key) {
    CShaderProgram* program = FindShaderProgram(static_cast<int32_t>(key));
    const sGlDispatch& gl = Gl();
    gl.glUseProgram(program->Program());

    GlMatrix4 projection = GetProjectionMatrix();
    // Works on a copy, so the matrix stack stays unscaled. Elements 4c and 4c + 1 are the first
    // two rows, so only clip-space x and y are scaled: at a scale of 0.5 a point at x = 0.8 lands
    // at 0.4, with depth and w unchanged.
    for (int c = 0; c < 4; ++c) {
        projection[4 * c] *= mProjectionScale;
        projection[4 * c + 1] *= mProjectionScale;
    }
    gl.glUniformMatrix4fv(program->GetUniformLocation(kUniformProj), 1, GL_FALSE,
                          projection.data());
    gl.glUniformMatrix4fv(program->GetUniformLocation(kUniformModelView), 1, GL_FALSE,
                          GetModelViewMatrix().data());
    return program;
}

// Draws from the current array layouts, whose offsets must be client addresses here. The batch is
// not flushed first, so callers drawing their own data go through Flush before changing the
// layouts.
void cGlInterface::DrawArrays(int32_t mode, int32_t first, int32_t count) {
    if (count == 0) {
        return;
    }
    BindArrays(0, 0);

    uint32_t key = mShaderKey;
    if ((key & kShaderKeyLighting) != 0) {
        key |= kShaderKeyExtraLight;
    }
    // The tint bits are cleared and rebuilt on each draw because the key is stored back, and a bit
    // from an earlier mode would otherwise stay set.
    key &= ~(kShaderKeyDebugRed | kShaderKeyDebugBlue);
    if (mDebugTintMode == 1) {
        key |= kShaderKeyDebugRed;
    } else if (mDebugTintMode == 2) {
        key |= kShaderKeyDebugBlue;
    }
    // Exactly one of the two bits ends up set. After Flush has cleared the batch format, draws of
    // caller data such as fans and lines take the 3D key.
    key &= ~(kShaderKey3d | kShaderKey2d);
    key |= Is2dFormat(mBatchFormat) ? kShaderKey2d : kShaderKey3d;
    mShaderKey = key;

    CShaderProgram* program = UseProgramForDraw(key);
    if ((key & kShaderKeyTextured) != 0) {
        Gl().glUniform1i(program->GetUniformLocation(kUniformSamplerDiffuse), 0);
    }
    Gl().glDrawArrays(static_cast<GLenum>(mode), first, count);
    ProfileAddCount(FrameProfile(), static_cast<uint32_t>(count));
}

// Base is added to every enabled layout's offset: 0 when the layouts hold addresses, or the start
// of the vertex data when they hold offsets within a vertex.
void cGlInterface::BindArrays(uint32_t buffer, uintptr_t base) {
    const sGlDispatch& gl = Gl();
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);

    // Returns whether the array was enabled, so each caller below supplies a constant value just
    // for a disabled array. Without that constant the shader would read whatever value was last
    // set for the attribute.
    auto bind = [&](uint32_t attribute, bool enabled, const sGlArrayLayout& layout, int32_t count,
                    GLboolean normalised) {
        if (enabled) {
            gl.glEnableVertexAttribArray(attribute);
            gl.glVertexAttribPointer(attribute, count, layout.type, normalised, layout.stride,
                                     AddressOf(base, layout.offset));
        } else {
            gl.glDisableVertexAttribArray(attribute);
        }
        return enabled;
    };
    if (!bind(kAttribPosition, mArrayEnabled[kGlArrayPosition] != 0, mPositionLayout,
              mPositionLayout.count, GL_FALSE)) {
        gl.glVertexAttrib3f(kAttribPosition, 0.0f, 0.0f, 0.0f);
    }
    if (!bind(kAttribNormal, mArrayEnabled[kGlArrayNormal] != 0, mNormalLayout,
              mHasNormals != 0 ? 3 : 0, GL_TRUE)) {
        gl.glVertexAttrib3f(kAttribNormal, 0.0f, 0.0f, 1.0f);
    }
    // Not normalised, so the shader receives the stored 16-bit numbers as they are: 1920 arrives
    // as 1920.0. Colours below are normalised, so byte 255 arrives as 1.0.
    if (!bind(kAttribTexCoord, mArrayEnabled[kGlArrayTexCoord] != 0, mTexCoordLayout,
              mTexCoordLayout.count, GL_FALSE)) {
        gl.glVertexAttrib2f(kAttribTexCoord, 0.0f, 0.0f);
    }
    if (!bind(kAttribColor, mArrayEnabled[kGlArrayColor] != 0, mColorLayout, mColorLayout.count,
              GL_TRUE)) {
        // The current colour is read at draw time and not stored per vertex, so pending vertices
        // of a format without colours must be drawn before mColor changes.
        gl.glVertexAttrib4f(kAttribColor, mColor[0], mColor[1], mColor[2], mColor[3]);
    }
}

// Needs layouts with offsets relative to one vertex, since offset is added to each of them.
// Pending batched vertices are not drawn here; unless the caller flushes first, they are drawn
// after this strip.
void cGlInterface::DrawLitArrays(uint32_t buffer, uintptr_t offset, int32_t count) {
    BindArrays(buffer, offset);
    mShaderKey = (mShaderKey & ~(kShaderKey3d | kShaderKey2d)) | kShaderKey3d;
    const bool lit = (mShaderKey & kShaderKeyLighting) != 0;
    // An extra light whose diffuse colour is black would add nothing, so the shader variant for it
    // is requested only when some component is non-zero.
    if (lit && (mExtraLightDiffuse[0] != 0.0f || mExtraLightDiffuse[1] != 0.0f ||
                mExtraLightDiffuse[2] != 0.0f)) {
        mShaderKey |= kShaderKeyExtraLight;
    }
    const uint32_t key = mShaderKey;
    CShaderProgram* program = UseProgramForDraw(key);
    const sGlDispatch& gl = Gl();
    if (lit) {
        gl.glUniformMatrix3fv(program->GetUniformLocation(kUniformLastWorld33), 1, GL_FALSE,
                              mNormalMatrix.data());
        gl.glUniform4fv(program->GetUniformLocation(kUniformMaterialAmbient), 1,
                        mMaterialAmbient.data());
        gl.glUniform4fv(program->GetUniformLocation(kUniformMaterialDiffuse), 1,
                        mMaterialDiffuse.data());
        gl.glUniform3fv(program->GetUniformLocation(kUniformMainLightDirection), 1,
                        mMainLightDirection.data());
        gl.glUniform3fv(program->GetUniformLocation(kUniformMainLightColorDiffuse), 1,
                        mMainLightDiffuse.data());
        gl.glUniform3fv(program->GetUniformLocation(kUniformMainLightColorAmbient), 1,
                        mMainLightAmbient.data());
    }
    if ((key & kShaderKeyExtraLight) != 0) {
        gl.glUniformMatrix3fv(program->GetUniformLocation(kUniformView33), 1, GL_FALSE,
                              mViewRotation.data());
        // The light position is moved by the view matrix with w = 1, so the view's translation
        // applies as well. Four floats result, of which glUniform3fv reads the first three.
        const GlVec4 p = TransformVector4(
            mView, {mExtraLightPosition[0], mExtraLightPosition[1], mExtraLightPosition[2], 1.0f});
        gl.glUniform3fv(program->GetUniformLocation(kUniformExtraLightPosition), 1, p.data());
        gl.glUniform3fv(program->GetUniformLocation(kUniformExtraLightColorDiffuse), 1,
                        mExtraLightDiffuse.data());
    }
    gl.glUniform1i(program->GetUniformLocation(kUniformSamplerDiffuse), 0);
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    // The bit is decided anew for each lit draw, so it is dropped here to keep this light out of
    // the next one.
    mShaderKey &= ~kShaderKeyExtraLight;
}

template <class V>
void cGlInterface::DrawQuadTEMP(const V* vertices, int32_t format, uint16_t texture) {
    // A format of another vertex size would write past the reserved room.
    if (!IsQuadFormat(format) || GlVertexSize(format) != static_cast<int32_t>(sizeof(V))) {
        Trace("DrawQuadTEMP: format %d does not take %d-byte vertices", format,
              static_cast<int32_t>(sizeof(V)));
        return;
    }
    // Separate triangles need no bridging vertices, so no first vertex is passed, and quads of the
    // same format and texture simply follow each other in one draw.
    auto* out = static_cast<V*>(BeginVertices(6, format, texture, GL_TRIANGLES, nullptr));
    if (out == nullptr) {
        return;
    }
    // Splits the quad along the edge from 1 to 2, with both triangles wound the same way. For
    // corners (0,0), (1,0), (0,1), (1,1) both run counter-clockwise, so face culling treats the
    // halves alike.
    constexpr int kOrder[6] = {0, 1, 2, 1, 3, 2};
    for (int i = 0; i < 6; ++i) {
        out[i] = vertices[kOrder[i]];
    }
}

// The template body lives in this file, so other files can link only to the types instantiated
// here. A new vertex type needs a line here and a matching extern declaration in the header.
template void cGlInterface::DrawQuadTEMP<cGlVtx2dP>(const cGlVtx2dP*, int32_t, uint16_t);
template void cGlInterface::DrawQuadTEMP<cGlVtx2dPT>(const cGlVtx2dPT*, int32_t, uint16_t);
template void cGlInterface::DrawQuadTEMP<cGlVtx2dPC>(const cGlVtx2dPC*, int32_t, uint16_t);
template void cGlInterface::DrawQuadTEMP<cGlVtx2dPTC>(const cGlVtx2dPTC*, int32_t, uint16_t);
template void cGlInterface::DrawQuadTEMP<cGlVtx2dPf>(const cGlVtx2dPf*, int32_t, uint16_t);

template <class V>
void cGlInterface::AddStrip(const V* vertices, int32_t count, int32_t format, uint16_t texture) {
    // Passing the vertices as first lets this strip be joined to a pending one. The size of V is
    // not checked against the format, so each wrapper below must pair its struct with the right
    // format number.
    void* out = BeginVertices(count, format, texture, GL_TRIANGLE_STRIP, vertices);
    if (out == nullptr) {
        return;
    }
    std::memcpy(out, vertices, sizeof(V) * static_cast<size_t>(count));
}

void cGlInterface::AddStripP(const cGlVtx2dP* vertices, int32_t count, uint16_t texture) {
    AddStrip(vertices, count, 8, texture);
}

void cGlInterface::AddStripPT(const cGlVtx2dPT* vertices, int32_t count, uint16_t texture) {
    AddStrip(vertices, count, 1, texture);
}

void cGlInterface::AddStripPC(const cGlVtx2dPC* vertices, int32_t count, uint16_t texture) {
    AddStrip(vertices, count, 5, texture);
}

void cGlInterface::AddStripXYZ(const cGlVtx3dP* vertices, int32_t count, uint16_t texture) {
    AddStrip(vertices, count, 3, texture);
}

void cGlInterface::AddStripPTC(const cGlVtx2dPTC* vertices, int32_t count, uint16_t texture) {
    AddStrip(vertices, count, 7, texture);
}

void cGlInterface::AddStripFixed(const cGlVtx3dFixedPTC* vertices, int32_t count,
                                 uint16_t texture) {
    AddStrip(vertices, count, 10, texture);
}

// The vertices do not exist yet, so no first vertex can be given; a strip reserved this way starts
// its own draw. The caller must handle null and fill the whole reservation before the next call
// that can draw.
cGlVtx3dPT* cGlInterface::ReserveFormat2(int32_t count, uint16_t texture, int32_t mode) {
    return static_cast<cGlVtx3dPT*>(BeginVertices(count, 2, texture, mode, nullptr));
}

cGlVtx2dPTC* cGlInterface::ReserveFormat7(int32_t count, uint16_t texture, int32_t mode) {
    return static_cast<cGlVtx2dPTC*>(BeginVertices(count, 7, texture, mode, nullptr));
}

// Flushing comes first because the pending vertices still depend on the layouts and flags changed
// below. GL reads client arrays during the draw call, so the points need to stay valid only until
// that call returns.
void cGlInterface::UsePositionsOnly(int32_t components, uint32_t type, int32_t stride,
                                    const void* points) {
    Flush();
    mArrayEnabled[kGlArrayColor] = 0;
    mArrayEnabled[kGlArrayTexCoord] = 0;
    VertexPointer(components, type, stride, reinterpret_cast<uintptr_t>(points));
}

void cGlInterface::DrawFan2D(const cGlVtx2dP* points, int32_t count) {
    UsePositionsOnly(2, GL_SHORT, sizeof(cGlVtx2dP), points);
    DrawArrays(GL_TRIANGLE_FAN, 0, count);
}

void cGlInterface::DrawLines(int32_t components, uint32_t type, int32_t stride, const void* points,
                             int32_t count, float width) {
    UsePositionsOnly(components, type, stride, points);
    // Set after UsePositionsOnly has flushed, so pending batched lines keep the earlier width. GL
    // pairs the points, and a last unpaired one is ignored.
    Gl().glLineWidth(width);
    DrawArrays(GL_LINES, 0, count);
    Gl().glLineWidth(0.5f);
}

void cGlInterface::DrawLines3D(const cGlVtx3dP* points, int32_t count, float width) {
    DrawLines(3, GL_FLOAT, sizeof(cGlVtx3dP), points, count, width);
}

void cGlInterface::DrawLines2D(const cGlVtx2dP* points, int32_t count, float width) {
    DrawLines(2, GL_SHORT, sizeof(cGlVtx2dP), points, count, width);
}

void cGlInterface::DrawGradientRect(sGlRect& rect, uint8_t bottomR, uint8_t bottomG,
                                    uint8_t bottomB, uint8_t topR, uint8_t topG, uint8_t topB,
                                    uint8_t alpha) {
    // Turns y from counting down into counting up. With y = 100 and height = 50 the top edge is
    // 668 and the bottom edge 618. The caller's rect is changed, so passing the same one again
    // would turn 668 back into 100.
    rect.y = kDesignHeight - rect.y;
    // Has to precede the key and array changes, which would otherwise apply to the pending
    // vertices.
    Flush();
    SetKeyBits(kShaderKeyTextured | kShaderKeyLighting | kShaderKeyExtraLight, false);
    mArrayEnabled[kGlArrayColor] = 1;
    mArrayEnabled[kGlArrayTexCoord] = 0;
    const auto x0 = static_cast<int16_t>(rect.x);
    const auto x1 = static_cast<int16_t>(rect.x + rect.width);
    const auto yTop = static_cast<int16_t>(rect.y);
    const auto yBottom = static_cast<int16_t>(rect.y - rect.height);
    const cGlVtx2dPC corners[4] = {
        {x0, yTop, topR, topG, topB, alpha},
        {x1, yTop, topR, topG, topB, alpha},
        {x1, yBottom, bottomR, bottomG, bottomB, alpha},
        {x0, yBottom, bottomR, bottomG, bottomB, alpha},
    };
    // Both pointers refer to a local array, which works because the draw happens before the
    // function returns. These vertices never enter the batch.
    VertexPointer(2, GL_SHORT, sizeof(cGlVtx2dPC), reinterpret_cast<uintptr_t>(&corners[0].x));
    ColorPointer(4, GL_UNSIGNED_BYTE, sizeof(cGlVtx2dPC),
                 reinterpret_cast<uintptr_t>(&corners[0].r));
    DrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // Texturing and lighting are on after this call, whatever they were before it.
    SetKeyBits(kShaderKeyTextured | kShaderKeyLighting, true);
}

// World-space drawing.

namespace {

// State kept between world-space calls. quadAlpha is a 5-bit alpha where 31 is the full value; the
// stored billboard axes are used only while billboardOverride is set.
struct sWorldDrawState {
    int32_t quadAlpha = 31;
    sFixedVector billboardRight{};
    sFixedVector billboardUp{};
    bool billboardOverride = false;
};

sWorldDrawState gWorld;

// Camera axes hold signed 28-bit components.
sFixedVector SignExtend28(const sFixedVector& v) {
    // Shifts bit 27 up to the sign bit and back, on an unsigned value first so the left shift
    // cannot overflow. 0x0FFFF000 becomes 0xFFFFF000, which is -4096, or -1.0 in 4.12.
    auto extend = [](int32_t c) {
        return static_cast<int32_t>(static_cast<uint32_t>(c) << 4) >> 4;
    };
    return {extend(v.x), extend(v.y), extend(v.z)};
}

// 4.12 vector x 16 x half size >> 12: 16.16.
sFixedVector ScaleToFixed16(const sFixedVector& v, int32_t half) {
    auto scale = [half](int32_t c) {
        // An axis component of 4096 (1.0) with a half size of 2048 (0.5) gives 32768, which is 0.5
        // in 16.16. The product needs 64 bits, as it passes the 32-bit range for larger sizes.
        return static_cast<int32_t>((static_cast<int64_t>(c) * 16 * half) >> 12);
    };
    return {scale(v.x), scale(v.y), scale(v.z)};
}

// The rotation is column-major like the result, so it is copied column by column. The last row
// stays (0, 0, 0, 1) from the identity.
GlMatrix4 WorldMatrix(const float rotation[9], const sFixedVector& translation) {
    GlMatrix4 m = kGlIdentity4;
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            m[4 * c + r] = rotation[3 * c + r];
        }
    }
    m[12] = static_cast<float>(translation.x) / 4096.0f;
    m[13] = static_cast<float>(translation.y) / 4096.0f;
    m[14] = static_cast<float>(translation.z) / 4096.0f;
    return m;
}

constexpr double kScaleUnit = 1.0 / 16777216.0;  // 2^-24: 4.12 times 4.12

}  // namespace

// Multiplies onto the current matrix and does not replace it, so the caller sets up or pushes the
// stack first. Scale affects the nine rotation elements but not the translation. An element of
// 4096 with a scale of 4096 gives 1.0.
void LoadScaledWorldMatrix(const sFixedMatrix& matrix, int32_t alpha, int32_t scale) {
    float rotation[9];
    for (int i = 0; i < 9; ++i) {
        rotation[i] = static_cast<float>(static_cast<double>(matrix.m[i]) * scale * kScaleUnit);
    }
    GetGlInterface().MultMatrix(WorldMatrix(rotation, matrix.t));
    gWorld.quadAlpha = alpha;
}

void TranslateToFixedPosition(const sFixedVector& position, int32_t alpha) {
    const float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    GetGlInterface().MultMatrix(WorldMatrix(rotation, position));
    gWorld.quadAlpha = alpha;
}

void ResetWorldQuadColour() {
    GetGlInterface().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    gWorld.quadAlpha = 31;
}

int32_t GetWorldQuadAlpha() { return gWorld.quadAlpha; }

// The axes are normalised and stored even when on is false, so switching off also overwrites the
// previous pair.
void SetBillboardAxes(const sFixedVector& right, const sFixedVector& up, bool on) {
    NormaliseVector(gWorld.billboardRight, right);
    NormaliseVector(gWorld.billboardUp, up);
    gWorld.billboardOverride = on;
}

// Colour travels in each vertex, so neither the current colour nor quadAlpha plays a part, and
// sprites of different colours from one sheet can share a draw.
void DrawWorldBillboard(int32_t frameIndex, uint32_t colour,
                        std::span<const sFixedVector, 2> cameraAxes,
                        const sFixedVector& position, int32_t halfWidth, int32_t halfHeight,
                        bool table) {
    const sEffectSpriteFrame* frame = GetEffectSpriteFrame(table, frameIndex);
    if (frame == nullptr) {
        return;
    }
    sFixedVector right = gWorld.billboardRight;
    sFixedVector up = gWorld.billboardUp;
    if (!gWorld.billboardOverride) {
        NormaliseVector(right, SignExtend28(cameraAxes[0]));
        NormaliseVector(up, SignExtend28(cameraAxes[1]));
    }
    const sFixedVector r = ScaleToFixed16(right, halfWidth);
    const sFixedVector u = ScaleToFixed16(up, halfHeight);

    // Multiplying by 16 turns 4.12 into 16.16, and the mask drops the four bits 4.12 lacks.
    // Position components must fit in 28 signed bits or the product overflows. The other corners
    // are offset from p0, so this rounding shifts the sprite without resizing it.
    auto corner0 = [&](int32_t p, int32_t uc, int32_t rc) { return (p * 16 - uc + rc) & ~15; };
    const sFixedVector p0 = {corner0(position.x, u.x, r.x), corner0(position.y, u.y, r.y),
                             corner0(position.z, u.z, r.z)};
    // From p0 at position + r - u, p1 adds twice u, and p2 and p3 are those two moved by twice r.
    // With x = 1.0, r.x = 0.5 and u.x = 0, p0.x is 1.5 and p2.x is 0.5.
    const sFixedVector p1 = {p0.x + 2 * u.x, p0.y + 2 * u.y, p0.z + 2 * u.z};
    const sFixedVector p2 = {p0.x - 2 * r.x, p0.y - 2 * r.y, p0.z - 2 * r.z};
    const sFixedVector p3 = {p1.x - 2 * r.x, p1.y - 2 * r.y, p1.z - 2 * r.z};

    // Frame edges are stored times 8 in 16 bits, so 4095 is the largest edge that fits. A left of
    // 100 with a width of 28 gives a right edge of 1024.
    const auto left = static_cast<int16_t>(frame->left * 8);
    const auto top = static_cast<int16_t>(frame->top * 8);
    const auto rightU = static_cast<int16_t>((frame->left + frame->width) * 8);
    const auto bottom = static_cast<int16_t>((frame->top + frame->height) * 8);
    uint8_t rgba[4];
    std::memcpy(rgba, &colour, sizeof rgba);  // bytes r, g, b, a in memory order
    constexpr int32_t kOne = 65536;
    auto vertex = [&](const sFixedVector& p, int16_t tu, int16_t tv) {
        return cGlVtx3dFixedPTC{p.x, p.y, p.z, kOne, tu, tv, rgba[0], rgba[1], rgba[2], rgba[3]};
    };
    const cGlVtx3dFixedPTC strip[4] = {
        vertex(p0, left, top),
        vertex(p1, left, bottom),
        vertex(p2, rightU, top),
        vertex(p3, rightU, bottom),
    };
    GetGlInterface().AddStripFixed(strip, 4, GetEffectSpriteSheetTexture(table));
}

void DrawQuad3D(uint32_t colour, int32_t ax, int32_t ay, int32_t z, int32_t bx, int32_t by,
                int32_t cx, int32_t cy, int32_t dx, int32_t dy) {
    cGlInterface& gl = GetGlInterface();
    // The colour must be set before the reservation: format 2 carries none, and a setter that
    // draws the batch afterwards would draw vertices not yet written.
    gl.SetColor555(colour, static_cast<uint32_t>(gWorld.quadAlpha));
    cGlVtx3dPT* out = gl.ReserveFormat2(6, gl.GetBoundTexture(), GL_TRIANGLES);
    if (out == nullptr) {
        return;
    }
    auto vertex = [z](int32_t x, int32_t y, int16_t u, int16_t v) {
        return cGlVtx3dPT{static_cast<int16_t>(x), static_cast<int16_t>(y),
                          static_cast<int16_t>(z), 1, u, v};
    };
    const cGlVtx3dPT a = vertex(ax, ay, 0, 0);
    const cGlVtx3dPT b = vertex(bx, by, 1920, 0);
    const cGlVtx3dPT c = vertex(cx, cy, 1920, 1920);
    const cGlVtx3dPT d = vertex(dx, dy, 0, 1920);
    // Corners a, b, c, d go round the outline, unlike DrawQuadTEMP's order. The quad is split
    // along b to d into a-b-d and b-c-d, both wound the same way.
    out[0] = a;
    out[1] = b;
    out[2] = d;
    out[3] = b;
    out[4] = c;
    out[5] = d;
}

void DrawTexturedQuad3D(uint16_t texture, uint32_t colour, int32_t ax, int32_t ay, int32_t z,
                        int32_t bx, int32_t by, int32_t cx, int32_t cy, int32_t dx, int32_t dy) {
    // Binding comes first because DrawQuad3D takes its texture from the current binding.
    GetGlInterface().BindTexture(texture, true);
    DrawQuad3D(colour, ax, ay, z, bx, by, cx, cy, dx, dy);
}

void DrawSpriteQuad(uint32_t colour, int32_t size, int32_t rotation) {
    const int64_t cosine = FixedCos(rotation);
    const int64_t sine = FixedSin(rotation);
    // Integer division drops the odd unit, so a size of 5 gives corners at 2 and a side of 4.
    // Keeping the values in 64 bits leaves room for the products with sine and cosine.
    const int64_t half = size / 2;
    // Corner (x, y) of the unturned square, turned about the origin.
    auto turned = [&](int64_t x, int64_t y) {
        return std::pair{static_cast<int32_t>((x * cosine - y * sine) >> kFixedShift),
                         static_cast<int32_t>((x * sine + y * cosine) >> kFixedShift)};
    };
    // The corners go round the square in the order DrawQuad3D expects. With a size of 100 and a
    // quarter turn, (-50, -50) moves to (50, -50), the place b had before turning.
    const auto [ax, ay] = turned(-half, -half);
    const auto [bx, by] = turned(half, -half);
    const auto [cx, cy] = turned(half, half);
    const auto [dx, dy] = turned(-half, half);
    DrawQuad3D(colour, ax, ay, 0, bx, by, cx, cy, dx, dy);
}
