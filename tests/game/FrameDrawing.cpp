#include "tests/game/FrameDrawing.h"

#include <stdexcept>
#include <string>

namespace {

const sGlDispatch& UndrawnGl() {
    static const sGlDispatch table = [] {
        sGlDispatch gl = RealGlDispatch();
        gl.glClear = [](GLbitfield) {};
        gl.glDrawArrays = [](GLenum, GLint, GLsizei) {};
        return gl;
    }();
    return table;
}

}  // namespace

cFrameDrawingScope::cFrameDrawingScope(eDrawing drawing) {
    if (drawing == eDrawing::kUndrawn && &Gl() == &RealGlDispatch()) mUndrawn.emplace(UndrawnGl());
}

void ThrowUndrawnPixels(const char* reader) {
    throw std::logic_error(std::string(reader) +
                           ": the last frame was not drawn; a test that reads pixels asks for eDrawing::kDrawn");
}
