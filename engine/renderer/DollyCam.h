#pragma once
// The dolly shot and the stunt-jump shot: a camera high beside the target
// that runs along a straight track the way the target goes, at a fraction
// of its speed, looking down at it. The dolly shot moves to a new track
// when the target is no longer steeply below, a limited number of times;
// the stunt-jump shot keeps its track.

#include <cstdint>

#include "engine/renderer/BaseCam.h"

// A straight track along the world axis nearest the target's way.
struct sDollyTrack {
    sFixedVector start;
    sFixedVector end;
    sFixedVector direction;  // unit, from start to end
    uint8_t fast;            // the long (70.0) track
};

sDollyTrack FindDollyTrack(const cEntity& target);

// How far a dolly moves per frame for a target moving at velocity.
int32_t DollySpeed(const sFixedVector& velocity, bool fast);

class cDollyCam : public cBaseCam {
public:
    explicit cDollyCam(cEntity& target);

    void Update(const sProcessContext& context) override;
    eCamType GetType() const override { return CAM_TYPE_DOLLY; }
    bool IsShotFinished() const override { return mShotFinished != 0; }

    const sFixedVector& GetTrackDirection() const { return mTrackDirection; }
    int32_t GetRelocationsLeft() const { return mRelocationsLeft; }
    bool IsFast() const { return mFast != 0; }

protected:
    // Runs along the track at the dolly's speed; false without a target.
    bool MoveAlongTrack(const sProcessContext& context);

private:
    void Relocate(const cEntity& target);

    sFixedVector mTrackDirection{};
    int8_t mRelocationsLeft;
    uint8_t mFast = 0;
    uint8_t mShotFinished = 0;
    uint8_t mLiftFlag = 0;
};
static_assert(sizeof(cDollyCam) <= kCameraElementSize);

// The dolly's track and fields; it never relocates, so its shot never ends.
class cUSJCam : public cDollyCam {
public:
    using cDollyCam::cDollyCam;

    void Update(const sProcessContext& context) override;
    eCamType GetType() const override { return CAM_TYPE_USJ; }
};
static_assert(sizeof(cUSJCam) <= kCameraElementSize);
