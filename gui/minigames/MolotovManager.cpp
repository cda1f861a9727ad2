/*
 * Runs the molotov stations as a chain of script callbacks. CheckStations repeats on a timer,
 * selects a station near the player and puts a buy marker on it. When he walks in,
 * SetupForMiniGame, HandleBuy, Purchased and DoPurchase take him to the bench and start the game,
 * and Finished gives control back and resumes the checks. mStandPoint links the steps: zero means
 * that no station is selected. SetupForMiniGame, Purchased, DoPurchase and Finished each clear the
 * pending callbacks first, so that a leftover timer or area event does not run a step twice.
 */
#include "gui/minigames/MolotovManager.h"

#include "engine/core/MissionState.h"
#include "engine/core/WorldReports.h"
#include "engine/foundation/Seam.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/pda/Pda.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

// Lengths are fixed point with 12 fraction bits: 4096 is 1.0, so the buy radius of 3 units is
// 12288.
constexpr int32_t kUnit = 4096;
constexpr int32_t kStationMarkerKind = 4;
constexpr int32_t kBuyMarkerKind = 1;
constexpr int32_t kHiddenDisplay = 3;
constexpr int32_t kRadarDisplay = 1;
constexpr int32_t kGroundDisplay = 2;
constexpr int32_t kBuyRadius = 3 * kUnit;
constexpr int32_t kInsideTolerance = kUnit;
constexpr int32_t kPropReach = 5 * kUnit;
constexpr int32_t kPickupLift = 2 * kUnit;
constexpr int32_t kStandReach = kUnit;
// The camera: 15.0 along, 25.0 up from the stand point, turned by the
// station's heading, then 3.0 lower.
constexpr sFixedVector kCameraOffset{0, 15 * kUnit, 25 * kUnit};
constexpr int32_t kCameraDrop = 0x3000;
constexpr int32_t kCameraBlend = 30;

bool Same(const sFixedVector& a, const sFixedVector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// The zero vector can mean "no stand point" because no bench in kStations lies at the origin.
bool IsSet(const sFixedVector& point) { return !Same(point, sFixedVector{0, 0, 0}); }

// A square test on x and y that ignores z and excludes the edges: with a reach of 4096, a
// difference of 4095 on both axes is inside, and 4096 on either is outside.
bool Within(const sFixedVector& a, const sFixedVector& b, int32_t reach) {
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return dx > -reach && dx < reach && dy > -reach && dy < reach;
}

}  // namespace

cMolotovManager::cMolotovManager() {
    // A second manager (a test's) takes over; the first one's end leaves
    // the newer in place.
    sCurrent = this;
}

cMolotovManager::~cMolotovManager() {
    if (sCurrent == this) sCurrent = nullptr;
}

bool cMolotovManager::IsOpeningMissionRunning() {
    const iMissionState& missions = MissionState();
    return missions.IsMissionRunning() && missions.ActiveMissionId() == kOpeningMission;
}

void cMolotovManager::SetActive(bool on) {
    // While a game runs its callbacks are kept, since the one that leads to Finished is among
    // them.
    if (mMiniGameRunning == 0) ClearCallbacks();
    mActive = on ? 1 : 0;
    const bool opened = MissionState().IsMissionComplete(kOpeningMission) || IsOpeningMissionRunning();
    if (on && opened && mMiniGameRunning == 0) {
        mStandPoint = {};
        SetStationMarkers(true);
        mChecking = 1;
        SetState(MVK_SCRIPT_FN(cMolotovManager::CheckStations));
        return;
    }
    SetStationMarkers(false);
    ClearBuyMarker();
    mStandPoint = {};
    mChecking = 0;
}

void cMolotovManager::SetStationMarkers(bool show) {
    mMarkersShown = show ? 1 : 0;
    if (!show) {
        for (Marker& marker : mStationMarkers) {
            if (marker.IsValid()) marker.Clear();
        }
        return;
    }
    const bool missionRuns = IsOpeningMissionRunning();
    for (int32_t i = 0; i < kStationCount; ++i) {
        Marker& marker = mStationMarkers[static_cast<size_t>(i)];
        // A marker that is still valid is reused, so a repeated call only refreshes how it is
        // displayed. One that could not be made is tried again on the next call.
        if (!marker.IsValid()) marker = CreateMarkerAtPosition(kStations[static_cast<size_t>(i)].marker, kStationMarkerKind, 0);
        if (!marker.IsValid()) continue;
        // A hidden station keeps its marker and only changes its display. During the opening
        // mission no station but 0 may show.
        const bool closed = mStationClosed != 0 && i == mStationIndex;
        const bool hidden = closed || (i != 0 && missionRuns);
        if (hidden) {
            ConfigureMarker(marker, kRadarMarkerType, kHiddenDisplay, kUnit, 0);
        } else {
            ConfigureMarker(marker, kRadarMarkerType, kRadarDisplay, kUnit, 0);
            marker.ShowBlipIcon(kStationIcon);
        }
        marker.SetShowOnRadarEdge(i == 0 && missionRuns && mStationZero != 0);
    }
}

