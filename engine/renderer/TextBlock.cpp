/*
 * Lays text out into two vertex lists, one for the font's glyphs and one for icons, and later
 * draws them in runs of one colour pair. Setting a text measures it, empties both lists and lays
 * it out; calling the layout directly goes on at the stored pen and appends. Colour codes change a
 * global text state, from which new quads take their pair, so layout resets that state at its end
 * unless told to keep it. Colours reach the vertices only when drawing, so one layout can be drawn
 * at different alphas or in black.
 */
#include "engine/renderer/TextBlock.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <optional>

#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/ScreenAnchors.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/Texture.h"

// The glyph vertex is drawn as the GL interface's format 7 vertex.
static_assert(sizeof(sGlyphVertex) == sizeof(cGlVtx2dPTC));
// Equal size alone would not catch reordered members, and DrawGlyphList reinterprets the array
// without converting it.
static_assert(offsetof(sGlyphVertex, u) == offsetof(cGlVtx2dPTC, u));
static_assert(offsetof(sGlyphVertex, colour) == offsetof(cGlVtx2dPTC, r));

namespace {

constexpr int32_t kNarrowSpaceGlyph = 141;  // code 173, drawn as the space
constexpr int32_t kIconDrop = 7;  // icons sit this much lower than the text
constexpr uint32_t kWhiteIcon = 17;

constexpr sTextColour kTextColours[kTextColourCount] = {
    {255, 255, 255}, {205, 18, 18},  {44, 205, 18},   {18, 141, 205},  {205, 203, 18},
    {180, 180, 180}, {64, 64, 64},   {0, 0, 0},       {130, 3, 26},    {38, 82, 120},
    {191, 144, 10},  {143, 108, 70}, {255, 255, 255}, {70, 96, 143},   {166, 216, 228},
    {142, 41, 41},   {227, 138, 138}, {220, 166, 0},  {242, 243, 149}, {68, 141, 62},
    {174, 228, 166}};

// An index outside the table gives entry 0, white.
sTextColour TextColour(int32_t index) {
    return kTextColours[index >= 0 && index < kTextColourCount ? index : 0];
}

// Colour codes and the pairs they set.
struct sColourCode {
    uint16_t code;
    uint8_t colour;
};
// The second value indexes kTextColours and is set for top and bottom alike.
constexpr sColourCode kColourCodes[] = {
    {kTextColourWhite, 0}, {kTextColourRed, 1},    {kTextColourGreen, 2},
    {kTextColourBlue, 3},  {kTextColourYellow, 4}, {kTextColourBlack, 7}};

uint16_t Clamp16(int32_t value) { return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)); }

int16_t ClampSigned16(int32_t value) { return static_cast<int16_t>(std::clamp(value, -32768, 32767)); }

// Where a font's glyphs sample their texture: texel coordinates shift left
// by these to become 2048-based (right, for textures over 2048).
struct sFontTexture {
    int32_t shiftX = 0;
    int32_t shiftY = 0;
    int32_t width = 1;
    int32_t height = 1;
};

// The texture's size is needed now, so an unloaded font texture is fetched
// at once: the thread is flushed, the texture requested (held for the run,
// as the resident font textures are) and flushed in.
sFontTexture FontTexture(int32_t font) {
    const uint16_t id = FontTextureId(font);
    const cTexture* texture = LoadedTexture(id);
    if (texture == nullptr && id != 0) {
        cResourceManagerThread& manager = ResourceManager();
        manager.Flush();
        const bool known = manager.Resource(id) != nullptr;
        RequestTexture(id, kTextureCategoryScreens, GL_CLAMP_TO_EDGE);
        // The reference is added only if the resource was unknown before this request, so repeated
        // calls do not pile up references.
        if (!known && TextureResource(id) != nullptr) manager.AddRef(id);
        manager.Flush();
        texture = LoadedTexture(id);
    }
    // The defaults, shift 0 and size 1 by 1, pass texel coordinates through unscaled.
    sFontTexture out;
    if (texture == nullptr) {
        // A font without a texture slot draws nothing anyway.
        if (id != 0) Trace("Font %d: texture %u not loaded; glyphs sample it in texels", font, id);
        return out;
    }
    // For a texture 256 texels wide the shift is 11 - 8 = 3, so texel 10 becomes 80.
    out.shiftX = kGlTexCoordLog2 - static_cast<int32_t>(texture->GetLog2Width());
    out.shiftY = kGlTexCoordLog2 - static_cast<int32_t>(texture->GetLog2Height());
    out.width = 1 << texture->GetLog2Width();
    out.height = 1 << texture->GetLog2Height();
    return out;
}

