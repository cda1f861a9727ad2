#pragma once
// The view through a sniper scope: the camera hangs high above the aim
// point looking straight down, with the scope model in front of it. The
// aiming controls move the aim point within the rifle's range; zooming
// narrows the view.

#include <cstdint>
#include <memory>

#include "engine/renderer/BaseCam.h"

class cModelInstance;

// The scope model of the sample data's resource package.
constexpr uint32_t kScopeModelId = 8;

// Missions that limit where the aim point may go.
constexpr int32_t kBoxMissionId = 833;
constexpr int32_t kQuadrantMissionId = 968;

class cSniperCam : public cBaseCam {
public:
    static constexpr int32_t kZoomedHalfFov = 3641;  // 20 degrees
    static constexpr int32_t kScopeHeight = 30 * kFixedOne;

    explicit cSniperCam(cEntity* shooter);
    ~cSniperCam() override;

    bool IsTargetRelative() const override { return false; }
    bool ProjectToScreen(const sScreenPoint& size, sScreenPoint& point, bool clamp) const override;
    void Update(const sProcessContext& context) override;
    void ApplyViewMatrix() override;
    eCamType GetType() const override { return CAM_TYPE_SNIPER; }
    void PreRender() override {}

    const cModelInstance& Scope() const { return *mScope; }
    bool IsBoxMission() const { return mBoxMission != 0; }

private:
    sFixedVector MoveAimPoint(const cEntity& shooter, const sProcessContext& context) const;
    void KeepInRange(const sFixedVector& shooter);

    // The instance is larger than a camera element leaves room for.
    std::unique_ptr<cModelInstance> mScope;
    uint32_t mScopeResourceId = kScopeModelId;
    int16_t mCurrentHalfFov = kDefaultHalfFov;
    uint8_t mBoxMission = 0;
    uint8_t mQuadrantMission = 0;
};

static_assert(sizeof(cSniperCam) <= kCameraElementSize);
