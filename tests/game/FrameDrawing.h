#pragma once
// Whether the frames a test runs rasterise. Undrawn, a frame still runs
// whole (the cameras, the world's render lists, the collision pass and the
// physics step inside the render step, every GL call that sets state or
// uploads); only the GL calls that rasterise (glClear, glDrawArrays) do
// nothing, which is where the software renderer spends most of a frame.
// Nothing in the world reads pixels back, so the world is the same drawn or
// not; a test that reads pixels asks for drawing.

#include <cstdint>
#include <optional>

#include "engine/renderer/GlDispatch.h"

enum class eDrawing : uint8_t { kDrawn, kUndrawn };

// The frames run while alive draw as asked. Undrawn, the real GL but for the
// calls that rasterise is in force. A table a test put in force itself (a
// recorder) stays in force: that test looks at what is drawn.
class cFrameDrawingScope {
public:
    explicit cFrameDrawingScope(eDrawing drawing);
    cFrameDrawingScope(const cFrameDrawingScope&) = delete;
    cFrameDrawingScope& operator=(const cFrameDrawingScope&) = delete;

    // Whether the frames run in this scope rasterise.
    bool Draws() const { return !mUndrawn.has_value(); }

private:
    std::optional<cGlDispatchScope> mUndrawn;
};

// A read of the pixels of an undrawn frame is the test's mistake: a
// std::logic_error that names the reader and says what to ask for.
[[noreturn]] void ThrowUndrawnPixels(const char* reader);
