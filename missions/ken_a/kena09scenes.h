#pragma once
// KEN_A09's two cut-scene players: the opening, which relays the scene's
// first five cues to the main process that stages them and closes the
// garage door behind Vevar, and the closing at the warehouse, which lowers
// the attack helicopter onto its landing spot while the scene plays.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace kena09 {

inline constexpr int32_t kPlayedEnd = 27;
inline constexpr int32_t kSkippedEnd = 28;

inline constexpr sFixedVector kGarageDoor{-614400, 890880, 0};
inline constexpr sFixedVector kIntroPlayerEnd{-593920, 880640, 0};
inline constexpr int32_t kIntroPlayerHeading = 180;
// The helicopter's landing spot at the warehouse and the height of its base.
inline constexpr sFixedVector kLandingPoint{-1516093, 4660510, 0};
inline constexpr int32_t kLandingBase = 40960;

// One descent step of the closing: the height above the base after a frame,
// 490, 409 or 328 lower by the height's own rhythm.
int32_t NextDescentHeight(int32_t height);

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A09_Intro.seq";
    static constexpr uint16_t kHeading = 1327;

    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    // --- states ---
    void Begin();
    void StartHeli();
    void VevarLeave();
    void SetupEnemies();
    void MoveCam();
    void StopPlayer();
    void SequenceEndNoFade();
    void FinishNoFade();
    void SequenceEndWithFade();
    void EndWithFade();
    void IntroEndSetup();
    void IntroEndFinished();
    void FinishWithFade();

    int32_t slot = -1;
    cHeldCallbackHandle spare{*this};
    cHeldCallbackHandle finishedNoFade{*this};
    cHeldCallbackHandle finishedWithFade{*this};
    cHeldCallbackHandle startHeli{*this};
    cHeldCallbackHandle vevarLeave{*this};
    cHeldCallbackHandle setupEnemies{*this};
    cHeldCallbackHandle moveCam{*this};
    cHeldCallbackHandle stopPlayer{*this};

private:
    FadeOutAndFadeIn* fade = nullptr;
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A09_Outro.seq";
    static constexpr uint16_t kHeading = 1337;
    static constexpr int32_t kStartHeight = 81920;
    static constexpr int32_t kLandedAbove = 4096;
    static constexpr int32_t kPlacedHeading = 330;
    static constexpr int32_t kLandedHeading = 333;

    cOutro() = default;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    // --- states ---
    void Begin();
    void IntroFinished();
    void WaitForHelicopterToComeDown();
    void BringDownCopter();
    void SequenceEnd();
    void End();
    void IntroEndFinished();
    void Finish();

    int32_t height = 0;
    uint8_t landed = 0;
    int32_t slot = -1;
    cHeldCallbackHandle finished{*this};
    Vehicle helicopter;
};

}  // namespace kena09
