/*
 * Uploads vertex bytes once and hands out the buffer's name for as long as the context count it
 * was stamped with is the current one.
 */
#include "engine/renderer/GlBuffer.h"

#include "engine/renderer/GlDispatch.h"

namespace {

// Starts at 1, so a new buffer, stamped 0, has no name.
uint32_t gGeneration = 1;
uint32_t gLive = 0;

}  // namespace

uint32_t cGlVertexBuffer::Name() const { return mGeneration == gGeneration ? mName : 0; }

uint32_t cGlVertexBuffer::Ensure(std::span<const uint8_t> bytes) {
    if (Name() != 0 || bytes.empty()) return Name();
    const sGlDispatch& gl = Gl();
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    if (name == 0) return 0;
    gl.glBindBuffer(GL_ARRAY_BUFFER, name);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_STATIC_DRAW);
    // Every draw binds the array buffer it reads, so no binding is put back.
    mName = name;
    mGeneration = gGeneration;
    ++gLive;
    return mName;
}

void cGlVertexBuffer::Release() {
    // Taken through Name(), so a name from an earlier context reads 0 and is not deleted.
    const GLuint name = Name();
    mName = 0;
    if (name == 0) return;
    Gl().glDeleteBuffers(1, &name);
    --gLive;
}

void ForgetGlVertexBuffers() {
    ++gGeneration;
    gLive = 0;
}

uint32_t LiveGlVertexBufferCount() { return gLive; }
