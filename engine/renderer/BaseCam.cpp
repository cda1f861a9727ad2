/*
 * Keeps a camera's pose and turns it into the projection, view matrix and side planes used for
 * drawing and visibility tests. The base step counts how long the target has been hidden, blends
 * from the previous camera, shakes the position and then builds the view matrix from the result.
 * ApplyViewMatrix hands the matrices to the renderer, makes the camera the active one and derives
 * the side planes. Sphere and point tests need only a built view matrix, while box tests also need
 * those planes. When the target stays hidden, ResolveOcclusion tries to move the camera to a clear
 * place above or beside it.
 */
#include "engine/renderer/BaseCam.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/audio/SoundManager.h"
#include "engine/core/Entity.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/ModelInstance.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ProcessContext.h"
#include "platform/base/EnginePlatform.h"

namespace {

constexpr std::string_view kCamTypeNames[kCamTypeCount] = {
    "CAM_TYPE_NONE",      "CAM_TYPE_IN_CAR",   "CAM_TYPE_IN_BOAT", "CAM_TYPE_FOLLOW_PED",
    "CAM_TYPE_CINEMATIC", "CAM_TYPE_LAMPPOST", "CAM_TYPE_DOLLY",   "CAM_TYPE_USJ",
    "CAM_TYPE_ARRESTED",  "CAM_TYPE_WASTED",   "CAM_TYPE_DEBUG",   "CAM_TYPE_DEBUG_TOP",
    "CAM_TYPE_SNIPER",    "CAM_TYPE_STATIC",   "CAM_TYPE_MATRIX",  "CAM_TYPE_PED_COVER",
};

// Collision classes of the camera's probes.
constexpr uint32_t kMaskLineToCamera = 0x80000A00;
// The second mask contains the first, so asking for cover first and for both afterwards shows that
// a later hit came from the added bit.
constexpr uint32_t kMaskCover = 0x200;
constexpr uint32_t kMaskCoverAndEntities = 0x2200;
constexpr uint32_t kMaskClearance = 0x80000200;
constexpr uint32_t kMaskLineOfSight = 0x80002200;

// Hit objects whose bit 1 is set let a close camera lift over the target
// instead of stepping out from under them.
constexpr uint8_t kCoverLiftFlag = 1u << 1;

constexpr int32_t Units(int32_t whole) { return whole * kFixedOne; }

constexpr int32_t kPedHeadHeight = Units(2);
// Lifts probes just off the surfaces they start on (about 0.01).
constexpr int32_t kProbeLift = 40;
constexpr int32_t kLiftProbeHeight = Units(30);
constexpr int32_t kCoverClearanceHeight = Units(100);
constexpr int64_t kNearTargetDistance = Units(18);
// Below this (|dx| + |dy|) the target counts as straight above or below.
constexpr int32_t kPitchMinHorizontal = 410;
// A shake ends once its amplitude falls to 0.1.
constexpr int32_t kShakeEndAmplitude = 410;

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr float kPointerRadius = 280.0f;

// The first camera built fills this when it is null; after that the last camera to apply its view
// matrix takes it over.
cBaseCam* gActiveCamera = nullptr;
uint8_t gCameraTracking = 1;
uint8_t gCameraLineOfSight = 1;

bool IsPedOnFoot(const cEntity& entity) {
    return IsPedTypeId(entity.GetTypeId()) && GetPedVehicle(entity) == nullptr;
}

bool IsBlocked(const sFixedVector& start, const sFixedVector& end, uint32_t mask) {
    return CollisionWorld().TestSegment(start, end, mask);
}

sFixedVector Above(const sFixedVector& p, int32_t height) { return {p.x, p.y, p.z + height}; }

// The result is a square with 24 fraction bits and has to be compared with another square. 64 bits
// are needed even for short distances: 18.0 is 73728, whose square is already about 5.4 billion.
int64_t HorizontalDistanceSquared(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}

int64_t Dot(const sFixedVector& a, int64_t x, int64_t y, int64_t z) {
    return a.x * x + a.y * y + a.z * z;
}

// Per axis the corner furthest along the normal, relative to the origin of
// the planes; the first plane the box lies wholly behind answers.
int64_t TestBoxAgainstPlanes(const tSidePlanes& planes, const sFixedVector& min,
                             const sFixedVector& max) {
    for (const sFixedVector& n : planes) {
        const int64_t x = n.x > 0 ? max.x : min.x;
        const int64_t y = n.y > 0 ? max.y : min.y;
        const int64_t z = n.z > 0 ? max.z : min.z;
        const int64_t d = Dot(n, x, y, z);
        // The furthest corner being behind the plane proves that the whole box is. A 0 only says
        // that no single plane excludes the box, so one lying past a corner of the view can still
        // pass.
        if (d < 0) return d;
    }
    return 0;
}

// sign * (scale * axis >> 12) - back, per component.
sFixedVector SidePlane(const sFixedVector& axis, int32_t scale, int32_t sign,
                       const sFixedVector& back) {
    auto component = [&](int32_t a, int32_t b) {
        const int64_t scaled = (static_cast<int64_t>(scale) * a) >> kFixedShift;
        return static_cast<int32_t>(sign * scaled - b);
    };
    return {component(axis.x, back.x), component(axis.y, back.y), component(axis.z, back.z)};
}

}  // namespace

