#pragma once
// Textures: resources whose data is a small header and pixel data, uploaded
// to GL under their resource id once read, and the manager that keeps
// per-category memory budgets and the unreferenced textures that stay
// resident until a budget needs their memory.
//
// Texture file (little-endian): u16 width, u16 height, u16 format, u16 not
// read, u32 pixel-data size, then the pixel data.
//
// A texture whose data fails a check (sizes, format, a PNG or PVRTC that
// does not decode, a compression the GPU lacks) or whose read fails still
// becomes ready, as a 1 x 1 opaque white texture, so that nothing waits for
// it forever. It is read again only once it has been destroyed.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/foundation/MemoryManager.h"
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
constexpr uint16_t kTextureFormatAtcInterpolatedAlpha = 0x87EE;
constexpr uint16_t kTextureFormatAtcRgb = 0x8C92;
constexpr uint16_t kTextureFormatAtcExplicitAlpha = 0x8C93;
constexpr uint16_t kTextureFormatPvrtcFirst = 0x8C00;  // 4 bpp RGB
constexpr uint16_t kTextureFormatPvrtcLast = 0x8C03;
// Codes below this are GL pixel formats of unsigned bytes.
constexpr uint16_t kTextureFormatFirstCompressed = 0x8000;

constexpr uint32_t kTextureCategoryCount = 5;
constexpr uint32_t kTextureCategoryScreens = 1;  // 2D screens: nearest, clamped
constexpr uint32_t kTextureCategoryDefault = 2;
constexpr uint32_t kTextureCategoryModels = 3;  // models and world: repeat

// The "Textures" pool.
constexpr uint16_t kTexturePoolCount = 1024;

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
    void OnReadFailed(uint32_t id) override;

    // Binds nothing (texture 0) until uploaded.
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

    // Reserves the raw data block and queues the read; false when nothing
    // was queued.
    bool Queue(uint32_t id, uint32_t category, uint32_t wrap);
    // Uploads the raw data, or the white placeholder when readFailure names
    // why there is no data.
    void Upload(uint32_t id, const char* readFailure = nullptr);
    // Gives the raw data block back to where it came from.
    void ReleaseData();

    int32_t mGlName = -1;
    uint32_t mLog2Width = 0;
    uint32_t mLog2Height = 0;
    uint32_t mChargedBytes = 0;
    uint32_t mHeight = 0;
    uint32_t mWrapMode = 0x2901;  // GL_REPEAT
    uint32_t mCategory = kTextureCategoryDefault;
    uint8_t* mData = nullptr;
    // Bytes reserved at mData: the resource's size, which bounds the file.
    uint32_t mDataSize = 0;
};

// The raw data's size is kept besides the fields the pool was laid out for,
// so an element is 64 bytes where the layout had 56.
constexpr uint32_t kTexturePoolUnit = std::max<uint32_t>(56, sizeof(cTexture));
static_assert(kTexturePoolUnit <= 64, "cTexture outgrew its pool element");

cPool& TexturePool();
// Made with the game's pool table; tests call it again for a fresh pool.
void CreateTexturePool();

class cTextureManager {
public:
    static constexpr uint32_t kHeapSize = 0x1000000;
    static constexpr uint32_t kHeapAlignment = 4096;
    static constexpr std::array<uint32_t, kTextureCategoryCount> kBudgets = {
        0x200000, 6u << 20, 7u << 20, 2u << 20, 2u << 20};

    cTextureManager() = default;
    cTextureManager(const cTextureManager&) = delete;
    cTextureManager& operator=(const cTextureManager&) = delete;

    // Lays out the texture heap, empties the lists and sets the keep flags,
    // budgets and used counts to their start values. The heap's 16 MiB are
    // allocated by the first call and kept; a later call lays the heap out
    // afresh over them, so it must come when no texture holds raw data.
    void Init();

    void SetKeepUnused(uint32_t category, bool keep);
    // Destroys every ready texture of the category's list, unless the
    // category keeps unused textures.
    void EvictCategory(uint32_t category);
    // Destroys the oldest ready texture of the first list, from category 0
    // up, that has one; false when none has.
    bool EvictOne();
    void EvictAll();
    // Evicts the category's oldest unreferenced textures while it is over
    // budget.
    void ChargeMemory(uint32_t category, uint32_t bytes);
    void ReleaseMemory(uint32_t category, uint32_t bytes);

    const cResourceList& List(uint32_t category) const { return mLists[category]; }
    cResourceList& List(uint32_t category) { return mLists[category]; }
    bool KeepsUnused(uint32_t category) const { return mKeepUnused[category] != 0; }
    uint32_t Budget(uint32_t category) const { return mBudgets[category]; }
    uint32_t UsedBytes(uint32_t category) const { return mUsedBytes[category]; }
    // Raw texture files between their read and their upload.
    cMemoryManager& Heap() { return mHeap; }

private:
    struct sAlignedDelete {
        void operator()(std::byte* p) const {
            ::operator delete[](p, std::align_val_t{kHeapAlignment});
        }
    };

    // The oldest ready texture of the list; kNoResourceId when none.
    uint16_t OldestReady(uint32_t category) const;
    void Evict(uint32_t category, uint16_t id);

    std::array<cResourceList, kTextureCategoryCount> mLists{};
    std::array<uint8_t, kTextureCategoryCount> mKeepUnused{};
    std::array<uint32_t, kTextureCategoryCount> mBudgets{};
    std::array<uint32_t, kTextureCategoryCount> mUsedBytes{};
    cMemoryManager mHeap;
    std::unique_ptr<std::byte[], sAlignedDelete> mHeapMemory;
};

cTextureManager& TextureManager();

// Ids 2401 to 2406 and loose pictures are always clamped to the edge. Id 0
// (the fixed-id table) is never a texture and is ignored.
void RequestTexture(uint32_t id, uint32_t category, uint32_t wrap);
void RequestTextureRepeat(uint32_t id, uint32_t category);
void RequestModelTexture(uint32_t id);
// Requests the texture with repeat wrapping and adds a reference to it, as
// the 2D layer holds its textures. False, with nothing referenced, when no
// resource could be made for the id (id 0, or the Textures pool is full) or
// the id holds another kind of resource (ids read from files may name
// anything).
bool RequestAndReferenceTexture(uint32_t id, uint32_t category);
// The texture resource of id; null when the id holds none, or a resource of
// another kind.
cTexture* TextureResource(uint32_t id);
// A resource with that id exists and is ready.
bool IsResourceReady(uint32_t id);
// A resource with that id exists and its data is on the way: queued, being
// read or read and not yet completed.
bool IsResourceLoading(uint32_t id);
// The loaded texture of that id; null while it is missing, not loaded or no
// texture.
const cTexture* LoadedTexture(uint32_t id);
