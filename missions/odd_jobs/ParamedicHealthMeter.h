#pragma once
// The paramedic job's small helpers beside its root: the level's health
// meter (a HUD bar that empties one point a second and tells the root when
// it runs out), the watcher that stops a riding patient's heart at random,
// and the help texts of a flatline and of the first pick-up. The heart
// monitor itself is the HUD's paramedic element: these only ask it for a
// flatline and listen to its start and end.

#include <cstdint>

#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace paramedic {

class cHealthMeter : public cScriptProcess<cHealthMeter, 10> {
public:
    static constexpr int32_t kBarY = 200;
    static constexpr int32_t kBarColour = 13;
    static constexpr int32_t kBarStyle = 12;
    static constexpr uint16_t kBarLabel = 881;
    static constexpr int32_t kTickFrames = 30;

    cHealthMeter() = default;
    cHealthMeter(const cHealthMeter&) = delete;
    cHealthMeter& operator=(const cHealthMeter&) = delete;

    // The bar at the value, counting down from 30 frames on.
    void Start(int32_t seconds);
    // The count stopped, the bar hidden and gone.
    void Stop();

    // --- states ---
    void StartCountdown();
    void DecrementHealthMeter();
    void OutOfTime();
    void SetupDecrementHealthMeter();

    HudBar bar;
    int32_t value = 0;
    // Set by the root to its out-of-time callback.
    cHeldCallbackHandle owner{*this};
};

class cRandomFlatline : public cScriptProcess<cRandomFlatline, 10> {
public:
    static constexpr int32_t kFirstFrames = 800;
    static constexpr int32_t kLastFrames = 900;
    static constexpr int32_t kNoPatientFrames = 150;

    cRandomFlatline() = default;
    cRandomFlatline(const cRandomFlatline&) = delete;
    cRandomFlatline& operator=(const cRandomFlatline&) = delete;

    // --- states ---
    void Setup();
    void RandomFlatline();
    void Clear();
};

class cFlatlineHelpText : public cScriptProcess<cFlatlineHelpText, 10> {
public:
    static constexpr uint16_t kFirstFlatlineHelp = 351;
    static constexpr int32_t kHelpFrames = 240;

    cFlatlineHelpText() = default;
    cFlatlineHelpText(const cFlatlineHelpText&) = delete;
    cFlatlineHelpText& operator=(const cFlatlineHelpText&) = delete;

    // The root's re-arming: the flatline-started event alone.
    void Arm();

    // --- states ---
    void Setup();
    void SetupFlatlineHelpText();
    void FlatlineHelpText();
    void ClearPrints();

    bool helpShown = false;
};

class cPickUpPatientHelpText : public cScriptProcess<cPickUpPatientHelpText, 10> {
public:
    cPickUpPatientHelpText() = default;
    cPickUpPatientHelpText(const cPickUpPatientHelpText&) = delete;
    cPickUpPatientHelpText& operator=(const cPickUpPatientHelpText&) = delete;

    void Arm(int32_t frames);

    // --- states ---
    void SetupPickUpPatientHelpText();
    void PickUpPatientHelpText();
};

}  // namespace paramedic
