#pragma once
// HES_B03's two scenes at the base. The intro: the player and Vedezo walk
// up to each other (the shared bookend), the scene plays, and at its fade
// (cue 26) Vedezo walks off before the player gets control back. The
// outro: the car is brought to the base (under a fade when it stands
// across the street, the player is on foot or in another car), Vedezo gets
// in on cue 0 and drives it off at the fade, cue 26. Cue 26 comes on every
// path (played, skipped or without a file), so both scenes end on it.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/hes/hesb03team.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

namespace hesb03 {

inline constexpr sFixedVector kBase = At(-1151.96, 286.30, 0.00);
inline constexpr int32_t kFadeCue = 26;

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_B03_Intro.seq";
    static constexpr sFixedVector kPlayerStart = At(-1180.31, 278.27, 0.00);
    static constexpr sFixedVector kVedezoStart = At(-1203.70, 265.36, 0.00);
    static constexpr int32_t kVedezoStartHeading = 55;
    static constexpr sFixedVector kClosing = At(-1193.11, 275.27, 0.00);
    static constexpr int32_t kClosingHeading = -95;
    static constexpr sFixedVector kPlayerMark = At(-1181.28, 288.46, 0.00);
    static constexpr sFixedVector kVedezoMark = At(-1181.29, 283.47, 0.00);
    static constexpr sFixedVector kVedezoLeave = At(-1171.27, 277.56, 0.00);

    cIntro() = default;
    // Gives the shared bookend back when this scene still holds it (a
    // mission that ends inside the scene); Vedezo goes with it.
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

    Ped vedezo;
    int32_t sequenceSlot = -1;
    cHeldCallbackHandle endSlot{*this};
    cCutsceneBookendHold bookendHold;
    // Cue 26 came: the closing walk has begun.
    bool closing = false;

private:
    void ReleaseBookend();
};

class cHESB03_Outro : public cScriptSequence<cHESB03_Outro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_B03_Outro.seq";
    static constexpr sFixedVector kVedezoStart = At(-1162.81, 289.39, 0.00);
    static constexpr sFixedVector kVedezoMark = At(-1156.93, 289.11, 0.00);
    static constexpr sFixedVector kPlayerMark = At(-1157.84, 283.35, 0.00);
    static constexpr sFixedVector kVedezoExit = At(-1160.92, 288.86, 0.00);
    static constexpr sFixedVector kSouthGoal = At(-1152.58, 242.10, 0.00);
    static constexpr sFixedVector kNorthGoal = At(-1152.32, 317.92, 0.00);
    static constexpr int32_t kClearRadius = 100;

    cHESB03_Outro() = default;
    ~cHESB03_Outro() override;
    cHESB03_Outro(const cHESB03_Outro&) = delete;
    cHESB03_Outro& operator=(const cHESB03_Outro&) = delete;

    // On foot, in another car, or with the car's heading in 61..119 or
    // 241..299: the scene is set up under a fade.
    static bool IsMisaligned(const Vehicle& car);

    // --- states ---
    void Begin();
    void OutroSetup();
    void OutroSetupFinished();
    void Sequence_Start();
    void VedezoEnterVehicle();
    void DoFadeCheck();
    void FadeCheckDone();
    void Sequence_End();

    int32_t sequenceSlot = -1;
    cHeldCallbackHandle endSlot{*this};
    Ped vedezo;
    Vehicle car;
    uint8_t misaligned = 0;
    Area baseCircle;
    FadeOutAndFadeIn* fade = nullptr;
    cCutsceneBookendHold bookendHold;
    bool closing = false;

private:
    void HoldBookend();
    void ReleaseBookend();
};

}  // namespace hesb03
