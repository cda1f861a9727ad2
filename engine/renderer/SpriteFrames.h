#pragma once
// Sprite sets: the frames that sprites show, each a rectangle of a texture
// with a pivot. A set comes from a sprite-set file "SS_<name>.bin" of the
// archive (a 32-bit frame count, then 16-byte frame records) or from a single
// PNG picture as a one-frame set. A set whose name has a PNG of the same base
// name shows that picture instead of its atlas textures.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

// A frame record, in the file and in memory.
struct sSpriteFrame {
    uint16_t unused;
    // A texture number (index into the sprite texture table minus one) in the
    // file; the texture resource id once loaded. 0 draws a solid rectangle.
    uint16_t textureId;
    uint16_t u;  // the top-left texel
    uint16_t v;
    uint16_t pivotX;  // relative to the top-left texel
    uint16_t pivotY;
    // Width - 1 and height - 1 for atlas frames; one-picture and solid frames
    // hold the logical width and height themselves.
    uint16_t width;
    uint16_t height;
};
static_assert(sizeof(sSpriteFrame) == 16);

constexpr uint32_t kSpriteSetHeaderSize = 4;
// LoadSpriteFrames kind for a one-frame set made from a PNG picture.
constexpr int32_t kSpriteFramesFromPicture = 1;

// A loaded set. It holds one texture reference per frame that has a texture,
// dropped by Release or when the set goes away.
class cSpriteFrames {
public:
    cSpriteFrames() = default;
    ~cSpriteFrames() { Release(); }
    cSpriteFrames(cSpriteFrames&& other) noexcept;
    cSpriteFrames& operator=(cSpriteFrames&& other) noexcept;
    cSpriteFrames(const cSpriteFrames&) = delete;
    cSpriteFrames& operator=(const cSpriteFrames&) = delete;

    // Drops the texture references and frees the frames; the set is empty
    // afterwards.
    void Release();

    int32_t Count() const { return mCount; }
    // The loader laid the atlas frames out for the PNG version of their
    // texture (texture 2812), whose frames sit slightly differently; screens
    // that size their sprites by the frames take it into account.
    bool IsAdjusted() const { return mAdjusted; }
    std::span<sSpriteFrame> Frames() { return {mFrames.get(), static_cast<size_t>(mCount)}; }
    std::span<const sSpriteFrame> Frames() const {
        return {mFrames.get(), static_cast<size_t>(mCount)};
    }

private:
    friend bool LoadSpriteFrames(cSpriteFrames& frames, std::string_view fileName, int32_t kind);

    int32_t mCount = 0;
    bool mAdjusted = false;
    std::unique_ptr<sSpriteFrame[]> mFrames;
    // The ids referenced, kept apart from the frames, which their users may
    // change in place.
    std::vector<uint16_t> mReferences;
};

// Releases what frames held, then loads the set: kind 1 makes a one-frame set
// from the PNG picture fileName, any other kind reads the sprite-set file
// fileName from the archive. False (logged, the set empty) when the file is
// missing or malformed or a picture is not registered.
bool LoadSpriteFrames(cSpriteFrames& frames, std::string_view fileName, int32_t kind);

// Reads the sprite texture table from the package resource id (start-up);
// texture number n of a sprite set is its entry n + 1. False (logged, the
// table empty) when the resource cannot be read.
bool LoadSpriteTextureTable(uint32_t resourceId);
// The table's entry; 0 outside the table.
uint16_t SpriteTextureTableEntry(uint32_t index);
size_t SpriteTextureTableSize();

// Solid frames: texture id 0, pivot (0, 0), the size in fields 6 and 7; a
// sprite showing one draws a rectangle in its colour. The record comes from
// the 2D heap. Null when no memory is left.
sSpriteFrame* MakeSolidFrame(uint16_t width, uint16_t height);
// Makes the frame when holder is empty, then sets its size.
void SetSolidFrame(sSpriteFrame*& holder, uint16_t width, uint16_t height);
// Gives the frame back and empties the holder; an empty holder is ignored.
void FreeSolidFrame(sSpriteFrame*& holder);
