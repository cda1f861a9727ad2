#pragma once
// Bitmap fonts and the text state: the eight-entry font table, glyph and
// line measures at the current text scale, font choice, line breaking and
// measuring of 16-bit game texts.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/foundation/FontVariant.h"

constexpr int32_t kFontCount = 8;
constexpr int32_t kIconFont = 4;
// Stands for the text state's current font.
constexpr int32_t kCurrentFontNumber = 8;
// The texture slot of an unloaded font.
constexpr int32_t kUnloadedFontSlot = 11;

// Font file (little-endian): u16 glyph count N, u16 cell height in texels,
// then N 6-byte glyphs from offset 4: advance width, x and y of the cell's
// top-left texel (u16 each). Glyph g draws code g + 32.
constexpr uint32_t kFontHeaderSize = 4;
constexpr uint32_t kFontGlyphSize = 6;

struct sGlyphRecord {
    uint16_t advance;
    uint16_t x;
    uint16_t y;
};

struct sFont {
    int32_t textureSlot = kUnloadedFontSlot;
    // The whole font file; fonts made from one file share it.
    std::shared_ptr<const uint8_t[]> data;
    uint8_t lineHeight = 0;
    int8_t glyphOffset = 0;

    uint16_t GlyphCount() const;  // 0 without data
    uint16_t CellHeight() const;
    // index below GlyphCount().
    sGlyphRecord Glyph(uint32_t index) const;
};

const sFont& GetFont(int32_t font);

// Reads the file whole; a line height of 0 or less takes the cell height.
// False (logged, the entry unloaded) when the file is missing or its glyph
// count does not fit its size.
bool LoadFont(int32_t font, std::string_view fileName, int32_t textureSlot, int32_t lineHeight,
              int32_t glyphOffset);
void UnloadFont(int32_t font);
// Fonts 0 to 5 for the language (start-up).
void LoadGameFonts(int32_t languageId);

// The text state callers set before making a text.
struct sTextState {
    uint8_t topColour = 0;
    uint8_t bottomColour = 0;
    uint8_t keepColour = 0;
    uint32_t pendingAlignment = 0;
    float scale = 1.0f;
    uint8_t printingEnabled = 0;
    uint8_t currentFont = 0;
};
sTextState& TextState();

float SetTextScale(float scale);
// s on a phone, 1.0 on a tablet; both return the old scale.
float SetPhoneTextScale(float scale);
float SetTextScaleByDevice(float tabletScale, float phoneScale);

// The scale the 2D text drawing gives large texts: 1.5 from the start, 2.0
// once the shell finds a screen wider than 1,500 pixels.
float LargeTextScale();
void SetLargeTextScale(float scale);

bool UsesJapaneseFont();
bool IsJapaneseLanguage();
bool UsesLargeWesternFont();

// Font 8 resolves to the current font; a number outside the table gives 0.
int32_t ResolveFont(int32_t font);
// The per-font factor that glyph widths and line heights are scaled by.
float FontScaleFactor(int32_t font);
// value x text scale x the font's factor, rounded by adding 0.5 and
// truncating.
int32_t ScaleForFont(int32_t value, int32_t font);
// The texture resource id of the font's slot (0 when none).
uint16_t FontTextureId(int32_t font);
// The glyph a code draws: code & 0x3FFF minus 32.
int32_t GlyphIndex(uint16_t unit);
// A glyph code (below 0xFEF0) whose index is below the font's count.
bool IsGlyphInFont(uint16_t unit, int32_t font);
// A glyph the font lacks is measured and drawn as this one.
constexpr uint16_t kMissingGlyphStandIn = '-';
// Japanese glyphs from index 142 on are followed by a spacer this wide.
constexpr int32_t kJapaneseSpacerWidth = 2;
// The spacer after unit: kJapaneseSpacerWidth after those glyphs in
// Japanese, else 0.
int32_t SpacerAfter(uint16_t unit, bool japanese);
// The glyph's advance in texels as drawn: western fonts 0-2 lose 2 texels
// of the cell's spacing, fonts 3-7 lose 1.
int32_t DrawnAdvance(uint16_t advance, int32_t font);
int32_t GetFontLineHeight(int32_t font);
int32_t GetGlyphWidth(uint16_t code, int32_t font);
int32_t ChooseFont(const uint16_t* text, int32_t font);
// In place; true when the text holds printing codes and printing is on.
bool SanitiseText(uint16_t* text, int32_t font);

struct sLineBreak {
    int32_t width;             // includes the starting 1
    const uint16_t* nextLine;  // where the next line starts
};
sLineBreak FindLineBreak(const uint16_t* text, int32_t maxWidth, int32_t font);
// (height << 16) | alignment bits | (widest line + 1, rounded down to even).
uint32_t MeasureText(const uint16_t* text, uint32_t widthWord, int32_t font, int32_t firstLine,
                     int32_t lastLine);

// Writes 0xFF00 + colour at the start of text, and a terminator after it
// when asked.
void WriteColourCode(int32_t colour, uint16_t* text, bool terminate);

// The 2D text layer's font-variant flag: set while the game uses its own
// font variant rather than the loose "IPhone_Hel" fonts of the data folder.
bool IsFontVariantSet();
void SetFontVariant(bool set);

// The flag as the archive asks for it.
class cFontVariantFlag final : public iFontVariant {
public:
    bool IsFontVariantSet() const override { return ::IsFontVariantSet(); }
};
