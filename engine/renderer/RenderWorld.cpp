/*
 * Streams the static city around the camera. Each frame UpdateStreaming culls the groups already
 * placed, then either works on queued slots or, once the queue is empty, moves a 3 x 3 window of
 * cells to the view's focus. A slot passes from idle through block and texture loading to
 * instanced: BeginLoad starts it, StepSlot advances it and UnloadSlot undoes it. Init must supply
 * the index before Start has any effect, and Stop unloads the slots before the block heap goes.
 * Blocks can move in that heap, so the slots' data pointers are refreshed after compaction.
 */
#include "engine/renderer/RenderWorld.h"

#include <algorithm>
#include <cstring>

#include "engine/core/CurrentScreen.h"
#include "engine/core/DynamicLights.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/renderer/WorldModelInstance.h"
#include "platform/base/Clock.h"

namespace {

// A reassigned slot waits while the resource thread is this busy.
constexpr uint32_t kMaxRequestsForReload = 100;
// The focus is where the view meets the plane this far below height 0, at
// most kFocusReach per axis from the camera.
constexpr int64_t kFocusPlaneDepth = 15 * kFixedOne;
constexpr int64_t kFocusReach = 64 * kFixedOne;
// MakeHeap puts the first header on a 32-byte step.
constexpr uint32_t kHeapSlack = cMemoryManager::kGranule;

int64_t Microseconds() { return static_cast<int64_t>(GetClockSeconds() * 1000000.0); }

// While this holds, ProcessRequests ignores its time budget and UpdateStreaming drains a newly
// filled queue in the same call.
bool IsViewHidden() { return !IsPlayerViewVisible(PlayerTable().CurrentIndex()); }

// The resource of a block id, when it is one.
cRenderWorldStreamingBlock* BlockObject(uint32_t id) {
    // The cast gives null for a missing resource and for one of another class alike. A caller that
    // has to tell them apart asks the manager first, as BeginLoad does.
    if (id == kNoRenderBlock) return nullptr;
    return dynamic_cast<cRenderWorldStreamingBlock*>(ResourceManager().Resource(id));
}

uint32_t BlockSize(uint32_t id) {
    cResourceManagerThread& manager = ResourceManager();
    return IsSpecialResourceId(id) ? manager.GetLoosePictureSize(id) : manager.GetResourceSize(id);
}

bool IsBlockLoaded(uint32_t id) {
    const cRenderWorldStreamingBlock* block = BlockObject(id);
    return block != nullptr && block->State() == kResourceLoaded && block->Data() != nullptr;
}

// Cell centre of a column or row, 4.12; wraps for cells far outside the
// grid, which have no block anyway.
int32_t CellCentre(uint32_t cell, int32_t firstCentre) {
    // Column 59 with a first centre of -3510 lies at 30 units, stored as 30 * 4096 = 122880.
    const int64_t units = int64_t{kRenderCellSize} * cell + firstCentre;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(units) << kFixedShift));
}

// The edges passed in, 3480 and 2460, are one cell less than the grid's half extents of 3540 and
// 2520, so the result is the window's first cell and not the one holding the position. For x = 0
// it is 3480 / 60 = 58: columns 58 to 60, around column 59, which spans 0 to 60.
uint32_t CellOf(int32_t position, int32_t edge) {
    const int64_t shifted = (int64_t{position} + int64_t{edge} * kFixedOne) >> kFixedShift;
    return static_cast<uint32_t>(shifted) / kRenderCellSize;
}

}  // namespace

cRenderWorld::cRenderWorld() {
    mRequests.MakeEmpty();
    // List n draws from bucket n, which leaves bucket 0, where PushRenderItem gathers the opaque
    // pieces, to the world pass.
    for (int32_t n = 1; n <= kRenderListCount; ++n) mLists[n - 1].SetBucket(static_cast<uint32_t>(n));
    mWorldPass.SetBucket(0);
}

cRenderWorld::~cRenderWorld() = default;

// --- lifecycle ---

