#pragma once
// The two effect sprite sheets of the sprite banks: the textures that world
// effects (billboards, trails, water streams) draw their frames from.

#include <cstdint>
#include <span>

// A frame's rectangle in texels of its sheet.
struct sEffectSpriteFrame {
    uint16_t left;
    uint16_t top;
    uint16_t width;
    uint16_t height;
};

// Gives a sheet its texture resource id and frames (copied); second picks
// the second sheet.
void SetEffectSpriteSheet(bool second, uint16_t textureId,
                          std::span<const sEffectSpriteFrame> frames);

// The sheet's texture resource id (its GL texture name); 0 while unset.
uint16_t GetEffectSpriteSheetTexture(bool second);

// Null when the sheet has no such frame.
const sEffectSpriteFrame* GetEffectSpriteFrame(bool second, int32_t index);

// Fills a sheet from a block of the resident resources: u16 texture id, u16
// not read, then frames of u16 left, top, width, height (little-endian) to
// the end of the block.
void LoadEffectSpriteSheet(bool second, std::span<const uint8_t> block);