// Shifting by a negative count is undefined, so a negative shift is negated and applied to the
// right: with -1, texel 3000 becomes 1500.
int16_t To2048(int32_t texel, int32_t shift) {
    return ClampSigned16(shift >= 0 ? texel << shift : texel >> -shift);
}

// Capacity counts vertices, four to a quad, and is capped at 65535 to fit its 16-bit field. The
// old array and its contents are dropped while vertexCount is left alone, so call this only on an
// empty list.
void AllocateList(sGlyphList& list, int32_t capacity) {
    const uint16_t vertices = Clamp16(capacity);
    list.vertices.reset(vertices > 0 ? new sGlyphVertex[vertices]() : nullptr);
    list.vertexCapacity = vertices;
}

// Storage and capacity stay, so the next text must fit what was allocated before.
void ClearList(sGlyphList& list) {
    list.runIndex = 0;
    std::fill(std::begin(list.runLengths), std::end(list.runLengths), uint16_t{0});
    std::fill(std::begin(list.runTopColours), std::end(list.runTopColours), uint8_t{0});
    std::fill(std::begin(list.runBottomColours), std::end(list.runBottomColours), uint8_t{0});
    list.vertexCount = 0;
}

// Appends a quad in the current colour pair; a glyph that does not continue
// the run exactly, or changes colour, starts a new run. Nothing is emitted
// past the storage or past the last run.
void AppendQuad(sGlyphList& list, const sGlyphVertex (&quad)[4]) {
    if (list.vertexCount + 4 > list.vertexCapacity) return;
    const sTextState& state = TextState();
    if (list.vertexCount > 0) {
        const sGlyphVertex* previous = &list.vertices[list.vertexCount - 4];
        // Index 2 is the last quad's top-right corner and index 0 the new quad's top-left. Only
        // when the two quads share that edge do the strip's joining triangles collapse to nothing;
        // otherwise they would paint across the gap. A quad from 0 to 10 is continued by one
        // starting at 10, not at 11.
        const bool continues = previous[2].x == quad[0].x && previous[0].y == quad[0].y &&
                               previous[1].y == quad[1].y;
        const bool sameColour = list.runTopColours[list.runIndex] == state.topColour &&
                                list.runBottomColours[list.runIndex] == state.bottomColour;
        if (!continues || !sameColour) {
            if (list.runIndex + 1 >= sGlyphList::kMaxRuns) return;
            ++list.runIndex;
        }
    }
    // Written for each accepted quad because a list's first quad has no run to compare with; in a
    // continued run the values are the same.
    list.runTopColours[list.runIndex] = state.topColour;
    list.runBottomColours[list.runIndex] = state.bottomColour;
    list.runLengths[list.runIndex] = static_cast<uint16_t>(list.runLengths[list.runIndex] + 4);
    std::copy(std::begin(quad), std::end(quad), &list.vertices[list.vertexCount]);
    list.vertexCount = static_cast<uint16_t>(list.vertexCount + 4);
}

// Top-left, bottom-left, top-right, bottom-right: a triangle strip; y runs
// negative because the block is drawn downwards from its origin.
void AppendRect(sGlyphList& list, int32_t x, int32_t top, int32_t width, int32_t height,
                int16_t u0, int16_t v0, int16_t u1, int16_t v1) {
    const int16_t left = ClampSigned16(x);
    const int16_t right = ClampSigned16(x + width);
    // A top of 20 with height 16 gives -20 and -36.
    const int16_t upper = ClampSigned16(-top);
    const int16_t lower = ClampSigned16(-top - height);
    const sGlyphVertex quad[4] = {{left, upper, u0, v0, 0xFFFFFFFFu},
                                  {left, lower, u0, v1, 0xFFFFFFFFu},
                                  {right, upper, u1, v0, 0xFFFFFFFFu},
                                  {right, lower, u1, v1, 0xFFFFFFFFu}};
    AppendQuad(list, quad);
}

