#pragma once
// ZHO_C01's three scenes. The intro: the player reaches the site gate
// while two guards walk in; the gate is opened for the scene, closed at
// its first cue and put back closed at its end. The midtro: Dada boards a
// helicopter and flies off while goons open fire and the player runs for
// cover; its actors go at its cue 3 or, should it end before that, at its
// end. The outro: the spinning helicopter crashes into the site gate and
// explodes; the mission's crash-over handle runs at the fade's black point
// and its return handle once the fade is back in.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace zhoc01 {

inline constexpr const char* kIntroScene = "CSS_ZHO_C01_INTRO.seq";
inline constexpr const char* kMidtroScene = "CSS_ZHO_C01_MIDTRO.seq";
inline constexpr const char* kOutroScene = "CSS_ZHO_C01_OUTRO.seq";

// The construction site's gate, found by the gate manager near this point.
inline constexpr sFixedVector kSiteGate{-4587560, -6555361, 0};
inline constexpr int32_t kGateStatic = 0;
inline constexpr int32_t kGateOpen = 1;
inline constexpr int32_t kGateClosed = 2;
inline constexpr int32_t kGateRemoved = 3;
// Asks the gate manager for the site gate's mode; removal takes the gate
// out of its streaming until a later mode puts it back. Nothing happens
// without a gate there.
void RequestSiteGate(int32_t mode);

inline constexpr int32_t kScenePilotModel = 14;
inline constexpr int32_t kGoonModel = 19;
inline constexpr int32_t kDadaModel = 6;
inline constexpr int32_t kDadaVariant = 13;

inline constexpr sFixedVector kGuard1Start{-4384153, -6673367, 0};
inline constexpr sFixedVector kGuard1Walk{-4434206, -6653624, 0};
inline constexpr sFixedVector kGuard2Start{-4378869, -6664273, 0};
inline constexpr sFixedVector kGuard2Walk{-4429864, -6637240, 0};
inline constexpr sFixedVector kIntroPlayerMark{-4588216, -6585057, 0};
inline constexpr int32_t kIntroPlayerHeading = 180;

inline constexpr sFixedVector kMidtroHeliStart{-4586332, -7044382, 0};
inline constexpr sFixedVector kMidtroDadaStart{-4575641, -7013007, 0};
inline constexpr sFixedVector kMidtroDadaFacing{-4583137, -6981591, 0};
inline constexpr sFixedVector kMidtroGoons[3]{
    {-4616273, -7012311, 0}, {-4570644, -7046184, 0}, {-4557660, -7073136, 0}};
inline constexpr sFixedVector kMidtroDecoy{-4577648, -6929285, 0};
inline constexpr sFixedVector kMidtroPlayerRun{-4595138, -6873743, 0};
inline constexpr sFixedVector kMidtroGoonWalk{-4608655, -6996459, 0};

inline constexpr sFixedVector kCrashStart{-4653916, -6647193, 28672};
inline constexpr sFixedVector kCrashTarget{-4586864, -6552453, -40960};
inline constexpr int32_t kSpinDegrees = 20;

class cIntroCutscene : public cScriptSequence<cIntroCutscene, 1u, 10u> {
public:
    cIntroCutscene() = default;
    ~cIntroCutscene() override;
    cIntroCutscene(const cIntroCutscene&) = delete;
    cIntroCutscene& operator=(const cIntroCutscene&) = delete;

    cHeldCallbackHandle setupHandle{*this};
    cHeldCallbackHandle endHandle{*this};
    Ped guard1;
    Ped guard2;
    int32_t slot = kRefusedSlot;

    // setup runs once the scene is over, before control comes back and
    // end runs.
    void Start(const sCallbackHandle& setup, const sCallbackHandle& end);

    // --- states and callbacks ---
    void StartOffPlayer();
    void PlayerInPosition();
    void SceneIn_Finished();
    void CloseGate();
    void WalkGuysIn();
    void CutsceneEnd();
    void Cleanup();
    void ReturnToGame();

private:
    cCutsceneBookendHold mBookend;
};

class cNewMidtroCutscene : public cScriptSequence<cNewMidtroCutscene, 1u, 10u> {
public:
    cNewMidtroCutscene() = default;
    ~cNewMidtroCutscene() override;
    cNewMidtroCutscene(const cNewMidtroCutscene&) = delete;
    cNewMidtroCutscene& operator=(const cNewMidtroCutscene&) = delete;

    ModelRequest heliModel;
    Vehicle helicopter;
    Ped pilot;
    Ped dada;
    Ped decoy;
    Ped goon1;
    Ped goon2;
    Ped goon3;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle endHandle{*this};
    cHeldCallbackHandle setupHandle{*this};

    // --- states and callbacks ---
    void Begin();
    void IntroFinished();
    void DadaGetInChopper();
    void LiftOffChopper();
    void VivirRunAway();
    void DeleteActors();
    void GoonWalkForward();
    void GoonStopAttacking();
    void SequenceEnd();
    void IntroEndFinished();
    void Finish();

private:
    cCutsceneBookendHold mBookend;
};

class cOutroCutscene : public cScriptSequence<cOutroCutscene, 1u, 10u> {
public:
    cOutroCutscene() = default;
    ~cOutroCutscene() override;
    cOutroCutscene(const cOutroCutscene&) = delete;
    cOutroCutscene& operator=(const cOutroCutscene&) = delete;

    Ped pilot;
    Vehicle helicopter;
    ModelRequest heliModel;
    cHeldCallbackHandle returnHandle{*this};
    cHeldCallbackHandle crashOverHandle{*this};
    int32_t slot = kRefusedSlot;

    // The crashing helicopter made where the flying one was last.
    void Start(const ModelRequest& model, const sFixedVector& position, int32_t heading,
               const sCallbackHandle& crashOver, const sCallbackHandle& back);

    // --- states and callbacks ---
    void SpinHeli();
    void Spin();
    void CrashIntoGate();
    void Explode();
    void FadeToWhite();
    void Finished();
    void Cleanup();
    void ReturnToGame();

private:
    FadeOutAndFadeIn* mFade = nullptr;
};

}  // namespace zhoc01
