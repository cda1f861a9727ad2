#pragma once
// A laid-out text: two lists of textured glyph quads (the block font's
// glyphs and the icons of font 4), grouped in runs of equal colour, drawn
// downwards from the text sprite's origin.

#include <cstdint>
#include <memory>

// A glyph vertex: position and texture coordinates (2048 = whole texture)
// and a colour written at draw time.
struct sGlyphVertex {
    int16_t x, y, u, v;
    uint32_t colour;
};
static_assert(sizeof(sGlyphVertex) == 12);

struct sGlyphList {
    static constexpr int32_t kMaxRuns = 120;

    uint8_t runIndex = 0;
    uint16_t runLengths[kMaxRuns] = {};  // vertices per run
    uint8_t runTopColours[kMaxRuns] = {};
    uint8_t runBottomColours[kMaxRuns] = {};
    std::unique_ptr<sGlyphVertex[]> vertices;
    uint16_t vertexCount = 0;
    uint16_t vertexCapacity = 0;
};

// Width-word alignment bits.
constexpr uint16_t kTextAlignLeft = 0;
constexpr uint16_t kTextAlignCentre = 0x4000;
constexpr uint16_t kTextAlignRight = 0x8000;
constexpr uint16_t kTextAlignMask = 0xC000;
constexpr uint16_t kTextWidthMask = 0x3FFF;

class cTextBlock {
public:
    cTextBlock(int32_t width, int32_t height, int32_t font, int32_t textLength,
               uint32_t anchorFlags);
    cTextBlock(const cTextBlock&) = delete;
    cTextBlock& operator=(const cTextBlock&) = delete;

    // Measures again, stores the height, clears both lists and the pen and
    // lays the text out.
    void SetText(const uint16_t* text, int32_t firstLine, int32_t lastLine);
    // Appends the text at the pen. A printed text keeps list B's storage,
    // since later letters may still bring icons.
    void Layout(const uint16_t* text, int32_t firstLine, int32_t lastLine,
                bool keepIconStorage = false);
    void SetAlignment(uint16_t bits);
    void NewLine();
    // List A in the block's font and, unless forceBlack, list B in font 4,
    // at the GL origin the sprite has set.
    void Draw(bool forceBlack, float alpha) const;

    uint8_t font;
    uint8_t topColour;  // the colour pair when the block was made
    uint8_t bottomColour;
    uint32_t anchorFlags;
    uint16_t widthWord;  // bits 0-13 width, 14-15 alignment
    uint16_t height;
    int16_t penX = 0;
    int16_t penY = 0;
    sGlyphList glyphs;  // list A
    sGlyphList icons;   // list B

    int32_t Width() const { return widthWord & kTextWidthMask; }
    uint16_t Alignment() const { return widthWord & kTextAlignMask; }

private:
    // Emits the units of one line from x at pen y.
    void EmitLine(const uint16_t* begin, const uint16_t* end, int32_t x, int32_t y);
};

// The colour table of texts, R, G, B.
struct sTextColour {
    uint8_t r, g, b;
};
constexpr int32_t kTextColourCount = 21;
// The colour a colour code sets both colours of the pair to; -1 for any
// other unit.
int32_t ColourOfCode(uint16_t unit);
// Fonts 3 and 5 draw an equal pair below 5 as a gradient pair.
void GradientPair(int32_t font, uint8_t& top, uint8_t& bottom);
