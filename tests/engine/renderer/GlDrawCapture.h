/*
 * Records what reaches GL at each draw by replacing a few entries of the dispatch table. The
 * replacements are plain functions without captured state, so they find the capture through one
 * static pointer, and one capture at a time can be in force. Binds, pointers, colours and matrices
 * are remembered as they are set, and glDrawArrays turns the remembered state into an entry of
 * draws.
 */
#pragma once
// Puts a dispatch table in force that copies what each draw is given and
// forwards every call to the table that was in force before: the position
// array's vertices, the constant colour (the colour array is off for
// untextured quads), the last matrix uploaded (the model-view, which follows
// the projection) and the texture bound. Vertices drawn from a buffer object
// are read from the copy of what was uploaded into it.

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "engine/renderer/GlDispatch.h"
#include "engine/renderer/ShaderProgram.h"

struct sCapturedDraw {
    GLenum mode = 0;
    int32_t count = 0;
    std::vector<uint8_t> vertices;
    std::array<float, 4> colour{};
    std::array<float, 16> modelView{};
    GLuint texture = 0;

    // V must be as large as the stride of the draw, since the vertices are stored back to back at
    // that stride, and i must be below count. The bytes are copied out because their storage is
    // not typed as V.
    template <class V>
    V Vertex(int32_t i) const {
        V v;
        std::memcpy(&v, vertices.data() + sizeof(V) * static_cast<size_t>(i), sizeof v);
        return v;
    }
};

class cGlDrawCapture {
public:
    // The previous table is copied before the scope puts the new one in force; taken afterwards,
    // mNext would forward each call to itself without end.
    cGlDrawCapture() : mNext(Gl()), mTable(MakeTable()), mScope(mTable) { sActive = this; }
    ~cGlDrawCapture() { sActive = nullptr; }
    cGlDrawCapture(const cGlDrawCapture&) = delete;
    cGlDrawCapture& operator=(const cGlDrawCapture&) = delete;

    std::vector<sCapturedDraw> draws;

private:
    static sGlDispatch MakeTable() {
        sGlDispatch table = Gl();
        table.glBindBuffer = [](GLenum target, GLuint name) {
            if (target == GL_ARRAY_BUFFER) sActive->mArrayBuffer = name;
            sActive->mNext.glBindBuffer(target, name);
        };
        table.glBufferData = [](GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
            // Null data reserves storage without filling it, so there is nothing to copy.
            if (target == GL_ARRAY_BUFFER && data != nullptr) {
                const auto* bytes = static_cast<const uint8_t*>(data);
                sActive->mBuffers[sActive->mArrayBuffer].assign(bytes, bytes + size);
            }
            sActive->mNext.glBufferData(target, size, data, usage);
        };
        table.glVertexAttribPointer = [](GLuint index, GLint size, GLenum type, GLboolean normalised,
                                         GLsizei stride, const void* pointer) {
            if (index == kAttribPosition) {
                const auto offset = reinterpret_cast<uintptr_t>(pointer);
                const auto buffer = sActive->mBuffers.find(sActive->mArrayBuffer);
                // With buffer 0 bound the pointer is a client address, otherwise a byte offset
                // into the bound buffer. The result points into the stored copy, so the upload has
                // to come before this call. A buffer not seen here gives null, and its draws are
                // recorded without vertices.
                sActive->mPositions = sActive->mArrayBuffer == 0 ? static_cast<const uint8_t*>(pointer)
                                      : buffer != sActive->mBuffers.end() ? buffer->second.data() + offset
                                                                          : nullptr;
                sActive->mStride = stride;
            }
            sActive->mNext.glVertexAttribPointer(index, size, type, normalised, stride, pointer);
        };
        table.glVertexAttrib4f = [](GLuint index, GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
            if (index == kAttribColor) sActive->mColour = {r, g, b, a};
            sActive->mNext.glVertexAttrib4f(index, r, g, b, a);
        };
        table.glUniformMatrix4fv = [](GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
            // The location is not looked at, so each upload replaces the one before it.
            std::memcpy(sActive->mMatrix.data(), value, sizeof sActive->mMatrix);
            sActive->mNext.glUniformMatrix4fv(location, count, transpose, value);
        };
        table.glBindTexture = [](GLenum target, GLuint name) {
            sActive->mTexture = name;
            sActive->mNext.glBindTexture(target, name);
        };
        table.glDrawArrays = [](GLenum mode, GLint first, GLsizei count) {
            sCapturedDraw draw;
            draw.mode = mode;
            draw.count = count;
            if (sActive->mPositions != nullptr) {
                const uint8_t* from = sActive->mPositions + static_cast<size_t>(first) * sActive->mStride;
                draw.vertices.assign(from, from + static_cast<size_t>(count) * sActive->mStride);
            }
            draw.colour = sActive->mColour;
            draw.modelView = sActive->mMatrix;
            draw.texture = sActive->mTexture;
            sActive->draws.push_back(std::move(draw));
            sActive->mNext.glDrawArrays(mode, first, count);
        };
        return table;
    }

    static inline cGlDrawCapture* sActive = nullptr;

    sGlDispatch mNext;
    sGlDispatch mTable;
    // What each buffer made while the capture is in force was given.
    std::map<GLuint, std::vector<uint8_t>> mBuffers;
    GLuint mArrayBuffer = 0;
    const uint8_t* mPositions = nullptr;
    GLsizei mStride = 0;
    std::array<float, 4> mColour{};
    std::array<float, 16> mMatrix{};
    GLuint mTexture = 0;
    // Declared last, so it is built once mNext and mTable are filled and destroyed before they
    // are.
    cGlDispatchScope mScope;
};
