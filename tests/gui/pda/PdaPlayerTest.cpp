// The PDA manager with a player: requests that follow the player's app task
// and control byte, and the deferred action that runs on the player and its
// vehicle.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ai/AppTask.h"
#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Game.h"
#include "engine/renderer/ScreenFade.h"
#include "gui/pda/Pda.h"
#include "gui/worldapps/EmailStore.h"
#include "tests/gui/pda/AppTaskTestSupport.h"

namespace {

constexpr int32_t kVanCutting = 71;
constexpr int32_t kMap = 18;
constexpr int32_t kReplay = 35;

// A vehicle of a chosen model that notes what the PDA asks of it.
class cActionCar final : public cVehicle {
public:
    explicit cActionCar(int32_t model) : cVehicle(4, 0, 47) { SetModel(model); }
    void Render(const cBaseCam&) override {}
    void SpecialAction() override { ++specials; }
    void SteerTowards(int16_t angle, int32_t parameter) override {
        ++steers;
        steerAngle = angle;
        steerParameter = parameter;
    }
    int32_t specials = 0;
    int32_t steers = 0;
    int16_t steerAngle = 0;
    int32_t steerParameter = -1;
};

class PdaPlayerTest : public AppTaskWorldTest {
protected:
    void SetUp() override {
        // The PDA's update steps the e-mail store, which holds empty handles
        // from its first use: made before the references are counted.
        GetEmailStore();
        AppTaskWorldTest::SetUp();
    }
    void TearDown() override {
        Pda().AdoptTransition(nullptr);
        Game().SetPaused(false, true);
        AppTaskWorldTest::TearDown();
    }
    cActionCar* SeatIn(int32_t model) {
        auto* car = new cActionCar(model);
        mOwned.push_back(car);
        car->SetPosition(mPlayer->GetPosition());
        mPlayer->SetVehicle(car, false);
        return car;
    }
    // The player's app task waits on its running mini-game.
    void RunMiniGameTask(cTestScreen& game) {
        auto* task = new cGenericPlayerMiniGameTask(kVanCutting);
        ASSERT_TRUE(mPlayer->GetTaskList()->SetTask(task, cTaskManager::kPrimarySlot, true));
        RunTasks();
        ShowScreen(game);
        for (int32_t step = 0; step < 4; ++step) RunTasks();
        ASSERT_EQ(iAppTask::GetWaitingAppId(*mPlayer, iAppTask::kWaitingOnly), kVanCutting);
    }
};

TEST_F(PdaPlayerTest, TheHudAskedForWhileTheAppTaskWaitsOpensItsMiniGameInstead) {
    cTestScreen game(kVanCutting);
    RunMiniGameTask(game);
    struct sCase {
        int32_t current;
        int32_t next;
    };
    // Unless the mini-game is the current app already, or the replay is.
    for (const sCase c : {sCase{kMap, kVanCutting}, sCase{kVanCutting, Gui::cPda::kHudAppId},
                          sCase{kReplay, Gui::cPda::kHudAppId}}) {
        cTestScreen current(c.current);
        Pda().SetCurrentApp(&current);
        Pda().LoadApp(Gui::cPda::kHudAppId);
        EXPECT_EQ(Pda().GetNextAppId(), c.next) << c.current;
        Pda().AdoptTransition(nullptr);
        Pda().SetCurrentApp(nullptr);
    }
}

TEST_F(PdaPlayerTest, LeavingTheHudTakesThePlayersControlAndTheWayBackGivesItBack) {
    mPlayer->SetControlsEnabled(true, 0, false);
    cTestScreen hud(Gui::cPda::kHudAppId);
    Pda().SetCurrentApp(&hud);
    Pda().LoadApp(kMap);
    EXPECT_FALSE(mPlayer->IsControlsEnabled());
    EXPECT_TRUE(Pda().IsControlsEnabled()) << "the byte is kept for the way back";
    EXPECT_TRUE(Game().IsPaused());

    cTestScreen map(kMap);
    Pda().AdoptTransition(nullptr);
    Pda().SetCurrentApp(&map);
    Pda().LoadApp(Gui::cPda::kHudAppId);
    ASSERT_NE(Pda().Transition(), nullptr);
    EXPECT_TRUE(Pda().IsRestorePlayerControl());
    // The switch builds the HUD; the end of the way back gives control back
    // and lets the game run.
    for (int32_t frame = 0; frame < 200 && Pda().Transition() != nullptr; ++frame) Pda().Update();
    EXPECT_EQ(Pda().Transition(), nullptr);
    EXPECT_EQ(Pda().GetCurrentAppId(), Gui::cPda::kHudAppId);
    EXPECT_TRUE(mPlayer->IsControlsEnabled());
    EXPECT_FALSE(Game().IsPaused());
    Pda().UnloadApp();
}

TEST_F(PdaPlayerTest, TheDeferredActionWaitsForItsPlayerAndRunsOnce) {
    Pda().SetDeferredPlayerAction(9, (1 << 16) | 4);
    Pda().RunDeferredPlayerAction(1, Pda().DeferredActionKind(), Pda().DeferredActionArgument());
    EXPECT_EQ(Pda().DeferredActionKind(), 9) << "no player 1: it stays pending";

    // Kind 9 covers fade A of the player in the argument: colour byte 255
    // with bit 31, 191 without, as the transitions cover fade B.
    for (const bool firstColour : {true, false}) {
        SCOPED_TRACE(firstColour ? "bit 31" : "no bit 31");
        mPlayer->ScreenFade(0).SetLevel(0);
        Pda().SetDeferredPlayerAction(9, static_cast<int32_t>((firstColour ? 0x80000000u : 0u) | 4u));
        Pda().RunDeferredPlayerAction(0, Pda().DeferredActionKind(), Pda().DeferredActionArgument());
        EXPECT_EQ(Pda().DeferredActionKind(), 0);
        EXPECT_EQ(Pda().DeferredActionArgument(), 0);
        EXPECT_GT(mPlayer->ScreenFade(0).StepValue(), 0) << "towards full cover";
        EXPECT_EQ(mPlayer->ScreenFade(0).Colour(), firstColour ? 255 : 191);
    }

    // Kind 8 uncovers it, always in colour byte 255.
    mPlayer->ScreenFade(0).SetLevel(cScreenFade::kFullLevel);
    Pda().RunDeferredPlayerAction(0, 8, 4);
    EXPECT_LT(mPlayer->ScreenFade(0).StepValue(), 0);
    EXPECT_EQ(mPlayer->ScreenFade(0).Colour(), 255);

    Pda().RunDeferredPlayerAction(0, 10, 0);
    EXPECT_EQ(mPlayer->PdaRequestByte(), 1);
}

TEST_F(PdaPlayerTest, TheDeferredActionsAskTheVehicleForItsSpecialAndSteerToActions) {
    struct sCase {
        int32_t model;
        int32_t specials;
    };
    for (const sCase c : {sCase{7, 1}, sCase{6, 1}, sCase{37, 1}, sCase{47, 0}}) {
        cActionCar* car = SeatIn(c.model);
        Pda().RunDeferredPlayerAction(0, 4, 0x1234);
        EXPECT_EQ(car->specials, c.specials) << c.model;
        mPlayer->SetVehicle(nullptr, false);
    }

    cActionCar* car = SeatIn(47);
    car->SetHeading(0x1000);
    const int32_t heading = car->GetHeading();
    const cBaseCam* camera = mPlayer->CamManager().GetCamera();
    const int32_t cameraHeading = camera != nullptr ? camera->GetHeading() : 0;
    Pda().RunDeferredPlayerAction(0, 5, (0x13 << 16) | 0x3000);
    EXPECT_EQ(car->steers, 1);
    EXPECT_EQ(car->steerAngle, static_cast<int16_t>(0x3000 + cameraHeading - heading)) << "relative to the vehicle";
    EXPECT_EQ(car->steerParameter, 3) << "the low four bits of the high half";

    // On foot there is no vehicle to steer.
    mPlayer->SetVehicle(nullptr, false);
    Pda().RunDeferredPlayerAction(0, 5, 0x3000);
    EXPECT_EQ(car->steers, 1);
}

TEST_F(PdaPlayerTest, TheQueuedAppWaitsWhileThePlayerIsInputLockedOrBusy) {
    struct sCase {
        const char* name;
        bool locked;
        int32_t taskLock;
        bool issued;
    };
    for (const sCase& c : {sCase{"free", false, -1, true}, sCase{"input-locked", true, -1, false},
                           sCase{"busy", false, 0, false}}) {
        SCOPED_TRACE(c.name);
        cTestScreen menu(0);
        Pda().SetCurrentApp(&menu);
        mPlayer->SetInputLocked(c.locked);
        mPlayer->SetTaskLock(c.taskLock);
        Pda().QueueApp(33, 0);
        Pda().Update();
        EXPECT_EQ(Pda().QueuedAppId(), c.issued ? -1 : 33);
        Pda().QueueApp(-1, 0);
        mPlayer->SetInputLocked(false);
        mPlayer->SetTaskLock(-1);
        Pda().AdoptTransition(nullptr);
        Pda().SetCurrentApp(nullptr);
    }
}

}  // namespace
