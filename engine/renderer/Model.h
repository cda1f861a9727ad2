#pragma once
// Models: resources holding a small hierarchy of nodes, triangle-strip
// meshes attached to nodes and optional visibility tracks. The data is used
// in place in the resource heap: it is trimmed once loaded, never copied.
//
// Model data (little-endian, U geometry units, N nodes, M meshes, T tracks):
//   0            header (sModelHeader)
//   16           geometry, 16 x U bytes: box minimum at 16, maximum at 28,
//                then from 48 the vertices of all meshes in mesh order
//   16 + 16U     nodes, 32 bytes each (sFixedMatrix with parent and tag)
//   ... + 32N    meshes, 12 bytes each (sModelMesh)
//   ... + 12M    visibility tracks, 192 bytes each (sModelTrack)

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/renderer/GlBuffer.h"

class cPool;

constexpr uint32_t kModelMaxNodes = 10;
constexpr uint32_t kModelTrackSteps = 32;
constexpr uint32_t kModelUnitSize = 16;
constexpr uint32_t kModelVertexSize = 16;
constexpr uint32_t kModelHeaderSize = 16;
constexpr uint32_t kModelGeometryOffset = 16;
constexpr uint32_t kModelVerticesOffset = 48;
constexpr uint32_t kModelNodeSize = 32;
constexpr uint32_t kModelMeshSize = 12;
constexpr uint32_t kModelTrackSize = 192;
// The spare bytes of a node's matrix after its nine rotation elements.
constexpr uint32_t kModelNodeParentOffset = 18;
constexpr uint32_t kModelNodeTagOffset = 19;
constexpr uint16_t kModelUntextured = 0xFFFF;

// Mesh render-flag bits.
constexpr uint8_t kMeshFlagLitMask = 0x07;
constexpr uint8_t kMeshFlagTranslucent = 0x08;
constexpr uint8_t kMeshFlagNoCulling = 0x10;
constexpr uint8_t kMeshFlagNoDepthWrite = 0x20;

// The "Models" pool: the game's unit is 32 bytes; ours is at least a cModel
// (its table and data pointers are 64-bit here).
constexpr uint16_t kModelPoolCount = 512;

struct sModelHeader {
    uint16_t inUse;  // non-zero as stored; 0 once the textures are linked
    uint16_t trackCount;
    uint8_t nodeCount;
    uint8_t meshCount;
    uint16_t unitCount;
    uint8_t unused[8];
};
static_assert(sizeof(sModelHeader) == kModelHeaderSize);

struct sModelMesh {
    uint16_t texture;  // resource id; 0 draws untextured
    uint16_t vertexCount;
    uint8_t flags;
    uint8_t node;
    uint8_t alpha;
    // Not read from the file: a loaded model marks here that it holds a
    // reference on the texture.
    uint8_t textureReferenced;
    uint32_t mask;
};
static_assert(sizeof(sModelMesh) == kModelMeshSize);

struct sModelTrack {
    uint32_t masks[kModelTrackSteps];
    int16_t durations[kModelTrackSteps];  // renders; negative skips the step
};
static_assert(sizeof(sModelTrack) == kModelTrackSize);

// Where a model instance stands in one visibility track.
struct sVisibilityTrackState {
    int16_t step = -1;
    int16_t rendersLeft = -1;
};

// One render's step of each track (at most states.size() of them): a step
// shows for its duration, at least one render; skipped steps (negative
// durations) are passed over, and a track whose steps are all skipped shows
// nothing. Returns the OR of the tracks' current masks, or noTrackMask when
// the model has no tracks.
uint32_t StepVisibilityTracks(std::span<const sModelTrack> tracks,
                              std::span<sVisibilityTrackState> states, uint32_t noTrackMask);

// Section offsets of model data with the given counts.
constexpr uint32_t ModelNodesOffset(uint32_t units) { return kModelGeometryOffset + kModelUnitSize * units; }
constexpr uint32_t ModelMeshesOffset(uint32_t units, uint32_t nodes) {
    return ModelNodesOffset(units) + kModelNodeSize * nodes;
}
constexpr uint32_t ModelTracksOffset(uint32_t units, uint32_t nodes, uint32_t meshes) {
    return ModelMeshesOffset(units, nodes) + kModelMeshSize * meshes;
}
constexpr uint32_t ModelSize(uint32_t units, uint32_t nodes, uint32_t meshes, uint32_t tracks) {
    return ModelTracksOffset(units, nodes, meshes) + kModelTrackSize * tracks;
}

// A read view of model data that has passed the load checks.
class cModelData {
public:
    explicit cModelData(const uint8_t* bytes) : mBytes(bytes) {}

