#pragma once
// JAO_B05's four scenes: the intro at the contact's building, the walk
// into the hotel and out onto its balcony, the sniper briefing, and the
// walk from the balcony back down to the street. Each is started with a
// done handle and fires it once at its end.

#include <cstdint>

#include "missions/jao/JaoB05Parts.h"
#include "script/library/DoorHandler.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ScriptSequences.h"

namespace jaob05 {

inline constexpr const char* kIntroScene = "CSS_JAO_B05_Intro.seq";
inline constexpr const char* kMidtroInScene = "CSS_JAO_B05_MidtroIn.seq";
inline constexpr const char* kSniperBriefScene = "CSS_JAO_B05_SniperBrief.seq";
inline constexpr const char* kMidtroOutScene = "CSS_JAO_B05_MidtroOut.seq";

inline constexpr sFixedVector kContactDoor = At(-1405.56, -922.75);
inline constexpr int32_t kContactDoorHeading = 90;
inline constexpr sFixedVector kIntroPlayerSpot = At(-1406.39, -922.74);
inline constexpr int32_t kIntroPlayerHeading = 270;
inline constexpr sFixedVector kStreetDoor = At(-1450.0, -1761.0);
inline constexpr int32_t kStreetDoorHeading = 90;
inline constexpr sFixedVector kBalconyDoor = At(-1466.5, -1749.75, 11.0);
inline constexpr int32_t kBalconyDoorHeading = 0;
// Where the walk out onto the balcony stops.
inline constexpr sFixedVector kBalconyStop = At(-1466.5, -1747.0, 11.0);
inline constexpr int32_t kBalconyStopRadius = Fx(1.3);

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    cHeldCallbackHandle walkOut{*this};
    cDoorHandler doorHandler;

    void Start(const sCallbackHandle& walkOutHandle, const sCallbackHandle& doneHandle);
    void Begin();
    void NewWalkOut();
    void EndOfCutscene();
    void ContinueAfterFade();
    void SceneOut_Finished();
};

class cMidtroA : public cScriptSequence<cMidtroA, 1u, 10u> {
public:
    cMidtroA() = default;
    ~cMidtroA() override;
    cMidtroA(const cMidtroA&) = delete;
    cMidtroA& operator=(const cMidtroA&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    cDoorHandler doorHandler;
    // The scene's cue put the player on the balcony.
    uint8_t warped = 0;

    void Start(const sCallbackHandle& doneHandle);
    void Begin();
    void SeqWarpToBalcony();
    void Event_StopWalking();
    void EndOfCutscene();
};

class cSniperIntro : public cScriptSequence<cSniperIntro, 1u, 10u> {
public:
    cSniperIntro() = default;
    ~cSniperIntro() override;
    cSniperIntro(const cSniperIntro&) = delete;
    cSniperIntro& operator=(const cSniperIntro&) = delete;

    cHeldCallbackHandle done{*this};
    int32_t slot = kRefusedSlot;
    FadeOutAndFadeIn* fade = nullptr;

    void Start(const sCallbackHandle& doneHandle);
    void Begin();
    void Event_SceneSetup();
    void Event_Scene1();
    void State_Scene1();
    void EndOfCutscene();
    void State_SceneFade();
    void Event_End();
    void State_End();
    void Event_EndComplete();
};

class cMidtroB : public cScriptSequence<cMidtroB, 1u, 10u> {
public:
    cMidtroB() = default;
    ~cMidtroB() override;
    cMidtroB(const cMidtroB&) = delete;
    cMidtroB& operator=(const cMidtroB&) = delete;

    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle done{*this};
    cDoorHandler doorHandler;
    // The scene's cue put the player in the street.
    uint8_t warped = 0;

    void Start(const sCallbackHandle& doneHandle);
    void Begin();
    void SeqWarpToGround();
    void EndOfCutscene();
};

// Where a walk out of the door ends, the door handler's stand point.
sFixedVector OutsideOf(const sFixedVector& door, int32_t heading);

}  // namespace jaob05
