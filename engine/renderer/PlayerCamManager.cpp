/*
 * Keeps at most one camera for a player and feeds it each step. The maker methods choose a boat,
 * car or on-foot camera, and Install lets the new camera read the old one's state before the old
 * one is deleted. Requests such as a view reset or a letterbox change only set fields, which
 * Update consumes before it runs the camera, so they show in the same step. Drawing and projection
 * calls read the current camera and have a fixed answer or do nothing when there is none.
 */
#include "engine/renderer/PlayerCamManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/FollowBoatCam.h"
#include "engine/renderer/FollowCarCam2.h"
#include "engine/renderer/FollowPedCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/ScreenAnchors.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "platform/base/EnginePlatform.h"

namespace {


// The bars: one quad of the design space's width, drawn at the bottom and
// again 643 higher, past the top edge.
constexpr int16_t kLetterboxWidth = 1024;
constexpr int16_t kLetterboxHeight = 133;
// The upper bar spans 643 to 643 + 133 = 776, so it overlaps the 768 high design space by 8 units
// and leaves no gap at the top edge.
constexpr float kLetterboxTopOffset = 643.0f;
constexpr int32_t kLetterboxAnchor = 32;
constexpr int32_t kFormatPosition2d = 8;

// The 2D design space: 1024 wide at a height of 768, widened to the
// screen's sides as the HUD's view is.
constexpr double kDesignMiddleX = 512.0;
constexpr double kDesignMiddleY = 384.0;
constexpr int32_t kDesignWidth = 1024;
constexpr int32_t kDesignHeight = 768;

// Clamping comes first because converting a double outside the int32_t range is undefined, and
// points near the camera plane can project very far out. Rounding goes down, not towards zero:
// -0.5 becomes -1 and counts as off screen, where truncation would give 0.
int32_t ToDesignUnits(double value) {
    constexpr double kLimit = 1 << 30;
    return static_cast<int32_t>(std::floor(std::clamp(value, -kLimit, kLimit)));
}

bool IsVehicleType(const cEntity* entity) {
    return entity != nullptr && IsVehicleTypeId(entity->GetTypeId());
}

bool IsPedType(const cEntity* entity) { return entity != nullptr && IsPedTypeId(entity->GetTypeId()); }

// A refused change: the owner is a player whose input a script holds.
bool IsInputLocked(const cEntity* owner) {
    return owner != nullptr && IsPlayerInputLocked(owner->GetPlayerIndex());
}

cEntity* VehicleOf(cEntity* ped) { return ped != nullptr ? GetPedVehicle(*ped) : nullptr; }

}  // namespace

void cPlayerCamManager::Init() {
    mCamera.reset();
    mPendingViewReset = kNoViewReset;
    mLetterboxDirection = 0;
    mLetterboxAmount = 0.0f;
    mShakeEnabled = 1;
    mCinematicShot = 0;
}

// Bars caught halfway stay halfway: an amount of 0.4 is still drawn at 0.4 until SetLetterbox
// gives a new direction.
void cPlayerCamManager::Reset() {
    mCamera.reset();
    mLetterboxDirection = 0;
    mShakeEnabled = 1;
}

void cPlayerCamManager::CreateDefaultCamera(cEntity* owner) {
    // The old camera goes before the new one is made, so its pool slot can be reused. If creation
    // still fails, the player is left with no camera.
    mCamera.reset();
    auto* camera = new cFollowPedCam(owner, kFollowDistance);
    if (camera == nullptr) {
        Trace("CreateDefaultCamera: the camera pool is empty");
        return;
    }
    camera->SetHeightAndPitch(kDefaultHeight, kDefaultPitch);
    mCamera.reset(camera);
}

// --- per frame ---

void cPlayerCamManager::Update(const sProcessContext& context) {
    // Without a camera, or while a sequence camera runs, the request stays queued and is applied
    // in the first step that has an ordinary camera.
    if (mPendingViewReset != kNoViewReset && mCamera && !mCamera->IsSequenceCamera()) {
        mCamera->SetBlendFrames(0);
        if (mPendingViewReset == kViewResetTurnBack) {
            const int32_t offset = mCamera->GetHeadingOffset();
            const int32_t magnitude = offset < 0 ? -offset : offset;
            // With 65536 units to a turn, an offset of -4000 (about 22 degrees) turns back, while
            // 3000 (about 16 degrees) does nothing. The request is used up in both cases.
            if (magnitude > kAngle20) mCamera->ResetView(true, false, 0);
        } else if (mPendingViewReset == kViewResetSnap) {
            mCamera->ResetView(false, false, 0);
        }
        mPendingViewReset = kNoViewReset;
    }
    AdvanceLetterbox();
    if (mCamera) mCamera->Update(context);
}

