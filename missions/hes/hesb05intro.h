#pragma once
// HES_B05's one scene wrapper, for the intro and the outro at the meeting
// place. The shared bookend brings the player (on foot) and the contact's
// man to their marks before the sequence; at its fade (cue 26, which the
// sequences deliver on every path: played, skipped or without a file) the
// man walks off, and once he is away he is removed and the player gets
// control back before the main process goes on.

#include <cstdint>

#include "missions/hes/hesb05hotspots.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"

namespace hesb05 {

inline constexpr sFixedVector kFadedPlacement = At(-1866.22, 144.80);
inline constexpr int32_t kFadedPlacementHeading = 155;
inline constexpr sFixedVector kScenePedStart = At(-1837.94, 142.93);
inline constexpr int32_t kScenePedStartHeading = -90;
inline constexpr sFixedVector kPlayerMark = At(-1860.69, 141.89);
inline constexpr int32_t kPlayerMarkHeading = 90;
inline constexpr sFixedVector kScenePedMark = At(-1856.65, 141.75);
inline constexpr int32_t kScenePedMarkHeading = -90;
inline constexpr sFixedVector kScenePedExitMark = At(-1828.32, 142.38);
inline constexpr int32_t kScenePedExitHeading = 90;
inline constexpr sFixedVector kBookendSpot = At(-1865.78, 133.52);
inline constexpr int32_t kBookendSpotAngle = 185;

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kIntroScene = "CSS_HES_B05_Intro.seq";
    static constexpr const char* kOutroScene = "CSS_HES_B05_Outro.seq";
    static constexpr int32_t kFadeCue = 26;

    cIntro() = default;
    // Gives the shared bookend back when this scene still holds it (a
    // mission that ends inside the scene); the scene ped goes with it.
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    // --- states ---
    void Begin();
    void SetStateToReadyToPlaySequence();
    void ReadyToPlaySequence();
    void PlaySequenceNow();
    void DoFadeCheck();
    void FadeCheckDone();
    void End();

    uint8_t isIntro = 1;
    Ped scenePed;
    int32_t sequenceSlot = -1;
    cHeldCallbackHandle completionCallback{*this};
    cCutsceneBookendHold bookendHold;
    // Cue 26 came: the closing bookend has begun.
    bool closing = false;

private:
    void ReleaseBookend();
    void HoldBookend();
};

}  // namespace hesb05
