/*
 * Declares one random-character mission as a main process that owns an intro sequence, an outro
 * sequence and the peds, car, model requests, markers and areas they work with. Placement, parking
 * and text constants for the two encounters stand side by side at the top. The process and both
 * sequences hold an encounter number of their own, and the sequences have held callback handles
 * for signalling back. There is a separate start state for each encounter but one set of outro,
 * passed and failed states.
 */
#pragma once
// CRND_CH07, Marcy. In the first encounter her sports car is the player's
// to drive: he fills the excitement meter with stunts in it, then drives
// her to the hospital, where she walks in. In the second he walks her from
// beside the hospital to a street across town, where a car runs her over.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/random_chars/Escort.h"
#include "missions/random_chars/Excitement.h"
#include "missions/random_chars/RandomCharFrame.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

// Stands outside the namespace because a declaration inside rndch07 would name a different class,
// and cOutro::mFade could not point at the global one.
class FadeOutAndFadeIn;

namespace rndch07 {

// The index counts from zero, so this is the seventh entry. Reordering the table would silently
// tie this mission to another entry.
inline constexpr const rndchar::sModule& kModule = rndchar::kModules[6];
inline constexpr int32_t kCarModel = 57;
inline constexpr int32_t kRunOverModel = 17;

inline constexpr sFixedVector kMarcyPoint0{-4585758, -2781102, 0};
inline constexpr sFixedVector kMarcyPoint1{-7480729, 4606771, 0};
inline constexpr sFixedVector kCarPoint{-4564214, -2713559, 0};
inline constexpr int32_t kCarHeading = 280;
inline constexpr int32_t kCarColour = 23;
inline constexpr sFixedVector kIntroParking{-4567040, -2838036, 0};
inline constexpr int32_t kIntroParkingHeading = 105;
// Taken as centre plus and minus half, the box spans x -4603207 to -4541727 and y -2803999 to
// -2693161. kMarcyPoint0 and kCarPoint fall inside it, while kIntroParking, at y -2838036, lies
// outside. Moving one of these points means checking it against the box again.
inline constexpr sFixedVector kIntroBoxCentre{-4572467, -2748580, 0};
inline constexpr sFixedVector kIntroBoxHalf{30740, 55419, 0};
inline constexpr sFixedVector kHospital{-7456276, 4621230, 0};
inline constexpr int32_t kHospitalRadius = 20480;
inline constexpr sFixedVector kHospitalParking{-7497605, 4568760, 0};
inline constexpr int32_t kHospitalParkingHeading = -80;
// By the same reckoning this spans x -7535411 to -7469629 and y 4590060 to 4653670. It takes in
// kHospitalDoor and also kMarcyPoint1, but leaves kHospitalParking out, whose y is 4568760.
inline constexpr sFixedVector kHospitalBoxCentre{-7502520, 4621865, 0};
inline constexpr sFixedVector kHospitalBoxHalf{32891, 31805, 0};
inline constexpr sFixedVector kHospitalDoor{-7523164, 4634173, 0};
inline constexpr int32_t kDoorRadius = 4096;
inline constexpr sFixedVector kDestination{-4672143, -5440266, 0};
inline constexpr sFixedVector kTrafficBoxCentre{-4584571, -5374894, 0};
inline constexpr sFixedVector kTrafficBoxHalf{279388, 323174, 0};
inline constexpr int32_t kStreetParkingHeading = 195;
// A long strip, y -5517598 to -5352284. kRunOverStart lies beyond its low end and kRunOverEnd
// beyond its high end, so a straight line between them crosses the strip's whole length, past
// kDoubleWalk inside it.
inline constexpr sFixedVector kStreetBoxCentreA{-4700795, -5434941, 0};
inline constexpr sFixedVector kStreetBoxHalfA{10056, 82657, 0};
// Covers y -5423145 to -5391933, which holds kMarcyWalk and kPlayerWalk but not kDestination at y
// -5440266.
inline constexpr sFixedVector kStreetBoxCentreB{-4678513, -5407539, 0};
inline constexpr sFixedVector kStreetBoxHalfB{16486, 15606, 0};
inline constexpr sFixedVector kMarcyWalk{-4684513, -5412086, 0};
inline constexpr sFixedVector kPlayerWalk{-4673044, -5408891, 0};
inline constexpr int32_t kWalkRadius = 8192;
inline constexpr sFixedVector kDoubleWalk{-4701184, -5418353, 0};
inline constexpr sFixedVector kRunOverStart{-4700488, -5545861, 0};
inline constexpr sFixedVector kRunOverEnd{-4699054, -5329224, 0};
inline constexpr int32_t kCleanupRadius = 245760;

// Intro and outro ids alternate, so the intro of encounter n is 1327 + 2 * n: 1327, then 1329. The
// later ids have gaps and cannot be derived by counting on.
inline constexpr uint16_t kIntroSubtitle0 = 1327;
inline constexpr uint16_t kOutroSubtitle0 = 1328;
inline constexpr uint16_t kIntroSubtitle1 = 1329;
inline constexpr uint16_t kOutroSubtitle1 = 1330;
inline constexpr uint16_t kTitle0 = 1331;
inline constexpr uint16_t kHospitalTitle = 1332;
inline constexpr uint16_t kTitle1 = 1333;
inline constexpr uint16_t kGetInText = 1334;
inline constexpr uint16_t kExcitementText = 1335;
inline constexpr uint16_t kHospitalText = 1336;
inline constexpr uint16_t kLeftBehindText = 1337;
inline constexpr uint16_t kTakeText = 1339;
inline constexpr uint16_t kHospitalRoute = 1345;
inline constexpr uint16_t kEscortRoute = 1346;
inline constexpr uint16_t kCarRoute = 1347;
inline constexpr uint16_t kDiedText = 1348;
inline constexpr uint16_t kLostText = 1350;

// The values skip 2, so they do not serve as indexes into a packed table. Being unscoped, they
// convert to the plain int32_t in cRND_CH07::failWord.
enum eFailWord : int32_t { kNotFailed = 0, kMarcyOrCarLost = 1, kMarcyLost = 3 };

// Not copyable, because the held callback handles are built around this very object; a copy would
// need handles bound to itself.
class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    ~cIntro() override;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    void Begin();
    void GetInCar();
    void PlaySequenceNow();
    void SetStateToEndSequence();
    void EndSequence();

