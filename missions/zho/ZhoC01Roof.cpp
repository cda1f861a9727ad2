/*
 * Holds three independent script processes for the roof fights. The camera process sets the player
 * up once, then keeps re-aiming a static camera for as long as its active flag is set. The safe
 * spot swaps between two states as the player crosses the edge of its box, each setting his
 * protection and waiting for the opposite crossing. The help process counts rocket shots and asks
 * for a hint when enough have been fired.
 */
#include "missions/zho/ZhoC01Roof.h"

#include "missions/main/ContextHelp.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhoc01 {

namespace {

constexpr int32_t kInsideTolerance = 4096;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

// --- the roof camera --------------------------------------------------------------

int32_t cCameraManager::CameraCoordinate(int32_t fromValue, int32_t toValue, int32_t divisorValue) {
    if (divisorValue == 0) return toValue;
    // Widened to 64 bits because the product leaves the 32-bit range once the span reaches 524288.
    // With the first roof's ends along x, the span is 92570, the quotient 4190 and the result
    // -4730335, slightly short of the far end.
    const int64_t span = static_cast<int64_t>(fromValue) - toValue;
    return static_cast<int32_t>(toValue + span * 4096 / divisorValue);
}

void cCameraManager::Compute() {
    cameraCoordinate = CameraCoordinate(from, to, divisor);
    // direction is -1 when the run goes towards larger coordinates, so subtracting puts the
    // look-at point further along the run. On the first roof that is -4730335 - 1 x 9408 =
    // -4739743.
    lookAtCoordinate = cameraCoordinate - direction * backDistance;
}

void cCameraManager::Start(const sFixedVector& fromPoint, const sFixedVector& toPoint, int32_t time) {
    SetExplosionSwitch(0);
    const ScriptPlayer& player = Player();
    player.SetViewRange(kSightRange);
    player.SetStatusFlag(true);
    player.SetFlagBit17(false);
    player.SetVehicleActionsAllowed(false);
    player.SetCameraSwitchEnabled(false);
    SetSoundManagerWord(kRoofSoundWord);
    if (fromPoint.x == toPoint.x) {
        xAxis = 0;
        direction = toPoint.y >= fromPoint.y ? -1 : 1;
        from = fromPoint.y;
        to = toPoint.y;
    } else {
        xAxis = 1;
        direction = toPoint.x >= fromPoint.x ? -1 : 1;
        from = fromPoint.x;
        to = toPoint.x;
    }
    Compute();
    active = 1;
    SetCameraHoldFlag(GetPlayer(0), 0);
    firstTime = time;
    SetState(MVK_SCRIPT_FN(cCameraManager::InitialCam));
}

void cCameraManager::InitialCam() { Update(firstTime); }

void cCameraManager::MidMissionCam() { Update(kReaimFrames); }

void cCameraManager::Update(int32_t time) {
    // Clearing active ends the loop: nothing is aimed and no further wait is set.
    if (active == 0) return;
    Compute();
    const sFixedVector at = Player().GetPosition();
    const sFixedVector camera = xAxis != 0 ? sFixedVector{cameraCoordinate, at.y, cameraHeight}
                                           : sFixedVector{at.x, cameraCoordinate, cameraHeight};
    const sFixedVector lookAt = xAxis != 0 ? sFixedVector{lookAtCoordinate, at.y, lookAtHeight}
                                           : sFixedVector{at.x, lookAtCoordinate, lookAtHeight};
    SetStaticCamera(GetPlayer(0), camera, lookAt, time, 0);
    WaitFrames(time, MakeCallback(MVK_SCRIPT_FN(cCameraManager::MidMissionCam)));
}

// --- the safe spot ----------------------------------------------------------------

void cPlayerSafeSpot::BuildArea() {
    if (box == nullptr) return;
    // These are half sizes, measured from the centre. On the first roof x runs from -4762132 to
    // -4741652, which gives a half of 10240 and a centre of -4751892.
    const sFixedVector half{(box->corner2.x - box->corner1.x) / 2, (box->corner2.y - box->corner1.y) / 2,
                            (box->corner2.z - box->corner1.z) / 2};
    const sFixedVector centre{box->corner1.x + half.x, box->corner1.y + half.y, box->corner1.z + half.z};
    safeArea.SetCentreSize(centre, half);
}

void cPlayerSafeSpot::Start(const sSafeBox& safeBox) {
    box = &safeBox;
    // Drops the crossing callback of an earlier box, so the same object can be started again for
    // another roof.
    ClearCallbacks();
    safeArea.Release();
    BuildArea();
    if (safeArea.ContainsEntity(Player().GetEntity(), kInsideTolerance)) {
        SetState(MVK_SCRIPT_FN(cPlayerSafeSpot::PlayerIsSafe));
    } else {
        SetState(MVK_SCRIPT_FN(cPlayerSafeSpot::PlayerNotSafe));
    }
}

// Both states call this before they set their crossing callback, so that it is tied to an area
// that exists. Callbacks from a vanished area are dropped before the box is built again.
void cPlayerSafeSpot::RebuildWhenGone() {
    if (safeArea.IsValid()) return;
    ClearCallbacks();
    BuildArea();
}

void cPlayerSafeSpot::PlayerIsSafe() {
    RebuildWhenGone();
    // The call sets all nine flags at once; the sixth is on in both states, so it does not depend
    // on the box.
    Player().SetProofs(true, true, true, false, false, true, false, false, false);
    Player().OnLeaveArea(safeArea, MakeCallback(MVK_SCRIPT_FN(cPlayerSafeSpot::Set_PlayerNotSafe)));
}

void cPlayerSafeSpot::PlayerNotSafe() {
    RebuildWhenGone();
    Player().SetProofs(false, false, false, false, false, true, false, false, false);
    Player().OnEnterArea(safeArea, MakeCallback(MVK_SCRIPT_FN(cPlayerSafeSpot::Set_PlayerIsSafe)));
}

void cPlayerSafeSpot::Set_PlayerIsSafe() { SetState(MVK_SCRIPT_FN(cPlayerSafeSpot::PlayerIsSafe)); }

void cPlayerSafeSpot::Set_PlayerNotSafe() { SetState(MVK_SCRIPT_FN(cPlayerSafeSpot::PlayerNotSafe)); }

// --- the lock-on help -------------------------------------------------------------

void cRocketLockOnHelp::OnEnterState() {
    Player().OnFiredWeapon(MakeCallback(MVK_SCRIPT_FN(cRocketLockOnHelp::CountWeapon)));
}

void cRocketLockOnHelp::CountWeapon() {
    const ScriptPlayer& player = Player();
    if (player.GetCurrentWeaponType() != kRocketSlot || player.GetWeaponInSlot(kRocketSlot) != kRocketWeapon) return;
    ++shotCount;
    WaitFrames(kAfterShotFrames, MakeCallback(MVK_SCRIPT_FN(cRocketLockOnHelp::Set_CheckIfHelpNeeded)));
}

void cRocketLockOnHelp::CheckIfHelpNeeded() {
    if (shotCount < kShotsPerHelp) {
        SetState(MVK_SCRIPT_FN(cRocketLockOnHelp::Begin));
        return;
    }
    const bool shown = HasContextHelp() && ContextHelp().ShowHelp(kHelpText, true, kHelpFrames, false,
                                                                  std::shared_ptr<cPersistentCallBack_Base>());
    if (shown) {
        // The count starts over only when the hint was really shown; a refused hint keeps the
        // count and is tried again after 2 frames.
        shotCount = 0;
        SetState(MVK_SCRIPT_FN(cRocketLockOnHelp::Begin));
        return;
    }
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cRocketLockOnHelp::Set_CheckIfHelpNeeded)));
}

void cRocketLockOnHelp::Set_CheckIfHelpNeeded() { SetState(MVK_SCRIPT_FN(cRocketLockOnHelp::CheckIfHelpNeeded)); }

// Has no work of its own: entering it lets OnEnterState listen for the next shot.
void cRocketLockOnHelp::Begin() {}

}  // namespace zhoc01
