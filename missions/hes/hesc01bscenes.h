#pragma once
// HES_C01's second module: the five scenes the flow plays, from the gate
// to the pass. Each plays one sequence file on the sequence player, moves
// its actors at the file's cues and hands back by firing the handles the
// flow gave it. A midtro whose file ends before its cues (a skip, a
// missing file) first does at its end what the flow needed of them.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"

class FadeOutAndFadeIn;

namespace hesc01 {

// The gate: the player shown gate G2 opening, Vedezo set running (handle
// 1), the player put back where he was; done at its end.
class cMidtro4 : public cScriptSequence<cMidtro4, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Midtro4.seq";
    static constexpr int32_t kHeading = 1330;
    static constexpr sFixedVector kViewPoint{-1736253, 2604564, 0};
    static constexpr int32_t kNearGate = 81920;
    static constexpr int32_t kStartDelay = 30;

    cMidtro4() = default;
    cMidtro4(const cMidtro4&) = delete;
    cMidtro4& operator=(const cMidtro4&) = delete;

    int32_t slot = -1;
    cHeldCallbackHandle endSetupHandle{*this};
    cHeldCallbackHandle doneHandle{*this};
    sFixedVector savedPosition{};
    // What the cues did, so that an end before them does it instead.
    uint8_t gateOpened = 0;
    uint8_t setupFired = 0;
    uint8_t playerBack = 0;

    void Start(const sCallbackHandle& endSetup, const sCallbackHandle& done);
    void Start_Delay();
    void SeqOpenGate();
    void SeqInterpBack();
    void RespotPlayer();
    void SeqEnd();
};

// Vevar's boat leaving and the player's boat: the boat made (handle 1)
// and started (handle 2); the end (handle 3).
class cMidtro5 : public cScriptSequence<cMidtro5, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Midtro5.seq";
    static constexpr int32_t kHeading = 1360;

    cMidtro5() = default;
    cMidtro5(const cMidtro5&) = delete;
    cMidtro5& operator=(const cMidtro5&) = delete;

    int32_t slot = -1;
    cHeldCallbackHandle pannedAheadHandle{*this};
    cHeldCallbackHandle moveBoatHandle{*this};
    cHeldCallbackHandle endHandle{*this};
    uint8_t pannedAheadFired = 0;
    uint8_t moveBoatFired = 0;

    void Start(const sCallbackHandle& pannedAhead, const sCallbackHandle& moveBoat, const sCallbackHandle& end);
    void SequencePannedAhead();
    void SequenceMoveBoat();
    void SequenceEnd();
};

// The jetty: the river actors removed and the player walked up (handle 1),
// the buddy made and walked up (handle 2); done at its end.
class cMidtro5b : public cScriptSequence<cMidtro5b, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Midtro5b.seq";
    static constexpr int32_t kHeading = 1360;
    static constexpr sFixedVector kRunStart{-2601205, -2364989, -24576};
    static constexpr sFixedVector kMidway{-2601328, -2425856, 0};
    static constexpr int32_t kMidwayRadius = 12288;
    static constexpr sFixedVector kPlayerOn{-2653716, -2426142, 0};
    static constexpr sFixedVector kVedezoOn{-2631516, -2425896, 0};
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
    uint8_t playerRunFired = 0;
    uint8_t vedezoRunFired = 0;

    void Start(const sCallbackHandle& playerRun, const sCallbackHandle& vedezoRun, const sCallbackHandle& done);
    void Seq_PlayerRun();
    void Seq_VedezoRun();
    void Seq_End();
    // The walks up the jetty the flow starts at the scene's two cues.
    void PlayerRun();
    void VedezoRun(const Ped& ped);
    void Event_PlayerMidWay();
    void Event_VedezoMidWay();
};

// Vuze's place: the flow stores the handles, clears the flags and enters
// Begin. Vevar kills Vuze in front of the player and Vedezo.
class cMidtro6 : public cScriptSequence<cMidtro6, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Midtro6.seq";
    static constexpr int32_t kHeading = 1331;
    static constexpr sFixedVector kVedezoAt{-5757501, -3789619, 0};
    static constexpr sFixedVector kVevarAt{-5797109, -3814809, 0};
    static constexpr sFixedVector kVuzeAt{-5806325, -3806453, 0};
    static constexpr sFixedVector kPlayerAt{-5757501, -3786874, 0};
    static constexpr sFixedVector kPlayerMark{-5793300, -3782860, 0};
    static constexpr sFixedVector kVedezoMark{-5778432, -3790356, 0};
    static constexpr int32_t kMarkRadius = 12288;
    static constexpr int32_t kTurnFrames = 10;
    static constexpr sFixedVector kPlayerEnd{-5796290, -3776552, 0};

    cMidtro6() = default;
    ~cMidtro6() override;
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
    void IntroFinished();
    void PlayerWalksIn();
    void VedezoWalksIn();
    void PlayerWalkedIn();
    void VedezoWalkedIn();
    void TurnPlayer();
    void TurnVedezo();
    void VevarStrikes();
    void VuzeDies();
    void SequenceEnd();
    void End();
    void IntroEndSetup();
    void IntroEndFinished();
    void Finish();

private:
    FadeOutAndFadeIn* mFade = nullptr;
};

// The finale's end: the flow stores the handles and enters Begin. The
// police and the agents come in and draw on the player over Vuze's body.
class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_C01_Outro.seq";
    static constexpr int32_t kHeading = 1332;
    static constexpr int32_t kCast = 7;
    static constexpr int32_t kVedezo = 0;
    static constexpr int32_t kVuze = 1;
    static constexpr int32_t kFirstCop = 2;
    static constexpr int32_t kFirstAgent = 4;
    static constexpr sFixedVector kPlayerAt{-5798871, -3808583, 0};
    static constexpr sFixedVector kPlayerEnd{-5725020, -3780853, 0};
    static constexpr int32_t kCop1Draw = 35;
    static constexpr int32_t kCop2Draw = 30;
    static constexpr int32_t kSkipFadeFrames = 15;
    static constexpr int32_t kSlowFadeFrames = 120;

    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    int32_t slot = -1;
    cHeldCallbackHandle setupHandle{*this};
    cHeldCallbackHandle doneHandle{*this};
    // Vedezo, Vuze, two police officers, three federal agents.
    std::array<Ped, kCast> cast;

    void Begin();
    void IntroSetup();
    void IntroFinished();
    void InComeCops();
    void InComeFBI();
    void GunCop1();
    void GunCop2();
    void GunFBI1();
    void GunFBI2();
    void GunFBI3();
    void SlowFadeDown();
    void SequenceEnd();
    void SequenceSkipEnd();
    void Finished();

private:
    void Draw(int32_t index);
    FadeOutAndFadeIn* mFade = nullptr;
};

}  // namespace hesc01
