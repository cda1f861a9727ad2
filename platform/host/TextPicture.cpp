/*
 * Draws centred, word-wrapped text into an RGBA picture, using fontconfig to rank fonts and
 * FreeType to render glyphs. Create builds the ranked list and settles on a primary face; Draw
 * then picks a face for each character, breaks the text into lines, and renders them. The font
 * state is shared between calls and changes while drawing, since faces load, change size and are
 * remembered per character as needed. Two decoders turn UTF-16 and UTF-8 into the code points that
 * Draw takes.
 */
#include "platform/host/TextPicture.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// 26.6 fixed point to whole pixels.
int32_t Pixels(FT_Pos value) { return static_cast<int32_t>((value + 32) >> 6); }

}  // namespace

// The fonts in the order fontconfig ranks them for the family, each loaded
// on first use, and which of them draws each character met so far.
struct cTextPainter::sFonts {
    // One ranked font. A failed load sets broken, so the file is not tried again; pixelSize is the
    // size last set on the face, 0 before the first.
    struct sFace {
        std::string file;
        int index = 0;
        const FcCharSet* charset = nullptr;  // owned by the font set
        FT_Face face = nullptr;
        bool broken = false;
        FT_UInt pixelSize = 0;
    };

    ~sFonts() {
        // Faces go before the library that owns them; closing the library first would leave these
        // pointers dangling.
        for (sFace& entry : faces) {
            if (entry.face != nullptr) FT_Done_Face(entry.face);
        }
        if (library != nullptr) FT_Done_FreeType(library);
        if (set != nullptr) FcFontSetDestroy(set);
        if (config != nullptr) FcConfigDestroy(config);
    }

    // The loaded face at the position, or null when it does not load.
    FT_Face Load(size_t position) {
        sFace& entry = faces[position];
        if (entry.face == nullptr && !entry.broken) {
            entry.broken = FT_New_Face(library, entry.file.c_str(), entry.index, &entry.face) != 0;
            if (entry.broken) entry.face = nullptr;
        }
        return entry.face;
    }

    // The position of the face that draws the character: the first that has
    // it, else the primary face.
    size_t FaceFor(char32_t character) {
        // Answers are kept for characters without a matching font too, so the search through the
        // ranking runs once per character.
        if (const auto known = faceOf.find(character); known != faceOf.end()) return known->second;
        size_t chosen = primary;
        for (size_t position = 0; position < faces.size(); ++position) {
            const sFace& entry = faces[position];
            // The character set is known from fontconfig, so a font file is opened only if it
            // claims to have the character.
            if (entry.broken || entry.charset == nullptr || FcCharSetHasChar(entry.charset, character) == FcFalse) {
                continue;
            }
            if (Load(position) != nullptr) {
                chosen = position;
                break;
            }
        }
        faceOf.emplace(character, chosen);
        return chosen;
    }

    // The face sized for drawing.
    FT_Face Sized(size_t position, FT_UInt pixelSize) {
        sFace& entry = faces[position];
        // The face must already be loaded. That holds for results of FaceFor and for primary,
        // which Create has loaded.
        if (entry.pixelSize != pixelSize) {
            FT_Set_Pixel_Sizes(entry.face, 0, pixelSize);
            entry.pixelSize = pixelSize;
        }
        return entry.face;
    }

    FT_Library library = nullptr;
    // A configuration of its own, given back whole with the painter
    // (fontconfig's process-wide one is never freed).
    FcConfig* config = nullptr;
    FcFontSet* set = nullptr;
    std::vector<sFace> faces;
    size_t primary = 0;
    std::unordered_map<char32_t, size_t> faceOf;
};