void EmitGlyph(sGlyphList& list, int32_t font, const sFontTexture& texture, int32_t index,
               int32_t x, int32_t top) {
    const sFont& entry = GetFont(font);
    const sGlyphRecord glyph = entry.Glyph(static_cast<uint32_t>(index));
    const bool western = !IsJapaneseLanguage();
    const int32_t cell = entry.CellHeight();
    const int32_t advance = DrawnAdvance(glyph.advance, font);
    int32_t u0 = glyph.x;
    int32_t u1 = glyph.x + advance;
    int32_t v0 = glyph.y;
    int32_t v1 = glyph.y + cell;
    // Leaves three rows of the cell unsampled while the quad keeps its full height: of a 16-row
    // cell, 13 rows are stretched over it.
    if (western && font >= 3) {
        v0 += 2;
        v1 -= 1;
    }
    // The percent sign samples 3 texels beyond its advance, squeezed into a quad of unchanged
    // width.
    if (western && font <= 2 && index == '%' - 32) u1 += 3;
    AppendRect(list, x, top, ScaleForFont(advance, font), ScaleForFont(cell, font),
               To2048(u0, texture.shiftX), To2048(v0, texture.shiftY), To2048(u1, texture.shiftX),
               To2048(v1, texture.shiftY));
}

// Two units of the texture's bottom-right corner texel.
void EmitSpacer(sGlyphList& list, int32_t font, const sFontTexture& texture, int32_t x,
                int32_t top) {
    // The same height as a glyph's quad, so that AppendQuad can carry the run across the spacer.
    const int32_t height = ScaleForFont(GetFont(font).CellHeight(), font);
    AppendRect(list, x, top, kJapaneseSpacerWidth, height, To2048(texture.width - 1, texture.shiftX),
               To2048(texture.height - 1, texture.shiftY), To2048(texture.width, texture.shiftX),
               To2048(texture.height, texture.shiftY));
}

// The channels are premultiplied by alpha: 205 at alpha 128 becomes 102. Alpha must be within 0 to
// 255, or it would spill out of its byte; cTextBlock::Draw clamps it.
uint32_t PackColour(const sTextColour& c, int32_t alpha) {
    const auto scaled = [alpha](uint8_t channel) {
        return static_cast<uint32_t>(channel * alpha / 255);
    };
    return scaled(c.r) | scaled(c.g) << 8 | scaled(c.b) << 16 | static_cast<uint32_t>(alpha) << 24;
}

void DrawGlyphList(const sGlyphList& list, int32_t font, bool forceBlack, int32_t alpha,
                   uint32_t anchorFlags) {
    if (list.vertexCount == 0) return;
    const uint16_t texture = FontTextureId(font);
    // Until the texture is ready the text is skipped; its quads stay for a later draw.
    if (!IsResourceReady(texture)) return;
    cGlInterface& gl = GetGlInterface();
    int32_t first = 0;
    for (int32_t run = 0; run < sGlyphList::kMaxRuns; ++run) {
        const int32_t length = list.runLengths[run];
        // Runs fill from index 0 without gaps, so a length of 0 marks the end.
        if (length == 0 || first + length > list.vertexCount) break;
        // Local copies, so the gradient chosen below does not alter the run's stored pair.
        uint8_t top = list.runTopColours[run];
        uint8_t bottom = list.runBottomColours[run];
        GradientPair(font, top, bottom);
        const uint32_t topColour = forceBlack ? PackColour({0, 0, 0}, alpha)
                                              : PackColour(TextColour(top), alpha);
        const uint32_t bottomColour = forceBlack ? PackColour({0, 0, 0}, alpha)
                                                 : PackColour(TextColour(bottom), alpha);
        // The list is const but the vertices it points to are not: each draw overwrites their
        // colours, since alpha and black can differ from the last one.
        sGlyphVertex* vertices = &list.vertices[first];
        // Corners alternate between upper and lower, so the pair becomes a vertical gradient.
        for (int32_t i = 0; i < length; i += 4) {
            vertices[i].colour = topColour;
            vertices[i + 1].colour = bottomColour;
            vertices[i + 2].colour = topColour;
            vertices[i + 3].colour = bottomColour;
        }
        // Lives to the end of the iteration and so covers the strip added below it.
        const cScreenAnchorScope anchor(anchorFlags);
        gl.AddStripPTC(reinterpret_cast<const cGlVtx2dPTC*>(vertices), length, texture);
        first += length;
    }
}

}  // namespace

