#include "gui/frontend/DeathArrestApp.h"

#include "engine/peds/Player.h"

namespace Gui {

namespace {

// The fade the transition covered with.
constexpr int32_t kCoverFade = 1;

}  // namespace

void cDeathArrestApp::OnStart() {
    if (mUncovered == 0) {
        mUncovered = 1;
        if (cPlayer* player = PlayerTable().Current()) {
            if (player->ScreenFade(kCoverFade).IsCovering() || player->ScreenFade(kCoverFade).IsActive()) {
                player->ScreenFade(kCoverFade).FadeOut(kUncoverFrames, true, false);
            }
        }
    }
    cFrontendScreen::OnStart();
}

}  // namespace Gui
