#pragma once
// KEN_A04's two cut-scene players: the intro, whose bookend walks the
// player and a second character into the scene and the character back
// through the door at its cue 26, and the outro at the burning shop, whose
// cues set off the explosions and the fires and swap the shop for its
// burnt state.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/FireHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"

class FadeOutAndFadeIn;

namespace kena04 {

inline constexpr int32_t kPlayedEnd = 27;
inline constexpr int32_t kSkippedEnd = 28;

// --- the intro's places ---
inline constexpr sFixedVector kIntroPedPlace{1334272, -255426, 0};
inline constexpr int32_t kIntroPedHeading = 90;
inline constexpr sFixedVector kIntroEndPlace{1347584, -184197, 0};
inline constexpr int32_t kIntroEndHeading = 274;
inline constexpr sFixedVector kIntroPlayerMark{1350574, -233185, 0};
inline constexpr int32_t kIntroPlayerHeading = 270;
inline constexpr sFixedVector kIntroPedMark{1337835, -233349, 0};
inline constexpr sFixedVector kIntroDoor{1333698, -245186, 0};

// --- the outro's places ---
struct sOutroBlast {
    sFixedVector point;
    int32_t kind;
};
inline constexpr sOutroBlast kOutroBlast1{{647741, 1455882, 32768}, 7};
inline constexpr sOutroBlast kOutroBlast2{{648273, 1462067, 12288}, 3};
inline constexpr std::array<sOutroBlast, 2> kOutroBlasts3{{{{651304, 1466941, 4096}, 4}, {{651468, 1469726, 40960}, 4}}};
inline constexpr int32_t kFirstOutroFire = 5;
inline constexpr std::array<sFixedVector, 11> kOutroFires{{
    {651304, 1466941, 4096},
    {648970, 1463500, 32768},
    {647741, 1455882, 32768},
    {651468, 1469726, 40960},
    {648273, 1462067, 12288},
    {652861, 1445478, 40960},
    {669368, 1466572, 49152},
    {660766, 1460551, 49152},
    {682270, 1443512, 49152},
    {675921, 1447239, 49152},
    {661504, 1454284, 49152},
}};
inline constexpr sFixedVector kOutroEndCentre{651018, 1463582, 40960};
inline constexpr int32_t kOutroEndRadius = 327680;

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A04_Intro.seq";
    static constexpr uint16_t kHeading = 1329;

    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    // --- states ---
    void Begin();
    void CarryOnStart();
    void IntroFinished();
    void VivirTurn();
    void DoFadeCheck();
    void CarryOnEnd();
    void DoneWaiting();
    void Finish();

    // Gives the shared bookend back when this scene still holds it (a
    // mission that ends inside the scene); the intro ped goes with it.
    void ReleaseBookend();

    Ped ped;
    int32_t slot = -1;
    cHeldCallbackHandle finishHandle{*this};
    cCutsceneBookendHold bookendHold;
    // Cue 26 came: the closing bookend has begun.
    bool closing = false;

private:
    void SetUpScene();
    static void EmptyBookend();
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A04_Outro.seq";
    static constexpr int32_t kFireCount = 16;

    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    // --- states ---
    void Begin();
    void Explosion1();
    void Explosion2();
    void Explosion3();
    void DoFires();
    void SequenceEnd();
    void End();
    void IntroEndSetup();
    void IntroEndFinished();
    void Finish();

    int32_t slot = -1;
    cHeldCallbackHandle finishHandle{*this};
    std::array<Fire, kFireCount> fires{};
    bool fadeMidpoint = false;
    FadeOutAndFadeIn* fade = nullptr;
};

}  // namespace kena04
