#pragma once
// HES_A03's three scenes, embedded in the main process, which fills the
// on-end handle (and the midtro's index) and enters Begin: the intro walks
// the player out of the contact's door at its cue 0, the five meeting
// scenes (the police station's and the four meetings') are one player
// loading the file of its index, and the refusal walks him out as the
// intro does. Each takes the player's control, ends on the first of its
// two end events, gives control back and fires its handle.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/hes/hesa03parts.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"

namespace hesa03 {

// The sequence player's end events: played out, and skipped (a tap or a
// hold both end on 28).
inline constexpr int32_t kScenePlayedEnd = 27;
inline constexpr int32_t kSceneSkippedEnd = 28;
inline constexpr int32_t kSceneWalkOut = 0;
inline constexpr int32_t kSceneText = 1327;
inline constexpr int32_t kSceneAudio = 27;
inline constexpr sFixedVector kContactDoor = At(-149.95, 1644.58);
inline constexpr int32_t kContactDoorHeading = 90;
inline constexpr sFixedVector kIntroStart = At(-151.94, 1644.97);
inline constexpr int32_t kMidtroCount = 5;

// An end inside a scene (a death or an arrest, a fail): the scenes' own
// callbacks go, a door walk under way ends as its own end would end it (the
// walker's collision back, the door gone), and the control a scene took
// comes back; a death or arrest screen would otherwise wait for the
// control for ever.
class cIntro;
class cMidtro;
class cBuyInFailCutscene;
void StopScenes(cIntro& intro, cMidtro& midtro, cBuyInFailCutscene& refusal);

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_A03_Intro.seq";
    // Above this fade level the screen counts as not faded.
    static constexpr int32_t kUnfadedLevel = 15;
    static constexpr int32_t kFadedHeading = -90;
    static constexpr int32_t kUnfadedHeading = 90;

    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    int32_t sequenceId = -1;
    cHeldCallbackHandle end{*this};
    cDoorHandler door;

    // --- states ---
    void Begin();
    void WalkOut();
    void ReadyToPlaySequence();
    void SequenceEnd();
    void End();
};

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    static constexpr const char* kScenes[kMidtroCount] = {
        "CSS_HES_A03_Midtro0.seq", "CSS_HES_A03_Midtro1.seq", "CSS_HES_A03_Midtro2.seq",
        "CSS_HES_A03_Midtro3.seq", "CSS_HES_A03_Midtro4.seq",
    };

    cMidtro() = default;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    int32_t midtroIndex = 0;
    int32_t sequenceId = -1;
    cHeldCallbackHandle end{*this};

    // --- states ---
    void Begin();
    void SequenceEnd();
    void Finish();
};

class cBuyInFailCutscene : public cScriptSequence<cBuyInFailCutscene, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_A03_Intro_NO.seq";

    cBuyInFailCutscene() = default;
    cBuyInFailCutscene(const cBuyInFailCutscene&) = delete;
    cBuyInFailCutscene& operator=(const cBuyInFailCutscene&) = delete;

    int32_t sequenceId = -1;
    cHeldCallbackHandle end{*this};
    cDoorHandler door;

    // --- states ---
    void Begin();
    void WalkOut();
    void SequenceEnd();
    void End();
};

}  // namespace hesa03
