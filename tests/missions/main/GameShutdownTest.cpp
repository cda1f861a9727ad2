// The headless game shut down while a mission launched through the director
// still runs: the main script is reaped first and finds the mission's stop
// already pending, so no end is reported and no failure counted; the
// mission's processes and their waits go with the game, clean under the
// sanitizers, and a new game starts afterwards as ever.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/GameStats.h"
#include "engine/peds/Player.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr uint32_t kJob = 830;
constexpr uint32_t kCaption = 1371;

// Never ends by itself: it waits for the player's death and a far timer.
class cEndlessMission : public cScriptProcess<cEndlessMission, 4> {
public:
    void Begin() { SetState(MVK_SCRIPT_FN(cEndlessMission::State_Watch)); }
    void State_Watch() {
        PlayerTable().Get(0)->SubscribeDeath(MakeCallback(MVK_SCRIPT_FN(cEndlessMission::Event_PlayerDead)));
        WaitFrames(100000, MakeCallback(MVK_SCRIPT_FN(cEndlessMission::Callback_Later)));
    }
    void Event_PlayerDead() {}
    void Callback_Later() {}
};

cScriptModule<cEndlessMission, &cEndlessMission::Begin> gEndlessModule("CEndlessMission");
OverlayDescriptor gEndlessRow{0, OverlayManager::kMissionSlot, 0, &gEndlessModule};

TEST(GameShutdownTest, AShutdownWhileAMissionRunsReportsNoEndAndCountsNoFailure) {
    for (int32_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the first game" : "a game started after the shutdown");
        cHeadlessScriptRunner runner;
        std::string error;
        ASSERT_TRUE(runner.StartGame(7, error)) << error;
        ASSERT_GT(runner.RunUntilWorldStart(20), 0);
        cMissionDirector& director = MissionDirector();
        director.Reset();
        director.RegisterOddJob(kJob, &gEndlessRow, kCaption);
        runner.RequestMission(kJob);
        runner.RunFrames(5);
        ASSERT_TRUE(director.IsMissionRunning());
        ASSERT_EQ(GetOverlayManager().SlotModule(OverlayManager::kMissionSlot), &gEndlessModule);
        ASSERT_NE(gEndlessModule.MainProcess(), nullptr);

        const uint32_t failed = GameStats().MissionsFailed();
        const uint32_t passed = GameStats().MissionsPassed();
        const size_t ends = ScriptProbe().MissionEnds().size();
        Game().Shutdown();
        EXPECT_EQ(GameStats().MissionsFailed(), failed);
        EXPECT_EQ(GameStats().MissionsPassed(), passed);
        EXPECT_EQ(ScriptProbe().MissionEnds().size(), ends) << "the mission's stop was pending: nothing reported";
        EXPECT_EQ(gEndlessModule.MainProcess(), nullptr) << "the mission's process went with its module";
        for (int32_t slot = 0; slot < OverlayManager::kSlotCount; ++slot) {
            EXPECT_FALSE(GetOverlayManager().IsSlotUsed(slot)) << slot;
        }
        EXPECT_FALSE(gScriptMain.IsLoaded());
        EXPECT_EQ(runner.UnknownHolders(), std::vector<std::string>{});
    }
}

}  // namespace
