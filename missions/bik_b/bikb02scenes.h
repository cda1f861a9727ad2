#pragma once
// BIK_B02's two scenes: the intro walks the player out through a door onto
// the street; the outro stages the drop-off with the cut-scene bookend and
// sends the dealer it made away at its end. Each fires its owner's handle
// when it ends.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"

namespace bikb02 {

class cIntro : public cScriptSequence<cIntro, 1, 10> {
public:
    static constexpr const char* kScene = "CSS_BIK_B02_Intro.seq";

    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    // --- states ---
    void Begin();
    void ReadyToPlaySequence();
    void WalkOut();
    void SequenceEnd();
    void End();

    int32_t slot = 0;
    cHeldCallbackHandle completion{*this};
    cDoorHandler door;
};

class cOutro : public cScriptSequence<cOutro, 1, 10> {
public:
    static constexpr const char* kScene = "CSS_BIK_B02_Outro.seq";
    static constexpr int32_t kPedType = 6;

    cOutro() = default;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    // A fail during the scene: the bookend and the dealer let go without
    // the owner's handle.
    void Abandon();

    // --- states ---
    void Begin();
    void Sequence_Start();
    void DoFadeCheck();
    void End();

    int32_t slot = 0;
    cHeldCallbackHandle completion{*this};
    cDoorHandler door;
    Ped outroPed;
    cCutsceneBookendHold bookendHold;
    // Between Begin and End.
    bool running = false;
};

}  // namespace bikb02
