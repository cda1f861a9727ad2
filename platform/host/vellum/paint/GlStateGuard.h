#pragma once
// Saves the GL state that the painter touches and puts it back when it
// ends, so the host's renderer, which caches its GL state, finds everything
// as it left it: program, buffers, the texture on unit 0 and the active
// unit, viewport, scissor, blending, depth, stencil and culling switches,
// write masks, unpack alignment and the vertex attribute arrays the painter
// uses.

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>

class cGlStateGuard {
public:
    static constexpr GLuint kAttributeCount = 7;

    cGlStateGuard();
    ~cGlStateGuard();
    cGlStateGuard(const cGlStateGuard&) = delete;
    cGlStateGuard& operator=(const cGlStateGuard&) = delete;

private:
    struct sAttribute {
        GLint enabled = 0;
        GLint size = 4;
        GLint type = GL_FLOAT;
        GLint normalized = 0;
        GLint stride = 0;
        GLint buffer = 0;
        void* pointer = nullptr;
    };

    GLint mProgram = 0;
    GLint mArrayBuffer = 0;
    GLint mElementBuffer = 0;
    GLint mActiveTexture = GL_TEXTURE0;
    GLint mTexture0 = 0;
    std::array<GLint, 4> mViewport{};
    std::array<GLint, 4> mScissorBox{};
    GLboolean mScissorTest = GL_FALSE;
    GLboolean mBlend = GL_FALSE;
    GLint mBlendSrcRgb = GL_ONE;
    GLint mBlendDstRgb = GL_ZERO;
    GLint mBlendSrcAlpha = GL_ONE;
    GLint mBlendDstAlpha = GL_ZERO;
    GLint mBlendEquationRgb = GL_FUNC_ADD;
    GLint mBlendEquationAlpha = GL_FUNC_ADD;
    GLboolean mDepthTest = GL_FALSE;
    GLboolean mStencilTest = GL_FALSE;
    GLboolean mCullFace = GL_FALSE;
    GLboolean mDepthMask = GL_TRUE;
    std::array<GLboolean, 4> mColorMask{GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLint mUnpackAlignment = 4;
    std::array<sAttribute, kAttributeCount> mAttributes{};
};
