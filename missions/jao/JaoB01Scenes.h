#pragma once
// JAO_B01's three scenes in their least form: each takes what the flow
// hands it and, a frame after it starts, calls the flow back as its played
// end does. Their sequences come with their own work.

#include <cstdint>

#include "script/library/AnchorBoat.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob01 {

inline constexpr const char* kIntroScene = "CSS_JAO_B01_Intro.seq";
inline constexpr const char* kMidtroScene = "CSS_JAO_B01_Midtro.seq";
inline constexpr const char* kOutroScene = "CSS_JAO_B01_Outro.seq";

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    Ped bao;
    Vehicle jetSki;
    Vehicle boat;
    cAnchorBoat jetSkiAnchor;
    cAnchorBoat boatAnchor;
    int32_t slot = -1;
    cHeldCallbackHandle completion{*this};

    void Begin();
    void Finish();
};

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    int32_t slot = -1;
    cHeldCallbackHandle setup{*this};
    cHeldCallbackHandle completion{*this};

    void Begin();
    void Finish();
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    Vehicle boat;
    Vehicle helicopter;
    cAnchorBoat boatAnchor;
    uint8_t baoDone = 0;
    int32_t slot = -1;
    cHeldCallbackHandle setup{*this};
    cHeldCallbackHandle baoCallback{*this};
    cHeldCallbackHandle completion{*this};

    void Begin();
    void Finish();

private:
    // Bao leaves with the helicopter, once.
    void BaoStep();
};

}  // namespace jaob01
