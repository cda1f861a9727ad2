// The shell's wiring of what the engine and the scripts ask of the HUD, the
// radar, the mail, the settings and the mini-game screens: each seam gets
// an answer, and the answers reach the screens themselves.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/HudCounters.h"
#include "engine/core/HudRequests.h"
#include "engine/core/MailDelivery.h"
#include "engine/core/RadarRequests.h"
#include "engine/peds/ControlSettings.h"
#include "gui/frontend/Settings.h"
#include "gui/hud/Hud.h"
#include "gui/hud/HudOverlay.h"
#include "gui/minigames/SequenceMovieText.h"
#include "gui/worldapps/EmailStore.h"
#include "script/runtime/HudBars.h"
#include "script/runtime/HudPanels.h"
#include "script/runtime/HudTextBoxes.h"
#include "script/runtime/MapDestinationRequest.h"
#include "script/runtime/MiniGameResults.h"
#include "script/runtime/MolotovStations.h"
#include "script/runtime/ScriptGpsRoute.h"
#include "script/runtime/ScriptMailbox.h"
#include "script/runtime/SequenceScreen.h"
#include "shell/GameWiring.h"

namespace {

// Calls WireGameLayers and then checks the seams in two steps: first that an implementation is
// registered for each one listed, then that a sample of them act on the same state as the screens.
// Both tests do the wiring themselves, so either can run alone. The state behind the seams is
// global, which is why the second test puts back each switch it changes.
TEST(ScreenWiringTest, EverySeamOfTheScreensGetsAnAnswer) {
    WireGameLayers();
    const struct {
        const char* seam;
        bool registered;
    } cases[] = {
        {"HUD overlay", cSeam<iHudOverlay>::IsRegistered()},
        {"HUD screen", cSeam<iHudScreen>::IsRegistered()},
        {"HUD counters", cSeam<iHudCounters>::IsRegistered()},
        {"control settings", cSeam<iControlSettings>::IsRegistered()},
        {"game radar", cSeam<iGameRadar>::IsRegistered()},
        {"mail delivery", cSeam<iMailDelivery>::IsRegistered()},
        {"script mailbox", cSeam<iScriptMailbox>::IsRegistered()},
        {"molotov stations", cSeam<iMolotovStations>::IsRegistered()},
        {"sequence screen", cSeam<iSequenceScreen>::IsRegistered()},
        {"sequence movie text", cSeam<iSequenceMovieText>::IsRegistered()},
        {"script GPS route", cSeam<iScriptGpsRoute>::IsRegistered()},
        {"HUD panels", cSeam<iHudPanels>::IsRegistered()},
        {"mini-game results", cSeam<iMiniGameResults>::IsRegistered()},
        {"HUD text boxes", cSeam<iHudTextBoxes>::IsRegistered()},
        {"HUD bars", cSeam<iHudBars>::IsRegistered()},
        {"map destination request", cSeam<iMapDestinationRequest>::IsRegistered()},
    };
    // EXPECT keeps the loop going, so one run names all the seams that lack an answer.
    for (const auto& c : cases) EXPECT_TRUE(c.registered) << c.seam;
}

TEST(ScreenWiringTest, TheAnswersReachTheScreensThemselves) {
    WireGameLayers();

    // Set through the seam and read from the overlay itself, then put back to 0 for later tests.
    HudOverlayRequests().SetLockMode(2);
    EXPECT_EQ(HudOverlay::LockMode(), 2u);
    HudOverlayRequests().SetLockMode(0);

    HudScreenRequests().SetFeatDisplayEnabled(false);
    EXPECT_FALSE(IsFeatDisplayEnabled());
    HudScreenRequests().SetFeatDisplayEnabled(true);
    // The marker flag goes the other way: it is raised on the HUD's side and must be seen through
    // the seam. Tilt steering below is checked in the same direction.
    SetHudMarkerFlag(true);
    EXPECT_TRUE(HudScreenRequests().IsMarkerFlagUp());
    SetHudMarkerFlag(false);

    SetTiltSteering(true);
    EXPECT_TRUE(ControlSettings().IsTiltSteeringOn());
    SetTiltSteering(false);

    // The store is shared and may already have counted hours, so the check is for one step more
    // than before and not for a fixed number.
    const uint32_t hours = GetEmailStore().HourlySteps();
    MailDelivery().OnHour();
    EXPECT_EQ(GetEmailStore().HourlySteps(), hours + 1);
    // Addresses are compared, so the mailbox has to hand out the store's own callback; an equal
    // copy would fail.
    EXPECT_EQ(ScriptMailbox().ReadCallback(), &GetEmailStore().ReadCallback());

    // No sequence screen is current: no subtitle is being revealed.
    EXPECT_FALSE(SequenceScreen().IsTextRevealing());
}

}  // namespace
