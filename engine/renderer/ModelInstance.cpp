/*
 * Keeps one placed copy of a model and turns it into render items. An owner gives it a model id,
 * attaches it to a render list once the model is ready, then moves nodes through mLocal. Each of
 * those changes sets mChanged, and Render then rebuilds mWorld and the box from mLocal, culls,
 * picks the mesh mask and queues the meshes that match. The model is looked up afresh through
 * ReadyModel on each use, so a missing or loading model gives empty results instead of a stale
 * pointer.
 */
#include "engine/renderer/ModelInstance.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/RenderBuckets.h"

namespace {

// The parent slot lives in the spare bytes of the instance's local matrix.
int16_t ParentSlot(const sFixedMatrix& matrix) {
    // Copied bytewise, because reading an int16_t through a matrix pointer would break the
    // aliasing rules.
    int16_t parent = 0;
    std::memcpy(&parent, reinterpret_cast<const uint8_t*>(&matrix) + kModelNodeParentOffset, sizeof parent);
    return parent;
}

// Must come after a CopyMatrix into the same node, which overwrites the spare bytes too.
void SetParentSlot(sFixedMatrix& matrix, int16_t parent) {
    std::memcpy(reinterpret_cast<uint8_t*>(&matrix) + kModelNodeParentOffset, &parent, sizeof parent);
}

// Copies all 32 bytes, spare bytes included.
void CopyMatrix(sFixedMatrix& dst, const sFixedMatrix& src) { std::memcpy(&dst, &src, sizeof dst); }

}  // namespace

cModelInstance::cModelInstance() = default;

cModelInstance::~cModelInstance() {
    // Released whichever way the id came, from TakeModel or handed over with SetModelId.
    if (mModelId != kNoModel) ResourceManager().Release(mModelId);
    Unlink();
}

const cModel* cModelInstance::ReadyModel() const {
    if (mModelId == kNoModel) return nullptr;
    const cModel* model = ModelResource(mModelId);
    return model != nullptr && model->IsReady() ? model : nullptr;
}

bool cModelInstance::TakeModel(uint32_t id) {
    if (mModelId != kNoModel) ResourceManager().Release(mModelId);
    // Emptied before the request, so that after a failure the destructor does not release the old
    // model a second time.
    mModelId = kNoModel;
    if (!RequestAndReferenceModel(id)) {
        Trace("Model %u could not be requested for an instance", id);
        return false;
    }
    mModelId = id;
    return true;
}

bool cModelInstance::AttachWhenReady(cListLink<cRenderable>& list) {
    // An instance already in a list is left alone, so repeated calls do not reset its nodes to the
    // model's defaults as Attach would.
    if (IsLinked()) return true;
    if (ReadyModel() == nullptr) return false;
    Attach(list);
    return true;
}

void cModelInstance::Attach(cListLink<cRenderable>& list) {
    // Re-attaching moves the instance rather than corrupting both lists.
    Unlink();
    // Inserting before the list's head puts the instance at the end.
    InsertBefore(&list);
    if (const cModel* model = ReadyModel()) {
        const cModelData data = model->View();
        for (uint32_t node = 1; node < data.NodeCount(); ++node) {
            CopyMatrix(mLocal[node], data.Node(node));
            SetParentSlot(mLocal[node], data.NodeParent(node));
        }
    }
    // Slot 0 makes node 0 a root: its local matrix, set by the owner, is its world matrix.
    SetParentSlot(mLocal[0], 0);
    mChanged = 1;
}

void cModelInstance::SetNodeMatrix(const sFixedMatrix& matrix, uint32_t node) {
    // Saved first, since the copy below replaces all 32 bytes and would take the slot from the
    // caller's matrix.
    const int16_t parent = ParentSlot(mLocal[node]);
    CopyMatrix(mLocal[node], matrix);
    SetParentSlot(mLocal[node], parent);
    mChanged = 1;
}

void cModelInstance::SetNodeParent(uint32_t node, int32_t parent) {
    if (parent == -1) {
        const cModel* model = ReadyModel();
        // Without a ready model there is no parent to look up, and the node becomes a root.
        parent = model != nullptr ? model->View().NodeParent(node) : 0;
    }
    SetParentSlot(mLocal[node], static_cast<int16_t>(parent));
    mChanged = 1;
}

int16_t cModelInstance::GetNodeParent(uint32_t node) const { return ParentSlot(mLocal[node]); }

const sFixedMatrix& cModelInstance::GetModelNodeMatrix(uint32_t node) const {
    // Built at the first call and kept, so the returned reference stays valid without a model.
    static const sFixedMatrix kIdentity = [] {
        sFixedMatrix identity{};
        identity.SetIdentity();
        return identity;
    }();
    const cModel* model = ReadyModel();
    return model != nullptr && node < model->View().NodeCount() ? model->View().Node(node) : kIdentity;
}

