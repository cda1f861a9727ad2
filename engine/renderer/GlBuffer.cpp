#include "engine/renderer/GlBuffer.h"

#include "engine/renderer/GlDispatch.h"

namespace {

cGlVertexBuffer* gFirst = nullptr;

}  // namespace

uint32_t cGlVertexBuffer::Ensure(std::span<const uint8_t> bytes) {
    if (mName != 0 || bytes.empty()) return mName;
    const sGlDispatch& gl = Gl();
    GLuint name = 0;
    gl.glGenBuffers(1, &name);
    if (name == 0) return 0;
    gl.glBindBuffer(GL_ARRAY_BUFFER, name);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_STATIC_DRAW);
    // Every draw binds the array buffer it reads, so no binding is put back.
    mName = name;
    Link();
    return mName;
}

void cGlVertexBuffer::Release() {
    if (mName == 0) return;
    const GLuint name = mName;
    Gl().glDeleteBuffers(1, &name);
    mName = 0;
    Unlink();
}

void cGlVertexBuffer::Link() {
    mPrevious = nullptr;
    mNext = gFirst;
    if (gFirst != nullptr) gFirst->mPrevious = this;
    gFirst = this;
}

void cGlVertexBuffer::Unlink() {
    if (mPrevious != nullptr) {
        mPrevious->mNext = mNext;
    } else {
        gFirst = mNext;
    }
    if (mNext != nullptr) mNext->mPrevious = mPrevious;
    mPrevious = mNext = nullptr;
}

void ForgetGlVertexBuffers() {
    for (cGlVertexBuffer* buffer = gFirst; buffer != nullptr;) {
        cGlVertexBuffer* next = buffer->mNext;
        buffer->mName = 0;
        buffer->mPrevious = buffer->mNext = nullptr;
        buffer = next;
    }
    gFirst = nullptr;
}

uint32_t LiveGlVertexBufferCount() {
    uint32_t count = 0;
    for (const cGlVertexBuffer* buffer = gFirst; buffer != nullptr; buffer = buffer->mNext) ++count;
    return count;
}
