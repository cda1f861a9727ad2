#pragma once
// The mini-game glide: the camera glides from where the hand-over leaves it
// along a straight track, easing out over 25 frames while the view narrows
// from 30 to 20 degrees. The track stops short of walls and, unless the
// whole track is asked for, at the last of its eight steps from which the
// target's head is still in sight. The glide does not turn the camera.

#include <cstdint>

#include "engine/renderer/BaseCam.h"

class cMinigameCam : public cBaseCam {
public:
    // direction: a 4.12 unit vector; distance: the track's length, 4.12.
    cMinigameCam(cEntity& target, const sFixedVector& start, const sFixedVector& direction,
                 int32_t distance, bool fullTrack);

    // Moves while tracking is on or the context's override byte is any
    // non-zero value.
    void Update(const sProcessContext& context) override;
    eCamType GetType() const override { return CAM_TYPE_WASTED; }

    bool IsGliding() const { return mGliding != 0; }
    const sFixedVector& GetGlideStart() const { return mGlideStart; }
    const sFixedVector& GetGlideEnd() const { return mGlideEnd; }

private:
    void SweepTrackEnd();
    sFixedVector LastPointInSight(const sFixedVector& head) const;
    void Glide();

    int32_t mFrameCount = 0;
    uint16_t mGliding = 1;
    uint8_t mStartCaptured = 0;
    sFixedVector mGlideStart;
    sFixedVector mGlideEnd;
};
static_assert(sizeof(cMinigameCam) <= kCameraElementSize);
