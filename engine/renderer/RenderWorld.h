#pragma once
// The world renderer. The static city is cut into cells of 60 units; a
// 3 x 3 window of cells around the point the camera looks at stays
// resident. Each cell reads one quarter of a render block that the resource
// thread streams into a heap of its own; a loaded quarter becomes world
// model instances linked into the render lists 1 to 11, which hang under
// the root chain and are drawn in their child order when the world pass of
// the renderer's main chain is reached.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/ListNode.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/renderer/DmaChain.h"
#include "engine/renderer/RenderBlock.h"

class cBaseCam;
class cWorldModelInstance;
struct sWorldMeshRef;

// One cell of the resident window: slot of cell (c, r) = (c mod 3) x 3 +
// (r mod 3).
struct sRenderBlockSlot : cListNode<sRenderBlockSlot> {
    static constexpr uint8_t kIdle = 0;
    static constexpr uint8_t kTexturesRequested = 1;
    static constexpr uint8_t kInstanced = 2;
    static constexpr uint8_t kReassigned = 3;

    bool IsQueued() const { return mNext != nullptr; }

    uint32_t loadedId = kNoRenderBlock;  // holds a reference on it
    uint8_t quarter = 0;                 // ((row & 1) << 1) + (column & 1)
    uint8_t state = kIdle;
    uint8_t column = 0;
    uint8_t row = 0;
    uint16_t wantedId = kNoRenderBlock;
    uint8_t* data = nullptr;  // the block while loaded
    uint8_t* dataCopy = nullptr;
    cRenderWorldStreamingBlock* block = nullptr;  // whose data that is
    int32_t cellX = 0;  // cell centre, 4.12
    int32_t cellY = 0;
    uint8_t nearest = 0;  // the loaded cell nearest to the camera this frame
};

class cRenderWorld {
public:
    static constexpr int32_t kRenderListCount = 11;
    // Dynamic props, dynamic collision meshes and the 3D markers.
    static constexpr int32_t kPropList = 5;
    static constexpr int32_t kDayList = 3;
    static constexpr int32_t kNightList = 4;
    static constexpr int32_t kVehicleList = 6;
    static constexpr int32_t kHeliList = 11;
    static constexpr int32_t kSlotCount = 9;
    static constexpr uint32_t kPlacementCount = 1024;
    static constexpr int64_t kRequestBudgetMicroseconds = 1500;
    // Render list of each render kind 0 to 8.
    static constexpr std::array<uint8_t, 9> kKindLists = {5, 3, 4, 8, 1, 2, 9, 10, 7};
    // What CullCell answers for a cell that is not instanced.
    static constexpr int32_t kFarCell = 99999 * kFixedOne;

    cRenderWorld();
    ~cRenderWorld();
    cRenderWorld(const cRenderWorld&) = delete;
    cRenderWorld& operator=(const cRenderWorld&) = delete;

    // --- lifecycle: the game object's start-up, the PDA and shutdown ---
    // Loads the index of fixed-id entry 0, links the lists and starts.
    // False (logged) when the index is missing or malformed; the world then
    // stays empty.
    bool Init();
    void Start();
    void Stop();
    void Shutdown();
    bool IsStarted() const { return mStarted != 0; }

    // The start position at the cursor, advancing it; the origin when the
    // index has none.
    sFixedVector NextStartPosition();

    // --- per frame ---
    void UpdateStreaming();
    void Render();
    void RenderSecondPass() {}
    // A PDA screen that covers the world hides it, and shows it again when
    // it closes.
    void HideWorld();
    void ShowWorld();
    bool IsWorldShown() const { return mWorldPass.IsLinked(); }
    bool IsHiddenByScreen() const { return mHiddenByScreen; }

    // Night links list 4 and unlinks list 3; day the reverse.
    void SetNightLists(bool night);
    bool IsNightLists() const { return mNightLists; }

    // List n (1 to 11) queues its translucent pieces into render bucket n.
    cDmaChain& RenderList(int32_t n);
    cDmaChain& RootChain() { return mRoot; }
    cDmaChain& WorldPass() { return mWorldPass; }

    // --- the streaming steps, public for the game's tests ---
    void AssignCell(uint32_t column, uint32_t row);
    // True when nothing is wanted.
    bool BeginLoad(sRenderBlockSlot& slot);
    // True when the slot is done and leaves the request list.
    bool StepSlot(sRenderBlockSlot& slot);
    // True while requests remain.
    bool ProcessRequests();
    void UnloadSlot(sRenderBlockSlot& slot);
    void CullCells();
    // Horizontal distance (4.12, truncated) from the camera to the cell
    // centre; kFarCell when the slot is not instanced.
    int32_t CullCell(sRenderBlockSlot& slot, const cBaseCam& camera);
    void AddBlockLights(sRenderBlockSlot& slot);
    void FixupAfterDefrag();
    // Where the view meets the plane 15 units below height 0, at most 64
    // units per axis from the camera's position.
    static sFixedVector FocusPoint(const cBaseCam& camera);