std::string_view CamTypeName(int32_t type) {
    return type >= 0 && type < kCamTypeCount ? kCamTypeNames[type] : "?";
}

// Built on the first call, so it exists whichever code asks for it first. It has no elements to
// give until CreateCameraPool has run.
cPool& CameraPool() {
    static cPool pool;
    return pool;
}

void CreateCameraPool() { CameraPool().Create("Camera", kCameraPoolCount, kCameraElementSize); }

cBaseCam* ActiveCamera() { return gActiveCamera; }

bool IsCameraTrackingEnabled() { return gCameraTracking != 0; }

void SetCameraTrackingEnabled(uint8_t enabled) { gCameraTracking = enabled; }

bool IsCameraLineOfSightTested() { return gCameraLineOfSight != 0; }

void SetCameraLineOfSightTested(bool on) { gCameraLineOfSight = on ? 1 : 0; }

// --- life ---

void* cBaseCam::operator new(std::size_t size) noexcept {
    // A kind too large for an element would overrun its neighbour.
    if (size > CameraPool().Unit()) FatalError("camera of %zu bytes does not fit a pool element", size);
    return CameraPool().Alloc();
}

void cBaseCam::operator delete(void* element) noexcept {
    if (element != nullptr) CameraPool().Free(element);
}

// The sine and cosine are filled in here because SetHalfFov returns early for an unchanged angle
// and would not compute them.
cBaseCam::cBaseCam()
    : mHalfFovSin(FixedSin(kDefaultHalfFov)), mHalfFovCos(FixedCos(kDefaultHalfFov)) {
    // The sound manager places its listener by the kind of camera built last;
    // a camera of no kind of its own leaves it at the common height.
    SoundManager().SetCameraKind(6);
    const uint32_t screenHeight = GetScreenHeight();
    // A height of 0 would divide by zero below. A 1024 by 768 screen gives an aspect of 5461,
    // which is 1.333 in 4.12.
    const int64_t height = screenHeight < 2 ? 1 : screenHeight;
    mAspect =
        static_cast<int32_t>((static_cast<int64_t>(GetScreenWidth()) << kFixedShift) / height);
    if (gActiveCamera == nullptr) gActiveCamera = this;
}

// The target reference lets go in its own destructor.
cBaseCam::~cBaseCam() {
    // Leaves no dangling pointer behind; ActiveCamera then answers null until another camera is
    // built or applied.
    if (gActiveCamera == this) gActiveCamera = nullptr;
}

void cBaseCam::SetTarget(cEntity* target) { mTarget.Assign(target); }

// A forced override moves the camera even while tracking is switched off.
bool cBaseCam::MovesThisFrame(const sProcessContext& context) {
    return IsCameraTrackingEnabled() || context.cameraOverride == sProcessContext::kOverrideForce;
}

cEntity* cBaseCam::GetTarget() const { return mTarget.Get<cEntity>(); }

// --- projection and view ---

