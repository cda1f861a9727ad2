// The pair round a mini-game or cut-scene, and the molotov stations'
// switches.

#include "gui/minigames/PlayerControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "gui/hud/DynamicHudLayout.h"
#include "gui/hud/HudTexts.h"
#include "gui/minigames/MolotovManager.h"
#include "gui/pda/Pda.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "tests/engine/core/MissionStateDouble.h"
#include "tests/gui/pda/AppTaskTestSupport.h"

namespace {

// Checks what TakePlayerControl and RestorePlayerControl change on the player, the PDA's input,
// the objective texts, the camera and the HUD layout, and then the switches of cMolotovManager.
// The tests call these directly on the world that AppTaskWorldTest sets up and look at the result
// at once, without running frames. The taken flag lives outside the fixture and follows the last
// call, so the test that needs it clear restores first. Tests that take control finish by aborting
// the player's tasks.
class PlayerControlTest : public AppTaskWorldTest {
protected:
    void SetUp() override {
        AppTaskWorldTest::SetUp();
        // Bound after the base has set up its world, and reset in TearDown before the base takes
        // that world down.
        BindScriptPlayerHandles();
        Pda().SetInputEnabled(true);
    }
    void TearDown() override {
        ResetScriptPlayerHandles();
        AppTaskWorldTest::TearDown();
    }

    cMissionStateDouble mMissions;
};

TEST_F(PlayerControlTest, TakingHidesAndHoldsThePlayerAndRestoringGivesEverythingBack) {
    // Enabled first, so that the disabled player seen below is the work of the take.
    mPlayer->SetEnabled(true);
    TakePlayerControl(1, 0);
    EXPECT_FALSE(mPlayer->IsEnabled()) << "hidden";
    EXPECT_FALSE(mPlayer->IsControlsEnabled());
    EXPECT_FALSE(Pda().IsInputEnabled());
    EXPECT_TRUE(mPlayer->IsInputLocked()) << "the scripted camera shot holds the input";
    TakePlayerControl(1, 0);
    EXPECT_FALSE(mPlayer->IsControlsEnabled()) << "twice is harmless";

    RestorePlayerControl(0, 1);
    EXPECT_TRUE(mPlayer->IsEnabled());
    EXPECT_TRUE(mPlayer->IsControlsEnabled());
    EXPECT_TRUE(Pda().IsInputEnabled());
    EXPECT_FALSE(mPlayer->IsInputLocked());
    mPlayer->GetTaskList()->AbortAll();
}

TEST_F(PlayerControlTest, TheTakenFlagFollowsTheLastCallOfThePair) {
    // An earlier test may have left control taken, so the flag is brought to a known state before
    // it is checked.
    RestorePlayerControl(0, 1);
    ASSERT_FALSE(IsPlayerControlTaken());
    TakePlayerControl(0, 0);
    EXPECT_TRUE(IsPlayerControlTaken());
    TakePlayerControl(1, 0);
    EXPECT_TRUE(IsPlayerControlTaken()) << "not counted";
    RestorePlayerControl(0, 1);
    EXPECT_FALSE(IsPlayerControlTaken()) << "one restore undoes two takes";
    RestorePlayerControl(0, 1);
    EXPECT_FALSE(IsPlayerControlTaken());
    mPlayer->GetTaskList()->AbortAll();
}

TEST_F(PlayerControlTest, TakingClearsTheObjectivesAndRestoringRebuildsTheCameraOverTheDistance) {
    Gui::cObjectiveText& objective = TheObjectiveText();
    for (const char16_t* text : {u"reach the docks", u"lose the police"}) {
        auto entry = std::make_unique<Gui::HudTextEntry<uint32_t>>();
        const std::u16string copy(text);
        std::vector<uint16_t> units(copy.begin(), copy.end());
        // CopyHudText gets only a pointer, so the text needs its closing zero to mark where it
        // ends.
        units.push_back(0);
        entry->text = Gui::CopyHudText(units.data());
        objective.Append(std::move(entry));
    }
    ASSERT_EQ(objective.QueuedCount(), 2);
    TakePlayerControl(0, 0);
    EXPECT_EQ(objective.QueuedCount(), 0) << "no objective waits for the end of the scene";

    // Without the rebuild the script's camera stays.
    cPlayerCamManager& cameras = mPlayer->CamManager();
    const cBaseCam* scripted = cameras.GetCamera();
    // The second argument decides about the camera: with 0 the scripted one stays even though a
    // distance of 12 is given, while with 1 the same 12 becomes the new camera's blend frames.
    RestorePlayerControl(12, 0);
    EXPECT_EQ(cameras.GetCamera(), scripted);
    TakePlayerControl(0, 0);
    RestorePlayerControl(12, 1);
    ASSERT_NE(cameras.GetCamera(), nullptr);
    EXPECT_NE(cameras.GetCamera(), scripted) << "a new follow camera behind the player";
    EXPECT_EQ(cameras.GetCamera()->GetBlendFrames(), 12) << "taking over over the distance";
    mPlayer->GetTaskList()->AbortAll();
}

TEST_F(PlayerControlTest, TakingAndRestoringAskTheHudTextsForTheirPlainLayout) {
    Gui::cDynamicHudLayout& layout = DynamicHudLayout();
    for (const bool taking : {true, false}) {
        // Modes other than 0 are requested anew in each round, so the zeros read afterwards can
        // only come from the call under test.
        layout.RequestMode(2, 4);
        ASSERT_EQ(layout.RequestedHorizontalMode(), 2);
        if (taking) {
            TakePlayerControl(0, 0);
        } else {
            RestorePlayerControl(0, 0);
        }
        EXPECT_EQ(layout.RequestedHorizontalMode(), 0) << taking;
        EXPECT_EQ(layout.RequestedVerticalMode(), 0) << taking;
    }
    mPlayer->GetTaskList()->AbortAll();
}

TEST_F(PlayerControlTest, TheMolotovStationsOpenOnlyOnceTheirMissionIsDone) {
    cMolotovManager manager;
    manager.SetActive(true);
    EXPECT_TRUE(manager.IsActive());
    EXPECT_FALSE(manager.AreStationMarkersShown()) << "the mission is not done";
    EXPECT_FALSE(manager.IsCheckingStations());

    mMissions.SetComplete(cMolotovManager::kOpeningMission, true);
    // Activated a second time although it is already active, because SetActive is the call that
    // looks at the mission and opens the stations.
    manager.SetActive(true);
    EXPECT_TRUE(manager.AreStationMarkersShown());
    EXPECT_TRUE(manager.IsCheckingStations());

    manager.SetActive(false);
    EXPECT_FALSE(manager.IsActive());
    EXPECT_FALSE(manager.AreStationMarkersShown());
    EXPECT_FALSE(manager.IsCheckingStations());
    // Set while the manager is inactive, which shows that the flag brings out the markers without
    // SetActive.
    manager.SetStationZeroFlag(true);
    EXPECT_TRUE(manager.StationZeroFlag());
    EXPECT_TRUE(manager.AreStationMarkersShown()) << "the station-0 flag shows the markers";
}

}  // namespace
