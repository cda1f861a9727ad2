#pragma once
// ZHO_B03's two scenes. In the intro Dada drives up to the jetty, walks
// over to the player and drives off again; the shared bookend fades
// around it, clears the jetty and parks the player's car. In the outro a
// driver takes the loaded boat away and the player walks off the jetty.
// Each calls the main process back once through its done handle.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace zhob03 {

inline constexpr const char* kIntroScene = "CSS_ZHO_B03_Intro.seq";
inline constexpr const char* kOutroScene = "CSS_ZHO_B03_Outro.seq";

// --- the intro's places ---
inline constexpr sFixedVector kIntroPlayerStart{-3342336, -3612672, 0};
inline constexpr int32_t kIntroPlayerHeading = 40;
inline constexpr sFixedVector kIntroMeetingPoint{-3331809, -3575111, 0};
inline constexpr sFixedVector kIntroTalkPoint{-3329024, -3592192, 0};
inline constexpr sFixedVector kIntroCarSpawn{-3402588, -3659038, 0};
inline constexpr int32_t kIntroCarHeading = 90;
inline constexpr sFixedVector kIntroCarPoint1{-3334799, -3657236, 0};
inline constexpr sFixedVector kIntroCarPoint2{-3310018, -3602964, 0};
inline constexpr sFixedVector kIntroDriveOff{-3298058, -3343360, 0};
inline constexpr sFixedVector kIntroPlayerWalk{-3302072, -3619635, 0};
inline constexpr sFixedVector kIntroCarPark{-3301416, -3699957, 0};
inline constexpr int32_t kIntroCarParkHeading = 0;
inline constexpr int32_t kIntroClearAreas = 3;
inline constexpr sFixedVector kIntroClearCentres[kIntroClearAreas]{
    {-3351450, -3649004, 0}, {-3304387, -3606528, 0}, {-3319009, -3540214, 0}};
inline constexpr sFixedVector kIntroClearHalves[kIntroClearAreas]{
    {66457, 24043, 0}, {19394, 18432, 0}, {34017, 47882, 0}};

// --- the outro's places ---
// The height Dada's boat floats at on the pool's water. Where the boat is
// put and held it is put at this height: lower, it is dragged under and
// bobs up again every time.
inline constexpr int32_t kBoatWaterline = -10240;
// The people set down on the jetty's landing stage stand at its height,
// half a unit over the boat's waterline, so that a walker on it steps into
// the boat and out of it level.
inline constexpr int32_t kLandingStageHeight = kBoatWaterline + 2048;
inline constexpr sFixedVector kOutroDriverStart{-3273932, -3654942, kLandingStageHeight};
inline constexpr int32_t kOutroDriverHeading = 90;
inline constexpr sFixedVector kOutroDriverWalk{-3176038, -3664732, 0};
inline constexpr sFixedVector kOutroPlayerWalk1{-3215646, -3665428, kLandingStageHeight};
inline constexpr int32_t kOutroSkippedHeading = 270;
inline constexpr sFixedVector kOutroBoatPlace{-3139502, -3666821, kBoatWaterline};
inline constexpr sFixedVector kOutroBoatSouth{-3140608, -3952640, 0};
inline constexpr sFixedVector kOutroBoatNorth{-3136512, -3421634, 0};
inline constexpr sFixedVector kOutroPlayerLanding{-3158056, -3678740, kLandingStageHeight};
inline constexpr int32_t kOutroLandingHeading = 305;
inline constexpr sFixedVector kOutroPlayerWalk2{-3167436, -3672719, 0};
inline constexpr sFixedVector kOutroBoatEnd{-2647613, -3666903, 0};

class cIntroCutscene : public cScriptSequence<cIntroCutscene, 1u, 10u> {
public:
    cIntroCutscene() = default;
    ~cIntroCutscene() override;
    cIntroCutscene(const cIntroCutscene&) = delete;
    cIntroCutscene& operator=(const cIntroCutscene&) = delete;

    Ped dada;
    Vehicle car;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle doneHandle{*this};
    // Dada's car; the main process hands its request over.
    ModelRequest carModel;

    // --- states and callbacks ---
    void Begin();
    void ReadyToPlaySequence();
    void PlaySequenceNow();
    void Callback_PlayerTurn();
    void Callback_CarTurns();
    void Callback_CarStops();
    void Callback_MoveDada();
    void Callback_TurnDada();
    void Callback_DadaEnterCar();
    void Callback_DadaDrivesOff();
    void Callback_MoveVivir();
    void SequenceEnd();

private:
    void DriveOff() const;
    cCutsceneBookendHold mBookend;
};

class cOutroCutscene : public cScriptSequence<cOutroCutscene, 1u, 10u> {
public:
    cOutroCutscene() = default;
    ~cOutroCutscene() override;
    cOutroCutscene(const cOutroCutscene&) = delete;
    cOutroCutscene& operator=(const cOutroCutscene&) = delete;

    Vehicle boat;
    Ped driver;
    sFixedVector driveTarget{};
    bool targetChosen = false;
    int32_t slot = kRefusedSlot;
    cHeldCallbackHandle doneHandle{*this};

    // The boat's way out: south when it points between 91 and 269
    // degrees, north otherwise.
    static sFixedVector DriveTargetFor(int32_t heading);

    void Start(const Vehicle& loadedBoat, const sCallbackHandle& done);

    // --- states and callbacks ---
    void Callback_Callback1();
    void Callback_Callback2();
    void Callback_Callback3();
    void Callback_Callback4();
    void Callback_Callback5();
    void Callback_EndCutsceneNormal();
    void Callback_Skipped();
    void Callback_EndCutsceneSetup();
    void Callback_EndCutscene();

private:
    void LeaveBoatAtEnd();
    FadeOutAndFadeIn* mFade = nullptr;
};

}  // namespace zhob03
