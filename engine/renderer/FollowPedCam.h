#pragma once
// The camera behind a ped on foot: it keeps a follow height above a
// smoothed copy of the target's position, turns after the ped's heading (or
// where the controls point it), looks down steeply when the view behind the
// ped is blocked and slides along walls instead of passing through them.

#include <cstdint>

#include "engine/renderer/BaseCam.h"

class cFollowPedCam : public cBaseCam {
public:
    // How the camera catches up with its target's heading.
    enum eCatchUp : uint8_t {
        kCatchUpNone = 0,
        kCatchUpWide = 1,    // wide turns, at most 120 degrees at a time
        kCatchUpSmooth = 2,  // after a smooth view reset
    };

    // distance: the follow height before the device factor (4.12).
    cFollowPedCam(cEntity* target, int32_t distance);

    void SetTarget(cEntity* target) override;
    void ResetView(bool smooth, bool useHeading, int32_t heading) override;
    void Update(const sProcessContext& context) override;
    eCamType GetType() const override { return CAM_TYPE_FOLLOW_PED; }
    bool IsViewClear() const override;

    // The player camera manager's default camera sets both directly.
    void SetHeightAndPitch(int32_t followHeight, int32_t pitch);

    int32_t GetFollowHeight() const { return mFollowHeight; }
    uint8_t GetCatchUpMode() const { return mCatchUpMode; }
    void SetCatchUpMode(uint8_t mode) { mCatchUpMode = mode; }
    const sFixedVector& GetPositionVelocity() const { return mPositionVelocity; }

private:
    struct sMoveParameters {
        int32_t gain;  // 4.12
        int32_t turnDivisor;
        int32_t turnLimit;
    };

    void MoveStep(const sMoveParameters& parameters, const sProcessContext& context, bool custom,
                  int32_t customHeading);
    void TurnHeading(int32_t divisor, int32_t limit, const sProcessContext& context, bool custom,
                     int32_t customHeading);
    int32_t DesiredHeading(const cEntity& target, const sProcessContext& context) const;
    // Pitch target of this frame; clearOrRoof tells whether the view was
    // clear or the target stands under a roof.
    int32_t ChoosePitchTarget(bool& clearOrRoof) const;
    bool LooksTowardsTarget() const;

    int32_t mPitchVelocity = 0;
    int32_t mFollowHeight = 0;
    uint8_t mTurnLock = 0;
    uint8_t mCatchUpMode = kCatchUpNone;
    sFixedVector mSmoothedTarget{};
    sFixedVector mPositionVelocity{};
};

static_assert(sizeof(cFollowPedCam) <= kCameraElementSize);
