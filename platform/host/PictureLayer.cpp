#include "platform/host/PictureLayer.h"

#include <GLES2/gl2.h>

#include <array>
#include <cstdio>

namespace {

constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kTexCoordAttribute = 1;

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

GLboolean IsOn(GLenum capability) { return glIsEnabled(capability); }

void SetCapability(GLenum capability, GLboolean on) {
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

// Everything a layer's drawing changes, read when made and put back when
// gone, so the renderer's state cache stays true.
class cGlStateKeeper {
public:
    cGlStateKeeper() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &mProgram);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &mActiveTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &mTexture);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &mArrayBuffer);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &mFramebuffer);
        glGetIntegerv(GL_VIEWPORT, mViewport.data());
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &mUnpackAlignment);
        glGetIntegerv(GL_BLEND_SRC_RGB, &mBlend[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &mBlend[1]);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &mBlend[2]);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &mBlend[3]);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, mClearColor.data());
        glGetBooleanv(GL_COLOR_WRITEMASK, mColorMask.data());
        for (size_t i = 0; i < kCapabilities.size(); ++i) mCapabilities[i] = IsOn(kCapabilities[i]);
        for (GLuint index = 0; index < mAttributes.size(); ++index) {
            sAttribute& attribute = mAttributes[index];
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribute.enabled);
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &attribute.size);
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &attribute.type);
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &attribute.normalised);
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &attribute.stride);
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &attribute.buffer);
            glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &attribute.pointer);
        }
    }

    ~cGlStateKeeper() {
        for (GLuint index = 0; index < mAttributes.size(); ++index) {
            const sAttribute& attribute = mAttributes[index];
            glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(attribute.buffer));
            glVertexAttribPointer(index, attribute.size, static_cast<GLenum>(attribute.type),
                                  static_cast<GLboolean>(attribute.normalised), attribute.stride,
                                  attribute.pointer);
            if (attribute.enabled != 0) {
                glEnableVertexAttribArray(index);
            } else {
                glDisableVertexAttribArray(index);
            }
        }
        for (size_t i = 0; i < kCapabilities.size(); ++i) SetCapability(kCapabilities[i], mCapabilities[i]);
        glColorMask(mColorMask[0], mColorMask[1], mColorMask[2], mColorMask[3]);
        glClearColor(mClearColor[0], mClearColor[1], mClearColor[2], mClearColor[3]);
        glBlendFuncSeparate(static_cast<GLenum>(mBlend[0]), static_cast<GLenum>(mBlend[1]),
                            static_cast<GLenum>(mBlend[2]), static_cast<GLenum>(mBlend[3]));
        glPixelStorei(GL_UNPACK_ALIGNMENT, mUnpackAlignment);
        glViewport(mViewport[0], mViewport[1], mViewport[2], mViewport[3]);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(mFramebuffer));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(mArrayBuffer));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(mTexture));
        glActiveTexture(static_cast<GLenum>(mActiveTexture));
        glUseProgram(static_cast<GLuint>(mProgram));
    }

    cGlStateKeeper(const cGlStateKeeper&) = delete;
    cGlStateKeeper& operator=(const cGlStateKeeper&) = delete;

private:
    static constexpr std::array<GLenum, 5> kCapabilities = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE,
                                                            GL_SCISSOR_TEST, GL_STENCIL_TEST};
    struct sAttribute {
        GLint enabled = 0;
        GLint size = 4;
        GLint type = GL_FLOAT;
        GLint normalised = 0;
        GLint stride = 0;
        GLint buffer = 0;
        void* pointer = nullptr;
    };

    GLint mProgram = 0;
    GLint mActiveTexture = GL_TEXTURE0;
    GLint mTexture = 0;
    GLint mArrayBuffer = 0;
    GLint mFramebuffer = 0;
    std::array<GLint, 4> mViewport{};
    GLint mUnpackAlignment = 4;
    std::array<GLint, 4> mBlend{};
    std::array<GLfloat, 4> mClearColor{};
    std::array<GLboolean, 4> mColorMask{};
    std::array<GLboolean, kCapabilities.size()> mCapabilities{};
    std::array<sAttribute, 2> mAttributes{};
};

