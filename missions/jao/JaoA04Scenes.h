#pragma once
// JAO_A04's scenes. The intro: Bao waits in the street while the three-car
// convoy drives in and stops in a row, Bao boards the second car and the
// player the third, and they drive off. Then the ambush and the outro.

#include <array>
#include <cstdint>

#include "script/library/CutsceneBookend.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptSequences.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace jaoa04 {

inline constexpr const char* kIntroScene = "CSS_JAO_A04_Intro.seq";
inline constexpr const char* kAmbushScene = "CSS_JAO_A04_Ambush.seq";
inline constexpr const char* kOutroScene = "CSS_JAO_A04_Outro.seq";

class cCutscene_Intro : public cScriptSequence<cCutscene_Intro, 1u, 10u> {
public:
    int32_t slot = -1;
    Ped bao;
    std::array<Vehicle, 3> cars{};
    std::array<Ped, 3> drivers{};
    int32_t stoppedCars = 0;
    std::array<ModelRequest, 2> models{};
    cHeldCallbackHandle endReport{*this};
    cCutsceneBookendHold bookendHold;

    void Play(const sCallbackHandle& done);
    void CarryOnIntro();
    void Callback_DriveIn();
    void Callback_MoveBao();
    void Callback_MoveVivir();
    void Callback_MoveCar1();
    void Callback_MoveCar2();
    void Callback_MoveCar3();
    void Callback_EndCutscene();
    void State_DriveIn();
    void CheckCars();
    void State_MoveBao();
    void State_MoveVivir();
    void State_MoveCar1();
    void State_MoveCar2();
    void State_MoveCar3();
    void State_EndCutscene();
    void FadeOut_EndCutscene();
    // A fail while the scene plays: its actors and the bookend's street go.
    void Abandon();

private:
    void CreateActors();
    void DriveOff(int32_t car);
};

// The ambush: the convoy drives up a street of parked cars and crouching
// attackers, a gunman hits the front car and Bao's car, everybody gets out
// and takes cover, and two tankers drive up behind. At its swap the scene
// leaves the player, Bao, the guards, the player's car and the tankers to
// the fight and reports it; its end hands back.
class cCutscene_Ambush : public cScriptSequence<cCutscene_Ambush, 1u, 10u> {
public:
    // The requests as the flow hands them over.
    static constexpr size_t kTankerModel = 0;
    static constexpr size_t kBaoCarModel = 1;
    static constexpr size_t kConvoyModel = 2;
    static constexpr size_t kParkedModel = 3;
    // The convoy, front to back.
    static constexpr size_t kFrontCar = 0;
    static constexpr size_t kBaoCar = 1;
    static constexpr size_t kPlayerCar = 2;

    cCutscene_Ambush() = default;
    ~cCutscene_Ambush() override;
    cCutscene_Ambush(const cCutscene_Ambush&) = delete;
    cCutscene_Ambush& operator=(const cCutscene_Ambush&) = delete;

    int32_t slot = -1;
    uint8_t skipped = 0;
    Ped bao;
    Ped frontDriver;
    Ped firstGuard;
    Ped secondGuard;
    std::array<Vehicle, 3> convoy{};
    std::array<ModelRequest, 4> models{};
    // Player, Bao, first guard, second guard.
    std::array<uint8_t, 4> stopped{};
    std::array<uint8_t, 2> tankerStopped{};
    std::array<Ped, 4> attackers{};
    // In the second and the fourth parked car.
    std::array<Ped, 2> parkedDrivers{};
    Ped gunman;
    std::array<Vehicle, 4> parkedCars{};
    std::array<Ped, 2> tankerDrivers{};
    std::array<Vehicle, 2> tankers{};
    cHeldCallbackHandle postSetupReport{*this};
    cHeldCallbackHandle doneReport{*this};

    void Play(const sCallbackHandle& postSetup, const sCallbackHandle& done);
    void Callback_Ambush();
    void Callback_MoveCar();
    void Callback_Respot();
    void Callback_HitFrontCar();
    void Callback_HitBaoCar();
    void Callback_MoveTankers();
    void Callback_SwapEntities();
    void Callback_EndCutscene();
    void Callback_SkipCutscene();
    void Callback_WaitForCam();
    void State_Ambush();
    void OutOfCar();
    void State_MoveCar();
    void CheckCar();
    void OutOfCarTwo();
    void State_Respot();
    void State_HitFrontCar();
    void State_HitBaoCar();
    void StopPlayer();
    void StopBao();
    void StopGuard0();
    void StopGuard1();
    void State_MoveTankers();
    void StopTanker1();
    void StopTanker2();
    void State_SwapEntities();
    void PostSetup();
    void State_EndCutscene();
    void ToMission();
    void State_SkipCutscene();
    // A fail while the scene plays: nothing of it stays held.
    void Abandon();

    // The actors have been handed to the fight (at the swap or the skip).
    bool Swapped() const { return mSwapped != 0; }

private:
    void CreateActors();
    void ArmStopTriggers();
    void Stop(size_t who);
    void Crouch(const Ped& ped);
    void ArmTankerStops();
    void StopTanker(size_t which);

    Area mParkedCarMark;
    FadeOutAndFadeIn* mFade = nullptr;
    uint8_t mSwapped = 0;
};

// The outro at the club: police cars and Vedezo drive up, Bao and the guards
// run off and the player walks back into the game. It takes Bao and the
// guards from the flow and reports its end once it has cleaned up.
class cCutscene_Outro : public cScriptSequence<cCutscene_Outro, 1u, 10u> {
public:
    cCutscene_Outro() = default;
    ~cCutscene_Outro() override;
    cCutscene_Outro(const cCutscene_Outro&) = delete;
    cCutscene_Outro& operator=(const cCutscene_Outro&) = delete;

    int32_t slot = -1;
    uint8_t skipped = 0;
    Area streetArea;
    Area sideArea;
    // Bao, first guard, second guard, as the flow hands them over.
    std::array<Ped, 3> actors{};
    Ped firstOfficer;
    Ped secondOfficer;
    Ped vedezo;
    // First police car, second police car, Vedezo's car.
    std::array<Vehicle, 3> cars{};
    std::array<DynamicProp, 3> roofProps{};
    ModelRequest model;
    // Not used by the scene.
    ModelRequest secondModel;
    cHeldCallbackHandle doneReport{*this};
    cCutsceneBookendHold bookendHold;

    void Play(const ModelRequest& request, const sCallbackHandle& done);
    void CarryOnOutro();
    void StartCop1();
    void VivirRunAway();
    void StopCop1();
    void BaoRunAway();
    void StartVedezo();
    void StopVedezo();
    void VedezoExitCar();
    void VivirNearlyRunOff();
    void VedezoWalkToVivir();
    void CopExitVehicle();
    void CopRunToPos();
    void CopDrawWeapon();
    void Guard1Run();
    void Guard2Run();
    void VivirWalkIntoGame();
    void StartCop2();
    void StopCop2();
    void PlayerTurnTo();
    void PlayerTurnAway();
    void StartSiren();
    void SequenceEnd();
    void SequenceSkip();
    void OutroCleanup();
    // A fail while the scene plays: its clean-up, once.
    void Abandon();

    // Times the clean-up ran.
    int32_t CleanupCount() const { return mCleanups; }

private:
    void CreateCar(size_t which, const sFixedVector& at, int32_t heading);
    void Launch(const Vehicle& car) const;

    FadeOutAndFadeIn* mFade = nullptr;
    uint8_t mStarted = 0;
    uint8_t mCleaned = 0;
    int32_t mCleanups = 0;
};

}  // namespace jaoa04