bool cRenderWorld::Init() {
    // Stops under the old index, because unloading still needs the instance table and the pools
    // that belong to it.
    if (IsStarted()) Stop();
    const uint16_t id = FixedResourceId(kFixedIdRenderBlockIndex);
    if (id == 0) {
        Trace("World renderer: the package names no render-block index");
        return false;
    }
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> data = ResourceManager().LoadResourceData(id, &size);
    if (data == nullptr) return false;
    std::string why;
    if (!CheckRenderBlockIndex({data.get(), size}, &why)) {
        Trace("World renderer: render-block index %u: %s", id, why.c_str());
        return false;
    }
    // Only the header, the block ids and the start positions are kept.
    const uint32_t starts = ReadLittleEndian16(data.get() + kRenderIndexStartCount);
    // The check above has shown that the source holds this many bytes, so the copy cannot read
    // past it.
    mIndexSize = kRenderIndexStartPositions + kRenderStartPositionSize * starts;
    mIndex = std::make_unique<uint8_t[]>(mIndexSize);
    std::memcpy(mIndex.get(), data.get(), mIndexSize);

    SetWaterModelIds(static_cast<int16_t>(ReadLittleEndian16(mIndex.get() + kRenderIndexSeaModel)),
                     static_cast<int16_t>(ReadLittleEndian16(mIndex.get() + kRenderIndexLakeModel)));
    const uint32_t instanceCount = ReadLittleEndian16(mIndex.get() + kRenderIndexInstanceCount);
    // A table of another length belongs to another index; its instances
    // are all gone once the world has stopped.
    if (mInstances != nullptr && instanceCount != mInstanceCount) mInstances.reset();
    mInstanceCount = instanceCount;
    mInstancePoolCapacity = ReadLittleEndian16(mIndex.get() + kRenderIndexPoolCapacity);

    CreateRenderWorldBlockPool();
    // Relinked in list order, whatever an earlier Init or SetNightLists left.
    for (cDmaChain& list : mLists) {
        list.Unlink();
        list.InsertBefore(&mRoot.Children());
    }
    mWindowColumn = 0;
    mWindowRow = 0;
    // Column and row 0 mean nothing while this is set. It makes the first UpdateStreaming assign
    // all nine cells even if the focus gives column 0.
    mWindowEmpty = true;
    mReassigned = 0;
    mStartCursor = 0;
    // Entry 0 of the placement table stays unused, because a record's placement of 0 means that it
    // is not placed.
    mPlacementCursor = 1;
    Start();
    ResourceManager().PurgeUnused();
    return true;
}

void cRenderWorld::Start() {
    // Without an index from Init there is nothing to stream.
    if (IsStarted() || mIndex == nullptr) return;
    LoadResidentTextures();

    // Start goes on without this memory. The block heap is then not announced, and BeginLoad turns
    // down each block it would have to read.
    mBlockHeapMemory = GetGlInterface().AllocTextureMemory(kRenderBlockHeapSize + kHeapSlack);
    if (mBlockHeapMemory != nullptr) {
        mBlockHeap.MakeHeap({static_cast<std::byte*>(mBlockHeapMemory), kRenderBlockHeapSize + kHeapSlack});
        SetRenderBlockHeap(&mBlockHeap);
    } else {
        Trace("World renderer: no memory for the render-block heap; the city stays empty");
    }

    // Stop leaves the instance table in place, so a restart under an index of the same length uses
    // the table and its pool again.
    if (mInstances == nullptr) {
        CreateWorldModelInstancePool(static_cast<uint16_t>(mInstancePoolCapacity));
        mInstances = std::make_unique<cWorldModelInstance*[]>(mInstanceCount);
        std::fill_n(mInstances.get(), mInstanceCount, nullptr);
    }
    if (!mWorldPass.IsLinked()) mWorldPass.InsertBefore(&Renderer().MainChain().Children());
    SetNightLists(TimeCycle().WantsNightLists());
    mStarted = 1;
}

void cRenderWorld::Stop() {
    if (!IsStarted()) return;
    // Comes first, while the renderer still counts as started and the heap exists, so that queued
    // loads get as far as they can before their buffers go.
    DrainRequests();
    mStarted = 0;
    mWorldPass.Unlink();
    ObjectGroups().Clear();
    for (sRenderBlockSlot& slot : mSlots) {
        UnloadSlot(slot);
        slot.wantedId = kNoRenderBlock;
    }
    while (!mRequests.IsEmptyList()) mRequests.mNext->Unlink();
    mWindowColumn = 0;
    mWindowRow = 0;
    mWindowEmpty = true;
    // The work is in the condition: each call gives back one unused model, until there is none.
    // The slots have to be unloaded first, as their placements use models.
    while (ModelCache().ReleaseOneUnused()) {
    }
    if (mBlockHeapMemory != nullptr) {
        // Withdrawn before the memory is freed. A block that something else still references then
        // skips its own free in OnDestroy instead of reaching into a heap that is gone.
        SetRenderBlockHeap(nullptr);
        mBlockHeap.Detach();
        GetGlInterface().FreeTextureMemory(mBlockHeapMemory);
        mBlockHeapMemory = nullptr;
    }
    // 0 stands for no failure on record, so a block that fails again after a restart is traced
    // again.
    mFailedId.fill(0);
    ReleaseResidentTextures();
}

void cRenderWorld::Shutdown() {
    // Stop alone keeps the cursor, so a plain stop and start carries on with the next start
    // position.
    mStartCursor = 0;
    Stop();
}

