#pragma once
// KEN_B02's three cut-scenes and the midtro's pieces. The intro ends with
// the player on the back of the truck Vevar drives; the midtro burns the
// truck out and explodes it, and leaves the player at the wheel of a car
// with Vevar jumped onto its back; the outro walks the player out through
// the door of the destination at its cue 0. Each calls the finish handle
// the main process gave it at its end.
#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace kenb02 {

// One coordinate of a jump after step of frames: the start plus the whole
// per-frame part of the distance, step times (the target itself only when
// the distance divides evenly).
int32_t JumpCoordinate(int32_t start, int32_t target, int32_t frames, int32_t step);

// Moves a ped from where it stands onto a vehicle in equal steps, one a
// frame, then attaches it there.
class cJumpPed : public cScriptProcess<cJumpPed, 10> {
public:
    static constexpr int32_t kDoneFrames = 15;

    cJumpPed() = default;
    cJumpPed(const cJumpPed&) = delete;
    cJumpPed& operator=(const cJumpPed&) = delete;

    void Start(const Ped& jumper, const Vehicle& onto, const sFixedVector& offset, int32_t frames);

    // --- states ---
    void Update_JumpOn();
    void Done();
    void Cleanup();

    sFixedVector startPoint{};
    Vehicle vehicle;
    sFixedVector targetPoint{};
    sFixedVector attachOffset{};
    Ped ped;
    int32_t step = 0;
    bool done = false;
    int32_t frameCount = 0;
    cHeldCallbackHandle doneHandle{*this};
};

// Holds a vehicle burning at health 10 every frame until it dies.
class cBurnHandler : public cScriptProcess<cBurnHandler, 10> {
public:
    static constexpr int32_t kBurnHealth = 10;

    cBurnHandler() = default;
    cBurnHandler(const cBurnHandler&) = delete;
    cBurnHandler& operator=(const cBurnHandler&) = delete;

    void Start(const Vehicle& burning);

    // --- states ---
    void Update();
    void Cleanup();

    Vehicle vehicle;
};

class cIntro : public cScriptSequence<cIntro, 1, 10> {
public:
    static constexpr const char* kScene = "CSS_KEN_B02_Intro.seq";
    static constexpr uint8_t kLoadValue = 210;
    static constexpr int32_t kAudio = 29;
    static constexpr uint16_t kHeadingText = 1327;
    // The timed calls after the end, counted from it.
    static constexpr int32_t kMoveVevarFrames = 100;
    static constexpr int32_t kRemoveVevarFrames = 150;
    static constexpr int32_t kMoveVivirFrames = 170;
    static constexpr int32_t kAttachVivirFrames = 180;
    static constexpr int32_t kFinishFrames = 188;

    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    // --- states and events ---
    void Begin();
    void Event_SetupCarBoarding();
    void Sequence_End();
    void Sequence_Part2();
    void WaitBeforeFinish();
    void MoveVevarToCar();
    void RemoveVevar();
    void MoveVivir();
    void AttachVivir();
    void WaitedBeforeFinish();
    void Finish();

    int32_t slot = -1;
    cHeldCallbackHandle finish{*this};
    cHeldCallbackHandle carBoarding{*this};
    Vehicle truck;
    Ped vevar;
    DynamicProp door;

private:
    void CloseDoor();
};

class cMidtro : public cScriptSequence<cMidtro, 1, 10> {
public:
    static constexpr const char* kScene = "CSS_KEN_B02_Midtro.seq";
    static constexpr int32_t kAudio = 29;
    static constexpr uint16_t kHeadingText = 1329;
    static constexpr int32_t kJumpFrames = 16;
    static constexpr int32_t kClearRadius = 100 * kFixedOne;

    cMidtro() = default;
    ~cMidtro() override;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    // The scene's own entities let go (the car and Vevar stay for stage
    // two); skipped, the player is also seated in the car and the area
    // around it cleared, as the cues that did not run would have left it.
    void Release(bool skipped);

    // --- states and events ---
    void Begin();
    void Begin_Setup();
    void Begin_PlayStart();
    void Sequence_PlayerBail();
    void Sequence_VevarBail();
    void Sequence_Explode();
    void Sequence_GoToCar();
    void Sequence_TurnPlayer();
    void Sequence_MountCar();
    void Sequence_End();
    void Sequence_SkipToEnd();
    void ENDFADE();
    void ENDFADE_FadedOut();
    void ENDFADE_FadingIn();

    int32_t slot = -1;
    cHeldCallbackHandle cleanup{*this};
    cHeldCallbackHandle finish{*this};
    // The stage-one truck, moved out of the scene.
    Vehicle truck;
    // Whether the scene opens with a fade out and in (after a trip skip).
    bool openWithFade = false;
    Vehicle burningTruck;
    // The car and Vevar of stage two, handed over at the end.
    Vehicle car;
    // The burning truck's model and the car's (24 and 25).
    std::array<ModelRequest, 2> models;
    cJumpPed jumpPed;
    cBurnHandler burnHandler;
    Ped driver;
    Ped vevar;
    Area area;
    FadeOutAndFadeIn* fade = nullptr;
};

class cOutro : public cScriptSequence<cOutro, 1, 10> {
public:
    static constexpr const char* kScene = "CSS_KEN_B02_Outro.seq";
    static constexpr int32_t kAudio = 28;
    static constexpr uint16_t kHeadingText = 1330;
    static constexpr int32_t kPlayedEnd = 27;
    static constexpr int32_t kSkippedEnd = 28;

    cOutro() = default;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    // --- states and events ---
    void Begin();
    void PlayerWalkOut();
    void SequenceEnd();
    void Finished();

    cDoorHandler doorHandler;
    int32_t slot = -1;
    cHeldCallbackHandle finish{*this};
    // Whether cue 0 came: without it the player is still behind the door.
    bool walkedOut = false;
};

}  // namespace kenb02
