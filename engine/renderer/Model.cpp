#include "engine/renderer/Model.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/Texture.h"

namespace {

constexpr uint32_t kDataAlignment = 4096;

// What a model that fails its checks is cut down to: one identity node,
// a zero box, no meshes and no tracks. Instances of it work and draw nothing.
constexpr uint32_t kEmptyModelUnits = 2;
constexpr uint32_t kEmptyModelSize = ModelSize(kEmptyModelUnits, 1, 0, 0);

uint16_t gLastTextureId = 0;

uint32_t ReservedSize(uint32_t id) {
    cResourceManagerThread& manager = ResourceManager();
    return IsSpecialResourceId(id) ? manager.GetLoosePictureSize(id) : manager.GetResourceSize(id);
}

// Why the data cannot be used as a model; empty when it can.
std::string CheckModelData(const uint8_t* bytes, uint32_t length) {
    if (length < kModelHeaderSize) return "shorter than its header";
    sModelHeader header;
    std::memcpy(&header, bytes, sizeof header);
    const uint32_t nodes = header.nodeCount;
    if (nodes < 1 || nodes > kModelMaxNodes) return "node count " + std::to_string(nodes) + " is not 1 to 10";
    const uint32_t size = ModelSize(header.unitCount, nodes, header.meshCount, header.trackCount);
    if (size > length) {
        return "needs " + std::to_string(size) + " bytes but has " + std::to_string(length);
    }
    const cModelData data(bytes);
    for (uint32_t node = 0; node < nodes; ++node) {
        const int32_t parent = data.NodeParent(node);
        if (parent < 0 || static_cast<uint32_t>(parent) > node) {
            return "node " + std::to_string(node) + " has parent byte " + std::to_string(parent);
        }
    }
    uint64_t vertices = 0;
    for (uint32_t i = 0; i < header.meshCount; ++i) {
        const sModelMesh& mesh = data.Meshes()[i];
        if (mesh.node >= nodes) return "mesh " + std::to_string(i) + " is on node " + std::to_string(mesh.node);
        vertices += mesh.vertexCount;
    }
    // The vertices start after the box and must end inside the geometry.
    if (kModelVerticesOffset + kModelVertexSize * vertices > ModelNodesOffset(header.unitCount)) {
        return std::to_string(vertices) + " vertices do not fit " + std::to_string(header.unitCount) +
               " geometry units";
    }
    return {};
}

void WriteEmptyModel(uint8_t* bytes) {
    std::memset(bytes, 0, kEmptyModelSize);
    sModelHeader header{};
    header.nodeCount = 1;
    header.unitCount = kEmptyModelUnits;
    std::memcpy(bytes, &header, sizeof header);
    sFixedMatrix identity;
    identity.SetIdentity();
    std::memcpy(bytes + ModelNodesOffset(kEmptyModelUnits), &identity, sizeof identity);
    // SetIdentity leaves the spare bytes alone: no parent, no tag.
    bytes[ModelNodesOffset(kEmptyModelUnits) + kModelNodeParentOffset] = 0;
    bytes[ModelNodesOffset(kEmptyModelUnits) + kModelNodeTagOffset] = 0;
}

sModelMesh* MeshesOf(uint8_t* bytes) {
    const cModelData data(bytes);
    return reinterpret_cast<sModelMesh*>(bytes + ModelMeshesOffset(data.UnitCount(), data.NodeCount()));
}

}  // namespace

sFixedVector cModelData::BoxMin() const {
    sFixedVector v;
    std::memcpy(&v, mBytes + kModelGeometryOffset, sizeof v);
    return v;
}

sFixedVector cModelData::BoxMax() const {
    sFixedVector v;
    std::memcpy(&v, mBytes + kModelGeometryOffset + sizeof(sFixedVector), sizeof v);
    return v;
}

// Pool ------------------------------------------------------------------------

cPool& ModelPool() {
    static cPool pool;
    return pool;
}

void CreateModelPool() {
    // Room for a model kind that adds a pointer of its own to the model.
    ModelPool().Create("Models", kModelPoolCount, std::max<uint32_t>(32, sizeof(cModel) + sizeof(void*)));
}

void* cModel::operator new(size_t size) noexcept {
    if (size > ModelPool().Unit()) FatalError("model of %zu bytes does not fit a pool element", size);
    return ModelPool().Alloc();
}

void cModel::operator delete(void* element) noexcept {
    if (element != nullptr) ModelPool().Free(element);
}