void cRenderWorld::LoadResidentTextures() {
    cResourceManagerThread& manager = ResourceManager();
    for (const int32_t entry : {kFixedIdWorldTexturesA, kFixedIdWorldTexturesB}) {
        const uint16_t listId = FixedResourceId(entry);
        if (listId == 0) continue;
        uint32_t size = 0;
        const std::unique_ptr<uint8_t[]> list = manager.LoadResourceData(listId, &size);
        if (list == nullptr || size < 2) continue;
        uint32_t count = ReadLittleEndian16(list.get());
        if (2 + 2 * uint64_t{count} > size) {
            Trace("World textures %u: %u ids do not fit %u bytes", listId, count, size);
            // Keeps the ids that are really there: a count of 5 in a 7-byte list needs 12 bytes,
            // so it is cut to (7 - 2) / 2 = 2.
            count = (size - 2) / 2;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t id = ReadLittleEndian16(list.get() + 2 + 2 * i);
            if (!RequestAndReferenceTexture(id, kTextureCategoryDefault)) {
                Trace("World texture %u skipped: it has no resource", id);
                continue;
            }
            // Records just the textures for which a reference was taken, so that
            // ReleaseResidentTextures gives back no more than that.
            mResidentTextures.push_back(id);
        }
    }
    manager.Flush();
}

void cRenderWorld::ReleaseResidentTextures() {
    // Only the references Start took: a listed texture that a model or the
    // 2D layer also holds must stay theirs.
    cResourceManagerThread& manager = ResourceManager();
    for (const uint16_t id : mResidentTextures) manager.Release(id);
    mResidentTextures.clear();
}

sFixedVector cRenderWorld::NextStartPosition() {
    const uint32_t count = mIndex != nullptr ? ReadLittleEndian16(mIndex.get() + kRenderIndexStartCount) : 0;
    if (count == 0) return {};
    // The cursor goes round the list: with 3 positions the calls use entries 0, 1, 2, 0. The test
    // guards against a cursor left beyond a shorter list, and without positions the origin is
    // returned.
    if (mStartCursor >= count) mStartCursor = 0;
    const uint8_t* entry = mIndex.get() + kRenderIndexStartPositions + kRenderStartPositionSize * mStartCursor;
    mStartCursor = (mStartCursor + 1) % count;
    return {static_cast<int32_t>(ReadLittleEndian32(entry)), static_cast<int32_t>(ReadLittleEndian32(entry + 4)),
            static_cast<int32_t>(ReadLittleEndian32(entry + 8))};
}

// --- per frame ---

void cRenderWorld::UpdateStreaming() {
    const cBaseCam* camera = ActiveCamera();
    if (!IsStarted() || camera == nullptr || mInstances == nullptr) return;
    ObjectGroups().Refresh();
    CullCells();
    // The window stands still while any slot is queued. A fast camera is therefore followed in
    // jumps, each taken after the last window has settled.
    if (!mRequests.IsEmptyList()) {
        ProcessRequests();
        return;
    }

    const sFixedVector focus = FocusPoint(*camera);
    const uint32_t c = CellOf(focus.x, 3480);
    const uint32_t r = CellOf(focus.y, 2460);

    const uint32_t w = mWindowColumn;
    // An empty window has no cells to keep: the new one is assigned whole.
    const bool keep = !mWindowEmpty;
    // Up to three columns of movement assign just the columns that enter. From 10 to 11 that is
    // column 13; from 11 back to 10 it is column 10. A larger jump assigns the whole window.
    if (c != w || !keep) {
        if (keep && c > w && c - w <= 3) {
            // The entering columns are filled for the old rows. The row step further down then
            // brings all three columns to the new rows.
            for (uint32_t column = w + 3; column <= c + 2; ++column) {
                for (uint32_t row = mWindowRow; row < mWindowRow + 3; ++row) AssignCell(column, row);
            }
        } else if (keep && c < w && w - c <= 3) {
            for (uint32_t column = c; column < w; ++column) {
                for (uint32_t row = mWindowRow; row < mWindowRow + 3; ++row) AssignCell(column, row);
            }
        } else {
            // Taking the new row here leaves the row step below with nothing to do, since all nine
            // cells are assigned in this branch.
            mWindowRow = r;
            for (uint32_t column = c; column < c + 3; ++column) {
                for (uint32_t row = r; row < r + 3; ++row) AssignCell(column, row);
            }
        }
        mWindowColumn = c;
        mWindowEmpty = false;
    }

    const uint32_t q = mWindowRow;
    if (r > q) {
        // Works out to the larger of q + 3 and r. From row 5 to 6 it is 8, so row 8 alone is
        // assigned; from 5 to 9 it is 9, so rows 11 down to 9 are.
        const uint32_t lowest = std::max(q + 2, r - 1) + 1;
        for (uint32_t row = r + 2; row >= lowest; --row) {
            for (uint32_t column = c; column < c + 3; ++column) AssignCell(column, row);
        }
    } else if (r < q) {
        // From row 5 up to 4 the end is 5 and row 4 alone is assigned; the r + 3 limit caps a long
        // jump at three rows.
        const uint32_t end = std::min(q, r + 3);
        for (uint32_t row = r; row < end; ++row) {
            for (uint32_t column = c; column < c + 3; ++column) AssignCell(column, row);
        }
    }
    mWindowRow = r;

    for (sRenderBlockSlot& slot : mSlots) {
        if (slot.loadedId == kNoRenderBlock) continue;
        // Looks at every slot's wish, not just this slot's own. Up to four cells share a block,
        // and keeping it while a neighbour wants it saves a second read.
        const bool wanted = std::any_of(mSlots.begin(), mSlots.end(),
                                        [&](const sRenderBlockSlot& s) { return s.wantedId == slot.loadedId; });
        if (!wanted) UnloadSlot(slot);
    }
    for (sRenderBlockSlot& slot : mSlots) {
        if (slot.state != sRenderBlockSlot::kIdle) continue;
        // Repeating BeginLoad for a slot that already waits is harmless: it takes no second
        // reference when loadedId matches. True means there is nothing to wait for, so the slot
        // leaves the queue.
        if (BeginLoad(slot)) {
            Dequeue(slot);
        } else {
            Enqueue(slot);
        }
    }
    if (!mRequests.IsEmptyList() && IsViewHidden()) DrainRequests();
}

