/*
 * Carries out script commands on a player's controls, HUD, camera and screen fades. A command that
 * takes a handle resolves it to a player first and changes nothing when there is none. New script
 * cameras go through Install, the fade commands through FadeTo, and the faded and fading tests
 * through TestFaders, so each shared rule sits in one place. BeginScriptCameraShot and
 * EndScriptCameraShot form a pair around a shot. The player's camera-follow byte is shared state:
 * a shot, the input lock and some camera commands clear it, and unlocking or RestoreGameCamera
 * sets it again.
 */
#include "script/runtime/CameraCommands.h"

#include "engine/core/HudRequests.h"
#include "engine/core/PdaSettings.h"
#include "engine/peds/Player.h"
#include "engine/renderer/CinematicCamTopDown.h"
#include "engine/renderer/DollyCam.h"
#include "engine/renderer/FollowBoatCam.h"
#include "engine/renderer/FollowCarCam2.h"
#include "engine/renderer/FollowPedCam.h"
#include "engine/renderer/LampostCam.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/renderer/SequenceCameras.h"
#include "engine/renderer/StaticCam.h"
#include "engine/renderer/ViewportManager.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SimpleMover.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/ScriptProcessBase.h"

namespace {

constexpr int32_t kShow = 1;
// The letterbox call's first argument and its "leave the amount" value.
constexpr int32_t kLetterboxIn = 1;
constexpr int32_t kLetterboxOut = 0;
constexpr int32_t kLetterboxKeepAmount = -1;
// Control states as (enabled, second flag).
constexpr uint8_t kShotControlFlag = 1;
constexpr uint8_t kGameControlFlag = 0;
constexpr int32_t kPedFollowDistance = 143360;  // 35 units
constexpr int32_t kLevelPerUnit = 4096;
constexpr int32_t kClearUnits = 16;
// Whole degrees from a script are multiplied by this for the engine, so 90 degrees becomes 16380.
constexpr int32_t kDegreeUnits = 182;
// The player's camera-follow byte: while 0 a follow camera on the player
// holds still.
constexpr uint8_t kFollowPlayer = 1;
constexpr uint8_t kHoldStill = 0;

enum eCameraType : int32_t {
    kBoatFollow = 2,
    kPedFollow = 3,
    kTopDown = 4,
    kLampPost = 5,
    kDolly = 6,
    kStuntJump = 7,
};

void ShowBothParts() {
    HudOverlayRequests().SetHealthBarMode(kShow);
    HudOverlayRequests().SetArmourBarMode(kShow);
}

// The engine's camera manager refuses a camera while the input is locked
// unless forced; a script shot locks the input first, so its cameras are
// always forced.
int32_t Install(cPlayer& player, cBaseCam* camera, int32_t blend) {
    // Without a new camera the current one stays, and the result is 1 all the same, so a script
    // cannot tell from it that nothing was installed.
    if (camera == nullptr) return 1;
    player.CamManager().SetCamera(&player, camera, blend, true);
    return 1;
}

cScreenFade& Fader(cPlayer& player, bool first) { return player.ScreenFade(first ? 0 : 1); }

// The engine fader names the cover's direction the other way round: its
// FadeIn covers the screen, its FadeOut clears it.
void CoverOver(cScreenFade& fader, int32_t frames, bool white) { fader.FadeIn(frames, !white, false); }
void ClearOver(cScreenFade& fader, int32_t frames) { fader.FadeOut(frames, true, false); }

// The five fade commands differ only in what they pass here. cover picks the direction, first and
// second pick the faders, and whiteFirst affects the first fader alone. The order is second, then
// first, while the fade tests take first, then second; swapped bools compile without complaint.
int32_t FadeTo(PlayerIndexHandle handle, int32_t frames, const sCallbackHandle* callback, bool second, bool first,
               bool cover, bool whiteFirst) {
    cPlayer* player = handle.Player();
    if (player == nullptr) return 1;
    if (first) {
        if (cover) {
            CoverOver(Fader(*player, true), frames, whiteFirst);
        } else {
            ClearOver(Fader(*player, true), frames);
        }
    }
    if (second) {
        if (cover) {
            CoverOver(Fader(*player, false), frames, false);
        } else {
            ClearOver(Fader(*player, false), frames);
        }
    }
    // The wait starts even when neither fader is selected, so the callback is still queued.
    // Without a player the function has already returned and no wait is made. A fade of 30 frames
    // waits 31.
    if (callback != nullptr) WaitFrames(frames + 1, *callback);
    return 1;
}

// True as soon as one selected fader passes the test. With first set and second clear only fader 0
// counts; with both clear, or without a player, the answer is false.
template <typename tTest>
bool TestFaders(PlayerIndexHandle handle, bool first, bool second, tTest test) {
    const cPlayer* player = handle.Player();
    if (player == nullptr) return false;
    if (first && test(player->ScreenFade(0))) return true;
    return second && test(player->ScreenFade(1));
}

}  // namespace