void cMolotovManager::SetStationZeroFlag(bool on) {
    mStationZero = on ? 1 : 0;
    if (on) SetStationMarkers(true);
}

// Adds a timer and clears nothing, so an enter-area callback set by an earlier check stays armed
// between checks.
void cMolotovManager::Recheck() { WaitFrames(kRecheckFrames, MakeCallback(MVK_SCRIPT_FN(cMolotovManager::CheckStations))); }

void cMolotovManager::ClearBuyMarker() {
    if (mBuyMarker.IsValid()) mBuyMarker.Clear();
    if (mDisplayPickup.IsValid()) mDisplayPickup.Remove();
    mDisplayPickup = Pickup{};
}

// Keeps mStandPoint and mStationIndex: CheckStations measures the player's distance from the
// first, and SetStationMarkers hides the marker of the second. The recheck timer is dropped with
// the other callbacks, so callers that want checking to go on call Recheck afterwards.
void cMolotovManager::CloseStation() {
    mStationClosed = 1;
    ClearCallbacks();
    ClearBuyMarker();
    SetStationMarkers(true);
}

void cMolotovManager::CheckStations() {
    const ScriptPlayer& player = GetScriptPlayer(0);
    const sFixedVector at = player.GetPosition();
    if (mStationClosed != 0) {
        if (Within(at, mStandPoint, kClosedReach)) {
            Recheck();
            return;
        }
        // The check goes on after reopening, so the same pass can select this station again:
        // kArmReach is about 56.0 units from the marker, kClosedReach about 51.4 from the bench.
        mStandPoint = {};
        mStationClosed = 0;
        SetStationMarkers(true);
    }
    bool selected = false;
    for (int32_t i = 0; i < kStationCount && !selected; ++i) {
        const sStation& station = kStations[static_cast<size_t>(i)];
        if (!Within(at, station.marker, kArmReach)) continue;
        // The station already armed is passed over, so that an overlapping
        // later one may be offered.
        if (Same(station.stand, mStandPoint) && mDeclined == 0) continue;
        mMiniGameParameter = station.parameter;
        mStandPoint = station.stand;
        mStationPosition = station.marker;
        mCameraHeading = station.cameraHeading;
        mStationIndex = i;
        selected = true;
    }
    if (!selected) {
        Recheck();
        return;
    }
    if (IsOpeningMissionRunning() && mStationIndex != 0) {
        // Forgetting the stand point keeps this station from counting as armed, so it can be
        // selected once the mission is over.
        mStandPoint = {};
        Recheck();
        return;
    }
    // The old enter-area callback belongs to the buy marker that is about to go, so both are
    // dropped before the new marker is made.
    ClearCallbacks();
    ClearBuyMarker();
    mBuyMarker = CreateMarkerAtPosition(mStationPosition, kBuyMarkerKind, 0);
    if (mBuyMarker.IsValid()) {
        mBuyMarker.SetShowOnRadarEdge(true);
        ConfigureMarker(mBuyMarker, kRadarMarkerType, kGroundDisplay, kUnit, 0);
        mBuyMarker.SetRadius(kBuyRadius);
    }
    mDisplayPickup = creation::CreateGenericPickup({mStationPosition.x, mStationPosition.y, mStationPosition.z + kPickupLift},
                                         kDisplayPickupKind, creation::kUnlimitedQuantity, 0);
    // From here on the loop above passes this station over, which keeps its marker from being
    // rebuilt at each check.
    mDeclined = 0;

    // A bench counts as usable only while a dynamic prop is found within 5 units of its marker;
    // otherwise the station closes.
    Area reach;
    reach.MakeRound(mStationPosition, kPropReach, 0, false);
    const bool propThere = search::FindDynamicPropInLocation(reach, true, true).IsValid();
    reach.Clear();
    if (!propThere) {
        CloseStation();
        Recheck();
        return;
    }
    // This is also the usual case after a game: the benches lie less than 2 units from their
    // markers, inside the 3-unit radius. With mDeclined set, the next check selects the station
    // again and repeats this test.
    if (mBuyMarker.IsValid() && mBuyMarker.ContainsEntity(player.GetEntity(), kInsideTolerance)) {
        // Standing in it already: offered again once he has stepped out.
        ClearBuyMarker();
        mDeclined = 1;
    } else if (mBuyMarker.IsValid()) {
        player.OnEnterArea(mBuyMarker, MakeCallback(MVK_SCRIPT_FN(cMolotovManager::SetupForMiniGame)));
    }
    Recheck();
}