std::unique_ptr<cTextPainter> cTextPainter::Create(std::string_view family, bool bold, std::string& error) {
    auto fonts = std::make_unique<sFonts>();
    fonts->config = FcInitLoadConfigAndFonts();
    if (fonts->config == nullptr) {
        error = "fontconfig does not start";
        return nullptr;
    }
    const std::string name(family);
    // The name is parsed as a fontconfig pattern, in which a hyphen or colon has a meaning of its
    // own.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
    if (pattern == nullptr) {
        error = "no font pattern for " + name;
        return nullptr;
    }
    if (bold) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    // Sorting needs the configured aliases and defaults filled in first, and the bold weight must
    // be in the pattern before that.
    FcConfigSubstitute(fonts->config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcTrue trims fonts that add no characters beyond those ranked before them. A null set leaves
    // the list empty and ends in the "no font" error below.
    FcFontSet* set = FcFontSort(fonts->config, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    // Handing the set over right away lets the destructor free it on the early returns below.
    fonts->set = set;
    if (set != nullptr) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            sFonts::sFace entry;
            entry.file = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &entry.index);
            FcCharSet* charset = nullptr;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch) entry.charset = charset;
            fonts->faces.push_back(std::move(entry));
        }
    }
    if (FT_Init_FreeType(&fonts->library) != 0) {
        // Null keeps the destructor from closing a library that never started.
        fonts->library = nullptr;
        error = "FreeType does not start";
        return nullptr;
    }
    // The best-ranked font that loads becomes primary: if position 0 is broken and 1 loads,
    // primary is 1.
    for (size_t position = 0; position < fonts->faces.size(); ++position) {
        if (fonts->Load(position) != nullptr) {
            fonts->primary = position;
            return std::unique_ptr<cTextPainter>(new cTextPainter(std::move(fonts)));
        }
    }
    error = "no font for " + name;
    return nullptr;
}

cTextPainter::cTextPainter(std::unique_ptr<sFonts> fonts) : mFonts(std::move(fonts)) {}

// Defaulted here because destroying the unique_ptr needs the complete sFonts.
cTextPainter::~cTextPainter() = default;

const std::string& cTextPainter::PrimaryFile() const { return mFonts->faces[mFonts->primary].file; }

namespace {

// A half-open range of indices into the text, with its width in pixels for centring.
struct sLine {
    size_t begin;
    size_t end;
    int32_t width;
};

}  // namespace

