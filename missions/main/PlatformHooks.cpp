#include "missions/main/PlatformHooks.h"

#include "engine/audio/SoundManager.h"

namespace {

bool gHasGameTicket = false;  // main thread only, like every hook

}  // namespace

void PauseGameForPlatform(bool pause) {
    if (pause) {
        SoundManager().PauseAudio();
    } else {
        SoundManager().ResumeAudio();
    }
}

void OnZentrikSetupGame(std::string_view) {}

void OnZentrikSignInCompleteGame() {}

void OnZentrikSignOutCompleteGame() {}

void OnZentrikStateChangedGame(bool pause) { PauseGameForPlatform(pause); }

void SetHasGameTicket(std::string_view ticket) { gHasGameTicket = !ticket.empty(); }

bool HasGameTicket() { return gHasGameTicket; }
