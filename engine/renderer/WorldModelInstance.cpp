/*
 * Manages the placed models of the world and feeds them to the renderer. An instance holds a list
 * of references to meshes inside loaded render blocks; AddPlacement and RemovePlacement count
 * their uses, and the instance deletes itself with the last one. Each reference has a hidden
 * count, and the instance sits in its render list only while showing and hiding leave some count
 * at exactly 0. Render picks one shown reference and either queues its meshes or, for sea and lake
 * models, adds a point to the water surface. Instances and references come from two fixed pools
 * that must be created first.
 */
#include "engine/renderer/WorldModelInstance.h"

#include <algorithm>
#include <new>

#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/ObjectGroups.h"
#include "engine/renderer/RenderBuckets.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/WaterRenderBlock.h"

namespace {

cPool gInstancePool;
cPool gRefPool;
uint8_t gBypass = 0;

// A mesh image's box placed by its block's matrix. All eight corners: two
// opposite corners alone collapse the box when the matrix turns it.
sFixedBox PlacedBox(const sWorldMeshRef& ref) {
    // The slot must have its block loaded, since the mesh is read at an offset into that data;
    // Render tests HasBlock before coming here.
    const cModelData mesh(ref.slot->data + ref.meshOffset);
    const sFixedVector lo = mesh.BoxMin();
    const sFixedVector hi = mesh.BoxMax();
    sFixedVector corners[8];
    for (uint32_t i = 0; i < 8; ++i) {
        // The three low bits of i pick the minimum or maximum per axis: i = 5 takes the maximum x,
        // minimum y and maximum z.
        corners[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    }
    TransformPoints(corners, corners, RenderBlockMatrix(ref.slot->data));
    // Starting from a real corner avoids made-up limits that could leak into the result.
    sFixedBox box{corners[0], corners[0]};
    for (const sFixedVector& c : corners) {
        box.min = {std::min(box.min.x, c.x), std::min(box.min.y, c.y), std::min(box.min.z, c.z)};
        box.max = {std::max(box.max.x, c.x), std::max(box.max.y, c.y), std::max(box.max.z, c.z)};
    }
    return box;
}

bool HasBlock(const sWorldMeshRef& ref) { return ref.slot != nullptr && ref.slot->data != nullptr; }

// Null when the pool is full.
sWorldMeshRef* NewRef(sRenderBlockSlot& slot, uint32_t meshOffset) {
    void* element = gRefPool.Alloc();
    if (element == nullptr) return nullptr;
    // The pool hands out raw memory, so the object is constructed in place. RemovePlacement does
    // the reverse by hand: destructor first, then Free.
    auto* ref = new (element) sWorldMeshRef();
    ref->slot = &slot;
    ref->meshOffset = meshOffset;
    return ref;
}

// A water model id of -1 stands for none.
bool IsWaterModel(uint16_t modelId, int16_t waterId) {
    // The sign test has to come first, because -1 cast to 16 bits is 65535 and would match a model
    // with that id.
    return waterId >= 0 && modelId == static_cast<uint16_t>(waterId);
}

}  // namespace

static_assert(sizeof(sWorldMeshRef) <= 40);

// As it is noexcept, a null from a full pool makes the new expression yield null without running
// the constructor, so callers must test the result. The size is checked only once the pool has
// been created.
void* cWorldModelInstance::operator new(size_t size) noexcept {
    if (size > gInstancePool.Unit() && gInstancePool.Capacity() != 0) {
        FatalError("world model instance of %zu bytes does not fit a pool element", size);
    }
    return gInstancePool.Alloc();
}

void cWorldModelInstance::operator delete(void* element) noexcept {
    if (element != nullptr) gInstancePool.Free(element);
}

// mRefs is the list's own head, not a reference, so walks start at mNext and end on coming back to
// it.
cWorldModelInstance::cWorldModelInstance() { mRefs.MakeEmpty(); }

cWorldModelInstance::~cWorldModelInstance() {
    if (mObjectGroup != 0) ObjectGroups().Unregister(*this);
    Unlink();
    // The placement table may still point at them: they are left to their
    // owner, not freed here.
    while (!mRefs.IsEmptyList()) mRefs.mNext->Unlink();
}

sWorldMeshRef* cWorldModelInstance::AddPlacement(const sRenderBlockInstance& record, sRenderBlockSlot& slot,
                                                 bool groupHidden, uint32_t meshOffset) {
    // Tested before anything changes, because the kind indexes the list table further down.
    if (record.renderKind >= cRenderWorld::kKindLists.size()) {
        Trace("World instance %u: render kind %u has no list", record.instanceNumber, record.renderKind);
        return nullptr;
    }

    if (mRefs.IsEmptyList()) {
        // The reference first, so that a full pool leaves the instance as it was.
        sWorldMeshRef* ref = NewRef(slot, meshOffset);
        if (ref == nullptr) return nullptr;
        // The first placement fixes the model, render list, group and kind for the instance's
        // whole life; later records only add or reuse references.
        mModelId = record.modelId;
        mList = cRenderWorld::kKindLists[record.renderKind];
        mObjectGroup = record.objectGroup;
        ref->InsertBefore(&mRefs);
        // Needs the list number set and the reference linked, because showing puts the instance
        // into that render list.
        if (!groupHidden) ShowPlacement(ref);
        if (mObjectGroup != 0) ObjectGroups().Register(*this);
        if (IsWaterModel(mModelId, RenderWorld().SeaModelId())) {
            mKind = kSea;
        } else if (IsWaterModel(mModelId, RenderWorld().LakeModelId())) {
            mKind = kLake;
        } else {
            mKind = kGeometry;
        }
        return ref;
    }

    for (cListLink<sWorldMeshRef>* link = mRefs.mNext; link != &mRefs; link = link->mNext) {
        sWorldMeshRef* ref = link->Object();
        // The same mesh in the same slot shares one reference and raises its use count, so every
        // successful AddPlacement needs its own RemovePlacement.
        if (ref->meshOffset != meshOffset || ref->slot != &slot) continue;
        ++ref->uses;
        if (groupHidden) {
            HidePlacement(ref);
        } else if (mObjectGroup != 0 && !ObjectGroups().Register(*this)) {
            HidePlacement(ref);
        } else {
            ShowPlacement(ref);
        }
        return ref;
    }

    sWorldMeshRef* ref = NewRef(slot, meshOffset);
    if (ref == nullptr) return nullptr;
    ref->InsertBefore(&mRefs);
    // When the condition fails, the new reference simply keeps its starting hidden count.
    if (!groupHidden && (mObjectGroup == 0 || ObjectGroups().Register(*this))) ShowPlacement(ref);
    return ref;
}

// Hides one placement, or every placement of the instance when ref is null. The calls are counted,
// so hiding twice takes two shows to undo.
void cWorldModelInstance::HidePlacement(sWorldMeshRef* ref) {
    if (ref != nullptr) {
        ++ref->hidden;
        for (cListLink<sWorldMeshRef>* link = mRefs.mNext; link != &mRefs; link = link->mNext) {
            // One placement at exactly 0 is enough to keep the instance in its render list.
            if (link->Object()->hidden == 0) return;
        }
        Unlink();
        return;
    }
    bool reachedZero = false;
    for (cListLink<sWorldMeshRef>* link = mRefs.mNext; link != &mRefs; link = link->mNext) {
        // A count can come up from below zero; if it lands on 0 that placement is now shown, and
        // the instance must stay linked.
        if (++link->Object()->hidden == 0) reachedZero = true;
    }
    if (!reachedZero) Unlink();
}

void cWorldModelInstance::ShowPlacement(sWorldMeshRef* ref) {
    bool reachedZero = false;
    if (ref != nullptr) {
        reachedZero = --ref->hidden == 0;
    } else {
        for (cListLink<sWorldMeshRef>* link = mRefs.mNext; link != &mRefs; link = link->mNext) {
            if (--link->Object()->hidden == 0) reachedZero = true;
        }
    }
    // Only a count arriving at 0 links the instance, and the IsLinked test stops a second shown
    // placement from inserting it twice. Inserting before the list head appends at the end.
    if (reachedZero && !IsLinked()) InsertBefore(&RenderWorld().RenderList(mList).Children());
}

// Returns true when the instance has deleted itself, after which the caller must not touch it
// again. A null reference changes nothing.
bool cWorldModelInstance::RemovePlacement(sWorldMeshRef* ref) {
    if (ref == nullptr) return false;
    if (--ref->uses == 0) {
        // The link lives inside the element, so it has to leave the list before the memory goes
        // back to the pool.
        ref->Unlink();
        ref->~sWorldMeshRef();
        gRefPool.Free(ref);
    }
    if (!mRefs.IsEmptyList()) return false;
    delete this;
    return true;
}

void cWorldModelInstance::Render() {
    const cBaseCam* camera = ActiveCamera();
    if (camera == nullptr || mRefs.IsEmptyList()) return;

    // The view test uses the first reference, shown or not; if its block is not loaded, nothing is
    // drawn.
    const sWorldMeshRef& first = *mRefs.mNext->Object();
    if (!HasBlock(first)) return;
    sFixedBox box = PlacedBox(first);
    // Water is drawn as a fixed-size tile around the box centre, which can reach past the mesh's
    // own box, so the test box is widened sideways.
    if (mKind != kGeometry) {
        box.min.x -= kWaterBoxMargin;
        box.min.y -= kWaterBoxMargin;
        box.max.x += kWaterBoxMargin;
        box.max.y += kWaterBoxMargin;
    }
    // Here 0 means the box is in view; any other result drops the instance.
    if (!IsWorldViewTestBypassed() && camera->IsBoxInView(box) != 0) return;

    const sWorldMeshRef* picked = nullptr;
    for (const cListLink<sWorldMeshRef>* link = mRefs.mNext; link != &mRefs; link = link->mNext) {
        const sWorldMeshRef* ref = link->Object();
        if (ref->hidden != 0 || !HasBlock(*ref)) continue;
        // The first shown placement in a slot marked nearest wins at once. Without one, the first
        // shown placement with a loaded block is used.
        if (ref->slot->nearest != 0) {
            picked = ref;
            break;
        }
        if (picked == nullptr) picked = ref;
    }
    if (picked == nullptr) return;

    if (mKind != kGeometry) {
        // The cast gives both branches a common type; without it the two surface classes would not
        // convert to each other.
        cWaterRenderBlock& water = mKind == kSea ? static_cast<cWaterRenderBlock&>(WaterBlock()) : LakeBlock();
        const sFixedBox own = PlacedBox(*picked);
        // Adding half the extent to the minimum avoids the overflow that summing both ends could
        // cause: -8192 and 24576 give 8192. The height comes from the surface, not from the mesh.
        water.AddPoint({own.min.x + ((own.max.x - own.min.x) >> 1), own.min.y + ((own.max.y - own.min.y) >> 1),
                        water.Height()});
        return;
    }

    const cModelData mesh(picked->slot->data + picked->meshOffset);
    // Only the first kMaxTracks tracks of an image step: the instance keeps
    // no state for more, and their meshes show by the other tracks' masks.
    const uint32_t mask = StepVisibilityTracks(mesh.Tracks(), mTracks, 0xFFFFFFFFu);
    const sFixedMatrix* matrix = &RenderBlockMatrix(picked->slot->data);
    sRenderBlockSlot& slot = *picked->slot;
    // The vertex buffer is used only if the block still refers to the same bytes as the slot;
    // otherwise the vertices are read from memory.
    const bool sameBytes = slot.block != nullptr && slot.block->Data() == slot.data;
    const uint32_t buffer = sameBytes ? slot.block->VertexBuffer() : 0;
    uintptr_t vertices = reinterpret_cast<uintptr_t>(mesh.Vertices());
    // With a buffer bound, GL expects an offset into it instead of an address, so the start of the
    // block data is subtracted.
    if (buffer != 0) vertices -= reinterpret_cast<uintptr_t>(slot.data);
    for (const sModelMesh& piece : mesh.Meshes()) {
        if ((piece.mask & mask) != 0) {
            PushRenderItem(reinterpret_cast<const uint8_t*>(&piece), matrix, buffer, vertices, piece.vertexCount,
                           1, piece.alpha >> 3);
        }
        // The pieces' vertices lie one after another, so this must advance for masked-out pieces
        // too, or the later ones would read the wrong vertices.
        vertices += static_cast<uintptr_t>(piece.vertexCount) * kModelVertexSize;
    }
}

bool IsWorldViewTestBypassed() { return gBypass != 0; }
// While set, Render skips the camera's box test and draws instances wherever they are.
void SetWorldViewTestBypass(bool bypass) { gBypass = bypass ? 1 : 0; }

cPool& WorldModelInstancePool() { return gInstancePool; }

// Instances outlive the world renderer's Stop; a second call keeps them.
// Only an empty pool too small for a newly loaded index is made again.
void CreateWorldModelInstancePool(uint16_t capacity) {
    const uint16_t current = gInstancePool.Capacity();
    // A pool of 500 is kept for a request of 400. For 800 it is made again only if all 500
    // elements are free, since live instances would lose their memory.
    if (current != 0 && (current >= capacity || gInstancePool.FreeCount() != current)) return;
    gInstancePool.Create("WorldModelInstance", capacity,
                         std::max<uint32_t>(64, static_cast<uint32_t>(sizeof(cWorldModelInstance))));
}

cPool& WorldMeshRefPool() { return gRefPool; }

// Made once as well: live instances point at their references.
void CreateWorldMeshRefPool() {
    // Later calls return here, so the elements that instances point at never move.
    if (gRefPool.Capacity() != 0) return;
    gRefPool.Create("WorldMeshRefs", kWorldMeshRefCount,
                    std::max<uint32_t>(40, static_cast<uint32_t>(sizeof(sWorldMeshRef))));
}
