#pragma once
// Font files for the font and text tests, written out by offset from the
// font file layout (u16 count, u16 cell height, then 6 bytes a glyph:
// advance, x, y), and the archive that serves them to LoadFont.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/foundation/RomArchive.h"
#include "engine/renderer/Fonts.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace font_test {

struct sGlyph {
    uint16_t advance, x, y;
};

using record_bytes::Put16;

// Texts written as UTF-16 literals, passed as game text units.
using tText = std::u16string;
inline const uint16_t* Units(const tText& text) {
    return reinterpret_cast<const uint16_t*>(text.c_str());
}

// count glyph records, glyph g from glyph(g).
inline std::vector<uint8_t> FontFile(uint16_t count, uint16_t cellHeight,
                                     const std::function<sGlyph(uint16_t)>& glyph) {
    std::vector<uint8_t> bytes(4 + 6 * size_t{count});
    Put16(bytes, 0, count);
    Put16(bytes, 2, cellHeight);
    for (uint16_t g = 0; g < count; ++g) {
        const sGlyph record = glyph(g);
        Put16(bytes, 4 + 6 * size_t{g}, record.advance);
        Put16(bytes, 6 + 6 * size_t{g}, record.x);
        Put16(bytes, 8 + 6 * size_t{g}, record.y);
    }
    return bytes;
}

// The game's archive over these files in the folder.
inline void WriteFontArchive(const std::filesystem::path& folder,
                             const std::vector<sArchiveFile>& files) {
    std::string error;
    if (!WriteRomArchive(folder, files, &error)) ADD_FAILURE() << error;
    RomArchive().InitWithoutResourceManager();
}

// Fonts unloaded, the text state and language as at start.
inline void ResetFontState() {
    for (int32_t font = 0; font < kFontCount; ++font) UnloadFont(font);
    TextState() = sTextState{};
    Game().SetLanguageId(cGame::kLanguageEnglish);
}

// The game's archive over these files, for the life of the object; the
// language, the text state and fonts are put back afterwards.
class cFontArchive {
public:
    explicit cFontArchive(const std::vector<sArchiveFile>& files) {
        WriteFontArchive(mFolders.Bundle(), files);
    }
    ~cFontArchive() {
        ResetFontState();
        RomArchive().InitWithoutResourceManager();
    }
    cFontArchive(const cFontArchive&) = delete;
    cFontArchive& operator=(const cFontArchive&) = delete;

    const cTestFolders& Folders() const { return mFolders; }

private:
    cTestFolders mFolders;
};

// The grid font: 96 glyphs (codes 32 to 127), glyph g in the 16 x 8 cell at
// (16 (g % 8), 8 (g / 8)) of a 128 x 128 texture, 12 texels wide. Every
// glyph but the space has its cell's left texel column opaque white, so a
// drawn glyph shows as one lit column at its left edge.
constexpr uint16_t kGridGlyphs = 96;
constexpr uint16_t kGridCellHeight = 8;
constexpr uint16_t kGridAdvance = 12;
constexpr uint16_t kGridTextureSide = 128;

inline uint16_t GridCellX(uint16_t g) { return uint16_t(16 * (g % 8)); }
inline uint16_t GridCellY(uint16_t g) { return uint16_t(8 * (g / 8)); }

inline std::vector<uint8_t> GridFontFile(uint16_t count = kGridGlyphs) {
    return FontFile(count, kGridCellHeight, [](uint16_t g) {
        return sGlyph{kGridAdvance, GridCellX(g % kGridGlyphs), GridCellY(g % kGridGlyphs)};
    });
}

// The texture resource: 12-byte header (width, height, GL_RGBA, 0, size),
// then RGBA rows from the top.
inline std::vector<uint8_t> GridFontTexture() {
    constexpr uint32_t side = kGridTextureSide;
    std::vector<uint8_t> bytes(12 + side * side * 4, 0);
    Put16(bytes, 0, side);
    Put16(bytes, 2, side);
    Put16(bytes, 4, 0x1908);  // GL_RGBA
    record_bytes::Put32(bytes, 8, side * side * 4);
    for (uint16_t g = 1; g < kGridGlyphs; ++g) {
        for (uint32_t row = 0; row < kGridCellHeight; ++row) {
            const size_t at = 12 + ((GridCellY(g) + row) * side + GridCellX(g)) * 4;
            for (size_t c = 0; c < 4; ++c) bytes[at + c] = 255;
        }
    }
    return bytes;
}

}  // namespace font_test
