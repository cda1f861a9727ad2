/*
 * Moves a scripted camera from the previous view to its own along one of several progress curves.
 * TakeOverFrom records where the blend starts; the eased cameras' Update turns the frames left
 * into a 4.12 progress, places the camera and then rebuilds the view matrix. With no frames left,
 * or before a take-over, that Update hands on to the static camera's.
 */
#include "engine/renderer/SequenceCameras.h"

#include "engine/core/Entity.h"
#include "engine/world/ProcessContext.h"

namespace {

// Progress 4096 is the whole delta: from 100 with delta 50, 2048 gives 125. The 64-bit progress
// widens the product, which could overflow 32 bits on a long path.
int32_t Lerp(int32_t from, int32_t delta, int64_t progress) {
    return static_cast<int32_t>(from + ((delta * progress) >> kFixedShift));
}

sFixedVector Difference(const sFixedVector& a, const sFixedVector& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

}  // namespace

// --- linear ---

void cSequenceLinCamera::TakeOverFrom(const cBaseCam& previous, int32_t frames) {
    TakeOverAsSequence(previous, frames);
}

// --- cosine ease ---

sFixedVector cSequenceEaseCamera::TargetPositionOrOwn() const {
    const cEntity* target = GetTarget();
    return target != nullptr ? target->GetPosition() : mPosition;
}

void cSequenceEaseCamera::TakeOverFrom(const cBaseCam& previous, int32_t frames) {
    // Read before the hand-over, so that start plus the full offset lands exactly on this camera's
    // own place.
    const sFixedVector own = mPosition;
    TakeOverAsSequence(previous, frames);
    mTotalFrames = frames;
    mStart = previous.GetPosition();
    mOffset = Difference(own, mStart);
    // Read after the hand-over: PlaceAt adds a share of mBlendAngleDelta to these.
    mStartAngles[0] = static_cast<int16_t>(mPitch);
    mStartAngles[1] = static_cast<int16_t>(mRoll);
    mStartAngles[2] = static_cast<int16_t>(mHeading);
}

void cSequenceEaseCamera::PlaceAt(int32_t e) {
    uint16_t* angles[3] = {&mPitch, &mRoll, &mHeading};
    for (int i = 0; i < 3; ++i) {
        *angles[i] = static_cast<uint16_t>(Lerp(mStartAngles[i], mBlendAngleDelta[i], e));
    }
    mPosition = {Lerp(mStart.x, mOffset.x, e), Lerp(mStart.y, mOffset.y, e),
                 Lerp(mStart.z, mOffset.z, e)};
    // The shot keeps its framing of a target that moves meanwhile.
    if (const cEntity* target = GetTarget()) {
        // mReference is the target's position at construction. The whole drift is added whatever
        // the progress, so the path shifts with the target from the first frame to the last.
        const sFixedVector drift = Difference(target->GetPosition(), mReference);
        mPosition = {mPosition.x + drift.x, mPosition.y + drift.y, mPosition.z + drift.z};
    }
}

void cSequenceEaseCamera::Update(const sProcessContext& context) {
    const int32_t left = mBlendFrames;
    if (left < 1 || mTotalFrames <= 0) {
        cStaticCam::Update(context);
        return;
    }
    // The angle falls from a half turn towards zero: with 30 of 30 frames left e is 0, with 15
    // left it is half.
    const int64_t angle = static_cast<int64_t>(kHalfTurn) * left / mTotalFrames;
    int32_t e = (kFixedOne + FixedCos(static_cast<int32_t>(angle))) / 2;
    mBlendFrames = left - 1;
    // With one frame left the cosine is still short of one, so the end is set outright.
    if (mBlendFrames == 0) e = kFixedOne;
    PlaceAt(e);
    UpdateShake();
    BuildViewMatrix();
}

// --- square ease in or out ---

void cSequenceEaseInNotOutCamera::TakeOverFrom(const cBaseCam& previous, int32_t frames) {
    TakeOverAsSequence(previous, frames);
    mTotalFrames = frames;
    mStart = previous.GetPosition();
}

void cSequenceEaseInNotOutCamera::Update(const sProcessContext& context) {
    const int32_t left = mBlendFrames;
    if (left < 1 || mTotalFrames <= 0) {
        cStaticCam::Update(context);
        return;
    }
    mBlendFrames = left - 1;
    const int64_t total2 = static_cast<int64_t>(mTotalFrames) * mTotalFrames;
    int64_t progress;
    // On the first of 10 frames ease-out gives 4096 - 81 * 4096 / 100 = 779 and ease-in only 4096
    // / 100 = 40; both reach exactly 4096 on the last.
    if (mEaseOut != 0) {
        const int64_t remaining = left - 1;
        progress = kFixedOne - (remaining * remaining << kFixedShift) / total2;
    } else {
        const int64_t done = static_cast<int64_t>(mTotalFrames) - left + 1;
        progress = (done * done << kFixedShift) / total2;
    }
    const sFixedVector path = Difference(mEnd, mStart);
    mPosition = {Lerp(mStart.x, path.x, progress), Lerp(mStart.y, path.y, progress),
                 Lerp(mStart.z, path.z, progress)};
    uint16_t* angles[3] = {&mPitch, &mRoll, &mHeading};
    for (int i = 0; i < 3; ++i) {
        // Sharing the remaining delta over the remaining frames loses no remainder: 100 over 3
        // frames moves 33, 33 and 34.
        const int32_t step = mBlendAngleDelta[i] / left;
        mBlendAngleDelta[i] = static_cast<int16_t>(mBlendAngleDelta[i] - step);
        *angles[i] = static_cast<uint16_t>(*angles[i] + step);
    }
    UpdateShake();
    BuildViewMatrix();
}

// --- the script shots' choice ---

eSequenceStyle SequenceStyleForBlend(int32_t blendStyle) {
    // No style is rejected: an unlisted one such as 1, 5 or -1 takes the default.
    switch (blendStyle) {
        case 0:
        case 2:
            return eSequenceStyle::kEase;
        case 3:
        case 4:
            return eSequenceStyle::kLinear;
        case 7:
        case 8:
            return eSequenceStyle::kEaseOut;
        default:
            return eSequenceStyle::kEaseIn;
    }
}
