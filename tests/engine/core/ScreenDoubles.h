#pragma once
// Stand-ins for the handheld's screens, as the engine asks them: a test sets
// what they answer and reads what the engine asked of them. Each one puts
// itself in place for its lifetime and gives back what was there.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/core/NewMailNotices.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/ScreenLayer.h"
#include "engine/foundation/Seam.h"

// The screen shown: an app id (an app is shown while it is not -1), a
// switch flag, and the requests made. A request starts a switch to the app
// asked for, which comes when the test says so.
class cScreenDouble : public iCurrentScreen {
public:
    bool HasCurrentApp() const override { return appId >= 0; }
    int32_t GetCurrentAppId() const override { return appId; }
    bool IsAppSwitching() const override { return switching; }
    bool IsSwitchPending() const override { return switchPending; }
    int32_t RequestedAppId() const override { return requested; }
    int32_t GetNextAppId() const override { return nextAppId; }
    int32_t GetTransitionKind() const override { return transitionKind; }
    bool IsMenuOnly() const override { return menuOnly; }
    void OpenApp(int32_t id) override {
        opened.push_back(id);
        StartSwitch(id);
    }
    void OpenAppForTask(int32_t id) override {
        openedForTask.push_back(id);
        StartSwitch(id);
    }
    bool IsShowingApp(int32_t id) const override { return appId >= 0 && appId == id; }
    bool IsCurrentAppFinished() const override { return appId >= 0 && finished; }
    void OnCurrentAppTaskFinished() override { ++taken; }
    int32_t CurrentAppResult() const override { return result; }
    bool CurrentAppAsksToExit() const override { return exitRequest; }

    // How often the app was asked for, plainly or by a task.
    int32_t OpenCount(int32_t id) const {
        return static_cast<int32_t>(std::count(opened.begin(), opened.end(), id) +
                                    std::count(openedForTask.begin(), openedForTask.end(), id));
    }

    int32_t appId = -1;
    bool switching = false;
    bool switchPending = false;
    int32_t requested = -1;
    int32_t nextAppId = -1;
    int32_t transitionKind = kNoTransition;
    bool menuOnly = false;
    bool finished = false;
    int32_t result = 0;
    bool exitRequest = false;
    int32_t taken = 0;
    std::vector<int32_t> opened;
    std::vector<int32_t> openedForTask;

private:
    void StartSwitch(int32_t id) {
        requested = id;
        nextAppId = id;
        switching = true;
    }

    cSeamRegistration<iCurrentScreen> mRegistration{*this};
};

// The settings: what was switched, and the answers given back.
class cPdaSettingsDouble : public iPdaSettings {
public:
    void SetInputEnabled(bool on) override { inputEnabled = on; }
    void SetControlsEnabled(bool on) override { controlsEnabled.push_back(on); }
    bool IsAutoMiniGame() const override { return autoMiniGame; }
    int32_t Mode() const override { return mode; }
    void SetMode(int32_t value) override { mode = value; }
    int32_t TutorialId() const override { return tutorial; }
    void StartTutorial(int32_t id) override { tutorial = id; }
    int32_t MapHintState() const override { return mapHint; }
    void SetMapHintState(int32_t state) override { mapHint = state; }

    bool inputEnabled = true;
    std::vector<bool> controlsEnabled;
    bool autoMiniGame = false;
    int32_t mode = 0;
    int32_t tutorial = 0;
    int32_t mapHint = 0;

private:
    cSeamRegistration<iPdaSettings> mRegistration{*this};
};

// The mail notices, counted.
class cMailNoticesDouble : public iNewMailNotices {
public:
    void RaiseNewMailNotice() override { raised = true; }
    void ClearNewMailNotice() override { raised = false; }
    void RecountUnreadMail() override { ++recounts; }
    void SetMailBlinking(bool on) override { blinking = on; }

    bool raised = false;
    int32_t recounts = 0;
    bool blinking = false;

private:
    cSeamRegistration<iNewMailNotices> mRegistration{*this};
};

// The layer over the world: its drawing answers and the notices it got.
class cScreenLayerDouble : public iScreenLayer {
public:
    void SetWeaponSelectLock(bool on) override { weaponSelectLock = on; }
    void OnDayChanged() override { ++dayChanges; }
    cSprite* HighlightSprite() const override { return highlight; }
    bool IsSmallScreenMode() const override { return smallScreen; }
    void SwitchSmallScreen(bool on) override { smallScreenSwitches.push_back(on); }

    bool weaponSelectLock = false;
    int32_t dayChanges = 0;
    cSprite* highlight = nullptr;
    bool smallScreen = false;
    std::vector<bool> smallScreenSwitches;

private:
    cSeamRegistration<iScreenLayer> mRegistration{*this};
};
