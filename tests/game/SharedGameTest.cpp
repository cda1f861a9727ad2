// The process's shared game: a test that runs after one that left the game
// dirty (a mission running, peds and cars made, the wanted level raised, the
// PDA and the HUD changed, a save written) sees the world and the last
// frame of a fresh start, frame by frame. Each test here must be its
// process's first game, so the program runs one shard per test.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Game.h"
#include "engine/core/HudRequests.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/vehicles/Car.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionControlState.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProcess.h"
#include "shell/ServicesBridge.h"
#include "tests/game/SharedGame.h"
#include "tests/game/WorldState.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tests/shell/ShellHarness.h"

namespace {

constexpr uint32_t kSeed = 11;
constexpr uint32_t kJob = 830;
constexpr uint32_t kCaption = 1371;
// A car model the game's reset keeps loaded.
constexpr int32_t kCarModel = 2;

// A mission that never ends by itself.
class cDirtyMission : public cScriptProcess<cDirtyMission, 4> {
public:
    void Begin() { SetState(MVK_SCRIPT_FN(cDirtyMission::State_Wait)); }
    void State_Wait() { WaitFrames(100000, MakeCallback(MVK_SCRIPT_FN(cDirtyMission::Callback_Later))); }
    void Callback_Later() {}
};

cScriptModule<cDirtyMission, &cDirtyMission::Begin> gDirtyModule("CDirtyMission");
OverlayDescriptor gDirtyRow{0, OverlayManager::kMissionSlot, 0, &gDirtyModule};

// What a test sees of the world: its state after the start and then every
// 30 frames, and the last frame drawn.
struct sSeen {
    std::vector<cWorldState> states;
    std::vector<uint8_t> pixels;
};

void ExpectSameWorld(const sSeen& fresh, const sSeen& again) {
    ASSERT_EQ(fresh.states.size(), again.states.size());
    for (size_t i = 0; i < fresh.states.size(); ++i) {
        EXPECT_EQ(cWorldState::FirstDifference(fresh.states[i], again.states[i]), "") << "record " << i;
        EXPECT_EQ(fresh.states[i].Hash(), again.states[i].Hash()) << "record " << i;
    }
    ASSERT_FALSE(fresh.pixels.empty());
    EXPECT_TRUE(fresh.pixels == again.pixels) << "the last frames differ";
}

// Everything a test may leave behind: a mission in its slot, cars with
// drivers and peds about, a wanted level, the desktop over the HUD with the
// HUD's bars shown, a save in the documents folder.
void DirtyTheGame(const std::function<void(int32_t)>& runFrames) {
    // The sign-in answered and the world started, as after the start-up
    // screens.
    IOS_OnZentrikInitialComplete();
    SetWorldStartRequest(true);
    for (int32_t frame = 0; frame < 60 && !gScriptMain.IsWorldStarted(); ++frame) runFrames(1);
    ASSERT_TRUE(gScriptMain.IsWorldStarted());
    cMissionDirector& director = MissionDirector();
    director.Reset();
    director.RegisterOddJob(kJob, &gDirtyRow, kCaption);
    StartMission(kJob);
    runFrames(5);
    ASSERT_NE(gDirtyModule.MainProcess(), nullptr);

    cPlayer* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    const sFixedVector at = player->GetPosition();
    for (int32_t i = 0; i < 3; ++i) {
        cCar* car = cCar::Create(kCarModel);
        ASSERT_NE(car, nullptr);
        car->SetPosition({at.x + (4 + 4 * i) * kFixedOne, at.y, at.z});
        car->CreateOccupant(0, 1, 0);
        cPed* ped = CreatePopulationPed(player->Spawner(), 1, 0);
        if (ped != nullptr) ped->SetPosition({at.x, at.y + (3 + 2 * i) * kFixedOne, at.z});
    }
    player->Wanted().SetLevel(2, false, false);
    player->SetPosition({at.x + 2 * kFixedOne, at.y + kFixedOne, at.z});
    HudOverlayRequests().SetHealthBarMode(2);
    HudOverlayRequests().SetArmourBarMode(1);
    CurrentScreen().OpenApp(0);
    runFrames(40);
    EXPECT_TRUE(SaveGameMgr().SaveGame(0, false));
    runFrames(10);
}

constexpr int32_t kShellWidth = 480;
constexpr int32_t kShellHeight = 320;

// The two ways a test gets the game: the headless script runner on a sample
// session, which starts the world as the runner's tests do, and the shell;
// drawn, since the last frames' pixels are compared too.
struct sRunnerWay {
    bool Start(std::string& error) { return runner.StartGame(kSeed, error); }
    void Settle() { EXPECT_GT(runner.RunUntilWorldStart(60), 0); }
    void RunFrames(int32_t frames) { runner.RunFrames(frames); }
    std::vector<uint8_t> Pixels() { return runner.Session().ReadPixels(); }

    cHeadlessScriptRunner runner{eDrawing::kDrawn};
};

struct sShellWay {
    bool Start(std::string& error) { return shell.Start(kShellWidth, kShellHeight, error); }
    void Settle() {}
    void RunFrames(int32_t frames) { shell.RunFrames(frames); }
    std::vector<uint8_t> Pixels() { return shell.ReadPixels(); }

    cShellHarness shell{eDrawing::kDrawn};
};

template <class tWay>
sSeen See() {
    sSeen seen;
    tWay way;
    std::string error;
    EXPECT_TRUE(way.Start(error)) << error;
    seen.states.push_back(cWorldState::Capture());
    way.Settle();
    for (int32_t i = 0; i < 4; ++i) {
        way.RunFrames(30);
        seen.states.push_back(cWorldState::Capture());
    }
    seen.pixels = way.Pixels();
    return seen;
}

template <class tWay>
void ExpectARestartAfterADirtyGameToBeAFreshStart() {
    ASSERT_FALSE(cSharedGame::Get().HasHolder()) << "not the process's first game";
    const sSeen fresh = See<tWay>();
    {
        tWay way;
        std::string error;
        ASSERT_TRUE(way.Start(error)) << error;
        DirtyTheGame([&way](int32_t frames) { way.RunFrames(frames); });
    }
    const sSeen again = See<tWay>();
    EXPECT_EQ(cSharedGame::Get().Starts(), 1) << "one game start, two restarts";
    EXPECT_EQ(cSharedGame::Get().Restarts(), 2);
    ExpectSameWorld(fresh, again);
}

TEST(SharedGameTest, ARunnerGameAfterADirtyOneIsAFreshStartFrameByFrame) {
    ExpectARestartAfterADirtyGameToBeAFreshStart<sRunnerWay>();
}

TEST(SharedGameTest, AShellGameAfterADirtyOneIsAFreshStartFrameByFrame) {
    ExpectARestartAfterADirtyGameToBeAFreshStart<sShellWay>();
}

}  // namespace
