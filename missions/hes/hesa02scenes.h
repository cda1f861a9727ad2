#pragma once
// HES_A02's two scenes, each embedded in the main process, which sets its
// completion handle and enters Begin: the intro walks the player out of
// the contact's door at its cue 0, the midtro plays as the player finds
// the gang at the car park. Each ends on the first of its two end events,
// gives the controls back and then fires the handle.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"

namespace hesa02 {

// The sequence player's end events: played out, and skipped (a tap or a
// hold both end on 28).
inline constexpr int32_t kScenePlayedEnd = 27;
inline constexpr int32_t kSceneSkippedEnd = 28;
inline constexpr sFixedVector kContactDoor{-614195, 6736200, 0};
inline constexpr int32_t kContactDoorHeading = 90;

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_A02_Intro.seq";
    static constexpr int32_t kText = 1327;
    static constexpr int32_t kAudio = 27;
    // Behind the door, turned with it.
    static constexpr sFixedVector kStartOffset{0, -3 * kFixedOne, 0};
    static constexpr int32_t kStartTurn = 90 * kFixedOne;

    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    cDoorHandler door;
    int32_t sequenceId = -1;
    cHeldCallbackHandle finishCallback{*this};

    // --- states ---
    void Begin();
    void SequenceWalkOut();
    void SequenceEnd();
};

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_A02_Midtro.seq";
    static constexpr int32_t kText = 1329;

    cMidtro() = default;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    int32_t sequenceId = -1;
    cHeldCallbackHandle finishCallback{*this};

    // --- states ---
    void Begin();
    void SequenceEnd();
    void Finish();
};

}  // namespace hesa02
