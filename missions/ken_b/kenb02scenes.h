#pragma once
// KEN_B02's cut-scene pieces: Vevar's jump onto the car, the truck that
// burns until the midtro explodes it, and the closing cut-scene, which
// walks the player out through the door of the destination at its cue 0.
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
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
