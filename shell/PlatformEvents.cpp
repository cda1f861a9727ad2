/*
 * Hands each event to the registered observer, if there is one, before a pause or resume goes on
 * to the game.
 */
#include "shell/PlatformEvents.h"

#include "missions/main/PlatformHooks.h"

namespace {

PlatformEventObserver gObserver = nullptr;

}  // namespace

void SetPlatformEventObserver(PlatformEventObserver observer) { gObserver = observer; }

void OnPlatformEvent(int32_t event) {
    if (gObserver != nullptr) gObserver(event);
    if (event == kPlatformEventPause) {
        PauseGameForPlatform(true);
    } else if (event == kPlatformEventResume) {
        PauseGameForPlatform(false);
    }
}
