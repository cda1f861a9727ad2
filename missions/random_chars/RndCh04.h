#pragma once
// CRND_CH04: a man waits beside a limousine; the player drives him in it
// to a drop-off across the city before a game-clock deadline, the car
// rocking while he sits in it. A respray, the deadline, losing the man, his
// death or the limousine's wreck fail it; the outro lets the girls out.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/random_chars/Escort.h"
#include "missions/random_chars/RandomCharFrame.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/ScriptClock.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace rndch04 {

inline constexpr const rndchar::sModule& kModule = rndchar::kModules[3];
inline constexpr int32_t kVariant = 1;
inline constexpr int32_t kLimoModel = 66;
inline constexpr int32_t kGirlModel = 14;
inline constexpr int32_t kContactPalette = 63;

inline constexpr sFixedVector kContactPoint{-7440097, -16916, 0};
inline constexpr sFixedVector kLimoSpawn{-7684096, -131072, 0};
inline constexpr int32_t kLimoHeading = 178;
inline constexpr int32_t kLimoColour = 3;
inline constexpr sFixedVector kTrafficOffCentre{-204800, -3799040, 0};
inline constexpr sFixedVector kTrafficOffHalf{266240, 30720, 0};
inline constexpr sFixedVector kDestination{-147456, -3801088, 0};
inline constexpr int32_t kParkingHeading = 90;
inline constexpr sFixedVector kClearCentre{-153600, -3776512, 0};
inline constexpr sFixedVector kClearHalf{30720, 8192, 0};
inline constexpr sFixedVector kGirlsWalkTo{-155894, -3766231, 0};
inline constexpr sFixedVector kSkippedPlayerSpot{-147456, -3829760, 0};
inline constexpr int32_t kDeadContactRadius = 245760;

inline constexpr int32_t kTimeLimit = 10240;
inline constexpr int32_t kFirstWarningAfter = 6144;
inline constexpr int32_t kSecondWarningAfter = 8192;

inline constexpr uint16_t kIntroText = 1327;
inline constexpr uint16_t kOutroText = 1328;
inline constexpr uint16_t kRouteText = 1329;
inline constexpr uint16_t kStartText = 1330;
inline constexpr uint16_t kDeadlineText = 1331;
inline constexpr uint16_t kTakeText = 1332;
inline constexpr uint16_t kGetInText = 1333;
inline constexpr uint16_t kLeftBehindText = 1334;
inline constexpr uint16_t kFirstWarningText = 1335;
inline constexpr uint16_t kSecondWarningText = 1336;
inline constexpr uint16_t kDeadText = 1337;
inline constexpr uint16_t kWreckedText = 1338;
inline constexpr uint16_t kTimeText = 1339;
inline constexpr uint16_t kLostText = 1340;

inline constexpr int32_t kGirls = 8;

enum eReason : int32_t { kNoReason = 0, kContactDead = 1, kLimoWrecked = 2, kOutOfTime = 3, kContactLost = 4 };

class cHooker : public cScriptProcess<cHooker, 10u> {
public:
    cHooker() = default;
    cHooker(const cHooker&) = delete;
    cHooker& operator=(const cHooker&) = delete;

    void OutOfCar();

    Ped girl;
};

class cIntro : public cScriptSequence<cIntro, 1u, 10u> {
public:
    cIntro() = default;
    cIntro(const cIntro&) = delete;
    cIntro& operator=(const cIntro&) = delete;

    void Play(const sCallbackHandle& doneHandle, const Ped& who, int32_t encounterNumber);
    void SetStateToEndOfCutscene();
    void EndOfCutscene();

    int32_t encounter = 0;
    Ped contact;
    cHeldCallbackHandle done{*this};
    int32_t slot = kRefusedSlot;
};

class cOutro : public cScriptSequence<cOutro, 1u, 10u> {
public:
    cOutro() = default;
    ~cOutro() override;
    cOutro(const cOutro&) = delete;
    cOutro& operator=(const cOutro&) = delete;

    void Play(const sCallbackHandle& doneHandle, const Ped& who, const Vehicle& car);
    void CarryOnIntro();
    void SpawnGirl();
    void DeleteGirl();
    void ExitLimo();
    void MoveToGuy();
    void FaceLimo();
    void SetStateToEndOfCutscene();
    void EndOfCutscene();
    void SkipCutscene();
    void OutroCleanup();

    Ped contact;
    Vehicle limo;
    int32_t girlsSeat = 2;
    sFixedVector playerOffset{0, 0, 0};
    int32_t spawned = 0;
    int32_t deleted = 0;
    uint8_t skipped = 0;
    int32_t savedWeapon = 0;
    cHeldCallbackHandle done{*this};
    int32_t slot = kRefusedSlot;
    std::array<cHooker, kGirls> hookers;

private:
    void ReleaseHold();
    FadeOutAndFadeIn* mFade = nullptr;
    cCutsceneBookendHold mBookend;
};

class cRND_CH04 : public cScriptProcess<cRND_CH04, 10u> {
public:
    cRND_CH04() = default;
    cRND_CH04(const cRND_CH04&) = delete;
    cRND_CH04& operator=(const cRND_CH04&) = delete;

    int32_t encounter = 0;
    cIntro intro;
    cOutro outro;
    cEscort escort;
    Ped contact;
    Vehicle limo;
    ModelRequest limoModel;
    cScriptClock clock;
    Area trafficOff;
    bool timeOrRespray = false;
    int32_t failReason = kNoReason;

    void Init();

    // --- states and handlers ---
    void LaunchMission();
    void DelayedStart();
    void DoMission();
    void State_Mission();
    void StartFun();
    void RockTheCar();
    void ResetText();
    void OutOfTime();
    void OnRespray();
    void Failed();
    void FailDelay();
    void Outro();
    void DoneOutro();
    void MissionPassed();
    void SetStateToFailed();
    void SetStateToOutro();
    void SetStateToMissionPassed();

private:
    void StopRocking();
    void Cleanup();
};

// The running module's main process, or null.
cRND_CH04* RunningMission();
void RegisterRndCh04Module();

}  // namespace rndch04