void cMolotovManager::SetupForMiniGame() {
    ClearCallbacks();
    ClearBuyMarker();
    const ScriptPlayer& player = GetScriptPlayer(0);
    if (player.GetVehicle().IsValid()) {
        // Arriving in a vehicle counts as declined, so the marker comes back at a later check.
        mDeclined = 1;
        Recheck();
        return;
    }
    TakePlayerControl(0, 1);
    // Must follow TakePlayerControl, which can switch the PDA's input off.
    Pda().SetInputEnabled(true);
    if (iMolotovRestartOffer* offer = cSeam<iMolotovRestartOffer>::Find()) offer->Withdraw();
    player.GoToOnFoot(mStandPoint, 0);
    player.SetForceWalk(true);
    sFixedVector turned{};
    RotatePointAroundZ(kCameraOffset, mCameraHeading, turned);
    sFixedVector camera{mStandPoint.x + turned.x, mStandPoint.y + turned.y, mStandPoint.z + turned.z};
    SetStaticCamera(GetPlayer(1), camera, mStandPoint, kCameraBlend, 0);
    camera.z -= kCameraDrop;
    SetStaticCamera(GetPlayer(1), camera, mStandPoint, kCameraBlend, 0);
    // The player's heading is the camera's less 180: station 7 has 215, which gives 35.
    player.SetHeading(mCameraHeading - 180);
    SetState(MVK_SCRIPT_FN(cMolotovManager::HandleBuy));
}

// Arrival within 1 unit of the bench and a 90-frame limit both lead to Purchased, so a player who
// gets stuck on the way still reaches the game. Whichever comes first clears the other there.
void cMolotovManager::HandleBuy() {
    GetScriptPlayer(0).OnNearPoint(mStandPoint, kStandReach, MakeCallback(MVK_SCRIPT_FN(cMolotovManager::Purchased)));
    WaitFrames(kWalkFrames, MakeCallback(MVK_SCRIPT_FN(cMolotovManager::Purchased)));
}

void cMolotovManager::Purchased() {
    ClearCallbacks();
    GetScriptPlayer(0).SetIdle(0, false);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMolotovManager::DoPurchase)));
}

void cMolotovManager::DoPurchase() {
    ClearCallbacks();
    const ScriptPlayer& player = GetScriptPlayer(0);
    player.SetHeading(mCameraHeading - 180);
    mMiniGameRunning = 1;
    player.StartMolotovGame(MakeCallback(MVK_SCRIPT_FN(cMolotovManager::Finished)), mMiniGameParameter);
}

void cMolotovManager::Finished() {
    ClearCallbacks();
    RestorePlayerControl(1, 1);
    QueuePlayerCameraMode(GetPlayer(1), 1);
    // With no stand point, the station just used can be selected again by the check that follows.
    mStandPoint = {};
    mMiniGameRunning = 0;
    onFinished.Fire();
    SetState(MVK_SCRIPT_FN(cMolotovManager::CheckStations));
}

// The limit is just under 35 square units, a radius of about 5.9. A blast 3 units off on one axis
// and 5 on the other (34) closes the bench; one 4 and 5 off (41) does not.
void cMolotovManager::OnExplosion(const sExplosionReport& explosion) {
    if (mActive == 0 || !IsSet(mStandPoint) || explosion.kind != kBlastKind) return;
    // Summed in 64 bits: the squares of two axes overflow 32 bits.
    const int64_t dx = static_cast<int64_t>(explosion.position.x) - mStandPoint.x;
    const int64_t dy = static_cast<int64_t>(explosion.position.y) - mStandPoint.y;
    // Across the ground: the stand points carry no height.
    if (dx * dx + dy * dy > kBlastReachSquared) return;
    onExplosion.Fire();
    // A running game is ended here without passing through Finished, so control is restored and
    // the flag cleared on the spot.
    if (mMiniGameRunning != 0) {
        RestorePlayerControl(0, 1);
        EndPdaMiniGame();
        mMiniGameRunning = 0;
    }
    CloseStation();
    Recheck();
}