uint16_t LastModelTextureId() { return gLastTextureId; }

void ResetLastModelTextureId() { gLastTextureId = 0; }

// Requests --------------------------------------------------------------------

bool cModel::Reserve(uint32_t id) {
    const uint32_t size = ReservedSize(id);
    if (size == 0) {
        Trace("Model %u has no data to load", id);
        return false;
    }
    // Room for the empty model that malformed data is cut down to.
    mData = static_cast<uint8_t*>(
        ResourceManager().Heap().AllocateAligned(std::max(size, kEmptyModelSize), kDataAlignment));
    if (mData == nullptr) {
        Trace("Model %u: the resource heap has no room for %u bytes", id, size);
        return false;
    }
    return true;
}

cModel* ModelResource(uint32_t id) { return dynamic_cast<cModel*>(ResourceManager().Resource(id)); }

namespace {

// Queues the read of an idle model; a model made for the request and not
// queued is given back.
bool QueueModel(uint32_t id, cModel* model, bool made) {
    if (model->State() != kResourceIdle) return true;
    // A withdrawn request gave its block back.
    if (model->Data() == nullptr && !model->Reserve(id)) {
        if (made) delete model;
        return false;
    }
    if (!ResourceManager().QueueLoad(id, model, const_cast<uint8_t*>(model->Data()), ReservedSize(id), 0)) {
        if (made) {
            model->OnDestroy(id);
            delete model;
        }
        return false;
    }
    return true;
}

}  // namespace

void RequestModel(uint32_t id) {
    cResourceManagerThread& manager = ResourceManager();
    if (manager.Resource(id) != nullptr && ModelResource(id) == nullptr) {
        Trace("Model %u refused: the id holds another kind of resource", id);
        return;
    }
    cModel* model = ModelResource(id);
    const bool made = model == nullptr;
    if (made) {
        model = new cModel;
        if (model == nullptr) {
            Trace("Model %u refused: the model pool is full", id);
            return;
        }
    }
    QueueModel(id, model, made);
}

bool RegisterModel(uint32_t id, cModel* model) {
    if (model == nullptr) {
        Trace("Model %u refused: the model pool is full", id);
        return false;
    }
    if (ResourceManager().Resource(id) != nullptr) {
        Trace("Model %u refused: the id already holds a resource", id);
        delete model;
        return false;
    }
    return QueueModel(id, model, true);
}

bool AreModelTexturesPending() { return ModelCache().AnyWaiting(); }

bool RequestAndReferenceModel(uint32_t id) {
    RequestModel(id);
    if (ModelResource(id) == nullptr) return false;
    ResourceManager().AddRef(id);
    return true;
}

// Resource operations ---------------------------------------------------------

uint32_t cModel::VertexBuffer() const {
    if (!IsReady() || mData == nullptr) return 0;
    if (mVertexBuffer.Name() != 0) return mVertexBuffer.Name();
    const cModelData view(mData);
    size_t vertices = 0;
    for (const sModelMesh& mesh : view.Meshes()) vertices += mesh.vertexCount;
    return mVertexBuffer.Ensure({view.Vertices(), vertices * kModelVertexSize});
}

void cModel::FreeData() {
    mVertexBuffer.Release();
    ResourceManager().Heap().Free(mData);
    mData = nullptr;
    mLoadedSize = 0;
}

void cModel::SetRelocatable(bool on) {
    if (mData == nullptr) return;
    if (on) {
        ResourceManager().Heap().MarkRelocatable(mData);
    } else {
        ResourceManager().Heap().ClearRelocatable(mData);
    }
}

// The vertex buffer holds a copy of bytes that moved unchanged: it stays.
void cModel::Fixup() {
    if (mData != nullptr) ResourceManager().Heap().FixupPointer(mData);
}

void cModel::OnDataReady(uint32_t id, void* data) {
    if (State() == kResourceIdle) {
        FreeData();
        return;
    }
    mData = static_cast<uint8_t*>(data);
    const std::string fault = CheckModelData(mData, ReservedSize(id));
    if (!fault.empty()) {
        Trace("Model %u is malformed (%s); it loads with no meshes", id, fault.c_str());
        WriteEmptyModel(mData);
    }
    const cModelData view(mData);
    sModelMesh* meshes = MeshesOf(mData);
    for (uint32_t i = 0; i < view.MeshCount(); ++i) meshes[i].textureReferenced = 0;
    const uint16_t inUse = 0;
    std::memcpy(mData, &inUse, sizeof inUse);

    // Only shrinks, so it cannot fail.
    mLoadedSize = view.Size();
    mData = static_cast<uint8_t*>(ResourceManager().Heap().Reallocate(mData, mLoadedSize, true));
    SetRelocatable(true);
    if (!LinkTextures(id)) ModelCache().AddWaiting(static_cast<uint16_t>(id));
}

