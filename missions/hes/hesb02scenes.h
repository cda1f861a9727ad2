#pragma once
// HES_B02's two scenes. The intro: the shared bookend walks the player and
// the contact to their marks before it; at the scene's fade (cue 26, which
// the sequences deliver on every path: played, skipped or without a file)
// the contact walks back to his post, and once he is there he is removed
// and the player gets control back. The midtro at the second jetty calls
// the main process at its cues 0, 1 and 2 (the men to the van, the van
// off) and at its end, played or cut short.

#include <cstdint>

#include "missions/hes/hesb02parts.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"

namespace hesb02 {

inline constexpr sFixedVector kIntroPlayerSpot = At(-1160.45, 911.13);
inline constexpr int32_t kIntroPlayerHeading = 180;
inline constexpr sFixedVector kContactPost = At(-1168.45, 887.01);
inline constexpr int32_t kContactPostHeading = 90;
inline constexpr sFixedVector kIntroCarSpot = At(-1165.0, 917.0);
inline constexpr int32_t kIntroCarHeading = 94;
inline constexpr sFixedVector kIntroPlayerMark = At(-1159.50, 896.89);
inline constexpr int32_t kIntroPlayerMarkHeading = 180;
inline constexpr sFixedVector kContactMark = At(-1159.49, 891.92);
inline constexpr int32_t kContactMarkHeading = 0;

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_B02_Intro.seq";
    static constexpr int32_t kFadeCue = 26;

    cIntro() = default;
    // Gives the shared bookend back when this scene still holds it (a
    // mission that ends inside the scene); the contact goes with it.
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

    int32_t sequenceSlot = -1;
    Ped contact;
    cHeldCallbackHandle endSlot{*this};
    cCutsceneBookendHold bookendHold;
    // Cue 26 came: the closing walk has begun.
    bool closing = false;

private:
    void TakeBookend();
    void ReleaseBookend();
};

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_B02_Midtro.seq";
    static constexpr int32_t kPlayedEnd = 27;
    static constexpr int32_t kSkippedEnd = 28;

    cMidtro() = default;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    // --- states ---
    void Begin();
    void DriverToVan();
    void ShooterToVan();
    void VanDriveOff();
    void SequenceEnd();
    void Finish();

    int32_t sequenceSlot = -1;
    cHeldCallbackHandle driverToVanSlot{*this};
    cHeldCallbackHandle shooterToVanSlot{*this};
    cHeldCallbackHandle driveOffSlot{*this};
    cHeldCallbackHandle endSlot{*this};
};

}  // namespace hesb02
