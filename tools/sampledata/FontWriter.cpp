/*
 * Turns a font's text source and its glyph art into a binary font file and a texture. ParseSource
 * has to run before ParseArt, which checks each row against the cell and inset just read.
 * ConvertFontText then gives every glyph with art a cell and makes both outputs from that one
 * numbering, so the glyph records point at the texels that are drawn. AddFontFiles and
 * WriteFontPictures each convert the sources anew, one keeping the font file and the other the
 * loose picture.
 */
#include "tools/sampledata/FontWriter.h"

#include <map>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/SourceText.h"
#include "tools/sampledata/SpriteSetWriter.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

namespace fs = std::filesystem;

// Glyph index and character code differ by this, so 'A', code 65, is glyph 33.
constexpr int32_t kFirstCode = 32;
constexpr int32_t kMaxGlyphs = 0x3FFF - kFirstCode;
constexpr int32_t kMaxArtSide = 64;

struct sFontSource {
    std::string fileName;
    std::string pictureName;
    std::string artName;
    // Zero stands for a line not seen. The parser takes nothing below 1 for texture, cell and
    // scale, so zero cannot come from the text; an inset of 0 is an ordinary value.
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t cellWidth = 0, cellHeight = 0;
    int32_t insetX = 0, insetY = 0;
    int32_t scale = 0;
};

// A glyph without rows still counts as art: it keeps its own advance and takes a cell, which stays
// blank.
struct sArtGlyph {
    int32_t advance = 0;
    std::vector<std::string> rows;
    int32_t copyOf = -1;  // glyph index drawn instead
};

struct sArt {
    int32_t defaultAdvance = 0;
    // The order matters: the last key gives the glyph count, and cells are handed out by rising
    // index.
    std::map<int32_t, sArtGlyph> glyphs;  // by glyph index
};

bool Fail(std::string* error, const std::string& where, const std::string& what) {
    SetError(error, where + what);
    return false;
}

// One character, or "i<n>" for glyph index n.
bool ParseKey(std::string_view word, int32_t& index) {
    // The length decides first, so "i" alone is the letter, index 73, while "i7" is glyph 7. A
    // space or '#' cannot stand as a word in these texts and has to be written i0 or i3.
    if (word.size() == 1) {
        index = static_cast<unsigned char>(word[0]) - kFirstCode;
        return index >= 0;
    }
    return word.size() > 1 && word[0] == 'i' && ParseNumber(word.substr(1), 0, kMaxGlyphs - 1, index);
}

bool ParseSource(std::string_view text, sFontSource& source, std::string* error) {
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    while (lines.Next(words)) {
        const std::string_view key = words[0];
        const auto numbers = [&](int32_t& a, int32_t& b, int32_t low, int32_t high) {
            return words.size() == 3 && ParseNumber(words[1], low, high, a) &&
                   ParseNumber(words[2], low, high, b);
        };
        // Stays false for an unknown key as well as for bad values, so both end in the same
        // message. A repeated line replaces the earlier one.
        bool good = false;
        if ((key == "file" || key == "picture" || key == "art") && words.size() == 2) {
            std::string& name = key == "file" ? source.fileName
                                : key == "picture" ? source.pictureName
                                                   : source.artName;
            name = std::string(words[1]);
            good = true;
        } else if (key == "texture") {
            good = numbers(source.textureWidth, source.textureHeight, 1, kTextureSourceMaxSide);
        } else if (key == "cell") {
            good = numbers(source.cellWidth, source.cellHeight, 1, kMaxArtSide);
        } else if (key == "inset") {
            good = numbers(source.insetX, source.insetY, 0, kMaxArtSide);
        } else if (key == "scale") {
            good = words.size() == 2 && ParseNumber(words[1], 1, 64, source.scale);
        }
        if (!good) return Fail(error, lines.Where(), "malformed \"" + std::string(key) + "\" line");
    }
    if (source.fileName.empty() || source.artName.empty() || source.textureWidth == 0 ||
        source.cellWidth == 0 || source.scale == 0) {
        return Fail(error, "", "a font needs file, art, texture, cell and scale lines");
    }
    return true;
}

