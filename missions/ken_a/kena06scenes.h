#pragma once
// KEN_A06's cut-scene players: the opening scene, the scene when the first
// good guy is won (encounters A to D, staged by the shared bookend) and the
// closing scene at the tattoo parlour with the tattooing game. Each is
// given its owner's done handle and fires it once its scene is over,
// however it ended.

#include <cstdint>
#include <string_view>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/CutsceneStaging.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"

namespace kena06 {

inline constexpr int32_t kPlayedEnd = 27;
inline constexpr int32_t kSkippedEnd = 28;

// An encounter's marks for its scene: where the player and the good guy
// stand, each facing the other, and where the player's kept car is parked.
struct sStaging {
    sFixedVector playerMark{};
    sFixedVector guyMark{};
    sFixedVector carPoint{};
};

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A06_Intro.seq";
    static constexpr uint16_t kHeading = 1327;
    static constexpr sFixedVector kPlayerStart{1333166, -251248, 0};
    static constexpr sFixedVector kWalkOutPoint{1333698, -231137, 0};
    static constexpr int32_t kFadeFrames = 15;

    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    void Setup(const sCallbackHandle& done);
    void Play();

    // --- states ---
    void IntroFinished();
    void WalkOut();
    void SequenceEnd();

    int32_t slot = -1;
    cHeldCallbackHandle doneHandle{*this};
};

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    static constexpr uint16_t kHeading = 1328;
    static constexpr int32_t kBookendLimit = 300;

    cMidtro() = default;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    // The scene of the sequence named, with the good guy (when alive) and
    // the player brought to their marks first.
    void Play(std::string_view scene, const sCallbackHandle& done, const Ped& goodGuy, const sStaging* marks,
              int32_t carHeading);

    // Gives the shared bookend back when this scene still holds it (also
    // for a mission that ends inside the scene).
    void ReleaseBookend();

    // --- states ---
    void StartStaged();
    void Finished();
    void MidtroOutEnd();

    Ped guy;
    int32_t slot = -1;
    cHeldCallbackHandle doneHandle{*this};
    const sStaging* staging = nullptr;
    // Who walks where before the scene.
    cCutsceneStagingList stagingList;

private:
    cCutsceneBookendHold bookendHold;
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_KEN_A06_OUTRO_IN.seq";
    static constexpr uint8_t kShotMode = 70;
    static constexpr int32_t kSceneStyle = 3;
    static constexpr int32_t kGameDelay = 10;
    static constexpr int32_t kFadeFrames = 15;

    cOutro() = default;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    // --- states ---
    void Begin();
    void WalkPlayerIn();
    void PrintHelpText();
    void EndInSequence();
    void TriggerMiniGame();
    void EndMiniGame();
    void StartOutSeq();
    void Finished();

    cDoorHandler door;
    int32_t slot = -1;
    cHeldCallbackHandle doneHandle{*this};

private:
    void WalkThroughDoor(int32_t direction, const sCallbackHandle& done);
};

}  // namespace kena06
