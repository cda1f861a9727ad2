/*
 * Moves an aim point with the aim controls and keeps the camera straight above it, with a scope
 * model hung under the camera. Update turns the shooter's heading and the controls into a new
 * point, limits it by mission and range, then steps the zoom. ApplyViewMatrix places the scope
 * from the position and heading that Update left behind, and ProjectToScreen sizes the pointer
 * circle from the same zoom state.
 */
#include "engine/renderer/SniperCam.h"

#include <algorithm>

#include "engine/ai/PlayerAsSniper.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/Entity.h"
#include "engine/core/MissionState.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/ModelInstance.h"
#include "engine/renderer/Renderer.h"
#include "engine/world/ProcessContext.h"
#include "platform/base/EnginePlatform.h"

namespace {

constexpr int32_t Units(int32_t whole) { return whole * kFixedOne; }

constexpr uint32_t kNoResource = cModelInstance::kNoModel;
constexpr uint16_t kStraightDown = 0xC000;
constexpr int32_t kStartLead = 4;  // the first aim point lies 4 x forward
// Half angles count 65536 to a full turn, so this is about 5 degrees an update: a half angle of
// 5461 reaches the zoomed 3641 in two updates, by way of 4551.
constexpr int32_t kZoomStep = 910;
// Zoomed aim moves at 0.4 of the speed.
constexpr int64_t kZoomedAimFactor = 819;
constexpr int32_t kZoomedAimShift = 11;

// The aim-point box of the box mission.
constexpr int32_t kBoxMinX = Units(1155);
constexpr int32_t kBoxMaxX = Units(1203);
constexpr int32_t kBoxMinY = Units(-370);
constexpr int32_t kBoxMaxY = Units(-330);
constexpr int32_t kQuadrantRange = Units(78);

// The scope hangs 2.0 below the camera, sized by the screen's shape (0.155).
constexpr int32_t kScopeDrop = Units(2);
constexpr int64_t kScopeScale = 635;

// The scope's own 256 x 192 screen: the pointer circle shrinks from 140 at
// 20 degrees to 90 at 30.
constexpr float kScopeScreenWidth = 256.0f;
constexpr float kScopeScreenHeight = 192.0f;
constexpr float kZoomedRadius = 140.0f;
constexpr float kRadiusSpan = 50.0f;
constexpr float kHalfFovSpan = 1820.0f;

}  // namespace

cSniperCam::cSniperCam(cEntity* shooter) : mScope(std::make_unique<cModelInstance>()) {
    SoundManager().SetCameraKind(1);
    SetTarget(shooter);
    RequestModel(kScopeModelId);
    cResourceManagerThread& manager = ResourceManager();
    if (manager.Resource(kScopeModelId) != nullptr) {
        // One reference for the camera, one that the instance gives back.
        manager.AddRef(kScopeModelId);
        manager.AddRef(kScopeModelId);
        mScope->SetModelId(kScopeModelId);
    } else {
        // Tells the destructor that no reference was taken, so it releases none.
        mScopeResourceId = kNoResource;
    }
    mScope->Attach(Renderer().MainChain().Children());

    if (shooter != nullptr) {
        const sFixedVector& t = shooter->GetPosition();
        const sShortVector f = shooter->GetForward();
        mPosition = {t.x + kStartLead * f.x, t.y + kStartLead * f.y, kScopeHeight};
    }
    mPitch = kStraightDown;
    SetHalfFov(kDefaultHalfFov);
    const uint32_t mission = MissionState().CurrentMissionId();
    mBoxMission = mission == kBoxMissionId ? 1 : 0;
    mQuadrantMission = mission == kQuadrantMissionId ? 1 : 0;
}

cSniperCam::~cSniperCam() {
    // The instance goes first, so the camera's reference still holds the model while the instance
    // gives back its own.
    mScope.reset();
    if (mScopeResourceId != kNoResource) ResourceManager().Release(mScopeResourceId);
}

sFixedVector cSniperCam::MoveAimPoint(const cEntity& shooter, const sProcessContext& context) const {
    int64_t speed = cPlayerAsSniper::AimSpeed();
    if (cPlayerAsSniper::IsZoomed()) speed = (speed * kZoomedAimFactor) >> kZoomedAimShift;
    // The control's angle is relative to the way the shooter faces. A sum of 0 moves the point
    // along +y, since sine feeds x and cosine feeds y.
    const int32_t direction = shooter.GetHeading() + context.aimAngle;
    return {mPosition.x + static_cast<int32_t>((speed * FixedSin(direction)) >> kFixedShift),
            mPosition.y + static_cast<int32_t>((speed * FixedCos(direction)) >> kFixedShift), mPosition.z};
}

