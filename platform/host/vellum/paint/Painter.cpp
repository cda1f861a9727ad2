/*
 * Queues quads in mVertices and sends them to GL in batches. Begin sets up the GL state, the Draw
 * methods turn logical rectangles into four vertices each through Quad, and Flush issues one draw
 * call for what has gathered. Vertices carry their own position, colour and opacity, so those can
 * change within a batch; the texture, scissor box and clip uniforms are shared by the whole batch,
 * so Flush must run before one of them changes. The Draw methods do nothing outside a successful
 * Begin and its End.
 */
#include "platform/host/vellum/paint/Painter.h"

#include "platform/host/GlProgram.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

namespace {

// Four vertices a quad make 8192, so the highest index, 8191, fits the 16-bit index buffer. Above
// 16384 quads the indices would wrap.
constexpr size_t kMaxQuads = 2048;

// Travels as a float in each vertex, and the shader tells the kinds apart at 0.5 and 1.5. Boxes
// can therefore share a batch with glyphs or pictures.
enum eKind : int { kKindBox = 0, kKindGlyph = 1, kKindPicture = 2 };

// Maps target pixels to clip space: in a view 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5.
// Of the values passed on, only v_local differs between the corners of a quad.
constexpr const char* kVertexShader = R"(
attribute vec4 a_geometry;
attribute vec4 a_shape;
attribute vec4 a_gradient;
attribute float a_kind;
attribute vec4 a_color0;
attribute vec4 a_color1;
attribute vec4 a_border;
uniform vec2 u_viewSize;
varying vec2 v_local;
varying vec4 v_shape;
varying vec4 v_gradient;
varying float v_kind;
varying vec4 v_color0;
varying vec4 v_color1;
varying vec4 v_border;
void main() {
    gl_Position = vec4(a_geometry.xy / u_viewSize * 2.0 - 1.0, 0.0, 1.0);
    v_local = a_geometry.zw;
    v_shape = a_shape;
    v_gradient = a_gradient;
    v_kind = a_kind;
    v_color0 = a_color0;
    v_color1 = a_color1;
    v_border = a_border;
}
)";

// For a box, d is the signed distance to the rounded edge in pixels, negative inside, and coverage
// falls from 1 at d = -0.5 to 0 at d = 0.5. With a border 2 wide, ring is 0 at d = -3, 0.5 at d =
// -2 and 1 at d = -1, so the border lies inside the edge. Picture texels are premultiplied
// already, so only the alpha of v_color0 scales them. A gradient whose ends coincide shows
// v_color0.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform vec4 u_clipRect;
uniform float u_clipRadius;
varying vec2 v_local;
varying vec4 v_shape;
varying vec4 v_gradient;
varying float v_kind;
varying vec4 v_color0;
varying vec4 v_color1;
varying vec4 v_border;

float roundedBoxDistance(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

vec4 premultiplied(vec4 c) { return vec4(c.rgb * c.a, c.a); }

void main() {
    vec4 color;
    if (v_kind < 0.5) {
        float d = roundedBoxDistance(v_local, v_shape.xy, v_shape.z);
        vec2 axis = v_gradient.zw - v_gradient.xy;
        float span = dot(axis, axis);
        float t = span > 0.0 ? clamp(dot(v_local - v_gradient.xy, axis) / span, 0.0, 1.0) : 0.0;
        color = premultiplied(mix(v_color0, v_color1, t));
        if (v_shape.w > 0.0) {
            float ring = 1.0 - clamp(0.5 - (d + v_shape.w), 0.0, 1.0);
            vec4 border = premultiplied(v_border) * ring;
            color = border + color * (1.0 - border.a);
        }
        color *= clamp(0.5 - d, 0.0, 1.0);
    } else if (v_kind < 1.5) {
        color = premultiplied(v_color0) * texture2D(u_texture, v_local).a;
    } else {
        color = texture2D(u_texture, v_local) * v_color0.a;
    }
    if (u_clipRadius > 0.0) {
        vec2 center = (u_clipRect.xy + u_clipRect.zw) * 0.5;
        vec2 halfSize = (u_clipRect.zw - u_clipRect.xy) * 0.5;
        color *= clamp(0.5 - roundedBoxDistance(gl_FragCoord.xy - center, halfSize, u_clipRadius), 0.0, 1.0);
    }
    gl_FragColor = color;
}
)";

