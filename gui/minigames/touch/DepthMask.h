#pragma once
// A depth mask for a mini-game's screen: a quad written into the depth
// buffer alone, after which the layers drawn next show only inside it (the
// opening of a bin, the gap between gate halves). The state it leaves: the
// depth test on, colour writes on, depth writes off, depth function equal.
// Game thread only, inside the PDA's drawing hooks.

#include <array>

#include "engine/renderer/GlVertex.h"

namespace Gui {

// The quad in strip order, in screen positions; its colour is not drawn.
void WriteDepthMask(const std::array<cGlVtx2dPC, 4>& strip);

}  // namespace Gui
