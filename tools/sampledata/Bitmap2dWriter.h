#pragma once
// The 2D layer's palettes (".pal") and bitmaps (".raw") from text sources.
//
// Palette source: lines "<entry> <r> <g> <b>", entry 0 to 255 and 5-bit
// channels, giving the 16-bit colour r | g << 5 | b << 10; entries not listed
// are 0. The file is the 256 colours, little-endian, entry 0 first.
//
// Bitmap source: "size <width> <height>", then "colour <c> <r> <g> <b> <a>"
// lines that name a one-character pixel c, then one "row <pixels>" line per
// row from the top, a character per pixel. The file is the R, G, B, A bytes
// of every pixel, rows from the top, with no header.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// False, with the reason (and line) in error when given, for a malformed
// source.
bool ConvertPaletteText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
bool ConvertBitmapText(std::string_view text, std::vector<uint8_t>& out, std::string* error);

// The source of the file named outputName (".pal" or ".raw").
bool ConvertBitmap2dSource(std::string_view outputName, std::string_view text,
                           std::vector<uint8_t>& out, std::string* error);
