/*
 * Declares two sequence scripts that a mission drives through Start, passing a handle that is
 * fired when the scene is over. The remaining steps are entered by sequence events, waits, the
 * bookend or the fade, or called from Start and SequenceEnd. Both classes clean up in their
 * destructors, so a scene may be destroyed before it ends.
 */
#pragma once
// JAO_B04's two scenes: the intro, in which the player walks out of a door
// by the dumpster, and the outro, the meeting with Vuze, Vevar and two
// guards at the end.

#include <cstdint>

#include "script/library/CutsceneBookend.h"
#include "script/library/DoorHandler.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"

namespace jaob04 {

inline constexpr const char* kIntroScene = "CSS_JAO_B04_Intro.seq";
inline constexpr const char* kOutroScene = "CSS_JAO_B04_Outro.seq";

class cCutscene_Intro : public cScriptSequence<cCutscene_Intro, 1u, 10u> {
public:
    cCutscene_Intro() = default;
    ~cCutscene_Intro() override;
    cCutscene_Intro(const cCutscene_Intro&) = delete;
    cCutscene_Intro& operator=(const cCutscene_Intro&) = delete;

    int32_t slot = kRefusedSlot;
    cDoorHandler doorHandler;
    // Bound to this object, which a copied scene would not be; copying is deleted.
    cHeldCallbackHandle done{*this};

    void Start(const sCallbackHandle& doneHandle);
    void WalkOut();
    void SequenceEnd();
};

class cCutscene_Outro : public cScriptSequence<cCutscene_Outro, 1u, 10u> {
public:
    static constexpr int32_t kCast = 4;

    cCutscene_Outro() = default;
    ~cCutscene_Outro() override;
    cCutscene_Outro(const cCutscene_Outro&) = delete;
    cCutscene_Outro& operator=(const cCutscene_Outro&) = delete;

    int32_t slot = kRefusedSlot;
    // Set by SequenceSkip and read by SequenceEnd to decide who runs OutroCleanup.
    uint8_t skipped = 0;
    Ped vuze;
    Ped vevar;
    Ped guardA;
    Ped guardB;
    cHeldCallbackHandle done{*this};
    // Owned by the scene and deleted in its destructor; null until a skip starts a fade.
    FadeOutAndFadeIn* fade = nullptr;

    void Start(const sCallbackHandle& doneHandle);
    void CreateCast();
    void CarryOnIntro();
    void InitScene();
    void TurnGuards();
    void VevarWalk();
    void PlayerTurn();
    void VuzeTurn();
    void MoveGuards();
    void VuzeLeaves();
    void GuardsLeave();
    void VevarLeaves();
    void SequenceEnd();
    void SequenceSkip();
    void OutroCleanup();

private:
    cCutsceneBookendHold mBookend;
};

}  // namespace jaob04