// Begin points locations 0 to 6 at vertex fields in this order, so a new or moved name needs its
// glVertexAttribPointer call changed too.
constexpr const char* kAttributes[] = {"a_geometry", "a_shape", "a_gradient", "a_kind",
                                       "a_color0",   "a_color1", "a_border"};

}  // namespace

cPainter::cPainter(const cFontSet& fonts, tLog log) : mLog(std::move(log)), mAtlas(fonts) {
    mVertices.reserve(kMaxQuads * 4);
}

cPainter::~cPainter() {
    if (mProgram != 0) glDeleteProgram(mProgram);
    if (mVertexBuffer != 0) glDeleteBuffers(1, &mVertexBuffer);
    if (mIndexBuffer != 0) glDeleteBuffers(1, &mIndexBuffer);
}

// Does its work at the first Begin. A failed build is remembered, so later frames neither compile
// nor log again.
bool cPainter::MakeProgram() {
    if (mProgram != 0) return true;
    if (mProgramFailed) return false;
    std::string error;
    mProgram = BuildGlProgram(kVertexShader, kFragmentShader, kAttributes, error);
    if (mProgram == 0) {
        mProgramFailed = true;
        mLog("the UI painter's shader does not build: " + error);
        return false;
    }
    mViewSizeUniform = glGetUniformLocation(mProgram, "u_viewSize");
    mClipRectUniform = glGetUniformLocation(mProgram, "u_clipRect");
    mClipRadiusUniform = glGetUniformLocation(mProgram, "u_clipRadius");
    mTextureUniform = glGetUniformLocation(mProgram, "u_texture");

    glGenBuffers(1, &mVertexBuffer);
    glGenBuffers(1, &mIndexBuffer);
    std::vector<uint16_t> indices;
    indices.reserve(kMaxQuads * 6);
    // The two triangles share the diagonal from corner 0 to 2: quad 1 gets 4, 5, 6, 4, 6, 7. The
    // pattern is fixed, so Flush uploads vertices only.
    for (size_t quad = 0; quad < kMaxQuads; ++quad) {
        const auto first = static_cast<uint16_t>(quad * 4);
        for (const uint16_t corner : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(first + corner));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    return true;
}

bool cPainter::Begin(const sPixelRect& target, double scale) {
    // The guard comes first because MakeProgram and the setup below change GL bindings. Dropping
    // it on failure also leaves the Draw methods inert.
    mGuard.emplace();
    if (!MakeProgram()) {
        mGuard.reset();
        return false;
    }
    mTarget = target;
    mScale = scale;
    mClips.clear();
    mOpacities.clear();
    mVertices.clear();
    mBatchTexture = 0;

    glViewport(target.x, target.y, target.width, target.height);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    // The source factor is GL_ONE because the shader has already multiplied colour by alpha.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(mProgram);
    glUniform2f(mViewSizeUniform, static_cast<float>(target.width), static_cast<float>(target.height));
    glUniform1i(mTextureUniform, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(sVertex));
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    // Each pointer captures the buffer bound to GL_ARRAY_BUFFER at this moment; Flush refills that
    // same buffer, so the pointers stay valid. An attribute of four floats reads neighbouring
    // fields, such as halfW, halfH, radius and border, so the field order in sVertex matters.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(sVertex, x)));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(sVertex, halfW)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(sVertex, gx0)));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(sVertex, kind)));
    glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(sVertex, color0)));
    glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(sVertex, color1)));
    glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(sVertex, borderColor)));
    for (GLuint i = 0; i < std::size(kAttributes); ++i) glEnableVertexAttribArray(i);
    ApplyClip();
    return true;
}