uint32_t cModelInstance::NodeCount() const {
    const cModel* model = ReadyModel();
    return model != nullptr ? std::min(model->View().NodeCount(), kMaxNodes) : 0;
}

// The lowest matching node wins; node is left untouched when the result is false.
bool cModelInstance::FindNode(int32_t tag, uint32_t& node) const {
    const cModel* model = ReadyModel();
    if (model == nullptr) return false;
    const cModelData data = model->View();
    for (uint32_t i = 1; i < data.NodeCount(); ++i) {
        if (data.NodeTag(i) == tag) {
            node = i;
            return true;
        }
    }
    return false;
}

// Looks at the model's meshes alone: one that the tracks or the default mask switch off still
// counts.
bool cModelInstance::HasMeshInMask(uint32_t mask) const {
    const cModel* model = ReadyModel();
    if (model == nullptr) return false;
    const auto meshes = model->View().Meshes();
    return std::any_of(meshes.begin(), meshes.end(),
                       [mask](const sModelMesh& mesh) { return (mesh.mask & mask) != 0; });
}

// Render ------------------------------------------------------------------------

void cModelInstance::UpdateWorldMatrices(uint32_t nodeCount) {
    // Goes upwards, so a parent must have a lower number than its child to be up to date. Slot 3
    // on node 5 reads mWorld[2], computed three steps earlier; a higher parent would give its
    // matrix from the previous update.
    for (uint32_t i = 0; i < nodeCount; ++i) {
        const int16_t parent = ParentSlot(mLocal[i]);
        if (parent != 0) {
            sFixedMatrix::Multiply(mWorld[i], mLocal[i], mWorld[parent - 1]);
        } else {
            CopyMatrix(mWorld[i], mLocal[i]);
        }
    }
}

// All eight corners: two opposite corners alone collapse the box when
// node 0 turns it, as at 45 degrees.
void cModelInstance::UpdateBox(const cModel& model) {
    const cModelData data = model.View();
    const sFixedVector lo = data.BoxMin();
    const sFixedVector hi = data.BoxMax();
    sFixedVector corners[8];
    for (uint32_t i = 0; i < 8; ++i) {
        // Each bit of i picks one axis: i = 5 (binary 101) gives hi.x, lo.y, hi.z.
        corners[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    }
    // Only node 0 places the box; movements of other nodes do not widen it.
    TransformPoints(corners, corners, mLocal[0]);
    // Starts from a real corner, because an empty box at zero would stretch to the world's origin.
    mBox = {corners[0], corners[0]};
    for (const sFixedVector& c : corners) {
        mBox.min = {std::min(mBox.min.x, c.x), std::min(mBox.min.y, c.y), std::min(mBox.min.z, c.z)};
        mBox.max = {std::max(mBox.max.x, c.x), std::max(mBox.max.y, c.y), std::max(mBox.max.z, c.z)};
    }
}

// Works on the instance's own mTracks, so instances sharing a model keep separate track states.
// Render calls it after the cull, and a culled instance does not reach it.
uint32_t cModelInstance::CurrentMask(const cModel& model) {
    return StepVisibilityTracks(model.View().Tracks(), mTracks, mDefaultMask);
}

void cModelInstance::Render() {
    const cModel* model = ReadyModel();
    if (model == nullptr) return;
    const cModelData data = model->View();
    if (mChanged != 0) {
        // Left set: an instance whose nodes were ever set follows them at
        // every render.
        UpdateWorldMatrices(data.NodeCount());
        // Done before the cull, which is handed this instance and should find its present box.
        UpdateBox(*model);
    }
    // Without a camera nothing can be culled.
    const cBaseCam* camera = ActiveCamera();
    if (camera != nullptr && !camera->IsModelInView(*this)) {
        mVisible = 0;
        return;
    }
    mVisible = 1;

    const uint32_t mask = CurrentMask(*model);
    const uint32_t buffer = model->VertexBuffer();
    // With a vertex buffer this is a byte offset counted from 0, otherwise an address in the
    // model's own data.
    uintptr_t vertices = buffer != 0 ? 0 : reinterpret_cast<uintptr_t>(data.Vertices());
    for (const sModelMesh& mesh : data.Meshes()) {
        if ((mesh.mask & mask) != 0) {
            // Scales the mesh's alpha by the instance's and brings it to 0..31: mesh alpha 255
            // gives 255 * 32 >> 8 = 31 at mAlpha 31, 15 at mAlpha 15 and 0 at mAlpha 0.
            const uint32_t alpha = (static_cast<uint32_t>(mesh.alpha) * (mAlpha + 1u)) >> 8;
            PushRenderItem(reinterpret_cast<const uint8_t*>(&mesh), &mWorld[mesh.node], buffer, vertices,
                           mesh.vertexCount, 1, alpha);
        }
        // Advances for skipped meshes as well, since the vertices of all meshes follow one another
        // in mesh order.
        vertices += static_cast<uintptr_t>(mesh.vertexCount) * kModelVertexSize;
    }
}
