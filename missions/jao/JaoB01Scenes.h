#pragma once
// JAO_B01's three scenes. The intro brings the player and Bao to the jetty
// and sends Bao aboard his boat; the midtro plays between the race and the
// defence, the flow setting the defence up while the screen is dark; the
// outro brings the rescue helicopter down over Bao's boat, takes Bao away
// and blows the boat up. Each borrows its handles and callbacks from the
// flow, which sets its Begin; each calls the flow back once from Finish.

#include <cstdint>

#include "script/library/AnchorBoat.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace jaob01 {

inline constexpr const char* kIntroScene = "CSS_JAO_B01_Intro.seq";
inline constexpr const char* kMidtroScene = "CSS_JAO_B01_Midtro.seq";
inline constexpr const char* kOutroScene = "CSS_JAO_B01_Outro.seq";

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    Ped bao;
    Vehicle jetSki;
    Vehicle boat;
    cAnchorBoat jetSkiAnchor;
    cAnchorBoat boatAnchor;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle completion{*this};

    void Begin();
    void ReadyToPlaySequence();
    void IntroFinished();
    void BaoRunToBoat();
    void BaoGetInBoat();
    void SequenceEnd();
    void End();
    void IntroEndFinished();
    void Finish();
    // The mission ends while the scene plays: it is ended as a played
    // scene ends.
    void Abandon();

private:
    cCutsceneBookendHold mBookend;
};

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    cMidtro() = default;
    ~cMidtro() override;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle setup{*this};
    cHeldCallbackHandle completion{*this};

    void Begin();
    void IntroSetup();
    void IntroFinished();
    void SequenceEnd();
    void End();
    void IntroEndFinished();
    void Finish();
    void Abandon();

private:
    FadeOutAndFadeIn* mFade = nullptr;
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    Vehicle boat;
    Vehicle helicopter;
    cAnchorBoat boatAnchor;
    uint8_t baoDone = 0;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle setup{*this};
    cHeldCallbackHandle baoCallback{*this};
    cHeldCallbackHandle completion{*this};

    void Begin();
    void IntroFinished();
    void PlaceHeli();
    void LowerHeli();
    void StartFire();
    void HeliFlyOff();
    void ExplodeBoat();
    void SequenceEndNoFade();
    void SequenceEndWithFade();
    void EndWithFade();
    void IntroEndSetup();
    void IntroEndFinished();
    void Finish();
    void Abandon();

private:
    // Bao leaves with the helicopter, once.
    void BaoStep();
    // What either end leaves: the boat sunk where it was not blown up, the
    // helicopter let go, the stream's byte set.
    void CleanUp();

    FadeOutAndFadeIn* mFade = nullptr;
};

}  // namespace jaob01