// Pulls the point back along the line to the shooter when it lies too far out. With a range of 78
// and an offset of (60, 80) the distance is 100, and the offset becomes about (46.8, 62.4). For a
// range of 0 or more, the early return also keeps a zero distance away from the divisions.
void cSniperCam::KeepInRange(const sFixedVector& shooter) {
    const int64_t range = mQuadrantMission != 0 ? kQuadrantRange : GetWeaponInfo(kWeaponTypeSniperRifle).range;
    const int64_t dx = static_cast<int64_t>(mPosition.x) - shooter.x;
    const int64_t dy = static_cast<int64_t>(mPosition.y) - shooter.y;
    const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
    if (distance <= range) return;
    mPosition.x = shooter.x + static_cast<int32_t>(dx * range / distance);
    mPosition.y = shooter.y + static_cast<int32_t>(dy * range / distance);
}

void cSniperCam::Update(const sProcessContext& context) {
    const cEntity* shooter = GetTarget();
    if (shooter == nullptr) return;
    mPosition.z = kScopeHeight;
    const sFixedVector t = shooter->GetPosition();
    if (context.aim != 0) {
        const sFixedVector next = MoveAimPoint(*shooter, context);
        // The quadrant mission refuses a move only when the new point is outside x > 0, y < 0 and
        // also has a greater x and a smaller y than the shooter. From (-5, 5) a step to (-3, 2) is
        // dropped whole, while one to (-6, 2) passes.
        const bool allowed = mQuadrantMission == 0 || (next.y < 0 && next.x > 0) || next.x <= t.x || next.y >= t.y;
        if (allowed) mPosition = next;
    }
    if (mBoxMission != 0) {
        mPosition.x = std::clamp(mPosition.x, kBoxMinX, kBoxMaxX);
        mPosition.y = std::clamp(mPosition.y, kBoxMinY, kBoxMaxY);
    }
    mHeading = static_cast<uint16_t>(shooter->GetHeading());
    // Comes after the box clamp, so where the two limits disagree the range wins.
    KeepInRange(t);

    if (cPlayerAsSniper::IsZoomed()) {
        mCurrentHalfFov = static_cast<int16_t>(std::max(mCurrentHalfFov - kZoomStep, kZoomedHalfFov));
    } else {
        mCurrentHalfFov = static_cast<int16_t>(std::min(mCurrentHalfFov + kZoomStep, kDefaultHalfFov));
    }
    SetHalfFov(mCurrentHalfFov);
    cBaseCam::Update(context);
}

void cSniperCam::ApplyViewMatrix() {
    const uint32_t height = std::max<uint32_t>(GetScreenHeight(), 1);
    const auto scale = static_cast<int32_t>(static_cast<int64_t>(GetScreenWidth()) * kScopeScale / height);
    sFixedMatrix rotation;
    rotation.SetRotateZ(mHeading);
    sFixedMatrix placement;
    Scale(placement, rotation, scale);
    placement.t = {mPosition.x, mPosition.y, mPosition.z - kScopeDrop};
    mScope->SetNodeMatrix(placement, 0);
    cBaseCam::ApplyViewMatrix();
}

// Turns point, given around a centre of (0, 0), into a place on the scope's screen. Halfway
// through the zoom, at 4551, the radius is 140 - 50 * 910 / 1820 = 115, so (1, 0) lands at (243,
// 96).
bool cSniperCam::ProjectToScreen(const sScreenPoint& size, sScreenPoint& point, bool clamp) const {
    const float radius =
        kZoomedRadius - kRadiusSpan * static_cast<float>(mCurrentHalfFov - kZoomedHalfFov) / kHalfFovSpan;
    point.x = radius * point.x + kScopeScreenWidth / 2.0f;
    point.y = radius * point.y + kScopeScreenHeight / 2.0f;
    if (clamp) {
        // Keeps the whole of size on the screen, not just its centre. size must not exceed 256 x
        // 192, because std::clamp needs a lower bound no higher than the upper one.
        point.x = std::clamp(point.x, size.x / 2.0f, kScopeScreenWidth - size.x / 2.0f);
        point.y = std::clamp(point.y, size.y / 2.0f, kScopeScreenHeight - size.y / 2.0f);
        return true;
    }
    // The cast rounds toward zero, so -0.5 still counts as on screen, as do the far edges 256 and
    // 192.
    const auto wholeX = static_cast<int32_t>(point.x);
    const auto wholeY = static_cast<int32_t>(point.y);
    return wholeX >= 0 && wholeX <= static_cast<int32_t>(kScopeScreenWidth) && wholeY >= 0 &&
           wholeY <= static_cast<int32_t>(kScopeScreenHeight);
}
