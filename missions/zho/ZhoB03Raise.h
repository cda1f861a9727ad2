#pragma once
// ZHO_B03's raise of a sunken object. The boat's crane lowers its hook to
// the object; every full turn of the winching game hauls it up a little. At
// the surface the scene shows what was found: cargo is swung onto the deck,
// junk is dropped back and sinks, an explosive floats and goes off. The
// cable between arm and hook is drawn every frame by its own process.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/AnchorBoat.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhob03 {

inline constexpr sFixedVector kArmOnBoat{0, -28672, 4096};
inline constexpr sFixedVector kHookOnArm{0, -12288, 18432};
inline constexpr int32_t kCraneAttachMode = 2;
inline constexpr int32_t kSurfaceZ = -28672;

class cReeferCrane : public cScriptProcess<cReeferCrane, 10> {
public:
    static constexpr int32_t kCargoDepth = -81920;
    static constexpr int32_t kStep = 819;
    static constexpr int32_t kStepsPerTurn = 10;
    static constexpr int32_t kLowerStep = 4096;
    static constexpr int32_t kSwingStep = 409;
    static constexpr int32_t kLoadingDrop = 8192;
    static constexpr sFixedVector kTurningArm{0, -26624, 2867};
    static constexpr int32_t kWinchSound = 865;
    static constexpr int32_t kStopSound = 866;
    static constexpr int32_t kTurnSound = 427;
    static constexpr int32_t kSplash = 9;

    cReeferCrane() = default;
    cReeferCrane(const cReeferCrane&) = delete;
    cReeferCrane& operator=(const cReeferCrane&) = delete;

    int32_t stepCount = 0;
    int32_t kind = 0;
    sFixedVector workPoint{};
    sFixedVector restPoint{};
    sFixedVector target{};
    sFixedVector hangingOffset{};
    sFixedVector hookPosition{};
    sFixedVector cargoPosition{};
    sFixedVector slotOffset{};
    DynamicProp hook;
    DynamicProp arm;
    DynamicProp object;
    cHeldCallbackHandle doneHandle{*this};
    int32_t startHeading = 0;
    int32_t currentHeading = 0;
    int32_t targetHeading = 0;
    int32_t objectHeading = 0;
    int32_t soundSlot = -1;
    int32_t slot = 0;
    bool splashed = false;
    Vehicle boat;

    static sFixedVector SlotOffset(int32_t slot);
    static int32_t SlotTurn(int32_t slot);

    void Setup(const Vehicle& onBoat, const DynamicProp& craneArm, const DynamicProp& craneHook,
               const DynamicProp& raised, int32_t heading, int32_t objectKind, const sCallbackHandle& done,
               int32_t deckSlot);
    void Remount();
    void StartLowering();
    void Reset();

    // --- states and callbacks ---
    void Callback_MoveGrabberDown();
    void Callback_Raise();
    void Callback_RaiseCargo();
    void State_DropCargo();
    void Callback_RaiseGrabberToFullHeight();
    void State_RaiseGrabberToLoadingHeight();
    void Callback_RaiseGrabberToLoadingHeight();
    void State_RotateOntoBoat();
    void Callback_TurnCrane();
    void State_ResetGrabberAndDropCargo();
    void Callback_ResetGrabberAndDropCargo();
    void State_ResetCrane();
    void Callback_WaitToResetCrane();
    void Callback_ResetCrane();

private:
    void MoveHook(const sFixedVector& to) const;
    void StopSound();
    void TurnArm(int32_t heading) const;
};

class cSunkenObject : public cScriptProcess<cSunkenObject, 10> {
public:
    static constexpr int32_t kFuseFrames = 120;
    static constexpr int32_t kFuseDistance = 61440;
    static constexpr int32_t kSinkStep = 2048;
    static constexpr int32_t kSinkDepth = -81920;
    static constexpr int32_t kSinkViewRadius = 20480;

    cSunkenObject() = default;
    cSunkenObject(const cSunkenObject&) = delete;
    cSunkenObject& operator=(const cSunkenObject&) = delete;

    DynamicProp object;
    Vehicle boat;
    sFixedVector centre{};
    int32_t heading = 0;
    std::array<int32_t, 3> phases{};
    int32_t kind = 0;
    DynamicProp arm;
    DynamicProp hook;
    cHeldCallbackHandle doneHandle{*this};
    cReeferCrane crane;

    static int32_t PropClass(int32_t kind);

    void Setup(int32_t objectKind, const DynamicProp& craneArm, const DynamicProp& craneHook, const Vehicle& onBoat,
               int32_t deckSlot);
    void Finish();

    // --- states and callbacks ---
    void Callback_ObjectRaised();
    void State_Bob();
    void Callback_Bob();
    void State_Sink();
    void Callback_Sink();
    void State_SetToExplode();
    void Callback_Explode();

private:
    void StartBobbing();
};

// The raise: the boat anchored and watched from a fixed camera while the
// winch is turned, then the find shown until its time is up or the player
// skips it.
class cRaiseCargoCutscene : public cScriptProcess<cRaiseCargoCutscene, 10> {
public:
    static constexpr int32_t kCameraFrames = 30;
    static constexpr sFixedVector kCameraFrom{-49152, -36864, 69632};
    static constexpr sFixedVector kCameraTo{0, 0, -40960};
    static constexpr int32_t kWinchLayout = 1;
    static constexpr int32_t kSkipAction = 42;
    static constexpr int32_t kSecondSkipAction = 35;
    static constexpr int32_t kFadeFrames = 15;
    static constexpr int32_t kKindCount = 4;

    cRaiseCargoCutscene() = default;
    cRaiseCargoCutscene(const cRaiseCargoCutscene&) = delete;
    cRaiseCargoCutscene& operator=(const cRaiseCargoCutscene&) = delete;

    bool skipped = false;
    Vehicle boat;
    int32_t kind = 0;
    std::array<int32_t, kKindCount> foundTextCounters{};
    cSunkenObject sunken;
    cAnchorBoat anchor;
    cHeldCallbackHandle doneHandle{*this};
    DynamicProp arm;
    DynamicProp hook;

    // The find text for the kind at its counter's value, and how long it
    // shows; the counter moves on.
    struct sFindText {
        uint16_t textId;
        int32_t frames;
    };
    sFindText NextFindText();

    void Start(int32_t objectKind, const Vehicle& onBoat, const DynamicProp& craneArm, const DynamicProp& craneHook,
               const sCallbackHandle& done, int32_t deckSlot);

    // --- states and callbacks ---
    void State_RaiseCargo();
    void Callback_CargoRaised();
    void State_PlayIntro();
    void Callback_CutsceneNoFade();
    void Callback_PlayCutscene_Fade();
    void Callback_FadedOut2();
};

// Draws the crane's cable between arm and hook every frame.
class cCraneCable : public cScriptProcess<cCraneCable, 10> {
public:
    static constexpr sFixedVector kArmEnd{0, -12288, 20480};

    cCraneCable() = default;
    cCraneCable(const cCraneCable&) = delete;
    cCraneCable& operator=(const cCraneCable&) = delete;

    DynamicProp arm;
    DynamicProp hook;

    void Callback_DoCable();
};

}  // namespace zhob03
