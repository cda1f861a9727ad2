#include "gui/frontend/DeathArrestApp.h"

#include "engine/peds/Player.h"

namespace Gui {

namespace {

// The fade the transition covered with.
constexpr int32_t kCoverFade = 1;

}  // namespace

void cDeathArrestApp::OnStart() {
    // The first step builds the screen under the cover and lets it be drawn
    // once; the cover lifts from the second, so no half-built frame shows.
    if (mStartSteps < 2) ++mStartSteps;
    if (mUncovered == 0 && mStartSteps >= 2) {
        mUncovered = 1;
        if (cPlayer* player = PlayerTable().Current()) {
            if (player->ScreenFade(kCoverFade).IsCovering() || player->ScreenFade(kCoverFade).IsActive()) {
                player->ScreenFade(kCoverFade).FadeOut(kUncoverFrames, true, false);
            }
        }
    }
    if (mUncovered != 0) cFrontendScreen::OnStart();
}

}  // namespace Gui
