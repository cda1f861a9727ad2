// The factory with a player whose app task asks for a mini-game: the game
// is built only while the task still wants it.

#include <gtest/gtest.h>

#include "engine/ai/AppTask.h"
#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/ai/TaskManager.h"
#include "gui/pda/Pda.h"
#include "tests/gui/pda/AppTaskTestSupport.h"

namespace {

constexpr int32_t kHotWiringApp = 62;

using AppFactoryPlayerTest = AppTaskWorldTest;

// The two lookups differ in what they accept: with the task in the primary slot, kAnyState finds
// its app, 62, while kWaitingOnly still answers -1 because no frame of the player's tasks has been
// run here. Without a task the answer is -1 as well.
TEST_F(AppFactoryPlayerTest, TheWaitingAppIdIsThePrimaryAppTasksAppInAnyStateAndOnlyOnceItRuns) {
    EXPECT_EQ(iAppTask::GetWaitingAppId(*mPlayer, iAppTask::kAnyState), -1);
    auto* task = new cGenericPlayerMiniGameTask(kHotWiringApp);
    ASSERT_TRUE(mPlayer->GetTaskList()->SetTask(task, cTaskManager::kPrimarySlot, true));
    EXPECT_EQ(iAppTask::GetWaitingAppId(*mPlayer, iAppTask::kAnyState), kHotWiringApp);
    EXPECT_EQ(iAppTask::GetWaitingAppId(*mPlayer, iAppTask::kWaitingOnly), -1) << "its app is not running yet";
}

TEST_F(AppFactoryPlayerTest, AMiniGameIsBuiltWhileThePlayersTaskWantsItAndTheOldScreenOtherwise) {
    Pda().LoadApp(Gui::cPda::kHudAppId);
    Pda().CreateAppNow();
    auto* task = new cGenericPlayerMiniGameTask(kHotWiringApp);
    ASSERT_TRUE(mPlayer->GetTaskList()->SetTask(task, cTaskManager::kPrimarySlot, true));
    // The longer call asks for return-when-done, which makes the factory look at the player's task
    // before it builds 62.
    Pda().LoadApp(kHotWiringApp, nullptr, 0, 1, 0);
    Pda().CreateAppNow();
    EXPECT_EQ(Pda().GetCurrentAppId(), kHotWiringApp);

    // The HUD has to be current again before the second try, since a refused game falls back to
    // the screen it was requested from.
    Pda().LoadApp(Gui::cPda::kHudAppId);
    Pda().CreateAppNow();
    mPlayer->GetTaskList()->AbortAll();
    Pda().LoadApp(kHotWiringApp, nullptr, 0, 1, 0);
    Pda().CreateAppNow();
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId) << "the HUD is built again";
    Pda().UnloadApp();
}

}  // namespace
