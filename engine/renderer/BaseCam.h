#pragma once
// The root of every camera kind: a pose, a perspective projection, the
// entity looked at, and what all kinds share - the per-frame base step
// (occlusion count, blend from the previous camera, shake, view matrix),
// loading the matrices into the GL layer, the view-volume tests, projection
// to the 1024 x 768 virtual screen and the reaction to a hidden target.
//
// Lengths are 4.12, angles 16-bit. Cameras live in the "Camera" pool: a
// kind is made with new (null when the pool is empty) and ended with delete.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/WeakRef.h"

class cEntity;
class cModelInstance;
class cPool;
struct sProcessContext;

enum eCamType : int32_t {
    CAM_TYPE_NONE = 0,
    CAM_TYPE_IN_CAR = 1,
    CAM_TYPE_IN_BOAT = 2,
    CAM_TYPE_FOLLOW_PED = 3,
    CAM_TYPE_CINEMATIC = 4,
    CAM_TYPE_LAMPPOST = 5,
    CAM_TYPE_DOLLY = 6,
    CAM_TYPE_USJ = 7,
    CAM_TYPE_ARRESTED = 8,
    CAM_TYPE_WASTED = 9,
    CAM_TYPE_DEBUG = 10,
    CAM_TYPE_DEBUG_TOP = 11,
    CAM_TYPE_SNIPER = 12,
    CAM_TYPE_STATIC = 13,
    CAM_TYPE_MATRIX = 14,
    CAM_TYPE_PED_COVER = 15,
};
constexpr int32_t kCamTypeCount = 16;

// The kind's name for trace output; "?" for a value outside the table.
std::string_view CamTypeName(int32_t type);

// Radius of every sphere sweep the camera kinds make (1.3).
constexpr int32_t kCameraCollisionRadius = 5325;

// The "Camera" pool: the two players' cameras and the ones being built for
// hand-overs. Every kind must fit an element (kinds static_assert on it).
constexpr uint16_t kCameraPoolCount = 4;
constexpr uint32_t kCameraElementSize = 1024;
cPool& CameraPool();
void CreateCameraPool();

// The camera whose ApplyViewMatrix ran last; before any did, the first
// camera made. Null when that camera is gone.
class cBaseCam;
cBaseCam* ActiveCamera();

// While off, cameras move only when their update context forces it; blends
// still run.
bool IsCameraTrackingEnabled();
void SetCameraTrackingEnabled(uint8_t enabled);

// While off, cameras do not test the line from their target to themselves:
// the target counts as seen, so no camera steps round cover during a
// scripted scene. On at start.
bool IsCameraLineOfSightTested();
void SetCameraLineOfSightTested(bool on);

// A position or size on the virtual screen.
struct sScreenPoint {
    float x;
    float y;
};

// World box, 4.12.
struct sFixedBox {
    sFixedVector min;
    sFixedVector max;
};

// A box as the world render blocks store it: offsets in 1/64 units.
struct sPackedBox {
    sShortVector min;
    sShortVector max;
};

// Inward normals of the left, right, bottom and top planes of a view
// volume, through the camera position. Kept in 32 bits: at the narrow and
// wide ends of the field-of-view range the components pass 16 bits.
using tSidePlanes = std::array<sFixedVector, 4>;

// The sphere reaches into none of the view, part of it, or lies inside.
constexpr int32_t kSphereOutside = 0;
constexpr int32_t kSpherePartlyInView = 1;
constexpr int32_t kSphereInView = 3;

class cBaseCam {
public:
    static constexpr int32_t kDefaultHalfFov = 5461;  // 30 degrees
    // The sine of the smallest angles and the cosine near a quarter turn
    // round to 0, and the projection divides by both.
    static constexpr int32_t kMinHalfFov = 182;
    static constexpr int32_t kMaxHalfFov = 16200;
    static constexpr int32_t kDefaultNear = 1638;   // 0.4
    static constexpr int32_t kDefaultFar = 614400;  // 150.0
    static constexpr int32_t kDefaultZoom = kFixedOne;
    // Occluded frames after which ResolveOcclusion acts.
    static constexpr int32_t kOcclusionFramesToResolve = 6;

    // An element of the "Camera" pool; null when it is empty, and then the
    // new-expression yields null without constructing.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* element) noexcept;