void cBaseCam::SetHalfFov(int32_t angle) {
    // BuildProjection divides by both the sine and the cosine of this angle, so the limits have to
    // keep it away from 0 and from a quarter turn.
    const int32_t clamped = std::clamp(angle, kMinHalfFov, kMaxHalfFov);
    if (clamped == mHalfFov) return;
    mHalfFov = static_cast<uint16_t>(clamped);
    mHalfFovSin = FixedSin(clamped);
    mHalfFovCos = FixedCos(clamped);
    // The projection is rebuilt by the next BuildViewMatrix, so several changes in one frame cost
    // one rebuild.
    mProjectionDirty = 1;
}

// Fills a column-major matrix in 4.12 from the cotangent of the half angle. With sine 2048 and
// cosine 3547 the cotangent is 7094 (1.732), and an aspect of 5461 makes the horizontal entry
// 5320. The near and far distances must differ, since their difference is a divisor.
void cBaseCam::BuildProjection() {
    int64_t c = static_cast<int64_t>(mHalfFovCos) * kFixedOne / mHalfFovSin;
    if (mZoom != kFixedOne) c = (c * mZoom) >> kFixedShift;
    const int64_t k = (int64_t{1} << 24) / (static_cast<int64_t>(mNear) - mFar);
    std::fill(std::begin(mProjection), std::end(mProjection), 0);
    mProjection[0] = static_cast<int32_t>((c << kFixedShift) / mAspect);
    mProjection[5] = static_cast<int32_t>(c);
    mProjection[10] =
        static_cast<int32_t>(((static_cast<int64_t>(mNear) + mFar) * k) >> kFixedShift);
    mProjection[11] = -mZoom;
    // Shifting by 11 instead of 12 works in the factor 2 of the term 2 * near * far.
    const int64_t nearFar = (static_cast<int64_t>(mNear) * mFar) >> 11;
    mProjection[14] = static_cast<int32_t>((nearFar * k) >> kFixedShift);

    // tan^2 in 4.12 first, so the root's argument is a multiple of 4096.
    const int64_t cos2 = static_cast<int64_t>(mHalfFovCos) * mHalfFovCos / kFixedOne;
    // From tan^2 = (1 - cos^2) / cos^2. A cosine of 3547 gives cos2 3071 and tan2 1367, and the
    // root of 1367 * 4096 is 2366, or about 0.577. The extra shift before the root keeps the
    // result in 4.12.
    const int64_t tan2 = (kFixedOne - cos2) * kFixedOne / cos2;
    mTan = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(tan2) << kFixedShift));
    mTanAspect = static_cast<int32_t>((static_cast<int64_t>(mTan) * mAspect) >> kFixedShift);
    mInvCos = static_cast<int32_t>((int64_t{1} << 24) / mHalfFovCos);
    mInvCosHorizontal = mInvCos;
    mProjectionDirty = 0;
}

// Has to run after the last change to position or angles, because the axes and the translation are
// copies that do not follow the pose by themselves.
void cBaseCam::BuildViewMatrix() {
    if (mProjectionDirty != 0) BuildProjection();

    sFixedMatrix pitch;
    sFixedMatrix heading;
    // With no rotation the camera looks down its own negative z axis, which is straight down in
    // the world. The quarter turn makes pitch 0 level: a pitch of 0xC000 adds up to a full turn,
    // so it leaves the view pointing down.
    pitch.SetRotateX(-(static_cast<int32_t>(mPitch) + kQuarterTurn));
    heading.SetRotateZ(mHeading);
    sFixedMatrix rotation;
    sFixedMatrix::Multiply(rotation, pitch, heading);
    for (int i = 0; i < 9; ++i) mViewRotation[i] = rotation.m[i];

    sFixedVector* axes[3] = {&mRightAxis, &mUpAxis, &mBackAxis};
    int32_t* translation[3] = {&mViewTranslation.x, &mViewTranslation.y, &mViewTranslation.z};
    for (int row = 0; row < 3; ++row) {
        const int32_t* r = &mViewRotation[3 * row];
        *axes[row] = {r[0], r[1], r[2]};
        // The rows of the rotation are the camera's axes in world space, so the translation is
        // minus the position measured along each of them.
        const int64_t dot = Dot(*axes[row], mPosition.x, mPosition.y, mPosition.z);
        *translation[row] = static_cast<int32_t>((-dot) >> kFixedShift);
    }
}

