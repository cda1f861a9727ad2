#pragma once
// The screen (app) the handheld shows over the world, as the engine and the
// scripts ask about it: which one is up, whether a switch is under way, and
// a request for another. The player's app tasks also read the shown app's
// result through it. Until the screens are wired, no app is up and nothing
// switches, as on a game without its handheld.

#include <cstdint>

#include "engine/foundation/Seam.h"

namespace Gui {
class cPdaApp;
}

class iCurrentScreen {
public:
    // The HUD screen: the app shown while the player is in the world.
    static constexpr int32_t kHudAppId = 16;
    // No transition runs between screens.
    static constexpr int32_t kNoTransition = 0;

    virtual ~iCurrentScreen() = default;

    // The app now shown; null / -1 while none is loaded. The app stays
    // opaque below the screens: only a caller that knows the app's own
    // class looks into it.
    virtual Gui::cPdaApp* GetCurrentApp() const { return nullptr; }
    virtual bool HasCurrentApp() const { return false; }
    virtual int32_t GetCurrentAppId() const { return -1; }
    // True while a switch runs or the app is not running idle yet.
    virtual bool IsAppSwitching() const { return false; }
    virtual bool IsSwitchPending() const { return false; }
    // The app asked for and not yet shown; -1 when none.
    virtual int32_t RequestedAppId() const { return -1; }
    // The id the last request asked for, kept after the switch; -1 before
    // the first.
    virtual int32_t GetNextAppId() const { return -1; }
    virtual int32_t GetTransitionKind() const { return kNoTransition; }
    // A menu with no world behind it is shown: the world's clock and
    // camera stand still.
    virtual bool IsMenuOnly() const { return false; }

    // Asks for the app; it comes at the switch point of the transition the
    // request picks.
    virtual void OpenApp(int32_t /*id*/) {}
    // The same for a player's app task: the screen before comes back when
    // the task is gone.
    virtual void OpenAppForTask(int32_t /*id*/) {}

    // What a player's app task reads of the shown app.
    virtual bool IsShowingApp(int32_t /*id*/) const { return false; }
    // False while no app is shown.
    virtual bool IsCurrentAppFinished() const { return false; }
    // The hand-over before the task reads the result; nothing while no app
    // is shown.
    virtual void OnCurrentAppTaskFinished() {}
    // 0 while no app is shown.
    virtual int32_t CurrentAppResult() const { return 0; }
    // False: the task waits for its script once the shown app has ended.
    virtual bool CurrentAppEndsTaskOnClose() const { return true; }
    virtual bool CurrentAppAsksToExit() const { return false; }
    // The player walks out of the shown app's game (the leave-vehicle
    // control or the app's own exit): the app's parting reaction, such as
    // the alarm of a car left half hot-wired. Nothing while no app is shown.
    virtual void OnCurrentAppAbandoned() {}
};

inline iCurrentScreen& CurrentScreen() { return cSeam<iCurrentScreen>::Get(); }
