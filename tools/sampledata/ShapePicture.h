#pragma once
// Pictures drawn from shapes described in text, for the UI library's
// images. A source:
//
//     size 300 200                          # width height, 1 to 2048; first
//     fill 0xFF0B1220                       # the whole picture
//     gradient 0 0 0 200 0xFF0B1220 0xFF000000   # linear, from (x0 y0) to (x1 y1)
//     glow 150 100 120 0x80FCAF17           # a soft light fading out at the radius
//     rect 10 10 80 40 0xFFFFFFFF 6         # x y width height colour [corner radius]
//     circle 50 50 20 0xFFFFFFFF            # centre, radius
//     ring 50 50 20 3 0xFFFFFFFF            # centre, radius, line width
//     line 0 0 100 100 4 0xFFFFFFFF         # two ends, width; round ends
//     polygon 0xFFFFFFFF 0 0 10 0 5 8       # three corners or more (non-zero winding)
//
// Colours are 0xAARRGGBB; positions and sizes are pixels from the top-left
// corner and may have fractions. The picture starts fully transparent and
// each line paints over what is there (source over, straight alpha); shape
// edges are smoothed by 4 x 4 samples a pixel. Blank lines and everything
// after '#' are skipped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sampledata/TextureWriter.h"

// False, with the line at fault in error when one is given, on malformed
// input.
bool DrawShapePicture(std::string_view text, sTexturePicture& picture, std::string* error);

// The source drawn and written as PNG bytes.
bool ConvertShapePictureText(std::string_view text, std::vector<uint8_t>& png, std::string* error);

// The source drawn and written as an RGBA texture file (TextureWriter.h),
// for the game's own sprite pictures.
bool ConvertShapeTextureText(std::string_view text, std::vector<uint8_t>& texture, std::string* error);