void cRenderWorld::Render() {
    if (mWorldPass.IsLinked()) mRoot.Render();
}

// Takes the pass out of the main chain but leaves the slots alone; streaming goes on while the
// world is hidden.
void cRenderWorld::HideWorld() {
    mWorldPass.Unlink();
    mHiddenByScreen = true;
}

void cRenderWorld::ShowWorld() {
    if (!mWorldPass.IsLinked()) mWorldPass.InsertBefore(&Renderer().MainChain().Children());
    mHiddenByScreen = false;
    // The choice is read afresh, as the time of day may have moved on while the world was hidden.
    SetNightLists(TimeCycle().WantsNightLists());
}

void SuspendWorldRender() {
    cRenderWorld& world = RenderWorld();
    if (world.IsWorldShown()) world.HideWorld();
}

void ResumeWorldRender() {
    cRenderWorld& world = RenderWorld();
    // Needs a started renderer, so resuming after Stop does not link a pass that has nothing
    // behind it.
    if (world.IsStarted() && !world.IsWorldShown()) world.ShowWorld();
}

void cRenderWorld::SetNightLists(bool night) {
    // Exactly one of the two lists is linked afterwards. A list that is already linked keeps its
    // place; a newly linked one goes to the end of the root's children.
    cDmaChain& wanted = RenderList(night ? kNightList : kDayList);
    cDmaChain& other = RenderList(night ? kDayList : kNightList);
    if (!wanted.IsLinked()) wanted.InsertBefore(&mRoot.Children());
    other.Unlink();
    mNightLists = night;
}

cDmaChain& cRenderWorld::RenderList(int32_t n) {
    if (n < 1 || n > kRenderListCount) FatalError("RenderList: no render list %d", n);
    return mLists[n - 1];
}

// --- the streaming steps ---

void cRenderWorld::Enqueue(sRenderBlockSlot& slot) {
    // Before the list head is the end of the ring, so slots are served in the order they were
    // queued. A slot that is already queued keeps its place.
    if (!slot.IsQueued()) slot.InsertBefore(&mRequests);
}

void cRenderWorld::Dequeue(sRenderBlockSlot& slot) {
    if (slot.IsQueued()) slot.Unlink();
}

void cRenderWorld::AssignCell(uint32_t column, uint32_t row) {
    sRenderBlockSlot& slot = mSlots[SlotIndex(column, row)];
    slot.column = static_cast<uint8_t>(column);
    slot.row = static_cast<uint8_t>(row);
    slot.wantedId = CellBlockId(column, row);
    slot.cellX = CellCentre(column, -3510);
    slot.cellY = CellCentre(row, -2490);
    // A slot in use is not unloaded here. It keeps its old contents, under its new cell numbers,
    // until StepSlot reaches it, which spreads the unloading over the request budget.
    if (slot.state != sRenderBlockSlot::kIdle) {
        // mReassigned counts slots, not assignments: one that is assigned twice in an update,
        // first for a column and then for a row, must count once, because UnloadSlot takes off
        // one.
        if (slot.state != sRenderBlockSlot::kReassigned) ++mReassigned;
        slot.state = sRenderBlockSlot::kReassigned;
        Enqueue(slot);
    } else if (BeginLoad(slot)) {
        Dequeue(slot);
    } else {
        Enqueue(slot);
    }
}