// Each normal points into the view and its plane passes through the camera, so points must be
// given relative to the camera position. With P00 at 1.0, a point 3 to the right and 2 ahead gives
// 2 - 3 = -1 on the first plane and is outside, but 3 + 2 = 5 on the second. Nothing here limits
// the distance ahead.
void cBaseCam::ComputeSidePlanes() {
    mSidePlanes[0] = SidePlane(mRightAxis, mProjection[0], -1, mBackAxis);  // -(back + P00 right)
    mSidePlanes[1] = SidePlane(mRightAxis, mProjection[0], 1, mBackAxis);   // P00 right - back
    mSidePlanes[2] = SidePlane(mUpAxis, mProjection[5], -1, mBackAxis);     // -(back + P11 up)
    mSidePlanes[3] = SidePlane(mUpAxis, mProjection[5], 1, mBackAxis);      // P11 up - back
}

// Uses the matrices as they were last built and does not rebuild them, so BuildViewMatrix has to
// come first.
void cBaseCam::ApplyViewMatrix() {
    constexpr float kScale = 1.0f / static_cast<float>(kFixedOne);
    GlMatrix4 projection;
    for (int i = 0; i < 16; ++i) projection[i] = static_cast<float>(mProjection[i]) * kScale;

    GlMatrix4 view = kGlIdentity4;
    const int32_t t[3] = {mViewTranslation.x, mViewTranslation.y, mViewTranslation.z};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The rotation is stored by rows and the GL matrix by columns, hence the swapped
            // indices. The bottom row keeps its identity values.
            view[4 * column + row] = static_cast<float>(mViewRotation[3 * row + column]) * kScale;
        }
        view[12 + row] = static_cast<float>(t[row]) * kScale;
    }

    gActiveCamera = this;
    ComputeSidePlanes();

    cGlInterface& gl = GetGlInterface();
    gl.LoadProjectionMatrix(projection);
    gl.MatrixMode(kGlModelView);
    gl.SetViewMatrix(view);
}

// --- the base step ---

void cBaseCam::Update(const sProcessContext&) {
    CountOcclusion();
    AdvanceBlend();
    UpdateShake();
    BuildViewMatrix();
}

// Counts frames in a row: one clear frame, a missing target or a switched-off test starts the
// count again from 0.
void cBaseCam::CountOcclusion() {
    const cEntity* target = GetTarget();
    if (target == nullptr || !IsCameraLineOfSightTested()) {
        mOccludedFrames = 0;
        return;
    }
    sFixedVector start = target->GetPosition();
    // For a ped on foot the probe starts 2.0 higher, at the head, so something that hides only the
    // lower body does not count.
    if (IsPedOnFoot(*target)) start.z += kPedHeadHeight;
    if (IsBlocked(start, mPosition, kMaskLineToCamera)) {
        ++mOccludedFrames;
    } else {
        mOccludedFrames = 0;
    }
}

// Adds a share of the remaining difference to the current pose, so movement from elsewhere is
// kept. Dividing what is left by the frames left loses nothing to rounding: a difference of 10
// over 3 frames moves 3, 3 and then 4.
void cBaseCam::AdvanceBlend() {
    const int32_t n = mBlendFrames;
    if (n < 1) return;
    int32_t* position[3] = {&mPosition.x, &mPosition.y, &mPosition.z};
    int32_t* delta[3] = {&mBlendPositionDelta.x, &mBlendPositionDelta.y, &mBlendPositionDelta.z};
    for (int i = 0; i < 3; ++i) {
        const int32_t step = *delta[i] / n;
        *delta[i] -= step;
        *position[i] += step;
    }
    uint16_t* angle[3] = {&mPitch, &mRoll, &mHeading};
    for (int i = 0; i < 3; ++i) {
        const int32_t step = mBlendAngleDelta[i] / n;
        mBlendAngleDelta[i] = static_cast<int16_t>(mBlendAngleDelta[i] - step);
        *angle[i] = static_cast<uint16_t>(*angle[i] + step);
    }
    mBlendFrames = n - 1;
}

