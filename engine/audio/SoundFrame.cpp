/*
 * Copies the state of the game, the screen, the player, the HUD, the save and the weather into one
 * record. GatherSoundFrame fills the general fields and leaves the player's part to GatherPlayer
 * when there is a current player. Fields that are not filled keep the defaults of sSoundFrame, so
 * a reader checks player, cameraValid and inVehicle before using what depends on them. The player
 * and the focus entity are kept as pointers, so the record must not outlive them.
 */
#include "engine/audio/SoundFrame.h"

#include <algorithm>

#include "engine/core/CurrentScreen.h"
#include "engine/core/EntityCast.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/HudRequests.h"
#include "engine/core/SaveGame.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Vehicle.h"

namespace {

// A mask works as a modulo because 16 is a power of two: frame 35 gives phase 3.
constexpr uint32_t kFramePhaseMask = 15;

// The frame passes the PDA's transition kind on as it is.
static_assert(sSoundFrame::kNoTransition == iCurrentScreen::kNoTransition);

void GatherPlayer(const cPlayer& player, sSoundFrame& frame) {
    frame.player = &player;
    frame.playerPosition = player.GetPosition();
    // Without a camera the matrix stays zero and cameraValid stays false, which makes the pan fall
    // back to the centre.
    if (const cBaseCam* camera = player.CamManager().GetCamera()) {
        frame.cameraValid = true;
        const auto rotation = camera->GetViewRotation();
        std::copy(rotation.begin(), rotation.end(), frame.cameraRotation.begin());
        frame.cameraTranslation = camera->GetViewTranslation();
        frame.cameraPosition = camera->GetPosition();
    }
    frame.inHelicopter = player.IsInHelicopter();
    frame.inputLocked = player.IsInputLocked();
    frame.missionAudio = player.MissionAudioWord();
    frame.missionAudioFlag = player.MissionAudioFlag();
    // Drops the 12 fraction bits: a state word of 8192 becomes 2.
    frame.stateWhole = player.StateWord() >> 12;
    if (const auto* vehicle = EntityCast<cVehicle>(player.GetVehicle())) {
        frame.inVehicle = true;
        frame.seatFlags = vehicle->Seats().Flags();
        frame.isDriver = vehicle->GetDriver() == &player;
        frame.vehicleModel = vehicle->GetModelIndex(false);
        frame.playerInWater = vehicle->IsInWater();
    }
    // Either the vehicle or the player being in water is enough, so the vehicle's answer from
    // above must not be overwritten.
    frame.playerInWater = frame.playerInWater || player.IsInWater();
    const cWanted& wanted = player.Wanted();
    frame.wantedCleared = wanted.State() == cWanted::kStateSuspended;
    frame.effectiveWantedLevel = wanted.GetEffectiveLevel();
}

}  // namespace

sSoundFrame GatherSoundFrame() {
    sSoundFrame frame;
    frame.gamePaused = Game().IsPaused();
    const iCurrentScreen& screen = CurrentScreen();
    frame.appId = screen.GetCurrentAppId();
    frame.nextAppId = screen.GetNextAppId();
    frame.appSwitching = screen.IsAppSwitching();
    frame.transitionKind = screen.GetTransitionKind();
    if (const cPlayer* player = PlayerTable().Current()) GatherPlayer(*player, frame);
    frame.takedownDisplayActive = HudOverlayRequests().TakedownAddsStar();
    frame.focusEntity = Game().GetFocusEntity();
    frame.radioStation = SavedRadioStation();
    frame.raining = TimeCycle().IsRaining();
    frame.framePhase = static_cast<uint8_t>(FrameCounter() & kFramePhaseMask);
    return frame;
}