int32_t BeginScriptCameraShot(PlayerIndexHandle handle, bool widescreen, uint32_t hudPartMode) {
    cPlayer* player = handle.Player();
    if (player == nullptr) return 1;
    player->SetControlsEnabled(false, kShotControlFlag, false);
    PdaSettings().SetInputEnabled(false);
    // The cast gives null both when there is no vehicle and when the vehicle is not a
    // cSimpleMover, and then nothing is stopped.
    if (auto* vehicle = dynamic_cast<cSimpleMover*>(player->GetVehicle())) vehicle->SetVelocity({0, 0, 0});
    player->CamManager().SetLetterbox(widescreen ? kLetterboxIn : kLetterboxOut, kLetterboxKeepAmount);
    HudOverlayRequests().SetVisible(false);
    player->SetInputLocked(true);
    // While locked the overlay's update hides what the lock mode asks.
    HudOverlayRequests().SetLockMode(hudPartMode);
    player->SetCameraFollow(kHoldStill);
    ShowHudCounters(false);
    ShowHudBars(false);
    return 1;
}

int32_t EndScriptCameraShot(PlayerIndexHandle handle, int32_t distance, int32_t rebuild) {
    cPlayer* player = handle.Player();
    if (player == nullptr) return 1;
    // Unlocking has to come before FollowTarget: the camera manager refuses an unforced camera
    // while the input is locked, and the call below ends in false where RestoreGameCamera passes
    // true. This call also sets the camera-follow byte back to follow, and does so even when
    // rebuild is 0.
    SetPlayerInputLocked(handle, false, 0);
    player->SetControlsEnabled(true, kGameControlFlag, false);
    PdaSettings().SetInputEnabled(true);
    HudOverlayRequests().SetVisible(true);
    ShowHudCounters(true);
    ShowHudBars(true);
    ShowBothParts();
    // The follow camera takes over from the script's over distance frames.
    if (rebuild != 0) player->CamManager().FollowTarget(player, distance, false, 0, false, false);
    player->CamManager().SetLetterbox(kLetterboxOut, kLetterboxKeepAmount);
    return 1;
}

// Keeps the lock, the camera-follow byte and the overlay's lock mode in step. hudPartMode matters
// only when locking; unlocking sets the mode to 0 and asks for the health and armour bars again.
int32_t SetPlayerInputLocked(PlayerIndexHandle handle, bool locked, uint32_t hudPartMode) {
    cPlayer* player = handle.Player();
    if (player == nullptr) return 1;
    player->SetInputLocked(locked);
    player->SetCameraFollow(locked ? kHoldStill : kFollowPlayer);
    if (locked) {
        HudOverlayRequests().SetLockMode(hudPartMode);
        return 1;
    }
    HudOverlayRequests().SetLockMode(0);
    ShowBothParts();
    return 1;
}

bool IsPlayerInputLocked(PlayerIndexHandle handle) {
    const cPlayer* player = handle.Player();
    return player != nullptr && player->IsInputLocked();
}

int32_t SetWidescreen(PlayerIndexHandle handle, bool on, int32_t speed) {
    if (cPlayer* player = handle.Player()) {
        player->CamManager().SetLetterbox(on ? kLetterboxIn : kLetterboxOut, speed);
    }
    return 1;
}

int32_t EnableSplitScreen(uint8_t value) {
    ViewportManager().SetEnabled(value);
    return 1;
}

int32_t UnsplitScreen() {
    if (ViewportManager().GetEnabled() != 0) ViewportManager().StartWipe(cViewportManager::kWipeJoin);
    return 1;
}

// A camera at fixed points does not follow anything, so the fixed and the
// sequence cameras leave the camera-follow byte as the shot set it.
int32_t SetStaticCamera(PlayerIndexHandle handle, const sFixedVector& position, const sFixedVector& lookAt,
                        int32_t blend, int32_t /*smooth*/) {
    cPlayer* player = handle.Player();
    if (player == nullptr) return 1;
    return Install(*player, new cStaticCam(position, lookAt, false, 0, 0), blend);
}