// Last frame's offset is taken off before a new one is added, so the shake never drifts the
// camera. The decay has to be below 1.0 for the shake to end.
void cBaseCam::UpdateShake() {
    const int32_t a = mShakeAmplitude;
    if (a == 0) return;
    mPosition.x -= mShakeOffset.x;
    mPosition.y -= mShakeOffset.y;
    mPosition.z -= mShakeOffset.z;
    const uint32_t span = 2u * static_cast<uint32_t>(a);
    const int32_t x = static_cast<int32_t>(Random64A(span)) - a;
    const int32_t y = static_cast<int32_t>(Random64A(span)) - a;
    // Unlike x and y, the vertical draw is not shifted down by the amplitude, so its span is half
    // as wide.
    const int32_t z = static_cast<int32_t>(Random64A(static_cast<uint32_t>(a)));
    mShakeAmplitude = static_cast<int32_t>((static_cast<int64_t>(a) * mShakeDecay) >> kFixedShift);
    if (mShakeAmplitude > kShakeEndAmplitude) {
        mShakeOffset = {x, y, z};
        mPosition.x += x;
        mPosition.y += y;
        mPosition.z += z;
    } else {
        // The old offset has already been removed above, so the camera comes to rest at its
        // unshaken position.
        mShakeAmplitude = 0;
        mShakeOffset = {};
    }
}

// With 2 frames or more the camera starts at the previous pose and works off the difference; with
// 1 it takes the previous pose without blending; with 0 it keeps its own. The differences have to
// be taken before the pose is overwritten.
void cBaseCam::TakeOverFrom(const cBaseCam& previous, int32_t frames) {
    mProjectionDirty = 1;
    mBlendFrames = frames;
    if (frames >= 2) {
        mBlendPositionDelta = {mPosition.x - previous.mPosition.x,
                               mPosition.y - previous.mPosition.y,
                               mPosition.z - previous.mPosition.z};
        // The 16-bit cast picks the shorter way round: going from 65000 to 500 gives -64500, which
        // wraps to 1036.
        mBlendAngleDelta[0] = static_cast<int16_t>(mPitch - previous.mPitch);
        mBlendAngleDelta[1] = static_cast<int16_t>(mRoll - previous.mRoll);
        mBlendAngleDelta[2] = static_cast<int16_t>(mHeading - previous.mHeading);
    }
    if (frames >= 1) {
        mPosition = previous.mPosition;
        mPitch = previous.mPitch;
        mRoll = previous.mRoll;
        mHeading = previous.mHeading;
        // One frame is a cut that starts at the old pose.
        if (frames == 1) mBlendFrames = 0;
    }
    BuildViewMatrix();
}

// --- hidden target ---

void cBaseCam::ResolveOcclusion() {
    const cEntity* target = GetTarget();
    if (!IsCameraTrackingEnabled() || target == nullptr ||
        mOccludedFrames < kOcclusionFramesToResolve) {
        return;
    }
    const sFixedVector t = target->GetPosition();
    const sFixedVector raised = Above(t, kProbeLift);
    const sFixedVector overhead = {t.x, t.y, mPosition.z + kProbeLift};
    if (IsBlocked(raised, overhead, kMaskCover)) {
        // The callee reads the box hit by the probe just made, so no other collision query may
        // come between them.
        StepOutFromCover(t);
        return;
    }
    if (IsBlocked(raised, overhead, kMaskCoverAndEntities)) {
        const sFixedVector highAbove = {t.x, t.y, mPosition.z + kLiftProbeHeight};
        const sFixedVector atHeight = {t.x, t.y, mPosition.z};
        // Both the space above the camera's new place and the column above the target must be
        // clear before the camera moves over it.
        if (!IsBlocked(highAbove, atHeight, kMaskClearance) &&
            !IsBlocked(t, Above(t, kLiftProbeHeight), kMaskClearance)) {
            mPosition = atHeight;
        }
        return;
    }
    // With nothing overhead, only a camera more than 18.0 away horizontally is brought in; a
    // nearer one stays put.
    if (HorizontalDistanceSquared(t, mPosition) > kNearTargetDistance * kNearTargetDistance) {
        LiftAboveTarget();
    }
}

