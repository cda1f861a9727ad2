#include "engine/ai/PlayerRespawnSequence.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "engine/core/CurrentScreen.h"
#include "engine/core/GameStats.h"
#include "engine/core/HudRequests.h"
#include "engine/core/MissionReplay.h"
#include "engine/core/MissionState.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/ScreenMessages.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/renderer/ArrestedCam.h"
#include "engine/renderer/DeathCam.h"
#include "engine/renderer/TimeCycle.h"

namespace {

std::array<sRespawnPointList, 2> gRespawnPoints;
uint8_t gRespawnDone = 0;

// Distances are compared on coordinates scaled by 410/4096, so that the
// squares of the map's distances stay within 32 bits.
constexpr int64_t kDistanceScale = 410;

int64_t ScaledDistanceSquared(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = ((int64_t{a.x} - b.x) * kDistanceScale) >> kFixedShift;
    const int64_t dy = ((int64_t{a.y} - b.y) * kDistanceScale) >> kFixedShift;
    const int64_t dz = ((int64_t{a.z} - b.z) * kDistanceScale) >> kFixedShift;
    return dx * dx + dy * dy + dz * dz;
}

constexpr int32_t kTickPerFrame = 2;
// Step 2 shows the message this long; step 6, and step 5 before the
// tutorial screen, wait this long.
constexpr int32_t kMessageTicks = 117;
constexpr int32_t kShortWaitTicks = 20;

constexpr int32_t kHudApp = 16;
constexpr int32_t kDeathOrArrestApp = 17;
constexpr int32_t kTutorialApp = 58;
// After this story mission the first death and the first arrest show the
// tutorial screen, until the progress flag of each says it was seen.
constexpr int32_t kTutorialMission = 945;
constexpr uint32_t kSeenDeathTutorial = 16;
constexpr uint32_t kSeenArrestTutorial = 15;

// The big message: font 5 for 125 frames, at once, objectives cleared.
constexpr int32_t kMessageFont = 5;
constexpr int32_t kMessageFrames = 125;
constexpr int32_t kFadeFrames = 12;
// The follow camera comes back behind the player.
constexpr int32_t kFollowHeading = 0x8000;

// What the player's respawn-stage byte says.
constexpr uint8_t kStageRespawned = 4;
constexpr uint8_t kStageBackToScreen = 2;
constexpr uint8_t kStageEnded = 1;

// Player flag bits 12 and 13, which the player's reset clears: the new
// life keeps them.
constexpr uint32_t kKeptSwitches = cPlayer::kFlagRegeneration | cPlayer::kFlagArmourBonus;

bool IsLocal(const cPlayer& player) { return PlayerTable().Current() == &player; }

void Advance(sRespawnSequence& sequence) {
    ++sequence.step;
    sequence.timer = 0;
}

void Start(int32_t playerIndex, int32_t kind) {
    cPlayer* player = PlayerTable().Get(playerIndex);
    if (player == nullptr) return;
    sRespawnSequence& sequence = player->RespawnSequence();
    if (sequence.IsRunning()) return;
    sequence.step = 0;
    sequence.timer = 0;
    sequence.replayReset = 0;
    sequence.kind = kind;
    if (IsLocal(*player)) {
        if (kind == sRespawnSequence::kKindBusted) {
            GameStats().AddBusted();
        } else {
            GameStats().AddWasted();
        }
        PdaSettings().SetInputEnabled(false);
    }
    player->SetControlsEnabled(false, 0, true);
}

// Step 1: the still camera on the player and the big message.
void ShowDeathOrArrest(cPlayer& player, sRespawnSequence& sequence) {
    const bool local = IsLocal(player);
    if (ReplayMgr().IsReplayMode()) sequence.replayReset = 1;
    if (local) HudOverlayRequests().SetVisible(false);
    player.SetInputLocked(true);
    const bool wasted = sequence.IsWasted();
    // The camera pool may be empty; the player's camera then stays.
    cBaseCam* camera = wasted ? static_cast<cBaseCam*>(new cDeathCam(player)) : new cArrestedCam(player);
    if (camera != nullptr) player.CamManager().SetCamera(&player, camera, 0, true);
    if (local) {
        const uint16_t message = wasted ? kWastedMessage : kBustedMessage;
        ScreenMessages().ShowBigMessageLine(message, kMessageFont, kMessageFrames, true, true);
    }
}

// The new life: the player at the place (turned to the heading, when one is
// given), his controls, input, camera and the switches his reset clears
// given back.
void BackInPlay(cPlayer& player, const sFixedVector& position, std::optional<int16_t> heading, bool keepWeapons) {
    const uint32_t switches = player.Flags() & kKeptSwitches;
    player.RespawnAt(position, keepWeapons);
    player.SetHealthRegeneration((switches & cPlayer::kFlagRegeneration) != 0);
    player.SetArmourBonus((switches & cPlayer::kFlagArmourBonus) != 0);
    player.SetEnabled(true);
    player.SetCollidable(true);
    player.SetInputLocked(false);
    if (heading.has_value()) player.SetHeading(*heading);
    player.CamManager().FollowTarget(&player, 0, true, kFollowHeading, true, true);
    player.SetRespawnFinished(false);
    player.SetControlsEnabled(true, 0, false);
    player.SetRespawnStage(kStageRespawned);
}

// Step 4: six hours on, the cost paid and the player placed at the nearest
// point of its list, or where it fell for a remote player.
void Respawn(cPlayer& player, const sRespawnSequence& sequence) {
    TimeCycle().AdvanceClock(sRespawnSequence::kRespawnHours);
    sFixedVector position = player.GetPosition();
    int16_t heading = 0;
    if (!sequence.IsRemote()) {
        ClearAroundPlayer(player.PadIndex());
        const bool busted = sequence.kind == sRespawnSequence::kKindBusted;
        const int32_t cost = busted ? sRespawnSequence::kArrestCost : sRespawnSequence::kHospitalCost;
        // The statistic counts only what the player could pay.
        const auto paid = static_cast<uint32_t>(std::clamp(player.Cash(), 0, cost));
        player.SubtractMoney(cost);
        if (busted) {
            GameStats().AddFeeFirstKind(paid);
        } else {
            GameStats().AddFeeSecondKind(paid);
        }
        FindNearestRespawnPoint(busted ? RESPAWN_POLICE_STATIONS : RESPAWN_HOSPITALS, player.GetPosition(),
                                position, heading);
    }
    gRespawnDone = 0;
    // An arrest takes the weapons; a death leaves them.
    BackInPlay(player, position, heading, sequence.IsWasted());
}

// The death or arrest was the replay's, and the replay is over: its end has
// given the real game back, with the player where the replay left him and
// its own screen on the way. The real game owes no respawn for it: no time
// passes, nothing is paid or taken, and the way back is the replay's.
void EndWithTheReplay(cPlayer& player, sRespawnSequence& sequence) {
    // A copy: the player's reset clears the position it would refer to.
    const sFixedVector at = player.GetPosition();
    BackInPlay(player, at, std::nullopt, true);
    gRespawnDone = 1;
    sequence.replayReset = 0;
    sequence.step = sRespawnSequence::kLastStep;
    sequence.timer = 0;
}

// The first death or arrest after the tutorial mission shows its screen.
bool IsTutorialDue(const sRespawnSequence& sequence) {
    const uint32_t seenFlag = sequence.IsWasted() ? kSeenDeathTutorial : kSeenArrestTutorial;
    return MissionState().IsMissionComplete(kTutorialMission) && !GetProgressFlag(seenFlag);
}

// Step 5: back to the HUD, or first to the tutorial screen.
void ReturnToScreen(cPlayer& player, sRespawnSequence& sequence, bool tutorialDue) {
    const bool local = IsLocal(player);
    if (sequence.skipToHud != 0) {
        if (local) CurrentScreen().OpenApp(kHudApp);
        sequence.step = sRespawnSequence::kLastStep;
        sequence.timer = 0;
        return;
    }
    // A switch under way into the death or arrest screen itself (its header
    // still waits to slide in when the screen came late, under the cover of
    // the respawn) does not hold the way back: that screen has done its part.
    const iCurrentScreen& screen = CurrentScreen();
    const bool switching = screen.IsAppSwitching() && screen.GetNextAppId() != kDeathOrArrestApp;
    if (local && !switching && screen.GetCurrentAppId() != kTutorialApp) {
        // The tutorial's pictures come with its app; it opens at once.
        CurrentScreen().OpenApp(tutorialDue ? kTutorialApp : kHudApp);
    }
    player.SetRespawnStage(kStageBackToScreen);
    Advance(sequence);
}

}  // namespace

