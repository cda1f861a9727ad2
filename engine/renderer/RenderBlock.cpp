/*
 * Checks streamed city data before it is used and manages the objects that own it. The three
 * checks read raw bytes and report the first failure as text; cRenderQuarter then lays typed views
 * over the same bytes without copying or checking them. So CheckRenderBlockQuarter has to pass
 * before a view is built, and CheckRenderBlockInstance before a record's mesh is used. Block
 * objects come from a fixed pool, while their data sits in a separate heap that the world renderer
 * sets and clears; pool and heap pointer are shared state.
 */
#include "engine/renderer/RenderBlock.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/Model.h"

namespace {

cPool gBlockPool;
// Not owned here. OnDestroy asks this heap whether it still holds a block's data, so the pointer
// has to stay set until the blocks that should give their memory back are destroyed.
cMemoryManager* gBlockHeap = nullptr;

// The pool's element: the resource fields and the data pointer; ours are
// wider than the 24 bytes of the layout because the pointers are 64-bit.
constexpr uint32_t kBlockPoolUnit = std::max<uint32_t>(24, sizeof(cRenderWorldStreamingBlock));

bool Fail(std::string* why, std::string reason) {
    if (why != nullptr) *why = std::move(reason);
    return false;
}

// The four offsets are 16-bit words at bytes 32, 34, 36 and 38, so a quarter starts below byte
// 65536. Neither the quarter number nor the block's size is tested here.
uint32_t QuarterOffset(const uint8_t* block, uint32_t quarter) {
    return ReadLittleEndian16(block + kRenderBlockQuarterOffsets + 2 * quarter);
}

sRenderQuarterHeader ReadQuarterHeader(const uint8_t* quarter) {
    sRenderQuarterHeader header;
    std::memcpy(&header, quarter, sizeof header);
    return header;
}

// Bytes from the quarter start to the end of its texture ids.
uint64_t QuarterSize(const sRenderQuarterHeader& h) {
    // The terms follow the order of the sections, and the cRenderQuarter constructor steps through
    // the same sizes, so the two must change together. With 2 groups, 10 instances, 1 skipped
    // record, 3 lights and 4 textures: 52 + 32 + 160 + 20 + 60 + 8 = 332 bytes.
    return uint64_t{kRenderQuarterHeaderSize} + uint64_t{sizeof(sRenderBlockGroup)} * h.groupCount +
           uint64_t{sizeof(sRenderBlockInstance)} * h.instanceCount +
           uint64_t{kRenderSkippedRecordSize} * h.skippedCount +
           uint64_t{sizeof(sRenderBlockLight)} * h.lightCount + uint64_t{2} * h.textureCount;
}

}  // namespace

// Moves one pointer through the quarter and sets each span where its records start. The spans
// point into the block itself and go stale when the heap moves it, so build a quarter for one use
// and do not keep it.
cRenderQuarter::cRenderQuarter(uint8_t* block, uint32_t quarter) {
    uint8_t* bytes = block + QuarterOffset(block, quarter);
    mHeader = reinterpret_cast<const sRenderQuarterHeader*>(bytes);
    const sRenderQuarterHeader& h = *mHeader;
    bytes += kRenderQuarterHeaderSize;
    mGroups = {reinterpret_cast<sRenderBlockGroup*>(bytes), h.groupCount};
    bytes += sizeof(sRenderBlockGroup) * h.groupCount;
    mInstances = {reinterpret_cast<sRenderBlockInstance*>(bytes), h.instanceCount};
    // Passes two sections in one step: the skipped records get no span, but without their 20 bytes
    // each the lights and textures would be read too early.
    bytes += sizeof(sRenderBlockInstance) * h.instanceCount + kRenderSkippedRecordSize * h.skippedCount;
    mLights = {reinterpret_cast<const sRenderBlockLight*>(bytes), h.lightCount};
    bytes += sizeof(sRenderBlockLight) * h.lightCount;
    mTextures = {reinterpret_cast<const uint16_t*>(bytes), h.textureCount};
}