void cPainter::End() {
    if (!mGuard) return;
    // The last batch needs the painter's program and blending, so it is drawn before the guard
    // puts the old state back.
    Flush();
    mGuard.reset();
}

void cPainter::Flush() {
    if (mVertices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mVertices.size() * sizeof(sVertex)), mVertices.data(),
                 GL_STREAM_DRAW);
    // A batch of boxes alone may have no texture yet and gets the atlas, which boxes never sample.
    // Binding here also overrides bindings made by glyph or picture uploads since the batch began.
    glBindTexture(GL_TEXTURE_2D, mBatchTexture != 0 ? mBatchTexture : mAtlas.Texture());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mVertices.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    mVertices.clear();
}

void cPainter::UseTexture(GLuint texture) {
    if (texture == mBatchTexture) return;
    Flush();
    mBatchTexture = texture;
}

// Logical y runs down and GL's runs up: in a target 600 high at scale 2, y = 10 lands at 600 - 20
// = 580. The target's own offset is left to glViewport.
sPoint cPainter::ToPixels(sPoint logical) const {
    return {logical.x * mScale, mTarget.height - logical.y * mScale};
}

// Writes RGBA bytes that are not yet premultiplied, from a colour with red in bits 16 to 23.
// Opacities multiply: an alpha of 255 under two pushes of 0.5 gives 63.75, stored as 64.
void cPainter::SetColor(uint8_t (&out)[4], tColor color) const {
    double alpha = ColorAlpha(color);
    for (const double opacity : mOpacities) alpha *= opacity;
    out[0] = static_cast<uint8_t>(color >> 16);
    out[1] = static_cast<uint8_t>(color >> 8);
    out[2] = static_cast<uint8_t>(color);
    out[3] = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 255.0)));
}

void cPainter::Quad(const std::array<sPoint, 4>& corners, const std::array<std::pair<float, float>, 4>& local,
                    const sVertex& shared) {
    // Flushes before what would be quad 2049, since the index buffer covers no more.
    if (mVertices.size() + 4 > kMaxQuads * 4) Flush();
    for (size_t i = 0; i < 4; ++i) {
        sVertex vertex = shared;
        const sPoint pixel = ToPixels(corners[i]);
        vertex.x = static_cast<float>(pixel.x);
        vertex.y = static_cast<float>(pixel.y);
        vertex.u = local[i].first;
        vertex.v = local[i].second;
        mVertices.push_back(vertex);
    }
}