bool ParseArt(std::string_view text, const sFontSource& source, sArt& art, std::string* error) {
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    while (lines.Next(words)) {
        const std::string_view key = words[0];
        // A bad advance line is not reported here: it falls through to the glyph test, which
        // refuses it.
        if (key == "advance" && words.size() == 2 &&
            ParseNumber(words[1], 0, 255, art.defaultAdvance)) {
            continue;
        }
        int32_t first = 0, last = 0, from = 0;
        if (key == "copy" && words.size() == 4 && ParseKey(words[1], first) &&
            ParseKey(words[2], last) && ParseKey(words[3], from) && first <= last) {
            // For "copy a z A" the range is 65 to 90 and from is 33, so b, index 66, draws 34.
            // Only the index is noted, so the glyph copied may come later in the art. Copies do
            // not chain: a copy of a copy gets the blank cell.
            for (int32_t i = first; i <= last; ++i) art.glyphs[i].copyOf = from + (i - first);
            continue;
        }
        int32_t index = 0;
        sArtGlyph glyph;
        if (key != "glyph" || words.size() < 3 || !ParseKey(words[1], index) ||
            !ParseNumber(words[2], 0, 255, glyph.advance)) {
            return Fail(error, lines.Where(), "malformed art line");
        }
        // The first three words are not rows. A cell 9 high with inset 1 leaves room for 8.
        if (static_cast<int32_t>(words.size()) - 3 + source.insetY > source.cellHeight) {
            return Fail(error, lines.Where(), "more rows than the cell holds");
        }
        for (size_t w = 3; w < words.size(); ++w) {
            const std::string_view row = words[w];
            if (static_cast<int32_t>(row.size()) + source.insetX > source.cellWidth ||
                row.find_first_not_of(".X") != std::string_view::npos) {
                return Fail(error, lines.Where(), "row \"" + std::string(row) + "\" does not fit");
            }
            glyph.rows.emplace_back(row);
        }
        // Replaces the whole entry, so a glyph line after a copy of the same index undoes that
        // copy.
        art.glyphs[index] = std::move(glyph);
    }
    return true;
}

}  // namespace