    const sModelHeader& Header() const { return *reinterpret_cast<const sModelHeader*>(mBytes); }
    uint32_t NodeCount() const { return Header().nodeCount; }
    uint32_t MeshCount() const { return Header().meshCount; }
    uint32_t TrackCount() const { return Header().trackCount; }
    uint32_t UnitCount() const { return Header().unitCount; }
    uint32_t Size() const { return ModelSize(UnitCount(), NodeCount(), MeshCount(), TrackCount()); }

    sFixedVector BoxMin() const;
    sFixedVector BoxMax() const;
    const uint8_t* Vertices() const { return mBytes + kModelVerticesOffset; }

    const sFixedMatrix& Node(uint32_t node) const {
        return *reinterpret_cast<const sFixedMatrix*>(NodeBytes(node));
    }
    // The parent's node number + 1; 0 for none.
    int8_t NodeParent(uint32_t node) const {
        return static_cast<int8_t>(NodeBytes(node)[kModelNodeParentOffset]);
    }
    int8_t NodeTag(uint32_t node) const { return static_cast<int8_t>(NodeBytes(node)[kModelNodeTagOffset]); }

    std::span<const sModelMesh> Meshes() const {
        return {reinterpret_cast<const sModelMesh*>(mBytes + ModelMeshesOffset(UnitCount(), NodeCount())),
                MeshCount()};
    }
    std::span<const sModelTrack> Tracks() const {
        return {reinterpret_cast<const sModelTrack*>(
                    mBytes + ModelTracksOffset(UnitCount(), NodeCount(), MeshCount())),
                TrackCount()};
    }

private:
    const uint8_t* NodeBytes(uint32_t node) const {
        return mBytes + ModelNodesOffset(UnitCount()) + kModelNodeSize * node;
    }

    const uint8_t* mBytes;
};

class cModel : public cResource {
public:
    // Objects live in the "Models" pool; new yields null when it is full.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* element) noexcept;

    cModel() = default;
    ~cModel() override = default;

    void SetRelocatable(bool on) override;
    void Fixup() override;
    void OnDataReady(uint32_t id, void* data) override;
    void OnFirstReference(uint32_t id) override;
    void OnLastReference(uint32_t id) override;
    void OnDestroy(uint32_t id) override;
    // Vehicle models finish their set-up here.
    virtual void OnTexturesReady(uint32_t /*id*/) {}

    bool IsReady() const { return State() == kResourceLoaded; }
    // Null until reserved and after the data was given back.
    const uint8_t* Data() const { return mData; }
    // Valid only once the model is ready.
    cModelData View() const { return cModelData(mData); }
    // The model's bytes from its header on, once they have been read and
    // trimmed; empty before and after.
    std::span<const uint8_t> LoadedBytes() const { return {mData, mData != nullptr ? mLoadedSize : 0}; }
    // The GL buffer holding the vertices of every mesh from the first on
    // (offset 0 is Vertices()), uploaded at the first call; 0 while the model
    // is not ready or GL gives no buffer, when the meshes draw from Data().
    uint32_t VertexBuffer() const;

    // Reserves the block that id's data is read into; false (logged) when
    // the resource heap has no room.
    bool Reserve(uint32_t id);
    // Checks every mesh's texture, requesting the ones with no read on the
    // way and taking the references not yet held; the model becomes ready
    // once every texture is ready or cannot load. True when it is ready.
    bool LinkTextures(uint32_t id);

private:
    void FreeData();
    void UntextureMesh(uint32_t id, sModelMesh& mesh);

    uint8_t* mData = nullptr;
    uint32_t mLoadedSize = 0;
    // A copy of the vertices, made at the first draw: the data may move in
    // the heap, the copy needs nothing then.
    mutable cGlVertexBuffer mVertexBuffer;
};

cPool& ModelPool();
// Made with the game's pool table (and by tests).
void CreateModelPool();

// Makes and queues the model when it has no resource yet or was left idle.
// Refused (logged) when the pool is full, the id has no data, the id holds
// another kind of resource or the resource heap cannot reserve its block.
void RequestModel(uint32_t id);
// Makes model, a model of a kind of the caller's made with new, the
// resource of id and queues its load, as RequestModel does for a plain
// model. Takes the model over: one that cannot be queued (the id has no
// data, already holds a resource, or the resource heap cannot reserve its
// block) is deleted, logged, and false returned.
bool RegisterModel(uint32_t id, cModel* model);
// A loaded model still waits for its textures.
bool AreModelTexturesPending();
// Requests the model and takes a reference on it, as the holders of a model
// instance do. False, with nothing referenced, when no model could be made
// for the id or the id holds another kind of resource (ids read from files
// may name anything).
bool RequestAndReferenceModel(uint32_t id);
// The model resource of id; null when the id holds none, or a resource of
// another kind.
cModel* ModelResource(uint32_t id);

// The most recent mesh texture id seen by any model; an untextured mesh
// borrows it.
uint16_t LastModelTextureId();
void ResetLastModelTextureId();
