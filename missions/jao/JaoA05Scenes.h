#pragma once
// JAO_A05's two scenes. The intro walks the player out of a doorway into the
// street; the explosion camera plays as the delivered tanker blows up, with
// five explosions, two burning men running from it and a white flash that
// leaves three fires burning after the scene. The flow stores its handle in
// a scene's completion slot and sets the scene's Begin; the scene fires the
// handle in its Finish.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/FireHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"

class FadeOutAndFadeIn;

namespace jaoa05 {

inline constexpr const char* kIntroScene = "CSS_JAO_A05_Intro.seq";
inline constexpr const char* kExplosionScene = "CSS_JAO_A05_Explosion.seq";

// The intro's door point and the street point it walks the player to.
inline constexpr sFixedVector kDoorPoint{-6023659, 4199546, 0};
inline constexpr sFixedVector kStreetPoint{-6021816, 4129546, 0};

// Where the flash lights the fires that go on burning.
inline constexpr std::array<sFixedVector, 3> kLastingFirePoints{{
    {-2843484, 4338155, 12288},
    {-2845777, 4383703, 0},
    {-2853109, 4424376, 20480},
}};
// The lasting fires burn this many seconds after the scene (RandomInt's
// bounds).
inline constexpr int32_t kLastingFireMinSeconds = 30;
inline constexpr int32_t kLastingFireMaxSeconds = 50;
// The world-object group the blast swaps.
inline constexpr uint32_t kBlastSwapGroup = 4;

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};

    void Begin();
    void IntroFinished();
    void WalkOut();
    void SequenceEnd();
    void OutOfSyncEnd();
    void End();
    void IntroEndSetup();
    void IntroEndFinished();
    void Finish();
    // The mission ends while the scene plays: it is ended as a played scene
    // ends.
    void Abandon();

private:
    FadeOutAndFadeIn* mFade = nullptr;
};

// The white flash and the three fires it leaves; it runs beside the
// explosion camera and outlives its sequence.
class FadeExplosion : public cScriptProcess<FadeExplosion, 10u> {
public:
    FadeExplosion() = default;
    FadeExplosion(const FadeExplosion&) = delete;
    FadeExplosion& operator=(const FadeExplosion&) = delete;

    int32_t counter = 0;
    std::array<Fire, 3> fires{};

    void Start();
    void FadeWhiteDone();
    void FadeBackIn();
    void Done();
};

class cExplosionCamera : public cScriptSequence<cExplosionCamera, 1u, 10u> {
public:
    cExplosionCamera() = default;
    cExplosionCamera(const cExplosionCamera&) = delete;
    cExplosionCamera& operator=(const cExplosionCamera&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    Ped firstBurningPed;
    Ped secondBurningPed;
    Fire firstFire;
    Fire secondFire;
    FadeExplosion flash;

    void Begin();
    void IntroFinished();
    void Explosion1();
    void Explosion2();
    void Explosion3();
    void Explosion4();
    void Explosion5();
    void SequenceEnd();
    void IntroEndFinished();
    void Finish();
    // The mission ends while the scene plays: the burning men and their
    // fires go with it.
    void Abandon();

private:
    // A man on fire at start running to runTo, the fire kept in fire.
    void MakeBurningPed(Ped& ped, Fire& fire, const sFixedVector& start, int32_t look, const sFixedVector& runTo);
};

}  // namespace jaoa05