bool cModel::LinkTextures(uint32_t id) {
    const cModelData view(mData);
    sModelMesh* meshes = MeshesOf(mData);
    bool ready = true;
    for (uint32_t i = 0; i < view.MeshCount(); ++i) {
        sModelMesh& mesh = meshes[i];
        if (mesh.texture == kModelUntextured) {
            mesh.texture = gLastTextureId;
            Trace("Model %u claims it's untextured! Setting to texture %d", id, mesh.texture);
        } else {
            gLastTextureId = mesh.texture;
        }
        const uint16_t texture = mesh.texture;
        // Resource 0 is the fixed-id table, never a texture: such a mesh
        // draws untextured.
        if (texture == 0) continue;
        // Asked for once, while nothing is on its way: not made yet, or left
        // idle. An id that holds another kind of resource is no texture.
        if (mesh.textureReferenced == 0) {
            if (!RequestAndReferenceTexture(texture, kTextureCategoryModels)) {
                UntextureMesh(id, mesh);
                continue;
            }
            mesh.textureReferenced = 1;
        }
        if (IsResourceReady(texture)) continue;
        if (!IsResourceLoading(texture)) {
            UntextureMesh(id, mesh);
            continue;
        }
        ready = false;
    }
    if (ready && !IsReady()) {
        SetState(kResourceLoaded);
        OnTexturesReady(id);
    }
    return ready;
}

void cModel::UntextureMesh(uint32_t id, sModelMesh& mesh) {
    // The texture cannot even be queued (an id the package lacks, no memory
    // for its data): rather than keep the model waiting for ever, the mesh
    // draws untextured, plain white under its material.
    Trace("Model %u: texture %u cannot load; its mesh draws untextured", id, mesh.texture);
    if (mesh.textureReferenced != 0) ResourceManager().Release(mesh.texture);
    mesh.textureReferenced = 0;
    mesh.texture = 0;
}

void cModel::OnFirstReference(uint32_t id) {
    if (IsReady()) ModelCache().RemoveUnused(static_cast<uint16_t>(id));
}

void cModel::OnLastReference(uint32_t id) {
    if (IsReady()) ModelCache().AddUnused(static_cast<uint16_t>(id));
}

void cModel::OnDestroy(uint32_t id) {
    ModelCache().Forget(static_cast<uint16_t>(id), IsReady());
    if (mData == nullptr) return;
    // Until the data is completed the block may hold anything, or nothing
    // read yet.
    uint16_t inUse = 1;
    if (State() >= kResourceRead) std::memcpy(&inUse, mData, sizeof inUse);
    if (inUse == 0) {
        const cModelData view(mData);
        sModelMesh* meshes = MeshesOf(mData);
        for (uint32_t i = 0; i < view.MeshCount(); ++i) {
            if (meshes[i].textureReferenced == 0) continue;
            ResourceManager().Release(meshes[i].texture);
            meshes[i].textureReferenced = 0;
        }
    }
    FreeData();
}

uint32_t StepVisibilityTracks(std::span<const sModelTrack> tracks,
                              std::span<sVisibilityTrackState> states, uint32_t noTrackMask) {
    if (tracks.empty()) return noTrackMask;
    uint32_t mask = 0;
    const size_t count = std::min(tracks.size(), states.size());
    for (size_t i = 0; i < count; ++i) {
        const sModelTrack& track = tracks[i];
        sVisibilityTrackState& state = states[i];
        if (--state.rendersLeft > 0) {
            mask |= track.masks[state.step];
            continue;
        }
        // A track whose steps are all skipped shows nothing rather than
        // searching for ever.
        bool found = false;
        for (uint32_t tries = 0; tries < kModelTrackSteps && !found; ++tries) {
            const int32_t next = (state.step + 1) % static_cast<int32_t>(kModelTrackSteps);
            state.step = static_cast<int16_t>(next);
            found = track.durations[state.step] >= 0;
        }
        if (!found) {
            state.rendersLeft = 0;
            continue;
        }
        state.rendersLeft = track.durations[state.step];
        mask |= track.masks[state.step];
    }
    return mask;
}
