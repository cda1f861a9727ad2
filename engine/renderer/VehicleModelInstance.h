#pragma once
// A vehicle's body: a model instance that knows the vehicle information
// record it shows, picks one of its colour variants and carries a blob
// shadow drawn in the effect pass.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/renderer/EffectRenderable.h"
#include "engine/renderer/ModelInstance.h"
#include "engine/vehicles/VehicleInfo.h"

class cVehicleModelInstance : public cModelInstance {
public:
    // The effect sheet frame of the shadow sprite.
    static constexpr int32_t kShadowFrame = 9;
    // Black, alpha 0x7B.
    static constexpr uint8_t kShadowAlpha = 0x7B;
    // The category whose shadow is narrower than its body.
    static constexpr uint16_t kNarrowShadowCategory = 5;

    // renderList: the world render list the instance joins (1 to 11).
    explicit cVehicleModelInstance(int32_t renderList);
    // Leaves the render list and the effect table.
    ~cVehicleModelInstance() override;

    // Shows the vehicle information record at vehicleIndex: takes its model,
    // joins the render list, picks the preferred colour variant, opaque and
    // without a shadow. An index without a record is refused (logged).
    void SetModel(int32_t vehicleIndex);
    int32_t GetVehicleIndex() const { return mVehicleIndex; }

    // The wanted variant if the model has a mesh for it, else the preferred
    // one of the record, else the first the model has.
    void SelectVariant(int32_t wanted);
    int32_t GetVariant() const { return mColourVariant; }
    // 15-bit colour of the variant; the colour table's default for a
    // variant without an entry.
    uint16_t GetVariantColour() const;

    void AttachToList();
    void Detach() { Unlink(); }

    // The fade level (0-31, 31 opaque) with the vehicle's water state and
    // the mask of its loose body parts (bit p for part p).
    void SetFadeState(uint8_t level, bool inWater, uint8_t looseMask) {
        SetAlpha(level);
        mInWater = inWater ? 1 : 0;
        mLooseMask = looseMask;
    }
    // The water state and the loose parts alone, the fade level kept.
    void SetWaterState(bool inWater, uint8_t looseMask) {
        mInWater = inWater ? 1 : 0;
        mLooseMask = looseMask;
    }
    bool IsInWater() const { return mInWater != 0; }
    uint8_t GetLooseMask() const { return mLooseMask; }
    // The lamps drawn unlit.
    void SetDarkLamp(bool dark) { mDarkLamp = dark ? 1 : 0; }
    bool IsDarkLamp() const { return mDarkLamp != 0; }

    void EnableShadow() { mShadowOn = 1; }
    void DisableShadow() { mShadowOn = 0; }
    bool IsShadowOn() const { return mShadowOn != 0; }

    // Rows 0 and 1 of the rotation lie the shadow down; fixedHeight (boats)
    // puts it at a fixed height instead of on the ground below.
    void SetShadowTransform(const sFixedMatrix& matrix, bool fixedHeight);
    void ClearShadowTransform();
    const sFixedVector& ShadowFirstAxis() const { return mShadowFirstAxis; }
    const sFixedVector& ShadowSecondAxis() const { return mShadowSecondAxis; }

    // The shadow renderable's render operation.
    void DrawShadow();
    const sFixedVector& ShadowPosition() const { return mShadowPosition; }
    const cVehicleModelEffectRenderable& ShadowRenderable() const { return mShadow; }

private:
    // Releases the model held, if any, then takes id (0 for none).
    void TakeModel(uint16_t id);

    sFixedVector mShadowFirstAxis{};  // zero: no transform yet
    sFixedVector mShadowSecondAxis{};
    sFixedVector mShadowPosition{};
    cVehicleModelEffectRenderable mShadow{this};
    int32_t mVehicleIndex = -1;
    int32_t mRenderList;
    uint8_t mShadowOn = 0;
    uint8_t mInWater = 0;
    uint8_t mLooseMask = 0;
    uint8_t mDarkLamp = 0;
    int32_t mColourVariant = cVehicleInfoManager::kNoColour;
};
