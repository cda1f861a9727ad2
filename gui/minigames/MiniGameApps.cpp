/*
 * Answers questions about six mini-games by asking the PDA for its current app and casting it to
 * the game in question. Nothing is stored, so an answer holds only while that game is the current
 * app; otherwise it is 0, which a reader can't tell from a game that itself reports 0.
 */
#include "gui/minigames/MiniGameApps.h"

#include "gui/pda/Pda.h"
#include "script/runtime/PdaScriptCommands.h"

namespace Gui {

// The results interface has its own copies of the app ids; changing one on one side alone stops
// the build here.
static_assert(iMiniGameResults::kBombDisposalApp == cBombDisposalApp::kAppId);
static_assert(iMiniGameResults::kTattooingApp == cTattooingApp::kAppId);
static_assert(iMiniGameResults::kSmashElectronicLockApp == cSmashElectronicLockApp::kAppId);
static_assert(iMiniGameResults::kWinchingApp == cWinchingApp::kAppId);
static_assert(iMiniGameResults::kSafeCrackingApp == cSafeCrackingApp::kAppId);
static_assert(iMiniGameResults::kBombPlantingApp == cBombPlantingApp::kAppId);

namespace {

// The current app when it is the game asked about; null otherwise.
template <class tApp>
const tApp* CurrentGame() {
    // The cast turns both a null pointer and an app of another type into null, so callers need one
    // test.
    return dynamic_cast<const tApp*>(Pda().GetCurrentApp());
}

}  // namespace

uint8_t cMiniGameResultsAnswers::BombDisposalDone() const {
    const auto* app = CurrentGame<cBombDisposalApp>();
    return app != nullptr ? app->DoneByte() : 0;
}

int32_t cMiniGameResultsAnswers::TattooResult() const {
    const auto* app = CurrentGame<cTattooingApp>();
    return app != nullptr ? app->TattooResult() : 0;
}

uint8_t cMiniGameResultsAnswers::LockSmashDone() const {
    const auto* app = CurrentGame<cSmashElectronicLockApp>();
    return app != nullptr ? app->DoneByte() : 0;
}

int32_t cMiniGameResultsAnswers::WinchProgress() const {
    const auto* app = CurrentGame<cWinchingApp>();
    return app != nullptr ? app->Progress() : 0;
}

int32_t cMiniGameResultsAnswers::SafeCrackingState() const {
    const auto* app = CurrentGame<cSafeCrackingApp>();
    return app != nullptr ? app->GameState() : 0;
}

int32_t cMiniGameResultsAnswers::BombPlantingState() const {
    const auto* app = CurrentGame<cBombPlantingApp>();
    return app != nullptr ? app->GameState() : 0;
}

}  // namespace Gui
