#pragma once
// The lamppost shot: a camera high up beside the road near the target,
// looking down at it; when the target gets too far away to be seen steeply
// the camera moves on to a new lamppost, a limited number of times.
//
// Also what the lamppost, dolly and stunt-jump shots share.

#include <cstdint>

#include "engine/renderer/BaseCam.h"

// The lamppost point for a target: 15.0 from the target along a nearby road
// (or, with no road within 15.0, beside and ahead of it), raised by 40.0.
sFixedVector FindLampostPoint(const cEntity& target);

// The shots look at least this far down (as a signed 16-bit angle).
constexpr int32_t kShotLookDownPitch = -10536;

// min(pitchToTarget as a signed angle, kShotLookDownPitch).
int32_t ShotPitch(int32_t pitchToTarget);

// Counts one relocation of a shot; true when that finishes the shot.
bool CountShotRelocation(int8_t& relocationsLeft);

// Turns pitch, roll and heading towards a shot's view of its target by the
// shots' aiming step.
void AimShotAtTarget(uint16_t& pitch, uint16_t& roll, uint16_t& heading, int32_t pitchToTarget,
                     int32_t headingToTarget);

class cLampostCam : public cBaseCam {
public:
    explicit cLampostCam(cEntity& target);

    void Update(const sProcessContext& context) override;
    eCamType GetType() const override { return CAM_TYPE_LAMPPOST; }
    bool IsShotFinished() const override { return mShotFinished != 0; }

    const sFixedVector& GetLampostPoint() const { return mLampostPoint; }
    int32_t GetRelocationsLeft() const { return mRelocationsLeft; }

private:
    void Relocate(const cEntity& target);

    sFixedVector mLampostPoint;
    int8_t mRelocationsLeft;
    uint8_t mShotFinished = 0;
    uint8_t mLiftFlag = 0;
};
static_assert(sizeof(cLampostCam) <= kCameraElementSize);