// Gives -1 for a unit that is no colour code, since 0 is a valid colour (white); callers test for
// >= 0.
int32_t ColourOfCode(uint16_t unit) {
    for (const sColourCode& c : kColourCodes) {
        if (c.code == unit) return c.colour;
    }
    return -1;
}

// Only fonts 3 and 5 get gradients, and only for a plain pair of colours 0 to 4: red, 1 and 1,
// becomes 15 and 16, while black, 7 and 7, stays.
void GradientPair(int32_t font, uint8_t& top, uint8_t& bottom) {
    static constexpr uint8_t kGradients[5][2] = {{11, 12}, {15, 16}, {19, 20}, {13, 14}, {17, 18}};
    if ((font == 3 || font == 5) && top == bottom && top < 5) {
        // Bottom goes first because both lookups need the old top; after the change, top would
        // index past the table.
        bottom = kGradients[top][1];
        top = kGradients[top][0];
    }
}

cTextBlock::cTextBlock(int32_t width, int32_t height_, int32_t font_, int32_t textLength,
                       uint32_t anchorFlags_)
    : font(static_cast<uint8_t>(ResolveFont(font_))),
      topColour(TextState().topColour),
      bottomColour(TextState().bottomColour),
      anchorFlags(anchorFlags_),
      widthWord(static_cast<uint16_t>(width & kTextWidthMask)),
      height(Clamp16(height_)) {
    // A negative length counts as 0. A length of 20 gives 80 glyph vertices, or 160 in Japanese,
    // and 80 for icons.
    const int32_t length = std::max(textLength, 0);
    // Japanese glyphs may each bring a spacer quad.
    AllocateList(glyphs, 4 * length * (IsJapaneseLanguage() ? 2 : 1));
    AllocateList(icons, 4 * length);
}

void cTextBlock::SetText(const uint16_t* text, int32_t firstLine, int32_t lastLine) {
    // The height must be known before Layout, which stops at the first line that does not fit in
    // it. The vertex storage does not grow here: quads beyond the length given to the constructor
    // are dropped.
    height = static_cast<uint16_t>(MeasureText(text, widthWord, font, firstLine, lastLine) >> 16);
    ClearList(glyphs);
    ClearList(icons);
    penX = 0;
    penY = 0;
    Layout(text, firstLine, lastLine);
}

// Starts at the pen and leaves it behind the last character when the text ends, or at the start of
// the next line when the line limit stops it. Lines before firstLine are broken and consumed but
// do not move y, so the first shown line sits at the pen. A null text runs only the closing steps.
void cTextBlock::Layout(const uint16_t* text, int32_t firstLine, int32_t lastLine,
                        bool keepIconStorage) {
    if (text != nullptr) {
        const int32_t lineHeight = GetFontLineHeight(font);
        const int32_t width = Width();
        int32_t x = penX;
        int32_t y = penY;
        const uint16_t* p = text;
        for (int32_t line = 0;; ++line) {
            // With height 40 and lines of 16, two lines fit; a third would end at 48.
            if (y + lineHeight > height) break;
            int32_t space = width - x;
            // When centring, x is the line's midpoint, and 0 stands for a fresh line. The room is
            // twice the distance to the nearer edge: width 200 with x at 60 gives 120.
            if (Alignment() == kTextAlignCentre) {
                if (x == 0) x = width / 2;
                space = 2 * std::min(x, width - x);
            } else if (Alignment() == kTextAlignRight) {
                // When aligning right, x is the line's right edge and everything left of it is
                // free.
                if (x == 0) x = width;
                space = x;
            }
            const sLineBreak found = FindLineBreak(p, space, font);
            int32_t start = x;
            if (Alignment() == kTextAlignCentre) start = x - found.width / 2;
            if (Alignment() == kTextAlignRight) start = x - found.width;
            const bool shown = line >= firstLine && line <= lastLine;
            // A shown line narrower than 2 emits nothing but still takes its line height. Colour
            // codes on skipped lines have no effect, since only EmitLine reads them.
            if (shown && found.width >= 2) EmitLine(p, found.nextLine, start, y);

            p = found.nextLine;
            while (*p == kTextSpace) ++p;
            // Tested before the skip below, so that p cannot step over the terminator.
            if (*p == kTextEnd) {
                x = start + found.width - 1;
                break;
            }
            // Tabs end a line as line breaks do and are passed over the same way.
            if (*p < kTextSpace) ++p;
            if (shown) y += lineHeight;
            x = 0;
            if (line >= lastLine || *p == kTextEnd) break;
        }
        penX = ClampSigned16(x);
        penY = ClampSigned16(y);
    }
    // List B's storage is given back only while it holds nothing.
    if (!keepIconStorage && icons.vertexCount == 0 && icons.vertexCapacity > 4) {
        // Leaves room for one icon. A caller that appends more text later has to pass
        // keepIconStorage, or further icons would be dropped.
        AllocateList(icons, 4);
    }
    if (TextState().keepColour == 0) {
        TextState().topColour = 0;
        TextState().bottomColour = 0;
    }
}