void cPainter::DrawBox(const sRect& rect, const sBoxPaint& paint, double rotationRadians) {
    if (!mGuard || rect.IsEmpty()) return;
    sVertex shared{};
    shared.kind = kKindBox;
    const double halfW = rect.width / 2.0;
    const double halfH = rect.height / 2.0;
    shared.halfW = static_cast<float>(halfW * mScale);
    shared.halfH = static_cast<float>(halfH * mScale);
    // A radius over half the shorter side is cut down: 15 on a 40 by 20 box becomes 10, which
    // makes round ends.
    shared.radius = static_cast<float>(std::min(paint.radius, std::min(halfW, halfH)) * mScale);
    shared.border = static_cast<float>(paint.borderWidth * mScale);
    const sPoint center = rect.Center();
    if (paint.gradient) {
        SetColor(shared.color0, paint.gradient->from);
        SetColor(shared.color1, paint.gradient->to);
        shared.gx0 = static_cast<float>((paint.gradient->begin.x - center.x) * mScale);
        shared.gy0 = static_cast<float>((paint.gradient->begin.y - center.y) * mScale);
        shared.gx1 = static_cast<float>((paint.gradient->end.x - center.x) * mScale);
        shared.gy1 = static_cast<float>((paint.gradient->end.y - center.y) * mScale);
    } else {
        SetColor(shared.color0, paint.fill);
        SetColor(shared.color1, paint.fill);
    }
    SetColor(shared.borderColor, paint.border);

    // One pixel of room around the box for its smoothed edge.
    const double growX = halfW + 1.0 / mScale;
    const double growY = halfH + 1.0 / mScale;
    const std::array<std::pair<double, double>, 4> offsets{{{-growX, -growY}, {growX, -growY}, {growX, growY},
                                                            {-growX, growY}}};
    const double cosine = std::cos(rotationRadians);
    const double sine = std::sin(rotationRadians);
    std::array<sPoint, 4> corners;
    std::array<std::pair<float, float>, 4> local;
    // Only the corners are rotated, clockwise on screen for a positive angle since y runs down.
    // The local coordinates stay unrotated, so the shader measures distance in the box's own axes
    // and the gradient turns with the box.
    for (size_t i = 0; i < 4; ++i) {
        const auto [dx, dy] = offsets[i];
        corners[i] = {center.x + dx * cosine - dy * sine, center.y + dx * sine + dy * cosine};
        local[i] = {static_cast<float>(dx * mScale), static_cast<float>(dy * mScale)};
    }
    Quad(corners, local, shared);
}