// Something covers the target from above: leave its horizontal extent on
// the side nearer the target, or else on the far side.
void cBaseCam::StepOutFromCover(const sFixedVector& t) {
    const sBoxRecord* hitBox = CollisionWorld().HitBox();
    // A hit without a box gives no extent to step out of.
    if (hitBox == nullptr) return;
    // Copied because the probes below make new hits while the extents are still needed.
    const sBoxRecord cover = *hitBox;
    const sFixedVector raised = Above(t, kProbeLift);

    // Near the target and under cover that allows it, the camera goes over the target, and only if
    // its direct line is blocked as well.
    if (HorizontalDistanceSquared(t, mPosition) < kNearTargetDistance * kNearTargetDistance &&
        (cover.flags & kCoverLiftFlag) != 0) {
        if (IsBlocked(raised, Above(mPosition, kProbeLift), kMaskLineOfSight)) LiftAboveTarget();
        return;
    }

    const int64_t offsetX = static_cast<int64_t>(t.x) - cover.centre.x;
    const int64_t offsetY = static_cast<int64_t>(t.y) - cover.centre.y;
    // Distance from the target to the nearest face on each axis; the smaller one is the shortest
    // way out. With half extents 10 and 6 and the target at (7, -1) from the centre, the faces are
    // 3 and 5 away, so the way out is along positive x.
    const int64_t faceX = cover.halfExtents.x - std::abs(offsetX);
    const int64_t faceY = cover.halfExtents.y - std::abs(offsetY);
    const bool alongX = faceX <= faceY;
    const int64_t direction = (alongX ? offsetX : offsetY) >= 0 ? 1 : -1;
    const int64_t face = alongX ? faceX : faceY;
    const int64_t halfSize = alongX ? cover.halfExtents.x : cover.halfExtents.y;
    constexpr int64_t kMargin = kCameraCollisionRadius + kProbeLift;

    sFixedVector point = raised;
    int32_t& along = alongX ? point.x : point.y;
    along = static_cast<int32_t>(along + direction * (face + kMargin));
    if (IsBlocked(raised, point, kMaskClearance)) {
        // Mirror through the centre: as far beyond the far face.
        along = static_cast<int32_t>(along - direction * 2 * (halfSize + kMargin));
        if (IsBlocked(raised, point, kMaskClearance)) return;
    }
    // The new place also needs 100.0 of clear height above it, or the camera does not move.
    if (!IsBlocked(point, Above(point, kCoverClearanceHeight), kMaskClearance)) {
        mPosition = {point.x, point.y, mPosition.z + kProbeLift};
    }
}

// True means that the space above the camera's height over the target was clear, not that the
// camera moved: a blocked column above the target leaves it in place and still answers true.
bool cBaseCam::LiftAboveTarget() {
    const cEntity* target = GetTarget();
    if (target == nullptr) return false;
    const sFixedVector t = target->GetPosition();
    const sFixedVector atHeight = {t.x, t.y, mPosition.z};
    if (IsBlocked(Above(atHeight, kLiftProbeHeight), atHeight, kMaskClearance)) return false;
    if (!IsBlocked(t, Above(t, kLiftProbeHeight), kMaskClearance)) mPosition = atHeight;
    return true;
}

// --- target angles ---

int32_t cBaseCam::GetHeadingToTarget() const {
    const cEntity* target = GetTarget();
    if (target == nullptr) return mHeading;
    const sFixedVector& t = target->GetPosition();
    const int32_t across = mPosition.x - t.x;
    const int32_t along = t.y - mPosition.y;
    return -FixedAtan2(across, along);
}

int32_t cBaseCam::GetPitchToTarget() const {
    const cEntity* target = GetTarget();
    if (target == nullptr) return mPitch;
    const sFixedVector& t = target->GetPosition();
    const int64_t dx = static_cast<int64_t>(t.x) - mPosition.x;
    const int64_t dy = static_cast<int64_t>(t.y) - mPosition.y;
    int32_t horizontal = 0;
    // Almost directly above or below, tiny sideways differences would make the angle jump, so the
    // horizontal distance is taken as 0. A target straight below then gives 0xC000, and a distant
    // one at the same height gives 0.
    if (std::abs(dx) + std::abs(dy) >= kPitchMinHorizontal) {
        horizontal = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
    }
    const int32_t minusHorizontal = -horizontal;
    const int32_t rise = t.z - mPosition.z;
    return static_cast<uint16_t>(FixedAtan2(minusHorizontal, rise) + kQuarterTurn);
}