    // --- what the instances and the tests read ---
    sRenderBlockSlot& Slot(int32_t index) { return mSlots[index]; }
    static int32_t SlotIndex(uint32_t column, uint32_t row) {
        return static_cast<int32_t>((column % 3) * 3 + row % 3);
    }
    uint32_t WindowColumn() const { return mWindowColumn; }
    uint32_t WindowRow() const { return mWindowRow; }
    // False from Init and Stop until the next UpdateStreaming places a
    // window.
    bool HasWindow() const { return !mWindowEmpty; }
    const cListLink<sRenderBlockSlot>& Requests() const { return mRequests; }
    uint32_t ReassignedCount() const { return mReassigned; }
    // The block id of a cell; 0xFFFF outside the cells or without an index.
    uint16_t CellBlockId(uint32_t column, uint32_t row) const;

    // Sea and lake surface model ids (index entries 0 and 1); -1 for none.
    int16_t SeaModelId() const { return mSeaModelId; }
    int16_t LakeModelId() const { return mLakeModelId; }
    void SetWaterModelIds(int16_t sea, int16_t lake) {
        mSeaModelId = sea;
        mLakeModelId = lake;
    }

    // Instance table: null entries for instance numbers not resident.
    uint32_t InstanceCount() const { return mInstanceCount; }
    cWorldModelInstance* Instance(uint32_t number) const;
    // Placement table entries 1 to 1023; null when free.
    sWorldMeshRef* Placement(uint32_t entry) const { return mPlacements[entry]; }
    uint32_t PlacementsInUse() const;

    cMemoryManager& BlockHeap() { return mBlockHeap; }

private:
    // Private members below are the streaming's own.
    cDmaChain mRoot;
    cDmaChain mWorldPass;
    std::array<cDmaChain, kRenderListCount> mLists;
    bool mNightLists = false;
    bool mHiddenByScreen = false;

    std::unique_ptr<uint8_t[]> mIndex;
    uint32_t mIndexSize = 0;
    std::array<sRenderBlockSlot, kSlotCount> mSlots{};
    std::unique_ptr<cWorldModelInstance*[]> mInstances;
    uint32_t mInstanceCount = 0;
    uint32_t mInstancePoolCapacity = 0;
    std::array<sWorldMeshRef*, kPlacementCount> mPlacements{};
    uint32_t mPlacementCursor = 1;
    cListLink<sRenderBlockSlot> mRequests;
    uint32_t mWindowColumn = 0;
    uint32_t mWindowRow = 0;
    // No cell is assigned yet: the next window is assigned whole, wherever
    // it lies, since the slots hold nothing of any window.
    bool mWindowEmpty = true;
    uint32_t mStartCursor = 0;
    uint8_t mStarted = 0;
    uint32_t mReassigned = 0;
    int16_t mSeaModelId = -1;
    int16_t mLakeModelId = -1;
    cMemoryManager mBlockHeap;
    void* mBlockHeapMemory = nullptr;

    // The slot's quarter passed its check and its textures are referenced:
    // unloading walks it.
    std::array<bool, kSlotCount> mQuarterInUse{};
    // Texture ids each slot holds a reference on.
    std::array<std::vector<uint16_t>, kSlotCount> mSlotTextures;
    // The block id whose load last failed in each slot, logged once.
    std::array<uint16_t, kSlotCount> mFailedId{};
    // Resident world textures referenced by Start.
    std::vector<uint16_t> mResidentTextures;
    // Set while requests are drained: no time budget then.
    bool mNoBudget = false;

    int32_t IndexOf(const sRenderBlockSlot& slot) const { return static_cast<int32_t>(&slot - mSlots.data()); }
    void Enqueue(sRenderBlockSlot& slot);
    void Dequeue(sRenderBlockSlot& slot);
    // Steps the requests without a budget until none remain or a round
    // changes nothing (a texture or block that never loads).
    void DrainRequests();
    void RequestQuarterTextures(sRenderBlockSlot& slot);
    bool QuarterTexturesLoaded(const sRenderBlockSlot& slot) const;
    void PlaceQuarter(sRenderBlockSlot& slot);
    void LoadResidentTextures();
    void ReleaseResidentTextures();
};

// The one world renderer.
cRenderWorld& RenderWorld();

// The cut-scene screen's pair: the world's main pass out of the frame while
// a picture covers the screen (nothing when it is out already), and back in
// (nothing when it is in, or while the world is stopped).
void SuspendWorldRender();
void ResumeWorldRender();

// Whether the world view is suppressed: while a PDA screen hides the world
// or the PDA shows its menu alone (nothing of the world is seen then). The
// mover collision pass is skipped while it is; which two conditions make it
// is our choice, as these are the two states in which no world is shown.
bool IsWorldViewSuppressed();
