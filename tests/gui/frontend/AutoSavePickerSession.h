#pragma once
// The auto-save slot picker on the sample game: the record as a fresh
// launch has it, and the picker's way out to the HUD through the world
// start's fade.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/SaveGame.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/peds/Player.h"
#include "engine/renderer/ScreenFade.h"
#include "gui/map/Radar.h"
#include "gui/pda/Pda.h"
#include "tests/gui/frontend/MenuScreenSession.h"

inline constexpr uint32_t kAutoSaveBits = savegame::kSettingAutoSaveOn | savegame::kSettingAutoSaveSlot;

// The record at new-game defaults with autoload pending, as at launch.
inline void FreshLaunchRecord() {
    SaveGameMgr().ResetToNewGame(false);
    SaveGameMgr().SetAutoloadPending(true);
}

class cAutoSavePickerSession : public cMenuScreenSession {
protected:
    using cPda = Gui::cPda;

    // The auto-save slot picker's way out: the HUD is asked for and comes
    // back under a white cover; the world start that follows the picker
    // fades the screen in, and then the HUD runs. False when the HUD was
    // not asked for or never ran.
    bool BackToTheHudThroughTheWorldStartFade() {
        if (Pda().RequestedAppId() != cPda::kHudAppId) return false;
        for (int32_t frame = 0; frame < kFrameLimit; ++frame) {
            if (Pda().GetCurrentAppId() == cPda::kHudAppId && Pda().Transition() == nullptr) break;
            mShell.RunFrames(1);
        }
        cPlayer* player = PlayerTable().Get(0);
        if (player == nullptr || Pda().Transition() != nullptr) return false;
        EXPECT_TRUE(Pda().IsAppSwitching()) << "the HUD waits for the cover to lift";
        for (int32_t which = 0; which < 2; ++which) player->ScreenFade(which).FadeOut(30, false, false);
        if (!RunUntilApp(cPda::kHudAppId)) return false;
        // The player moved under the cover without losing his camera, and
        // the HUD set the wait hid shows again.
        EXPECT_NE(GetPlayerCamera(0), nullptr);
        EXPECT_FLOAT_EQ(Radar().Fade(), 1.0f);
        return true;
    }
};
