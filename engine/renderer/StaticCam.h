#pragma once
// The fixed script camera: it sits at an anchor position and, when given a
// point or an entity to look at, keeps aiming at it while no blend runs.

#include <cstdint>

#include "engine/renderer/BaseCam.h"

class cStaticCam : public cBaseCam {
public:
    // Looking at a fixed point; unless keepAngles, it aims at it at once.
    cStaticCam(const sFixedVector& position, const sFixedVector& lookAt, bool keepAngles,
               int32_t pitch, int32_t heading);
    // Looking at an entity; once it is gone, at where it stood when built.
    cStaticCam(const sFixedVector& position, cEntity& target, bool keepAngles, int32_t pitch,
               int32_t heading);
    // Looking nowhere in particular: the given angles stay.
    cStaticCam(const sFixedVector& position, int32_t pitch, int32_t heading);

    void Update(const sProcessContext& context) override;
    eCamType GetType() const override { return CAM_TYPE_STATIC; }

    const sFixedVector& GetAnchor() const { return mAnchor; }
    bool HasLookPoint() const { return mLookFlag != 0; }

protected:
    // Heading and pitch towards the target, or the look-at point without
    // one; nothing without the look flag.
    void Aim();
    // The base hand-over for the sequence cameras: there a one-frame hand-over
    // is a one-step blend, so the first update still ends at the own pose.
    void TakeOverAsSequence(const cBaseCam& previous, int32_t frames);

    sFixedVector mAnchor;
    sFixedVector mLookAt{};
    uint8_t mLookFlag = 0;
};
static_assert(sizeof(cStaticCam) <= kCameraElementSize);
