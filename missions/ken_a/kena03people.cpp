/*
 * Runs three small script processes of the mission: a dealer ped with its markers, a queue of
 * timed help texts, and a switch for the player's control state around the apartment. Each works
 * by entering a state that arms a timer or an event callback, and that callback enters the next
 * state. The dealer must be created before its markers are shown, and is let go either by the
 * cleanup, which may delete it, or by the walk away, which does not.
 */
#include "missions/ken_a/kena03people.h"

#include "missions/main/ContextHelp.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena03 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kMarkerPulse = 1;
constexpr int32_t kMarkerColour = 9;
constexpr int32_t kFirstBlipIcon = 23;
constexpr int32_t kSecondBlipIcon = 27;
constexpr int32_t kSecondRadarIcon = 29;
constexpr int32_t kSecondMarkerColour = 5;
constexpr int32_t kRouteLabel = 77;
constexpr uint32_t kFleeFlags = 0x20000000;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// Validity comes first, so an empty handle is never asked whether it is alive.
bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

// --- cMissionDealer ---------------------------------------------------------

void cMissionDealer::OnEnterState() {
    // A death runs Cleanup, which then finds the ped dead and only drops the handle and the
    // markers.
    if (IsAlive(ped)) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionDealer::Cleanup)));
}

void cMissionDealer::Create(int32_t dealIndex) {
    // The index also picks the entry of kDealPoints below, so a value out of range leaves the
    // dealer untouched.
    if (dealIndex < 0 || dealIndex >= kDealCount) return;
    index = dealIndex;
    if (index == 1) {
        ped = creation::CreatePed(1, 2, kFirstPlayer);
        ped.SetPalettes(5, 2);
    } else {
        ped = creation::CreatePed(7, 0, kFirstPlayer);
    }
    ped.SetAltAnimations(true);
    ped.SetPosition(kDealPoints[static_cast<size_t>(index)], 1);
    ped.SetHeading(0);
    facePlayer = 1;
    // Entered last, because CheckCops ends at once without a living ped.
    SetState(MVK_SCRIPT_FN(cMissionDealer::CheckCops));
}

void cMissionDealer::RemoveMarkers() {
    if (markerA.IsValid()) markerA.Clear();
    if (markerB.IsValid()) markerB.Clear();
}

// Hiding comes before the check for life, so markers and route also go when the ped is dead.
// Showing twice creates nothing new, as each marker is made only while its handle is invalid.
void cMissionDealer::ShowMarkers(bool show) {
    if (!show) {
        ClearGpsRoute(true);
        RemoveMarkers();
        return;
    }
    if (!IsAlive(ped)) return;
    if (!markerA.IsValid()) {
        markerA = CreateMarkerOnEntity(ped, kMarkerKind, kMarkerPulse);
        if (index == 1) {
            markerA.ShowBlipIcon(kSecondBlipIcon);
            ConfigureMarker(markerA, kMarkerColour, 1, kFixedOne, 0);
            markerA.SetIcon(kSecondRadarIcon, false);
            markerA.SetColour(kSecondMarkerColour, false);
            markerA.SetOptionFlag(false);
        } else {
            markerA.ShowBlipIcon(kFirstBlipIcon);
            ConfigureMarker(markerA, kMarkerColour, 1, kFixedOne, 0);
        }
    }
    // Only dealer 0 gets the second marker and the route here; dealer 1 gets its second marker
    // from AddSecondMarker.
    if (index == 0 && !markerB.IsValid()) {
        markerB = CreateMarkerOnEntity(ped, kMarkerKind, kMarkerPulse);
        ConfigureMarker(markerB, kMarkerColour, 2, kFixedOne, 0);
        SetGpsRouteToPoint(ped.GetPosition(), false, kRouteLabel, kMarkerColour);
    }
}

void cMissionDealer::AddSecondMarker() {
    // Turns back on the option that ShowMarkers switched off for dealer 1.
    if (markerA.IsValid()) markerA.SetOptionFlag(true);
    if (!markerB.IsValid()) {
        markerB = CreateMarkerOnEntity(ped, kMarkerKind, kMarkerPulse);
        ConfigureMarker(markerB, kMarkerColour, 2, kFixedOne, 0);
    }
}

