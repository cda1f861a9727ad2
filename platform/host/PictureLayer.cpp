/*
 * Draws pictures as textured rectangles over a framebuffer and can clear it to opaque black first.
 * A layer holds its pixels and frame and makes its GL texture when the painter first asks for one,
 * while the painter holds the one program that layers share. Draw and ClearToBlack each put a
 * state guard around their GL calls, then open up the whole drawable before touching it. The
 * view's context must be current for these calls and for both destructors.
 */
#include "platform/host/PictureLayer.h"

#include "platform/host/GlProgram.h"
#include "platform/host/GlStateGuard.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

// Draw feeds vertex data to these locations, and kAttributes names the shader inputs in the same
// order, so the three must change together.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kTexCoordAttribute = 1;
constexpr const char* kAttributes[] = {"aPosition", "aTexCoord"};

constexpr const char* kVertexShader = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoord;
varying vec2 vTexCoord;
void main() {
    vTexCoord = aTexCoord;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
varying vec2 vTexCoord;
uniform sampler2D uPicture;
void main() {
    gl_FragColor = texture2D(uPicture, vTexCoord);
}
)";

// Binds the framebuffer for drawing over all of it, with nothing that could
// hide what is drawn.
void TargetWholeDrawable(uint32_t framebuffer, sSurfaceSize drawable) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, drawable.width, drawable.height);
    // Scissor and colour mask limit glClear as well as drawing, so ClearToBlack depends on these
    // resets too.
    for (const GLenum capability : {GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST, GL_STENCIL_TEST}) {
        glDisable(capability);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

}  // namespace

cPictureLayer::~cPictureLayer() {
    if (mTexture != 0) glDeleteTextures(1, &mTexture);
}

uint32_t cPictureLayer::Texture() {
    if (mTexture != 0 || mPicture.width <= 0 || mPicture.height <= 0) return mTexture;
    glGenTextures(1, &mTexture);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    // GL's default minification filter expects mipmaps; with only level 0 uploaded, the texture
    // would be incomplete and would not show the picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Pictures of any size: no mipmaps and clamped edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mPicture.width, mPicture.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, mPicture.rgba.data());
    return mTexture;
}

cLayerPainter::~cLayerPainter() {
    if (mProgram != 0) glDeleteProgram(mProgram);
}

bool cLayerPainter::Build() {
    if (mProgram != 0) return true;
    // A failed build is remembered, so the message is printed once and later draws give up at
    // once.
    if (mBuildFailed) return false;
    std::string error;
    mProgram = BuildGlProgram(kVertexShader, kFragmentShader, kAttributes, error);
    if (mProgram == 0) {
        mBuildFailed = true;
        std::fprintf(stderr, "mvk: the layer program does not build: %s\n", error.c_str());
        return false;
    }
    mPictureUniform = glGetUniformLocation(mProgram, "uPicture");
    return true;
}

void cLayerPainter::ClearToBlack(uint32_t framebuffer, sSurfaceSize drawable) {
    if (drawable.IsEmpty()) return;
    const cGlStateGuard guard;
    TargetWholeDrawable(framebuffer, drawable);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void cLayerPainter::Draw(cPictureLayer& layer, uint32_t framebuffer, sSurfaceSize drawable,
                         float contentScale) {
    const sLayerFrame& frame = layer.Frame();
    if (drawable.IsEmpty() || frame.width <= 0.0f || frame.height <= 0.0f) return;
    // The guard comes before Build and Texture because an upload changes the texture binding and
    // the unpack alignment.
    const cGlStateGuard guard;
    if (!Build()) return;
    const GLuint texture = layer.Texture();
    if (texture == 0) return;

    TargetWholeDrawable(framebuffer, drawable);
    glEnable(GL_BLEND);
    // Colours are straight, not premultiplied. Alpha has its own factors so an opaque target stays
    // opaque: source alpha 0.5 over 1 gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(mProgram);
    glUniform1i(mPictureUniform, 0);
    glBindTexture(GL_TEXTURE_2D, texture);

    // Points to pixels to clip space; y runs up in clip space.
    const float width = static_cast<float>(drawable.width);
    const float height = static_cast<float>(drawable.height);
    // With a scale of 2 and a drawable 800 pixels wide, a frame at x 100 and 200 wide gives left
    // -0.5 and right 0.5.
    const float left = frame.x * contentScale / width * 2.0f - 1.0f;
    const float right = (frame.x + frame.width) * contentScale / width * 2.0f - 1.0f;
    const float top = 1.0f - frame.y * contentScale / height * 2.0f;
    const float bottom = 1.0f - (frame.y + frame.height) * contentScale / height * 2.0f;
    const std::array<GLfloat, 16> strip = {
        left, top, 0.0f, 0.0f,  right, top, 1.0f, 0.0f,
        left, bottom, 0.0f, 1.0f,  right, bottom, 1.0f, 1.0f,
    };
    // With no buffer bound, the pointers below are read as client memory, not as buffer offsets;
    // strip must stay alive until glDrawArrays.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    constexpr GLsizei kStride = 4 * sizeof(GLfloat);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, kStride, strip.data());
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, kStride, strip.data() + 2);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kTexCoordAttribute);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
