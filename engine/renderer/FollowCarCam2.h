#pragma once
// The camera behind a car: its height and distance grow with speed, and
// when the car reverses fast for a while it swings round to look back along
// the way the car goes (or, with the player's swing setting off, pulls
// further back into a reverse view). The view-reset control swings it
// behind the car again.

#include <cstdint>

#include "engine/renderer/BaseCam.h"

class cFollowCarCam2 : public cBaseCam {
public:
    enum eSwingMode : int32_t {
        kSwingBehind = 0,
        kSwingSwinging = 1,
        kSwingReverseView = 2,
    };

    explicit cFollowCarCam2(cEntity* vehicle);

    void ResetView(bool smooth, bool useHeading, int32_t heading) override;
    void Update(const sProcessContext& context) override;
    eCamType GetType() const override { return CAM_TYPE_IN_CAR; }

    int32_t GetSwingMode() const { return mSwingMode; }
    int16_t GetSwingAngle() const { return mSwingAngle; }
    int8_t GetReverseFrames() const { return mReverseFrames; }
    const sFixedVector& GetPositionVelocity() const { return mPositionVelocity; }

    // The distances the camera keeps from the vehicle this frame.
    struct sDistances {
        int32_t back;    // Q, 4.12
        int32_t height;  // P, 4.12
        bool swing;      // the driver's swing setting
    };
    sDistances ComputeDistances(const cEntity& vehicle, int32_t speed) const;

private:
    void Swing(const sProcessContext& context, const sShortVector& forward, const sShortVector& right,
               const sFixedVector& velocity, int32_t speed, bool swingSetting, sFixedVector& offset);

    sFixedVector mPositionVelocity{};
    int32_t mSwingMode = kSwingBehind;
    int32_t mSwingRate = 60;
    int16_t mSwingAngle = 0;
    int8_t mReverseFrames = 0;
    int8_t mHoldCounter = 0;
};

static_assert(sizeof(cFollowCarCam2) <= kCameraElementSize);

// Frames left of the heading snap that the view-reset control starts; shared
// by every car camera. The game's shutdown clears it.
int32_t CarCameraHeadingSnapFrames();
void ResetCarCameraHeadingSnap();
