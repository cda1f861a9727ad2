/*
 * Opens PDA apps by id through the factory and checks what each switch leaves behind: the app's
 * class, the memory model, the HUD overlay, the help manager and the theme. A request goes in with
 * LoadApp and CreateAppNow carries it out on the spot, so a single case has to step frames.
 * StartRun drops the app and the model, which makes the next Open the first of a run. The PDA, the
 * overlay and the save record are shared between cases, so these preset what they read, and the
 * fixture compares GUI heap use before and after.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/renderer/BgManager.h"
#include "gui/hud/HudApp.h"
#include "gui/hud/HudOverlay.h"
#include "gui/minigames/MiniGameApps.h"
#include "gui/pda/DesktopEx.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/PdaTheme.h"
#include "gui/window/GuiMemory.h"
#include "gui/worldapps/EmailStore.h"
#include "gui/worldapps/WorldApps.h"
#include "engine/core/SaveGame.h"
#include "engine/foundation/MemoryManager.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

using Gui::cPda;

// The theme type of the live record: an int32 at record byte 468, little
// endian, in the code section that starts at byte 68.
void SaveThemeType(int32_t type) {
    // The code section starts at record byte 68, so the field lies 468 - 68 = 400 bytes into it.
    // The cast to unsigned comes before the shift so that negative types split cleanly: 4 is
    // stored as 04 00 00 00 and -1 as four FF bytes.
    uint8_t* at = GetSaveCodeData() + (468 - 68);
    for (int32_t i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(static_cast<uint32_t>(type) >> (8 * i));
}

class AppFactoryTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        // Fetched before the pools are set up and before the heap is measured, so a first use of
        // the store cannot fall between the two readings of UsedBytes.
        GetEmailStore();
        cSystemPoolsTest::SetUp();
        // The game makes the background layers' pool at its start; the
        // deed's signature bitmap is one.
        Gfx2d::CreateBgPool();
        // The baseline is read with no app current, the same condition TearDown restores before it
        // compares.
        Pda().SetCurrentApp(nullptr);
        mGuiUsed = GuiMemory().UsedBytes();
    }
    void TearDown() override {
        Pda().SetCurrentApp(nullptr);
        // The menus opened on the way brought the help pop-ups.
        Pda().DeleteHelpManager();
        EXPECT_EQ(GuiMemory().UsedBytes(), mGuiUsed) << "every app went back to the GUI heap";
        cSystemPoolsTest::TearDown();
    }
    // The game reset's way to a screen.
    static void Open(int32_t id) {
        // The switch ends with the app initialised, not running; a case that needs it running has
        // to call Update itself.
        Pda().LoadApp(id);
        Pda().CreateAppNow();
    }
    // A run's start: no model held.
    static void StartRun() {
        Pda().SetCurrentApp(nullptr);
        // With no model held, the next Open does the full model work whichever model its app
        // needs. Leaving the game model this way also counts as a game-side load.
        Pda().SetMemoryModel(cPda::kNoModel);
    }

    int32_t mGuiUsed = 0;
};

TEST_F(AppFactoryTest, TheTableGivesEveryIdItsModelAndLeavesTheGapsEmpty) {
    for (int32_t id : {0, 18, 26, 33, 43, 51, 55, 57, 72, 79, 83}) EXPECT_EQ(cPda::AppMemoryModel(id), 0) << id;
    for (int32_t id : {16, 17, 58, 60, 62, 85, 87, 88}) EXPECT_EQ(cPda::AppMemoryModel(id), 1) << id;
    // -1 and 1000 lie outside the table and must answer like a gap inside it.
    for (int32_t id : {-1, 1, 15, 19, 25, 30, 37, 40, 44, 50, 59, 63, 81, 89, 1000}) {
        EXPECT_EQ(cPda::AppMemoryModel(id), -1) << id;
    }
}

TEST_F(AppFactoryTest, EveryIdOfTheTableBuildsAnAppOfThatIdFromTheGuiHeap) {
    StartRun();
    // The range runs past both ends of the table, whose highest id here is 88, so -1, 89 and 90
    // are tried along with the inner gaps.
    for (int32_t id = -1; id <= 90; ++id) {
        SCOPED_TRACE(id);
        Open(id);
        if (cPda::AppMemoryModel(id) < 0) {
            EXPECT_EQ(Pda().GetCurrentApp(), nullptr);
            EXPECT_EQ(Pda().GetCurrentAppId(), -1);
            continue;
        }
        const Gui::cPdaApp* app = Pda().GetCurrentApp();
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(app->AppId(), id);
        EXPECT_EQ(Pda().GetCurrentAppId(), id);
        EXPECT_EQ(app->State(), Gui::cPdaApp::kInitialised);
        EXPECT_EQ(Pda().MemoryModel(), cPda::AppMemoryModel(id));
    }
    // The comma operator opens the app first and only then reads the current one; the cast gives
    // null if the factory built another class for the id.
    EXPECT_NE(dynamic_cast<Gui::cDummyApp*>((Open(88), Pda().GetCurrentApp())), nullptr);
    EXPECT_NE(dynamic_cast<Gui::cEmailApp*>((Open(34), Pda().GetCurrentApp())), nullptr);
}

TEST_F(AppFactoryTest, TheHudFromTheDesktopIsBuiltInTheGameModelAndRunsOnceFadedIn) {
    StartRun();
    Open(0);
    ASSERT_NE(dynamic_cast<Gui::cDesktopEx*>(Pda().GetCurrentApp()), nullptr);
    EXPECT_TRUE(Pda().IsMenuOnly());
    EXPECT_TRUE(Pda().HasHelpManager()) << "the first menu of a run brings the help manager";

    Open(16);
    const auto* hud = dynamic_cast<Gui::cHudApp*>(Pda().GetCurrentApp());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(Pda().MemoryModel(), cPda::kGameModel);
    EXPECT_FALSE(Pda().IsMenuOnly());
    EXPECT_FALSE(Pda().HasHelpManager()) << "the way back to the HUD ends the help manager";
    EXPECT_EQ(Pda().PreviousAppId(), 0);
    EXPECT_TRUE(Pda().IsAppSwitching()) << "initialised, not yet running";
    // From the desktop the HUD fades in over frames 0 to 10.
    int32_t steps = 0;
    // The limit of 30 turns a HUD that never starts running into a failed count instead of an
    // endless loop. Frames 0 to 10 inclusive make the 11 updates expected below.
    while (hud->State() != Gui::cPdaApp::kRunning && steps < 30) {
        Pda().Update();
        ++steps;
    }
    EXPECT_EQ(steps, 11);
    EXPECT_EQ(hud->State(), Gui::cPdaApp::kRunning);
    EXPECT_FALSE(Pda().IsAppSwitching());
}

TEST_F(AppFactoryTest, TheModelWorkIsDoneOnlyWhenTheModelChanges) {
    StartRun();
    // The counters keep running from case to case, so the checks compare against these first
    // readings rather than fixed totals.
    const uint32_t menuLoads = Pda().MenuModelLoads();
    const uint32_t gameLoads = Pda().GameModelLoads();
    Open(0);
    EXPECT_EQ(Pda().MenuModelLoads(), menuLoads + 1) << "the first app of a run does the full work";
    Open(33);
    EXPECT_EQ(Pda().MemoryModel(), cPda::kMenuModel);
    EXPECT_EQ(Pda().MenuModelLoads(), menuLoads + 1) << "two menus in a row keep model 0";
    Open(16);
    EXPECT_EQ(Pda().GameModelLoads(), gameLoads + 1);
    // 62 uses model 1 like the HUD before it, so the game side is not loaded again.
    Open(62);
    EXPECT_EQ(Pda().GameModelLoads(), gameLoads + 1);

    // Model 2 holds what model 1 holds, so it is reached with the game
    // side's work, and the first app of the next run does that work again.
    StartRun();
    EXPECT_EQ(Pda().GameModelLoads(), gameLoads + 2);
    Open(16);
    EXPECT_EQ(Pda().GameModelLoads(), gameLoads + 3);
}

TEST_F(AppFactoryTest, AnIdWithoutAnAppBuildsNothingAndKeepsTheModel) {
    StartRun();
    Open(16);
    // 30 is a gap in the table: the HUD is taken down, nothing replaces it, and the model it ran
    // in stays held.
    Open(30);
    EXPECT_EQ(Pda().GetCurrentApp(), nullptr);
    EXPECT_EQ(Pda().GetCurrentAppId(), -1);
    EXPECT_EQ(Pda().MemoryModel(), cPda::kGameModel);
    EXPECT_FALSE(Pda().IsAppSwitching());
    // A later request works as ever.
    Open(0);
    EXPECT_EQ(Pda().GetCurrentAppId(), 0);
}

TEST_F(AppFactoryTest, TheHudOverlayIsSetForTheNewAppAndAMiniGamesInitHidesItAgain) {
    struct sCase {
        int32_t id;
        bool shown;
    };
    StartRun();
    // The HUD hides it with the menus and its own start shows it.
    for (const sCase c : {sCase{16, true}, sCase{17, false}, sCase{0, false}, sCase{51, false}, sCase{52, true}, sCase{55, true},
                          sCase{57, true}, sCase{58, false}, sCase{60, false}, sCase{62, false}, sCase{64, false},
                          sCase{87, false}, sCase{88, false}, sCase{30, false}}) {
        SCOPED_TRACE(c.id);
        // The overlay is first set to the opposite of the expected state, so a switch that leaves
        // it alone fails. For 16 it starts hidden and must end shown; for the gap 30 it starts
        // shown and must end hidden.
        HudOverlay::SetVisible(!c.shown);
        Open(c.id);
        EXPECT_EQ(HudOverlay::IsVisible(), c.shown);
    }
    // The factory's own choice for 62 and 88 stands until their Init.
    Pda().SetCurrentApp(nullptr);
}

TEST_F(AppFactoryTest, LeavingAnAppOfId52OrMoreShowsTheHudOverlayAgain) {
    StartRun();
    Open(55);
    HudOverlay::SetVisible(false);
    Open(0);
    // The new desktop hides it for the menus, after the old app showed it.
    EXPECT_FALSE(HudOverlay::IsVisible());
    Open(60);
    // Unloading has no next app to hide the overlay again, so here the effect of leaving 60 stays
    // visible.
    HudOverlay::SetVisible(false);
    Pda().UnloadApp();
    EXPECT_TRUE(HudOverlay::IsVisible());
}

TEST_F(AppFactoryTest, TheRaceSelectKeepsTheWorldAndTheMenusReleaseItOtherwise) {
    StartRun();
    Open(16);
    Open(43);
    EXPECT_EQ(Pda().MemoryModel(), cPda::kMenuModel);
    EXPECT_EQ(Pda().GetCurrentAppId(), 43);
}

TEST_F(AppFactoryTest, AMiniGameNoLongerWantedByThePlayersTaskBuildsTheOldScreenAgain) {
    StartRun();
    Open(16);
    // No player exists, so no app task wants the game.
    Pda().LoadApp(62, nullptr, 0, 1, 0);
    Pda().CreateAppNow();
    EXPECT_EQ(Pda().GetCurrentAppId(), 16);
    // Without return-when-done the game is built.
    Pda().LoadApp(62);
    Pda().CreateAppNow();
    EXPECT_EQ(Pda().GetCurrentAppId(), 62);
}

TEST_F(AppFactoryTest, TheHelpManagerComesWithTheMenusEnteredFromOutsideThem) {
    struct sCase {
        // Every case starts on the HUD without a help manager, so helpAfter tells whether this one
        // switch creates it. That is why 0 to 33 expects none: a move between two menus does not
        // make one, it relies on the first menu having done so.
        int32_t oldId;
        int32_t nextId;
        bool helpAfter;
    };
    for (const sCase c : {sCase{16, 0, true}, sCase{17, 33, true}, sCase{35, 0, true}, sCase{16, 56, false},
                          sCase{16, 53, false}, sCase{0, 33, false}, sCase{58, 35, true}, sCase{85, 35, true},
                          sCase{60, 35, false}, sCase{16, 62, false}}) {
        SCOPED_TRACE(testing::Message() << c.oldId << " to " << c.nextId);
        StartRun();
        Open(16);
        ASSERT_FALSE(Pda().HasHelpManager());
        // A bare app on the stack stands in for the old screen, as the switch only needs its id.
        // Open replaces it as the current app before it goes out of scope.
        Gui::cPdaApp old(c.oldId);
        Pda().SetCurrentApp(&old);
        Open(c.nextId);
        EXPECT_EQ(Pda().HasHelpManager(), c.helpAfter);
        Open(16);
        EXPECT_FALSE(Pda().HasHelpManager());
    }
    // No app before: the start of a run.
    StartRun();
    Open(33);
    EXPECT_TRUE(Pda().HasHelpManager());
    Open(16);
}

TEST_F(AppFactoryTest, HelpIsAllowedEverywhereButTheHudTheLaptopTheControlScreensAndTheGames) {
    for (int32_t id : {16, 53, 56, 57, 58, 60, 75, 88}) EXPECT_FALSE(cPda::AppAllowsHelp(id)) << id;
    // -1, 59 and 89 have no app in the table and still allow help, so the rule excludes certain
    // ids and does not ask whether an app exists.
    for (int32_t id : {-1, 0, 17, 18, 33, 52, 55, 59, 89}) EXPECT_TRUE(cPda::AppAllowsHelp(id)) << id;
}

TEST_F(AppFactoryTest, AScreenShownByItsMakerIsNeverDeletedByTheFactory) {
    // The screen lives on the stack, so a delete by the factory would be undefined behaviour.
    // Reading its id after the switch relies on the object still being alive.
    Gui::cPdaApp own(20);
    Pda().SetCurrentApp(&own);
    Open(0);
    EXPECT_EQ(Pda().PreviousAppId(), 20);
    EXPECT_EQ(Pda().GetCurrentAppId(), 0);
    EXPECT_EQ(own.AppId(), 20);
}

TEST_F(AppFactoryTest, TheMenusBringTheSavedThemeTheFirstForATypeWithoutOneAndTheGameSideDropsIt) {
    struct sCase {
        int32_t saved;
        int32_t expectedType;
    };
    // Types 0, 1, 2 and 4 have a theme of their own. 3, 5 and -1 do not, and since no theme is
    // held at that point they get the one of type 0.
    const sCase cases[] = {{0, 0}, {1, 1}, {2, 2}, {4, 4}, {3, 0}, {5, 0}, {-1, 0}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.saved);
        // The type must be in the record before the first menu opens, because the theme is chosen
        // there and a later menu keeps it.
        SaveThemeType(c.saved);
        StartRun();
        EXPECT_EQ(Pda().Theme(), nullptr);
        Open(0);
        const Gui::cPdaTheme* theme = Pda().Theme();
        ASSERT_NE(theme, nullptr);
        switch (c.expectedType) {
            case 0: EXPECT_NE(dynamic_cast<const Gui::cThemeOtter*>(theme), nullptr); break;
            case 1: EXPECT_NE(dynamic_cast<const Gui::cThemeFizzo*>(theme), nullptr); break;
            case 2: EXPECT_NE(dynamic_cast<const Gui::cThemeNetcafe*>(theme), nullptr); break;
            default: EXPECT_NE(dynamic_cast<const Gui::cThemeLaptop*>(theme), nullptr); break;
        }
        Open(33);
        EXPECT_EQ(Pda().Theme(), theme) << "a second menu keeps the theme";
        Open(16);
        EXPECT_EQ(Pda().Theme(), nullptr);
    }
    // The record outlives this case, so the type goes back to 0 for those that follow.
    SaveThemeType(0);
    StartRun();
}

TEST_F(AppFactoryTest, ATypeWithoutAThemeAndTheTradeSafehouseAndReplayScreensKeepTheCurrentTheme) {
    StartRun();
    SaveThemeType(0);
    Open(0);
    const Gui::cPdaTheme* red = Pda().Theme();
    ASSERT_NE(dynamic_cast<const Gui::cThemeOtter*>(red), nullptr);
    // With a theme already held, an unknown type changes nothing, unlike the first menu of a run,
    // which falls back to type 0. The same pointer shows the theme was not rebuilt either.
    for (int32_t type : {3, 5, -1, 100}) {
        Pda().CreateTheme(type);
        EXPECT_EQ(Pda().Theme(), red) << type;
    }
    Pda().CreateTheme(1);
    const Gui::cPdaTheme* green = Pda().Theme();
    EXPECT_NE(dynamic_cast<const Gui::cThemeFizzo*>(green), nullptr);
    // Type 2 has a theme and would replace the current one, so only the id of the current app can
    // be what holds it back. Each stack app is detached before its scope ends.
    for (int32_t id : {52, 54, 55, 35}) {
        Gui::cPdaApp keeping(id);
        Pda().SetCurrentApp(&keeping);
        Pda().CreateTheme(2);
        EXPECT_EQ(Pda().Theme(), green) << id;
        Pda().SetCurrentApp(nullptr);
    }
    // With no app current the block is gone, and a valid type replaces the theme again.
    Pda().CreateTheme(4);
    EXPECT_NE(dynamic_cast<const Gui::cThemeLaptop*>(Pda().Theme()), nullptr);
    Pda().DestroyTheme();
    EXPECT_EQ(Pda().Theme(), nullptr);
    StartRun();
}

}  // namespace