int32_t SetStaticCameraOnEntity(PlayerIndexHandle handle, const sFixedVector& position, const Entity& target,
                                int32_t blend, int32_t /*smooth*/) {
    cPlayer* player = handle.Player();
    cEntity* entity = target.GetEntity();
    // Both must resolve before anything changes, so if either is null the follow byte and the
    // current camera stay as they were.
    if (player == nullptr || entity == nullptr) return 1;
    player->SetCameraFollow(kHoldStill);
    return Install(*player, new cStaticCam(position, *entity, false, 0, 0), blend);
}

// The engine's sequence cameras blend from the previous view to their own
// pose and then hold it, so the path point is where the camera stands and
// start the point it looks at; end has no use in them.
int32_t SetSequenceCamera(PlayerIndexHandle handle, const sFixedVector& path, const sFixedVector& start,
                          const sFixedVector& /*end*/, int32_t blend, int32_t kind) {
    cPlayer* player = handle.Player();
    if (player == nullptr) return 1;
    return Install(*player, MakeSequenceCamera(kind, path, start, false, 0, 0), blend);
}

// start and end are the camera's pitch and heading while the entity is
// not yet aimed at.
int32_t SetSequenceCameraOnEntity(PlayerIndexHandle handle, const sFixedVector& path, const Entity& target,
                                  int32_t blend, int32_t kind, int32_t start, int32_t end) {
    cPlayer* player = handle.Player();
    cEntity* entity = target.GetEntity();
    if (player == nullptr || entity == nullptr) return 1;
    return Install(*player, MakeSequenceCamera(kind, path, *entity, false, start, end), blend);
}

int32_t SetCameraTypeOnEntity(PlayerIndexHandle handle, int32_t type, const Entity& target, int32_t blend) {
    cPlayer* player = handle.Player();
    cEntity* entity = target.GetEntity();
    if (player == nullptr || entity == nullptr) return 1;
    cBaseCam* camera = nullptr;
    switch (type) {
        case kBoatFollow:
            camera = new cFollowBoatCam(entity);
            break;
        case kPedFollow:
            camera = new cFollowPedCam(entity, kPedFollowDistance);
            break;
        case kTopDown:
            camera = new cCinematicCamTopDown(*entity);
            break;
        case kLampPost:
            camera = new cLampostCam(*entity);
            break;
        case kDolly:
            camera = new cDollyCam(*entity);
            break;
        case kStuntJump:
            camera = new cUSJCam(*entity);
            break;
        // Every value without a case, 0 and 1 included, gives the car follow camera, so an unknown
        // type from a script does not fail.
        default:
            camera = new cFollowCarCam2(entity);
            break;
    }
    player->SetCameraFollow(kHoldStill);
    return Install(*player, camera, blend);
}

int32_t SetCameraTarget(PlayerIndexHandle handle, const Entity& target) {
    cEntity* entity = target.GetEntity();
    if (cPlayer* player = handle.Player(); player != nullptr && entity != nullptr) {
        player->CamManager().SetCameraTarget(entity);
    }
    return 1;
}

int32_t RestoreGameCamera(PlayerIndexHandle handle, int32_t distance, int32_t offset, int32_t heading,
                          int32_t mode) {
    cPlayer* player = handle.Player();
    if (player == nullptr) return 1;
    cPlayerCamManager& cameras = player->CamManager();
    const cBaseCam* old = cameras.GetCamera();
    // The zoom has to be read before FollowTarget puts in another camera. A manager that holds no
    // camera gives the default zoom instead.
    const int32_t zoom = old != nullptr ? old->GetZoom() : cBaseCam::kDefaultZoom;
    // The last argument is true so that the camera goes in even under a scene's own input lock. A
    // heading of 90 is passed on as 16380.
    cameras.FollowTarget(player, distance, offset != 0, heading * kDegreeUnits, mode != 0, true);
    player->SetCameraFollow(kFollowPlayer);
    // The camera is fetched again because old may no longer be the current one after FollowTarget.
    if (cBaseCam* camera = cameras.GetCamera()) camera->SetZoom(zoom);
    return 1;
}

int32_t SetCameraAngle(PlayerIndexHandle handle, int32_t degrees) {
    // For 30 degrees the manager gets 5460. This is half the field of view, so the whole view
    // spans 60 degrees.
    if (cPlayer* player = handle.Player()) player->CamManager().SetCameraHalfFov(degrees * kDegreeUnits);
    return 1;
}

// The manager has no switch of its own for being active: one without a
// camera has nothing to reset.
int32_t QueuePlayerCameraMode(PlayerIndexHandle handle, int32_t mode) {
    cPlayer* player = handle.Player();
    if (player != nullptr && player->CamManager().GetCamera() != nullptr) player->CamManager().QueueViewReset(mode);
    return 1;
}