// True means the slot has nothing to wait for, either because its cell is empty or because its
// block failed; false means a load is under way and the slot belongs in the queue.
bool cRenderWorld::BeginLoad(sRenderBlockSlot& slot) {
    const uint16_t id = slot.wantedId;
    if (id == kNoRenderBlock) return true;
    cResourceManagerThread& manager = ResourceManager();
    uint16_t& failedId = mFailedId[IndexOf(slot)];
    // A cell whose block cannot load stays empty; each failure is told once.
    auto fail = [&](const char* why) {
        if (failedId != id) Trace("Render block %u not loaded: %s; its cell stays empty", id, why);
        failedId = id;
        return true;
    };

    cResource* existing = manager.Resource(id);
    if (existing != nullptr) {
        if (BlockObject(id) == nullptr) return fail("the id holds another kind of resource");
    } else {
        const uint32_t size = BlockSize(id);
        if (size < kRenderBlockHeaderSize) return fail("the package has no block of that id");
        if (RenderBlockHeap() != &mBlockHeap) return fail("there is no render-block heap");
        // Compacting first joins the free space into larger runs. It moves blocks, so their
        // pointers must be put right before anything else uses them.
        mBlockHeap.CompactAll();
        FixupAfterDefrag();
        void* buffer = mBlockHeap.AllocateAligned(size, kRenderBlockAlignment);
        if (buffer == nullptr) return fail("the render-block heap has no room");
        auto* block = new cRenderWorldStreamingBlock;
        // The block class has a non-throwing operator new, so a full pool shows up as null and the
        // buffer has to go back by hand.
        if (block == nullptr) {
            mBlockHeap.Free(buffer);
            return fail("RenderWorldBlockPool is full");
        }
        // Set before the read, so that the buffer is freed with the block
        // even if the read fails.
        block->DataPointer() = static_cast<uint8_t*>(buffer);
        block->SetDataSize(size);
        if (!manager.QueueLoad(id, block, buffer, size, 0)) {
            // The manager did not take the object, so its OnDestroy will not free the buffer.
            // Object and buffer are given back separately.
            block->DataPointer() = nullptr;
            delete block;
            mBlockHeap.Free(buffer);
            return fail("its read could not be queued");
        }
    }
    failedId = 0;
    // Each slot holds one reference to its block, however often it gets here. With four slots on a
    // block, the block goes when the last of them lets go.
    if (slot.loadedId != id) {
        if (slot.loadedId != kNoRenderBlock) manager.Release(slot.loadedId);
        slot.loadedId = id;
        manager.AddRef(id);
    }
    // Picks the cell's place within its 2 x 2 block: column 7, row 4 gives quarter 1; column 6,
    // row 5 gives quarter 2.
    slot.quarter = static_cast<uint8_t>(((slot.row & 1) << 1) + (slot.column & 1));
    return false;
}

// Moves a slot on as far as its data allows and answers true when it can leave the queue. It falls
// from one state into the next, so a slot whose block and textures are ready can be placed in a
// single call.
bool cRenderWorld::StepSlot(sRenderBlockSlot& slot) {
    if (slot.state == sRenderBlockSlot::kReassigned) {
        if (ResourceManager().RequestsInUse() > kMaxRequestsForReload) return false;
        // The old quarter goes before the new load begins: BeginLoad sets slot.quarter anew, and
        // unloading needs the old number to find its records.
        UnloadSlot(slot);
        return BeginLoad(slot);
    }
    if (slot.loadedId == kNoRenderBlock) return true;
    if (!IsBlockLoaded(slot.loadedId)) return false;
    // Taken again at each step, because the block may have moved in its heap since the last one.
    slot.block = BlockObject(slot.loadedId);
    slot.data = slot.dataCopy = slot.block->Data();
    if (slot.state == sRenderBlockSlot::kInstanced) return true;
    if (slot.state == sRenderBlockSlot::kIdle) {
        slot.state = sRenderBlockSlot::kTexturesRequested;
        RequestQuarterTextures(slot);
    }
    if (!QuarterTexturesLoaded(slot)) {
        if (IsViewHidden()) {
            ResourceManager().Flush();
            ModelCache().UpdateWaiting();
        }
        return false;
    }
    // Placing waits until no reassigned slot is left, so that their table entries and instances
    // are given back before new ones are taken.
    if (mReassigned != 0) return false;
    slot.state = sRenderBlockSlot::kInstanced;
    PlaceQuarter(slot);
    return true;
}

void cRenderWorld::RequestQuarterTextures(sRenderBlockSlot& slot) {
    const int32_t index = IndexOf(slot);
    const uint32_t size = BlockSize(slot.loadedId);
    std::string why;
    // A refused quarter leaves mQuarterInUse false and holds no textures. The slot then still
    // reaches the instanced state, just with nothing placed, and does not block the queue.
    if (!CheckRenderBlockQuarter({slot.data, size}, slot.quarter, &why)) {
        Trace("Render block %u quarter %u skipped: %s", slot.loadedId, slot.quarter, why.c_str());
        return;
    }
    const cRenderQuarter quarter(slot.data, slot.quarter);
    // Run-time fields start clear, whatever the file holds.
    for (sRenderBlockGroup& group : quarter.Groups()) group.hidden = 0;
    for (sRenderBlockInstance& record : quarter.Instances()) record.placement = 0;

    std::vector<uint16_t>& held = mSlotTextures[index];
    for (const uint16_t id : quarter.Textures()) {
        if (id == kNoResourceId) continue;
        // No texture could be made (or the id holds another kind of
        // resource): waiting for it would hold the window still.
        if (!RequestAndReferenceTexture(id, kTextureCategoryDefault)) {
            Trace("Render block %u: texture %u skipped, it has no texture resource", slot.loadedId, id);
            continue;
        }
        // Each id in this list stands for one reference, which UnloadSlot releases.
        held.push_back(id);
    }
    mQuarterInUse[index] = true;
}

