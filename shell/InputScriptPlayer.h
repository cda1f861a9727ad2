#pragma once
// Plays an input script (InputScript.h) into the shell the way the window
// and the controllers would have: keys and touches through the shell's
// window-event target, a game controller through the controller source the
// controller poll reads (the player's own, which stands in for the host's
// controllers for the whole run).
//
// Frame 1 of the script is the first game frame after the world has started
// (the start-up screens, the sign-in and the auto-save slot picker behind
// it), so a script plays the same whatever those took. Before each tick of
// the view controller the player hands over the inputs of the frame that
// tick makes. Main thread only.

#include <array>
#include <cstdint>

#include "platform/host/ControllerSource.h"
#include "shell/InputScript.h"

class iGlViewSurface;
class iHostEventTarget;

// The script's one controller, as the controller poll reads it.
class cScriptedController final : public iControllerSource {
public:
    void Connect(bool extended);
    void Disconnect();
    // Buttons and axes of a connected controller; nothing otherwise.
    void SetButton(int32_t button, float pressure);
    void SetAxis(int32_t axis, float value);
    void PressPause();

    // iControllerSource
    void Update() override {}
    int32_t Count() const override { return mConnected ? 1 : 0; }
    void Read(int32_t position, sControllerReading& reading) override;
    int64_t Id(int32_t position) const override;
    // The script has no tilt.
    bool ReadAccelerometer(std::array<float, 3>& g) override;

private:
    bool mConnected = false;
    // A controller plugged in again is another one to the poll.
    int64_t mId = 0;
    sControllerReading mReading;
};

class cInputScriptPlayer {
public:
    explicit cInputScriptPlayer(const cInputScript& script) : mScript(script) {}
    cInputScriptPlayer(const cInputScriptPlayer&) = delete;
    cInputScriptPlayer& operator=(const cInputScriptPlayer&) = delete;

    // The controller source the shell's poll reads while the script plays.
    iControllerSource& Controllers() { return mController; }
    const cScriptedController& Controller() const { return mController; }

    // Before a tick of the view controller: processTicks is the game frames
    // run so far and worldStarted whether the world has started. Once it
    // has, the inputs of the frame this tick makes go to target (touch
    // positions scaled to the surface's drawable pixels); a tick that makes
    // no game frame gets nothing new.
    void BeforeTick(uint32_t processTicks, bool worldStarted, iHostEventTarget& target,
                    const iGlViewSurface& surface);

    // The script frame of the last inputs handed over; 0 until the world
    // started.
    int32_t Frame() const { return mFrame; }
    bool HasStarted() const { return mStarted; }
    // Every input of the script was handed over.
    bool IsDone() const { return mNext >= mScript.Events().size(); }

private:
    void Deliver(const cInputScript::sFrameEvent& event, iHostEventTarget& target, const iGlViewSurface& surface);

    const cInputScript& mScript;
    cScriptedController mController;
    bool mStarted = false;
    // Game frames that had run when the world was seen started.
    uint32_t mOrigin = 0;
    int32_t mFrame = 0;
    size_t mNext = 0;
};
