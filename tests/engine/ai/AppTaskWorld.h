#pragma once
// The player with a scripted pad, the screens shown as the tests play them
// and a car to hot-wire, for the app tasks and the sniper view. The tasks
// reach the screens through the engine's screen seam; what the PDA makes
// of their requests is the PDA's tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/EventDispatcher.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/core/HudRequestDoubles.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/peds/PlayerInputDoubles.h"

// A mini-game screen played by the test: it ends when told, with the
// result it is given, and may ask to leave the vehicle.
struct cTestScreen {
    explicit cTestScreen(int32_t id) : appId(id) {}

    int32_t appId;
    bool finished = false;
    int32_t result = cGenericPlayerMiniGameTask::kResultPass;
    int32_t taken = 0;
    bool exitRequest = false;
    int32_t abandoned = 0;
};

// The screens as the tasks see them: the app shown (a screen the test
// plays, or one it does not), and the request for the next, which comes
// when the test switches.
class cPlayedScreens : public iCurrentScreen {
public:
    bool HasCurrentApp() const override { return mAppId >= 0; }
    int32_t GetCurrentAppId() const override { return mAppId; }
    // A switch runs from the request until the app asked for is up and
    // has come in.
    bool IsAppSwitching() const override { return mRequested != -1 || mArriving; }
    bool IsSwitchPending() const override { return mRequested != -1; }
    int32_t RequestedAppId() const override { return mRequested; }
    int32_t GetNextAppId() const override { return mNext; }
    void OpenApp(int32_t id) override { Request(id); }
    void OpenAppForTask(int32_t id) override { Request(id); }
    bool IsShowingApp(int32_t id) const override { return mAppId >= 0 && mAppId == id; }
    bool IsCurrentAppFinished() const override { return mPlayed != nullptr && mPlayed->finished; }
    void OnCurrentAppTaskFinished() override {
        if (mPlayed != nullptr) ++mPlayed->taken;
    }
    int32_t CurrentAppResult() const override { return mPlayed != nullptr ? mPlayed->result : 0; }
    bool CurrentAppAsksToExit() const override { return mPlayed != nullptr && mPlayed->exitRequest; }
    void OnCurrentAppAbandoned() override {
        if (mPlayed != nullptr) ++mPlayed->abandoned;
    }

    // No app shown and no switch under way.
    void ShowNothing() {
        mAppId = -1;
        mPlayed = nullptr;
        mRequested = -1;
        mArriving = false;
    }
    // The switch comes with the test's screen in place of the app asked
    // for.
    void Show(cTestScreen& screen) {
        mRequested = -1;
        mArriving = false;
        mAppId = screen.appId;
        mPlayed = &screen;
    }
    // The test's screen is current but still on its way in (sliding on):
    // the switch that brings it is not over.
    void ShowArriving(cTestScreen& screen) {
        Show(screen);
        mNext = screen.appId;
        mArriving = true;
    }
    // The switch comes: the app asked for is up, a screen no test plays.
    void SwitchNow() {
        if (mRequested == -1) return;
        mAppId = mRequested;
        mPlayed = nullptr;
        mRequested = -1;
        mArriving = false;
    }

private:
    void Request(int32_t id) {
        mRequested = id;
        mNext = id;
    }

    int32_t mAppId = -1;
    cTestScreen* mPlayed = nullptr;
    int32_t mRequested = -1;
    int32_t mNext = -1;
    bool mArriving = false;
    cSeamRegistration<iCurrentScreen> mRegistration{*this};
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
    void SetUp() override {
        cEntityWorldTest::SetUp();
        AITaskPool().Init();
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
        cEntityWorldTest::TearDown();
    }

    // No app shown and no switch under way.
    void ShowNoApp() { mScreens.ShowNothing(); }
    // The screen the app's maker would build comes up at the switch.
    void ShowScreen(cTestScreen& screen) { mScreens.Show(screen); }

    void ResetPad() { mPads.ClearActions(0); }
    void PressButtons(int32_t action) { mPads.PressAction(0, action); }
    void HoldButtons(int32_t action) { mPads.HoldAction(0, action); }
    // The next frame: presses become holds.
    void EndPadFrame() {
        mPads.Pad(0).justPressed.reset();
        mPads.Pad(0).justPressedButtons = 0;
    }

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

    // The tasks drive the screens and read the pad themselves, as in the
    // game.
    cPlayedScreens mScreens;
    cPdaSettingsDouble mSettings;
    cPadInputDouble mPads;
    cSeamRegistration<iPadInput> mPadSeam{mPads};
    cPlayer* mPlayer = nullptr;
    std::unique_ptr<cRecordingHandler> mHandler;
    std::vector<cEntity*> mOwned;
    cRecordingHudScreen mHudScreen;
    cSeamRegistration<iHudScreen> mHudScreenRegistration{mHudScreen};
};