void cMissionDealer::Cleanup() {
    // Dropped first, so that neither the turning timer nor the death callback runs on a ped being
    // given up.
    ClearCallbacks();
    ClearGpsRoute(true);
    RemoveMarkers();
    if (!ped.IsValid()) return;
    if (!ped.IsAlive()) {
        ped.Reset();
    } else if (ped.IsOnScreen() && IsAlive(Player())) {
        ped.FleeFrom(Player(), kFleeFlags);
        ped.Reset();
    } else {
        ped.Delete(0);
    }
}

void cMissionDealer::WalkAway() {
    ClearCallbacks();
    ClearGpsRoute(true);
    RemoveMarkers();
    if (!ped.IsValid()) return;
    if (ped.IsAlive()) {
        ped.SetForceWalk(true);
        ped.GoToOnFoot(kWalkAwayTarget, 0);
    }
    // The handle goes last, since the walk order above needs it.
    ped.Reset();
}

// Looks for no police: it turns the ped to the player while facePlayer is set and repeats every
// kCheckFrames. A dead ped arms no new wait, which ends the loop.
void cMissionDealer::CheckCops() {
    if (!IsAlive(ped)) return;
    if (facePlayer != 0) ped.TurnToFaceEntity(Player());
    WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cMissionDealer::SetStateToCheckCops)));
}

void cMissionDealer::SetStateToCheckCops() { SetState(MVK_SCRIPT_FN(cMissionDealer::CheckCops)); }

// --- cHelpTextManager -------------------------------------------------------

void cHelpTextManager::ShowAfter(int32_t frames) {
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cHelpTextManager::SetStatetoShowHelpText)));
}

void cHelpTextManager::SetStatetoShowHelpText() { SetState(MVK_SCRIPT_FN(cHelpTextManager::ShowHelpText)); }

void cHelpTextManager::ShowHelpText() {
    // A step outside the six has no shown flag to read or set: it would be
    // retried for ever, so it stops as a shown one does.
    if (step < 0 || step >= kSteps || shown[static_cast<size_t>(step)] != 0) {
        ClearCallbacks();
        return;
    }
    int32_t wait = kRetryFrames;
    // The step counts as shown only when ShowHelp accepts it; otherwise the same step is tried
    // again after kRetryFrames.
    if (!IsObjectiveTextType4() &&
        ContextHelp().ShowHelp(kTexts[static_cast<size_t>(step)], false, kShownFrames, true)) {
        shown[static_cast<size_t>(step)] = 1;
        if (step != kChainStep) return;
        // The chain step leads on to its successor by itself, after kChainFrames, unless that one
        // was already shown. The successor is not range checked here, so kChainStep + 1 must stay
        // below kSteps.
        step = kChainStep + 1;
        if (shown[static_cast<size_t>(step)] != 0) return;
        wait = kChainFrames;
    }
    WaitFrames(wait, MakeCallback(MVK_SCRIPT_FN(cHelpTextManager::SetStatetoShowHelpText)));
}

// --- cMissionIgnoreManager --------------------------------------------------

void cMissionIgnoreManager::StartIgnoreManager() {
    SetState(MVK_SCRIPT_FN(cMissionIgnoreManager::WaitUntilNearSafehouse));
}

// Also the state returned to on leaving the zone, so the control state toggles with each entry and
// exit.
void cMissionIgnoreManager::WaitUntilNearSafehouse() {
    Player().SetControlState(false, false);
    zone.SetCentreRadius(kApartmentPoint, kZoneRadius);
    Player().OnEnterArea(zone, MakeCallback(MVK_SCRIPT_FN(cMissionIgnoreManager::SetStateToNearSafehouse)));
}

void cMissionIgnoreManager::SetStateToNearSafehouse() { SetState(MVK_SCRIPT_FN(cMissionIgnoreManager::NearSafehouse)); }

void cMissionIgnoreManager::NearSafehouse() {
    Player().SetControlState(true, true);
    Player().OnLeaveArea(zone, MakeCallback(MVK_SCRIPT_FN(cMissionIgnoreManager::StartIgnoreManager)));
}

}  // namespace kena03
