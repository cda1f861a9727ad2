// The mini-game test module in the headless game, started and stopped by
// its debug command: with no mini-game screen open it only polls; with
// one open it closes it after 5 frames and starts the same game again
// through the player's task; the hot-wiring screen comes back only with
// the player in a car, 63 sets the PDA's mode word, and the ids without a
// game start nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/ai/PlayerInVehicleHotwire.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/PdaSettings.h"
#include "engine/peds/Player.h"
#include "gui/pda/Pda.h"
#include "missions/ambient/MiniGameDummy.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/gui/minigames/MiniGameHarness.h"

namespace {

using minigamedummy::cMiniGameDummy;

constexpr int32_t kDummySlot = 2;
constexpr int32_t kBombDisposalApp = 64;

class MiniGameDummyGameTest : public ::testing::Test {
protected:
    void StartIn(cMiniGameHarness::ePlace place) {
        std::string error;
        ASSERT_TRUE(mGame.Start(19, error)) << error;
        ASSERT_TRUE(mGame.PlacePlayer(place));
    }
    void TearDown() override {
        if (IsLoaded()) {
            minigamedummy::ToggleMiniGameDummy(false);
            mGame.RunFrames(2);
        }
    }
    static bool IsLoaded() {
        return GetOverlayManager().SlotModule(kDummySlot) == &minigamedummy::MiniGameDummyModule() &&
               minigamedummy::MiniGameDummyModule().MainProcess() != nullptr;
    }
    static cMiniGameDummy& Dummy() {
        return *static_cast<cMiniGameDummy*>(minigamedummy::MiniGameDummyModule().MainProcess());
    }
    static std::string Waits() {
        std::string names;
        for (const sScriptWait& wait : ScriptProbe().ListWaits(Dummy())) names += std::string(wait.callback) + " ";
        return names;
    }
    bool Load() {
        if (!minigamedummy::ToggleMiniGameDummy(true)) return false;
        mGame.RunFrames(1);
        return IsLoaded();
    }

    cMiniGameHarness mGame;
};

TEST_F(MiniGameDummyGameTest, WithNoMiniGameOpenItOnlyPolls) {
    StartIn(cMiniGameHarness::ePlace::kOnFoot);
    ASSERT_TRUE(Load());
    mGame.RunFrames(20);
    EXPECT_EQ(Waits(), "cMiniGameDummy::Init ");
    EXPECT_EQ(Dummy().appId, 0);
    minigamedummy::ToggleMiniGameDummy(false);
    mGame.RunFrames(2);
    EXPECT_FALSE(IsLoaded());
}

TEST_F(MiniGameDummyGameTest, AnOpenMiniGameIsClosedAfterFiveFramesAndStartedAgainThroughThePlayersTask) {
    // The bomb is disposed of from a car's seat.
    StartIn(cMiniGameHarness::ePlace::kInVehicle);
    ASSERT_TRUE(mGame.StartGame(
        [](const ScriptPlayer& player, const sCallbackHandle& handle) { return player.StartBombDisposalGame(handle); }));
    ASSERT_TRUE(mGame.RunUntilApp(kBombDisposalApp, 90));
    ASSERT_NE(mGame.Task(), nullptr);
    mGame.ClearCalls();
    ASSERT_TRUE(Load());
    mGame.RunFrames(1);
    EXPECT_EQ(Dummy().appId, kBombDisposalApp);
    EXPECT_EQ(Waits(), "cMiniGameDummy::Cleanup ");
    mGame.RunFrames(4);
    EXPECT_EQ(Pda().GetCurrentAppId(), kBombDisposalApp) << "still open until its 5 frames";
    // Closed, then the game asked for again by the module's own task.
    bool closed = false;
    for (int32_t frame = 0; frame < 90 && !closed; ++frame) {
        mGame.RunFrames(1);
        closed = Pda().GetCurrentAppId() != kBombDisposalApp;
    }
    EXPECT_TRUE(closed);
    // The game asked for again: the player's mini-game task of the same
    // app, its done handle the module's last wait.
    mGame.RunFrames(2);
    const cTaskManager* tasks = PlayerTable().Current()->GetTaskList();
    ASSERT_NE(tasks, nullptr);
    EXPECT_EQ(tasks->GetPrimaryAppId(true), kBombDisposalApp);
    EXPECT_NE(mGame.Task(), nullptr);
    EXPECT_FALSE(mGame.Calls().empty()) << "the first task ended with its screen";
    EXPECT_EQ(Waits(), "cMiniGameDummy::FinishedCall ");
}

TEST_F(MiniGameDummyGameTest, HotWiringComesBackOnlyWithThePlayerInACar) {
    for (const cMiniGameHarness::ePlace place : {cMiniGameHarness::ePlace::kOnFoot, cMiniGameHarness::ePlace::kInVehicle}) {
        StartIn(place);
        ASSERT_TRUE(Load());
        Dummy().appId = minigamedummy::kHotwireApp;
        Dummy().SetState(MVK_SCRIPT_FN(cMiniGameDummy::Start));
        cPlayer& player = *PlayerTable().Current();
        const cTaskManager* tasks = player.GetTaskList();
        const bool given =
            tasks != nullptr && tasks->FindTask(cTaskManager::kPrimarySlot, &cPlayerInVehicleHotwire::kTypeTag, true);
        EXPECT_EQ(given, place == cMiniGameHarness::ePlace::kInVehicle);
        EXPECT_EQ(Waits(), "") << "nothing to wait for either way";
        minigamedummy::ToggleMiniGameDummy(false);
        mGame.RunFrames(2);
    }
}

TEST_F(MiniGameDummyGameTest, SixtyThreeSetsThePdaModeWordAndTheIdsWithoutAGameStartNothing) {
    StartIn(cMiniGameHarness::ePlace::kOnFoot);
    for (const int32_t id : {63, 66, 70, 74, 81, 86, 88}) {
        PdaSettings().SetMode(0);
        ASSERT_TRUE(Load());
        Dummy().appId = static_cast<uint8_t>(id);
        Dummy().SetState(MVK_SCRIPT_FN(cMiniGameDummy::Start));
        EXPECT_EQ(PdaSettings().Mode(), id == minigamedummy::kPdaModeApp ? 3 : 0) << id;
        mGame.RunFrames(3);
        EXPECT_LT(Pda().GetCurrentAppId(), minigamedummy::kFirstApp) << id;
        minigamedummy::ToggleMiniGameDummy(false);
        mGame.RunFrames(2);
        EXPECT_FALSE(IsLoaded()) << id;
    }
}

}  // namespace
