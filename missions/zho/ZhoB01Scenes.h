#pragma once
// ZHO_B01's four scenes: the intro at Dada's place, the heist at the bank
// door when the costume truck arrives, and the two outros after the dance.
// Each ends, played or skipped, through the same end and calls its owner
// back once.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace zhob01 {

inline constexpr const char* kIntroScene = "CSS_ZHO_B01_Intro.seq";
inline constexpr const char* kHeistScene = "CSS_Zho_B01_PostHeist.seq";
inline constexpr const char* kOutroScene = "CSS_ZHO_B01_Outro.seq";
inline constexpr const char* kOutro2Scene = "CSS_ZHO_B01_Outro2.seq";

// Game time 16:45 and 21:00 in 1/4096 hour.
inline constexpr int32_t kIntroEndTime = 68608;
inline constexpr int32_t kHeistTime = 86016;
inline constexpr sFixedVector kGaragePoint{-4424663, -3726499, 0};
inline constexpr sFixedVector kHeistTruckPoint{-5271060, -4710809, 0};
inline constexpr int32_t kHeistTruckHeading = 90;
inline constexpr sFixedVector kIntroEndPoint{-4443996, -3585597, 0};

class cCutscene_Intro : public cScriptSequence<cCutscene_Intro, 1u, 10u> {
public:
    cCutscene_Intro() = default;
    cCutscene_Intro(const cCutscene_Intro&) = delete;
    cCutscene_Intro& operator=(const cCutscene_Intro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle endHandle{*this};

    // --- states and callbacks ---
    void Begin();
    void ReadyToPlaySequence();
    void WalkOut();
    void SequenceEnd();
    void FadeForEnd();
    void FadedDown();
    void IntroEndFinished();
    void End();
};

class cCutscene_Bank : public cScriptSequence<cCutscene_Bank, 1u, 10u> {
public:
    cCutscene_Bank() = default;
    ~cCutscene_Bank() override;
    cCutscene_Bank(const cCutscene_Bank&) = delete;
    cCutscene_Bank& operator=(const cCutscene_Bank&) = delete;

    int32_t slot = kRefusedSlot;
    Vehicle truck;
    Ped dada;
    Ped goon1;
    Ped goon2;
    DynamicProp door;
    Area sceneArea;
    int32_t sound = -1;
    cHeldCallbackHandle setupHandle{*this};
    cHeldCallbackHandle endHandle{*this};

    // Behind a fade: set up while the screen is black, played once it
    // comes back.
    void Start(const Vehicle& costumeTruck, const sCallbackHandle& onSetup, const sCallbackHandle& onEnd);

    // --- states and callbacks ---
    void Setup();
    void Play();
    void MoveDada1();
    void MoveDada2();
    void MoveDada3();
    void MoveGoon1_1();
    void MoveGoon1_2();
    void MoveGoon1_3();
    void MoveGoon2_1();
    void MoveGoon2_2();
    void MoveGoon2_3();
    void MoveDadaVan();
    void SequenceEnd();
    void End();

private:
    FadeOutAndFadeIn* mFade = nullptr;
};

class cCutscene_Outro1 : public cScriptSequence<cCutscene_Outro1, 1u, 10u> {
public:
    cCutscene_Outro1() = default;
    ~cCutscene_Outro1() override;
    cCutscene_Outro1(const cCutscene_Outro1&) = delete;
    cCutscene_Outro1& operator=(const cCutscene_Outro1&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle endHandle{*this};
    Ped dada;
    DynamicProp costume;
    DynamicProp drum;

    // --- states and callbacks ---
    void Begin();
    void IntroSetup();
    void IntroFinished();
    void RunOff1();
    void RunOff2();
    void SequenceEnd();
    void End();
    void IntroEndFinished();
    void WaitBeforeFinish();
    void WaitedBeforeFinish();
    void Finish();

private:
    FadeOutAndFadeIn* mFade = nullptr;
};

class cCutscene_Outro2 : public cScriptSequence<cCutscene_Outro2, 1u, 10u> {
public:
    cCutscene_Outro2() = default;
    cCutscene_Outro2(const cCutscene_Outro2&) = delete;
    cCutscene_Outro2& operator=(const cCutscene_Outro2&) = delete;

    int32_t slot = kRefusedSlot;
    Ped dada;
    cHeldCallbackHandle endHandle{*this};

    // --- states and callbacks ---
    void Begin();
    void TurnDada();
    void TurnVivir();
    void EnterGarage();
    void FaceDada();
    void FaceGarage();
    void SequenceEnd();
};

}  // namespace zhob01
