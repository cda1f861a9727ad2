/*
 * Turns notices from the platform and the services library into a sound stop, a game pause and
 * flags that other code can query. A pause and its resume work as a pair: the pause records
 * whether it opened the PDA desktop, and the resume reads that record to decide whether to
 * unpause. Sound is switched before the world check, so it follows the notice even when there is
 * no game to pause.
 */
#include "missions/main/PlatformHooks.h"

#include "engine/audio/SoundManager.h"
#include "engine/core/Game.h"
#include "engine/peds/Player.h"
#include "gui/pda/Pda.h"
#include "missions/main/MainScript.h"
#include "script/runtime/OverlayManager.h"

namespace {

constexpr int32_t kHudApp = 16;
constexpr int32_t kDesktopApp = 0;

bool gHasGameTicket = false;  // main thread only, like every hook
bool gUserStored = false;
// The platform's pause opened the PDA desktop: the player resumes from it.
bool gPauseOpenedDesktop = false;

bool IsWorldRunning() {
    if (GetOverlayManager().SlotModule(0) != &gScriptMain) return false;
    return gScriptMain.IsRunning() && gScriptMain.IsWorldStarted();
}

}  // namespace

void PauseGameForPlatform(bool pause) {
    if (pause) {
        SoundManager().PauseAudio();
    } else {
        SoundManager().ResumeAudio();
    }
    if (!IsWorldRunning()) return;
    cGame& game = Game();
    if (pause) {
        // Leaving here keeps gPauseOpenedDesktop as it was. If a second pause notice cleared it,
        // the resume would unpause the game underneath the open desktop.
        if (game.IsPaused()) return;
        gPauseOpenedDesktop = false;
        game.SetPaused(true, true);
        const cPlayer* player = PlayerTable().Current();
        Gui::cPda& pda = Pda();
        // A missing player counts as one with unlocked input, so the desktop can still open.
        if ((player == nullptr || !player->IsInputLocked()) && pda.GetCurrentAppId() == kHudApp &&
            !pda.IsMenuOnly()) {
            pda.LoadApp(kDesktopApp);
            gPauseOpenedDesktop = true;
        }
        return;
    }
    if (game.IsPaused() && !gPauseOpenedDesktop) game.SetPaused(false, true);
}

bool DidPlatformPauseOpenDesktop() { return gPauseOpenedDesktop; }

void OnZentrikSetupGame(std::string_view userId) { gUserStored = !userId.empty(); }

void OnZentrikSignInCompleteGame() {}

void OnZentrikSignOutCompleteGame() {
    gUserStored = false;
    gHasGameTicket = false;
}

void OnZentrikStateChangedGame(bool pause) { PauseGameForPlatform(pause); }

void SetHasGameTicket(std::string_view ticket) { gHasGameTicket = !ticket.empty(); }

bool HasGameTicket() { return gHasGameTicket; }

bool IsZentrikSignedIn() { return gUserStored || gHasGameTicket; }