// Sums of 0.1 in float miss 1.0 and 0.0 by a rounding error, which would
// add an eleventh frame; the slide ends on the frame that comes within half
// a step of its end, so it takes exactly 10 frames either way.
void cPlayerCamManager::AdvanceLetterbox() {
    if (mLetterboxDirection == 0) return;
    constexpr float kHalfStep = kLetterboxStep / 2.0f;
    mLetterboxAmount += static_cast<float>(mLetterboxDirection) * kLetterboxStep;
    // These two tests also bound the amount: sliding out from 0 gives -0.1 and ends at 0, sliding
    // in from 1 gives 1.1 and ends at 1. The first step in reaches 0.1, above the 0.05 limit, so
    // it is not taken for a finished slide out.
    if (mLetterboxAmount <= kHalfStep) {
        mLetterboxAmount = 0.0f;
        mLetterboxDirection = 0;
    } else if (mLetterboxAmount >= 1.0f - kHalfStep) {
        mLetterboxAmount = 1.0f;
        mLetterboxDirection = 0;
    }
}

void cPlayerCamManager::ApplyViewMatrix() {
    if (mCamera) mCamera->ApplyViewMatrix();
}

void cPlayerCamManager::PreRender() {
    if (mCamera) mCamera->PreRender();
}

// --- camera changes ---

cBaseCam* cPlayerCamManager::MakeCamera(bool inVehicle, cEntity* target, bool useHeading,
                                        int32_t heading) {
    cBaseCam* camera = nullptr;
    if (inVehicle) {
        // A target of the wrong type is replaced by null, but a camera is still made. The cast
        // below then yields null too, which selects the car camera.
        cEntity* vehicle = IsVehicleType(target) ? target : nullptr;
        const auto* asVehicle = dynamic_cast<const cVehicle*>(vehicle);
        if (asVehicle != nullptr && asVehicle->IsBoat()) {
            camera = new cFollowBoatCam(vehicle);
        } else {
            camera = new cFollowCarCam2(vehicle);
        }
    } else {
        camera = new cFollowPedCam(IsPedType(target) ? target : nullptr, kFollowDistance);
    }
    if (camera == nullptr) {
        Trace("MakeCamera: the camera pool is empty, the current camera stays");
        return nullptr;
    }
    // The heading is applied before the caller installs the camera, so a hand-over already blends
    // towards the requested direction.
    if (useHeading) camera->ResetView(false, true, heading);
    return camera;
}

cBaseCam* cPlayerCamManager::MakeCameraFor(cEntity* ped, bool useHeading, int32_t heading) {
    cEntity* vehicle = VehicleOf(ped);
    return vehicle != nullptr ? MakeCamera(true, vehicle, useHeading, heading)
                              : MakeCamera(false, ped, useHeading, heading);
}

// Takes ownership of the camera. The old camera must still exist while the new one reads from it,
// so the reset comes last, and both occupy memory for a moment. With no old camera there is
// nothing to blend from and blendFrames is ignored.
void cPlayerCamManager::Install(cBaseCam* camera, int32_t blendFrames) {
    if (mCamera) {
        camera->TakeOverFrom(*mCamera, blendFrames);
        camera->SetOccludedFrames(mCamera->GetOccludedFrames());
    }
    mCamera.reset(camera);
}

// Owns the camera from the call on: it is either installed or deleted here, so the caller must not
// use the pointer after a refusal.
void cPlayerCamManager::SetCamera(cEntity* owner, cBaseCam* camera, int32_t blendFrames,
                                  bool force) {
    if (camera == nullptr) return;
    if (IsInputLocked(owner) && !force) {
        delete camera;
        return;
    }
    Install(camera, blendFrames);
}

void cPlayerCamManager::FollowTarget(cEntity* ped, int32_t blendFrames, bool useHeading,
                                     int32_t heading, bool addPlayerHeading, bool force) {
    if (addPlayerHeading) {
        // The heading added is that of player 0, whichever ped is followed; the given heading then
        // acts as an offset from it.
        if (const cEntity* player = PlayerTable().Get(0)) heading += player->GetHeading();
    }
    cEntity* vehicle = VehicleOf(ped);
    // The sum may leave the signed 16-bit range, so it is wrapped for vehicles: 40000 becomes
    // -25536, the same direction on a 65536-unit turn.
    cBaseCam* camera = vehicle != nullptr
                           ? MakeCamera(true, vehicle, useHeading, static_cast<int16_t>(heading))
                           : MakeCamera(false, ped, useHeading, heading);
    // The input lock counts only when the ped is itself a player; a camera on another ped is not
    // held back by it. A refusal drops the pending view reset as well.
    if (ped != nullptr && IsPlayerTypeId(ped->GetTypeId()) && IsInputLocked(ped) && !force) {
        delete camera;
        mPendingViewReset = kNoViewReset;
        return;
    }
    if (camera == nullptr) return;
    Install(camera, blendFrames);
    mPendingViewReset = kNoViewReset;
}

void cPlayerCamManager::SwitchToVehicleCamera(cEntity* owner, cEntity* vehicle,
                                              int32_t blendFrames, bool useHeading,
                                              int32_t heading, bool force) {
    SetCamera(owner, MakeCamera(true, vehicle, useHeading, heading), blendFrames, force);
}

