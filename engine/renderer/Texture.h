#pragma once
// Textures: resources whose data is a small header and pixel data, uploaded
// to GL under their resource id once read, and the manager that keeps
// per-category memory budgets and the unreferenced textures that stay
// resident until a budget needs their memory.
//
// Texture file (little-endian): u16 width, u16 height, u16 format, u16 not
// read, u32 pixel-data size, then the pixel data.

#include <cstddef>
#include <cstdint>

#include "engine/foundation/ResourceManager.h"

class cPool;

constexpr uint32_t kTextureHeaderSize = 12;

// Format codes of the header.
constexpr uint16_t kTextureFormatRgba4444 = 0x8033;
constexpr uint16_t kTextureFormatRgba5551 = 0x8034;
constexpr uint16_t kTextureFormatRgb565 = 0x8363;
constexpr uint16_t kTextureFormatPng = 0xBEEF;
constexpr uint16_t kTextureFormatDxt1 = 0x83F0;
constexpr uint16_t kTextureFormatDxt5 = 0x83F3;
constexpr uint16_t kTextureFormatAtc = 0x87EE;
constexpr uint16_t kTextureFormatAtcExplicit = 0x8C92;
constexpr uint16_t kTextureFormatAtcInterpolated = 0x8C93;
constexpr uint16_t kTextureFormatPvrtcFirst = 0x8C00;  // 4 bpp RGB
constexpr uint16_t kTextureFormatPvrtcLast = 0x8C03;

constexpr uint32_t kTextureCategoryCount = 5;
constexpr uint32_t kTextureCategoryScreens = 1;  // 2D screens: nearest, clamped
constexpr uint32_t kTextureCategoryDefault = 2;
constexpr uint32_t kTextureCategoryModels = 3;   // models and world: repeat

// The "Textures" pool.
constexpr uint16_t kTexturePoolCount = 1024;
constexpr uint32_t kTexturePoolUnit = 56;

class cTexture : public cResource {
public:
    cTexture() = default;

    // Objects live in the "Textures" pool; new yields null when it is full.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* element);

    void OnDataReady(uint32_t id, void* data) override;
    void OnFirstReference(uint32_t id) override;
    void OnLastReference(uint32_t id) override;
    void OnDestroy(uint32_t id) override;

    void Bind() const;
    uint32_t GetWidth() const { return 1u << mLog2Width; }
    uint32_t GetLog2Width() const { return mLog2Width; }
    uint32_t GetLog2Height() const { return mLog2Height; }
    // -1 until uploaded, then the resource id.
    int32_t GlName() const { return mGlName; }
    uint32_t ChargedBytes() const { return mChargedBytes; }
    uint32_t Height() const { return mHeight; }
    uint32_t WrapMode() const { return mWrapMode; }
    uint32_t Category() const { return mCategory; }
    const uint8_t* RawData() const { return mData; }

private:
    friend void RequestTexture(uint32_t id, uint32_t category, uint32_t wrap);

    int32_t mGlName = -1;
    uint32_t mLog2Width = 0;
    uint32_t mLog2Height = 0;
    uint32_t mChargedBytes = 0;
    uint32_t mHeight = 0;
    uint32_t mWrapMode = 0x2901;  // GL_REPEAT
    uint32_t mCategory = kTextureCategoryDefault;
    uint8_t* mData = nullptr;
};

cPool& TexturePool();
// Made with the game's pool table.
void CreateTexturePool();


void RequestTexture(uint32_t id, uint32_t category, uint32_t wrap);
void RequestTextureRepeat(uint32_t id, uint32_t category);
void RequestModelTexture(uint32_t id);
// A resource with that id exists and is ready.
bool IsResourceReady(uint32_t id);
