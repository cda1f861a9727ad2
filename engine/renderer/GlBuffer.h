#pragma once
// Static vertex data drawn from a GL buffer object: the bytes are uploaded
// once, at the first draw that asks for them, instead of being copied out of
// client memory by the driver at every draw.
//
// The buffer holds a copy. Its owner's bytes may move (the resource heap
// compacts) without any fix-up here, as long as what they say does not
// change; the owner releases the buffer when it gives its bytes back.
//
// Names belong to the GL context they were made in. A context made anew
// starts with none of them, so ForgetGlVertexBuffers drops every name
// without deleting it, and each buffer is made again from its owner's bytes
// at its next draw.

#include <cstdint>
#include <span>

class cGlVertexBuffer {
public:
    cGlVertexBuffer() = default;
    ~cGlVertexBuffer() { Release(); }
    cGlVertexBuffer(const cGlVertexBuffer&) = delete;
    cGlVertexBuffer& operator=(const cGlVertexBuffer&) = delete;

    // The buffer's name, made from bytes when there is none yet. 0 when
    // there are no bytes or GL gave no name: the caller then draws from its
    // client bytes as before.
    uint32_t Ensure(std::span<const uint8_t> bytes);
    uint32_t Name() const { return mName; }
    // Deletes the buffer (with the context it was made in); the next Ensure
    // makes it again.
    void Release();

private:
    friend void ForgetGlVertexBuffers();
    friend uint32_t LiveGlVertexBufferCount();

    void Link();
    void Unlink();

    uint32_t mName = 0;
    // The buffers that hold a name, so that a new context can forget them.
    cGlVertexBuffer* mPrevious = nullptr;
    cGlVertexBuffer* mNext = nullptr;
};

// The GL context the buffers were made in is gone: their names are dropped
// unused, never deleted (in a new context they may name someone else's).
void ForgetGlVertexBuffers();
// Buffers that hold a name now.
uint32_t LiveGlVertexBufferCount();
