/*
 * Answers each request with a rectangle of one shared texture, rasterising on a miss and reading
 * the map after that. Bitmaps fill a shelf from left to right, and a new shelf opens below when
 * the next one does not fit. Null from Find means no room, so the caller must first draw whatever
 * still uses the old places, then call Reset and ask again; Reset also ends the life of every
 * pointer Find returned.
 */
#include "platform/host/vellum/paint/GlyphAtlas.h"

#include <algorithm>

namespace {

// Glyphs keep a pixel of space around them so filtering never samples a
// neighbour.
constexpr int32_t kPadding = 1;

}  // namespace

cGlyphAtlas::~cGlyphAtlas() {
    if (mTexture != 0) glDeleteTextures(1, &mTexture);
}

GLuint cGlyphAtlas::Texture() {
    if (mTexture == 0) {
        glGenTextures(1, &mTexture);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const std::vector<uint8_t> clear(static_cast<size_t>(kSide) * kSide, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, kSide, kSide, 0, GL_ALPHA, GL_UNSIGNED_BYTE, clear.data());
    }
    return mTexture;
}

// The texture keeps its name and old pixels; new bitmaps overwrite them from the first row on.
void cGlyphAtlas::Reset() {
    mGlyphs.clear();
    mShelfX = mShelfY = mShelfHeight = 0;
}

const cGlyphAtlas::sGlyph* cGlyphAtlas::Find(eFontFace face, uint32_t glyph, uint32_t size64) {
    // Bit 63 holds the face, bits 32 to 55 the size and the low 32 bits the glyph index. The mask
    // keeps a large size out of the face bit.
    const uint64_t key = (uint64_t{face == eFontFace::Bold} << 63) | (uint64_t{size64 & 0xFFFFFF} << 32) | glyph;
    if (const auto found = mGlyphs.find(key); found != mGlyphs.end()) return &found->second;

    FT_Face raster = mFonts.RasterFace(face);
    sGlyph entry;
    // At 72 dpi a point is one pixel, so size64 passes straight through: 768 gives 12 pixels.
    if (FT_Set_Char_Size(raster, 0, static_cast<FT_F26Dot6>(size64), 72, 72) == 0 &&
        FT_Load_Glyph(raster, glyph, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0 &&
        raster->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
        const FT_Bitmap& bitmap = raster->glyph->bitmap;
        entry.left = raster->glyph->bitmap_left;
        entry.top = raster->glyph->bitmap_top;
        entry.width = static_cast<int32_t>(bitmap.width);
        entry.height = static_cast<int32_t>(bitmap.rows);
        if (entry.width > 0 && entry.height > 0) {
            if (entry.width + kPadding > kSide || entry.height + kPadding > kSide) return nullptr;
            if (mShelfX + entry.width + kPadding > kSide) {
                mShelfY += mShelfHeight;
                mShelfX = mShelfHeight = 0;
            }
            if (mShelfY + entry.height + kPadding > kSide) return nullptr;
            mScratch.resize(static_cast<size_t>(entry.width) * entry.height);
            // FreeType's pitch can exceed the width, and ES 2 has no row length setting for
            // uploads, so rows are packed tightly first.
            for (int32_t row = 0; row < entry.height; ++row) {
                const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
                std::copy_n(source, entry.width, mScratch.data() + static_cast<size_t>(row) * entry.width);
            }
            glBindTexture(GL_TEXTURE_2D, Texture());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, mShelfX, mShelfY, entry.width, entry.height, GL_ALPHA,
                            GL_UNSIGNED_BYTE, mScratch.data());
            constexpr float kTexel = 1.0f / kSide;
            entry.u0 = static_cast<float>(mShelfX) * kTexel;
            entry.v0 = static_cast<float>(mShelfY) * kTexel;
            entry.u1 = static_cast<float>(mShelfX + entry.width) * kTexel;
            entry.v1 = static_cast<float>(mShelfY + entry.height) * kTexel;
            // A 10 by 12 bitmap on a fresh shelf moves mShelfX to 11 and makes the shelf 13 high.
            mShelfX += entry.width + kPadding;
            mShelfHeight = std::max(mShelfHeight, entry.height + kPadding);
        }
    }
    // A glyph that does not rasterise is kept as an empty one.
    return &mGlyphs.emplace(key, entry).first->second;
}