bool CheckRenderBlockIndex(std::span<const uint8_t> index, std::string* why) {
    // The start count lies inside the header, at byte 4964, so the header's presence has to be
    // settled before the count is read.
    if (index.size() < kRenderIndexStartPositions) {
        return Fail(why, "index of " + std::to_string(index.size()) + " bytes is shorter than its " +
                             std::to_string(kRenderIndexStartPositions) + "-byte header");
    }
    const uint32_t count = ReadLittleEndian16(index.data() + kRenderIndexStartCount);
    // Three start positions need 4966 + 12 * 3 = 5002 bytes. A longer index passes as well.
    const uint64_t size = kRenderIndexStartPositions + uint64_t{kRenderStartPositionSize} * count;
    if (index.size() < size) {
        return Fail(why, "index of " + std::to_string(index.size()) + " bytes cannot hold its " +
                             std::to_string(count) + " start positions");
    }
    return true;
}

bool CheckRenderBlockQuarter(std::span<const uint8_t> block, uint32_t quarter, std::string* why) {
    if (quarter >= kRenderBlockQuarters) return Fail(why, "no quarter " + std::to_string(quarter));
    if (block.size() < kRenderBlockHeaderSize) {
        return Fail(why, "block of " + std::to_string(block.size()) + " bytes has no room for its header");
    }
    const uint32_t offset = QuarterOffset(block.data(), quarter);
    // Texture ids are read in place as 16-bit words.
    if (offset % 2 != 0) return Fail(why, "quarter offset " + std::to_string(offset) + " is odd");
    // An offset below 40 would put the quarter on top of the world matrix or the offset table.
    if (offset < kRenderBlockHeaderSize || uint64_t{offset} + kRenderQuarterHeaderSize > block.size()) {
        return Fail(why, "quarter offset " + std::to_string(offset) + " leaves no room for its header");
    }
    const sRenderQuarterHeader header = ReadQuarterHeader(block.data() + offset);
    if (offset + QuarterSize(header) > block.size()) {
        return Fail(why, "quarter at " + std::to_string(offset) + " runs past the block's " +
                             std::to_string(block.size()) + " bytes");
    }
    // Cannot wrap: 65535 groups of 65535 instances make 4294836225, just below 2^32.
    uint32_t grouped = 0;
    const uint8_t* groups = block.data() + offset + kRenderQuarterHeaderSize;
    for (uint32_t g = 0; g < header.groupCount; ++g) {
        sRenderBlockGroup group;
        std::memcpy(&group, groups + sizeof group * g, sizeof group);
        grouped += group.instanceCount;
    }
    // Placing and culling take each group's records from one running index. A larger sum would run
    // past the instance span, a smaller one would leave records that belong to no group.
    if (grouped != header.instanceCount) {
        return Fail(why, "groups hold " + std::to_string(grouped) + " instance records, the quarter " +
                             std::to_string(header.instanceCount));
    }
    return true;
}

