/*
 * Keeps the eight-entry font table and the shared text state, and turns 16-bit texts into widths,
 * heights and line breaks. LoadGameFonts fills entries from the language's files, and the glyph
 * records are then read in place. ScaleForFont applies the text scale and a per-font factor,
 * FindLineBreak adds up the widths of one line, and MeasureText calls it line by line. Scale,
 * current font and language are read at the moment of the call, so a caller sets them before
 * measuring.
 */
#include "engine/renderer/Fonts.h"

#include <algorithm>
#include <string>

#include "engine/core/Game.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/ResidentResources.h"
#include "engine/renderer/TextTable.h"
#include "platform/base/EnginePlatform.h"

namespace {

bool gFontVariant = false;

sFont gFonts[kFontCount];
sTextState gTextState;
float gLargeTextScale = 1.5f;

// Western glyph codes end here; 173 itself is the narrow no-break space.
constexpr uint16_t kLastWesternCode = 173;
constexpr uint16_t kLastControlCode = 0xFF0F;
// Japanese glyphs from this index on are followed by 2 units of spacing.
constexpr int32_t kFirstSpacedJapaneseGlyph = 142;

bool IsControl(uint16_t unit) { return unit >= kTextFirstControl && unit <= kLastControlCode; }

// A control or icon code, a tab or line break, or a glyph of the font; in
// western languages a glyph code must also be 173 or less.
bool IsDrawable(uint16_t unit, int32_t font, bool japanese) {
    // Tab and line break lie below 32 and would get a negative glyph index, so they pass before
    // the glyph tests.
    if (unit >= kTextFirstControl || unit == kTextTab || unit == kTextLineBreak) return true;
    if (!japanese && (unit & kTextGlyphCodeMask) > kLastWesternCode) return false;
    return IsGlyphInFont(unit, font);
}

bool AllDrawable(const uint16_t* text, int32_t font, bool japanese) {
    for (const uint16_t* p = text; *p != kTextEnd; ++p) {
        if (!IsDrawable(*p, font, japanese)) return false;
    }
    return true;
}

struct sGameFont {
    const char* westernFile;
    int32_t westernSlot;
    const char* japaneseFile;
    int32_t japaneseSlot;
    int32_t lineHeight;  // 0: the file's cell height
    int32_t westernOffset;
    int32_t japaneseOffset;
};

// The row number is the font number, and row 4 must stay the icon font, since GetGlyphWidth reads
// icons from kIconFont. Entries 6 and 7 have no row and are filled only through LoadFont.
constexpr sGameFont kGameFonts[] = {
    {"IPhone_Hel_20x20_lrg.bin", 5, "JQDMVKJapanese.bin", 9, 0, 0, -4},
    {"IPhone_Hel_20x20_lrg.bin", 5, "JQDMVKJapanese.bin", 9, 0, 0, -4},
    {"IPhone_Hel_20x20_lrg.bin", 5, "JQDMVKJapanese.bin", 9, 0, 0, -4},
    {"IPhone_Osaka_25x25.bin", 6, "IPhone_Osaka_25x25.bin", 6, 25, -4, -4},
    {"Icons_font.bin", 2, "Icons_font.bin", 2, 16, -4, -4},
    {"Osaka_30x30.bin", 7, "Osaka_30x30.bin", 7, 35, -4, -4},
};

void FillFont(sFont& entry, std::shared_ptr<const uint8_t[]> data, int32_t textureSlot,
              int32_t lineHeight, int32_t glyphOffset) {
    // The data goes in first because CellHeight below reads it from the entry.
    entry.data = std::move(data);
    entry.textureSlot = textureSlot;
    // The entry keeps a byte; a taller cell is held at 255.
    const int32_t height = lineHeight > 0 ? lineHeight : entry.CellHeight();
    entry.lineHeight = static_cast<uint8_t>(std::min(height, 255));
    entry.glyphOffset = static_cast<int8_t>(glyphOffset);
}

}  // namespace

uint16_t sFont::GlyphCount() const { return data ? ReadLittleEndian16(data.get()) : 0; }

uint16_t sFont::CellHeight() const { return data ? ReadLittleEndian16(data.get() + 2) : 0; }

sGlyphRecord sFont::Glyph(uint32_t index) const {
    // No range check here: the index must be below GlyphCount. Glyph 1 starts at byte 4 + 6 = 10.
    const uint8_t* at = data.get() + kFontHeaderSize + kFontGlyphSize * index;
    return {ReadLittleEndian16(at), ReadLittleEndian16(at + 2), ReadLittleEndian16(at + 4)};
}

