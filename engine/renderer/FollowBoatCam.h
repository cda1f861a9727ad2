#pragma once
// The camera behind a boat: high above and close behind, lower and further
// back as the boat speeds up, swinging round when the boat goes astern.

#include <cstdint>

#include "engine/renderer/BaseCam.h"

class cFollowBoatCam : public cBaseCam {
public:
    enum eSwingMode : int32_t {
        kSwingBehind = 0,
        kSwingSwinging = 1,
    };

    explicit cFollowBoatCam(cEntity* boat);

    void ResetView(bool smooth, bool useHeading, int32_t heading) override;
    void Update(const sProcessContext& context) override;
    eCamType GetType() const override { return CAM_TYPE_IN_BOAT; }

    // V (along the boat's forward axis, negative behind) and U (height).
    struct sDistances {
        int32_t along;
        int32_t height;
    };
    static sDistances ComputeDistances(const cEntity& boat, int32_t speed);

    int32_t GetSwingMode() const { return mSwingMode; }
    int16_t GetSwingAngle() const { return mSwingAngle; }
    const sFixedVector& GetPositionVelocity() const { return mPositionVelocity; }

private:
    void Swing(const sShortVector& forward, const sShortVector& right, const sFixedVector& velocity,
               int32_t speed, sFixedVector& offset);

    sFixedVector mPositionVelocity{};
    int32_t mSwingMode = kSwingBehind;
    int32_t mSwingRate = 60;
    int16_t mSwingAngle = 0;
};

static_assert(sizeof(cFollowBoatCam) <= kCameraElementSize);