bool ConvertFontText(std::string_view text, std::string_view artText, sFontOutputs& out,
                     std::string* error) {
    sFontSource source;
    sArt art;
    if (!ParseSource(text, source, error) || !ParseArt(artText, source, art, error)) return false;
    // Needed before rbegin below, which must not be read on an empty map.
    if (art.glyphs.empty()) return Fail(error, "", "the art has no glyphs");

    // Sizes are in texels from here on: a 6 by 9 cell at scale 4 is 24 by 36, and a 256 wide
    // texture holds 10 in a row.
    const int32_t cellW = source.cellWidth * source.scale;
    const int32_t cellH = source.cellHeight * source.scale;
    const int32_t perRow = source.textureWidth / cellW;
    const int32_t count = art.glyphs.rbegin()->first + 1;
    // Cell 0 is the blank one; every glyph with art takes the next.
    std::map<int32_t, int32_t> cellOf;
    for (const auto& [index, glyph] : art.glyphs) {
        // The right side is evaluated before the new entry is made, so the first glyph gets cell 1
        // and cell 0 stays free.
        if (glyph.copyOf < 0) cellOf[index] = static_cast<int32_t>(cellOf.size()) + 1;
    }
    const int32_t cells = static_cast<int32_t>(cellOf.size()) + 1;
    // perRow is tested first, as the division would fail on zero. Rows are rounded up: with 10
    // cells of height 36 in a row, 70 cells need 252 texels and fit a height of 256, but 71 need
    // 288.
    if (perRow == 0 || (cells + perRow - 1) / perRow * cellH > source.textureHeight) {
        return Fail(error, "", "the glyph cells do not fit the texture");
    }
    const auto cellX = [&](int32_t cell) { return cell % perRow * cellW; };
    const auto cellY = [&](int32_t cell) { return cell / perRow * cellH; };

    out.fileName = source.fileName;
    out.pictureName = source.pictureName;
    out.fontFile.clear();
    AppendLittleEndian(out.fontFile, static_cast<uint32_t>(count), 2);
    AppendLittleEndian(out.fontFile, static_cast<uint32_t>(cellH), 2);
    // Indexes missing from the art get a record too, because a glyph is found by its position in
    // the file.
    for (int32_t index = 0; index < count; ++index) {
        int32_t drawn = index;
        const auto found = art.glyphs.find(index);
        if (found != art.glyphs.end() && found->second.copyOf >= 0) drawn = found->second.copyOf;
        const auto cell = cellOf.find(drawn);
        const int32_t c = cell != cellOf.end() ? cell->second : 0;
        // A copy takes the advance of the glyph it draws. A glyph without a cell takes the default
        // advance and points at cell 0.
        const int32_t advance =
            cell != cellOf.end() ? art.glyphs[drawn].advance : art.defaultAdvance;
        AppendLittleEndian(out.fontFile, static_cast<uint32_t>(advance * source.scale), 2);
        AppendLittleEndian(out.fontFile, static_cast<uint32_t>(cellX(c)), 2);
        AppendLittleEndian(out.fontFile, static_cast<uint32_t>(cellY(c)), 2);
    }

    // The texture as a texture source: transparent, with ink texels.
    std::string picture = "size " + std::to_string(source.textureWidth) + " " +
                          std::to_string(source.textureHeight) + "\nformat " +
                          (source.pictureName.empty() ? "rgba" : "png") + "\nfill 0 0 0 0\n";
    for (const auto& [index, c] : cellOf) {
        const std::vector<std::string>& rows = art.glyphs[index].rows;
        for (size_t row = 0; row < rows.size(); ++row) {
            for (size_t column = 0; column < rows[row].size(); ++column) {
                if (rows[row][column] != 'X') continue;
                // In cell 1 at x 24, with inset 0 1 and scale 4, ink in column 2 of row 0 starts
                // at x 32, y 4 and fills 4 by 4 texels.
                const int32_t x0 = cellX(c) + (source.insetX + static_cast<int32_t>(column)) * source.scale;
                const int32_t y0 = cellY(c) + (source.insetY + static_cast<int32_t>(row)) * source.scale;
                for (int32_t dy = 0; dy < source.scale; ++dy) {
                    for (int32_t dx = 0; dx < source.scale; ++dx) {
                        picture += "pixel " + std::to_string(x0 + dx) + " " +
                                   std::to_string(y0 + dy) + " 255 255 255 255\n";
                    }
                }
            }
        }
    }
    // This test must match the one that chose the format line above.
    return source.pictureName.empty() ? ConvertTextureText(picture, out.texture, error)
                                      : ConvertPictureText(picture, out.texture, error);
}

bool ConvertFontSource(const fs::path& path, sFontOutputs& out, std::string* error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    sFontSource source;
    // Parsed here only to learn the art's name; ConvertFontText reads the same text again.
    if (!ParseSource(text, source, error)) {
        SetError(error, path.string() + ": " + (error != nullptr ? *error : std::string()));
        return false;
    }
    // The art lies beside its source; no other folder is reached.
    const fs::path artName = fs::path(source.artName).filename();
    std::string art;
    if (!ReadTextFile(path.parent_path() / artName, art, error)) return false;
    if (!ConvertFontText(text, art, out, error)) {
        SetError(error, path.string() + ": " + (error != nullptr ? *error : std::string()));
        return false;
    }
    return true;
}

bool AddFontFiles(const fs::path& source, std::vector<sArchiveFile>& files, std::string& error) {
    return ForEachTextSource(source / "fonts", "", error,
                             [&](const fs::path& path, const std::string&) {
                                 sFontOutputs font;
                                 if (!ConvertFontSource(path, font, &error)) return false;
                                 files.push_back({font.fileName, std::move(font.fontFile)});
                                 return true;
                             });
}

bool WriteFontPictures(const fs::path& source, const fs::path& output, std::string& error) {
    return ForEachTextSource(source / "fonts", "", error,
                             [&](const fs::path& path, const std::string&) {
                                 sFontOutputs font;
                                 if (!ConvertFontSource(path, font, &error)) return false;
                                 // A font without a loose picture is no failure, so it reports
                                 // success with nothing written.
                                 if (font.pictureName.empty()) return true;
                                 return WriteLoosePicture(
                                     output / fs::path(font.pictureName).filename(), font.texture,
                                     error);
                             });
}
