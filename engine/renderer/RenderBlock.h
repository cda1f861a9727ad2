#pragma once
// The streamed static city: the render-block index, the render blocks (one
// per 2 x 2 cells of 60 units, each cell reading one quarter) and the
// resource object that a streamed block lives in. The records below are
// the file layouts, read in place (little-endian, packed as stored).
//
// Index:   i16 sea model id, i16 lake model id, u16 instance-table length,
//          u16 instance-pool capacity, 59 x 42 u16 block ids (0xFFFF none),
//          u16 start-position count N, N x {i32 x, y, z} (4.12).
// Block:   sFixedMatrix world matrix (32 bytes), u16 quarter offsets[4],
//          then quarters and the mesh images they address.
// Quarter: 40 bytes not read, 2 flag bytes, u16 A instances, u16 B skipped
//          records, u16 G groups, u16 L lights, u16 T textures; then G
//          groups, A instance records (group by group), B x 20 bytes, L
//          lights, T u16 texture ids.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/renderer/GlBuffer.h"

constexpr uint16_t kNoRenderBlock = 0xFFFF;

// Cells and block positions.
constexpr int32_t kRenderCellColumns = 118;
constexpr int32_t kRenderCellRows = 84;
constexpr int32_t kRenderCellSize = 60;  // world units
constexpr int32_t kRenderBlockColumns = 59;
constexpr int32_t kRenderBlockRows = 42;
constexpr int32_t kRenderBlockQuarters = 4;

// Index layout.
constexpr uint32_t kRenderIndexSeaModel = 0;
constexpr uint32_t kRenderIndexLakeModel = 2;
constexpr uint32_t kRenderIndexInstanceCount = 4;
constexpr uint32_t kRenderIndexPoolCapacity = 6;
constexpr uint32_t kRenderIndexBlockIds = 8;
constexpr uint32_t kRenderIndexStartCount = 4964;
constexpr uint32_t kRenderIndexStartPositions = 4966;
constexpr uint32_t kRenderStartPositionSize = 12;
static_assert(kRenderIndexBlockIds + 2 * kRenderBlockColumns * kRenderBlockRows == kRenderIndexStartCount);

// Block layout.
constexpr uint32_t kRenderBlockMatrixSize = 32;
constexpr uint32_t kRenderBlockQuarterOffsets = 32;
constexpr uint32_t kRenderBlockHeaderSize = 40;
constexpr uint32_t kRenderQuarterHeaderSize = 52;
constexpr uint32_t kRenderSkippedRecordSize = 20;

// Streamed block data lives in a heap of its own, allocated in pages.
constexpr uint32_t kRenderBlockHeapSize = 4327424;
constexpr uint32_t kRenderBlockAlignment = 4096;

#pragma pack(push, 1)

struct sRenderQuarterHeader {
    uint8_t notRead[40];
    uint8_t flags[2];
    uint16_t instanceCount;  // A
    uint16_t skippedCount;   // B
    uint16_t groupCount;     // G
    uint16_t lightCount;     // L
    uint16_t textureCount;   // T
};
static_assert(sizeof(sRenderQuarterHeader) == kRenderQuarterHeaderSize);

// Bounds in 1/64 units relative to the cell centre.
struct sRenderBlockGroup {
    int16_t min[3];
    int16_t max[3];
    uint16_t instanceCount;
    uint16_t hidden;  // written at run time: 1 = failed the last view test
};
static_assert(sizeof(sRenderBlockGroup) == 16);

struct sRenderBlockInstance {
    uint16_t instanceNumber;
    uint8_t renderKind;   // 0 to 8
    uint8_t objectGroup;  // 0 = none
    uint16_t modelId;
    uint16_t notRead;
    int32_t meshOffset;   // of the mesh image, from the block start
    uint32_t placement;   // written at run time: entry of the placement table
};
static_assert(sizeof(sRenderBlockInstance) == 16);

struct sRenderBlockLight {
    int32_t x, y, z;  // 4.12 world position
    int32_t size;
    uint16_t key;
    uint16_t colour;  // 15-bit, red in the low five bits
};
static_assert(sizeof(sRenderBlockLight) == 20);

