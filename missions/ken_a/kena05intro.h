#pragma once
// KEN_A05's opening: the player and Vevar's man are walked to their marks
// (the man out through the contact's door), the paid or the refusal scene
// plays, and afterwards the man walks back in through the door.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"

class cNewIntro : public cScriptSequence<cNewIntro, 1, 10> {
public:
    static constexpr const char* kPaidScene = "CSS_KEN_A05_Intro.seq";
    static constexpr const char* kRefusedScene = "CSS_KEN_A05_Intro_NO.seq";
    static constexpr uint16_t kHeading = 1327;
    static constexpr int32_t kMoneyCue = 0;
    static constexpr int32_t kFadeCheckCue = 26;
    static constexpr int32_t kPlayedEnd = 27;
    static constexpr int32_t kSkippedEnd = 28;
    static constexpr int32_t kExtraType = 6;
    static constexpr int32_t kExtraVariant = 6;

    static constexpr sFixedVector kPlayerStart{-574668, 918773, 0};
    static constexpr int32_t kPlayerStartHeading = -90;
    static constexpr sFixedVector kExtraStart{-629800, 920535, 0};
    static constexpr int32_t kExtraHeading = 90;
    static constexpr sFixedVector kCarPoint{-547512, 958259, 0};
    static constexpr int32_t kCarHeading = 90;
    static constexpr sFixedVector kPlayerMark{-589578, 919552, 0};
    static constexpr int32_t kPlayerMarkHeading = -90;
    static constexpr sFixedVector kExtraMark{-603422, 921886, 0};
    static constexpr sFixedVector kDoor{-613785, 919961, 0};
    static constexpr int32_t kDoorHeading = 90;

    cNewIntro() = default;
    cNewIntro(const cNewIntro&) = delete;
    cNewIntro& operator=(const cNewIntro&) = delete;

    const char* SceneName() const { return buyInPaid != 0 ? kPaidScene : kRefusedScene; }
    // Lets go of the bookend when this scene still holds it; an
    // interrupted opening leaves nothing behind.
    void Abandon();

    // --- states ---
    void Begin();
    void ReadyToPlaySequence();
    void PlaySequenceNow();
    void GiveMoneyToVevar();
    void DoFadeCheck();
    void SceneEnded();
    void FadeCheckDone();
    void End();

    Ped extra;
    int32_t slot = 0;
    cHeldCallbackHandle done{*this};
    uint8_t buyInPaid = 0;

private:
    cCutsceneBookendHold mBookend;
    bool mFadeCheckBegun = false;
};