sRespawnPointList& RespawnPoints(eRespawnList list) { return gRespawnPoints[list == RESPAWN_HOSPITALS ? 0 : 1]; }

bool AddRespawnPoint(eRespawnList list, const sFixedVector& position, int16_t heading) {
    sRespawnPointList& points = RespawnPoints(list);
    if (points.count >= sRespawnPointList::kMaxPoints) {
        Trace("AddRespawnPoint: list %d is full, point (%d, %d, %d) refused", static_cast<int>(list), position.x,
              position.y, position.z);
        return false;
    }
    points.points[points.count++] = {position, heading};
    return true;
}

void ClearRespawnPoints() {
    for (sRespawnPointList& points : gRespawnPoints) points.count = 0;
}

void FindNearestRespawnPoint(eRespawnList list, const sFixedVector& position, sFixedVector& out, int16_t& heading) {
    const sRespawnPointList& points = RespawnPoints(list);
    out = position;
    heading = 0;
    int64_t best = INT64_MAX;
    for (uint32_t i = 0; i < points.count; ++i) {
        const int64_t distance = ScaledDistanceSquared(points.points[i].position, position);
        if (distance >= best) continue;
        best = distance;
        out = points.points[i].position;
        heading = points.points[i].heading;
    }
}

void InitRespawnSequence(sRespawnSequence& sequence) {
    sequence.timer = sRespawnSequence::kIdle;
    sequence.skipToHud = 0;
}