void cTextBlock::EmitLine(const uint16_t* begin, const uint16_t* end, int32_t x, int32_t y) {
    sTextState& state = TextState();
    const sFontTexture texture = FontTexture(font);
    std::optional<sFontTexture> iconTexture;
    const int32_t top = y + GetFont(font).glyphOffset;
    const bool japanese = IsJapaneseLanguage();
    for (const uint16_t* p = begin; p < end; ++p) {
        const uint16_t unit = *p;
        // Icons are tested first: they are the highest units and would otherwise be discarded by
        // the control test below.
        if (unit >= kTextFirstIcon) {
            const uint32_t k = unit - kTextFirstIcon;
            if (k < GetFont(kIconFont).GlyphCount()) {
                // Fetched at the first icon, so a line without icons does not request the icon
                // texture.
                if (!iconTexture) iconTexture = FontTexture(kIconFont);
                const int32_t iconTop = top + (font == 1 ? 0 : kIconDrop);
                const uint8_t savedTop = state.topColour;
                const uint8_t savedBottom = state.bottomColour;
                // AppendQuad reads the pair from the global state, so this icon is made white by
                // changing the state for one call; restoring it keeps the colour of the text that
                // follows.
                if (k == kWhiteIcon) state.topColour = state.bottomColour = 0;
                EmitGlyph(icons, kIconFont, *iconTexture, static_cast<int32_t>(k), x, iconTop);
                state.topColour = savedTop;
                state.bottomColour = savedBottom;
            }
            // The pen moves even if the icon font has no such glyph.
            x += GetGlyphWidth(unit, font);
            continue;
        }
        // Has to come before the control test, which would skip a colour code lying in that range.
        if (const int32_t colour = ColourOfCode(unit); colour >= 0) {
            state.topColour = state.bottomColour = static_cast<uint8_t>(colour);
            continue;
        }
        if (unit >= kTextFirstControl || unit < kTextSpace) continue;
        // Measured as line breaking measures it.
        const uint16_t shown = IsGlyphInFont(unit, font) ? unit : kMissingGlyphStandIn;
        if (!IsGlyphInFont(shown, font)) continue;
        const int32_t index = GlyphIndex(shown);
        EmitGlyph(glyphs, font, texture, index == kNarrowSpaceGlyph ? 0 : index, x, top);
        x += GetGlyphWidth(shown, font);
        if (const int32_t spacer = SpacerAfter(shown, japanese); spacer != 0) {
            EmitSpacer(glyphs, font, texture, x, top);
            x += spacer;
        }
    }
}

// Affects later layout only; quads already emitted keep their place. Bits outside the alignment
// mask are ignored, so the width cannot be changed here.
void cTextBlock::SetAlignment(uint16_t bits) {
    widthWord = static_cast<uint16_t>((widthWord & kTextWidthMask) | (bits & kTextAlignMask));
}

// The height is not raised, so if the pen ends up too low the next Layout emits nothing.
void cTextBlock::NewLine() {
    penX = 0;
    penY = ClampSigned16(penY + GetFontLineHeight(font));
}

void cTextBlock::Draw(bool forceBlack, float alpha) const {
    // Truncates, so an alpha of 0.5 becomes 127.
    const int32_t alphaByte = std::clamp(static_cast<int32_t>(alpha * 255.0f), 0, 255);
    DrawGlyphList(glyphs, font, forceBlack, alphaByte, anchorFlags);
    // The black pass leaves the icons out, so only the font's own glyphs appear in it.
    if (!forceBlack) DrawGlyphList(icons, kIconFont, false, alphaByte, anchorFlags);
}
