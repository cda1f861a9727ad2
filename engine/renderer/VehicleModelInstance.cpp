#include "engine/renderer/VehicleModelInstance.h"

cVehicleModelInstance::cVehicleModelInstance(int32_t renderList) : mRenderList(renderList) {}

cVehicleModelInstance::~cVehicleModelInstance() = default;

void cVehicleModelInstance::DrawShadow() {}

void cVehicleModelEffectRenderable::Render() {
    if (mOwner) mOwner->DrawShadow();
}

const sFixedVector* cVehicleModelEffectRenderable::GetPosition() const {
    return mOwner ? &mOwner->ShadowPosition() : nullptr;
}
