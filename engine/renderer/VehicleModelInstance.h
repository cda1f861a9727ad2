#pragma once
// A vehicle's body: a model instance that knows the vehicle information
// record it shows, picks one of its colour variants and carries a blob
// shadow drawn in the effect pass.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/renderer/EffectRenderable.h"
#include "engine/renderer/ModelInstance.h"

class cVehicleModelInstance : public cModelInstance {
public:
    // renderList: the world render list the instance joins (1 to 11).
    explicit cVehicleModelInstance(int32_t renderList);
    ~cVehicleModelInstance() override;

    // The shadow renderable's render operation.
    void DrawShadow();
    const sFixedVector& ShadowPosition() const { return mShadowPosition; }

private:
    sFixedVector mShadowPosition{};
    cVehicleModelEffectRenderable mShadow{this};
    int32_t mRenderList;
};
