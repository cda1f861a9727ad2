/*
 * Carries the mission's flow through its scenes, the road-block hints and Lionel's ride with
 * little more than handles and frame waits. The docks scene hands back control and picture as it
 * ends. The hint process alternates between printing and waiting until its last text. Lionel's
 * Create comes first, because ParkAtDocks builds the second bike from the model requested there.
 */
#include "missions/bik_b/bikb04least.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/bik_b/bikb04base.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PlayerIndexHandle.h"

namespace bikb04 {

namespace {

constexpr sFixedVector kLionelStart = Point(244.29, 383.92, 0.00);
constexpr int32_t kLionelStartHeading = 90;
constexpr sFixedVector kLionelParked = Point(165.76, 833.45, 0.00);
constexpr int32_t kLionelParkedHeading = 350;
constexpr int32_t kLionelType = 6;
constexpr int32_t kLionelVariant = 7;
constexpr int32_t kBikeColour = 3;
constexpr int32_t kLionelSpeed = 25;

}  // namespace

// --- cMidtroDocks -------------------------------------------------------------

void cMidtroDocks::End() {
    // Each is given back only if it was really taken, so the scene can also end normally when no
    // skip led to it.
    if (IsPlayerControlTaken()) RestorePlayerControl(0, 0);
    if (IsMainDisplayFadedOut()) FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, sCallbackHandle(), true, true);
}

// --- cMissionRoadBlockText ----------------------------------------------------

void cMissionRoadBlockText::DisplayText() {
    if (count >= 0 && count < kTexts) {
        PrintObjective(static_cast<uint16_t>(kFirstText + count), kTextFrames, true, true);
    }
    // Counts 0 to 2 print 1327 to 1329 and go on to the timer. Count 3 prints 1330 and stops here
    // without counting further, as StopTextTimer sets no new wait.
    if (count > 2) {
        SetState(MVK_SCRIPT_FN(cMissionRoadBlockText::StopTextTimer));
        return;
    }
    ++count;
    SetState(MVK_SCRIPT_FN(cMissionRoadBlockText::StartTextTimer));
}

void cMissionRoadBlockText::StartTextTimer() {
    // A text is asked to stay for 150 of these 260 frames, leaving about 110 without a hint before
    // the next.
    WaitFrames(kIntervalFrames, MakeCallback(MVK_SCRIPT_FN(cMissionRoadBlockText::DisplayText)));
}

// --- cMissionLionelOnBike -----------------------------------------------------

void cMissionLionelOnBike::Create(const ModelRequest& request) {
    // The process holds its own request, made from the caller's index, and uses it again in
    // ParkAtDocks.
    model.Request(request.GetIndex());
    bike = creation::CreateVehicle(model, kFirstPlayer, 1, 0);
    bike.SetPosition(kLionelStart, 0, 1);
    bike.SetHeading(kLionelStartHeading);
    bike.SetColour(kBikeColour);
    lionel = creation::CreatePedInVehicle(kLionelType, bike, 0, kFirstPlayer, kLionelVariant);
    lionel.SetCashDrop(0);
    bike.SetDriveSpeed(kLionelSpeed);
    bike.SetBikeRiderFallsOff(false);
}

void cMissionLionelOnBike::FollowRoute() {
    // The wait keeps arrival from firing inside the caller's own call.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionLionelOnBike::Arrive)));
}

void cMissionLionelOnBike::Arrive() {
    ClearCallbacks();
    if (IsUp(bike)) bike.BringToStop(false);
    // Fires even when the bike is gone or wrecked, so the mission does not hang waiting for him.
    arrival.Fire();
}

void cMissionLionelOnBike::AddBlip() {
    if (blip.IsValid() || !IsUp(lionel)) return;
    blip = CreateMarkerOnEntity(lionel, kBlipKind, kBlipPulse);
    ConfigureMarker(blip, kFriendBlip, 0, kFixedOne, 0);
}

void cMissionLionelOnBike::RemoveBlip() { blip.Clear(); }

void cMissionLionelOnBike::ParkAtDocks() {
    ClearCallbacks();
    // The marker sits on Lionel, so it is cleared before he is deleted.
    RemoveBlip();
    if (lionel.IsValid()) lionel.Delete(0);
    if (bike.IsValid()) bike.Delete(0);
    // A fresh bike without a rider replaces the old one, whatever state that was in; the lionel
    // handle is not filled again here.
    bike = creation::CreateVehicle(model, kFirstPlayer, 1, 0);
    bike.SetPosition(kLionelParked);
    bike.SetHeading(kLionelParkedHeading);
    bike.SetColour(kBikeColour);
    bike.SetMoverBit0Inverse(1);
}

}  // namespace bikb04
