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

    void OnEnterState() override;

    void STEP();
    void STEP_Dest();
    void STEP_Timeout();
    void GLOBAL_Dead();
};