    int32_t slot = kRefusedSlot;
    int32_t subtitle = rndchar::kNoSubtitle;
    cHeldCallbackHandle carMade{*this};
    cHeldCallbackHandle done{*this};
    // Borrowed, and null until someone sets it. If it points at a request inside cRND_CH07, that
    // request is destroyed before the sequence, since members go in reverse order of declaration;
    // the destructor must then not read through it.
    const ModelRequest* model = nullptr;
    Ped marcy;
    int32_t encounter = 0;
    Vehicle car;

private:
    cCutsceneBookendHold mBookend;
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    void Begin();
    void PlaySequenceNow();
    void MarcyTurnToPlayer();
    void PlayerTurnToMarcy();
    void WalkIntoHospital();
    void MoveMarcy();
    void TurnMarcy();
    void RunMarcyOver();
    void SetStateToEndSequence();
    void EndSequence();
    void FadeCleanup();
    void FadeFinish();

    int32_t slot = kRefusedSlot;
    int32_t subtitle = rndchar::kNoSubtitle;
    Ped marcy;
    // Separate from the process's own number and 0 by default, so a change to one does not reach
    // the other.
    int32_t encounter = 0;
    cHeldCallbackHandle done{*this};
    Vehicle runOverCar;
    Ped driver;
    const ModelRequest* model = nullptr;
    Ped marcyDouble;
    Area marcyMark;
    Area playerMark;

private:
    void TidyUp();
    FadeOutAndFadeIn* mFade = nullptr;
    cCutsceneBookendHold mBookend;
};

class cRND_CH07 : public cScriptProcess<cRND_CH07, 10u> {
public:
    cRND_CH07() = default;
    cRND_CH07(const cRND_CH07&) = delete;
    cRND_CH07& operator=(const cRND_CH07&) = delete;

    cIntro intro;
    cOutro outro;
    int32_t encounter = 0;
    cEscort escort;
    cExcitement excitement;
    Ped marcy;
    Vehicle car;
    ModelRequest carModel;
    ModelRequest runOverModel;
    Marker carMarker;
    Marker hospitalMarker;
    Area contactArea;
    Area hospitalArea;
    Area trafficArea;
    int32_t failWord = kNotFailed;

    void Init();
    void OnEnterState() override;

    // --- states and handlers ---
    void DelayedStart();
    void StartIntro();
    void SetSportsCar();
    void DoMission();
    void StartMission0();
    void GetInMarcysCar();
    void GetInBackMarcysCar();
    void CheckPlayerInMarcysCar();
    void CheckPlayerBackInMarcysCar();
    void ProvideExcitement();
    void PlayerExitedMarcysCar();
    void SetStateToGoToHospital();
    void GoToHospital();
    void PlayerExitedMarcysCarAgain();
    void StartMission1();
    void SetStateToDoOutro();
    void DoOutro();
    void OutroFinished();
    void SetStateToPassed();
    void Passed();
    void SetStateToWaitBeforeCarDestroyed();
    void WaitBeforeCarDestroyed();
    void SetStateToCarDestroyed();
    void CarDestroyed();
    void SetStateToFailed();
    void Failed();

private:
    bool CarUsable() const;
    void AskForTheCar(bool back);
    void StopTheMeter();
    void Cleanup();
};

// The running module's main process, or null.
cRND_CH07* RunningMission();
void RegisterRndCh07Module();

}  // namespace rndch07
