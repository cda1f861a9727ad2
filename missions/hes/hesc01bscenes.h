#pragma once
// HES_C01's second module: the five scenes the flow plays, from the gate
// to the pass.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesc01 {

// Frames between a least scene's cues.
inline constexpr int32_t kCueFrames = 10;

// The gate: fires endSetup at its second cue and done at its end.
class cMidtro4 : public cScriptProcess<cMidtro4, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Midtro4.seq";
    static constexpr sFixedVector kViewPoint{-1736253, 2604564, 0};
    static constexpr int32_t kNearGate = 81920;

    cMidtro4() = default;
    cMidtro4(const cMidtro4&) = delete;
    cMidtro4& operator=(const cMidtro4&) = delete;

    int32_t slot = -1;
    cHeldCallbackHandle endSetupHandle{*this};
    cHeldCallbackHandle doneHandle{*this};
    sFixedVector savedPosition{};

    // The player's place kept, the player shown the gate from the view
    // point when he is away from it, and the screen lit again.
    void Start(const sCallbackHandle& endSetup, const sCallbackHandle& done);
    void Start_Delay();
    void SeqInterpBack();
    void SeqEnd();
};

// Vevar's boat leaving and the player's boat: three cues.
class cMidtro5 : public cScriptProcess<cMidtro5, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Midtro5.seq";

    cMidtro5() = default;
    cMidtro5(const cMidtro5&) = delete;
    cMidtro5& operator=(const cMidtro5&) = delete;

    int32_t slot = -1;
    cHeldCallbackHandle pannedAheadHandle{*this};
    cHeldCallbackHandle moveBoatHandle{*this};
    cHeldCallbackHandle endHandle{*this};

    void Start(const sCallbackHandle& pannedAhead, const sCallbackHandle& moveBoat, const sCallbackHandle& end);
    void SequencePannedAhead();
    void SequenceMoveBoat();
    void SequenceEnd();
};

// The jetty: the player and Vedezo walk up from the landing.
class cMidtro5b : public cScriptProcess<cMidtro5b, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Midtro5b.seq";
    static constexpr sFixedVector kRunStart{-2601205, -2364989, -24576};
    static constexpr sFixedVector kMidway{-2601328, -2425856, 0};
    static constexpr int32_t kMidwayRadius = 12288;
    static constexpr uint32_t kRunFlags = 0x20C00000u;

    cMidtro5b() = default;
    cMidtro5b(const cMidtro5b&) = delete;
    cMidtro5b& operator=(const cMidtro5b&) = delete;

    int32_t slot = -1;
    cHeldCallbackHandle playerRunHandle{*this};
    cHeldCallbackHandle vedezoRunHandle{*this};
    cHeldCallbackHandle doneHandle{*this};
    Ped vedezo;
    Area midway;

    void Start(const sCallbackHandle& playerRun, const sCallbackHandle& vedezoRun, const sCallbackHandle& done);
    void Seq_PlayerRun();
    void Seq_VedezoRun();
    void Seq_End();
    // The walks up the jetty the flow starts at the scene's two cues.
    void PlayerRun();
    void VedezoRun(const Ped& ped);
};

// Vuze's place: the flow stores the handles, clears the flags and enters
// Begin.
class cMidtro6 : public cScriptProcess<cMidtro6, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Midtro6.seq";

    cMidtro6() = default;
    cMidtro6(const cMidtro6&) = delete;
    cMidtro6& operator=(const cMidtro6&) = delete;

    int32_t slot = -1;
    cHeldCallbackHandle doneHandle{*this};
    cHeldCallbackHandle setupHandle{*this};
    Ped vedezo;
    Ped vevar;
    Ped vuze;
    uint8_t playerWalkedIn = 0;
    uint8_t vedezoWalkedIn = 0;

    void Begin();
    void IntroSetup();
    void Finish();
};

// The finale's end: the flow stores the handles and enters Begin.
class cOutro : public cScriptProcess<cOutro, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Outro.seq";
    static constexpr int32_t kCast = 7;

    cOutro() = default;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    int32_t slot = -1;
    cHeldCallbackHandle setupHandle{*this};
    cHeldCallbackHandle doneHandle{*this};
    // Vedezo, Vuze, two police officers, three federal agents.
    std::array<Ped, kCast> cast;

    void Begin();
    void IntroSetup();
    void Finished();
};

}  // namespace hesc01
