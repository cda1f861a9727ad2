/*
 * Runs a visit to the tattoo parlour as a chain of states: walk in, play the tattoo game, read its
 * score, pay while the player walks out, then save the results and end the mission. The small
 * event methods are callback targets that only switch state, so waits, the door and the game never
 * run the next step directly. Score, multiplier and medal are shared by the later states, with the
 * score reset before the game opens. Death, arrest and a game that won't open all lead to the same
 * final state, which gives back control and camera.
 */
#include "missions/rampages/TattooParlour.h"

#include <algorithm>

#include "engine/core/ProgressRecord.h"
#include "engine/core/RandomInt.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/Location.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/StatisticsCommands.h"

namespace tattooparlour {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kWalkInCameraMode = 1;
constexpr int32_t kFadeOutFrames = 1;
constexpr int32_t kFadeInFrames = 10;
constexpr int32_t kDesigns = 3;
constexpr int32_t kStyles = 10;
constexpr int32_t kGameOption = 1;
constexpr uint16_t kScoreTextLow = 1327;
constexpr uint16_t kScoreText = 1328;
constexpr uint16_t kCashText = 1329;
constexpr int32_t kScoreFont = 0;
constexpr int32_t kCashFont = 3;
// The lower edge of the score text, not its top: the text's height is subtracted, so a taller text
// grows upward and stays 16 above the cash line at 392.
constexpr int32_t kScoreBottom = 376;
constexpr int32_t kCashY = 392;
constexpr int32_t kCentreX = 512;
constexpr int32_t kTextWidth = 1024;
constexpr float kPayScale = 1.5f;
// The single value of the progress record that keeps the best score.
constexpr uint32_t kBestScoreValue = 27;

struct sTier {
    int32_t from;
    int32_t medal;
    int32_t multiplier;
};
// Must run from the highest score down, since PayFor takes the first row that fits. The last row
// starts at 0 and catches every score below 10.
constexpr std::array<sTier, 4> kTiers{{{20, 3, 4}, {15, 2, 3}, {10, 1, 2}, {0, 0, 1}}};

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

}  // namespace

// The multiplier applies to the whole score, not just the part above the limit: 14 pays 14 x 2 =
// 28 prices, while 15 pays 15 x 3 = 45.
sTattooPay PayFor(int32_t score) {
    for (const sTier& tier : kTiers) {
        if (score >= tier.from) return {tier.medal, tier.multiplier, score * kPrice * tier.multiplier};
    }
    // A negative score earns nothing.
    return {0, 1, 0};
}

// Scores of 0 and 1 share one text; the other starts at 2.
uint16_t PayTextFor(int32_t score) { return score < 2 ? kScoreTextLow : kScoreText; }

// Used for both directions. Begin must have chosen the parlour first, because the door's place and
// heading are read from it.
void cTattooParlour::WalkThroughDoor(int32_t direction, const sCallbackHandle& done) {
    door.ped = Player();
    door.finished = done;
    door.Create(parlour->door, parlour->doorHeading);
    door.StartWalkThrough(direction, true);
}

// Entering a state drops the callbacks, so the death and arrest watches are set again here. Once
// the ending has begun they are not, or a late death could run Finished twice.
void cTattooParlour::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (ending || !player.IsValid() || !player.IsAlive()) return;
    const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(tattooparlour::cTattooParlour::Event_PlayerLost));
    player.OnDeath(lost);
    player.OnBusted(lost);
}

void cTattooParlour::Event_PlayerLost() {
    if (!ending) SetState(MVK_SCRIPT_FN(tattooparlour::cTattooParlour::Finished));
}

void cTattooParlour::Begin() {
    // Both named end paths go to Finished, so an ending from outside also restores control and
    // camera.
    NameEndPaths(MVK_SCRIPT_FN(tattooparlour::cTattooParlour::Finished),
                 MVK_SCRIPT_FN(tattooparlour::cTattooParlour::Finished));
    LoadMissionText("TATTOO");
    TakePlayerControl(1, 0);
    Area circle;
    circle.SetCentreRadius(kParlourACentre, kParlourARadius);
    // Only the first parlour is tested; a player outside its circle is taken to be at the second.
    parlour = circle.ContainsEntity(Player().GetEntity(), kFixedOne) ? &kParlourA : &kParlourB;
    SetCameraTrackingEnabled(0);
    QueuePlayerCameraMode(GetPlayer(kPlayer), kWalkInCameraMode);
    const sCallbackHandle in = MakeCallback(MVK_SCRIPT_FN(tattooparlour::cTattooParlour::Event_InParlour));
    WalkThroughDoor(cDoorHandler::kEnter, in);
    // The door and the time limit share one callback, so a walk that never finishes can't hold up
    // the visit.
    WaitFrames(kWalkInLimit, in);
    OnEnterState();
}

void cTattooParlour::Event_InParlour() { SetState(MVK_SCRIPT_FN(tattooparlour::cTattooParlour::EndInSequence)); }

void cTattooParlour::Event_StartMiniGame() { SetState(MVK_SCRIPT_FN(tattooparlour::cTattooParlour::StartMiniGame)); }

