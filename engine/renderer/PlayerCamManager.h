#pragma once
// A player's camera manager: it owns the player's current camera, chooses
// the camera kind for the player on foot and in each kind of vehicle,
// installs new cameras with a hand-over from the old one, applies queued
// view resets, runs the camera every frame, and owns the letterbox bars and
// the shake switch. Every camera change of a player goes through here.

#include <cstdint>
#include <memory>

#include "engine/renderer/BaseCam.h"

class cEntity;
struct sProcessContext;

class cPlayerCamManager {
public:
    // Pending view resets.
    static constexpr uint8_t kNoViewReset = 0;
    static constexpr uint8_t kViewResetSnap = 1;
    static constexpr uint8_t kViewResetTurnBack = 2;
    // ANGLE_20: a turn-back reset acts only when the camera is further off.
    static constexpr int32_t kAngle20 = 3641;

    static constexpr int32_t kFollowDistance = 143360;  // 35.0
    static constexpr int32_t kDefaultHeight = 102400;   // 25.0
    static constexpr uint16_t kDefaultPitch = 0xDAE4;   // -52.2 degrees

    static constexpr float kLetterboxStep = 0.1f;

    cPlayerCamManager() { Init(); }
    cPlayerCamManager(const cPlayerCamManager&) = delete;
    cPlayerCamManager& operator=(const cPlayerCamManager&) = delete;

    // A fresh manager: no camera, no pending reset, no bars, shake enabled.
    // A camera still held goes back to the pool.
    void Init();
    // Deletes the camera, stops the bars sliding and enables shake; the bar
    // amount and a pending view reset are kept.
    void Reset();

    // A follow camera behind the owner, without a hand-over.
    void CreateDefaultCamera(cEntity* owner);

    // Once per process step: pending view reset, letterbox slide, camera.
    void Update(const sProcessContext& context);
    void ApplyViewMatrix();
    void PreRender();

    // Installs a camera the caller built, taking it over from the current
    // one over blendFrames. Refused (the camera is deleted) while the
    // owner's input is locked, unless forced. Null keeps the current camera.
    void SetCamera(cEntity* owner, cBaseCam* camera, int32_t blendFrames, bool force);
    // Builds and installs the standard camera for the ped (its vehicle's
    // when it sits in one) and clears the pending view reset.
    void FollowTarget(cEntity* ped, int32_t blendFrames, bool useHeading, int32_t heading,
                      bool addPlayerHeading, bool force);
    void SwitchToVehicleCamera(cEntity* owner, cEntity* vehicle, int32_t blendFrames,
                               bool useHeading, int32_t heading, bool force);
    void SwitchToOnFootCamera(cEntity* owner, cEntity* ped, int32_t blendFrames, bool useHeading,
                              int32_t heading, bool force);
    // A new camera for the ped that the caller installs itself; null when
    // the camera pool is empty.
    cBaseCam* MakeCameraFor(cEntity* ped, bool useHeading, int32_t heading);

    // mode 0 snaps behind the target, 1 turns back when far off.
    void QueueViewReset(int32_t mode);
    void SetCameraTarget(cEntity* target);
    void SetCameraHalfFov(int32_t angle);
    // Amplitude and decay 4.12; ignored while shake is disabled.
    void ShakeCamera(int32_t amplitude, int32_t decay);
    void SetShakeEnabled(uint8_t enabled) { mShakeEnabled = enabled; }

    // Slides the bars in (in != 0) or out; immediate 1 or 0 first sets them
    // full or gone, -1 leaves the amount.
    void SetLetterbox(int32_t in, int32_t immediate, int32_t unused = 0);
    // The two bars over the 3D view, in the current colour state.
    void DrawLetterbox() const;

    cBaseCam* GetCamera() const { return mCamera.get(); }
    // Where the screen shows a world point, in the design units the HUD
    // draws in (1024 x 768, widened to the screen's sides); true when it
    // lies within 0..1024 and 0..768. Without a camera the middle and false;
    // a point behind the camera answers false and leaves x and y alone.
    bool WorldToScreen(const sFixedVector& point, int32_t& x, int32_t& y) const;
    // The unit direction (4.12) the current camera looks along; straight
    // ahead along +y without a camera.
    sFixedVector GetViewAxis() const;
    // Where a thing standing at the camera's target lies from the camera:
    // the view axis laid flat on the ground, unnormalised. Zero while the
    // camera looks straight up or down.
    sFixedVector GetFallbackVector() const;
    // The current camera's pitch as a signed angle (looking down is
    // negative); level without a camera.
    int16_t GetPitch() const;
    uint8_t GetPendingViewReset() const { return mPendingViewReset; }
    int8_t GetLetterboxDirection() const { return mLetterboxDirection; }
    float GetLetterboxAmount() const { return mLetterboxAmount; }
    bool IsShakeEnabled() const { return mShakeEnabled != 0; }
    uint8_t GetCinematicShotFlag() const { return mCinematicShot; }
    // The manager's hold flag, which scripts lower while they hold the
    // view on a static camera of their own; stored for them alone.
    void SetHoldFlag(bool on) { mHoldFlag = on ? 1 : 0; }
    bool GetHoldFlag() const { return mHoldFlag != 0; }

private:
    // Camera choice for a target in a vehicle or on foot; null (and a trace
    // line) when the camera pool is empty.
    cBaseCam* MakeCamera(bool inVehicle, cEntity* target, bool useHeading, int32_t heading);
    // The hand-over from the current camera to a non-null new one.
    void Install(cBaseCam* camera, int32_t blendFrames);
    void AdvanceLetterbox();

    // The fields of the manager, in the order the player object embeds them.
    std::unique_ptr<cBaseCam> mCamera;
    uint8_t mPendingViewReset = kNoViewReset;
    int8_t mLetterboxDirection = 0;
    float mLetterboxAmount = 0.0f;
    uint8_t mShakeEnabled = 1;
    // Nothing sets it; the music levels read it.
    uint8_t mCinematicShot = 0;
    uint8_t mHoldFlag = 1;
};
