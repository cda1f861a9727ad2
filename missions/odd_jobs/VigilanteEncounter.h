#pragma once
// One staged crime of the vigilante job: the criminals on foot about the
// scene or in a convoy of vehicles, a dead victim when the offer has one,
// and the give-up countdown after which whoever is left gets away. The
// criminals wander off as a group once the player reaches the scene (or
// attack at once for a hostile offer); one of them hurt turns them all on
// him. Every criminal counts once, killed or escaped, and the job hears of
// each kill and of the end.

#include <array>
#include <cstdint>

#include "missions/odd_jobs/VigilanteCriminals.h"
#include "missions/odd_jobs/VigilanteOffers.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace vigilante {

// The scene circle whose entry makes the criminals move, 4.12.
inline constexpr int32_t kSceneRadius = 100 * kFixedOne;
// The victim lies dead: ped model 1.
inline constexpr int32_t kVictimPedType = 1;
inline constexpr int32_t kWarningFrames = 150;

class cGiveUpTimer : public cScriptProcess<cGiveUpTimer, 10> {
public:
    cGiveUpTimer() : expireHandle(*this) {}
    cGiveUpTimer(const cGiveUpTimer&) = delete;
    cGiveUpTimer& operator=(const cGiveUpTimer&) = delete;
    ~cGiveUpTimer() override = default;

    // Once per encounter: a later start does nothing.
    void Start(const sFixedVector& scene, int32_t count, bool vehicles, const sCallbackHandle& expire);
    void RemoveCounter() { counter.Destroy(); }

    // --- states ---
    void DisplayWarning();
    void Finished();

    HudCounter counter;
    int32_t frames = 0;
    uint8_t started = 0;
    cHeldCallbackHandle expireHandle;

private:
    void MakeCounter();
};

class cEncounter : public cScriptProcess<cEncounter, 10> {
public:
    cEncounter() : finishedHandle(*this), killHandle(*this) {}
    cEncounter(const cEncounter&) = delete;
    cEncounter& operator=(const cEncounter&) = delete;
    ~cEncounter() override;

    void Setup(const sVigOffer& chosen, const sCallbackHandle& finished, const sCallbackHandle& kill);
    void OnEnterState() override;

    // --- states ---
    void Begin();
    void Set_VehicleLoaded();
    void VehicleLoaded();
    void MakeDecision();
    void MakeWander();
    void BeenAttackedonFoot();
    void BeenAttackedInCar();
    void GuyKilled();
    void GuyEscaped();
    void CanEscape();
    void Finished();

    int32_t Count() const;
    bool HasVehicles() const { return offer.vehicleModel != kOnFootModel; }

    cHeldCallbackHandle finishedHandle;
    cHeldCallbackHandle killHandle;
    sVigOffer offer;
    ModelRequest vehicleModel;
    int32_t vehicleCount = 0;
    Ped victim;
    std::array<cVigPed, kMaxCriminals> criminals;
    std::array<cVigVehicle, kMaxCriminals> vehicles;
    Collective group;
    Area sceneArea;
    cGiveUpTimer giveUpTimer;
    int32_t kills = 0;
    int32_t escapes = 0;
    uint8_t begun = 0;
    // Criminals a vehicle of the convoy seats.
    int32_t seats = 1;

private:
    sFixedVector Scene() const { return ScenePosition(offer); }
};

}  // namespace vigilante