int16_t cBaseCam::GetHeadingOffset() const {
    const cEntity* target = GetTarget();
    if (target == nullptr) return 0;
    // The cast keeps the difference within half a turn either way: headings 100 and 65500 give
    // 136, not -65400.
    return static_cast<int16_t>(mHeading - target->GetHeading());
}

// --- visibility ---

bool cBaseCam::IsSphereInView(const sFixedVector& point, int32_t radius) const {
    return ClassifySphere(point, radius) != kSphereOutside;
}

// Measures the sphere's centre along the camera's axes and compares it with the width of the view
// at that depth. A radius r widens or narrows the limit by r / cos, because the edge of the view
// is slanted. At depth 10 with tangent 0.577 and radius 1 the limits are about 6.92 and 4.62, so a
// centre 5 up is partly in view. Far enough behind the camera the limit is negative and the answer
// is outside.
int32_t cBaseCam::ClassifySphere(const sFixedVector& point, int32_t radius) const {
    const int64_t dx = static_cast<int64_t>(point.x) - mPosition.x;
    const int64_t dy = static_cast<int64_t>(point.y) - mPosition.y;
    const int64_t dz = static_cast<int64_t>(point.z) - mPosition.z;
    const int64_t depth = (-Dot(mBackAxis, dx, dy, dz)) >> kFixedShift;
    const int64_t up = std::abs(Dot(mUpAxis, dx, dy, dz) >> kFixedShift);
    const int64_t right = std::abs(Dot(mRightAxis, dx, dy, dz) >> kFixedShift);

    const int64_t spreadUp = mTan * depth;
    const int64_t radiusUp = static_cast<int64_t>(radius) * mInvCos;
    const int64_t spreadRight = mTanAspect * depth;
    const int64_t radiusRight = static_cast<int64_t>(radius) * mInvCosHorizontal;
    if (up > (spreadUp + radiusUp) >> kFixedShift ||
        right > (spreadRight + radiusRight) >> kFixedShift) {
        return kSphereOutside;
    }
    if (up <= (spreadUp - radiusUp) >> kFixedShift &&
        right <= (spreadRight - radiusRight) >> kFixedShift) {
        return kSphereInView;
    }
    return kSpherePartlyInView;
}

// Answers 0 for a box that may be visible and a negative number for one outside. The planes date
// from the last ApplyViewMatrix, while the position is the current one.
int64_t cBaseCam::IsBoxInView(const sFixedBox& box) const {
    const sFixedVector min = {box.min.x - mPosition.x, box.min.y - mPosition.y,
                              box.min.z - mPosition.z};
    const sFixedVector max = {box.max.x - mPosition.x, box.max.y - mPosition.y,
                              box.max.z - mPosition.z};
    return TestBoxAgainstPlanes(mSidePlanes, min, max);
}

bool cBaseCam::IsModelInView(const cModelInstance& instance) const {
    return IsBoxInView(instance.GetBox()) == 0;
}

int64_t cBaseCam::IsPackedBoxInView(const tSidePlanes& planes, const sPackedBox& box,
                                    const sFixedVector& position) {
    // Packed offsets count in 64ths of a unit, so multiplying by 64 gives 4.12: an offset of 64
    // becomes 4096, or 1.0. The position must already be relative to the camera, since nothing is
    // subtracted here.
    auto corner = [&](const sShortVector& offset) {
        return sFixedVector{position.x + offset.x * 64, position.y + offset.y * 64,
                            position.z + offset.z * 64};
    };
    return TestBoxAgainstPlanes(planes, corner(box.min), corner(box.max));
}

bool cBaseCam::ClipOf(const sFixedVector& point, int64_t& clipX, int64_t& clipY, int64_t& clipW) const {
    const int32_t t[3] = {mViewTranslation.x, mViewTranslation.y, mViewTranslation.z};
    int64_t v[4];
    for (int row = 0; row < 3; ++row) {
        const int32_t* r = &mViewRotation[3 * row];
        const int64_t rotated =
            (static_cast<int64_t>(r[0]) * point.x + static_cast<int64_t>(r[1]) * point.y +
             static_cast<int64_t>(r[2]) * point.z) >>
            kFixedShift;
        v[row] = rotated + t[row];
    }
    v[3] = kFixedOne;
    auto clip = [&](int row) {
        int64_t sum = 0;
        for (int column = 0; column < 4; ++column) sum += mProjection[4 * column + row] * v[column];
        return sum >> kFixedShift;
    };
    clipW = clip(3);
    // A point level with the camera or behind it has no place on the screen; stopping here also
    // protects the callers' divisions by w. The x and y outputs are left unwritten.
    if (clipW <= 0) return false;
    clipX = clip(0);
    clipY = clip(1);
    return true;
}

