#pragma once
// The player with the real pads, the real PDA showing screens the tests
// play themselves, and a car to hot-wire: for the tests of the PDA, its
// apps and the script commands that run the player's app tasks on them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/BgManager.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/HudRequestDoubles.h"
#include "tests/gui/controls/WiredControls.h"
#include "tests/gui/pda/PdaWiring.h"

// A mini-game screen played by the test: it ends when told, with the
// result it is given, and may ask to leave the vehicle.
class cTestScreen : public Gui::cPdaApp {
public:
    explicit cTestScreen(int32_t appId) : cPdaApp(appId) {}
    bool IsFinished() const override { return finished; }
    void OnTaskFinished() override { ++taken; }
    int32_t GetResult() const override { return result; }
    bool HasExitRequest() const override { return exitRequest; }

    bool finished = false;
    int32_t result = kResultPass;
    int32_t taken = 0;
    bool exitRequest = false;
};

class cHotwireCar : public cVehicle {
public:
    cHotwireCar() : cVehicle(4, 0, 47) {}
    void Render(const cBaseCam&) override {}
    void SetEngineRunning(bool on) override { engineRunning = on; }
    bool IsEngineRunning() const override { return engineRunning; }
    bool engineRunning = false;
};

class AppTaskWorldTest : public cEntityWorldTest {
protected:
    // The real pads, touches and on-screen controls answer the input.
    cWiredControls mWiredControls;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        // The game makes the background layers' pool at its start; the
        // mini-games' bitmap layers take their elements from it.
        Gfx2d::CreateBgPool();
        AITaskPool().Init();
        ResetGameControllerState();
        ResetPad();
        ShowNoApp();
        mHandler = std::make_unique<cRecordingHandler>();
        mPlayer = CreatePlayer(0);
        ASSERT_NE(mPlayer, nullptr);
        mPlayer->GetTaskList()->AbortAll();
    }
    void TearDown() override {
        mPlayer->GetTaskList()->AbortAll();
        mPlayer->SetVehicle(nullptr, false);
        for (cEntity* entity : mOwned) delete entity;
        mOwned.clear();
        ShowNoApp();
        DestroyPlayers();
        mHandler.reset();
        ResetPad();
        cEntityWorldTest::TearDown();
    }

    // No app shown and no switch under way.
    static void ShowNoApp() {
        // A screen of an earlier case may be gone already: let go of it
        // before the request looks at it.
        Pda().SetCurrentApp(nullptr);
        Pda().LoadApp(-1);
        Pda().CreateAppNow();
        Pda().SetCurrentApp(nullptr);
        Pda().StartTransition(Gui::cPda::kNoTransition);
    }
    // The screen the app's maker would build comes up at the switch.
    static void ShowScreen(cTestScreen& screen) {
        Pda().CreateAppNow();
        Pda().SetCurrentApp(&screen);
    }

    static cMainPad& Pad() { return *cMainPad::Get(0); }
    static void ResetPad() {
        Pad().State() = sPadState{};
        Pad().State().reset = 0;
        Pad().ControlMap().Setup(cPadControlMap::kStandardScheme);
    }
    static uint16_t Mask(int32_t action) { return Pad().ControlMap().Mask(action); }
    static void PressButtons(int32_t action) {
        Pad().State().justPressed |= Mask(action);
        Pad().State().activeHeld |= Mask(action);
    }
    static void HoldButtons(int32_t action) { Pad().State().activeHeld |= Mask(action); }
    // The next frame: presses become holds.
    static void EndPadFrame() { Pad().State().justPressed = 0; }

    // One frame of the player's tasks; the record they wrote.
    sProcessContext RunTasks() {
        sProcessContext record(3);
        mPlayer->GetTaskList()->Process(record);
        return record;
    }

    cPlayerListener& Listener() { return *AsPlayerListener(&mPlayer->GetOrCreateListener()); }
    void Subscribe(uint8_t word) { ASSERT_TRUE(SubscribeEvent(Listener().PlayerEvent(word), mHandler->Handle(word))); }

    cHotwireCar* SeatInCar() {
        auto* car = new cHotwireCar;
        mOwned.push_back(car);
        car->SetPosition(mPlayer->GetPosition());
        mPlayer->SetVehicle(car, false);
        return car;
    }

    // The tasks drive the PDA itself, as in the game.
    cPdaWiring mPdaWiring;
    cPlayer* mPlayer = nullptr;
    std::unique_ptr<cRecordingHandler> mHandler;
    std::vector<cEntity*> mOwned;
    cRecordingHudScreen mHudScreen;
    cSeamRegistration<iHudScreen> mHudScreenRegistration{mHudScreen};
};
