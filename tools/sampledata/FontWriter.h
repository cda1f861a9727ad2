#pragma once
// Bitmap fonts for the sample data: a font file (".bin": u16 glyph count N,
// u16 cell height in texels, then N 6-byte glyphs of u16 advance, x, y of
// the cell's top-left texel; glyph g draws code g + 32) and its texture,
// both made from a readable source:
//
//     file Osaka_30x30.bin         # the font file's name in the archive
//     picture Osaka_30x30.png      # optional: the texture is a loose PNG
//     art letters.art              # the glyph art, beside the source
//     texture 256 256              # texture width and height in texels
//     cell 6 9                     # a glyph's cell in art pixels
//     inset 0 1                    # where the art starts in its cell
//     scale 4                      # texels per art pixel
//
// The art file holds
//
//     advance 6                    # advance of glyphs without art
//     glyph A 6 .XXX. X...X ...    # key, advance, rows from the top
//     copy a z A                   # codes a..z drawn as A..Z
//
// where a key is one character (its code) or "i<n>" (glyph index n), 'X'
// is ink and '.' blank, and advances are in art pixels. Glyphs run from
// index 0 to the highest one named; glyphs without art share a blank cell.
// The texture is opaque white ink on transparent texels, as RGBA bytes in
// the package or as a PNG picture.
//
// Blank lines and everything after '#' are skipped.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sampledata/ArchiveWriter.h"

struct sFontOutputs {
    std::string fileName;
    std::vector<uint8_t> fontFile;
    std::string pictureName;          // empty when the texture is a package resource
    std::vector<uint8_t> texture;     // a texture file, or the PNG of a picture
};

// False, with the line at fault in error when one is given, on malformed
// input or art that does not fit its cell or texture.
bool ConvertFontText(std::string_view text, std::string_view art, sFontOutputs& out,
                     std::string* error);
// The same from a source file, its art file read from beside it.
bool ConvertFontSource(const std::filesystem::path& path, sFontOutputs& out, std::string* error);

// Every <source>/fonts/<name>.txt: its font file into the archive's files.
bool AddFontFiles(const std::filesystem::path& source, std::vector<sArchiveFile>& files,
                  std::string& error);
// Every font whose texture is a picture: <output>/<picture>.
bool WriteFontPictures(const std::filesystem::path& source, const std::filesystem::path& output,
                       std::string& error);