    cBaseCam();
    cBaseCam(const cBaseCam&) = delete;
    cBaseCam& operator=(const cBaseCam&) = delete;

    // --- virtual operations, in slot order ---
    virtual ~cBaseCam();
    virtual bool IsSequenceCamera() const { return false; }
    virtual bool IsTargetRelative() const { return true; }
    virtual void SetTarget(cEntity* target);
    virtual void ResetView(bool /*smooth*/, bool /*useHeading*/, int32_t /*heading*/) {}
    // point: a unit direction in screen axes in, its screen position out.
    virtual bool ProjectToScreen(const sScreenPoint& size, sScreenPoint& point, bool clamp) const;
    virtual void ResolveOcclusion();
    // The base step; every kind runs it at the end of its own update.
    virtual void Update(const sProcessContext& context);
    virtual void ApplyViewMatrix();
    virtual eCamType GetType() const = 0;
    virtual bool IsViewClear() const { return true; }
    virtual bool IsShotFinished() const { return false; }
    virtual void PreRender() {}
    virtual void TakeOverFrom(const cBaseCam& previous, int32_t frames);

    // --- projection ---
    void SetHalfFov(int32_t angle);
    int32_t GetHalfFov() const { return mHalfFov; }
    int32_t GetHalfFovSin() const { return mHalfFovSin; }
    int32_t GetHalfFovCos() const { return mHalfFovCos; }
    int32_t GetAspect() const { return mAspect; }
    int32_t GetNear() const { return mNear; }
    int32_t GetFar() const { return mFar; }
    int32_t GetZoom() const { return mZoom; }
    // 4.12; the projection is rebuilt before the next view.
    void SetZoom(int32_t zoom) {
        mZoom = zoom;
        mProjectionDirty = 1;
    }
    // Set while a shot holds its framing; a skipped cut-scene clears it so
    // the camera moves on.
    uint8_t GetHold() const { return mHold; }
    void SetHold(uint8_t hold) { mHold = hold; }
    bool IsProjectionDirty() const { return mProjectionDirty != 0; }
    // Column-major, element (column c, row r) at 4c + r.
    std::span<const int32_t, 16> GetProjection() const { return mProjection; }
    int32_t GetTan() const { return mTan; }
    int32_t GetTanAspect() const { return mTanAspect; }
    int32_t GetInvCos() const { return mInvCos; }
    int32_t GetInvCosHorizontal() const { return mInvCosHorizontal; }

    // --- view ---
    std::span<const int32_t, 9> GetViewRotation() const { return mViewRotation; }
    const sFixedVector& GetViewTranslation() const { return mViewTranslation; }
    const sFixedVector& GetRightAxis() const { return mRightAxis; }
    const sFixedVector& GetUpAxis() const { return mUpAxis; }
    // The camera looks along the negated back axis.
    const sFixedVector& GetBackAxis() const { return mBackAxis; }
    const tSidePlanes& GetSidePlanes() const { return mSidePlanes; }

    // --- pose ---
    const sFixedVector& GetPosition() const { return mPosition; }
    uint16_t GetPitch() const { return mPitch; }
    uint16_t GetRoll() const { return mRoll; }
    uint16_t GetHeading() const { return mHeading; }

    // --- blend, occlusion, shake ---
    int32_t GetBlendFrames() const { return mBlendFrames; }
    void SetBlendFrames(int32_t frames) { mBlendFrames = frames; }
    int32_t GetOccludedFrames() const { return mOccludedFrames; }
    void SetOccludedFrames(int32_t frames) { mOccludedFrames = frames; }
    void SetShake(int32_t amplitude, int32_t decay) {
        mShakeAmplitude = amplitude;
        mShakeDecay = decay;
    }
    // Forgets the offset without taking it off the position.
    void ClearShakeOffset() { mShakeOffset = {}; }
    int32_t GetShakeAmplitude() const { return mShakeAmplitude; }
    int32_t GetShakeDecay() const { return mShakeDecay; }
    const sFixedVector& GetShakeOffset() const { return mShakeOffset; }

    // --- target ---
    cEntity* GetTarget() const;
    // Without a target: the current heading, the current pitch and 0.
    int32_t GetHeadingToTarget() const;
    int32_t GetPitchToTarget() const;
    int16_t GetHeadingOffset() const;

