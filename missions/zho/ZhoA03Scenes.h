#pragma once
// ZHO_A03's two scenes at Dada's garage: the intro, in which Dada climbs
// onto the back of his truck as its gunner, and the closing scene once the
// truck is parked, after which Dada walks back to his door. Both stage the
// player and Dada through the shared bookend and call the main process
// back through the handles it gave them.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace zhoa03 {

inline constexpr const char* kIntroScene = "CSS_ZHO_A03_Intro.seq";
inline constexpr const char* kOutroScene = "CSS_ZHO_A03_Outro.seq";
inline constexpr sFixedVector kGarageDoor{1011712, 1598668, 0};
inline constexpr sFixedVector kTruckAfterIntro{1003888, 1549434, 0};
inline constexpr int32_t kTruckAfterIntroHeading = 200;
// Where Dada rides on the truck, in its axes.
inline constexpr sFixedVector kGunnerSeat{0, -8192, 4096};
inline constexpr int32_t kGunnerWeapon = 15;
inline constexpr int32_t kGunnerSkill = 1820;

// Dada onto the truck's back as its gunner, facing its way.
void MountGunner(const Ped& dada, const Vehicle& truck);

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    cHeldCallbackHandle finish{*this};
    cHeldCallbackHandle skipped{*this};
    Ped dada;
    Vehicle truck;
    int32_t slot = kRefusedSlot;

    // --- states and callbacks ---
    void Begin();
    void Begin_StartFadeChecksDone();
    void TruckRePosition();
    void DadaToTruck();
    void GetCloseToTruck();
    void AttachDada();
    void SequenceEnd();
    void Finish();
    void SequenceFadeEnd();
    void FadeOutForEnd();
    void SkippedSetup();

private:
    cCutsceneBookendHold mBookend;
    FadeOutAndFadeIn* mFade = nullptr;
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    Ped dada;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle end{*this};

    // --- states and callbacks ---
    void Begin();
    void Begin_StartFadeChecksDone();
    void CloseGarageDoor();
    void End_DoFadeCheck();
    void End();

private:
    cCutsceneBookendHold mBookend;
};

// The bookend staging both scenes share: the player and Dada at their
// stands facing each other, the yard in front of the garage, the end
// placement. An after-staging place is given to Dada's record when asked.
void StagePlayerAndDada(cCutsceneBookend& bookend, const Ped& dada, bool dadaAfterPlace);

}  // namespace zhoa03