bool cRenderWorld::QuarterTexturesLoaded(const sRenderBlockSlot& slot) const {
    const std::vector<uint16_t>& held = mSlotTextures[IndexOf(slot)];
    // An empty list counts as loaded, so a quarter without usable textures goes straight on to
    // placing.
    return std::all_of(held.begin(), held.end(), [](uint16_t id) { return IsResourceReady(id); });
}

void cRenderWorld::PlaceQuarter(sRenderBlockSlot& slot) {
    const bool inHeap = mBlockHeap.Contains(slot.data);
    if (!mQuarterInUse[IndexOf(slot)]) {
        if (inHeap) mBlockHeap.MarkRelocatable(slot.data);
        return;
    }
    // The block must stay where it is while the spans and references below point into it; it may
    // move again once the loops are done.
    if (inHeap) mBlockHeap.ClearRelocatable(slot.data);

    const std::span<const uint8_t> block(slot.data, BlockSize(slot.loadedId));
    const cRenderQuarter quarter(slot.data, slot.quarter);
    const std::span<sRenderBlockInstance> records = quarter.Instances();
    size_t next = 0;
    std::string why;
    for (const sRenderBlockGroup& group : quarter.Groups()) {
        for (uint32_t i = 0; i < group.instanceCount; ++i) {
            // The index advances before any check, so a skipped record does not shift the records
            // of the groups that follow.
            sRenderBlockInstance& record = records[next++];
            if (!CheckRenderBlockInstance(block, record, mInstanceCount, &why)) {
                Trace("Render block %u: instance record skipped: %s", slot.loadedId, why.c_str());
                continue;
            }
            // The free entry first: a placement that could not be entered
            // could never be removed again.
            uint32_t entry = 0;
            // Searches onward from the cursor and wraps from the table's end to entry 1. Probing
            // as many times as there are entries covers them all before the table counts as full.
            for (uint32_t probe = 0, at = mPlacementCursor; probe < kPlacementCount; ++probe) {
                if (at == 0 || at >= kPlacementCount) at = 1;
                if (mPlacements[at] == nullptr) {
                    entry = at;
                    break;
                }
                ++at;
            }
            if (entry == 0) {
                Trace("Render block %u: placement table full, instance %u skipped", slot.loadedId,
                      record.instanceNumber);
                continue;
            }
            cWorldModelInstance*& instance = mInstances[record.instanceNumber];
            // Several records may name the same instance number, each adding a placement to one
            // object. Remembering who made it lets a failed placement remove a new instance
            // without harming one already in use.
            const bool made = instance == nullptr;
            if (made) {
                instance = new cWorldModelInstance();
                if (instance == nullptr) {
                    Trace("Render block %u: no WorldModelInstance left for instance %u", slot.loadedId,
                          record.instanceNumber);
                    continue;
                }
            }
            sWorldMeshRef* ref = instance->AddPlacement(record, slot, group.hidden != 0,
                                                        static_cast<uint32_t>(record.meshOffset));
            if (ref == nullptr) {
                Trace("Render block %u: instance %u not placed", slot.loadedId, record.instanceNumber);
                if (made) {
                    delete instance;
                    instance = nullptr;
                }
                continue;
            }
            mPlacements[entry] = ref;
            // The record remembers its entry; this number is how culling and unloading find the
            // placement again.
            record.placement = entry;
            mPlacementCursor = entry + 1;
        }
    }
    if (inHeap) mBlockHeap.MarkRelocatable(slot.data);
    AddBlockLights(slot);
}

bool cRenderWorld::ProcessRequests() {
    const int64_t start = Microseconds();
    cListLink<sRenderBlockSlot>* link = mRequests.mNext;
    while (link != &mRequests) {
        // Read before the step, because unlinking the slot would lose the way to its successor.
        cListLink<sRenderBlockSlot>* next = link->mNext;
        if (StepSlot(*link->Object())) link->Unlink();
        link = next;
        // Tested after a step, so each call advances at least one slot however short the budget
        // is.
        if (!mNoBudget && !IsViewHidden() && Microseconds() - start > kRequestBudgetMicroseconds) break;
    }
    return !mRequests.IsEmptyList();
}

// Runs the queue without a time limit until it is empty or a whole round changes nothing. The
// second exit keeps a missing resource from looping forever.
void cRenderWorld::DrainRequests() {
    auto snapshot = [this] {
        std::array<uint64_t, kSlotCount> states{};
        for (int32_t i = 0; i < kSlotCount; ++i) {
            const sRenderBlockSlot& s = mSlots[i];
            // Packs what progress can change into one number per slot: state in the low byte,
            // queued at bit 8, block id from bit 16, data present at bit 32. Equal numbers before
            // and after a round mean that it stalled.
            states[i] = uint64_t{s.state} | uint64_t{s.IsQueued()} << 8 | uint64_t{s.loadedId} << 16 |
                        uint64_t{s.data != nullptr} << 32;
        }
        return states;
    };
    mNoBudget = true;
    // Puts the budget back on each of the returns below.
    struct sRestore {
        bool& flag;
        ~sRestore() { flag = false; }
    } restore{mNoBudget};
    if (!ProcessRequests()) return;
    for (;;) {
        const auto before = snapshot();
        ResourceManager().Flush();
        ModelCache().UpdateWaiting();
        if (!ProcessRequests()) return;
        if (snapshot() == before) {
            Trace("World renderer: render blocks still wait for data that does not come");
            return;
        }
    }
}