void cPainter::DrawPicture(sPicture& picture, const sRect& rect, const sRect& source) {
    if (!mGuard || rect.IsEmpty() || picture.width == 0) return;
    // The upload happens once; the name stays in the picture, and cPictureStore deletes it.
    if (picture.texture == 0) {
        glGenTextures(1, &picture.texture);
        glBindTexture(GL_TEXTURE_2D, picture.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(picture.width),
                     static_cast<GLsizei>(picture.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    }
    UseTexture(picture.texture);
    sVertex shared{};
    shared.kind = kKindPicture;
    SetColor(shared.color0, kWhite);
    // Rows are uploaded top first, so v = 0 is the top. A source from x = 50 to 150 in a picture
    // 200 wide gives u from 0.25 to 0.75.
    const auto u0 = static_cast<float>(source.x / picture.width);
    const auto v0 = static_cast<float>(source.y / picture.height);
    const auto u1 = static_cast<float>(source.Right() / picture.width);
    const auto v1 = static_cast<float>(source.Bottom() / picture.height);
    Quad({sPoint{rect.x, rect.y}, {rect.Right(), rect.y}, {rect.Right(), rect.Bottom()}, {rect.x, rect.Bottom()}},
         {{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}}, shared);
}

void cPainter::DrawParagraph(const cParagraph& paragraph, sPoint origin) {
    if (!mGuard) return;
    for (const sPlacedGlyph& placed : paragraph.Glyphs()) {
        // Sizes are rounded to quarter pixels so nearby sizes share glyphs.
        const auto size64 = static_cast<uint32_t>(std::lround(placed.size * mScale * 4.0) * 16);
        // At size 13.3 and scale 1.5, 19.95 pixels become 80 quarters and size64 = 1280, which is
        // 20 pixels.
        const cGlyphAtlas::sGlyph* glyph = mAtlas.Find(placed.face, placed.glyph, size64);
        if (glyph == nullptr) {
            // Queued quads still point at atlas places that Reset gives away, so they are drawn
            // first. If the second Find is null too, the glyph does not fit even an empty atlas
            // and is skipped.
            Flush();
            mAtlas.Reset();
            glyph = mAtlas.Find(placed.face, placed.glyph, size64);
        }
        if (glyph == nullptr || glyph->width == 0) continue;
        UseTexture(mAtlas.Texture());
        // Bitmaps sit on whole pixels.
        const double left = std::round((origin.x + placed.x) * mScale) + glyph->left;
        // glyph->top counts up from the baseline while y runs down: a baseline at 100 and a top of
        // 9 put the bitmap's upper edge at 91.
        const double top = std::round((origin.y + placed.y) * mScale) - glyph->top;
        const sRect box{left / mScale, top / mScale, glyph->width / mScale, glyph->height / mScale};
        sVertex shared{};
        shared.kind = kKindGlyph;
        SetColor(shared.color0, placed.color);
        Quad({sPoint{box.x, box.y}, {box.Right(), box.y}, {box.Right(), box.Bottom()}, {box.x, box.Bottom()}},
             {{{glyph->u0, glyph->v0}, {glyph->u1, glyph->v0}, {glyph->u1, glyph->v1}, {glyph->u0, glyph->v1}}},
             shared);
    }
    for (const sUnderline& underline : paragraph.Underlines()) {
        DrawBox({origin.x + underline.box.x, origin.y + underline.box.y, underline.box.width, underline.box.height},
                sBoxPaint::Filled(underline.color));
    }
}

void cPainter::PushClip(const sRect& rect, double radius) {
    sClip clip;
    clip.rect = mClips.empty() ? rect : mClips.back().rect.Intersect(rect);
    if (!mClips.empty()) {
        clip.roundedRect = mClips.back().roundedRect;
        clip.roundedRadius = mClips.back().roundedRadius;
    }
    if (radius > 0.0) {
        // The mask keeps the full rectangle, not the intersection, so the corners stay in place
        // when an outer clip cuts the shape.
        clip.roundedRect = rect;
        clip.roundedRadius = radius;
    }
    Flush();
    mClips.push_back(clip);
    ApplyClip();
}

void cPainter::PopClip() {
    if (mClips.empty()) return;
    Flush();
    mClips.pop_back();
    ApplyClip();
}

sRect cPainter::ClipRect() const {
    const sRect whole{0.0, 0.0, mTarget.width / mScale, mTarget.height / mScale};
    return mClips.empty() ? whole : mClips.back().rect.Intersect(whole);
}

void cPainter::ApplyClip() {
    const sRect clip = ClipRect();
    // Rounds outwards so that partly covered pixels stay in. In a target 600 high with no offset
    // at scale 1, a clip from y = 10.5 to 50.2 becomes 10 to 51, which gives a scissor y of 549
    // and a height of 41.
    const double x0 = std::floor(clip.x * mScale);
    const double x1 = std::ceil(clip.Right() * mScale);
    const double top = std::floor(clip.y * mScale);
    const double bottom = std::ceil(clip.Bottom() * mScale);
    glScissor(mTarget.x + static_cast<GLint>(x0), mTarget.y + mTarget.height - static_cast<GLint>(bottom),
              static_cast<GLsizei>(std::max(0.0, x1 - x0)), static_cast<GLsizei>(std::max(0.0, bottom - top)));
    if (!mClips.empty() && mClips.back().roundedRadius > 0.0) {
        const sRect& r = mClips.back().roundedRect;
        // gl_FragCoord counts from the framebuffer's corner, so the target's offset is added here,
        // unlike in ToPixels. The uniform holds left, bottom, right, top.
        glUniform4f(mClipRectUniform, static_cast<float>(mTarget.x + r.x * mScale),
                    static_cast<float>(mTarget.y + mTarget.height - r.Bottom() * mScale),
                    static_cast<float>(mTarget.x + r.Right() * mScale),
                    static_cast<float>(mTarget.y + mTarget.height - r.y * mScale));
        glUniform1f(mClipRadiusUniform, static_cast<float>(mClips.back().roundedRadius * mScale));
    } else {
        glUniform1f(mClipRadiusUniform, 0.0f);
    }
}

// Affects colours set from now on; queued quads keep theirs, so no Flush is needed.
void cPainter::PushOpacity(double opacity) { mOpacities.push_back(std::clamp(opacity, 0.0, 1.0)); }

void cPainter::PopOpacity() {
    if (!mOpacities.empty()) mOpacities.pop_back();
}
