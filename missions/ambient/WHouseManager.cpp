#include "missions/ambient/WHouseManager.h"

#include <cstdlib>

#include "missions/main/MissionDirector.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionRequests.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kPlayer = 0;

int64_t Off(int32_t a, int32_t b) { return std::llabs(static_cast<int64_t>(a) - b); }

// The player exists, is alive and is not being arrested: a player busted
// in the district (a story mission there failed by his arrest) would have
// the raid start under the arrest, which then takes him away from it.
bool PlayerInPlay() {
    const ScriptPlayer& player = GetScriptPlayer(kPlayer);
    return player.IsValid() && player.IsAlive() && !player.IsWastedOrBusted();
}

}  // namespace

bool cWHouseManager::IsInDistrict(const sFixedVector& point) {
    return Off(point.x, kCentre.x) < kEnterRange && Off(point.y, kCentre.y) < kEnterRange;
}

bool cWHouseManager::HasLeftDistrict(const sFixedVector& point) {
    // Either axis: a player far off along one axis alone must not keep the
    // raid in the mission slot, where it keeps the environment module out.
    return Off(point.x, kCentre.x) > kLeaveRange || Off(point.y, kCentre.y) > kLeaveRange;
}

void cWHouseManager::Init() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cWHouseManager::Init).name);
    if (!MissionDirector().IsMission951Complete()) {
        WaitFrames(kLockedFrames, MakeCallback(MVK_SCRIPT_FN(cWHouseManager::Init)));
        return;
    }
    // A running mission or side activity (the director's busy mark) keeps
    // the raid out.
    if (!IsMissionRunning() && PlayerInPlay() && IsInDistrict(GetScriptPlayer(kPlayer).GetPosition())) {
        MakeRoom();
        WaitFrames(kStartFrames, MakeCallback(MVK_SCRIPT_FN(cWHouseManager::DelayedStart)));
        return;
    }
    GiveBackEnvironment();
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cWHouseManager::Init)));
}

void cWHouseManager::MakeRoom() {
    if (IsOverlayRunning(MissionDirector().EnvironmentHandle())) mEnvironmentTaken = true;
    MissionRequests().ToggleEnvironmentOverlay(false);
}

void cWHouseManager::GiveBackEnvironment() {
    if (!mEnvironmentTaken) return;
    // Whoever holds the slot now (a mission launched meanwhile) owns the
    // environment module's return; the director reloads it after the
    // mission's refresh.
    mEnvironmentTaken = false;
    if (GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot) || IsMissionRunning()) return;
    if (MissionDirector().PendingId() != kNoMissionId) return;
    MissionRequests().ToggleEnvironmentOverlay(true);
}

void cWHouseManager::DelayedStart() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cWHouseManager::DelayedStart).name);
    if (GetOverlayManager().IsSlotUsed(OverlayManager::kMissionSlot)) {
        MakeRoom();
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cWHouseManager::DelayedStart)));
        return;
    }
    mJob = GetOverlayDescriptor(kJobDescriptor);
    if (!StartOverlay(mJob)) {
        // Refused (its stop still pending): try again as for a busy slot.
        mJob = nullptr;
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cWHouseManager::DelayedStart)));
        return;
    }
    // The first look at the player comes one period after the start, so
    // that a raid just loaded is not unloaded in the same frame.
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cWHouseManager::Update).name);
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cWHouseManager::Update)));
}

void cWHouseManager::Update() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cWHouseManager::Update).name);
    // A dead player keeps the raid as it is until he is alive again.
    if (PlayerInPlay() && HasLeftDistrict(GetScriptPlayer(kPlayer).GetPosition()) && !IsMissionRunning()) {
        StopJob();
        return;
    }
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cWHouseManager::Update)));
}

void cWHouseManager::StopJob() {
    ClearCallbacks();
    EnterState(MVK_SCRIPT_FN(cWHouseManager::StopJob).name);
    if (IsOverlayRunning(mJob)) {
        StopOverlay(mJob);
        ClearOverlayHandle(mJob);
        SetMissionBusy(false);
    }
    WaitFrames(kRestartFrames, MakeCallback(MVK_SCRIPT_FN(cWHouseManager::Init)));
}