void cPlayerCamManager::SwitchToOnFootCamera(cEntity* owner, cEntity* ped, int32_t blendFrames,
                                             bool useHeading, int32_t heading, bool force) {
    SetCamera(owner, MakeCamera(false, ped, useHeading, heading), blendFrames, force);
}

// --- requests on the current camera ---

void cPlayerCamManager::QueueViewReset(int32_t mode) {
    // Shifts the mode past kNoViewReset: 0 is stored as 1 (snap) and 1 as 2 (turn back), while -1
    // gives 0 and withdraws a waiting request. A later request replaces an earlier one.
    mPendingViewReset = static_cast<uint8_t>(mode + 1);
}

void cPlayerCamManager::SetCameraTarget(cEntity* target) {
    if (mCamera) mCamera->SetTarget(target);
}

void cPlayerCamManager::SetCameraHalfFov(int32_t angle) {
    if (mCamera) mCamera->SetHalfFov(angle);
}

void cPlayerCamManager::ShakeCamera(int32_t amplitude, int32_t decay) {
    if (mShakeEnabled == 0 || !mCamera) return;
    mCamera->SetShake(amplitude, decay);
    // Amplitude 0 ends a shake, and the displacement it left is cleared at once.
    if (amplitude == 0) mCamera->ClearShakeOffset();
}

// --- letterbox ---

void cPlayerCamManager::SetLetterbox(int32_t in, int32_t immediate, int32_t /*unused*/) {
    mLetterboxDirection = in != 0 ? 1 : -1;
    // With in = 1, immediate = 0 restarts the slide from nothing and 1 shows full bars at once.
    // With -1 a slide can be reversed midway from its present amount.
    if (immediate != -1) mLetterboxAmount = immediate != 0 ? 1.0f : 0.0f;
}

void cPlayerCamManager::DrawLetterbox() const {
    if (!(mLetterboxAmount > 0.0f)) return;
    cGlInterface& gl = GetGlInterface();
    // The amount is used as opacity alone: the bars fade in and out at fixed positions.
    gl.SetColor(0.0f, 0.0f, 0.0f, mLetterboxAmount);
    gl.UnbindTexture();
    PushScreenAnchor(kLetterboxAnchor);
    gl.MatrixMode(kGlModelView);
    // Corners top-left, top-right, bottom-left, bottom-right; GL counts y up.
    const cGlVtx2dP bar[4] = {
        {0, kLetterboxHeight},
        {kLetterboxWidth, kLetterboxHeight},
        {0, 0},
        {kLetterboxWidth, 0},
    };
    for (const float offset : {0.0f, kLetterboxTopOffset}) {
        gl.LoadViewMatrixTranslated(0.0f, offset);
        gl.DrawQuadTEMP(bar, kFormatPosition2d, 0);
    }
    // Undoes the last offset, so that later drawing is not shifted up by 643; the pop pairs with
    // the push above.
    gl.LoadViewMatrixTranslated(0.0f, 0.0f);
    PopScreenAnchor();
}

bool cPlayerCamManager::WorldToScreen(const sFixedVector& point, int32_t& x, int32_t& y) const {
    if (!mCamera) {
        x = static_cast<int32_t>(kDesignMiddleX);
        y = static_cast<int32_t>(kDesignMiddleY);
        return false;
    }
    double across = 0.0;
    double down = 0.0;
    if (!mCamera->ProjectToView(point, across, down)) return false;
    // The world's passes are drawn through the pre-scale, which zooms them
    // about the middle of the screen; the HUD draws unzoomed in the design
    // space, which spans the screen's width with the extra at its sides.
    const double zoom = ComputeProjectionScale();
    const uint32_t height = GetScreenHeight();
    // With a virtual width of 1366, half is 171, so at zoom 1 an across of 1 lands on 512 + 683 =
    // 1195, the right side of the widened space, and a down of 1 lands on 768.
    const int32_t half = (VirtualWidthOf(GetScreenWidth(), height) - kDesignWidth) / 2;
    const double sx = kDesignMiddleX + across * zoom * (kDesignMiddleX + half);
    const double sy = kDesignMiddleY + down * zoom * kDesignMiddleY;
    x = ToDesignUnits(sx);
    y = ToDesignUnits(sy);
    // The HUD's own 1024 x 768: what shows in the extra at a wide screen's
    // sides counts as off, as the scripts' markers expect.
    return x >= 0 && x <= kDesignWidth && y >= 0 && y <= kDesignHeight;
}

sFixedVector cPlayerCamManager::GetViewAxis() const {
    if (!mCamera) return {0, kFixedOne, 0};
    // The camera looks along its negated back axis.
    const sFixedVector& back = mCamera->GetBackAxis();
    return {-back.x, -back.y, -back.z};
}

sFixedVector cPlayerCamManager::GetFallbackVector() const {
    const sFixedVector view = GetViewAxis();
    return {view.x, view.y, 0};
}

// The cast turns the upper half of the 16-bit circle negative: kDefaultPitch, 0xDAE4 or 56036,
// reads as -9500.
int16_t cPlayerCamManager::GetPitch() const {
    return mCamera ? static_cast<int16_t>(mCamera->GetPitch()) : int16_t{0};
}
