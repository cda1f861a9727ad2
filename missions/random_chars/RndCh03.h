/*
 * Declares a mission process, the two cutscenes it owns and the constants they share. The process
 * holds both scenes and the hijack and drop-off helpers by value, passes them its handles when it
 * starts them, and gets control back through callbacks. A scene works on its own Tommy and car
 * handles while it runs and fires done at its end. Coordinates are fixed point with 4096 to a
 * unit, and headings are in degrees.
 */
#pragma once
// CRND_CH03, Tommy: in the first encounter the player steals a moving car
// for him and delivers it to a drop-off point, where Tommy drives off in
// it; in the second Tommy's rampage in the intro leaves the player with a
// wanted level of 2 to shake off.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/random_chars/CarDropOff.h"
#include "missions/random_chars/Hijack.h"
#include "missions/random_chars/RandomCharFrame.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

// Enough for the pointer members below; the scenes' destructors, which delete through them, are in
// the .cpp where the type is complete.
class FadeOutAndFadeIn;

namespace rndch03 {

inline constexpr const rndchar::sModule& kModule = rndchar::kModules[2];
inline constexpr int32_t kVariant = 1;
inline constexpr int32_t kCarModel = 53;
inline constexpr int32_t kTommyPalette = 61;

inline constexpr sFixedVector kHijackStart{-219914, 6601973, 0};
inline constexpr sFixedVector kDropOff{-2605629, 5619548, 0};
// Same point as kDropOff, so a car delivered there is already about where the outro wants it.
// Change the two together.
inline constexpr sFixedVector kOutroCarSpot{-2605629, 5619548, 0};
inline constexpr int32_t kOutroCarHeading = 270;
inline constexpr sFixedVector kOutroPlayerSpot{-2642903, 5638348, 0};
inline constexpr sFixedVector kOutroTommySpot{-2629017, 5638676, 0};
inline constexpr int32_t kOutroTommyHeading = 180;
inline constexpr sFixedVector kDriveTarget{-2823004, 5620080, 0};
// About 90 units from the outro spot, where the car is put once the scene is over.
inline constexpr sFixedVector kParkingPoint{-2242355, 5549178, 0};
// Tommy within this of his outro spot, the car heading within these: the
// scene is in place as the player arrives.
inline constexpr int32_t kInPlaceDistance = 32768;
// Brackets kOutroCarHeading, 270, by 25 degrees below and 15 above. The range must not cross 0, as
// the test is a plain minimum and maximum on 0 to 359.
inline constexpr int32_t kInPlaceHeadingMin = 245;
inline constexpr int32_t kInPlaceHeadingMax = 285;

inline constexpr sFixedVector kIntroPlayerSpot{-393625, 7078010, 0};
inline constexpr sFixedVector kIntroCarSpot{-475258, 7183360, 0};
inline constexpr int32_t kIntroCarHeading = 285;
// One spot for each bystander, indexed by the same number: the size must match
// cIntro::kBystanders.
inline constexpr std::array<sFixedVector, 4> kBystanderSpots{
    {{-402063, 6977044, 0}, {-318054, 7116513, 0}, {-480501, 7150469, 0}, {-473989, 7166648, 0}}};
inline constexpr sFixedVector kShootingTargetSpot{-445644, 7112417, 0};
inline constexpr sFixedVector kBystanderOneWalkTo{-326656, 7100743, 0};
inline constexpr sFixedVector kBystanderThreeWalkTo{-348897, 7130808, 0};
inline constexpr sFixedVector kBystanderFourWalkTo{-356966, 7146741, 0};
// In units this is (-70, 1695): -286720 / 4096 and 6942720 / 4096.
inline constexpr sFixedVector kFlightPoint{-286720, 6942720, 0};

inline constexpr uint16_t kIntroSubtitle1 = 1327;
inline constexpr uint16_t kOutroSubtitle = 1328;
inline constexpr uint16_t kIntroSubtitle2 = 1329;
inline constexpr uint16_t kTitle1 = 1330;
inline constexpr uint16_t kTitle2 = 1331;
inline constexpr uint16_t kRouteText = 1332;
inline constexpr uint16_t kChaseText = 1334;
inline constexpr uint16_t kBailOutText = 1335;
// The same text as kBailOutText, under a second name for the drop-off stage.
inline constexpr uint16_t kGetBackInText = 1335;
inline constexpr uint16_t kDriveText = 1336;
inline constexpr uint16_t kWantedText = 1338;
inline constexpr uint16_t kTooFarText = 1340;
inline constexpr uint16_t kTommyDeadText = 1341;
inline constexpr uint16_t kCarDestroyedText = 1342;
inline constexpr uint16_t kCarLostText = 1343;

// Frames the wanted level must stay at 0, the screen lit, for the pass.
inline constexpr int32_t kClearFrames = 150;
inline constexpr int32_t kWantedLevel = 2;

// Why encounter 0 failed. Each value but kNoReason selects a text in Failed; kNoReason ends the
// mission without one.
enum eReason : int32_t { kNoReason = 0, kTommyDead = 1, kCarLost = 2, kCarDestroyed = 3 };

// The intro for both encounters. Only encounter 1 fills the car and actors; in encounter 0 they
// stay empty. Copying is disabled because mFade is an owned raw pointer, which two copies would
// both delete.
class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    static constexpr size_t kBystanders = 4;

    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    void Play(const sCallbackHandle& doneHandle, const Ped& who, int32_t encounterNumber, const ModelRequest& car);
    void PlaySound();
    void SetTommyOnRampage();
    void Flee();
    void TestFire();
    void StopTestFire();
    void DudeOneWalkIn();
    void DudesWalkIn();
    void DudeThreeDone();
    void DudeFourDone();
    void SceneIn_Setup();
    void SceneIn_Finished();
    void SetStateToEndOfCutscene();
    void EndOfCutscene();

