#pragma once
// A model placed in the world: its own node transforms, the world matrices
// and box computed from them, a cull against the active camera and the
// visibility tracks that switch meshes on and off. Rendering queues the
// visible meshes into the render bucket table.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMatrix.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/Renderable.h"

class cModel;

class cModelInstanceBase : public cRenderable {
public:
    void Render() override = 0;
};

class cModelInstance : public cModelInstanceBase {
public:
    static constexpr uint32_t kMaxNodes = 10;
    static constexpr uint32_t kMaxTracks = 4;
    static constexpr uint32_t kNoModel = 0xFFFF;
    static constexpr uint8_t kOpaque = 31;

    using sTrackState = sVisibilityTrackState;

    cModelInstance();
    // Gives back the reference on the model.
    ~cModelInstance() override;

    // The owner holds a reference on id, which the instance releases when
    // it goes.
    void SetModelId(uint32_t id) { mModelId = id; }
    uint32_t GetModelId() const { return mModelId; }
    // Requests the model and takes the instance's reference on it, giving
    // back the one it held; false (traced, the instance left empty) when no
    // model could be made for id.
    bool TakeModel(uint32_t id);

    // Appends the instance to a render list and takes the model's default
    // node transforms for nodes 1 on; the owner places node 0. The model
    // must be ready.
    void Attach(cListLink<cRenderable>& list);
    // Attaches to list once the model is ready, for owners whose model may
    // still be loading; true while the instance is in a list.
    bool AttachWhenReady(cListLink<cRenderable>& list);

    // Keeps the node's parent.
    void SetNodeMatrix(const sFixedMatrix& matrix, uint32_t node);
    // parent: node number + 1, 0 for none, -1 for the model's own.
    void SetNodeParent(uint32_t node, int32_t parent);
    const sFixedMatrix& GetNodeMatrix(uint32_t node) const { return mLocal[node]; }
    // The model's default transform of the node; the identity while the
    // model is not ready or has no such node.
    const sFixedMatrix& GetModelNodeMatrix(uint32_t node) const;
    const sFixedMatrix& GetWorldMatrix(uint32_t node) const { return mWorld[node]; }
    // The parent slot of the node: its parent's number + 1, 0 for none.
    int16_t GetNodeParent(uint32_t node) const;

    // 0..31, 31 opaque.
    void SetAlpha(uint8_t alpha) { mAlpha = alpha; }
    uint8_t GetAlpha() const { return mAlpha; }
    // Used when the model has no tracks.
    void SetDefaultMask(uint32_t mask) { mDefaultMask = mask; }
    uint32_t GetDefaultMask() const { return mDefaultMask; }

    // The ready model's node count, at most kMaxNodes; 0 while the model
    // is missing or not ready.
    uint32_t NodeCount() const;

    // Searches nodes 1 on; node 0 is never matched.
    bool FindNode(int32_t tag, uint32_t& node) const;
    bool HasMeshInMask(uint32_t mask) const;

    void Render() override;

    const sFixedBox& GetBox() const { return mBox; }
    bool IsVisible() const { return mVisible != 0; }
    bool HasChanged() const { return mChanged != 0; }
    // The model is there and ready to draw.
    bool HasReadyModel() const { return ReadyModel() != nullptr; }
    const sTrackState& GetTrackState(uint32_t track) const { return mTracks[track]; }

private:
    // Null while the model is missing or not ready.
    const cModel* ReadyModel() const;
    void UpdateWorldMatrices(uint32_t nodeCount);
    void UpdateBox(const cModel& model);
    uint32_t CurrentMask(const cModel& model);

    uint32_t mModelId = kNoModel;
    uint8_t mChanged = 0;
    uint8_t mAlpha = kOpaque;
    uint32_t mDefaultMask = 0xFFFFFFFFu;
    // The spare bytes after each rotation hold the node's parent slot.
    sFixedMatrix mLocal[kMaxNodes]{};
    sFixedMatrix mWorld[kMaxNodes]{};
    std::array<sTrackState, kMaxTracks> mTracks{};
    sFixedBox mBox{};
    uint8_t mVisible = 0;
};