// Undoes a slot's placing and loading from whatever state it is in. The records live inside the
// block, so the block's own reference goes last: releasing it may free that memory.
void cRenderWorld::UnloadSlot(sRenderBlockSlot& slot) {
    cResourceManagerThread& manager = ResourceManager();
    const int32_t index = IndexOf(slot);
    if (slot.state == sRenderBlockSlot::kReassigned) --mReassigned;
    if (mQuarterInUse[index]) {
        const cRenderQuarter quarter(slot.data, slot.quarter);
        for (sRenderBlockInstance& record : quarter.Instances()) {
            const uint32_t entry = record.placement;
            if (entry == 0 || entry >= kPlacementCount) continue;
            sWorldMeshRef* ref = mPlacements[entry];
            cWorldModelInstance*& instance = mInstances[record.instanceNumber];
            // RemovePlacement answering true means that the instance is finished, so its table
            // entry is cleared and the next placement makes a new one.
            if (ref != nullptr && instance != nullptr && instance->RemovePlacement(ref)) instance = nullptr;
            mPlacements[entry] = nullptr;
            // Points the next search at an entry known to be free, which keeps it short after an
            // unload.
            mPlacementCursor = entry;
            record.placement = 0;
        }
        for (sRenderBlockGroup& group : quarter.Groups()) group.hidden = 0;
        for (const sRenderBlockLight& light : quarter.Lights()) {
            LightMgr().RemoveLightById(cLightMgr::kWorldBucket, light.key);
        }
        for (const uint16_t id : mSlotTextures[index]) manager.Release(id);
        mSlotTextures[index].clear();
        mQuarterInUse[index] = false;
    }
    slot.state = sRenderBlockSlot::kIdle;
    slot.data = slot.dataCopy = nullptr;
    slot.block = nullptr;
    slot.nearest = 0;
    // Also an idle slot still waiting for its block gives its reference back.
    if (slot.loadedId != kNoRenderBlock) manager.Release(slot.loadedId);
    slot.loadedId = kNoRenderBlock;
}

void cRenderWorld::CullCells() {
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    // Without a player camera (before the player exists) the view that is
    // drawn is the active camera's.
    if (camera == nullptr) camera = ActiveCamera();
    if (camera == nullptr) return;
    int32_t best = kFarCell;
    sRenderBlockSlot* nearest = nullptr;
    for (uint32_t column = mWindowColumn; column < mWindowColumn + 3; ++column) {
        for (uint32_t row = mWindowRow; row < mWindowRow + 3; ++row) {
            sRenderBlockSlot& slot = mSlots[SlotIndex(column, row)];
            const int32_t distance = CullCell(slot, *camera);
            // Both sides start from kFarCell and the comparison is strict, so a cell that is not
            // instanced cannot win, and no slot is marked when none is instanced.
            if (distance < best) {
                best = distance;
                nearest = &slot;
            }
        }
    }
    if (nearest != nullptr) nearest->nearest = 1;
}

// Returns the distance for CullCells to compare; showing and hiding the groups is its side effect.
int32_t cRenderWorld::CullCell(sRenderBlockSlot& slot, const cBaseCam& camera) {
    if (slot.state != sRenderBlockSlot::kInstanced) return kFarCell;
    slot.nearest = 0;
    const sFixedVector& eye = camera.GetPosition();
    // The cell centre as seen from the eye. The city's cells are centred at height 0, hence
    // -eye.z.
    const sFixedVector centre = {slot.cellX - eye.x, slot.cellY - eye.y, -eye.z};
    if (mQuarterInUse[IndexOf(slot)]) {
        const cRenderQuarter quarter(slot.data, slot.quarter);
        const std::span<sRenderBlockInstance> records = quarter.Instances();
        size_t first = 0;
        for (sRenderBlockGroup& group : quarter.Groups()) {
            const std::span<sRenderBlockInstance> members = records.subspan(first, group.instanceCount);
            first += group.instanceCount;
            const sPackedBox box = {{group.min[0], group.min[1], group.min[2]},
                                    {group.max[0], group.max[1], group.max[2]}};
            // This test answers 0 for a box that is in view. The group bounds are relative to the
            // cell centre, which is why the centre goes along.
            const bool inView = cBaseCam::IsPackedBoxInView(camera.GetSidePlanes(), box, centre) == 0;
            // Instances are told just when a group's visibility flips, so a still camera costs one
            // box test per group.
            if (inView == (group.hidden == 0)) continue;
            group.hidden = inView ? 0 : 1;
            for (const sRenderBlockInstance& record : members) {
                const uint32_t entry = record.placement;
                if (entry == 0 || entry >= kPlacementCount || mPlacements[entry] == nullptr) continue;
                cWorldModelInstance* instance = mInstances[record.instanceNumber];
                if (instance == nullptr) continue;
                if (inView) {
                    instance->ShowPlacement(mPlacements[entry]);
                } else {
                    instance->HidePlacement(mPlacements[entry]);
                }
            }
        }
    }
    const int64_t dx = centre.x;
    const int64_t dy = centre.y;
    // Height is left out. Offsets of 3 and 4 units, 12288 and 16384, give 20480, which is 5 units.
    const uint64_t distance = IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy));
    return static_cast<int32_t>(std::min<uint64_t>(distance, INT32_MAX));
}

