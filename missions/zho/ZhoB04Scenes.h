#pragma once
// ZHO_B04's two scenes: the intro, in which the player walks out of a
// door, and the midtro after the gate lock, which leaves the player where
// the lock game did. Each calls its end handle once when its sequence ends.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptSequences.h"

namespace zhob04 {

inline constexpr const char* kIntroScene = "CSS_ZHO_B04_Intro.seq";
inline constexpr const char* kMidtroScene = "CSS_ZHO_B04_Midtro.seq";
inline constexpr sFixedVector kIntroPlayerStart{-4444160, -3612672, 0};
inline constexpr sFixedVector kIntroDoor{-4439040, -3603456, 0};
// Below this fade level the screen counts as faded out.
inline constexpr int32_t kFadedLevel = 15;

class cCutscene_ZHO_B04_Intro : public cScriptSequence<cCutscene_ZHO_B04_Intro, 1u, 10u> {
public:
    cCutscene_ZHO_B04_Intro() = default;
    cCutscene_ZHO_B04_Intro(const cCutscene_ZHO_B04_Intro&) = delete;
    cCutscene_ZHO_B04_Intro& operator=(const cCutscene_ZHO_B04_Intro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle endHandle{*this};
    cDoorHandler door;

    // --- states and callbacks ---
    void Begin();
    void ReadyToPlaySequence();
    void WalkOut();
    void SequenceEnd();
    void End();
};

class cCutscene_ZHO_B04_Midtro : public cScriptSequence<cCutscene_ZHO_B04_Midtro, 1u, 10u> {
public:
    cCutscene_ZHO_B04_Midtro() = default;
    cCutscene_ZHO_B04_Midtro(const cCutscene_ZHO_B04_Midtro&) = delete;
    cCutscene_ZHO_B04_Midtro& operator=(const cCutscene_ZHO_B04_Midtro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle endHandle{*this};

    // --- states and callbacks ---
    void Begin();
    void SequenceEnd();
    void Finish();
};

}  // namespace zhob04
