/*
 * Declares the scenes as script sequences with public handles that the main process fills before
 * it calls Begin. From there the callbacks of the sequence, the bookend and the actors drive the
 * other methods, and the members keep peds, car and slot between those calls.
 */
#pragma once
// JAO_A03's three scenes: the intro (a man drives off from Bao's garage),
// the molotov scene at Bao's site, which the player may skip, and the
// outro in front of the garage. Each tells the main process through the
// handles it fills.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace jaoa03 {

inline constexpr const char* kIntroScene = "CSS_JAO_A03_Intro.seq";
inline constexpr const char* kMidtroScene = "CSS_JAO_A03_FoundBao.seq";
inline constexpr const char* kOutroScene = "CSS_JAO_A03_Outro.seq";

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    // The intro just reads this when it creates the car and does not request it itself, so the
    // owner must have the model requested and loaded before Begin.
    ModelRequest carModel;
    Vehicle car;
    Ped man;
    Ped driver;
    // Holds the refused value until Begin stores what LoadSequence returns.
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    // Taken in ReadyToPlaySequence and given back in Finish.
    cCutsceneBookendHold bookendHold;

    void Begin();
    void ReadyToPlaySequence();
    void PlaySequenceNow();
    void IntroGetInVehicle();
    void IntroDriveOff();
    void IntroTurnRight();
    void SequenceEnd();
    void Finish();

private:
    bool IsCarUp() const { return car.IsValid() && car.IsAlive(); }
};

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    cMidtro() = default;
    // Defined in the .cpp because deleting mFade needs the full class, which is just
    // forward-declared here.
    ~cMidtro() override;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle throwHandle{*this};
    cHeldCallbackHandle end{*this};
    // Fired on the skip path alone, and before end; a listener sets up there what the unplayed
    // scene would have left behind.
    cHeldCallbackHandle skipped{*this};

    void Begin();
    void StartThrowingMolotovs();
    void SequenceEnd();
    void Finish();
    void SkippedEnd();
    void SkippedSetup();
    void SkippedFinish();

private:
    FadeOutAndFadeIn* mFade = nullptr;
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    cOutro() = default;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    Ped bao;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    // Both areas are members, not locals of PlaySequenceNow, so they live on while the triggers on
    // them wait.
    Area baoMark;
    Area playerMark;
    cCutsceneBookendHold bookendHold;

    void Begin();
    void PlaySequenceNow();
    void TurnBao();
    void TurnVivir();
    void BaoEnterGarage();
    void SequenceEnd();
    void End();

};

}  // namespace jaoa03
