#pragma once
// HES_A04's three scenes, each embedded in the main process, which fills
// its handles and enters Begin: the intro walks the player out of Vedezo's
// door at its cue 0; the midtro, in the leader's yard, walks the player in
// (cue 0), has the leader open fire and the player dive (1), run (2) and
// crouch (3); the outro, started under a fade that clears the yard, walks
// Vedezo away (0), the player and Vedezo in (1) and turns Vedezo (2). Each
// ends on the first of its two end events and gives control back.

#include <cstdint>

#include "missions/hes/hesa04parts.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"

class FadeOutAndFadeIn;

namespace hesa04 {

inline constexpr int32_t kSceneAudio = 27;

// Along the negated side vector of the ped: where the player dives when the
// leader opens fire.
sFixedVector AwayFromSide(const SimpleMover& ped);

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_A04_Intro.seq";
    static constexpr int32_t kText = 1327;
    static constexpr sFixedVector kDoor = Point(-149.95, 1644.58);
    static constexpr int32_t kDoorHeading = 90;
    // Behind the door, turned with it.
    static constexpr sFixedVector kStartOffset{0, -3 * kFixedOne, 0};

    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    cHeldCallbackHandle finishCallback{*this};
    cDoorHandler door;
    int32_t sequenceId = -1;

    // --- states ---
    void Begin();
    void SequenceWalkOut();
    void SequenceEnd();
};

class cMidtro : public cScriptSequence<cMidtro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_A04_Midtro.seq";
    static constexpr int32_t kText = 1331;
    static constexpr sFixedVector kWalkPoint = Point(263.45, 855.03);
    static constexpr sFixedVector kRunPoint = Point(262.85, 845.56);
    static constexpr int32_t kCoverHeading = 270;

    cMidtro() = default;
    cMidtro(const cMidtro&) = delete;
    cMidtro& operator=(const cMidtro&) = delete;

    cHeldCallbackHandle finishCallback{*this};
    cHeldCallbackHandle eventCallback{*this};
    int32_t sequenceId = -1;

    // --- states ---
    void Begin();
    void CallWalkPlayer();
    void CallStartEnemyShooting();
    void CallPlayerRun();
    void CallPlayerCrouch();
    void SequenceEnd();
    void Finish();
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_HES_A04_Outro.seq";
    static constexpr int32_t kText = 1333;
    static constexpr int32_t kFadeHoldFrames = 15;
    static constexpr sFixedVector kPlayerPoint = Point(233.14, 857.32);
    static constexpr sFixedVector kVedezoPoint = Point(232.33, 852.25);
    static constexpr sFixedVector kDeadLeaderPoint = Point(243.80, 855.41);
    static constexpr sFixedVector kVedezoWalkAway = Point(256.82, 850.93);
    static constexpr sFixedVector kPlayerWalkIn = Point(240.58, 854.87);
    static constexpr sFixedVector kVedezoWalkIn = Point(238.25, 851.94);
    static constexpr int32_t kFacing = 90;
    static constexpr int32_t kVedezoTurn = 45;

    cOutro() = default;
    // The fade it started is its own.
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    cHeldCallbackHandle finishCallback{*this};
    cHeldCallbackHandle eventCallback{*this};
    Ped vedezo;
    Ped deadLeader;
    int32_t sequenceId = -1;
    FadeOutAndFadeIn* fade = nullptr;

    // --- states ---
    void Begin();
    void IntroSetup();
    void IntroFinished();
    void VedezoWalkAway();
    void WalkIn();
    void TurnVedezo();
    void SequenceEnd();
    void Finish();
};

}  // namespace hesa04