int32_t ShakeCamera(PlayerIndexHandle handle, int32_t amplitude, int32_t decay) {
    if (cPlayer* player = handle.Player()) player->CamManager().ShakeCamera(amplitude, decay);
    return 1;
}

sFixedVector GetCameraPosition(PlayerIndexHandle handle) {
    const cPlayer* player = handle.Player();
    // A missing player and a player without a camera end in the same null, so the caller gets the
    // origin for both and cannot tell that from a camera standing there.
    const cBaseCam* camera = player != nullptr ? player->CamManager().GetCamera() : nullptr;
    return camera != nullptr ? camera->GetPosition() : sFixedVector{0, 0, 0};
}

sFixedVector GetCameraBackVector(PlayerIndexHandle handle) {
    const cPlayer* player = handle.Player();
    const cBaseCam* camera = player != nullptr ? player->CamManager().GetCamera() : nullptr;
    // The camera looks along the negated back axis, so its forward vector
    // negated is the back axis itself.
    return camera != nullptr ? camera->GetBackAxis() : sFixedVector{0, 0, 0};
}

int32_t FadeOut(PlayerIndexHandle handle, int32_t frames, const sCallbackHandle& callback, bool second,
                bool first) {
    return FadeTo(handle, frames, &callback, second, first, true, false);
}

// With no callback no wait is made, so a script that needs to know when the cover is complete has
// to ask IsFading or IsFadedOut.
int32_t FadeOutNow(PlayerIndexHandle handle, int32_t frames, bool second, bool first) {
    return FadeTo(handle, frames, nullptr, second, first, true, false);
}

int32_t FadeOutToWhite(PlayerIndexHandle handle, int32_t frames, const sCallbackHandle& callback, bool second,
                       bool first) {
    return FadeTo(handle, frames, &callback, second, first, true, true);
}

int32_t FadeIn(PlayerIndexHandle handle, int32_t frames, const sCallbackHandle& callback, bool second,
               bool first) {
    return FadeTo(handle, frames, &callback, second, first, false, false);
}

int32_t FadeInNow(PlayerIndexHandle handle, int32_t frames, bool second, bool first) {
    return FadeTo(handle, frames, nullptr, second, first, false, false);
}

int32_t GetFadeLevel(PlayerIndexHandle handle) {
    const cPlayer* player = handle.Player();
    if (player == nullptr) return kClearUnits;
    // The division drops the remainder, so a level below 4096 still reads as 16, and the result
    // reaches 0 only at 65536. A level of 32768 is 8 units, which gives 16 - 8 = 8.
    return kClearUnits - static_cast<int32_t>(player->ScreenFade(0).Level()) / kLevelPerUnit;
}

bool IsFadedOut(PlayerIndexHandle handle, bool first, bool second) {
    return TestFaders(handle, first, second, [](const cScreenFade& fade) { return fade.IsCovering(); });
}

bool IsFading(PlayerIndexHandle handle, bool first, bool second) {
    return TestFaders(handle, first, second, [](const cScreenFade& fade) { return fade.IsActive(); });
}

// The result is not a success flag: 0 means the hold was cleared, and 1 means there was no player
// or no camera to clear it on.
int32_t ClearCameraHold(PlayerIndexHandle handle) {
    cPlayer* player = handle.Player();
    cBaseCam* camera = player != nullptr ? player->CamManager().GetCamera() : nullptr;
    if (camera == nullptr) return 1;
    camera->SetHold(0);
    return 0;
}

int32_t SetCameraHoldFlag(PlayerIndexHandle handle, int32_t on) {
    cPlayer* player = handle.Player();
    if (player == nullptr) return 1;
    player->CamManager().SetHoldFlag(on != 0);
    return 0;
}

int32_t AlignCameraBehindPlayer(PlayerIndexHandle handle, int32_t count) {
    cPlayer* player = handle.Player();
    // The count is tested here because the loop alone would run nothing for a negative count and
    // still return 0, which tells the script that the steps were run.
    if (player == nullptr || count <= 0) return 1;
    // A step that runs the camera alone: it moves although tracking may be
    // off, and the override raises a follow camera's catch-up.
    const sProcessContext context = CameraStepContext();
    // All the steps run within this one call and share one context, so the catch-up is not spread
    // over later frames.
    for (int32_t step = 0; step < count; ++step) player->CatchUpCameraHeading(context);
    return 0;
}
