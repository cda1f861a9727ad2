/*
 * Reads a fixed set of GL state in the constructor and writes it back in the destructor, so the
 * guard's scope brackets the drawing. The same GL context must be current at both ends.
 * Construction resets nothing to defaults; its one lasting change is that texture unit 0 becomes
 * active. The order of the calls matters where one piece of GL state decides what another call
 * reads or writes, as with the active unit and the array buffer.
 */
#include "platform/host/vellum/paint/GlStateGuard.h"

cGlStateGuard::cGlStateGuard() {
    glGetIntegerv(GL_CURRENT_PROGRAM, &mProgram);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &mArrayBuffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &mElementBuffer);
    // Read before the switch to unit 0, or the host's active unit would be lost. The switch is
    // needed because the texture binding query answers for the active unit: with unit 3 active, it
    // would return unit 3's texture.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &mActiveTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &mTexture0);
    glGetIntegerv(GL_VIEWPORT, mViewport.data());
    glGetIntegerv(GL_SCISSOR_BOX, mScissorBox.data());
    mScissorTest = glIsEnabled(GL_SCISSOR_TEST);
    mBlend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC_RGB, &mBlendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &mBlendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &mBlendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &mBlendDstAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &mBlendEquationRgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &mBlendEquationAlpha);
    mDepthTest = glIsEnabled(GL_DEPTH_TEST);
    mStencilTest = glIsEnabled(GL_STENCIL_TEST);
    mCullFace = glIsEnabled(GL_CULL_FACE);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mDepthMask);
    glGetBooleanv(GL_COLOR_WRITEMASK, mColorMask.data());
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &mUnpackAlignment);
    // Covers attributes 0 to 6; those from 7 up are neither saved nor restored. Each attribute
    // remembers its own buffer, separate from the general GL_ARRAY_BUFFER binding saved above.
    for (GLuint i = 0; i < kAttributeCount; ++i) {
        sAttribute& a = mAttributes[i];
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.enabled);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.type);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &a.normalized);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
        glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &a.buffer);
        glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &a.pointer);
    }
}

namespace {

void SetEnabled(GLenum capability, GLboolean enabled) {
    if (enabled) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

}  // namespace

cGlStateGuard::~cGlStateGuard() {
    for (GLuint i = 0; i < kAttributeCount; ++i) {
        const sAttribute& a = mAttributes[i];
        // glVertexAttribPointer ties the attribute to whichever buffer is bound at that moment, so
        // the attribute's own buffer has to be bound first. The saved pointer is an offset into
        // that buffer, or a client memory address when the buffer is 0.
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(a.buffer));
        glVertexAttribPointer(i, a.size, static_cast<GLenum>(a.type), static_cast<GLboolean>(a.normalized),
                              a.stride, a.pointer);
        if (a.enabled) {
            glEnableVertexAttribArray(i);
        } else {
            glDisableVertexAttribArray(i);
        }
    }
    glUseProgram(static_cast<GLuint>(mProgram));
    // Must follow the loop, which leaves the last attribute's buffer bound. If attribute 6 used
    // buffer 5 and the host had buffer 9 bound, 5 is bound here until this call brings back 9.
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(mArrayBuffer));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(mElementBuffer));
    // Unit 0 is selected again because the drawing may have left another unit active; the host's
    // unit is restored only after the texture is bound.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(mTexture0));
    glActiveTexture(static_cast<GLenum>(mActiveTexture));
    glViewport(mViewport[0], mViewport[1], mViewport[2], mViewport[3]);
    glScissor(mScissorBox[0], mScissorBox[1], mScissorBox[2], mScissorBox[3]);
    SetEnabled(GL_SCISSOR_TEST, mScissorTest);
    SetEnabled(GL_BLEND, mBlend);
    // Colour and alpha factors are saved and restored separately, since the host may have set them
    // to different values.
    glBlendFuncSeparate(static_cast<GLenum>(mBlendSrcRgb), static_cast<GLenum>(mBlendDstRgb),
                        static_cast<GLenum>(mBlendSrcAlpha), static_cast<GLenum>(mBlendDstAlpha));
    glBlendEquationSeparate(static_cast<GLenum>(mBlendEquationRgb), static_cast<GLenum>(mBlendEquationAlpha));
    SetEnabled(GL_DEPTH_TEST, mDepthTest);
    SetEnabled(GL_STENCIL_TEST, mStencilTest);
    SetEnabled(GL_CULL_FACE, mCullFace);
    glDepthMask(mDepthMask);
    glColorMask(mColorMask[0], mColorMask[1], mColorMask[2], mColorMask[3]);
    // Governs how rows are read in later texture uploads, so a leftover value could skew the
    // host's images.
    glPixelStorei(GL_UNPACK_ALIGNMENT, mUnpackAlignment);
}
