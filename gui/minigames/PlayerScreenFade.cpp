#include "gui/minigames/PlayerScreenFade.h"

#include "engine/peds/Player.h"
#include "engine/renderer/ScreenFade.h"
#include "gui/pda/Pda.h"

namespace {

constexpr int32_t kSecondFade = 1;
constexpr int32_t kFadeOutAction = 8;

}  // namespace

void FadeOutPlayerScreenFade(bool secondScreen, int32_t frames) {
    // Its callers run only while a game is loaded; without a player there
    // is no fade to lift. The first fade is the PDA's action's to lift.
    cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return;
    if (secondScreen) {
        player->ScreenFade(kSecondFade).FadeOut(frames, true, false);
        return;
    }
    const uint32_t number = static_cast<uint32_t>(player->PadIndex()) & 0xFFFFu;
    const uint32_t argument = (number << 16) | (static_cast<uint32_t>(frames) & 0xFFFFu);
    Pda().SetDeferredPlayerAction(kFadeOutAction, static_cast<int32_t>(argument));
}
