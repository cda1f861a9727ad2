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
    // 0 while there is none in the current context.
    uint32_t Name() const;
    // Deletes the buffer (with the context it was made in); the next Ensure
    // makes it again.
    void Release();

private:
    uint32_t mName = 0;
    // The context the name belongs to, counted by ForgetGlVertexBuffers. A
    // count rather than a list of buffers: an owner whose storage is dropped
    // whole (a pool made anew) leaves nothing behind to walk.
    uint32_t mGeneration = 0;
};

// The GL context the buffers were made in is gone: their names are dropped
// unused, never deleted (in a new context they may name someone else's).
void ForgetGlVertexBuffers();
// Buffers made in the current context and not released.
uint32_t LiveGlVertexBufferCount();