    cHeldCallbackHandle done{*this};
    Ped tommy;
    int32_t encounter = 0;
    // Not owned: points at the request given to Play, and is read when the setup creates the car.
    const ModelRequest* model = nullptr;
    Vehicle car;
    // The four bystanders, then the shooting target.
    std::array<Ped, kBystanders + 1> actors{};
    int32_t slot = kRefusedSlot;
    int32_t subtitle = rndchar::kNoSubtitle;

private:
    // Index 4, one past the last bystander; loops up to kBystanders therefore leave the target
    // alone.
    Ped& ShootingTarget() { return actors[kBystanders]; }
    FadeOutAndFadeIn* mFade = nullptr;
};

// The delivery scene of encounter 0. It may hold the shared cutscene bookend and own two fades,
// one on the way in and one on the way out, so it is not copyable either.
class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    void Play(const sCallbackHandle& doneHandle, const Vehicle& stolen, const Ped& who);
    void TommyGetInCar();
    void TommyDriveOff();
    void ReadyToPlaySequence();
    void SceneIn_Setup();
    void SceneIn_Finished();
    void SetStateToEndOfCutscene();
    void EndOfCutscene();
    void SceneOut_Setup();
    void SceneOut_Finished();

    cHeldCallbackHandle done{*this};
    Ped tommy;
    Vehicle car;
    int32_t slot = kRefusedSlot;

private:
    // The scene was in place as the player arrived.
    bool InPlace() const;
    void ReleaseHold();
    FadeOutAndFadeIn* mFade = nullptr;
    FadeOutAndFadeIn* mEndFade = nullptr;
    // Taken only when the scene starts without a fade; ReleaseHold is called at the end
    // regardless.
    cCutsceneBookendHold mBookend;
};

class cRND_CH03 : public cScriptProcess<cRND_CH03, 10u> {
public:
    cRND_CH03() = default;
    cRND_CH03(const cRND_CH03&) = delete;
    cRND_CH03& operator=(const cRND_CH03&) = delete;

    cIntro intro;
    cOutro outro;
    // Counted from 0: 0 is the stolen car and 1 the wanted level, while the titles and subtitles
    // are numbered from 1.
    int32_t encounter = 0;
    cHijack hijack;
    cCarDropOff dropOff;
    Ped tommy;
    Marker tommyBlip;
    // Empty until the hijack reports its target. Failed reads an empty handle as a car not
    // destroyed.
    Vehicle car;
    ModelRequest carModel;
    int32_t failureReason = kNoReason;
    // Set to 0 just before State_WaitSomeTime is entered, which counts its runs here.
    int32_t clearFrames = 0;

    void Init();
    void OnEnterState() override;

    // --- states and handlers ---
    void DelayedStart();
    void DoMission();
    void Start_Mission_0();
    void Event_GetHijackVehicle();
    void Start_Mission_0A();
    void PlayOutro();
    void PassedTimer();
    void Start_Mission_1();
    void Event_TommyRampageGo();
    void Event_WantedChange();
    void State_WaitTillScreenIsUnfaded();
    void State_WaitSomeTime();
    void Passed();
    void Failed();
    void SetStateToDelayedStart();
    void SetStateToStart_Mission_0A();
    void SetStateToPlayOutro();
    void SetStateToPassed();
    void SetStateToFailed();

private:
    void CreateCharacter();
    void Cleanup();
};

// The running module's main process, or null.
cRND_CH03* RunningMission();
void RegisterRndCh03Module();

}  // namespace rndch03
