#pragma once
// The sample data's 2D art: sprite-set files, effect sprite sheets and loose
// PNG pictures, from readable sources.
//
// A sprite set (written as "SS_<name>.bin": a 32-bit frame count, then 16
// bytes a frame) from lines of
//
//     frame 0 32 0 8 8 16 16   # texture number, u, v, pivot x, pivot y, width, height
//
// where the texture number indexes the sprite texture table (entry n + 1)
// and width and height are in texels, 1 or more (stored minus one).
//
// An effect sprite sheet (a block of the resident resources) from
//
//     size 212                 # the block's bytes: 4 + 8 a frame, exactly
//     texture 4                # the sheet's texture resource id
//     frame 0 0 16 16          # left, top, width, height in texels
//
// A loose picture is a texture source (see TextureWriter.h) of format "png";
// the picture is the texture file's data. A picture whose first line is the
// word "shapes" is drawn instead from the shapes of the lines after it
// (ShapePicture.h), written as a PNG.
//
// Blank lines and everything after '#' are skipped.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sampledata/ArchiveWriter.h"

// False, with the line at fault in error when one is given, on malformed
// input.
bool ConvertSpriteSetText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
bool ConvertEffectSheetText(std::string_view text, std::vector<uint8_t>& out, std::string* error);
bool ConvertPictureText(std::string_view text, std::vector<uint8_t>& out, std::string* error);

// Every <source>/sprites/SS_<name>.txt as the archive file "SS_<name>.bin".
bool AddSpriteSetFiles(const std::filesystem::path& source, std::vector<sArchiveFile>& files,
                       std::string& error);
// Writes a picture's bytes as a loose file; false, with the error, when the
// file cannot be written.
bool WriteLoosePicture(const std::filesystem::path& target, const std::vector<uint8_t>& png,
                       std::string& error);
// Every <source>/sprites/pictures/<name>.txt as the loose file
// <output>/<name>.png.
bool WriteLoosePictures(const std::filesystem::path& source, const std::filesystem::path& output,
                        std::string& error);
