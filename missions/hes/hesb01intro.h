#pragma once
// HES_B01's opening scene. The shared bookend brings the player and the
// contact's man to their marks before it; at the scene's fade (cue 26,
// which the sequences deliver on every path: played, skipped or without a
// file) the man walks off, and once he is away he is removed and the
// player gets control back before the main process goes on.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/hes/hesb01scrambler.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"

namespace hesb01 {

inline constexpr sFixedVector kIntroPedStart = At(-1248.04, -377.46, 0.00);
inline constexpr int32_t kIntroPedStartHeading = 270;
inline constexpr sFixedVector kPlayerMark = At(-1273.01, -377.41, 0.00);
inline constexpr int32_t kPlayerMarkHeading = 90;
inline constexpr sFixedVector kIntroPedMark = At(-1268.80, -377.50, 0.00);
inline constexpr int32_t kIntroPedMarkHeading = -90;
inline constexpr sFixedVector kIntroPedLeaveMark = At(-1260.00, -377.50, 0.00);
inline constexpr int32_t kIntroPedLeaveHeading = 90;
inline constexpr sFixedVector kKeptCarSpot = At(-1288.35, -375.11, 0.00);
inline constexpr int32_t kKeptCarHeading = -80;

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_B01_Intro.seq";
    static constexpr int32_t kFadeCue = 26;

    cIntro() = default;
    // Gives the shared bookend back when this scene still holds it (a
    // mission that ends inside the scene); the intro ped goes with it.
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

    Ped introPed;
    int32_t sequenceSlot = -1;
    cHeldCallbackHandle endCallback{*this};
    cCutsceneBookendHold bookendHold;
    // Cue 26 came: the closing bookend has begun.
    bool closing = false;

private:
    void ReleaseBookend();
};

}  // namespace hesb01