void cRenderWorld::AddBlockLights(sRenderBlockSlot& slot) {
    if (!mQuarterInUse[IndexOf(slot)]) return;
    const cRenderQuarter quarter(slot.data, slot.quarter);
    for (const sRenderBlockLight& light : quarter.Lights()) {
        sFixedMatrix at;
        at.SetIdentity();
        at.t = {light.x, light.y, light.z};
        // The key passed here is what UnloadSlot later removes the light by.
        LightMgr().AddLight(cLightMgr::kWorldBucket, at, {0, 0, 0}, light.colour, light.size, 0, light.key);
    }
}

void cRenderWorld::FixupAfterDefrag() {
    for (int32_t i = 0; i < kSlotCount; ++i) {
        const uint32_t id = mSlots[i].loadedId;
        if (id == kNoRenderBlock) continue;
        // Each block once, however many slots share it.
        bool seen = false;
        for (int32_t j = 0; j < i; ++j) seen = seen || mSlots[j].loadedId == id;
        if (seen) continue;
        // Works on the block's own pointer, also while its read is still under way; the slots'
        // copies follow in the second loop.
        if (cRenderWorldStreamingBlock* block = BlockObject(id)) mBlockHeap.FixupPointer(block->DataPointer());
    }
    for (sRenderBlockSlot& slot : mSlots) {
        if (!IsBlockLoaded(slot.loadedId)) continue;
        slot.block = BlockObject(slot.loadedId);
        slot.data = slot.dataCopy = slot.block->Data();
    }
}

// Follows the view direction, the reverse of the back axis, down to the focus plane. A level view
// never meets that plane, so the camera's own position is used.
sFixedVector cRenderWorld::FocusPoint(const cBaseCam& camera) {
    const sFixedVector& p = camera.GetPosition();
    const sFixedVector& back = camera.GetBackAxis();
    if (back.z == 0) return p;
    // 128-bit: the height is shifted up by 32 before the division.
    const __int128 scaled = static_cast<__int128>(int64_t{p.z} + kFocusPlaneDepth) << 32;
    // Shifting up by 32 and down by 20 leaves t in 4.12. At height 10 with back.z 0.5 the drop is
    // 25 units, so t is 25 / -0.5 = -50, stored as -204800. A back.x of 0.5 then moves the focus
    // 25 units in x; the clamp stops at 64.
    const auto t = static_cast<int64_t>((scaled / -int64_t{back.z}) >> 20);
    auto offset = [&](int32_t axis) {
        const __int128 product = static_cast<__int128>(t) * -int64_t{axis};
        return static_cast<int32_t>(std::clamp<__int128>(product >> kFixedShift, -kFocusReach, kFocusReach));
    };
    return {p.x - offset(back.x), p.y - offset(back.y), p.z};
}

uint16_t cRenderWorld::CellBlockId(uint32_t column, uint32_t row) const {
    if (mIndex == nullptr || column >= static_cast<uint32_t>(kRenderCellColumns) ||
        row >= static_cast<uint32_t>(kRenderCellRows)) {
        return kNoRenderBlock;
    }
    // Two columns and two rows share an entry: column 7, row 5 gives 2 * 59 + 3 = 121, read at
    // byte 8 + 242 = 250.
    const uint32_t entry = (row / 2) * kRenderBlockColumns + column / 2;
    return ReadLittleEndian16(mIndex.get() + kRenderIndexBlockIds + 2 * entry);
}

cWorldModelInstance* cRenderWorld::Instance(uint32_t number) const {
    return mInstances != nullptr && number < mInstanceCount ? mInstances[number] : nullptr;
}

uint32_t cRenderWorld::PlacementsInUse() const {
    return static_cast<uint32_t>(
        std::count_if(mPlacements.begin() + 1, mPlacements.end(), [](const sWorldMeshRef* p) { return p != nullptr; }));
}

cRenderWorld& RenderWorld() {
    static cRenderWorld world;
    return world;
}

bool IsWorldViewSuppressed() { return CurrentScreen().IsMenuOnly() || RenderWorld().IsHiddenByScreen(); }
