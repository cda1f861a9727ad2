#pragma once
// The quit button of a running side activity: the HUD's quit, once its
// question is answered yes, gives the activity up. The two activity
// starters keep a watcher each and every job that can be given up keeps
// its own, which takes over from a starter's. What the watcher asks of the
// mission flow goes through iAmbientQuitAsks; the flow answers once the
// game is wired, and with none no button shows and no starter watches.

#include <cstdint>

#include "engine/foundation/Seam.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptProcess.h"

class cAmbientQuit;

class iAmbientQuitAsks {
public:
    virtual ~iAmbientQuitAsks() = default;
    // The HUD's quit button, which the weapon wheel shows beside it.
    virtual void SetQuitButton(bool /*shown*/) {}
    // Each activity starter's watcher that is watching stops, all but the
    // one given (null: none is kept).
    virtual void StopStarterWatchers(const cAmbientQuit* /*keep*/) {}
};

inline iAmbientQuitAsks& AmbientQuitAsks() { return cSeam<iAmbientQuitAsks>::Get(); }

class cAmbientQuit : public cScriptProcess<cAmbientQuit, 10u> {
public:
    static constexpr uint16_t kQuitHint = 870;
    static constexpr int32_t kHintDelay = 60;
    static constexpr int32_t kHintFrames = 150;

    cAmbientQuit() = default;

    // Stores the handle (called at the quit) and starts watching.
    void Setup(const sCallbackHandle& handle);
    void SetHandle(const sCallbackHandle& handle) { mQuit = handle; }
    void Stop();

    void Watch();
    void ShowHint();
    void Quit();

    bool IsWatching() const { return mWatching != 0; }

    // The running activities whose quit is not a failure at all.
    static bool QuitEndsQuietly(uint32_t missionId);

private:
    cHeldCallbackHandle mQuit{*this};
    uint8_t mWatching = 0;
};
