#pragma once
// The cameras of scripted shots: fixed cameras that move from the previous
// view to their own over the hand-over's blend frames - linearly, along a
// cosine ease, or along a square ease in or out - and then stay as a
// static camera does.

#include <cstdint>
#include <utility>

#include "engine/renderer/StaticCam.h"

// The base blend: position and angles move linearly.
class cSequenceLinCamera : public cStaticCam {
public:
    using cStaticCam::cStaticCam;

    bool IsSequenceCamera() const override { return true; }
    void TakeOverFrom(const cBaseCam& previous, int32_t frames) override;
};
static_assert(sizeof(cSequenceLinCamera) <= kCameraElementSize);

// Eases in and out along half a cosine wave; a target that moves during the
// blend carries the path along.
class cSequenceEaseCamera : public cStaticCam {
public:
    using cStaticCam::cStaticCam;

    bool IsSequenceCamera() const override { return true; }
    void Update(const sProcessContext& context) override;
    void TakeOverFrom(const cBaseCam& previous, int32_t frames) override;

private:
    sFixedVector TargetPositionOrOwn() const;
    // Places the camera at progress e (4.12) along the blend.
    void PlaceAt(int32_t e);

    // Recorded at construction (the inherited constructors leave them here).
    int32_t mTotalFrames = 0;
    sFixedVector mStart = mPosition;
    sFixedVector mOffset = mPosition;
    sFixedVector mReference = TargetPositionOrOwn();
    int16_t mStartAngles[3] = {};  // pitch, roll, heading
};
static_assert(sizeof(cSequenceEaseCamera) <= kCameraElementSize);

// Progress along the square of time: accelerating (ease in) or, with the
// ease-out flag, decelerating. Angles move linearly.
class cSequenceEaseInNotOutCamera : public cStaticCam {
public:
    // The rest are the arguments of one of cStaticCam's constructors.
    template <typename... tArgs>
    explicit cSequenceEaseInNotOutCamera(bool easeOut, tArgs&&... args)
        : cStaticCam(std::forward<tArgs>(args)...), mEaseOut(easeOut ? 1 : 0) {}

    bool IsSequenceCamera() const override { return true; }
    void Update(const sProcessContext& context) override;
    void TakeOverFrom(const cBaseCam& previous, int32_t frames) override;

    bool IsEaseOut() const { return mEaseOut != 0; }

private:
    int32_t mTotalFrames = 0;
    sFixedVector mStart = mPosition;
    sFixedVector mEnd = mPosition;
    int32_t mEaseOut;
};
static_assert(sizeof(cSequenceEaseInNotOutCamera) <= kCameraElementSize);

// What a script shot's blend style asks for.
enum class eSequenceStyle { kEase, kLinear, kEaseIn, kEaseOut };

// 0 or 2 ease; 3 or 4 linear; 7 or 8 ease out; any other ease in.
eSequenceStyle SequenceStyleForBlend(int32_t blendStyle);

// The sequence camera for a blend style, built with the arguments of one of
// cStaticCam's constructors; null when the camera pool is full.
template <typename... tArgs>
cStaticCam* MakeSequenceCamera(int32_t blendStyle, tArgs&&... args) {
    switch (SequenceStyleForBlend(blendStyle)) {
        case eSequenceStyle::kEase:
            return new cSequenceEaseCamera(std::forward<tArgs>(args)...);
        case eSequenceStyle::kLinear:
            return new cSequenceLinCamera(std::forward<tArgs>(args)...);
        case eSequenceStyle::kEaseOut:
            return new cSequenceEaseInNotOutCamera(true, std::forward<tArgs>(args)...);
        case eSequenceStyle::kEaseIn:
            break;
    }
    return new cSequenceEaseInNotOutCamera(false, std::forward<tArgs>(args)...);
}