const sFont& GetFont(int32_t font) { return gFonts[ResolveFont(font)]; }

bool LoadFont(int32_t font, std::string_view fileName, int32_t textureSlot, int32_t lineHeight,
              int32_t glyphOffset) {
    if (font < 0 || font >= kFontCount) {
        Trace("LoadFont: no font %d", font);
        return false;
    }
    // Unloading first means a failed load leaves an empty entry instead of the old font.
    UnloadFont(font);
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> data(RomArchive().LoadFile(fileName, &size));
    if (!data) {
        Trace("LoadFont: %.*s not found; font %d stays unloaded", static_cast<int>(fileName.size()),
              fileName.data(), font);
        return false;
    }
    // The glyph records are read straight from the file, so they must fit in it.
    const uint32_t count = size >= kFontHeaderSize ? ReadLittleEndian16(data.get()) : 0;
    // A file of 100 glyphs needs 4 + 600 = 604 bytes. The count was taken as 0 for a file too
    // short for its header, so nothing past its end is read.
    if (size < kFontHeaderSize || kFontHeaderSize + kFontGlyphSize * count > size) {
        Trace("LoadFont: %.*s holds %u bytes, too few for %u glyphs; font %d stays unloaded",
              static_cast<int>(fileName.size()), fileName.data(), size, count, font);
        return false;
    }
    FillFont(gFonts[font], std::move(data), textureSlot, lineHeight, glyphOffset);
    return true;
}

void UnloadFont(int32_t font) {
    if (font < 0 || font >= kFontCount) return;
    sFont& entry = gFonts[font];
    entry.textureSlot = kUnloadedFontSlot;
    // Drops only this entry's share; another font made from the same file keeps the data alive.
    entry.data.reset();
    entry.lineHeight = 0;
    entry.glyphOffset = 0;
}

void LoadGameFonts(int32_t languageId) {
    const bool japanese = languageId == cGame::kLanguageJapanese;
    std::string_view previousFile;
    for (int32_t font = 0; font < static_cast<int32_t>(std::size(kGameFonts)); ++font) {
        const sGameFont& f = kGameFonts[font];
        const std::string_view file = japanese ? f.japaneseFile : f.westernFile;
        const int32_t slot = japanese ? f.japaneseSlot : f.westernSlot;
        const int32_t offset = japanese ? f.japaneseOffset : f.westernOffset;
        // Fonts 0 to 2 draw one file at three sizes: it is read once.
        const sFont& previous = gFonts[std::max(font - 1, 0)];
        // The font before must also have loaded: if font 0 failed, font 1 tries the file again
        // instead of sharing nothing.
        if (font > 0 && file == previousFile && previous.data) {
            UnloadFont(font);
            FillFont(gFonts[font], previous.data, slot, f.lineHeight, offset);
        } else {
            LoadFont(font, file, slot, f.lineHeight, offset);
        }
        previousFile = file;
    }
}

sTextState& TextState() { return gTextState; }

float SetTextScale(float scale) {
    const float old = gTextState.scale;
    gTextState.scale = scale;
    return old;
}

float SetPhoneTextScale(float scale) { return SetTextScale(IsPhoneIdiom() ? scale : 1.0f); }

float SetTextScaleByDevice(float tabletScale, float phoneScale) {
    return SetTextScale(IsPhoneIdiom() ? phoneScale : tabletScale);
}

float LargeTextScale() { return gLargeTextScale; }

void SetLargeTextScale(float scale) { gLargeTextScale = scale; }

bool UsesJapaneseFont() { return IsJapaneseLanguage(); }

bool IsJapaneseLanguage() { return Game().LanguageId() == cGame::kLanguageJapanese; }

bool UsesLargeWesternFont() { return !IsJapaneseLanguage(); }

// ChooseFont's "fonts 1 and 8 give 1" and MeasureText's "8 is the current
// font" disagree; both resolve 8 to the current font here, so that 8 never
// indexes past the eight-entry table.
int32_t ResolveFont(int32_t font) {
    // The current font goes through the range check too, so a stored number of 8 or more ends as
    // font 0.
    if (font == kCurrentFontNumber) font = gTextState.currentFont;
    return font >= 0 && font < kFontCount ? font : 0;
}