void StartWasted(int32_t playerIndex) { Start(playerIndex, sRespawnSequence::kKindWasted); }

void StartBusted(int32_t playerIndex) { Start(playerIndex, sRespawnSequence::kKindBusted); }

void SetSkipToHud(bool skip) {
    if (cPlayer* player = PlayerTable().Current()) player->RespawnSequence().skipToHud = skip ? 1 : 0;
}

bool IsRespawnDone() { return gRespawnDone != 0; }

bool UpdateRespawnSequence(cPlayer& player) {
    sRespawnSequence& sequence = player.RespawnSequence();
    if (!sequence.IsRunning()) return false;
    sequence.timer += kTickPerFrame;
    // Between two rounds of a replay's sequence (its steps 0 and 1) the
    // replay may have ended.
    if (sequence.step <= 1 && sequence.replayReset != 0 && !ReplayMgr().IsReplayMode()) {
        EndWithTheReplay(player, sequence);
    }
    switch (sequence.step) {
        case 0:
            if (!sequence.IsRemote() && IsLocal(player)) {
                if (CurrentScreen().IsAppSwitching()) return true;
                if (CurrentScreen().GetCurrentAppId() != kDeathOrArrestApp) CurrentScreen().OpenApp(kDeathOrArrestApp);
            }
            Advance(sequence);
            break;
        case 1:
            ShowDeathOrArrest(player, sequence);
            Advance(sequence);
            break;
        case 2:
            if (sequence.timer <= kMessageTicks) {
                // The replay's end waits for the sequence.
                if (ReplayMgr().IsReplayMode()) ReplayMgr().EndOnDeathOrArrest();
                return true;
            }
            if (sequence.replayReset != 0) {
                // No respawn in the replay: the sequence starts over, still
                // the replay's, until the replay's end lets it go.
                sequence.step = 0;
                sequence.timer = 0;
            } else {
                Advance(sequence);
            }
            break;
        case sRespawnSequence::kRespawnStep:
            Respawn(player, sequence);
            Advance(sequence);
            break;
        case 5: {
            // Only the tutorial screen waits its short pause; otherwise the
            // way back starts on the frame after the respawn.
            const bool tutorialDue = IsTutorialDue(sequence);
            if (tutorialDue && sequence.timer <= kShortWaitTicks) return true;
            ReturnToScreen(player, sequence, tutorialDue);
            break;
        }
        case 6:
            if (sequence.timer <= kShortWaitTicks) return true;
            // Both faders clear towards the new life.
            player.ScreenFade(0).FadeOut(kFadeFrames, true, false);
            player.ScreenFade(1).FadeOut(kFadeFrames, true, false);
            Advance(sequence);
            break;
        case 7:
            gRespawnDone = 1;
            Advance(sequence);
            break;
        case sRespawnSequence::kLastStep:
            player.SetRespawnFinished(true);
            player.SetRespawnStage(kStageEnded);
            sequence.timer = sRespawnSequence::kIdle;
            return false;
        default:
            Advance(sequence);
            break;
    }
    return true;
}

void UpdateInVehicleState(cPlayer&) {}

void UpdateCameraTarget(cPlayer&) {}