bool CheckRenderBlockInstance(std::span<const uint8_t> block, const sRenderBlockInstance& record,
                              uint32_t instanceCount, std::string* why) {
    if (record.instanceNumber >= instanceCount) {
        return Fail(why, "instance number " + std::to_string(record.instanceNumber) + " is not below " +
                             std::to_string(instanceCount));
    }
    if (record.renderKind > 8) return Fail(why, "render kind " + std::to_string(record.renderKind));
    // Widened so that a negative offset stays negative in the comparison and the sums below cannot
    // overflow.
    const int64_t offset = record.meshOffset;
    // The image's words and records are read in place.
    if (offset < static_cast<int64_t>(kRenderBlockHeaderSize) || offset % 4 != 0 ||
        static_cast<uint64_t>(offset) + kModelHeaderSize > block.size()) {
        return Fail(why, "mesh offset " + std::to_string(offset) + " does not address a mesh image");
    }
    const uint64_t room = block.size() - static_cast<uint64_t>(offset);
    sModelHeader header;
    std::memcpy(&header, block.data() + offset, sizeof header);
    // The box maximum ends at byte 40: two geometry units at least.
    if (header.unitCount < 2) return Fail(why, "mesh image has no room for its box");
    const uint64_t size =
        ModelSize(header.unitCount, header.nodeCount, header.meshCount, header.trackCount);
    if (size > room) {
        return Fail(why, "mesh image at " + std::to_string(offset) + " needs " + std::to_string(size) +
                             " bytes, the block has " + std::to_string(room));
    }
    const uint8_t* meshes = block.data() + offset + ModelMeshesOffset(header.unitCount, header.nodeCount);
    // ModelSize goes by the counts in the model header, but each mesh brings a vertex count of its
    // own. Their total must end before the nodes, or drawing would read node data as vertices.
    uint64_t vertices = 0;
    for (uint32_t i = 0; i < header.meshCount; ++i) {
        sModelMesh mesh;
        std::memcpy(&mesh, meshes + kModelMeshSize * i, sizeof mesh);
        vertices += mesh.vertexCount;
    }
    if (kModelVerticesOffset + kModelVertexSize * vertices > ModelNodesOffset(header.unitCount)) {
        return Fail(why, "mesh image's " + std::to_string(vertices) + " vertices do not fit its " +
                             std::to_string(header.unitCount) + " geometry units");
    }
    return true;
}

// Being noexcept matters: a null from the pool then makes the new expression yield null without
// running the constructor, and the caller has to test for it. Before the pool is created there is
// no unit to compare with, so the size test is left out.
void* cRenderWorldStreamingBlock::operator new(size_t size) noexcept {
    if (size > gBlockPool.Unit() && gBlockPool.Capacity() != 0) {
        FatalError("render block object of %zu bytes does not fit a pool element", size);
    }
    return gBlockPool.Alloc();
}

void cRenderWorldStreamingBlock::operator delete(void* element) noexcept {
    if (element != nullptr) gBlockPool.Free(element);
}

void cRenderWorldStreamingBlock::OnDataReady(uint32_t, void* data) {
    mData = static_cast<uint8_t*>(data);
    SetState(kResourceLoaded);
}

// The early 0 leaves the GL buffer unmade, so a later call can still upload once the data has
// arrived.
uint32_t cRenderWorldStreamingBlock::VertexBuffer() {
    if (State() != kResourceLoaded || mData == nullptr) return 0;
    return mVertexBuffer.Ensure({mData, mDataSize});
}

// Nothing keeps an unreferenced block around: returning to its cells means reading it again.
void cRenderWorldStreamingBlock::OnLastReference(uint32_t id) { ResourceManager().Destroy(id); }

void cRenderWorldStreamingBlock::OnDestroy(uint32_t) {
    mVertexBuffer.Release();
    // After the world renderer stopped the heap is gone, and the memory with it.
    if (mData != nullptr && gBlockHeap != nullptr && gBlockHeap->Contains(mData)) gBlockHeap->Free(mData);
    mData = nullptr;
}

cPool& RenderWorldBlockPool() { return gBlockPool; }

// Remakes the storage when no element is taken. With 9 elements and 7 free, 2 blocks are in use
// and the old storage stays.
void CreateRenderWorldBlockPool() {
    // Blocks still registered live in the old storage.
    if (gBlockPool.Capacity() != 0 && gBlockPool.FreeCount() != gBlockPool.Capacity()) {
        Trace("RenderWorldBlockPool kept: %u blocks still in use",
              gBlockPool.Capacity() - gBlockPool.FreeCount());
        return;
    }
    gBlockPool.Create("RenderWorldBlockPool", cRenderWorldStreamingBlock::kPoolCount, kBlockPoolUnit);
}

cMemoryManager* RenderBlockHeap() { return gBlockHeap; }
void SetRenderBlockHeap(cMemoryManager* heap) { gBlockHeap = heap; }