sRgbaPicture cTextPainter::Draw(std::u32string_view text, float pixelSize, int32_t width, int32_t height) {
    sRgbaPicture picture;
    if (width <= 0 || height <= 0 || pixelSize <= 0.0f) return picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // The whole picture is white and fully transparent, and glyphs write only alpha. White under
    // the clear pixels keeps filtered edges from darkening.
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = picture.rgba[i + 1] = picture.rgba[i + 2] = 255;
    }

    sFonts& fonts = *mFonts;
    // FreeType takes whole pixels: 12.5 becomes 13, and 0.3 is raised to 1.
    const auto size = static_cast<FT_UInt>(std::max(1.0f, std::round(pixelSize)));
    // Each advance is rounded on its own, just as the pen moves below, so a measured width matches
    // the drawn one. A glyph that fails to load counts as 0 and does not move the pen there
    // either.
    const auto advance = [&](char32_t character) {
        FT_Face face = fonts.Sized(fonts.FaceFor(character), size);
        if (FT_Load_Char(face, character, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return 0;
        return Pixels(face->glyph->advance.x);
    };
    const auto measure = [&](size_t begin, size_t end) {
        int32_t total = 0;
        for (size_t i = begin; i < end; ++i) total += advance(text[i]);
        return total;
    };

    // Greedy wrapping: as many words as fit on a line; a word wider than a
    // line of its own breaks between characters.
    std::vector<sLine> lines;
    size_t paragraph = 0;
    // The comparison includes the end, so empty text gives one empty line and a trailing newline
    // adds another.
    while (paragraph <= text.size()) {
        size_t stop = text.find(U'\n', paragraph);
        if (stop == std::u32string_view::npos) stop = text.size();
        size_t lineBegin = paragraph;
        size_t lineEnd = paragraph;
        size_t cursor = paragraph;
        bool lineEmpty = true;
        while (cursor < stop) {
            while (cursor < stop && text[cursor] == U' ') ++cursor;
            if (cursor == stop) break;
            size_t wordEnd = cursor;
            while (wordEnd < stop && text[wordEnd] != U' ') ++wordEnd;
            // Measuring from the line's start counts the spaces between words. With 10-pixel
            // characters and a width of 50, "ab cd" fits exactly and adding " ef" makes 80, so the
            // line closes at index 5 and the next starts at 6, dropping the space.
            if (!lineEmpty && measure(lineBegin, wordEnd) <= width) {
                lineEnd = wordEnd;
                cursor = wordEnd;
                continue;
            }
            if (!lineEmpty) lines.push_back({lineBegin, lineEnd, measure(lineBegin, lineEnd)});
            lineBegin = cursor;
            lineEnd = cursor;
            while (lineEnd < wordEnd) {
                // The first character is accepted even if it is wider than the line, or the loop
                // would never advance. Seven 10-pixel characters in a width of 50 split into 5 and
                // 2, and the last piece stays open for the next word.
                if (lineEnd > lineBegin && measure(lineBegin, lineEnd + 1) > width) {
                    lines.push_back({lineBegin, lineEnd, measure(lineBegin, lineEnd)});
                    lineBegin = lineEnd;
                }
                ++lineEnd;
            }
            lineEmpty = false;
            cursor = wordEnd;
        }
        // A paragraph with no words still adds a line of width 0, so blank lines keep their
        // height.
        lines.push_back({lineBegin, lineEmpty ? lineBegin : lineEnd, lineEmpty ? 0 : measure(lineBegin, lineEnd)});
        paragraph = stop + 1;
    }

    // Line spacing comes from the primary face alone, even where another font draws the
    // characters.
    FT_Face primary = fonts.Sized(fonts.primary, size);
    const int32_t lineHeight = std::max(1, Pixels(primary->size->metrics.height));
    const int32_t ascender = Pixels(primary->size->metrics.ascender);
    // Three lines of 20 in a height of 100 start at 20; six start at -10, and the bounds checks
    // below cut off what falls outside.
    int32_t top = (height - static_cast<int32_t>(lines.size()) * lineHeight) / 2;
    for (const sLine& line : lines) {
        int32_t pen = (width - line.width) / 2;
        const int32_t baseline = top + ascender;
        for (size_t i = line.begin; i < line.end; ++i) {
            FT_Face face = fonts.Sized(fonts.FaceFor(text[i]), size);
            if (FT_Load_Char(face, text[i], FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) continue;
            const FT_GlyphSlot glyph = face->glyph;
            const FT_Bitmap& bitmap = glyph->bitmap;
            // Other bitmap kinds are not drawn, but the pen still moves past them.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                for (unsigned row = 0; row < bitmap.rows; ++row) {
                    // bitmap_top counts upwards from the baseline while y runs down: baseline 30
                    // and bitmap_top 12 put the first row at 18.
                    const int32_t y = baseline - glyph->bitmap_top + static_cast<int32_t>(row);
                    if (y < 0 || y >= height) continue;
                    for (unsigned column = 0; column < bitmap.width; ++column) {
                        const int32_t x = pen + glyph->bitmap_left + static_cast<int32_t>(column);
                        if (x < 0 || x >= width) continue;
                        // Rows are stepped by pitch, since they may be padded beyond the bitmap's
                        // width.
                        const uint8_t coverage = bitmap.buffer[static_cast<ptrdiff_t>(row) * bitmap.pitch + column];
                        uint8_t& alpha = picture.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                                                       static_cast<size_t>(x)) * 4 + 3];
                        // Glyph boxes can overlap; taking the maximum stops an empty corner of one
                        // from erasing its neighbour.
                        alpha = std::max(alpha, coverage);
                    }
                }
            }
            pen += Pixels(glyph->advance.x);
        }
        top += lineHeight;
    }
    return picture;
}

std::u32string CodePointsOfUtf16(std::u16string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Each half of the pair carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. A half without its partner becomes a replacement character below.
            out.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out.push_back(kReplacement);
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

std::u32string CodePointsOfUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        // The lead byte's high bits give the number of bytes that follow; -1 marks a stray
        // continuation byte or an impossible lead.
        int32_t extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        char32_t value = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        bool good = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int32_t k = 1; good && k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            good = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            value = (value << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the range are not text.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // Testing good first keeps extra from indexing the table at -1. C0 80 decodes to 0, below
        // the least value of 0x80 for two bytes, and is refused.
        if (good && (value < kLeast[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))) good = false;
        if (!good) {
            out.push_back(kReplacement);
            // Only the one bad byte is skipped, so valid text right after it is still read; a text
            // ending in E2 82 gives two replacements.
            ++i;
            continue;
        }
        out.push_back(value);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}