void cTattooParlour::Event_MiniGameDone() { SetState(MVK_SCRIPT_FN(tattooparlour::cTattooParlour::EndMiniGame)); }

void cTattooParlour::Event_StartOutSeq() { SetState(MVK_SCRIPT_FN(tattooparlour::cTattooParlour::StartOutSeq)); }

void cTattooParlour::Event_Outside() { SetState(MVK_SCRIPT_FN(tattooparlour::cTattooParlour::Finished)); }

void cTattooParlour::EndInSequence() {
    // Entering the state dropped the timer; the door's call comes here
    // whichever was first.
    door.ClearCallbacks();
    price = kPrice;
    score = 0;
    FadeOutNow(GetPlayer(kPlayer), kFadeOutFrames, true, false);
    WaitFrames(kPauseFrames, MakeCallback(MVK_SCRIPT_FN(tattooparlour::cTattooParlour::Event_StartMiniGame)));
}

void cTattooParlour::StartMiniGame() {
    // PDA input is allowed for the game and shut off again in StartOutSeq.
    SetPdaInputAllowed(true);
    const int32_t design = RandomInt(0, kDesigns);
    const int32_t style = RandomInt(0, kStyles);
    const bool opened = Player().StartTattooGame(
        MakeCallback(MVK_SCRIPT_FN(tattooparlour::cTattooParlour::Event_MiniGameDone)), design, style, kGameOption);
    // A player the game cannot open for (lost meanwhile) leaves at once.
    if (!opened) SetState(MVK_SCRIPT_FN(tattooparlour::cTattooParlour::Finished));
}

void cTattooParlour::EndMiniGame() {
    score = GetTattooResult();
    WaitFrames(kPauseFrames, MakeCallback(MVK_SCRIPT_FN(tattooparlour::cTattooParlour::Event_StartOutSeq)));
}

void cTattooParlour::StartOutSeq() {
    SetPdaInputAllowed(false);
    ClearAllHelp();
    WalkThroughDoor(cDoorHandler::kLeave, MakeCallback(MVK_SCRIPT_FN(tattooparlour::cTattooParlour::Event_Outside)));
    // The money is paid while the player is still walking out, so being lost on the way does not
    // take it back.
    PayForTattoos();
}

void cTattooParlour::PayForTattoos() {
    const sTattooPay pay = PayFor(score);
    medal = pay.medal;
    multiplier = pay.multiplier;
    cash = score * price * multiplier;
    // Set before measuring, since height and width depend on the scale, and put back to 1 at the
    // end because other text shares it.
    SetTextScaleByDevice(kPayScale, kPayScale);
    const std::array<int32_t, 3> line{price, score, multiplier};
    const uint16_t scoreText = PayTextFor(score);
    const int32_t height = GetFormattedTextHeight(kScoreFont, scoreText, line);
    // If no text comes back the line is left out, but the money below is still paid.
    if (const uint16_t* text = FormatText(scoreText, line)) {
        const int32_t width = GetStringWidth(kScoreFont, text);
        ShowScriptText(text, kCentreX - width / 2, kScoreBottom - height, kScoreFont, kTextWidth, kPayFrames, true);
    }
    const std::array<int32_t, 1> earned{cash};
    if (const uint16_t* text = FormatText(kCashText, earned)) {
        const int32_t width = GetStringWidth(kCashFont, text);
        ShowScriptText(text, kCentreX - width / 2, kCashY, kCashFont, kTextWidth, kPayFrames, true);
    }
    Player().AddMoney(cash);
    AddActivityEarnings(cash);
    SetTextScale(1.0f);
}

void cTattooParlour::Finished() {
    // Set before anything else, so a death or arrest reported during the ending is ignored.
    ending = true;
    ClearCallbacks();
    door.Stop();
    const ScriptPlayer& player = Player();
    player.ClearTasks();
    player.SetCollisionMode(0);
    FadeInNow(GetPlayer(kPlayer), kFadeInFrames, true, false);
    RestorePlayerControl(1, 1);
    SetCameraTrackingEnabled(1);
    if (score > cProgressRecord::GetTattooResult()) {
        // The record keeps 16 bits, so the score is capped first; without that, 70000 would be
        // stored as 4464.
        cProgressRecord::SetSingleValue(kBestScoreValue, static_cast<uint16_t>(std::min(score, 0xFFFF)));
    }
    // Only a medal better than the held one ends the mission with true. Repeating the same medal
    // takes the other ending, though the pay has already been given.
    if (medal > GetActivityMedalLevel(kActivity)) {
        AwardActivityMedal(kActivity, medal);
        EndMission(true, 4, 0);
        return;
    }
    EndMission(false, 5, 0);
}

namespace {

cScriptModule<cTattooParlour, &cTattooParlour::Begin> gModule("CTattooParlour");

}  // namespace

Script& TattooParlourModule() { return gModule; }

}  // namespace tattooparlour

void RegisterTattooParlourModule() {
    RegisterOverlayModule(tattooparlour::kDescriptor, tattooparlour::TattooParlourModule());
}
