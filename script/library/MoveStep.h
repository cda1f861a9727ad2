#pragma once
// Walks one ped to a point, fighting its target on the way when it has
// one, and tells the owner of the arrival and, every 30 frames, of a tick
// (the owner usually starts STEP again on it).

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

class cMoveStep : public cScriptProcess<cMoveStep, 10u> {
public:
    cMoveStep() = default;
    ~cMoveStep() override = default;
    cMoveStep(const cMoveStep&) = delete;
    cMoveStep& operator=(const cMoveStep&) = delete;

    Ped walker;
    // Empty when the walker only walks.
    Ped target;
    sFixedVector destination{0, 0, 0};
    Area arrivalArea;
    cHeldCallbackHandle onTick{*this};
    cHeldCallbackHandle onArrive{*this};
    // Which side a sidestep goes to; a step over a drop flips it.
    uint8_t side = 0;

    // Steps kinds of Start.
    static constexpr int32_t kStepForward = 0;
    static constexpr int32_t kStepBack = 1;
    static constexpr int32_t kSidestep = 2;
    // Ground within this band of the probe counts as floor to step on.
    static constexpr int32_t kFloorBand = 8191;

    // One step of ped relative to target (a sidestep across the line to it,
    // or six units back from it or towards it); the walk goes straight,
    // the face target let go. timeout fires every 30 frames, arrival at
    // the destination.
    void Start(const Ped& ped, const sFixedVector& towards, int32_t mode, const sCallbackHandle& timeout,
               const sCallbackHandle& arrival);
    // The destination of a step of mode from position relative to towards;
    // a sidestep reads the ground and may flip side. Other modes leave it.
    void ComputeDestination(const sFixedVector& position, const sFixedVector& towards, int32_t mode);

    void OnEnterState() override;

    void STEP();
    void STEP_Dest();
    void STEP_Timeout();
    void GLOBAL_Dead();
};