// Binds the framebuffer for drawing over all of it, with nothing that could
// hide what is drawn.
void TargetWholeDrawable(uint32_t framebuffer, sSurfaceSize drawable) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, drawable.width, drawable.height);
    for (const GLenum capability : {GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST, GL_STENCIL_TEST}) {
        glDisable(capability);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

GLuint CompileShader(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0) {
        std::array<char, 512> log{};
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        std::fprintf(stderr, "mvk: the layer shader does not compile: %s\n", log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

cPictureLayer::~cPictureLayer() {
    if (mTexture != 0) glDeleteTextures(1, &mTexture);
}

uint32_t cPictureLayer::Texture() {
    if (mPicture.width <= 0 || mPicture.height <= 0) return mTexture;
    if (mTexture != 0 && mTextureCurrent) return mTexture;
    if (mTexture == 0) {
        glGenTextures(1, &mTexture);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Pictures of any size: no mipmaps and clamped edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, mTexture);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mPicture.width == mTextureWidth && mPicture.height == mTextureHeight) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mPicture.width, mPicture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        mPicture.rgba.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mPicture.width, mPicture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     mPicture.rgba.data());
        mTextureWidth = mPicture.width;
        mTextureHeight = mPicture.height;
    }
    mTextureCurrent = true;
    return mTexture;
}

void cPictureLayer::ReplacePixels(int32_t width, int32_t height, std::vector<uint8_t>& rgba) {
    mPicture.width = width;
    mPicture.height = height;
    mPicture.rgba.swap(rgba);
    mTextureCurrent = false;
}

cLayerPainter::~cLayerPainter() {
    if (mProgram != 0) glDeleteProgram(mProgram);
}

bool cLayerPainter::Build() {
    if (mProgram != 0) return true;
    if (mBuildFailed) return false;
    mBuildFailed = true;
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex != 0 && fragment != 0) {
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glBindAttribLocation(program, kPositionAttribute, "aPosition");
        glBindAttribLocation(program, kTexCoordAttribute, "aTexCoord");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != 0) {
            mProgram = program;
            mPictureUniform = glGetUniformLocation(program, "uPicture");
            mBuildFailed = false;
        } else {
            std::fprintf(stderr, "mvk: the layer program does not link\n");
            glDeleteProgram(program);
        }
    }
    // The program keeps what it needs of them.
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
    return mProgram != 0;
}

void cLayerPainter::ClearToBlack(uint32_t framebuffer, sSurfaceSize drawable) {
    if (drawable.IsEmpty()) return;
    const cGlStateKeeper keeper;
    TargetWholeDrawable(framebuffer, drawable);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void cLayerPainter::Draw(cPictureLayer& layer, uint32_t framebuffer, sSurfaceSize drawable,
                         float contentScale) {
    const sLayerFrame& frame = layer.Frame();
    if (drawable.IsEmpty() || frame.width <= 0.0f || frame.height <= 0.0f) return;
    const cGlStateKeeper keeper;
    if (!Build()) return;
    const GLuint texture = layer.Texture();
    if (texture == 0) return;

    TargetWholeDrawable(framebuffer, drawable);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(mProgram);
    glUniform1i(mPictureUniform, 0);
    glBindTexture(GL_TEXTURE_2D, texture);

    // Points to pixels to clip space; y runs up in clip space.
    const float width = static_cast<float>(drawable.width);
    const float height = static_cast<float>(drawable.height);
    const float left = frame.x * contentScale / width * 2.0f - 1.0f;
    const float right = (frame.x + frame.width) * contentScale / width * 2.0f - 1.0f;
    const float top = 1.0f - frame.y * contentScale / height * 2.0f;
    const float bottom = 1.0f - (frame.y + frame.height) * contentScale / height * 2.0f;
    const std::array<GLfloat, 16> strip = {
        left, top, 0.0f, 0.0f,  right, top, 1.0f, 0.0f,
        left, bottom, 0.0f, 1.0f,  right, bottom, 1.0f, 1.0f,
    };
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    constexpr GLsizei kStride = 4 * sizeof(GLfloat);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, kStride, strip.data());
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, kStride, strip.data() + 2);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kTexCoordAttribute);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
