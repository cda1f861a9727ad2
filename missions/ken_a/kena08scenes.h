#pragma once
// KEN_A08's three cut-scene players: the opening at the contact's place,
// whose bookend walks the player to his mark and a man out through the
// door before it and back in after its cue 26; the scene at the store,
// whose first cue puts blips on the barricade spots; and the scene of the
// lost store, in which a burning man runs screaming out of it.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/FireHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"

class FadeOutAndFadeIn;

namespace kena08 {

inline constexpr int32_t kScenePlayedEnd = 27;
inline constexpr int32_t kSceneSkippedEnd = 28;

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A08_Intro.seq";
    static constexpr uint16_t kText = 1327;
    static constexpr int32_t kAudio = 29;
    static constexpr int32_t kCueFadeCheck = 26;
    static constexpr int32_t kManModel = 6;
    static constexpr int32_t kManVariant = 6;
    static constexpr sFixedVector kPlayerStart{-574464, 918650, 0};
    static constexpr int32_t kPlayerStartHeading = -90;
    static constexpr sFixedVector kManStart{-631193, 923033, 0};
    static constexpr int32_t kManHeading = 90;
    static constexpr sFixedVector kKeptCarPoint{-543375, 962478, 0};
    static constexpr int32_t kKeptCarHeading = -95;
    static constexpr sFixedVector kPlayerMark{-589578, 919552, 0};
    static constexpr int32_t kPlayerMarkHeading = 270;
    static constexpr sFixedVector kManMark{-603422, 921886, 0};
    static constexpr sFixedVector kDoor{-613785, 919961, 0};
    static constexpr int32_t kDoorHeading = 90;

    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    // --- states ---
    void Begin();
    void ReadyToPlaySequence();
    void PlaySequenceNow();
    void DoFadeCheck();
    void FadeCheckDone();
    void End();

    // Gives the shared bookend back when this scene still holds it (a
    // mission that ends inside the scene); the man goes with it.
    void ReleaseBookend();

    Ped man;
    int32_t slot = -1;
    cHeldCallbackHandle done{*this};
    cCutsceneBookendHold bookendHold;
    // Cue 26 came: the closing bookend has begun.
    bool closing = false;
};

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A08_Midtro.seq";
    static constexpr uint16_t kText = 1328;
    static constexpr int32_t kCueBlips = 0;

    cMidtro() = default;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    // --- states ---
    void Begin();
    void CreateBlips();
    void SequenceEnd();
    void Finish();

    int32_t slot = -1;
    cHeldCallbackHandle finished{*this};
    cHeldCallbackHandle blips{*this};
};

class cFailOutro : public cScriptSequence<cFailOutro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A08_Fail.seq";
    static constexpr int32_t kLoadMode = 70;
    static constexpr int32_t kCueRun = 0;
    static constexpr int32_t kManModel = 1;
    static constexpr sFixedVector kManStart{-336936, -197017, 0};
    static constexpr int32_t kManHeading = 90;
    static constexpr sFixedVector kRunTarget{-299048, -199639, 0};
    static constexpr int32_t kArrivalRadius = 4096;
    static constexpr int32_t kBurnFrames = 60;
    static constexpr int32_t kScreamSound = 241;
    static constexpr int32_t kFadeHold = 15;

    cFailOutro() = default;
    ~cFailOutro() override;
    cFailOutro(const cFailOutro&) = delete;
    cFailOutro& operator=(const cFailOutro&) = delete;

    void Start(const sCallbackHandle& doneHandle);
    // The man, his fire and his scream gone, as the scene's own end leaves
    // them (an end of the mission inside the scene).
    void RemoveMan();

    // --- states ---
    void SceneInSetup();
    void SceneInFinished();
    void MakeGuyRunInScreaming();
    void KillPedOnFire();
    void SequenceEnd();
    void Cleanup();
    void Finish();

    int32_t slot = -1;
    Ped man;
    int32_t sound = -1;
    cHeldCallbackHandle done{*this};
    Fire fire;
    FadeOutAndFadeIn* fade = nullptr;
};

}  // namespace kena08