bool cBaseCam::WorldToScreen(const sFixedVector& point, int32_t& x, int32_t& y) const {
    int64_t clipX = 0;
    int64_t clipY = 0;
    int64_t w = 0;
    if (!ClipOf(point, clipX, clipY, w)) return false;
    // Multiplied before the division, so the result keeps whole screen units.
    const int64_t sx = kScreenWidth / 2 + kScreenWidth / 2 * clipX / w;
    // Subtracted because screen rows count downwards while clip y points up.
    const int64_t sy = kScreenHeight / 2 - kScreenHeight / 2 * clipY / w;
    x = Saturate32(sx);
    y = Saturate32(sy);
    // A point beside the screen still gets its coordinates along with the false; only one behind
    // the camera leaves x and y untouched.
    return sx >= 0 && sx <= kScreenWidth && sy >= 0 && sy <= kScreenHeight;
}

// The edges of the view are at -1 and 1. Points beyond them also answer true, so the caller has to
// check the range if it matters.
bool cBaseCam::ProjectToView(const sFixedVector& point, double& across, double& down) const {
    int64_t clipX = 0;
    int64_t clipY = 0;
    int64_t w = 0;
    if (!ClipOf(point, clipX, clipY, w)) return false;
    across = static_cast<double>(clipX) / static_cast<double>(w);
    down = -static_cast<double>(clipY) / static_cast<double>(w);
    return true;
}

// Turns an offset from the screen centre into pixels in place, without using the camera's pose:
// (1, 0) becomes (792, 384).
bool cBaseCam::ProjectToScreen(const sScreenPoint& size, sScreenPoint& point, bool clamp) const {
    point.x = point.x * kPointerRadius + kScreenWidth / 2.0f;
    point.y = point.y * kPointerRadius + kScreenHeight / 2.0f;
    if (clamp) {
        // Keeps the whole item on the screen, not just its centre. The item may not be larger than
        // the screen, because std::clamp needs its lower limit at or below the upper one.
        point.x = std::clamp(point.x, size.x / 2.0f, kScreenWidth - size.x / 2.0f);
        point.y = std::clamp(point.y, size.y / 2.0f, kScreenHeight - size.y / 2.0f);
        return true;
    }
    const int32_t wholeX = static_cast<int32_t>(point.x);
    const int32_t wholeY = static_cast<int32_t>(point.y);
    return wholeX >= 0 && wholeX <= kScreenWidth && wholeY >= 0 && wholeY <= kScreenHeight;
}

// --- utilities ---

int32_t cBaseCam::ApproachValue(int32_t value, int32_t target, int32_t step) {
    if (value < target) {
        // Summed in 64 bits so that a value near the integer limit cannot overflow before it is
        // cut off at the target.
        return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(value) + step, target));
    }
    if (value > target) {
        return static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(value) - step, target));
    }
    return value;
}

uint16_t cBaseCam::ApproachAngle(int32_t angle, int32_t target, int32_t step) {
    // Wrapping to 16 bits makes the turn go the short way: from 65000 towards 500 the difference
    // is 1036, so a step of 100 gives 65100. At exactly half a turn it is negative and the angle
    // goes down.
    const int32_t difference = static_cast<int16_t>(target - angle);
    if (std::abs(difference) <= step) return static_cast<uint16_t>(target);
    return static_cast<uint16_t>(difference > 0 ? angle + step : angle - step);
}

bool IsSphereOnScreen(const sFixedVector& point, int32_t radius) {
    for (int32_t player = 0; player < 2; ++player) {
        const cBaseCam* camera = GetPlayerCamera(player);
        // A player without a camera is skipped, and one camera that sees even part of the sphere
        // is enough.
        if (camera != nullptr && camera->IsSphereInView(point, radius)) return true;
    }
    return false;
}
