#pragma once
// Rasterised glyphs in one alpha texture, packed in shelves. A glyph is
// rasterised by FreeType the first time it is asked for at a size (in
// quarter pixels); when the texture is full the caller resets the atlas,
// which forgets every glyph, and asks again.

#include <GLES2/gl2.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/host/vellum/text/FontSet.h"

class cGlyphAtlas {
public:
    static constexpr int32_t kSide = 1024;

    struct sGlyph {
        int32_t left = 0;  // from the pen position to the bitmap's left edge
        int32_t top = 0;   // from the baseline up to the bitmap's top edge
        int32_t width = 0;
        int32_t height = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };

    explicit cGlyphAtlas(const cFontSet& fonts) : mFonts(fonts) {}
    ~cGlyphAtlas();
    cGlyphAtlas(const cGlyphAtlas&) = delete;
    cGlyphAtlas& operator=(const cGlyphAtlas&) = delete;

    // The glyph at the pixel size given in 1/64 pixels; null when the
    // texture has no room left for it. Needs the GL context.
    const sGlyph* Find(eFontFace face, uint32_t glyph, uint32_t size64);
    void Reset();
    GLuint Texture();

private:
    const cFontSet& mFonts;
    GLuint mTexture = 0;
    std::unordered_map<uint64_t, sGlyph> mGlyphs;
    int32_t mShelfX = 0;
    int32_t mShelfY = 0;
    int32_t mShelfHeight = 0;
    std::vector<uint8_t> mScratch;
};
