#pragma once
// BIK_B01's five short scenes: the intro (the player out through the
// contact's door, the bike found or made at its first event), the refusal
// for a player short of the buy-in, the meeting at the hangout, Lebrun's
// hand-over of the bomb (staged with the cut-scene bookend) and the outro
// (Lebrun rides the bike off and it comes back to the hangout). Each calls
// the root back through the handles the root stored in it.

#include <cstdint>

#include "missions/bik_b/bikb01parts.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/DoorHandler.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace bikb01 {

inline constexpr sFixedVector kIntroStart = Point(923.11, -271.33, 0.00);
inline constexpr sFixedVector kContactDoor = Point(925.13, -272.83, 0.00);
inline constexpr int32_t kContactDoorHeading = 90;
// The intro's door is a unit taller than the handler's own.
inline constexpr int32_t kIntroDoorHeight = 5 * kFixedOne;
inline constexpr sFixedVector kHangoutBoxCentre = Point(1126.00, 467.50, 0.00);
inline constexpr sFixedVector kHangoutBoxHalfSizes = Point(21.00, 7.50, 0.00);
inline constexpr sFixedVector kYardBoxCentre = Point(1087.50, 467.50, 0.00);
inline constexpr sFixedVector kYardBoxHalfSizes = Point(17.50, 7.50, 0.00);
inline constexpr sFixedVector kAfterHangout = Point(1142.00, 467.50, 0.00);
inline constexpr int32_t kAfterHangoutHeading = 270;
inline constexpr sFixedVector kLebrunDoor = Point(896.47, 211.82, 0.00);
inline constexpr int32_t kLebrunDoorHeading = 270;
inline constexpr sFixedVector kLebrunWalkUp = Point(884.79, 214.30, 0.00);
inline constexpr sFixedVector kBookendBoxA = Point(877.52, 216.26, 0.00);
inline constexpr sFixedVector kBookendBoxAHalf = Point(2.52, -6.24, 0.00);
inline constexpr sFixedVector kBookendBoxB = Point(886.02, 213.32, 0.00);
inline constexpr sFixedVector kBookendBoxBHalf = Point(10.98, -3.32, 0.00);
inline constexpr sFixedVector kBookendPlayer = Point(880.75, 218.94, 0.00);
inline constexpr int32_t kBookendPlayerHeading = 160;
inline constexpr sFixedVector kBookendLebrun = Point(890.00, 213.00, 0.00);
inline constexpr int32_t kBookendLebrunHeading = 280;
inline constexpr sFixedVector kBookendPoint = Point(879.00, 225.00, 0.00);
inline constexpr int32_t kBookendAngle = 180;
inline constexpr sFixedVector kOutroPlayer = Point(740.01, 162.71, 0.00);
inline constexpr int32_t kOutroPlayerHeading = 30;
inline constexpr sFixedVector kOutroLebrun = Point(742.29, 167.18, 0.00);
inline constexpr int32_t kOutroLebrunHeading = 215;
inline constexpr sFixedVector kOutroBike = Point(745.72, 165.08, 0.00);
inline constexpr int32_t kOutroBikeHeading = 180;
inline constexpr sFixedVector kOutroRideTo = Point(747.76, 112.69, 0.00);
inline constexpr sFixedVector kBikeReturned = Point(1033.62, 398.35, 0.00);
inline constexpr int32_t kBikeReturnedHeading = 240;

class cCutscene_Intro : public cScriptSequence<cCutscene_Intro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_BIK_B01_Intro.seq";

    cCutscene_Intro() = default;
    cCutscene_Intro(const cCutscene_Intro&) = delete;
    cCutscene_Intro& operator=(const cCutscene_Intro&) = delete;

    void Setup(const sCallbackHandle& bike, const sCallbackHandle& end);

    // --- states ---
    void ReadyToPlaySequence();
    void SetupBike();
    void WalkOut();
    void SequenceEnd();

    int32_t slot = -1;
    // Between the start and the end: an end event that comes again (both
    // ends, or a late one) ends nothing twice.
    uint8_t running = 0;
    cDoorHandler door;
    cHeldCallbackHandle bikeHandle{*this};
    cHeldCallbackHandle endHandle{*this};
    // Event 0 came: the root holds its bike then.
    uint8_t bikeEventCame = 0;
};