float FontScaleFactor(int32_t font) {
    font = ResolveFont(font);
    // Fonts 0 to 2 share one file and get their different sizes from these factors; in either
    // language font 1 is the smallest and font 2 the largest.
    if (IsJapaneseLanguage()) {
        if (font == 0) return 0.75f;
        if (font == 1) return 0.66f;
        return 1.0f;
    }
    if (font == 0) return 0.3f;
    if (font == 1) return 0.25f;
    if (font == 2) return 0.35f;
    return 1.0f;
}

int32_t ScaleForFont(int32_t value, int32_t font) {
    // With text scale 1.0, 22 texels in western font 2 give 22 x 0.35 + 0.5 = 8.2, so 8.
    return static_cast<int32_t>(static_cast<float>(value) * gTextState.scale *
                                    FontScaleFactor(font) +
                                0.5f);
}

uint16_t FontTextureId(int32_t font) {
    return ResidentResources().TextureSlot(GetFont(font).textureSlot);
}

int32_t GlyphIndex(uint16_t unit) { return static_cast<int32_t>(unit & kTextGlyphCodeMask) - 32; }

int32_t DrawnAdvance(uint16_t advance, int32_t font) {
    if (IsJapaneseLanguage()) return advance;
    return advance - (ResolveFont(font) <= 2 ? 2 : 1);
}

int32_t SpacerAfter(uint16_t unit, bool japanese) {
    // Control codes are ruled out before the mask is applied: 0xFF00 would otherwise become index
    // 16096 and gain a spacer.
    return japanese && unit < kTextFirstControl && GlyphIndex(unit) >= kFirstSpacedJapaneseGlyph
               ? kJapaneseSpacerWidth
               : 0;
}

bool IsGlyphInFont(uint16_t unit, int32_t font) {
    if (unit >= kTextFirstControl) return false;
    const int32_t index = GlyphIndex(unit);
    return index >= 0 && index < GetFont(font).GlyphCount();
}

int32_t GetFontLineHeight(int32_t font) { return ScaleForFont(GetFont(font).lineHeight, font); }

int32_t GetGlyphWidth(uint16_t code, int32_t font) {
    font = ResolveFont(font);
    // Icons come from the icon font whichever font is asked for, and take the text scale alone: no
    // per-font factor and no trimmed spacing.
    if (code >= kTextFirstIcon) {
        const sFont& icons = gFonts[kIconFont];
        const uint32_t k = code - kTextFirstIcon;
        if (k >= icons.GlyphCount()) return 0;
        return static_cast<int32_t>(icons.Glyph(k).advance * gTextState.scale + 0.5f);
    }
    if (!IsGlyphInFont(code, font)) return 0;
    const uint16_t advance = GetFont(font).Glyph(static_cast<uint32_t>(GlyphIndex(code))).advance;
    return ScaleForFont(DrawnAdvance(advance, font), font);
}

int32_t ChooseFont(const uint16_t* text, int32_t font) {
    font = ResolveFont(font);
    if (font == 1 || text == nullptr) return 1;
    const bool japanese = IsJapaneseLanguage();
    if (AllDrawable(text, font, japanese)) return font;
    // Fonts 3 and 5 try font 0 before the last resort, font 1, which is returned without a test.
    if ((font == 3 || font == 5) && AllDrawable(text, 0, japanese)) return 0;
    return 1;
}

bool SanitiseText(uint16_t* text, int32_t font) {
    font = ResolveFont(font);
    const bool japanese = IsJapaneseLanguage();
    bool printing = false;
    for (uint16_t* p = text; *p != kTextEnd; ++p) {
        const uint16_t unit = *p;
        if (unit >= kTextFirstControl) {
            printing = printing || unit <= kTextPrintPause + 5;
            continue;
        }
        if (!IsDrawable(unit, font, japanese)) {
            *p = kMissingGlyphStandIn;
        } else if (unit == kLastWesternCode) {
            *p = kTextNonBreakingSpace;
        }
    }
    return printing && gTextState.printingEnabled != 0;
}