#pragma pack(pop)

// A quarter of loaded block data. Only built over data that passed
// CheckRenderBlock; the records are written in place at run time.
class cRenderQuarter {
public:
    cRenderQuarter(uint8_t* block, uint32_t quarter);

    const sRenderQuarterHeader& Header() const { return *mHeader; }
    std::span<sRenderBlockGroup> Groups() const { return mGroups; }
    // All instance records, group after group in group order.
    std::span<sRenderBlockInstance> Instances() const { return mInstances; }
    std::span<const sRenderBlockLight> Lights() const { return mLights; }
    // Raw ids: 0xFFFF entries are to be ignored.
    std::span<const uint16_t> Textures() const { return mTextures; }

private:
    const sRenderQuarterHeader* mHeader;
    std::span<sRenderBlockGroup> mGroups;
    std::span<sRenderBlockInstance> mInstances;
    std::span<const sRenderBlockLight> mLights;
    std::span<const uint16_t> mTextures;
};

// The block's world matrix: every mesh of the block is drawn with it.
inline const sFixedMatrix& RenderBlockMatrix(const uint8_t* block) {
    return *reinterpret_cast<const sFixedMatrix*>(block);
}

// Whether the index's bytes hold everything the world renderer reads: the
// header, the block ids and the start positions its count promises. False
// with the reason in why.
bool CheckRenderBlockIndex(std::span<const uint8_t> index, std::string* why);

// Whether a block's quarter can be walked: its offset leaves room for the
// quarter header, all its records and texture ids lie in the block, and the
// groups' instance counts add up to A. False with the reason in why.
bool CheckRenderBlockQuarter(std::span<const uint8_t> block, uint32_t quarter, std::string* why);
// Whether one instance record of a quarter that passed the check may be
// placed: its instance number is below instanceCount, its render kind is 0
// to 8 and its mesh image lies in the block whole (header, geometry, nodes,
// meshes with their vertices, tracks). False with the reason in why; the
// caller skips the record.
bool CheckRenderBlockInstance(std::span<const uint8_t> block, const sRenderBlockInstance& record,
                              uint32_t instanceCount, std::string* why);

// The resource-table entry of one streamed block. Objects come from the
// pool "RenderWorldBlockPool" (9 elements); new answers null when it is
// full. The world renderer owns the data's heap, sets its relocatable bit
// and fixes its pointer itself.
class cRenderWorldStreamingBlock : public cResource {
public:
    static constexpr uint16_t kPoolCount = 9;

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* element) noexcept;

    cRenderWorldStreamingBlock() = default;
    ~cRenderWorldStreamingBlock() override = default;

    void OnDataReady(uint32_t id, void* data) override;
    void OnLastReference(uint32_t id) override;
    void OnDestroy(uint32_t id) override;

    uint8_t* Data() const { return mData; }
    // After a compaction of the render-block heap.
    uint8_t*& DataPointer() { return mData; }
    // The bytes the read fills, set with the data pointer.
    void SetDataSize(uint32_t size) { mDataSize = size; }

    // The GL buffer holding the whole block (offsets as in Data()), uploaded
    // at the first call once loaded; 0 before, without a size, or when GL
    // gives no buffer, when the meshes draw from Data().
    uint32_t VertexBuffer();

private:
    uint8_t* mData = nullptr;
    uint32_t mDataSize = 0;
    // Only the mesh images' vertices are read from it, and those never
    // change once loaded: the records written at run time may differ, and a
    // move in the heap needs no fix-up here.
    cGlVertexBuffer mVertexBuffer;
};

// Made by the world renderer's Init (and by tests).
cPool& RenderWorldBlockPool();
void CreateRenderWorldBlockPool();

// The heap that block data lives in while the world renderer is started;
// null otherwise. OnDestroy frees data there.
cMemoryManager* RenderBlockHeap();
void SetRenderBlockHeap(cMemoryManager* heap);
