#pragma once
// A buoy: a loose prop from the start that floats on the water at four
// corners bobbing with a wave, rights itself like a keeled float and is
// pulled back toward its anchor point (the world origin until a script
// moors it elsewhere).

#include <cstdint>

#include "engine/world/DynamicProp.h"

class cDynamicPropBuoy final : public cDynamicProp {
public:
    static constexpr int32_t kMass = 2 * kFixedOne;
    // The angular velocity keeps 975/1024 a frame.
    static constexpr int32_t kSpinDamping = 975;
    static constexpr int32_t kWaveStep = 1280;

    cDynamicPropBuoy(int32_t modelId, uint16_t brokenModel, int32_t soundKind, uint8_t playerIndex);

    void Process() override;
    void ProcessEveryFrame() override;
    // No splash: a buoy belongs in the water.
    void OnEnterWater() override {}
    bool StopsOnWaterSurface() const override { return false; }
    // Whole units of x and y.
    void SetAnchor(const sFixedVector& anchor) override;

    int16_t GetWavePhase() const { return mWavePhase; }
    int16_t GetAnchorX() const { return mAnchorX; }
    int16_t GetAnchorY() const { return mAnchorY; }

private:
    void Float();
    void Right();
    void Moor();

    int16_t mWavePhase = 0;
    int16_t mAnchorX = 0;
    int16_t mAnchorY = 0;
};