sLineBreak FindLineBreak(const uint16_t* text, int32_t maxWidth, int32_t font) {
    font = ResolveFont(font);
    const bool japanese = IsJapaneseLanguage();
    // Each line starts at width 1. With a limit of 20, glyphs 6 wide and a space 3 wide, "abc def"
    // runs 7, 13, 19, notes the space as a break at 19, reaches 22, and at d 28 is too wide: the
    // result is 19, with the next line at the space.
    int32_t running = 1;
    const uint16_t* breakAt = nullptr;
    int32_t breakWidth = 0;
    bool inSpaces = false;
    const uint16_t* p = text;
    for (;; ++p) {
        uint16_t unit = *p;
        if (unit == kTextEnd) return {running, p};
        if (unit < kTextFirstControl && unit >= kTextSpace && !IsGlyphInFont(unit, font)) {
            unit = kMissingGlyphStandIn;
        }
        if (unit == kTextSpace) {
            // Only the first space of a run is noted, so trailing spaces stay out of the line's
            // width, and a space by itself does not force a break.
            if (!inSpaces) {
                breakAt = p;
                breakWidth = running;
                inSpaces = true;
            }
            running += GetGlyphWidth(unit, font);
            continue;
        }
        if (unit < kTextSpace) {
            // Spaces before a tab or line break are left out too; MeasureText skips them to reach
            // the unit that ended the line.
            if (inSpaces) return {breakWidth, breakAt};
            return {running, p};
        }
        if (IsControl(unit)) {
            // The code adds no width, but spaces before it may already have carried the line past
            // the limit.
            if (running > maxWidth) {
                if (breakAt != nullptr) return {breakWidth, breakAt};
                return {running, p};
            }
            continue;
        }
        inSpaces = false;
        // A glyph with this flag may start a line, so the break lies before it and its own width
        // is not counted.
        if (unit < kTextFirstControl && (unit & kTextBreakBefore) != 0) {
            breakAt = p;
            breakWidth = running;
        }
        const int32_t width = GetGlyphWidth(unit, font) + SpacerAfter(unit, japanese);
        running += width;
        if (running > maxWidth) {
            // A break at a leading space still moves on: callers skip spaces.
            if (breakAt != nullptr && (breakAt != text || *text == kTextSpace)) {
                return {breakWidth, breakAt};
            }
            // No break was seen, so a long word is cut before the unit that did not fit.
            if (breakAt == nullptr && p != text) return {running - width, p};
            // A line is never empty: one that would be (the first unit does
            // not fit, or the only break falls before it) keeps its first
            // unit, so measuring and layout always move on.
            return {1 + GetGlyphWidth(*text, font) + SpacerAfter(*text, japanese), text + 1};
        }
    }
}

uint32_t MeasureText(const uint16_t* text, uint32_t widthWord, int32_t font, int32_t firstLine,
                     int32_t lastLine) {
    const uint32_t alignment = widthWord & 0xC000u;
    if (text == nullptr || *text == kTextEnd) return alignment;
    font = ResolveFont(font);
    // Tried before ChooseFont, which would send such a text from font 5 to font 0 or 1.
    if (IsJapaneseLanguage() && font == 5 && !AllDrawable(text, 5, true)) font = 2;
    font = ChooseFont(text, font);
    const int32_t maxWidth = static_cast<int32_t>(widthWord & 0x3FFFu);
    const int32_t lineHeight = GetFontLineHeight(font);

    int32_t height = 0;
    int32_t widest = 0;
    const uint16_t* p = text;
    for (int32_t line = 0;; ++line) {
        const sLineBreak found = FindLineBreak(p, maxWidth, font);
        p = found.nextLine;
        while (*p == kTextSpace) ++p;
        // Lines outside firstLine to lastLine can still widen the result; the height below takes
        // just the lines in that range.
        widest = std::max(widest, found.width);
        if (line > lastLine) break;
        if (line >= firstLine) height += lineHeight;
        if (*p == kTextEnd) break;
        // Tabs and other units below 32 end a line as a line break does and
        // are passed over the same way.
        if (*p < kTextSpace) ++p;
        // Nothing after a final line break: no further line.
        if (*p == kTextEnd) break;
    }
    // A widest line of 19 gives 20, and 20 stays 20. The cap 0x3FFE is even and stays clear of the
    // two alignment bits.
    const auto width = static_cast<uint32_t>(std::min((widest + 1) & ~1, 0x3FFE));
    const auto clampedHeight = static_cast<uint32_t>(std::min(height, 0xFFFF));
    return (clampedHeight << 16) | alignment | width;
}

void WriteColourCode(int32_t colour, uint16_t* text, bool terminate) {
    text[0] = static_cast<uint16_t>(kTextColourWhite + colour);
    if (terminate) text[1] = kTextEnd;
}

bool IsFontVariantSet() { return gFontVariant; }

void SetFontVariant(bool set) { gFontVariant = set; }