class cBuyInFailCutscene : public cScriptSequence<cBuyInFailCutscene, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_BIK_B01_Intro_NO.seq";
    static constexpr int32_t kTitleWait = 3;

    cBuyInFailCutscene() = default;
    cBuyInFailCutscene(const cBuyInFailCutscene&) = delete;
    cBuyInFailCutscene& operator=(const cBuyInFailCutscene&) = delete;

    // --- states ---
    void Begin();
    void WaitUntilTitleStartsSoTheBriefGetsEnteredCorrect();
    void PlayeTheSequence();
    void WalkOut();
    void SequenceEnd();
    void End();

    int32_t slot = -1;
    // Between the start and the end: an end event that comes again (both
    // ends, or a late one) ends nothing twice.
    uint8_t running = 0;
    cHeldCallbackHandle endHandle{*this};
    cDoorHandler door;
};

class cCutscene_Hangout : public cScriptSequence<cCutscene_Hangout, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_BIK_B01_Hangout.seq";

    cCutscene_Hangout() = default;
    cCutscene_Hangout(const cCutscene_Hangout&) = delete;
    cCutscene_Hangout& operator=(const cCutscene_Hangout&) = delete;

    void Setup(const sCallbackHandle& end);

    // --- states ---
    void RespotPlayer();
    void SequenceEnd();

    int32_t slot = -1;
    // Between the start and the end: an end event that comes again (both
    // ends, or a late one) ends nothing twice.
    uint8_t running = 0;
    Area hangoutBox;
    Area yardBox;
    cHeldCallbackHandle endHandle{*this};
};

class cCutscene_Lebrun : public cScriptSequence<cCutscene_Lebrun, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_BIK_B01_Lebrun.seq";

    cCutscene_Lebrun() = default;
    ~cCutscene_Lebrun() override;
    cCutscene_Lebrun(const cCutscene_Lebrun&) = delete;
    cCutscene_Lebrun& operator=(const cCutscene_Lebrun&) = delete;

    void Setup(const sCallbackHandle& bomb, const sCallbackHandle& end);
    // A mission ending inside the scene: the shared bookend let go.
    void Abandon();

    // --- states ---
    void StartBookend();
    void CarryOnIntro();
    void Arrival();
    void TurnPeds();
    void DropBomb();
    void Departure();
    void SequenceSkip();
    void SequenceEnd();
    void OutroCleanup();

    int32_t slot = -1;
    // Between the start and the end: an end event that comes again (both
    // ends, or a late one) ends nothing twice.
    uint8_t running = 0;
    uint8_t bombDropped = 0;
    uint8_t skipped = 0;
    Ped lebrun;
    cHeldCallbackHandle bombHandle{*this};
    cHeldCallbackHandle endHandle{*this};
    FadeOutAndFadeIn* fade = nullptr;
    // Between Setup and the clean-up the bookend is the scene's.
    cCutsceneBookendHold bookendHold;

private:
    void PlaceLebrun();
    void WalkLebrun(const sFixedVector& to);
};

class cCutscene_Outro : public cScriptSequence<cCutscene_Outro, 1u, 10u> {
public:
    static constexpr const char* kScene = "CSS_BIK_B01_Outro.seq";

    cCutscene_Outro() = default;
    ~cCutscene_Outro() override;
    cCutscene_Outro(const cCutscene_Outro&) = delete;
    cCutscene_Outro& operator=(const cCutscene_Outro&) = delete;

    void Begin(const sCallbackHandle& end);

    // --- states ---
    void Setup();
    void Play();
    void GetOnBike();
    void RideOff();
    void SequenceSkip();
    void SequenceEnd();
    void OutroCleanup();

    int32_t slot = -1;
    // Between the start and the end: an end event that comes again (both
    // ends, or a late one) ends nothing twice.
    uint8_t running = 0;
    uint8_t skipped = 0;
    Ped lebrun;
    Vehicle bike;
    cHeldCallbackHandle endHandle{*this};
    FadeOutAndFadeIn* fade = nullptr;
};

}  // namespace bikb01
