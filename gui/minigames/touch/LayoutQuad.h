#pragma once
// A textured quad that a mini-game draws itself over the 1024 x 768 layout
// (y upwards, texture coordinates in 2048ths), in white through a
// projection of its own; the depth test is left at always afterwards and
// both matrices as they were.

#include <array>

#include "engine/renderer/GlVertex.h"

class cTexture;

namespace Gui {

void DrawLayoutQuad(const cTexture& texture, const std::array<cGlVtx2dPT, 4>& quad);

}  // namespace Gui
