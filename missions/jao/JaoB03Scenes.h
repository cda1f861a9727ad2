#pragma once
// JAO_B03's intro by the first yard: the shared bookend clears the yard's
// front, walks the player and the scene's ped to their marks, and the scene
// plays; at its first cue the ped walks off through the yard's door. The
// intro tells the flow once when the scene is being set up (so that the
// yard's crates stand while it plays) and once when it is over.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"

namespace jaob03 {

inline constexpr const char* kIntroScene = "CSS_JAO_B03_Intro.seq";

inline constexpr sFixedVector kIntroDoor{314573, 593920, 0};
inline constexpr int32_t kIntroDoorHeading = 180;
inline constexpr sFixedVector kIntroPedStart{314573, 614400, 0};
inline constexpr sFixedVector kIntroPlayerMark{311910, 566682, 0};
inline constexpr int32_t kIntroPlayerHeading = 5;
inline constexpr sFixedVector kIntroPedMark{314573, 582656, 0};
inline constexpr int32_t kIntroPedHeading = 195;
inline constexpr sFixedVector kIntroWalkCentre{286720, 573440, 0};
inline constexpr sFixedVector kIntroWalkHalf{40960, 20480, 0};
inline constexpr sFixedVector kIntroClearCentre{286720, 471040, 0};
inline constexpr sFixedVector kIntroClearHalf{122880, 61440, 0};
inline constexpr sFixedVector kIntroCarPoint{348160, 579584, 0};
inline constexpr int32_t kIntroCarHeading = 170;
inline constexpr int32_t kIntroPedType = 6;

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    cDoorHandler doorHandler;
    Ped cutscenePed;
    Area clearArea;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle setupReport{*this};
    cHeldCallbackHandle finishedReport{*this};

    void Begin();
    void ReadyToPlaySequence();
    void WalkOff();
    void IntroFinished();
    void SequenceEnd();
    void End();
    void IntroEndFinished();
    void Finish();
    // The mission ends while the scene is staged or plays: the scene stops
    // and what it holds of the player and the bookend goes back.
    void Abandon();

private:
    void LetGo();

    cCutsceneBookendHold mBookend;
    uint8_t mPlaying = 0;
};

}  // namespace jaob03
