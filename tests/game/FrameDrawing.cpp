/*
 * Switches rasterising off for a scope and reports pixel reads that needed it.
 */
#include "tests/game/FrameDrawing.h"

#include <stdexcept>
#include <string>

cFrameDrawingScope::cFrameDrawingScope(eDrawing drawing) {
    // With a test's own table in force the addresses differ, mUndrawn stays empty and Draws() is
    // true even for kUndrawn.
    if (drawing == eDrawing::kUndrawn && &Gl() == &RealGlDispatch()) mUndrawn.emplace(UnrasterisedGlDispatch());
}

void ThrowUndrawnPixels(const char* reader) {
    throw std::logic_error(std::string(reader) +
                           ": the last frame was not drawn; a test that reads pixels asks for eDrawing::kDrawn");
}