    // --- visibility ---
    bool IsSphereInView(const sFixedVector& point, int32_t radius) const;
    // kSphereOutside, kSpherePartlyInView or kSphereInView.
    int32_t ClassifySphere(const sFixedVector& point, int32_t radius) const;
    // 0 when possibly visible, else the (negative) distance term of the
    // first side plane the box lies wholly behind.
    int64_t IsBoxInView(const sFixedBox& box) const;
    // The instance's box, as its last render computed it, may be seen.
    bool IsModelInView(const cModelInstance& instance) const;
    // The same against caller-given planes; the box is offset from position,
    // both relative to the planes' origin.
    static int64_t IsPackedBoxInView(const tSidePlanes& planes, const sPackedBox& box,
                                     const sFixedVector& position);
    // Position in whole units of the camera's own 1024 x 768 view; true when
    // it lies in the view. A point behind the camera answers false and
    // leaves x and y alone. The GL zooms the world's passes about the middle
    // of the screen: where the HUD sees the point is the player camera
    // manager's WorldToScreen.
    bool WorldToScreen(const sFixedVector& point, int32_t& x, int32_t& y) const;
    // Where the projection puts the point across the view, -1 to 1 from its
    // middle, right and down positive, before any zoom the GL draws the
    // world with; false for a point behind the camera, the two left alone.
    bool ProjectToView(const sFixedVector& point, double& across, double& down) const;

    // --- utilities of the kinds ---
    // Moves value towards target by step, stopping on it.
    static int32_t ApproachValue(int32_t value, int32_t target, int32_t step);
    // The same along the shorter arc; the result is a 16-bit angle.
    static uint16_t ApproachAngle(int32_t angle, int32_t target, int32_t step);

protected:
    // Kinds move themselves while tracking is on or the context forces it;
    // otherwise only a running blend advances.
    static bool MovesThisFrame(const sProcessContext& context);
    // Moves the camera over the target at its own height when the space
    // above the target is free. True when the drop to the target was clear.
    bool LiftAboveTarget();
    void UpdateShake();
    void BuildViewMatrix();

    // The fields of a camera, in the order the kinds know them.
    int32_t mHalfFovSin;
    int32_t mHalfFovCos;
    int32_t mAspect;
    int32_t mNear = kDefaultNear;
    int32_t mFar = kDefaultFar;
    int32_t mZoom = kDefaultZoom;
    uint16_t mHalfFov = kDefaultHalfFov;
    uint8_t mProjectionDirty = 1;
    uint8_t mHold = 0;
    int32_t mProjection[16] = {};
    int32_t mViewRotation[9] = {};
    sFixedVector mViewTranslation{};
    sFixedVector mRightAxis{};
    sFixedVector mUpAxis{};
    sFixedVector mBackAxis{};
    sFixedVector mPosition{};
    // The tangent fields pass 16 bits above a half FOV of about 80 degrees.
    int32_t mTanAspect = 0;
    int32_t mInvCosHorizontal = 0;
    int32_t mTan = 0;
    int32_t mInvCos = 0;
    tSidePlanes mSidePlanes{};
    uint16_t mPitch = 0;
    uint16_t mRoll = 0;
    uint16_t mHeading = 0;
    int32_t mBlendFrames = 0;
    sFixedVector mBlendPositionDelta{};
    int16_t mBlendAngleDelta[3] = {};  // pitch, roll, heading
    int32_t mOccludedFrames = 0;
    int32_t mShakeAmplitude = 0;
    int32_t mShakeDecay = 0;
    sFixedVector mShakeOffset{};
    cWeakRef mTarget;

private:
    // The point in clip space, x, y and w; false when it lies behind the
    // camera.
    bool ClipOf(const sFixedVector& point, int64_t& clipX, int64_t& clipY, int64_t& clipW) const;

    void CountOcclusion();
    void AdvanceBlend();
    void BuildProjection();
    void StepOutFromCover(const sFixedVector& target);
    void ComputeSidePlanes();
};

// Whether the current camera of player 0 or of player 1 sees the sphere.
bool IsSphereOnScreen(const sFixedVector& point, int32_t radius);
