#include "missions/hes/hesc01bboat.h"

#include "engine/core/FrameCounters.h"
#include "missions/hes/hesc01escape.h"
#include "missions/hes/hesc01handles.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesc01 {

namespace {

constexpr int32_t kTolerance = 4096;
constexpr int32_t kFullHealth = 255;
// The camera's place behind and above the boat, and the look-at ahead of
// it, in boat lengths of the flat forward vector (4096 long).
constexpr int32_t kCamBehind = 8;
constexpr int32_t kCamHeight = 155648;
constexpr int32_t kLookAhead = 2;
// A boat pointing straight up or down has no flat forward: fixed offsets.
constexpr int32_t kUprightCamY = 32768;
constexpr int32_t kUprightLookY = -8192;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

// The part share / 4096 of the way from current to target, rounded down.
int32_t Toward(int32_t current, int32_t target, int32_t share) {
    return current + static_cast<int32_t>(((int64_t{target} - current) * share) >> 12);
}

sFixedVector Toward(const sFixedVector& current, const sFixedVector& target, int32_t share) {
    return {Toward(current.x, target.x, share), Toward(current.y, target.y, share),
            Toward(current.z, target.z, share)};
}

}  // namespace

// --- the boat -----------------------------------------------------------------------

cPlayerBoat::~cPlayerBoat() {
    if (Player().IsValid()) {
        Player().SetPlayerFlagA(false);
        Player().SetPlayerByteA(0);
    }
}

void cPlayerBoat::OnEnterState() {
    if (!IsAlive(boat)) return;
    boat.OnDeath(MakeCallback(MVK_SCRIPT_FN(cPlayerBoat::GLOBAL_BoatDead)));
    boat.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cPlayerBoat::GLOBAL_BoatDamaged)));
}

void cPlayerBoat::GLOBAL_BoatDead() {
    if (IsAlive(vedezo)) vedezo.SetHealth(0);
    if (IsAlive(Player())) Player().SetHealth(0);
}

void cPlayerBoat::GLOBAL_BoatDamaged() {
    if (damageBar.IsValid()) damageBar.SetValue(kFullHealth - boat.GetHealth(), true);
}

void cPlayerBoat::GOTODEST() {
    // The flow sets the index; one off the route has no node to drive to.
    if (nodeIndex < 0 || nodeIndex >= cVevarEscape::kRiverNodes) return;
    const sFixedVector& node = cVevarEscape::kRiver[static_cast<size_t>(nodeIndex)];
    boat.DriveToPositionRadius(node, kArriveRadius, true, false, kDriveFlags, kDriveSpeed, kDriveValue);
    area.MakeRound(node, kNodeRadius, 0, false);
    boat.OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cPlayerBoat::GOTODEST_ReachedNode)));
    if (boat.IsValid() && area.ContainsEntity(boat.GetEntity(), kTolerance)) GOTODEST_ReachedNode();
}

void cPlayerBoat::GOTODEST_ReachedNode() {
    ++nodeIndex;
    if (nodeIndex > cVevarEscape::kRiverNodes - 1) {
        boat.BringToStop(false);
        ClearCallbacks();
        checkpointHandle.Fire();
        return;
    }
    // Each node is told before the drive to the next: a boat already inside
    // the next circle reaches that one at once, and told afterwards the
    // flow would read the later index twice and never this one. A flow that
    // ends the chase in its report leaves the boat where it is.
    if (!checkpointHandle.FireAndCheckHolder()) return;
    SetState(MVK_SCRIPT_FN(cPlayerBoat::GOTODEST));
}

// --- the camera ---------------------------------------------------------------------

sBoatCamPoints StepBoatCamera(const sBoatCamPoints& from, const sFixedVector& boat, const sFixedVector& forward,
                              const sFixedVector& aimTarget, bool snap, bool aim) {
    sFixedVector flat{};
    NormaliseVector(flat, {forward.x, forward.y, 0});
    sFixedVector camera{};
    sFixedVector look{};
    if (flat.x == 0 && flat.y == 0) {
        camera = {boat.x, boat.y + kUprightCamY, boat.z + kCamHeight};
        look = {boat.x, boat.y + kUprightLookY, boat.z};
    } else {
        camera = {boat.x - kCamBehind * flat.x, boat.y - kCamBehind * flat.y, boat.z + kCamHeight};
        look = {boat.x + kLookAhead * flat.x, boat.y + kLookAhead * flat.y, boat.z};
    }
    const sFixedVector aimGoal = aim ? aimTarget : sFixedVector{};
    if (snap) return {look, camera, aimGoal};
    return {Toward(from.lookAt, look, kBoatCamFollowShare), Toward(from.position, camera, kBoatCamFollowShare),
            Toward(from.aimOffset, aimGoal, aim ? kBoatCamAimShare : kBoatCamFollowShare)};
}

void cPlayerBoatCam::UpdateBoatCamera(bool snap, bool aim) {
    // A boat gone (the chase over, a wreck removed) leaves the camera where
    // it was.
    if (!vehicle.IsValid()) return;
    const sFixedVector forward = Widen(vehicle.GetForwardVector());
    const sBoatCamPoints next =
        StepBoatCamera({lookAt, position, aimOffset}, vehicle.GetPosition(), forward, aimTarget, snap, aim);
    lookAt = next.lookAt;
    position = next.position;
    aimOffset = next.aimOffset;
    SetStaticCamera(GetPlayer(0), Add(position, aimOffset), Add(lookAt, aimOffset), snap ? kSnapBlend : 0, 0);
}

void cPlayerBoatCam::WAIT() { WaitFrames(kWaitFrames, MakeCallback(MVK_SCRIPT_FN(cPlayerBoatCam::WAIT_Delay))); }

void cPlayerBoatCam::WAIT_Delay() { SetState(MVK_SCRIPT_FN(cPlayerBoatCam::MONITOR)); }

void cPlayerBoatCam::MONITOR() {
    aimUntil = 0;
    Player().OnFiredWeapon(MakeCallback(MVK_SCRIPT_FN(cPlayerBoatCam::MONITOR_PlayerFiredWeapon)));
    MONITOR_Update();
}

void cPlayerBoatCam::MONITOR_Update() {
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cPlayerBoatCam::MONITOR_Update)));
    UpdateBoatCamera(false, Now() < aimUntil);
}

void cPlayerBoatCam::MONITOR_PlayerFiredWeapon() {
    aimUntil = Now() + kAimFrames;
    const sFixedVector ahead = Player().GetOffsetPosition({0, kAimReach, 0});
    const sFixedVector local = vehicle.WorldToLocal(ahead);
    aimTarget = {-local.x, local.y / -3, 0};
}

}  // namespace hesc01
