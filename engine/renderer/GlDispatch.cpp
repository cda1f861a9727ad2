/*
 * Holds the GL function tables and a pointer to the one in force, which a scope object swaps and
 * puts back.
 */
#include "engine/renderer/GlDispatch.h"

namespace {

constexpr sGlDispatch kRealGl = {
#define MVK_GL_DISPATCH_REAL(name) &::name,
    MVK_GL_DISPATCH_FUNCTIONS(MVK_GL_DISPATCH_REAL)
#undef MVK_GL_DISPATCH_REAL
};

// Copied from the real table, so only the two replaced entries differ.
constexpr sGlDispatch kUnrasterisedGl = [] {
    sGlDispatch gl = kRealGl;
    gl.glClear = [](GLbitfield) {};
    gl.glDrawArrays = [](GLenum, GLint, GLsizei) {};
    return gl;
}();

const sGlDispatch* gCurrent = &kRealGl;

}  // namespace

const sGlDispatch& Gl() { return *gCurrent; }

const sGlDispatch& RealGlDispatch() { return kRealGl; }

const sGlDispatch& UnrasterisedGlDispatch() { return kUnrasterisedGl; }

cGlDispatchScope::cGlDispatchScope(const sGlDispatch& table) : mPrevious(gCurrent) {
    gCurrent = &table;
}

// Nested scopes must end in reverse order of creation.
cGlDispatchScope::~cGlDispatchScope() { gCurrent = mPrevious; }
