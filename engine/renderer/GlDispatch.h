#pragma once
// The one door through which the renderer reaches OpenGL ES 2.0.
//
// Every GL entry point the renderer uses is a function pointer in one table;
// the table in force starts as the real GL functions. A test can put a table
// of its own in force (to record calls and forward them) for the life of a
// cGlDispatchScope.

#include <GLES2/gl2.h>

// The entry points of the table, one X(name) each.
#define MVK_GL_DISPATCH_FUNCTIONS(X) \
    X(glActiveTexture)               \
    X(glAttachShader)                \
    X(glBindAttribLocation)          \
    X(glBindBuffer)                  \
    X(glBindFramebuffer)             \
    X(glBindRenderbuffer)            \
    X(glBindTexture)                 \
    X(glBufferData)                  \
    X(glBlendEquation)               \
    X(glBlendFunc)                   \
    X(glCheckFramebufferStatus)      \
    X(glClear)                       \
    X(glClearColor)                  \
    X(glColorMask)                   \
    X(glCompileShader)               \
    X(glCompressedTexImage2D)        \
    X(glCreateProgram)               \
    X(glCreateShader)                \
    X(glCullFace)                    \
    X(glDeleteBuffers)               \
    X(glDeleteFramebuffers)          \
    X(glDeleteProgram)               \
    X(glDeleteRenderbuffers)         \
    X(glDeleteShader)                \
    X(glDeleteTextures)              \
    X(glDepthFunc)                   \
    X(glDepthMask)                   \
    X(glDisable)                     \
    X(glDisableVertexAttribArray)    \
    X(glDrawArrays)                  \
    X(glEnable)                      \
    X(glEnableVertexAttribArray)     \
    X(glFramebufferRenderbuffer)     \
    X(glFramebufferTexture2D)        \
    X(glGenBuffers)                  \
    X(glGenFramebuffers)             \
    X(glGenRenderbuffers)            \
    X(glGetIntegerv)                 \
    X(glGetProgramInfoLog)           \
    X(glGetProgramiv)                \
    X(glGetShaderInfoLog)            \
    X(glGetShaderiv)                 \
    X(glGetString)                   \
    X(glGetUniformLocation)          \
    X(glLineWidth)                   \
    X(glLinkProgram)                 \
    X(glRenderbufferStorage)         \
    X(glScissor)                     \
    X(glShaderSource)                \
    X(glTexImage2D)                  \
    X(glTexParameteri)               \
    X(glUniform1i)                   \
    X(glUniform3fv)                  \
    X(glUniform4fv)                  \
    X(glUniformMatrix3fv)            \
    X(glUniformMatrix4fv)            \
    X(glUseProgram)                  \
    X(glVertexAttrib2f)              \
    X(glVertexAttrib3f)              \
    X(glVertexAttrib4f)              \
    X(glVertexAttribPointer)         \
    X(glViewport)

struct sGlDispatch {
#define MVK_GL_DISPATCH_MEMBER(name) decltype(&::name) name;
    MVK_GL_DISPATCH_FUNCTIONS(MVK_GL_DISPATCH_MEMBER)
#undef MVK_GL_DISPATCH_MEMBER
};

// The table now in force.
const sGlDispatch& Gl();
// The table of the real GL functions.
const sGlDispatch& RealGlDispatch();
// The real GL functions but for the two that rasterise (glClear and
// glDrawArrays), which do nothing: a frame run on it sets every state and
// uploads everything as drawn, and leaves the pixels alone. For frames that
// nobody sees.
const sGlDispatch& UnrasterisedGlDispatch();

// Puts a table in force while alive and restores the previous one after.
// The table must outlive the scope.
class cGlDispatchScope {
public:
    explicit cGlDispatchScope(const sGlDispatch& table);
    ~cGlDispatchScope();
    cGlDispatchScope(const cGlDispatchScope&) = delete;
    cGlDispatchScope& operator=(const cGlDispatchScope&) = delete;

private:
    const sGlDispatch* mPrevious;
};
