/*
 * Shows a vehicle from its information record: holds a reference on the record's model, joins a
 * render list, and picks one colour variant by restricting which meshes are drawn. The shadow
 * takes a separate path: its transform is stored on the instance, and the effect renderable calls
 * back into the instance to draw it as a flat black sprite. Choosing a model switches the shadow
 * off, so a shadow needs both a transform and enabling after that.
 */
#include "engine/renderer/VehicleModelInstance.h"

#include <array>
#include <cstring>
#include <span>

#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/world/CollisionWorld.h"

namespace {

constexpr int32_t kBoatShadowHeight = 1024;  // 0.25
constexpr int32_t kShadowLift = 409;         // 0.1, truncated as the other world lifts are
// 1.5 and 1.2 in 4.12; 1.2 is rounded to nearest.
constexpr int32_t kLengthScale = 6144;
constexpr int32_t kWideScale = 6144;
constexpr int32_t kNarrowScale = 4915;

// A "none" variant shows every mesh that carries no variant bit and none
// that does: the vehicle keeps its common parts and shows no colour.
constexpr uint32_t kNoVariantMask = ~((1u << cVehicleInfoManager::kColourCount) - 1u);

// Multiplies in 64 bits so that a large size cannot overflow before the shift. A size of 8192
// (2.0) at scale 6144 (1.5) gives 12288 (3.0).
int32_t ScaleSize(int32_t size, int32_t scale) {
    return static_cast<int32_t>((static_cast<int64_t>(size) * scale) >> 12);
}

bool IsVariant(int32_t variant) { return variant >= 0 && variant < cVehicleInfoManager::kColourCount; }

}  // namespace

cVehicleModelInstance::cVehicleModelInstance(int32_t renderList) : mRenderList(renderList) {}

cVehicleModelInstance::~cVehicleModelInstance() { Unlink(); }

void cVehicleModelInstance::TakeModel(uint16_t id) {
    cResourceManagerThread& manager = ResourceManager();
    if (GetModelId() != kNoModel) {
        manager.Release(GetModelId());
        // Cleared straight after the release, because both early returns below would otherwise
        // leave an id whose reference is gone, to be released a second time by the next call.
        SetModelId(kNoModel);
    }
    // Resource 0 is the fixed-id table, never a model: a record without one.
    if (id == 0) return;
    if (!RequestAndReferenceModel(id)) {
        Trace("Vehicle model %u could not be requested", id);
        return;
    }
    SetModelId(id);
}

void cVehicleModelInstance::SetModel(int32_t vehicleIndex) {
    cVehicleInfoManager& info = VehicleInfoManager();
    const sVehicleInfo* record = info.Record(vehicleIndex);
    if (record == nullptr) {
        Trace("Vehicle model instance: no vehicle information record %d", vehicleIndex);
        return;
    }
    // Stored before the variant is chosen, since SelectVariant looks the record up again through
    // this index.
    mVehicleIndex = vehicleIndex;
    const uint16_t id = record->ModelId();
    // An unchanged id keeps its reference. After a failed request the id held is kNoModel, so
    // setting the same vehicle again retries.
    if (id != GetModelId()) TakeModel(id);
    Attach(RenderWorld().RenderList(mRenderList).Children());
    SelectVariant(info.ChooseColour(*record));
    SetAlpha(kOpaque);
    mShadowOn = 0;
}

void cVehicleModelInstance::SelectVariant(int32_t wanted) {
    cVehicleInfoManager& info = VehicleInfoManager();
    // The range test comes first, so a negative or too large variant never reaches the shift.
    auto hasMesh = [this](int32_t variant) { return IsVariant(variant) && HasMeshInMask(1u << variant); };

    int32_t variant = wanted;
    // Without a model in there are no meshes to gate a variant by: the
    // wanted one is kept until one comes (vehicles stand in for tests and
    // tools before their model is loaded).
    const bool gated = HasReadyModel() || !IsVariant(variant);
    if (gated && !hasMesh(variant)) {
        const sVehicleInfo* record = info.Record(mVehicleIndex);
        variant = record != nullptr ? info.ChooseColour(*record) : cVehicleInfoManager::kNoColour;
        if (!hasMesh(variant)) {
            int32_t first = 0;
            while (first < cVehicleInfoManager::kColourCount && !hasMesh(first)) ++first;
            // With no variant mesh at all, the search ends at kColourCount and the record's own
            // choice stands.
            if (first < cVehicleInfoManager::kColourCount) variant = first;
        }
    }

    mColourVariant = variant;
    if (IsVariant(variant)) {
        SetDefaultMask(1u << variant);
        info.MarkColourUsed(variant);
    } else {
        SetDefaultMask(kNoVariantMask);
    }
}

uint16_t cVehicleModelInstance::GetVariantColour() const {
    return VehicleInfoManager().GetColour(mColourVariant).display;
}

void cVehicleModelInstance::AttachToList() { Attach(RenderWorld().RenderList(mRenderList).Children()); }

void cVehicleModelInstance::SetShadowTransform(const sFixedMatrix& matrix, bool fixedHeight) {
    mShadowFirstAxis = {matrix.m[0], matrix.m[1], matrix.m[2]};
    mShadowSecondAxis = {matrix.m[3], matrix.m[4], matrix.m[5]};
    mShadowPosition = matrix.t;
    if (fixedHeight) {
        mShadowPosition.z = kBoatShadowHeight;
    } else {
        // Only the height is replaced; x and y stay those of the matrix. DrawShadow adds the lift
        // once more, so the sprite ends 818 above the ground point, or at 1433 for the fixed
        // height.
        mShadowPosition.z = CollisionWorld().GetGroundAt(matrix.t, 0).point.z + kShadowLift;
    }
}

void cVehicleModelInstance::ClearShadowTransform() {
    // A zero first axis makes DrawShadow return early even while the shadow is switched on.
    mShadowFirstAxis = {};
    mShadowSecondAxis = {};
    mShadowPosition = {};
}

void cVehicleModelInstance::DrawShadow() {
    if (mShadowOn == 0 || !IsVisible() || !IsLinked()) return;
    // Also catches a cleared transform.
    if (mShadowFirstAxis.x + 2 * mShadowFirstAxis.y == 0) return;
    const sVehicleInfo* record = VehicleInfoManager().Record(mVehicleIndex);
    if (record == nullptr) return;

    const int32_t halfLength = ScaleSize(record->Length(), kLengthScale);
    const int32_t widthScale = record->Category() == kNarrowShadowCategory ? kNarrowScale : kWideScale;
    const int32_t halfWidth = ScaleSize(record->Width(), widthScale);
    const std::array<sFixedVector, 2> axes = {mShadowFirstAxis, mShadowSecondAxis};
    const sFixedVector position = {mShadowPosition.x, mShadowPosition.y, mShadowPosition.z + kShadowLift};
    const uint8_t rgba[4] = {0, 0, 0, kShadowAlpha};
    uint32_t colour = 0;
    // Copying the bytes keeps red, green, blue, alpha in memory order whatever the byte order of
    // the processor.
    std::memcpy(&colour, rgba, sizeof colour);
    DrawWorldBillboard(kShadowFrame, colour, std::span<const sFixedVector, 2>(axes), position, halfLength,
                       halfWidth, false);
}

void cVehicleModelEffectRenderable::Render() {
    if (mOwner) mOwner->DrawShadow();
}

// Points into the owner, so it follows later shadow moves and must not outlive that instance; null
// without an owner.
const sFixedVector* cVehicleModelEffectRenderable::GetPosition() const {
    return mOwner ? &mOwner->ShadowPosition() : nullptr;
}
