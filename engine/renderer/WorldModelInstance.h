#pragma once
// One instance number of the streamed city: a renderable that exists while
// at least one of its placements is resident. The same instance number can
// stand in several resident cells; the instance then holds one mesh
// reference per placement and draws one of them, preferring the nearest
// cell. A placement's hidden count is driven by its group's view test and
// by the object groups; the instance sits in its render list while any
// reference has a hidden count of 0. Instances of the sea and lake models
// draw no geometry: they feed the water surfaces.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/foundation/ListNode.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/Renderable.h"

class cPool;
struct sRenderBlockInstance;
struct sRenderBlockSlot;

// One placement of an instance: 40 bytes in the pool "WorldMeshRefs".
struct sWorldMeshRef : cListNode<sWorldMeshRef> {
    sRenderBlockSlot* slot = nullptr;  // the cell whose block holds the mesh
    uint32_t meshOffset = 0;           // of the mesh image, from the block start
    int32_t hidden = 1;
    uint32_t uses = 1;
};

class cWorldModelInstance : public cRenderable {
public:
    static constexpr int32_t kGeometry = 0;
    static constexpr int32_t kSea = 1;
    static constexpr int32_t kLake = 2;
    static constexpr uint32_t kMaxTracks = 4;
    // Water boxes are widened by 0.5 units in x and y for the view test.
    static constexpr int32_t kWaterBoxMargin = kFixedOne / 2;

    // Objects live in the pool "WorldModelInstance"; new yields null when
    // it is full.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* element) noexcept;

    cWorldModelInstance();
    // Unregisters from the object groups, leaves its render list and
    // unlinks (without freeing) the references still on its list.
    ~cWorldModelInstance() override;

    // The reference made or found for this placement; null when the
    // "WorldMeshRefs" pool is full or the render kind has no list (the
    // placement is then skipped and the instance left as it was: a new one
    // still has no reference and is the caller's to delete).
    sWorldMeshRef* AddPlacement(const sRenderBlockInstance& record, sRenderBlockSlot& slot,
                                bool groupHidden, uint32_t meshOffset);
    // Null: every reference.
    void HidePlacement(sWorldMeshRef* ref);
    void ShowPlacement(sWorldMeshRef* ref);
    // True when the instance has no reference left and was deleted (the
    // caller then clears its instance-table entry).
    bool RemovePlacement(sWorldMeshRef* ref);

    void Render() override;

    uint16_t ModelId() const { return mModelId; }
    uint8_t ListNumber() const { return mList; }
    uint8_t ObjectGroup() const { return mObjectGroup; }
    int32_t Kind() const { return mKind; }
    const cListLink<sWorldMeshRef>& References() const { return mRefs; }
    std::span<const sVisibilityTrackState, kMaxTracks> TrackStates() const { return mTracks; }

private:
    uint16_t mModelId = 0;
    uint8_t mList = 0;
    uint8_t mObjectGroup = 0;
    int32_t mKind = kGeometry;
    cListLink<sWorldMeshRef> mRefs;
    std::array<sVisibilityTrackState, kMaxTracks> mTracks{};
};

// While set, instances skip their view test (the scratch-card shop sets it
// while the player walks out).
bool IsWorldViewTestBypassed();
void SetWorldViewTestBypass(bool bypass);

// "WorldModelInstance": capacity from the render-block index; made once.
cPool& WorldModelInstancePool();
void CreateWorldModelInstancePool(uint16_t capacity);
// "WorldMeshRefs": 4096 references, made with the game object's pools.
constexpr uint16_t kWorldMeshRefCount = 4096;
cPool& WorldMeshRefPool();
void CreateWorldMeshRefPool();
